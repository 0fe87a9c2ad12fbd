#pragma once

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

namespace galley_test {

// Each component of `actual` within `tolerance` of `expected`, reported per axis.
inline void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace galley_test
