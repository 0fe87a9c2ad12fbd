#pragma once

// A shorter path through Bullet's compound collision for bodies of one solid collider. Included
// only by the physics layer's own .cpp files.

#include <memory>

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// Every body is a compound of its solid colliders, and most have one. Bullet's compound
// algorithms walk child trees, hash child pairs and test the same boxes up to three times for
// every pair and step; for a compound of one child these create funcs make algorithms that take
// the same steps in the same order (the same child algorithms, manifolds, refreshes and box
// tests) without that machinery, so contacts and their timing are exactly Bullet's. Any other
// compound goes to the configuration's own algorithm. Registered on one dispatcher, which it
// must outlive.
class OneChildCompoundDispatch {
public:
    OneChildCompoundDispatch(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);
    ~OneChildCompoundDispatch();
    OneChildCompoundDispatch(const OneChildCompoundDispatch&) = delete;
    OneChildCompoundDispatch& operator=(const OneChildCompoundDispatch&) = delete;

    struct Funcs;

private:
    std::unique_ptr<Funcs> funcs_;
};

}  // namespace engine::physics_detail
