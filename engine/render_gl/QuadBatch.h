#pragma once

#include <memory>
#include <vector>

#include <epoxy/gl.h>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine::render_gl {

class ShaderProgram;

// Coloured quads in the world, gathered for one draw call: soft round sprites (particles) or
// glyphs cut from a one-channel texture (text). Blended over the scene, depth-tested, without
// writing depth.
class QuadBatch {
public:
    enum class Fill { Disc, Texture };

    QuadBatch();
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Corners in order around the quad, with their texture coordinates.
    void Add(const glm::vec3 (&corners)[4], const glm::vec2 (&uv)[4], glm::vec4 colour);
    bool empty() const { return vertices_.empty(); }
    // Draws what was added (again for each view); `texture` is used with Fill::Texture.
    void Draw(const glm::mat4& viewProjection, Fill fill, GLuint texture = 0);
    void Clear() { vertices_.clear(); }

private:
    struct Vertex {
        glm::vec3 position;
        glm::vec2 uv;
        glm::vec4 colour;
    };
    std::unique_ptr<ShaderProgram> program_;
    GLuint vertexArray_ = 0;
    GLuint buffer_ = 0;
    std::vector<Vertex> vertices_;
};

}  // namespace engine::render_gl
