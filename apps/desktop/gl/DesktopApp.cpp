#include "apps/desktop/gl/DesktopApp.h"

#include <chrono>

#include <epoxy/gl.h>

#include "apps/desktop/gl/DebugOverlay.h"
#include "apps/desktop/gl/DesktopWindow.h"
#include "apps/desktop/gl/GlfwInputRouter.h"
#include "apps/desktop/gl/SceneTarget.h"
#include "apps/desktop/sim/CameraView.h"
#include "apps/desktop/sim/DesktopSession.h"
#include "engine/render_gl/ParticleRenderer.h"
#include "engine/render_gl/SceneRenderer.h"
#include "engine/render_gl/View.h"
#include "engine/render_gl/WidgetRenderer.h"

namespace desktop {

DesktopApp::DesktopApp(const KitchenLoader& load, const Options& options)
    : options_(options),
      window_(std::make_unique<DesktopWindow>(options.size, "Galley")),
      session_(std::make_unique<DesktopSession>(load, options.controls)),
      router_(std::make_unique<GlfwInputRouter>(session_->controls(), window_->handle())),
      renderScale_(options.renderScale),
      target_(std::make_unique<SceneTarget>()),
      scene_(std::make_unique<engine::render_gl::SceneRenderer>()),
      particles_(std::make_unique<engine::render_gl::ParticleRenderer>()),
      widgets_(std::make_unique<engine::render_gl::WidgetRenderer>()) {
    session_->controls().SetViewport(window_->framebufferSize());
    if (options_.overlay) overlay_ = std::make_unique<DebugOverlay>(window_->handle());
    window_->Route(router_.get());
}

DesktopApp::~DesktopApp() {
    window_->Route(nullptr);
    // GL objects go while their context is still there.
    overlay_.reset();
    widgets_.reset();
    particles_.reset();
    scene_.reset();
    target_.reset();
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
    renderScale_.Record(lastFrameSeconds_);
}

Screenshot DesktopApp::Capture() {
    Draw();
    glFinish();
    const glm::ivec2 s = size();
    Screenshot shot = Screenshot::ReadFramebuffer(s.x, s.y);
    window_->SwapBuffers();
    return shot;
}

void DesktopApp::Draw() {
    const glm::ivec2 s = size();
    target_->Begin(s, sceneSize());
    glClearColor(0.55f, 0.7f, 0.85f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The eye keeps the window's aspect: the scene's pixels may be a hair off square.
    const CameraView camera = Eye();
    const engine::render_gl::View eye{camera.ViewMatrix(), camera.ProjectionMatrix(), sceneSize()};
    scene_->Draw(session_->engine(), eye);
    particles_->Draw(session_->engine(), eye);
    widgets_->Draw(session_->engine(), eye);
    target_->Present();
    if (overlay_) overlay_->Draw(*session_, lastFrameSeconds_, renderScale_, sceneSize());
}

}  // namespace desktop
