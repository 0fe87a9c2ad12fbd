// Mesh assets in content files: named only (as before), or read from a glTF model file that the
// asset file names, under the content folder's rule for files content refers to.
#include "engine/content/ContentLibrary.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/content/ContentFolder.h"
#include "engine/content/ContentRegistry.h"
#include "engine/content/EngineContent.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace {

namespace fs = std::filesystem;

// A unit square facing glTF's +Z: 4 positions, 4 normals and 6 short indices in 108 bytes.
constexpr const char* kQuadBase64 =
    "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAACAPwAAgD8AAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAA"
    "AAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAABAAIAAAACAAMA";

// Builds the text of a one-mesh model around the given buffer URI. The three views fill the buffer
// exactly: 48 bytes of positions (4 corners of 3 four-byte floats), 48 of normals and 12 of
// indices (6 of 2 bytes). With index4 at 2 the index count is 6, or two triangles; any other value
// gives 5, which cannot be split into triangles.
std::string Quad(const std::string& uri, int index4 = 2) {
    return R"({"asset": {"version": "2.0"},
      "buffers": [{"byteLength": 108, "uri": ")" +
           uri + R"("}],
      "bufferViews": [{"buffer": 0, "byteLength": 48}, {"buffer": 0, "byteOffset": 48, "byteLength": 48},
                      {"buffer": 0, "byteOffset": 96, "byteLength": 12}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3"},
                    {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
                    {"bufferView": 2, "componentType": 5123, "count": )" +
           std::to_string(index4 == 2 ? 6 : 5) + R"(, "type": "SCALAR"}],
      "materials": [{"name": "Tile", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 0.5, 1]}}],
      "meshes": [{"name": "Quad", "primitives": [
        {"attributes": {"POSITION": 0, "NORMAL": 1}, "indices": 2, "material": 0}]}]})";
}

// Embeds the buffer in the URI itself, so a model built with it needs no second file.
std::string DataUri() {
    return std::string("data:application/octet-stream;base64,") + kQuadBase64;
}

// A content folder of its own per test, under a folder that also holds a file outside it.
struct MeshAssetTest : ::testing::Test {
    // The process id and the fixture's address keep test processes that run side by side out of
    // each other's folders.
    fs::path root =
        fs::temp_directory_path() / ("mesh-assets-" + std::to_string(::getpid()) + "-" +
                                     std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    fs::path content = root / "content";
    engine::Engine engine;
    // Must be declared before library: the initializer of library calls Registry(), which fills
    // this member and so needs it already constructed.
    engine::ContentRegistry registry;
    engine::ContentLibrary library{engine, Registry()};

    // Registers the engine's content types and returns the filled registry. It runs once, while
    // library is being constructed; tests that make further libraries pass registry itself.
    const engine::ContentRegistry& Registry() {
        engine::RegisterEngineContent(registry);
        return registry;
    }

    void SetUp() override {
        // Clears whatever an earlier run may have left under the same name; remove_all does not
        // fail when the folder is absent.
        fs::remove_all(root);
        fs::create_directories(content / "assets");
        fs::create_directories(content / "models");
        Write(content / "models" / "quad.gltf", Quad(DataUri()));
        // The same valid model as the one inside the folder, so when it is refused the reason can
        // only be where it lies.
        Write(root / "outside.gltf", Quad(DataUri()));
    }
    // remove_all deletes a symbolic link itself and does not follow it.
    void TearDown() override { fs::remove_all(root); }

    // Replaces the file if it exists, which lets a test rewrite meshes.json again and again. The
    // temporary stream closes at the end of the statement, so the text is on disk before the
    // library reads it. The parent folder must already exist.
    static void Write(const fs::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    std::vector<std::string> Faults() const {
        std::vector<std::string> out;
        for (const auto& f : library.faults()) out.push_back(f.ToString());
        return out;
    }
    // The asset file's path, spelled as it appears at the start of a fault line.
    std::string Assets() const { return (content / "assets" / "meshes.json").string(); }
    // The path by which a fault line names a model: normalized and with forward slashes, so
    // without the "../" that the asset file writes.
    std::string Model(const char* name) const {
        return (content / "models" / name).lexically_normal().generic_string();
    }
};

TEST_F(MeshAssetTest, AMeshFromAModelHasItsGeometryAndANamedMeshStaysAsItWas) {
    // The same 108 bytes in a file beside a model, whose URI escapes its name's space.
    Write(content / "models" / "quad_bin.gltf", Quad("quad%20data.bin"));
    std::vector<std::uint8_t> bin;
    {
        // Decodes the base64 text by hand. Each character adds 6 bits, and a byte is taken off the
        // top once 8 or more are held: four characters take held through 6, 12 to 4, 10 to 2 and 8
        // to 0, giving three bytes. The 108 bytes are a multiple of three, so the text needs no
        // padding sign, which find() would not recognize.
        const std::string b64 = kQuadBase64;
        std::uint32_t bits = 0;
        int held = 0;
        for (char c : b64) {
            const std::string digits =
                "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
            bits = (bits << 6) | static_cast<std::uint32_t>(digits.find(c));
            held += 6;
            if (held >= 8) {
                held -= 8;
                // The cast keeps the low 8 bits of the shifted value, which drops the bits of
                // bytes already written.
                bin.push_back(static_cast<std::uint8_t>(bits >> held));
            }
        }
    }
    std::ofstream(content / "models" / "quad data.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    // Covers three kinds of entry: a model with its buffer embedded, a model with its buffer in
    // another file, and a mesh with just a vertex count. Model paths are relative to the asset
    // file's folder, hence "../models".
    Write(content / "assets" / "meshes.json", R"({
      "meshes": [{"id": "tile", "model": "../models/quad.gltf", "mesh": "Quad"},
                 {"id": "tile2", "name": "Second tile", "model": "../models/quad_bin.gltf", "mesh": "Quad"},
                 {"id": "cube", "vertexCount": 24}],
      "prefabs": [{"name": "Floor", "components": [{"class": "MeshFilter", "fields": {"sharedMesh": "tile"}}]}]})");
    // Loading the whole folder makes content the boundary, so "../models" from assets still lies
    // inside it.
    ASSERT_TRUE(library.LoadFolder(content)) << ::testing::PrintToString(Faults());

    const auto tile = library.Find<engine::Mesh>("tile");
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->name(), "tile");  // the id, unless the asset names it
    EXPECT_TRUE(tile->hasGeometry());
    EXPECT_EQ(tile->vertexCount(), 4);
    EXPECT_EQ(tile->geometry().indices.size(), 6u);
    ASSERT_EQ(tile->geometry().subMeshes.size(), 1u);
    EXPECT_EQ(tile->geometry().subMeshes[0].material.name, "Tile");
    // The square is one unit wide and high and flat in z, with x running from -1 to 0. A change in
    // how the reader maps glTF's axes to the engine's would show here.
    EXPECT_EQ(tile->boundsMin(), glm::vec3(-1, 0, 0));
    EXPECT_EQ(tile->boundsMax(), glm::vec3(0, 1, 0));

    const auto second = library.Find<engine::Mesh>("tile2");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->name(), "Second tile");
    // The embedded buffer and the separate file must give the same corners, which also shows that
    // "%20" was read as a space in the file name.
    EXPECT_EQ(second->geometry().positions, tile->geometry().positions);
    EXPECT_NE(second, tile);  // two assets, two meshes, whatever they hold

    const auto cube = library.Find<engine::Mesh>("cube");
    ASSERT_TRUE(cube);
    // With no model the count is simply what the entry states, and no geometry comes with it.
    EXPECT_EQ(cube->vertexCount(), 24);
    EXPECT_FALSE(cube->hasGeometry());

    // The prefab's field gives the id "tile" and must end up holding the very mesh that Find
    // returns.
    EXPECT_EQ(library.FindPrefab("Floor")->GetComponent<engine::MeshFilter>()->sharedMesh(), tile);
}

TEST_F(MeshAssetTest, EachFaultOfAMeshFromAModelRefusesTheAssetFileWithOneLine) {
    Write(content / "models" / "bad.gltf", Quad(DataUri(), 5));
    // From the models folder this URI leads to outside.bin under root, one level above the content
    // folder.
    Write(content / "models" / "escape.gltf", Quad("../../outside.bin"));
    // The file exists and has exactly the 108 bytes the model declares, so neither a missing file
    // nor a short one can be the cause of the refusal.
    Write(root / "outside.bin", std::string(108, '\0'));
    // The link's own path is inside the folder and its target is a valid model outside, so a check
    // of the path text alone would let it through.
    fs::create_symlink(root / "outside.gltf", content / "models" / "linked.gltf");
    // One byte over the bound, without writing 16 MiB: a sparse file.
    Write(content / "models" / "huge.glb", "");
    // resize_file needs an existing file, which is why an empty one is written first.
    fs::resize_file(content / "models" / "huge.glb", engine::ContentFolder::kMaxFileBytes + 1);
    struct Case {
        const char* entry;
        std::string fault;  // the whole line, after the asset file's name where it is that file
    };
    // The entry under test comes first in the list, hence index 0; the valid "fine" entry after it
    // has index 1.
    const std::string at = ": /meshes/0/";
    // The vertexCount case gives 4, the model's real count, and is still refused: the field may
    // not stand beside a model at all. Of "model" and "mesh", either one without the other is a
    // fault too, reported at the field that is present.
    const std::vector<Case> cases = {
        {R"({"id": "m", "model": "../models/none.glb", "mesh": "Quad"})",
         at + "model: \"../models/none.glb\": no such file"},
        {R"({"id": "m", "model": "../../outside.gltf", "mesh": "Quad"})",
         at + "model: \"../../outside.gltf\": a path out of the content folder is refused"},
        {R"({"id": "m", "model": "/etc/passwd", "mesh": "Quad"})",
         at + "model: \"/etc/passwd\": an absolute path is refused"},
        {R"({"id": "m", "model": "../models/linked.gltf", "mesh": "Quad"})",
         at + "model: \"../models/linked.gltf\": a link out of the content folder is refused"},
        {R"({"id": "m", "model": "../models", "mesh": "Quad"})",
         at + "model: \"../models\": not a regular file"},
        {R"({"id": "m", "model": "../models/huge.glb", "mesh": "Quad"})",
         at + "model: \"../models/huge.glb\": larger than 16 MiB, the bound for one content file"},
        {R"({"id": "m", "model": "../models/quad.gltf", "mesh": "Cube"})",
         at + "mesh: " + Model("quad.gltf") + " has no mesh \"Cube\" (it has \"Quad\")"},
        {R"({"id": "m", "model": "../models/quad.gltf"})",
         at + "model: names no \"mesh\" in the model"},
        {R"({"id": "m", "mesh": "Quad"})",
         at + "mesh: a mesh is found in a \"model\", which is missing"},
        {R"({"id": "m", "model": "../models/quad.gltf", "mesh": "Quad", "vertexCount": 4})",
         at + "vertexCount: a mesh from a model has the model's vertex count"},
        {R"({"id": "m", "model": 3, "mesh": "Quad"})",
         at + "model: expected a string, got an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // A new engine and library for each case, so faults and assets from one cannot reach the
        // next.
        engine::Engine other;
        engine::ContentLibrary fresh(other, registry);
        Write(content / "assets" / "meshes.json",
              std::string(R"({"meshes": [)") + c.entry + R"(, {"id": "fine", "vertexCount": 8}]})");
        EXPECT_FALSE(fresh.LoadFolder(content));
        std::vector<std::string> faults;
        for (const auto& f : fresh.faults()) faults.push_back(f.ToString());
        // Exactly one line is allowed, so a refused model must not set off further complaints
        // about the same entry.
        EXPECT_THAT(faults, ::testing::ElementsAre(Assets() + c.fault));
        EXPECT_EQ(fresh.Find<engine::Mesh>("fine"), nullptr);  // the file adds nothing
    }

    // Faults inside a model (or a file it names) are that file's.
    const std::vector<std::pair<const char*, std::string>> inModels = {
        {"bad.gltf", Model("bad.gltf") +
                         ": /meshes/0/primitives/0/indices: 5 indices do not make whole triangles"},
        {"escape.gltf", Model("escape.gltf") + ": /buffers/0/uri: \"../../outside.bin\": a path "
                                               "out of the content folder is refused"},
    };
    // These lines begin with the model's path instead of the asset file's, and their pointers lead
    // into the model's JSON. In bad.gltf, 5 indices make one triangle with 2 left over.
    for (const auto& [model, fault] : inModels) {
        SCOPED_TRACE(model);
        engine::Engine other;
        engine::ContentLibrary fresh(other, registry);
        Write(content / "assets" / "meshes.json",
              std::string(R"({"meshes": [{"id": "m", "mesh": "Quad", "model": "../models/)") +
                  model + R"("}]})");
        EXPECT_FALSE(fresh.LoadFolder(content));
        std::vector<std::string> faults;
        for (const auto& f : fresh.faults()) faults.push_back(f.ToString());
        EXPECT_THAT(faults, ::testing::ElementsAre(fault));
        // The entry itself is well formed, but a fault in its model keeps the mesh out of the
        // library.
        EXPECT_EQ(fresh.Find<engine::Mesh>("m"), nullptr);
    }
}

// LoadAssets on a single file takes that file's folder, here assets, as the boundary. The same
// "../models/quad.gltf" that loads through LoadFolder is therefore refused here.
TEST_F(MeshAssetTest, AnAssetFileReadOnItsOwnIsItsOwnContentFolder) {
    Write(content / "assets" / "meshes.json",
          R"({"meshes": [{"id": "tile", "model": "../models/quad.gltf", "mesh": "Quad"}]})");
    EXPECT_FALSE(library.LoadAssets(content / "assets" / "meshes.json"));
    EXPECT_THAT(Faults(),
                ::testing::ElementsAre(Assets() + ": /meshes/0/model: \"../models/quad.gltf\": "
                                                  "a path out of the content folder is refused"));
    // Drops the expected refusal so that a failure below prints just the faults of the second
    // load.
    library.ClearFaults();
    Write(content / "assets" / "beside.json",
          R"({"meshes": [{"id": "tile", "model": "quad.gltf", "mesh": "Quad"}]})");
    // A model beside the asset file lies inside the narrower boundary. The id "tile" can be used
    // again because the refused file added nothing.
    Write(content / "assets" / "quad.gltf", Quad(DataUri()));
    EXPECT_TRUE(library.LoadAssets(content / "assets" / "beside.json"))
        << ::testing::PrintToString(Faults());
}

}  // namespace
