/*
 * Checks which primitive shape is chosen for a mesh from its name alone.
 */
#include "engine/render_gl/MeshCache.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::render_gl {
namespace {

TEST(MeshCache, AMeshNameStandsForThePrimitiveItNames) {
    using Shape = MeshCache::Shape;
    // Case does not matter and other text may come before the word, as in "TomatoSPHERE". A
    // capsule becomes a cylinder, and a name without a known word, such as "Pot", becomes a cube.
    const std::vector<std::pair<std::string, Shape>> cases{
        {"Sphere", Shape::Sphere},     {"TomatoSPHERE", Shape::Sphere},
        {"Cylinder", Shape::Cylinder}, {"pot_cylinder", Shape::Cylinder},
        {"Capsule", Shape::Cylinder},  {"Quad", Shape::Quad},
        {"Plane", Shape::Plane},       {"Cube", Shape::Cube},
        {"Pot", Shape::Cube},          {"", Shape::Cube},
    };
    for (const auto& [name, shape] : cases) {
        EXPECT_EQ(MeshCache::ShapeFor(name), shape) << name;
    }
}

}  // namespace
}  // namespace engine::render_gl
