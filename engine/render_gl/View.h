#pragma once

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::render_gl {

// One eye's picture of the world: where it looks from and how it projects, and how many pixels
// the picture has. A window has one view; a headset has one per eye, the same scene drawn twice.
// The matrices are the caller's own: the engine's eye (looking along +Z, +X on the right, with a
// left-handed projection) and a right-handed one both draw the right way round, as the renderer
// takes the winding of faces from the matrices themselves.
struct View {
    glm::mat4 view{1.0f};        // world to eye space
    glm::mat4 projection{1.0f};  // eye space to clip space
    glm::ivec2 viewport{0, 0};   // the picture's size in pixels

    glm::mat4 ViewProjection() const { return projection * view; }
    // Where the eye is in the world, and the eye's axes there (right, up and its depth axis).
    glm::vec3 EyePosition() const;
    glm::mat3 EyeAxes() const;
};

}  // namespace engine::render_gl
