/*
 * Derives a box's world-space bounds and physics shape from its local size and the object's
 * transform; a new size goes through ShapeChanged so that cached data follows.
 */
#include "engine/physics/BoxCollider.h"

#include <glm/mat3x3.hpp>

#include "engine/core/Transform.h"

namespace engine {

void BoxCollider::SetSize(glm::vec3 size) {
    size_ = size;
    ShapeChanged();
}

Bounds BoxCollider::bounds() const {
    const Transform& t = transform();
    const glm::mat3 m(t.localToWorldMatrix());  // rotation and scale
    const glm::vec3 h = size_ * 0.5f;
    glm::vec3 extents(0.0f);
    for (int row = 0; row < 3; ++row) {
        // glm indexes columns first. Absolute values add up each axis's reach: a 2 by 2 square
        // turned 45 degrees gets extents of 0.707 + 0.707 = 1.414.
        for (int col = 0; col < 3; ++col) extents[row] += std::abs(m[col][row]) * h[col];
    }
    return Bounds{t.TransformPoint(center()), extents};
}

Collider::Shape BoxCollider::WorldShape() const {
    Shape s;
    s.kind = Shape::Kind::Box;
    s.halfExtents = glm::abs(size_ * transform().lossyScale()) * 0.5f;
    return s;
}

void BoxCollider::Fields(FieldVisitor& visit) {
    Collider::Fields(visit);
    visit("size", size_);
}

}  // namespace engine
