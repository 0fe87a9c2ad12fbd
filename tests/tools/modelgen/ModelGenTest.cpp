/*
 * Checks the model generator from single shapes up to finished files. Surfaces made directly are
 * measured and tested for winding; a JSON description is read, written as GLB bytes and read back
 * by the engine's glTF reader, so both ends of the trip are compared. Broken descriptions must be
 * refused with a message naming the place, and the models in GALLEY_MODELS_DIR are read from disk
 * and measured. The winding check is shared by raw surfaces and by meshes read back; the first
 * take their bounds from BoundsOf, the second from the mesh itself.
 */
#include "tools/modelgen/ModelDescription.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/gltf/ModelReader.h"
#include "tools/modelgen/GlbWriter.h"
#include "tools/modelgen/Surface.h"

namespace {

using modelgen::Surface;

// Lengths here are in metres. This is the tolerance for meshes read back from a file; the shapes
// checked directly use a tighter one.
constexpr float kMillimetre = 0.001f;

// Starts inside out, with low at the largest float and high at the most negative, so the first
// vertex replaces both. Without vertices low stays above high.
struct Bounds {
    glm::vec3 low{std::numeric_limits<float>::max()};
    glm::vec3 high{-std::numeric_limits<float>::max()};
    glm::vec3 size() const { return high - low; }
};

// Takes the minimum and maximum of each axis separately over all vertices, whether or not a
// triangle uses them.
Bounds BoundsOf(const Surface& s) {
    Bounds b;
    for (const auto& v : s.vertices) {
        b.low = glm::min(b.low, v.position);
        b.high = glm::max(b.high, v.position);
    }
    return b;
}

// Every triangle faces the way its corners' normals point, and has an area.
void ExpectWoundOutwards(const std::vector<glm::vec3>& positions,
                         const std::vector<glm::vec3>& normals,
                         const std::vector<std::uint32_t>& indices) {
    // Wrong triangles are counted and reported once, so a surface that is inside out gives one
    // failure with a total and not one for each triangle.
    int wrong = 0;
    // Comparing t + 2 with the size keeps an empty list from wrapping below zero, and leaves out
    // one or two spare indices at the end.
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const glm::vec3 a = positions[indices[t]], b = positions[indices[t + 1]],
                        c = positions[indices[t + 2]];
        // The sum stands for the average direction of the three corners. It needs no normalizing,
        // since just the sign of the dot product below counts.
        const glm::vec3 n = normals[indices[t]] + normals[indices[t + 1]] + normals[indices[t + 2]];
        // Corners (0,0,0), (1,0,0), (0,1,0) give the cross product (0,0,1); with three normals
        // along +Z the dot product is 3, and with two corners swapped it is -3. A triangle without
        // area gives 0. The negated comparison also counts NaN as wrong, which a plain <= 0 would
        // let through.
        if (!(glm::dot(glm::cross(b - a, c - a), n) > 0.0f)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "of " << indices.size() / 3 << " triangles";
}

// Splits the vertices into the parallel arrays the overload above takes, and also checks that each
// normal has length 1. Meshes read back go straight to the other overload, so their normals'
// lengths are not checked.
void ExpectWoundOutwards(const Surface& s) {
    std::vector<glm::vec3> positions, normals;
    for (const auto& v : s.vertices) {
        positions.push_back(v.position);
        normals.push_back(v.normal);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    ExpectWoundOutwards(positions, normals, s.indices);
}

// Compares axis by axis with an absolute tolerance. The tests pass it corners of bounds, so a
// shape of the right size in the wrong place fails too.
void ExpectSize(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Builds each shape and compares the corners of its bounds with worked-out ones. Lengths are full
// extents around the origin: a box 0.3 wide runs from -0.15 to 0.15, and a capsule of 0.13 ends at
// 0.065 with its round ends included. The handle is not centred in z: it reaches 0.025 plus half
// its thickness of 0.012, which is 0.031, towards -Z.
TEST(ModelGenTest, EachShapeHasItsSizeAndFacesOutwards) {
    struct Case {
        const char* name;
        std::function<Surface()> make;
        glm::vec3 low, high;
    };
    const std::vector<Case> cases = {
        {"a box",
         [] {
             return modelgen::Box({0.3f, 0.2f, 0.1f}, 0.0f, 3, 1);
         },
         {-0.15f, -0.1f, -0.05f},
         {0.15f, 0.1f, 0.05f}},
        {"a bevelled box cut into cells",
         [] {
             // The bevel of 0.02 is cut out of the box and not added to it, so the expected
             // corners are those of the plain box above.
             return modelgen::Box({0.3f, 0.2f, 0.1f}, 0.02f, 3, 4);
         },
         {-0.15f, -0.1f, -0.05f},
         {0.15f, 0.1f, 0.05f}},
        {"a cylinder",
         [] { return modelgen::Cylinder(0.05f, 0.2f, 16, true, true); },
         {-0.05f, -0.1f, -0.05f},
         {0.05f, 0.1f, 0.05f}},
        {"a tube without caps",
         [] { return modelgen::Cylinder(0.05f, 0.2f, 16, false, false); },
         {-0.05f, -0.1f, -0.05f},
         {0.05f, 0.1f, 0.05f}},
        {"a sphere", [] { return modelgen::Sphere(0.035f, 16, 32); }, glm::vec3(-0.035f),
         glm::vec3(0.035f)},
        {"a capsule",
         [] { return modelgen::Capsule(0.02f, 0.13f, 6, 20); },
         {-0.02f, -0.065f, -0.02f},
         {0.02f, 0.065f, 0.02f}},
        {"a pot's profile turned",
         [] {
             // Each point is a radius and a height. The line runs from the axis along the
             // underside, up the outer wall, over the rim and down the inside back to the axis, so
             // the pot has a wall with two sides. The largest radius, 0.11, gives the bounds in
             // both x and z.
             return modelgen::Lathe({{0, -0.02f},
                                     {0.104f, -0.02f},
                                     {0.11f, -0.014f},
                                     {0.11f, 0.14f},
                                     {0.106f, 0.14f},
                                     {0.106f, -0.008f},
                                     {0.1f, -0.014f},
                                     {0, -0.014f}},
                                    48, 30.0f);
         },
         {-0.11f, -0.02f, -0.11f},
         {0.11f, 0.14f, 0.11f}},
        {"a handle",
         [] { return modelgen::Handle(0.16f, 0.012f, 0.025f, 16); },
         {-0.08f, -0.006f, -0.031f},
         {0.08f, 0.006f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Surface s = c.make();
        // A surface without triangles would pass the winding check, which finds nothing wrong in
        // an empty list, so it has to stop the test here.
        ASSERT_FALSE(s.indices.empty());
        const Bounds b = BoundsOf(s);
        ExpectSize(b.low, c.low, 2e-4f);  // round shapes reach their extremes at a sample
        ExpectSize(b.high, c.high, 2e-4f);
        ExpectWoundOutwards(s);
        for (std::uint32_t i : s.indices) ASSERT_LT(i, s.vertices.size());
    }
}

// Reflecting the positions and normals alone would leave each triangle's corners running the wrong
// way round for its normals. Transform has to change the order of the indices as well, and the
// winding check shows whether it did.
TEST(ModelGenTest, AMirroringPlacementTurnsTrianglesToKeepThemFacingOut) {
    Surface s = modelgen::Sphere(0.05f, 8, 12);
    glm::mat4 mirror(1.0f);
    // Negating one axis gives the matrix a determinant of -1, which is what tells a mirroring from
    // a rotation.
    mirror[0][0] = -1.0f;
    s.Transform(mirror);
    ExpectWoundOutwards(s);
}

// A description of two meshes in one file: a bevelled box and a sphere on it share a file's
// materials; a door brings its handle's material along.
constexpr const char* kDescription = R"({
  "materials": {
    "paint": {"baseColor": [0.5, 0.25, 0.125, 1], "metallic": 0, "roughness": 0.75},
    "glow": {"baseColor": [0.2, 0.2, 0.2, 1], "emissive": [2, 1, 0.5]},
    "glass": {"baseColor": [1, 1, 1, 0.5], "alphaMode": "BLEND", "doubleSided": true},
    "unused": {}
  },
  "models": [{"file": "test.glb", "meshes": [
    {"name": "Block", "parts": [
      {"shape": "box", "size": [0.3, 0.2, 0.1], "bevel": 0.01, "material": "paint"},
      {"shape": "sphere", "radius": 0.05, "position": [0, 0.15, 0], "material": "glow"},
      {"shape": "box", "size": [0.1, 0.1, 0.1], "position": [0.2, 0, 0], "euler": [0, 45, 0], "material": "paint"}]},
    {"name": "Door", "parts": [
      {"shape": "door", "size": [0.4, 0.6, 0.02], "bevel": 0.003, "material": "glass",
       "handle": {"length": 0.1, "thickness": 0.01, "standoff": 0.02, "at": [0.15, 0], "vertical": true, "material": "paint"}}]}]}]
})";

// Reads the bytes with a resolver that refuses every reference, so the model can take nothing from
// outside the GLB itself.
engine::gltf::Model ReadBack(const std::vector<std::uint8_t>& glb) {
    const engine::gltf::FileResolver none = [](std::string_view reference) {
        engine::gltf::FileRead read;
        read.path = std::string(reference);
        read.refusal = "no such file";
        return read;
    };
    return engine::gltf::ReadModelBytes(glb, "test.glb", "test.glb", none);
}

TEST(ModelGenTest, AGeneratedModelReadsBackWithItsVerticesSizesAndMaterials) {
    const auto files = modelgen::ReadDescription(kDescription, "models.json");
    ASSERT_EQ(files.size(), 1u);
    const modelgen::ModelFile& file = files[0];
    ASSERT_EQ(file.meshes.size(), 2u);
    // Materials in the order the parts first use them; the unused one is left out.
    ASSERT_EQ(file.materials.size(), 3u);
    EXPECT_EQ(file.materials[0].name, "paint");
    EXPECT_EQ(file.materials[1].name, "glow");
    EXPECT_EQ(file.materials[2].name, "glass");

    // From here on the expectations are about what the engine's reader makes of the bytes, no
    // longer about the generator's own structures.
    const engine::gltf::Model model = ReadBack(modelgen::WriteGlb(file));
    ASSERT_TRUE(model.ok()) << model.fault->ToString();
    ASSERT_EQ(model.meshes.size(), 2u);

    const engine::Mesh& block = *model.Find("Block");
    // A mesh may be split into several primitives, so their vertices are added up. The total must
    // come back unchanged, with none merged, dropped or doubled.
    std::size_t vertices = 0;
    for (const auto& p : file.meshes[0].primitives) vertices += p.surface.vertices.size();
    EXPECT_EQ(static_cast<std::size_t>(block.vertexCount()), vertices);
    // Box, sphere and the turned cube: x from -0.15 to 0.2 + 0.05 * sqrt 2, y from -0.1 to 0.2.
    ExpectSize(block.boundsMin(), {-0.15f, -0.1f, -0.0707f}, kMillimetre);
    // In z the turned cube reaches furthest, 0.05 * sqrt 2 = 0.0707 against 0.05 for the box and
    // the sphere. The top is the sphere's, 0.15 + 0.05 = 0.2.
    ExpectSize(block.boundsMax(), {0.2707f, 0.2f, 0.0707f}, kMillimetre);
    const auto& g = block.geometry();
    ExpectWoundOutwards(g.positions, g.normals, g.indices);
    ASSERT_EQ(g.subMeshes.size(), 2u);  // paint (two parts) and glow
    const engine::SurfaceMaterial& paint = g.subMeshes[0].material;
    EXPECT_EQ(paint.name, "paint");
    // The paint's numbers are sums of powers of two, so they pass through decimal text and floats
    // without rounding and can be compared exactly.
    EXPECT_EQ(paint.baseColor, glm::vec4(0.5f, 0.25f, 0.125f, 1.0f));
    EXPECT_EQ(paint.metallic, 0.0f);
    EXPECT_EQ(paint.roughness, 0.75f);
    EXPECT_EQ(paint.emissive, glm::vec3(0.0f));
    const engine::SurfaceMaterial& glow = g.subMeshes[1].material;
    EXPECT_EQ(glow.name, "glow");
    // Core glTF limits an emissive factor to the range 0 to 1, so a red of 2 needs a strength
    // beside it, for instance 2 times (1, 0.5, 0.25). The product is rounded, hence the tolerance.
    EXPECT_NEAR(glow.emissive.r, 2.0f, 1e-5f);  // through KHR_materials_emissive_strength
    EXPECT_NEAR(glow.emissive.g, 1.0f, 1e-5f);
    EXPECT_NEAR(glow.emissive.b, 0.5f, 1e-5f);

    const engine::Mesh& door = *model.Find("Door");
    // The panel, and the handle standing out of its front (-Z) by its standoff and half its
    // thickness; the handle upright, 0.15 right of the centre.
    ExpectSize(door.boundsMin(), {-0.2f, -0.3f, -0.01f - 0.025f}, kMillimetre);
    // The handle moves only the low z. Standing upright at x = 0.15 with a length of 0.1, it stays
    // within the panel's outline, so the other limits are the panel's own.
    ExpectSize(door.boundsMax(), {0.2f, 0.3f, 0.01f}, kMillimetre);
    ASSERT_EQ(door.geometry().subMeshes.size(), 2u);
    const engine::SurfaceMaterial& glass = door.geometry().subMeshes[0].material;
    EXPECT_EQ(glass.alphaMode, engine::SurfaceMaterial::AlphaMode::Blend);
    EXPECT_TRUE(glass.doubleSided);
    EXPECT_EQ(glass.baseColor.a, 0.5f);
    // The submeshes follow the order of use within their own mesh: paint is second here although
    // it is the first of the file's materials.
    EXPECT_EQ(door.geometry().subMeshes[1].material.name, "paint");
    ExpectWoundOutwards(door.geometry().positions, door.geometry().normals,
                        door.geometry().indices);
}

// Both sides read the description afresh, so an order or value that changes from run to run in
// either the reader or the writer shows up as differing bytes.
TEST(ModelGenTest, TheSameDescriptionMakesTheSameBytes) {
    const auto first =
        modelgen::WriteGlb(modelgen::ReadDescription(kDescription, "models.json")[0]);
    const auto second =
        modelgen::WriteGlb(modelgen::ReadDescription(kDescription, "models.json")[0]);
    EXPECT_EQ(first, second);
}

// Each text has one fault, and the message must begin with the source name and the path to it.
// Indices in the path count from 0, so profile/1 is the second point.
TEST(ModelGenTest, AFaultyDescriptionIsRefusedWithThePlaceOfItsFault) {
    // Leaves its lists and objects open: a case adds one part and then closes parts, mesh, meshes,
    // file, models and the whole text with "]}]}]}".
    const std::string model = R"("models": [{"file": "a.glb", "meshes": [{"name": "A", "parts": [)";
    const std::string materials = R"("materials": {"m": {}}, )";
    // Pairs of a text and the start of its message. Some sit right at a limit: a bevel of 0.5 on a
    // box of 1 is exactly half and is refused, and a capsule of radius 1 is 2 wide, so a height of
    // 1 is too short.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"{", "models.json: not JSON"},
        {R"({"models": []})", "models.json: needs \"materials\""},
        {"{" + materials + R"("models": [{"file": "../a.glb", "meshes": []}]})",
         "models.json: /models/0/file: expected a file name ending in .glb, without folders"},
        {"{" + materials + model + R"({"shape": "cone", "material": "m"}]}]}]})",
         "models.json: /models/0/meshes/0/parts/0/shape: \"cone\" is no shape"},
        {"{" + materials + model + R"({"shape": "sphere", "radius": -1, "material": "m"}]}]}]})",
         "models.json: /models/0/meshes/0/parts/0/radius: expected a number above 0 up to 100"},
        {"{" + materials + model + R"({"shape": "sphere", "radius": 1, "material": "n"}]}]}]})",
         "models.json: /models/0/meshes/0/parts/0: no material \"n\""},
        {"{" + materials + model +
             R"({"shape": "box", "size": [1, 1, 1], "bevel": 0.5, "material": "m"}]}]}]})",
         "models.json: /models/0/meshes/0/parts/0/bevel: a bevel of less than half the box"},
        {"{" + materials + model + R"({"shape": "box", "size": [1, 1], "material": "m"}]}]}]})",
         "models.json: /models/0/meshes/0/parts/0/size: expected 3 numbers"},
        {"{" + materials + model +
             R"({"shape": "sphere", "radius": 1, "colour": 1, "material": "m"}]}]}]})",
         "models.json: /models/0/meshes/0/parts/0/colour: unknown key for a sphere"},
        {"{" + materials + model +
             R"({"shape": "lathe", "profile": [[0, 0], [0, 0]], "material": "m"}]}]}]})",
         "models.json: /models/0/meshes/0/parts/0/profile/1: the same point as the one before"},
        {"{" + materials + model +
             R"({"shape": "capsule", "radius": 1, "height": 1, "material": "m"}]}]}]})",
         "models.json: /models/0/meshes/0/parts/0/height: a capsule is at least as long as it is "
         "wide"},
        {R"({"materials": {"m": {"baseColor": [2, 0, 0, 1]}}, "models": []})",
         "models.json: /materials/m/baseColor/0: expected a number from 0 to 1"},
    };
    for (const auto& [text, fault] : cases) {
        SCOPED_TRACE(text);
        try {
            modelgen::ReadDescription(text, "models.json");
            // Reached only if nothing was thrown. An exception of another type is not caught
            // below, so it fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const modelgen::DescriptionError& e) {
            EXPECT_THAT(e.what(), testing::StartsWith(fault));
        }
    }
}

// The committed models, read as the content library reads them: each at its real size (the
// sizes their description gives, within a millimetre), every triangle facing out.
TEST(ModelGenTest, TheKitchensModelsHaveTheirSizesInMetres) {
    const std::filesystem::path folder = GALLEY_MODELS_DIR;
    // Looks references up in the models' folder. A file that cannot be opened is reported in
    // refusal and not thrown, so the reader gets an answer either way.
    const engine::gltf::FileResolver files = [&](std::string_view reference) {
        engine::gltf::FileRead read;
        read.path = (folder / reference).string();
        std::ifstream in(read.path, std::ios::binary);
        if (!in)
            read.refusal = "no such file";
        else
            read.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return read;
    };
    // One row checks one axis of one mesh, so a mesh appears once for each dimension that matters.
    struct Size {
        const char* file;
        const char* mesh;
        int axis;  // 0 x, 1 y, 2 z
        float metres;
    };
    const std::vector<Size> sizes = {
        {"tomato.glb", "Tomato", 0, 0.07f},    {"tomato.glb", "Tomato", 2, 0.07f},
        {"onion.glb", "Onion", 0, 0.08f},      {"onion.glb", "Onion", 1, 0.092f},
        {"pot.glb", "Pot", 2, 0.22f},          {"pot.glb", "Pot", 1, 0.16f},
        {"pan.glb", "Pan", 0, 0.26f},          {"kebap.glb", "Kebap", 0, 0.22f},
        {"ice_cube.glb", "IceCube", 1, 0.03f}, {"soup.glb", "Soup", 0, 0.13f},
        {"counter.glb", "Counter", 1, 0.9f},   {"counter.glb", "Counter", 0, 2.2f},
        {"stove.glb", "Plate", 0, 0.28f},      {"stove.glb", "Plate", 1, 0.02f},
        {"crate.glb", "Crate", 1, 0.1f},       {"oven.glb", "Oven", 1, 0.9f},
        {"oven.glb", "Oven", 0, 0.5f},         {"elevator.glb", "Shaft", 1, 0.9f},
        {"elevator.glb", "Shaft", 2, 0.6f},    {"elevator.glb", "Door", 0, 0.46f},
        {"hatch.glb", "Door", 0, 0.3f},        {"hatch.glb", "Door", 1, 0.3f},
        {"hatch.glb", "Frame", 0, 0.4f},       {"dispenser.glb", "Card", 2, 0.15f},
        {"dispenser.glb", "Handle", 0, 0.08f}, {"trash_bin.glb", "Bin", 1, 0.32f},
        {"lamp.glb", "Lamp", 0, 0.3f},         {"room.glb", "Floor", 0, 6.0f},
        {"room.glb", "Wall", 1, 3.0f},
    };
    for (const Size& s : sizes) {
        SCOPED_TRACE(std::string(s.file) + " " + s.mesh + " axis " + std::to_string(s.axis));
        const engine::gltf::Model model = engine::gltf::ReadModel(files, s.file);
        ASSERT_TRUE(model.ok()) << model.fault->ToString();
        const engine::Mesh* mesh = model.Find(s.mesh);
        ASSERT_NE(mesh, nullptr);
        // Only the extent is compared, not the position: a mesh from 0 to 0.9 and one from -0.45
        // to 0.45 both measure 0.9.
        EXPECT_NEAR((mesh->boundsMax() - mesh->boundsMin())[s.axis], s.metres, kMillimetre);
    }
    // The second pass goes by the folder and not by the table, so a model without a row above
    // still has its triangles checked. An entry that does not read as a model fails the test.
    std::size_t models = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        SCOPED_TRACE(entry.path().filename().string());
        const engine::gltf::Model model =
            engine::gltf::ReadModel(files, entry.path().filename().string());
        ASSERT_TRUE(model.ok()) << model.fault->ToString();
        for (const engine::Mesh& mesh : model.meshes) {
            SCOPED_TRACE(mesh.name());
            const auto& g = mesh.geometry();
            ExpectWoundOutwards(g.positions, g.normals, g.indices);
        }
        ++models;
    }
    // Keeps an empty or incomplete folder from passing unnoticed. The number has to change
    // whenever a model is added or removed.
    EXPECT_EQ(models, 19u);
}

}  // namespace
