#pragma once

// The contact bookkeeping of one physics world. Included only by the physics layer's own .cpp
// files.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collision.h"
#include "engine/physics/detail/KeyOrder.h"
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
    // Consecutive points of one manifold that name one pair that takes part: the pair's points
    // are its runs' points, in Bullet's order (manifold after manifold, point after point).
    struct Run {
        PairKey key;
        Collider* a;
        Collider* b;
        bool trigger;
        bool swapped;  // a is the manifold's body 1
        const btPersistentManifold* manifold;
        int first, count;
    };
    // A pair found touching in the latest step, and its runs in runOrder_.
    struct Candidate {
        PairKey key;
        Collider* a;
        Collider* b;
        bool trigger;
        btScalar closest;  // the least separation of a trigger pair's points
        std::size_t firstRun, runCount;
    };
    struct Touch {
        PairKey key;
        Ref<Collider> a, b;  // a has the lower instance id
        bool trigger = false;
    };
    enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    struct Event {
        EventKind kind;
        Ref<Collider> a, b;
        btVector3 relativeVelocity{0, 0, 0};  // b's body minus a's body; enters only
        // A collision begin's points, in stepContacts_.
        std::size_t firstContact = 0, contactCount = 0;
    };

    static bool Qualifies(const Rigidbody* b0, const Rigidbody* b1, bool trigger);
    static Collider* ColliderOf(const ObjectTag* tag, int index);
    static Collider* SoleColliderOf(const ObjectTag* tag);
    static bool StandsForOneCollider(const ObjectTag* tag);
    static const Rigidbody* BodyOf(const ObjectTag* tag) { return tag ? tag->body : nullptr; }
    static btVector3 VelocityOf(const Collider& c);
    static bool Names(const Event& e, const Collider& c) {
        return e.a.get() == &c || e.b.get() == &c;
    }
    void CollectRuns(btDispatcher& dispatcher);
    void AddRun(Collider* c0, Collider* c1, const Rigidbody* b0, const Rigidbody* b1,
                const btPersistentManifold* m, int first, int count);
    void GroupRuns();
    bool NothingChanged() const;
    void Diff();
    void Enter(const Candidate& c);
    void MakeCollision(Collision& c, const Event& e, bool forA, const Collider& other) const;
    void DeliverSide(const Event& e, bool forA, bool destroying);
    void Deliver(const Event& e, bool destroying);

    const IgnoredPairs& ignored_;
    std::vector<Touch> touching_;        // pairs touching after the latest step, sorted by key
    std::vector<Event> pendingExits_;    // contacts of colliders that left the simulation
    std::vector<Event> stepEvents_;      // changes found by the latest steps, not yet delivered
    std::vector<Contact> stepContacts_;  // the points of the collision begins in stepEvents_

    // Scratch of every step, kept so that a step in steady state allocates nothing. Delivery
    // takes its buffers out while it runs, so a handler that reaches delivery again gets its own.
    std::vector<Run> runs_;
    KeyOrder<PairKey> runOrder_;  // the runs by pair; runs of one pair in the order found
    std::vector<Candidate> candidates_;
    std::vector<Touch> nextTouching_;
    std::vector<Event> enters_;
    std::vector<Event> delivering_;
    std::vector<Ref<Component>> receivers_;
    Collision collision_;
};

}  // namespace engine::physics_detail
