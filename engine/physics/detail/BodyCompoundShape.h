#pragma once

// The shape every body is made of. Included only by the physics layer's own .cpp files and their
// tests.

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// Bullet's compound shape, with its world box computed here. The broadphase asks every body for
// its box at every step, and Bullet's own version goes through three virtual margin reads out of
// line; this one takes the same arithmetic in the same order, so the boxes (and everything the
// broadphase makes of them) are the same to the bit.
class BodyCompoundShape final : public btCompoundShape {
public:
    using btCompoundShape::btCompoundShape;

    void getAabb(const btTransform& t, btVector3& aabbMin, btVector3& aabbMax) const override;
};

}  // namespace engine::physics_detail
