#pragma once

// Bullet-side state of the physics components. Included only by the physics layer's own .cpp
// files, so no Bullet header reaches game code.

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/Collider.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(glm::vec3 v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(glm::quat q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return glm::vec3(static_cast<float>(v.x()), static_cast<float>(v.y()),
                     static_cast<float>(v.z()));
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return glm::quat(static_cast<float>(q.w()), static_cast<float>(q.x()),
                     static_cast<float>(q.y()), static_cast<float>(q.z()));
}

// A collider pair, by instance ids, lower first: how touching and ignored pairs are keyed.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

inline PairKey KeyOf(const Collider& a, const Collider& b) {
    const auto x = a.instanceId(), y = b.instanceId();
    return x < y ? PairKey{x, y} : PairKey{y, x};
}

// The pairs switched off with IgnoreCollision.
using IgnoredPairs = std::set<PairKey>;

inline bool IsIgnored(const IgnoredPairs& ignored, const Collider& a, const Collider& b) {
    return !ignored.empty() && ignored.count(KeyOf(a, b)) > 0;
}

// What a Bullet collision object stands for; stored as its user pointer.
struct ObjectTag {
    enum class Kind {
        StaticCollider,  // a collider without a body: its own static object
        Follower,        // a trigger collider of a body: its own object, placed with the body
        Body,            // a body: one compound of its solid colliders
    };
    Kind kind = Kind::StaticCollider;
    Collider* collider = nullptr;  // StaticCollider, Follower
    Rigidbody* body = nullptr;     // Follower (its body), Body
    // Body: its solid collider while it has exactly one (most do), so that reading a contact
    // takes one step from the object to its collider.
    Collider* soleSolid = nullptr;
};

inline const ObjectTag* TagOf(const btCollisionObject* object) {
    return static_cast<const ObjectTag*>(object->getUserPointer());
}

struct ColliderState {
    ObjectTag tag;
    std::unique_ptr<btCollisionShape> shape;  // user pointer: the collider
    Collider::Shape builtShape;
    std::unique_ptr<btCollisionObject> object;  // static collider or follower
    Rigidbody* body = nullptr;                  // the body it is part of, if any
    btTransform localToBody = btTransform::getIdentity();
    Transform* transform = nullptr;  // the collider's own, read at every step
    std::uint64_t syncedVersion = 0;
};

struct BodyState {
    ObjectTag tag;
    btDefaultMotionState motion;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<Collider*> solids;    // in compound child order
    std::vector<Collider*> triggers;  // followers
    Transform* transform = nullptr;   // the body's own, read at every step
    std::uint64_t syncedVersion = 0;
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    glm::vec3 movePosition{0.0f};
    glm::quat moveRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool movedKinematically = false;  // a kinematic move runs in the present step
    btVector3 preStepVelocity{0, 0, 0};
};

}  // namespace engine::physics_detail
