#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace desktop {

// A perspective eye in the engine's axes (right +X, up +Y, forward +Z). Pixels count from the
// window's top-left corner, y downwards, as window systems report the cursor.
struct CameraView {
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float verticalFovDegrees = 70.0f;
    float aspect = 16.0f / 9.0f;
    float nearPlane = 0.03f;
    float farPlane = 100.0f;

    // World to eye space, where the eye looks along +Z with +X to the right.
    glm::mat4 ViewMatrix() const;
    // Eye space to clip space, depth -1 at the near plane.
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }

    // The pixel a world point shows on; empty behind the eye.
    std::optional<glm::vec2> Project(glm::vec3 world, glm::ivec2 viewport) const;
    // The eye-space direction through a pixel, scaled so that its depth (z) is 1.
    glm::vec3 EyeRayThrough(glm::vec2 pixel, glm::ivec2 viewport) const;
};

}  // namespace desktop
