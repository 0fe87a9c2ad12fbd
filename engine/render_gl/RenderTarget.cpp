/*
 * Wraps a framebuffer of one of three kinds behind one drawing sequence: Begin binds and sets the
 * viewport, the caller draws, End resolves, and then BlitTo or Read take the finished picture.
 * With more than one sample, drawing goes to a second framebuffer, so the finished one holds this
 * frame only after End. The kind decides what is owned: a window target creates no GL objects, and
 * a texture target deletes its buffers but not its colour texture. Construction and Resize build
 * through Make, while Release undoes it and leaves zeros.
 */
#include "engine/render_gl/RenderTarget.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include <glm/common.hpp>

namespace engine::render_gl {

namespace {

void CheckComplete(const char* what) {
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        // Unbound before throwing, so a caller that catches this is not left drawing into the
        // incomplete framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        throw std::runtime_error(std::string("the renderer cannot make ") + what);
    }
}

GLuint Renderbuffer(GLenum format, glm::ivec2 size, int samples) {
    GLuint buffer = 0;
    glGenRenderbuffers(1, &buffer);
    glBindRenderbuffer(GL_RENDERBUFFER, buffer);
    if (samples > 1) {
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, size.x, size.y);
    } else {
        glRenderbufferStorage(GL_RENDERBUFFER, format, size.x, size.y);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    return buffer;
}

}  // namespace

// One sample and framebuffer 0 let Begin, BlitTo and Read treat the window like any other target,
// and make End do nothing.
RenderTarget RenderTarget::Window(glm::ivec2 size) {
    return RenderTarget(Kind::Window, size, 1, 0);
}

RenderTarget RenderTarget::Offscreen(glm::ivec2 size, int samples) {
    return RenderTarget(Kind::Offscreen, size, samples, 0);
}

RenderTarget RenderTarget::OfTexture(GLuint texture, glm::ivec2 size, int samples) {
    return RenderTarget(Kind::Texture, size, samples, texture);
}

// Each side is raised to at least 1, so a minimised 0 x 0 still gives valid storage. The sample
// count is held to the implementation's limit: with a limit of 4, asking for 8 gives 4, and asking
// for 0 gives 1.
RenderTarget::RenderTarget(Kind kind, glm::ivec2 size, int samples, GLuint texture)
    : kind_(kind), size_(glm::max(size, glm::ivec2(1))), samples_(1), colour_(texture) {
    if (kind_ == Kind::Window) return;
    GLint most = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    samples_ = std::clamp(samples, 1, std::max(most, 1));
    Make();
}

// The source's names are zeroed, so its destructor deletes nothing that now belongs here.
RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : kind_(other.kind_),
      size_(other.size_),
      samples_(other.samples_),
      framebuffer_(std::exchange(other.framebuffer_, 0)),
      colour_(std::exchange(other.colour_, 0)),
      depth_(std::exchange(other.depth_, 0)),
      multisampled_(std::exchange(other.multisampled_, 0)),
      multisampledColour_(std::exchange(other.multisampledColour_, 0)),
      multisampledDepth_(std::exchange(other.multisampledDepth_, 0)) {}

RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept {
    if (this != &other) {
        // Must run before kind_ is overwritten: Release reads the old kind to decide whether the
        // old colour texture is its to delete.
        Release();
        kind_ = other.kind_;
        size_ = other.size_;
        samples_ = other.samples_;
        framebuffer_ = std::exchange(other.framebuffer_, 0);
        colour_ = std::exchange(other.colour_, 0);
        depth_ = std::exchange(other.depth_, 0);
        multisampled_ = std::exchange(other.multisampled_, 0);
        multisampledColour_ = std::exchange(other.multisampledColour_, 0);
        multisampledDepth_ = std::exchange(other.multisampledDepth_, 0);
    }
    return *this;
}

RenderTarget::~RenderTarget() {
    Release();
}

void RenderTarget::Make() {
    if (kind_ == Kind::Offscreen) {
        glGenTextures(1, &colour_);
        glBindTexture(GL_TEXTURE_2D, colour_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size_.x, size_.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        // Only level 0 exists, and the default minifying filter expects mipmaps: without this the
        // texture would be incomplete when sampled.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour_, 0);
    if (samples_ == 1) {
        // Drawn into directly: the picture needs its depth.
        depth_ = Renderbuffer(GL_DEPTH_COMPONENT24, size_, 1);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    CheckComplete("an offscreen picture");
    // The finished framebuffer then only receives resolved colour, so depth lives with the
    // samples. Colour and depth need the same sample count to be complete.
    if (samples_ > 1) {
        multisampledColour_ = Renderbuffer(GL_RGBA8, size_, samples_);
        multisampledDepth_ = Renderbuffer(GL_DEPTH_COMPONENT24, size_, samples_);
        glGenFramebuffers(1, &multisampled_);
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  multisampledColour_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  multisampledDepth_);
        CheckComplete("a multisampled picture");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Zeroing the names makes a second call harmless and lets Make start afresh. For a texture target
// colour_ stays, as it is still the caller's.
void RenderTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (multisampled_) glDeleteFramebuffers(1, &multisampled_);
    // A texture target's colour is the caller's.
    if (colour_ && kind_ == Kind::Offscreen) glDeleteTextures(1, &colour_);
    for (GLuint* buffer : {&depth_, &multisampledColour_, &multisampledDepth_}) {
        if (*buffer) glDeleteRenderbuffers(1, buffer);
        *buffer = 0;
    }
    framebuffer_ = multisampled_ = 0;
    if (kind_ == Kind::Offscreen) colour_ = 0;
}

void RenderTarget::Resize(glm::ivec2 size) {
    size = glm::max(size, glm::ivec2(1));
    // An unchanged size returns early, so calling this every frame does not reallocate.
    if (size == size_ || kind_ == Kind::Texture) return;
    size_ = size;
    if (kind_ == Kind::Window) return;
    // The old picture is lost and the GL names may change, so values taken earlier from
    // framebuffer() or colourTexture() must be fetched again.
    Release();
    Make();
}

void RenderTarget::Begin() const {
    glBindFramebuffer(GL_FRAMEBUFFER, samples_ > 1 ? multisampled_ : framebuffer_);
    glViewport(0, 0, size_.x, size_.y);
}

void RenderTarget::End() const {
    if (samples_ == 1) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    // Colour only: depth is not resolved. A multisampled source cannot be stretched by a blit, so
    // both rectangles are the same size.
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Reads the resolved framebuffer, so a multisampled target needs End first. It writes to the
// other's finished picture, not its samples.
void RenderTarget::BlitTo(const RenderTarget& other) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, other.framebuffer_);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, other.size_.x, other.size_.y,
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

Screenshot RenderTarget::Read() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    Screenshot shot = Screenshot::ReadFramebuffer(size_.x, size_.y);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return shot;
}

}  // namespace engine::render_gl
