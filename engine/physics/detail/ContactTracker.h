#pragma once

// The contact bookkeeping of one physics world. Included only by the physics layer's own .cpp
// files.

#include <cstddef>
#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {
class Collider;
}

namespace engine::physics_detail {

// Collects, after each step, the collider pairs touching in Bullet's manifolds; diffs them
// against the previous step into begin and end events; delivers those after the step, re-checking
// both sides around every handler. Colliders that leave the simulation end their contacts here.
class ContactTracker {
public:
    explicit ContactTracker(const IgnoredPairs& ignored) : ignored_(ignored) {}

    // After the step: the pairs touching now, and the changes since the previous step.
    void Collect(btDispatcher& dispatcher);
    // Delivers the changes found so far (exits of colliders that left first).
    void Dispatch();

    // A collider leaves the simulation: its pairs end, with exit events unless `notify` is off
    // (engine shutdown), in which case every event that names it is forgotten.
    void ColliderLeaves(const Collider& collider, bool notify);
    // The collider is about to be freed: whoever it touched hears now, while it can still be read.
    void FlushExits(const Collider& collider);

    std::size_t touchingPairCount() const { return touching_.size(); }

private:
    struct Contact {
        btVector3 point;
        btVector3 normal;  // towards the pair's first collider
        btScalar separation;
    };
    struct Touch {
        Ref<Collider> a, b;  // a has the lower instance id
        bool trigger = false;
        btVector3 relativeVelocity{0, 0, 0};  // b's body minus a's body
        std::vector<Contact> contacts;
        btScalar closest = 0;  // the least separation of the pair's points
    };
    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind;
        Touch touch;
    };

    static bool Qualifies(const Collider& c0, const Collider& c1, bool trigger);
    static Collider* ColliderOf(const btCollisionObject* object, int index);
    static btVector3 VelocityOf(const Collider& c);
    static Collision MakeCollision(const Touch& t, bool forA, const Collider& other,
                                   EventKind kind);
    static void DeliverSide(const Event& e, bool forA, bool destroying);
    static void Deliver(const Event& e, bool destroying);

    const IgnoredPairs& ignored_;
    std::map<PairKey, Touch> touching_;  // pairs touching after the latest step
    std::vector<Event> pendingExits_;    // contacts of colliders that left the simulation
    std::vector<Event> stepEvents_;      // changes found by the latest step, not yet delivered
};

}  // namespace engine::physics_detail
