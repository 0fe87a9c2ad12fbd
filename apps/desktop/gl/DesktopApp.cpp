/*
 * Runs the simulator's frame: window events feed the controls, the session steps, the scene is
 * drawn and the buffers are swapped. The time a frame took goes back into the render scale, which
 * sets the next scene's size. Draw picks the route to the window (direct, stretched, smoothed or
 * both), and Capture reuses it without stepping. The window is made first and outlives the rest,
 * since the OpenGL objects need its context.
 */
#include "apps/desktop/gl/DesktopApp.h"

#include <chrono>

#include <epoxy/gl.h>

#include "apps/desktop/gl/DebugOverlay.h"
#include "apps/desktop/gl/DesktopWindow.h"
#include "apps/desktop/gl/GlfwInputRouter.h"
#include "apps/desktop/sim/CameraView.h"
#include "apps/desktop/sim/DesktopSession.h"
#include "engine/render_gl/FxaaPass.h"
#include "engine/render_gl/RenderTarget.h"
#include "engine/render_gl/SceneRenderer.h"
#include "engine/render_gl/View.h"

namespace desktop {

DesktopApp::DesktopApp(const KitchenLoader& load, const Options& options)
    : options_(options),
      window_(std::make_unique<DesktopWindow>(options.size, "Galley")),
      session_(std::make_unique<DesktopSession>(load, options.controls)),
      router_(std::make_unique<GlfwInputRouter>(session_->controls(), window_->handle())),
      renderScale_(options.renderScale),
      scene_(std::make_unique<engine::render_gl::SceneRenderer>()) {
    if (options_.fxaa) fxaa_ = std::make_unique<engine::render_gl::FxaaPass>();
    session_->controls().SetViewport(window_->framebufferSize());
    if (options_.overlay) overlay_ = std::make_unique<DebugOverlay>(window_->handle());
    window_->Route(router_.get());
}

DesktopApp::~DesktopApp() {
    // Members are destroyed in reverse order, so the router goes before the window; the window
    // must let go of it first.
    window_->Route(nullptr);
    // GL objects go while their context is still there.
    overlay_.reset();
    scene_.reset();
    fxaa_.reset();
    smoothTarget_.reset();
    sceneTarget_.reset();
}

glm::ivec2 DesktopApp::size() const {
    return window_->framebufferSize();
}
glm::ivec2 DesktopApp::sceneSize() const {
    return renderScale_.SceneSize(size());
}
const char* DesktopApp::rendererName() const {
    return window_->rendererName();
}
bool DesktopApp::shouldClose() const {
    return window_->shouldClose();
}

CameraView DesktopApp::Eye() const {
    const glm::ivec2 s = size();
    // A window of height 0 gets aspect 1 instead of a division by zero; 960x540 gives about 1.78.
    return session_->Eye(s.y > 0 ? static_cast<float>(s.x) / static_cast<float>(s.y) : 1.0f);
}

void DesktopApp::Frame(float deltaTime) {
    const auto start = std::chrono::steady_clock::now();
    window_->PollEvents();
    session_->Step(deltaTime);
    Draw();
    window_->SwapBuffers();
    lastFrameSeconds_ =
        std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    // Recorded after drawing, so a new scale first shows in the next frame. The overlay likewise
    // shows the previous frame's time.
    renderScale_.Record(lastFrameSeconds_);
}

Screenshot DesktopApp::Capture() {
    Draw();
    glFinish();
    const glm::ivec2 s = size();
    // Read before the swap, after which the back buffer's contents are undefined.
    Screenshot shot = Screenshot::ReadFramebuffer(s.x, s.y);
    window_->SwapBuffers();
    return shot;
}

void DesktopApp::Draw() {
    using engine::render_gl::RenderTarget;
    const glm::ivec2 s = size();
    const glm::ivec2 scene = sceneSize();
    const RenderTarget window = RenderTarget::Window(s);
    // One shorter side is enough: a 480x270 scene in a 960x540 window has to be stretched.
    const bool smaller = scene.x < s.x || scene.y < s.y;
    // Below the window's resolution, multisampled or to be smoothed, the scene goes to a picture
    // of its own, which ends up stretched over the window; otherwise straight into the window.
    const bool offscreen = smaller || options_.samples > 1 || fxaa_;
    auto fit = [&](std::unique_ptr<RenderTarget>& target, int samples) {
        // Made on first use and only resized after that, so samples counts just at creation.
        if (!target) {
            target = std::make_unique<RenderTarget>(RenderTarget::Offscreen(scene, samples));
        } else {
            target->Resize(scene);
        }
    };
    if (offscreen) fit(sceneTarget_, options_.samples);
    // The eye keeps the window's aspect: the scene's pixels may be a hair off square.
    const CameraView eye = Eye();
    const engine::render_gl::ViewTarget view{{eye.ViewMatrix(), eye.ProjectionMatrix(), scene},
                                             offscreen ? sceneTarget_.get() : &window};
    scene_->Draw(session_->engine(), {&view, 1});
    // fxaa_ makes offscreen true, so sceneTarget_ exists in both smoothing branches.
    if (fxaa_ && smaller) {
        // Smoothed at the scene's resolution, then stretched: each scene pixel stays a block.
        fit(smoothTarget_, 1);
        fxaa_->Apply(*sceneTarget_, *smoothTarget_);
        smoothTarget_->BlitTo(window);
    } else if (fxaa_) {
        fxaa_->Apply(*sceneTarget_, window);
    } else if (offscreen) {
        sceneTarget_->BlitTo(window);
    }
    // Comes after every route above, so the overlay lies over the finished scene and is neither
    // smoothed nor stretched with it.
    window.Begin();
    if (overlay_) overlay_->Draw(*session_, lastFrameSeconds_, renderScale_, scene);
}

}  // namespace desktop
