// The body compound's world box against Bullet's own computation of it, bit for bit, over
// compounds of every make the bodies have and transforms that include the awkward values.

#include "engine/physics/detail/BodyCompoundShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tests/physics/SameBits.h"

namespace {

using engine::physics_detail::BodyCompoundShape;

using physics_test::SameBits;

// One child shape and its place within the compound. For a sphere, y and z of size are ignored.
struct Child {
    bool sphere;
    btVector3 size;  // half extents, or the radius in x
    btTransform pose;
};

struct Make {
    std::string name;
    std::vector<Child> children;
    btScalar margin;  // of the compound itself
};

// The axis need not have unit length, but it must not be zero, since it is normalised here.
btTransform Pose(btVector3 axis, btScalar angle, btVector3 at) {
    return btTransform(btQuaternion(axis.normalized(), angle), at);
}

std::vector<btTransform> AwkwardTransforms() {
    std::vector<btTransform> all;
    all.push_back(btTransform::getIdentity());
    // Negative zeros in the basis and the origin.
    btMatrix3x3 negZero(1, -0.0f, 0, -0.0f, 1, -0.0f, 0, 0, 1);
    all.emplace_back(negZero, btVector3(-0.0f, 0.0f, -0.0f));
    // Half-turns and quarter-turns, whose bases hold exact zeros and minus ones.
    all.push_back(Pose(btVector3(0, 1, 0), SIMD_PI, btVector3(1, 2, 3)));
    all.push_back(Pose(btVector3(1, 0, 0), SIMD_HALF_PI, btVector3(-4, 0.5f, 0)));
    // Far from the origin, where the sums round.
    all.push_back(Pose(btVector3(1, 1, 0), 0.3f, btVector3(1e6f, -3e5f, 7.25e4f)));
    // The seed is fixed, so the transform index in a failure message can be looked up again by
    // rerunning the same build.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int i = 0; i < 200; ++i) {
        // The small shift means that even a draw of three zeros leaves an axis that can be
        // normalised.
        const btVector3 axis(unit(rng), unit(rng), unit(rng) + 1e-3f);
        // Angles reach 3.2 radians either way, slightly more than a half-turn, so all rotations
        // about an axis are covered.
        all.push_back(Pose(axis, 3.2f * unit(rng),
                           btVector3(50 * unit(rng), 50 * unit(rng), 50 * unit(rng))));
    }
    return all;
}

TEST(BodyCompoundShape, WorldBoxIsBulletsToTheBit) {
    const btTransform offset = Pose(btVector3(0, 0, 1), 0.4f, btVector3(0.05f, -0.02f, 0.3f));
    const std::vector<Make> makes = {
        {"no children", {}, 0},
        {"one box at the body's origin",
         {{false, btVector3(0.1f, 0.1f, 0.1f), btTransform::getIdentity()}},
         0},
        {"one box moved and turned", {{false, btVector3(0.15f, 0.1f, 0.2f), offset}}, 0},
        {"one sphere", {{true, btVector3(0.25f, 0, 0), offset}}, 0},
        {"a box and a sphere",
         {{false, btVector3(0.3f, 0.02f, 0.4f), btTransform::getIdentity()},
          {true, btVector3(0.1f, 0, 0), Pose(btVector3(1, 0, 0), 1, btVector3(0.5f, 0, 0))}},
         0},
        {"one box, with a margin of its own", {{false, btVector3(1, 2, 3), offset}}, 0.07f},
    };
    const std::vector<btTransform> transforms = AwkwardTransforms();
    for (const Make& make : makes) {
        SCOPED_TRACE(make.name);
        // Owns the children, because the compound keeps plain pointers to them. Declared before
        // the compound so that it is destroyed after it.
        std::vector<std::unique_ptr<btCollisionShape>> shapes;
        BodyCompoundShape compound(true, static_cast<int>(make.children.size()));
        for (const Child& c : make.children) {
            if (c.sphere) {
                shapes.push_back(std::make_unique<btSphereShape>(c.size.x()));
            } else {
                auto box = std::make_unique<btBoxShape>(c.size);
                // Set before the box is added: Bullet works out the compound's local bounds when a
                // child is added, and the child's margin plays a part in them.
                box->setMargin(0.02f);
                shapes.push_back(std::move(box));
            }
            compound.addChildShape(c.pose, shapes.back().get());
        }
        // The other makes keep the margin the compound was constructed with.
        if (make.margin > 0) compound.setMargin(make.margin);
        for (std::size_t i = 0; i < transforms.size(); ++i) {
            btVector3 min, max, bulletMin, bulletMax;
            compound.getAabb(transforms[i], min, max);
            // Naming the base class bypasses the override, so Bullet's own code runs on the very
            // same object, with the same children and margins.
            compound.btCompoundShape::getAabb(transforms[i], bulletMin, bulletMax);
            // Stricter than ==, which treats 0 and -0 as equal. An ASSERT ends the test at the
            // first difference, and the index tells which transform caused it.
            ASSERT_TRUE(SameBits(min, bulletMin)) << "min, transform " << i;
            ASSERT_TRUE(SameBits(max, bulletMax)) << "max, transform " << i;
        }
    }
}

}  // namespace
