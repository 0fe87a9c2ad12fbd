/*
 * Chooses per frame between the window's framebuffer and a smaller offscreen one, and copies the
 * latter to the window when the scene is done. Begin comes before the scene's draw calls and
 * Present after them, using the sizes Begin stored. The offscreen buffers are kept between frames
 * and made again only when the scene's size changes.
 */
#include "apps/desktop/gl/SceneTarget.h"

#include <stdexcept>

namespace desktop {

SceneTarget::~SceneTarget() {
    Release();
}

void SceneTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names make a second call harmless, and the zero size makes the next offscreen Begin
    // allocate again.
    framebuffer_ = colour_ = depth_ = 0;
    allocated_ = {0, 0};
}

void SceneTarget::Resize(glm::ivec2 scene) {
    Release();
    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, scene.x, scene.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, scene.x, scene.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Unbinds and releases before throwing, so a failed resize leaves the target empty rather
        // than half made.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Release();
        throw std::runtime_error("the scene's offscreen framebuffer cannot be made");
    }
    allocated_ = scene;
}

void SceneTarget::Begin(glm::ivec2 window, glm::ivec2 scene) {
    window_ = window;
    scene_ = scene;
    // Smaller in either direction is enough: 1280 x 360 in a 1280 x 720 window goes offscreen,
    // while a scene larger than the window is drawn directly at the window's size.
    offscreen_ = scene.x < window.x || scene.y < window.y;
    if (offscreen_) {
        if (scene != allocated_) Resize(scene);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    } else {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    const glm::ivec2 viewport = offscreen_ ? scene : window;
    glViewport(0, 0, viewport.x, viewport.y);
}

void SceneTarget::Present() {
    if (offscreen_) {
        // Only colour is copied; the window's own depth buffer knows nothing of an offscreen
        // scene.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Nearest, not linear: a software blit filtering every window pixel costs about as
        // much as the pixels the lower scale saved.
        glBlitFramebuffer(0, 0, scene_.x, scene_.y, 0, 0, window_.x, window_.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    glViewport(0, 0, window_.x, window_.y);
}

}  // namespace desktop
