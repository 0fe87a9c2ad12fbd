#pragma once

#include <memory>

#include <glm/vec2.hpp>

#include "apps/desktop/sim/KitchenLoader.h"

namespace desktop {

class DebugOverlay;
class DesktopSession;
class DesktopWindow;
class GlfwInputRouter;
class ParticleRenderer;
class SceneRenderer;
class WidgetRenderer;
struct CameraView;
struct Screenshot;

// The desktop simulator: a window onto a running kitchen. Each frame it takes the window's
// events, steps the session (controls into the simulated XR input, then the engine), draws the
// kitchen from the engine's render state through the head's eye, then the overlay.
class DesktopApp {
public:
    struct Options {
        glm::ivec2 size{960, 540};
        bool overlay = true;
    };

    DesktopApp(const KitchenLoader& load, Options options);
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
    const char* rendererName() const;
    // The eye the window draws through.
    CameraView Eye() const;

private:
    void Draw();

    Options options_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<DesktopSession> session_;
    std::unique_ptr<GlfwInputRouter> router_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<ParticleRenderer> particles_;
    std::unique_ptr<WidgetRenderer> widgets_;
    std::unique_ptr<DebugOverlay> overlay_;
    float lastFrameSeconds_ = 0.0f;
};

}  // namespace desktop
