/*
 * Checks how a camera view maps between world points and picture pixels, in one direction with
 * hand-picked points and then there and back. Both tests build their view through one helper,
 * whose aspect must match the viewport.
 */
#include "apps/desktop/sim/CameraView.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

namespace desktop {
namespace {

constexpr glm::ivec2 kCameraViewport{800, 600};

CameraView Eye(glm::vec3 position, glm::quat rotation) {
    CameraView eye;
    eye.position = position;
    eye.rotation = rotation;
    eye.aspect = 800.0f / 600.0f;
    return eye;
}

TEST(CameraView, PointsAheadRightAndUpLandWhereAViewerSeesThem) {
    // glm's quaternion takes w first, so this is the identity rotation: the eye looks along +Z
    // from height 1, and a point at z = -5 is behind it and gets no pixel.
    const CameraView eye = Eye({0, 1, 0}, glm::quat(1, 0, 0, 0));
    const auto centre = eye.Project({0, 1, 5}, kCameraViewport);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 400.0f, 1e-3f);
    EXPECT_NEAR(centre->y, 300.0f, 1e-3f);
    // +X is on the right of the picture, +Y at the top (pixel rows count downwards).
    const auto right = eye.Project({1, 1, 5}, kCameraViewport);
    const auto up = eye.Project({0, 2, 5}, kCameraViewport);
    ASSERT_TRUE(right && up);
    EXPECT_GT(right->x, 400.0f);
    EXPECT_LT(up->y, 300.0f);
    EXPECT_FALSE(eye.Project({0, 1, -5}, kCameraViewport));
}

TEST(CameraView, ARayThroughAPixelProjectsBackOntoIt) {
    const CameraView eye =
        Eye({0.3f, 1.6f, -0.7f}, glm::angleAxis(glm::radians(25.0f), glm::vec3(0, 1, 0)) *
                                     glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    for (glm::vec2 pixel : {glm::vec2(10, 20), glm::vec2(400, 300), glm::vec2(790, 555)}) {
        // The ray has depth 1 along the eye's z, not length 1, so scaling by 1.7 puts the point at
        // view depth 1.7 even for off-centre pixels.
        const glm::vec3 inEye = eye.EyeRayThrough(pixel, kCameraViewport) * 1.7f;
        const glm::vec3 world = eye.position + eye.rotation * inEye;
        const auto back = eye.Project(world, kCameraViewport);
        ASSERT_TRUE(back);
        EXPECT_NEAR(back->x, pixel.x, 1e-2f);
        EXPECT_NEAR(back->y, pixel.y, 1e-2f);
        EXPECT_NEAR((eye.ViewMatrix() * glm::vec4(world, 1.0f)).z, 1.7f, 1e-4f);
    }
}

}  // namespace
}  // namespace desktop
