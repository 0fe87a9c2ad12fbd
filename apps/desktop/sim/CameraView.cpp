/*
 * Maps world points to window pixels and pixels back to eye-space directions. Project goes through
 * both matrices, while EyeRayThrough needs only the field of view and the aspect, so position and
 * rotation have no effect on it.
 */
#include "apps/desktop/sim/CameraView.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace desktop {

glm::mat4 CameraView::ViewMatrix() const {
    const glm::mat4 eyeToWorld =
        glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(eyeToWorld);
}

glm::mat4 CameraView::ProjectionMatrix() const {
    // Left-handed: the engine's eye looks along +Z, so +X stays on the right of the picture.
    return glm::perspectiveLH_NO(glm::radians(verticalFovDegrees), aspect, nearPlane, farPlane);
}

std::optional<glm::vec2> CameraView::Project(glm::vec3 world, glm::ivec2 viewport) const {
    const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.0f);
    // Here w is the depth in front of the eye. At zero the division below fails, and a negative w
    // would mirror the point onto the picture.
    if (clip.w <= 0.0f) return std::nullopt;
    const glm::vec2 ndc{clip.x / clip.w, clip.y / clip.w};
    return glm::vec2{(ndc.x + 1.0f) * 0.5f * static_cast<float>(viewport.x),
                     (1.0f - ndc.y) * 0.5f * static_cast<float>(viewport.y)};
}

glm::vec3 CameraView::EyeRayThrough(glm::vec2 pixel, glm::ivec2 viewport) const {
    // Pixel 640 of 1280 gives 0, the middle; the top row gives ndcY = 1, as y is flipped.
    const float ndcX = pixel.x / static_cast<float>(viewport.x) * 2.0f - 1.0f;
    const float ndcY = 1.0f - pixel.y / static_cast<float>(viewport.y) * 2.0f;
    const float tanHalf = std::tan(glm::radians(verticalFovDegrees) * 0.5f);
    return {ndcX * tanHalf * aspect, ndcY * tanHalf, 1.0f};
}

}  // namespace desktop
