#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

class Collider;
class Rigidbody;

// One point where two colliders touch, seen from the receiving side.
struct ContactPoint {
    glm::vec3 point{0.0f};    // world position, midway between the two surfaces
    glm::vec3 normal{0.0f};   // unit normal pointing from the other collider towards this one
    float separation = 0.0f;  // negative while the shapes overlap
    Ref<Collider> thisCollider;
    Ref<Collider> otherCollider;
};

// What a collision notification tells the receiving side about the other side.
struct Collision {
    Ref<Collider> collider;    // the other collider
    Ref<Rigidbody> rigidbody;  // the other collider's body; absent for a static collider
    // The other body's object when there is a body, else the other collider's object.
    Ref<GameObject> gameObject;
    // Velocity of the other side minus this side's, as they were before the step that made the
    // contact (so an impact is seen before the solver stops it). Zero for an end notification.
    glm::vec3 relativeVelocity{0.0f};
    // Every point of the pair in the step the contact began; empty for an end notification.
    std::vector<ContactPoint> contacts;

    Transform& transform() const { return gameObject->transform(); }
};

}  // namespace engine
