/*
 * Checks a mesh in its two forms, a bare name with a stated vertex count and a mesh with real
 * geometry. SetGeometry derives the count and the bounds from the positions, and throws when the
 * parts contradict each other. Each refusal case spoils a valid square in one way and then looks
 * for the earlier geometry.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Mesh;
using engine::MeshGeometry;
using engine::SubMesh;

// Two triangles of a unit square in the x-y plane, facing -z, in two sub-meshes.
MeshGeometry Square() {
    MeshGeometry g;
    g.positions = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    g.normals.assign(4, {0, 0, -1});
    g.texCoords = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // The triangles share the diagonal from 0 to 2, so four vertices serve six indices. The
    // sub-meshes take indices 0 to 2 and 3 to 5, leaving no gap and no overlap.
    g.indices = {0, 1, 2, 0, 2, 3};
    g.subMeshes = {SubMesh{0, 3, {}}, SubMesh{3, 3, {}}};
    g.subMeshes[1].material.name = "Second";
    return g;
}

TEST(MeshTest, NamedMeshKeepsItsVertexCountAndHasNoGeometry) {
    Mesh mesh("Cube", 24);
    EXPECT_EQ(mesh.name(), "Cube");
    EXPECT_EQ(mesh.vertexCount(), 24);
    EXPECT_FALSE(mesh.hasGeometry());
    EXPECT_EQ(mesh.boundsMin(), glm::vec3(0.0f));
    EXPECT_EQ(mesh.boundsMax(), glm::vec3(0.0f));
}

TEST(MeshTest, GeometrySetsTheVertexCountAndTheBounds) {
    Mesh mesh("Square", 99);
    MeshGeometry g = Square();
    // Bounds are taken per axis: this vertex alone sets the highest y, 2.5, and the lowest z,
    // -0.25, while the others keep the highest z at 0.
    g.positions[2] = {1.0f, 2.5f, -0.25f};
    mesh.SetGeometry(g);
    EXPECT_TRUE(mesh.hasGeometry());
    EXPECT_EQ(mesh.vertexCount(), 4);
    EXPECT_EQ(mesh.boundsMin(), glm::vec3(0.0f, 0.0f, -0.25f));
    EXPECT_EQ(mesh.boundsMax(), glm::vec3(1.0f, 2.5f, 0.0f));
    ASSERT_EQ(mesh.geometry().subMeshes.size(), 2u);
    EXPECT_EQ(mesh.geometry().subMeshes[1].material.name, "Second");
    EXPECT_EQ(mesh.geometry().indices, g.indices);
}

TEST(MeshTest, GeometryWhosePartsDisagreeIsRefusedAndTheMeshKeepsWhatItHad) {
    // Several cases sit just past a limit: index 4 is the first beyond four vertices, and a count
    // of 6 starting at index 3 would end at 9 of 6.
    const std::vector<std::pair<std::string, std::function<void(MeshGeometry&)>>> cases = {
        {"a normal short", [](MeshGeometry& g) { g.normals.pop_back(); }},
        {"a texture coordinate over", [](MeshGeometry& g) { g.texCoords.push_back({}); }},
        {"a partial triangle", [](MeshGeometry& g) { g.indices.push_back(0); }},
        {"an index past the vertices", [](MeshGeometry& g) { g.indices[4] = 4; }},
        {"a sub-mesh past the indices", [](MeshGeometry& g) { g.subMeshes[1].indexCount = 6; }},
        {"sub-meshes out of order", [](MeshGeometry& g) { std::swap(g.subMeshes[0], g.subMeshes[1]); }},
        {"a gap between sub-meshes", [](MeshGeometry& g) { g.subMeshes[1].firstIndex = 6; }},
        {"indices no sub-mesh covers", [](MeshGeometry& g) { g.subMeshes.pop_back(); }},
        {"a sub-mesh of a partial triangle",
         [](MeshGeometry& g) {
             // 4 and 2 still cover all six indices in order, so the only fault left is that
             // neither is a multiple of three.
             g.subMeshes[0].indexCount = 4;
             g.subMeshes[1] = SubMesh{4, 2, {}};
         }},
        {"a position that is not finite",
         [](MeshGeometry& g) { g.positions[1].y = std::numeric_limits<float>::quiet_NaN(); }},
        {"an infinite position",
         [](MeshGeometry& g) { g.positions[0].x = std::numeric_limits<float>::infinity(); }},
    };
    for (const auto& [what, spoil] : cases) {
        SCOPED_TRACE(what);
        Mesh mesh("Square");
        mesh.SetGeometry(Square());
        MeshGeometry bad = Square();
        spoil(bad);
        EXPECT_THROW(mesh.SetGeometry(bad), std::invalid_argument);
        // A refused geometry must leave nothing half replaced.
        EXPECT_EQ(mesh.vertexCount(), 4);
        EXPECT_EQ(mesh.geometry().indices, Square().indices);
    }
}

TEST(MeshTest, EmptyGeometryLeavesAMeshWithoutGeometry) {
    Mesh mesh("Empty", 7);
    // Empty geometry is accepted rather than refused, and it replaces the stated count of 7 with
    // 0.
    mesh.SetGeometry(MeshGeometry{});
    EXPECT_FALSE(mesh.hasGeometry());
    EXPECT_EQ(mesh.vertexCount(), 0);
}

}  // namespace
