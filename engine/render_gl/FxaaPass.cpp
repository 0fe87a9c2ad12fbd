/*
 * Draws one oversized triangle that runs the edge-smoothing shader over a finished picture into a
 * second target. The vertex numbers 0, 1 and 2 become the corners (-1,-1), (3,-1) and (-1,3), so
 * no vertex buffer is involved. The shader keeps a pixel as it is when the brightness range around
 * it is under the larger of 1/16 and an eighth of the brightest value (0.1 for a brightest of
 * 0.8). Otherwise it blends filtered reads along the edge; alpha passes through unchanged.
 * Construction needs a current GL context.
 */
#include "engine/render_gl/FxaaPass.h"

#include <glm/vec2.hpp>

#include "engine/render_gl/RenderTarget.h"
#include "engine/render_gl/ShaderProgram.h"

namespace engine::render_gl {

namespace {

// One triangle over the whole picture, its corners made from the vertex number.
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The sRGB-encoded values are blended as they are: their brightness is what the eye compares.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
const float kReduceMul = 1.0 / 8.0;
const float kReduceMin = 1.0 / 128.0;
const float kSpanMax = 8.0;
const float kEdgeMin = 1.0 / 16.0;
const float kEdgeShare = 1.0 / 8.0;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// The neighbours are whole pixels: read as they are, unfiltered, which a software sampler does at
// a quarter of the cost.
vec3 At(ivec2 p, ivec2 last) { return texelFetch(uPicture, clamp(p, ivec2(0), last), 0).rgb; }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    ivec2 last = textureSize(uPicture, 0) - 1;
    vec3 nw = At(p + ivec2(-1, -1), last);
    vec3 ne = At(p + ivec2(1, -1), last);
    vec3 sw = At(p + ivec2(-1, 1), last);
    vec3 se = At(p + ivec2(1, 1), last);
    vec4 m = texelFetch(uPicture, p, 0);
    float lumaNw = Luma(nw), lumaNe = Luma(ne), lumaSw = Luma(sw), lumaSe = Luma(se);
    float lumaM = Luma(m.rgb);
    float lumaMin = min(lumaM, min(min(lumaNw, lumaNe), min(lumaSw, lumaSe)));
    float lumaMax = max(lumaM, max(max(lumaNw, lumaNe), max(lumaSw, lumaSe)));
    // Flat parts, most of a picture, as they are: a block of pixels that all take this way
    // skips the rest.
    if (lumaMax - lumaMin < max(kEdgeMin, lumaMax * kEdgeShare)) {
        fragColor = m;
        return;
    }
    // Across the brightness gradient is along the edge.
    vec2 dir = vec2(-((lumaNw + lumaNe) - (lumaSw + lumaSe)), (lumaNw + lumaSw) - (lumaNe + lumaSe));
    float reduce = max((lumaNw + lumaNe + lumaSw + lumaSe) * (0.25 * kReduceMul), kReduceMin);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-kSpanMax), vec2(kSpanMax)) * uTexel;
    vec3 a = 0.5 * (texture(uPicture, vUv + dir * (1.0 / 3.0 - 0.5)).rgb +
                    texture(uPicture, vUv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uPicture, vUv - dir * 0.5).rgb +
                               texture(uPicture, vUv + dir * 0.5).rgb);
    float lumaB = Luma(b);
    // The wider blend only where it stays within the neighbourhood's brightness.
    fragColor = vec4((lumaB < lumaMin || lumaB > lumaMax) ? a : b, m.a);
}
)";

}  // namespace

FxaaPass::FxaaPass() : program_(std::make_unique<ShaderProgram>(kVertex, kFragment)) {
    texel_ = program_->Uniform("uTexel");
    // A uniform is set on the program in use, so Use comes before Set. The sampler stays on unit
    // 0, the unit Apply binds the picture to, so it is set once here.
    program_->Use();
    program_->Set("uPicture", 0);
    // The vertex array holds no attributes, but a core profile refuses to draw without one bound.
    glGenVertexArrays(1, &vertexArray_);
}

FxaaPass::~FxaaPass() {
    glDeleteVertexArrays(1, &vertexArray_);
}

void FxaaPass::Apply(const RenderTarget& from, const RenderTarget& to) {
    to.Begin();
    program_->Use();
    // The size of one pixel in texture coordinates, taken from the source: a width of 1280 gives
    // 1/1280. The shader multiplies its blend direction, counted in pixels, by this.
    glUniform2f(texel_, 1.0f / static_cast<float>(from.size().x),
                1.0f / static_cast<float>(from.size().y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, from.colourTexture());
    // Filtered reads between pixels are what blend along an edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The filtered reads reach up to 4 pixels from the centre (a span of 8, halved), so near the
    // border they can fall outside the picture. Clamping repeats the border pixel instead of
    // wrapping to the opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The triangle must replace every pixel of the target, so nothing may reject it or mix it with
    // what was there. These three stay off after the pass.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vertexArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // Filtering belongs to the texture object, not to this pass, so it is put back to nearest for
    // whoever samples the picture next.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    to.End();
}

}  // namespace engine::render_gl
