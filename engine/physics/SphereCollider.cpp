/*
 * Gives a collider its sphere: the bounding box and the physics shape both take their radius from
 * WorldRadius, so the two agree under uneven scale.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

namespace {
float WorldRadius(float radius, glm::vec3 scale) {
    // Absolute values keep the radius from going negative on mirrored objects: radius 0.5 at scale
    // (1, -3, 2) gives 1.5.
    return std::abs(radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
}
}  // namespace

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

Bounds SphereCollider::bounds() const {
    const Transform& t = transform();
    return Bounds{t.TransformPoint(center()), glm::vec3(WorldRadius(radius_, t.lossyScale()))};
}

Collider::Shape SphereCollider::WorldShape() const {
    Shape s;
    s.kind = Shape::Kind::Sphere;
    s.radius = WorldRadius(radius_, transform().lossyScale());
    return s;
}

void SphereCollider::Fields(FieldVisitor& visit) {
    Collider::Fields(visit);
    visit("radius", radius_);
}

}  // namespace engine
