#pragma once

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

#include "engine/render_gl/Screenshot.h"

namespace engine::render_gl {

// Where a view's picture is drawn: a framebuffer of a size, with a depth buffer. Three kinds:
// the window's own (the context's default framebuffer), an offscreen picture the target owns,
// and a colour texture made elsewhere (a headset's swapchain image) that the target wraps with
// a depth buffer of its own. Offscreen and texture targets may draw multisampled: the samples
// are the target's own buffers, resolved into its picture when the view is done.
//
// Pictures hold sRGB-encoded colours, as the renderer's shaders write them: a texture of an
// sRGB format takes them as they are, since the renderer leaves GL_FRAMEBUFFER_SRGB off.
// Made, used and destroyed with the GL context current.
class RenderTarget {
public:
    // The default framebuffer of the current context, `size` pixels.
    static RenderTarget Window(glm::ivec2 size);
    // A picture of its own. `samples` above 1 asks for multisampling, lowered to what the
    // implementation offers.
    static RenderTarget Offscreen(glm::ivec2 size, int samples = 1);
    // Into `texture` (GL_TEXTURE_2D, `size` pixels, a colour-renderable format), which stays the
    // caller's.
    static RenderTarget OfTexture(GLuint texture, glm::ivec2 size, int samples = 1);

    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    ~RenderTarget();

    glm::ivec2 size() const { return size_; }
    // 1 when not multisampled.
    int samples() const { return samples_; }
    bool window() const { return kind_ == Kind::Window; }
    // The framebuffer holding the finished picture (0 for the window).
    GLuint framebuffer() const { return framebuffer_; }
    // The finished picture's colour texture; 0 for the window.
    GLuint colourTexture() const { return colour_; }

    // A new size for a target of its own: its buffers are made again (a window's target only
    // takes the size, a texture's stays).
    void Resize(glm::ivec2 size);

    // Binds the framebuffer a view draws into and sets the viewport to the whole target.
    void Begin() const;
    // Resolves a multisampled picture into the target's own; nothing otherwise.
    void End() const;
    // Stretches the finished picture over all of `other`, nearest pixel: a software blit that
    // filters every pixel costs about as much as the pixels a smaller picture saved.
    void BlitTo(const RenderTarget& other) const;
    // The finished picture, read back.
    Screenshot Read() const;

private:
    enum class Kind { Window, Offscreen, Texture };
    RenderTarget(Kind kind, glm::ivec2 size, int samples, GLuint texture);
    void Make();
    void Release();

    Kind kind_;
    glm::ivec2 size_;
    int samples_;
    GLuint framebuffer_ = 0;   // the finished picture
    GLuint colour_ = 0;        // its colour texture
    GLuint depth_ = 0;         // a renderbuffer, single-sampled
    GLuint multisampled_ = 0;  // the framebuffer drawn into when multisampled, and its buffers
    GLuint multisampledColour_ = 0;
    GLuint multisampledDepth_ = 0;
};

}  // namespace engine::render_gl
