#pragma once

// Bit-exact comparison of Bullet's values, for tests that hold the engine's shortcuts to the very
// results Bullet computes: equal values are not enough (0.0 and -0.0, or two NaNs).

#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include <bit>
#include <cstdint>
#include <type_traits>

namespace physics_test {

inline bool SameBits(btScalar a, btScalar b) {
    using Bits = std::conditional_t<sizeof(btScalar) == 4, std::uint32_t, std::uint64_t>;
    return std::bit_cast<Bits>(a) == std::bit_cast<Bits>(b);
}

inline bool SameBits(const btVector3& a, const btVector3& b) {
    return SameBits(a.x(), b.x()) && SameBits(a.y(), b.y()) && SameBits(a.z(), b.z());
}

inline bool SameBits(const btTransform& a, const btTransform& b) {
    for (int r = 0; r < 3; ++r) {
        if (!SameBits(a.getBasis()[r], b.getBasis()[r])) return false;
    }
    return SameBits(a.getOrigin(), b.getOrigin());
}

}  // namespace physics_test
