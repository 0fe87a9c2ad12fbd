#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "apps/desktop/sim/DesktopControls.h"
#include "apps/desktop/sim/KitchenLoader.h"
#include "apps/desktop/sim/RenderScale.h"
#include "engine/render_gl/Screenshot.h"

namespace engine::render_gl {
class FxaaPass;
class RenderTarget;
class SceneRenderer;
}  // namespace engine::render_gl

namespace desktop {

class DebugOverlay;
class DesktopSession;
class DesktopWindow;
class GlfwInputRouter;
struct CameraView;
using engine::render_gl::Screenshot;

// The desktop simulator: a window onto a running kitchen. Each frame it takes the window's
// events, steps the session (controls into the simulated XR input, then the engine), draws the
// kitchen from the engine's render state through the head's eye at the render scale's share of
// the window's resolution, stretches it over the window, then draws the overlay at full
// resolution.
class DesktopApp {
public:
    struct Options {
        glm::ivec2 size{960, 540};
        bool overlay = true;
        // Automatic by default: full resolution where the machine keeps up, fewer pixels where
        // it does not. A fixed scale draws the same picture on every machine.
        RenderScale renderScale = RenderScale::Automatic();
        // The controls': where the head starts, how fast it walks, the field of view.
        DesktopControls::Settings controls{};
        // Above 1, the scene is drawn multisampled (into a picture of its own even at full
        // resolution), as far as the OpenGL implementation offers.
        int samples = 1;
        // The scene's edges smoothed after it is drawn (FxaaPass), at the scene's resolution.
        bool fxaa = true;
    };

    DesktopApp(const KitchenLoader& load, const Options& options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // One frame of `deltaTime` seconds: events, step, draw, show.
    void Frame(float deltaTime);
    // Draws the kitchen as it stands, without stepping, and reads the picture back.
    Screenshot Capture();

    bool shouldClose() const;
    DesktopSession& session() { return *session_; }
    GlfwInputRouter& input() { return *router_; }
    glm::ivec2 size() const;
    // The scale the next frame's scene is drawn at, and its size in pixels.
    const RenderScale& renderScale() const { return renderScale_; }
    glm::ivec2 sceneSize() const;
    const char* rendererName() const;
    // The eye the window draws through.
    CameraView Eye() const;

private:
    void Draw();

    Options options_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<DesktopSession> session_;
    std::unique_ptr<GlfwInputRouter> router_;
    RenderScale renderScale_;
    // The scene's own picture while the render scale is below 1.
    std::unique_ptr<engine::render_gl::RenderTarget> sceneTarget_;
    // The smoothed scene, when it is smaller than the window.
    std::unique_ptr<engine::render_gl::RenderTarget> smoothTarget_;
    std::unique_ptr<engine::render_gl::FxaaPass> fxaa_;
    std::unique_ptr<engine::render_gl::SceneRenderer> scene_;
    std::unique_ptr<DebugOverlay> overlay_;
    float lastFrameSeconds_ = 0.0f;
};

}  // namespace desktop
