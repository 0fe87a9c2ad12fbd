#pragma once

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace desktop {

// Where the 3D scene is drawn: straight into the window at full resolution, or into an
// offscreen framebuffer of fewer pixels that is then stretched over the window, so that a
// software rasteriser fills fewer of them. The overlay is drawn afterwards, into the window
// itself, at the window's resolution.
class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds the framebuffer the scene is drawn into, `scene` pixels big, for a window of
    // `window` pixels, and sets the viewport to it. A scene as big as the window is drawn
    // into the window directly.
    void Begin(glm::ivec2 window, glm::ivec2 scene);
    // Stretches an offscreen scene over the window, then leaves the window bound with its own
    // viewport.
    void Present();

    bool offscreen() const { return offscreen_; }

private:
    void Resize(glm::ivec2 scene);
    void Release();

    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    glm::ivec2 allocated_{0, 0};
    glm::ivec2 window_{0, 0};
    glm::ivec2 scene_{0, 0};
    bool offscreen_ = false;
};

}  // namespace desktop
