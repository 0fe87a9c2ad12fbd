#include "engine/physics/detail/BodyCompoundShape.h"

namespace engine::physics_detail {

void BodyCompoundShape::getAabb(const btTransform& t, btVector3& aabbMin,
                                btVector3& aabbMax) const {
    btVector3 localHalfExtents = btScalar(0.5) * (m_localAabbMax - m_localAabbMin);
    btVector3 localCenter = btScalar(0.5) * (m_localAabbMax + m_localAabbMin);
    // Without children the local box is not a box: Bullet takes a point at the origin.
    if (!m_children.size()) {
        localHalfExtents.setValue(0, 0, 0);
        localCenter.setValue(0, 0, 0);
    }
    localHalfExtents += btVector3(m_collisionMargin, m_collisionMargin, m_collisionMargin);
    const btMatrix3x3 absBasis = t.getBasis().absolute();
    const btVector3 center = t(localCenter);
    const btVector3 extent = localHalfExtents.dot3(absBasis[0], absBasis[1], absBasis[2]);
    aabbMin = center - extent;
    aabbMax = center + extent;
}

}  // namespace engine::physics_detail
