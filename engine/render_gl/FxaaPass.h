#pragma once

#include <memory>

#include <epoxy/gl.h>

namespace engine::render_gl {

class RenderTarget;
class ShaderProgram;

// Smooths the stair-stepped edges of a finished picture after the fact (fast approximate
// anti-aliasing, after Timothy Lottes' FXAA): where the brightness changes sharply, each pixel is
// blended along the edge with its neighbours. One full-picture pass: five plain reads a pixel,
// and four filtered ones more on an edge, where multisampling would fill every pixel four times
// over: on a software rasteriser the cheaper of the two by far.
class FxaaPass {
public:
    FxaaPass();
    ~FxaaPass();
    FxaaPass(const FxaaPass&) = delete;
    FxaaPass& operator=(const FxaaPass&) = delete;

    // Draws `from`'s finished picture, smoothed, over all of `to`, which must be another target
    // of the same size.
    void Apply(const RenderTarget& from, const RenderTarget& to);

private:
    std::unique_ptr<ShaderProgram> program_;
    GLint texel_ = -1;
    GLuint vertexArray_ = 0;
};

}  // namespace engine::render_gl
