/*
 * Gathers coloured quads as plain triangles in memory, then uploads and draws them together with
 * alpha blending. Add touches no GL state; Draw does all the GL work and keeps the gathered
 * vertices, so a caller starting a new set clears the batch first, as ParticleRenderer does.
 */
#include "engine/render_gl/QuadBatch.h"

#include <cstddef>

#include "engine/render_gl/ShaderProgram.h"

namespace engine::render_gl {

namespace {
// Positions arrive in world space, so no model matrix is applied. The locations 0, 1 and 2 must
// match the constructor's attributes.
const char* kQuadVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// For a disc, coverage is full up to 0.3 of the radius, half at 0.65 and zero at the rim, so the
// quad's corners are discarded. Otherwise the texture's red channel is the coverage.
const char* kQuadFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uFill;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    float coverage;
    if (uFill == 0) {
        coverage = 1.0 - smoothstep(0.3, 1.0, length(vUv * 2.0 - 1.0));
    } else {
        coverage = texture(uTexture, vUv).r;
    }
    if (coverage <= 0.01) discard;
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";
}  // namespace

QuadBatch::QuadBatch() : program_(std::make_unique<ShaderProgram>(kQuadVertex, kQuadFragment)) {
    glGenVertexArrays(1, &vertexArray_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glEnableVertexAttribArray(0);
    // The vertex array remembers this buffer by name, so Draw can refill it without describing the
    // layout again.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    glBindVertexArray(0);
}

QuadBatch::~QuadBatch() {
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vertexArray_);
}

void QuadBatch::Add(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4], glm::vec4 colour) {
    // Corners go in order around the quad; the two triangles share the diagonal from 0 to 2.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back({corners[i], uv[i], colour});
}

void QuadBatch::Draw(const glm::mat4& viewProjection, Fill fill, GLuint texture) {
    if (vertices_.empty()) return;
    program_->Use();
    program_->Set("uViewProjection", viewProjection);
    program_->Set("uFill", fill == Fill::Disc ? 0 : 1);
    program_->Set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fill == Fill::Texture ? texture : 0);
    glBindVertexArray(vertexArray_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
                 vertices_.data(), GL_STREAM_DRAW);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Solid things drawn earlier still hide the quads, but the quads write no depth and so do not
    // cut holes in one another.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    // Depth writes must come back on, since the mask also governs later draws and depth clears.
    // The depth test stays enabled.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::render_gl
