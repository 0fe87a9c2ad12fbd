/*
 * Builds small glTF models in memory, spoils them in one way at a time, and checks what the model
 * reader makes of them. A Quad holds a sound JSON document and its binary data; Encode turns it
 * into a data-URI file, a file with a .bin beside it or a GLB; Read passes the bytes to the reader
 * along with a resolver that serves files from a map and records each request. Sound models are
 * compared value by value after the change to the engine's frame. Bad ones must give no meshes and
 * one fault with the file, a JSON pointer and a message. The last tests cover limits: truncated
 * input, vertex and buffer budgets, and how often a file is asked for.
 */
#include "engine/gltf/ModelReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

namespace {

using engine::gltf::FileRead;
using engine::gltf::Model;
using engine::gltf::ReadModel;
using engine::gltf::ReadModelBytes;
using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// Component type codes as glTF accessors write them, for the tests that set a type from code; the
// JSON literals below carry the same numbers.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;

// Files by reference for the reader, recording every one it asks for. A reference that climbs
// out of "models/" is refused, as the content library's rule refuses one leaving its folder.
struct Files {
    // Keyed by the reference exactly as the reader passes it on, folder included, such as
    // "models/quad.bin".
    std::map<std::string, Bytes> files;
    // Mutable because the resolver is made from a const Files and still has to record.
    mutable std::vector<std::string> asked;

    engine::gltf::FileResolver resolver() const {
        // The lambda holds a pointer to this object, so the Files must outlive the resolver, and
        // requests are recorded in the object it was made from, not in a copy.
        return [this](std::string_view reference) {
            // Recorded before anything is decided, so refused and absent files count as asked for
            // too.
            asked.emplace_back(reference);
            FileRead read;
            read.path = std::string(reference);
            // A plain test of how the reference starts, with no path worked out:
            // "../../etc/passwd" beside the model arrives as "models/../../etc/passwd" and
            // matches. Climbing by a longer way round would not, so a new case must keep to this
            // shape.
            if (std::string(reference).rfind("models/../..", 0) == 0) {
                read.refusal = "leaves the content folder";
            } else if (auto it = files.find(read.path); it == files.end()) {
                read.refusal = "no such file";
            } else {
                read.bytes = it->second;
            }
            return read;
        };
    }
};

// Grows the buffer when the value ends past it and fills any gap with zeros, but never shrinks it.
// Writing at 12 into 8 bytes therefore leaves bytes 8 to 11 as zeros to be filled in later, which
// Glb relies on.
void Put(Bytes& bytes, std::size_t at, const void* value, std::size_t size) {
    if (bytes.size() < at + size) bytes.resize(at + size);
    std::memcpy(bytes.data() + at, value, size);
}

// Reads the lowest byte first and checks no bounds: the caller must know that four bytes follow.
// Each byte is widened before its shift, so that a high top byte does not shift into the sign of
// an int.
std::uint32_t GetU32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    // Split by hand so that the bytes come out lowest first on any machine, as GLB wants: 140
    // becomes 8C 00 00 00.
    const std::uint8_t le[4] = {
        static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
        static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Put(bytes, at, le, 4);
}

std::string Base64(const Bytes& bytes) {
    static const char* kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Takes three bytes to four digits and pads a short last group with "=". A single byte 0x01
    // gives n = 0x010000, whose digits are 0 and 16, so "AQ==". The Quad's 140 bytes leave two
    // over after 46 groups and end in one "=".
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        if (i + 1 < bytes.size()) n |= std::uint32_t{bytes[i + 1]} << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

// A GLB file: the 12-byte header, the JSON chunk padded with spaces, the BIN chunk with zeros.
Bytes Glb(const std::string& json, Bytes bin) {
    // Padding comes first because the chunk length written below must count it; a length that is
    // no multiple of 4 is one of the faults tested.
    std::string text = json;
    while (text.size() % 4) text += ' ';
    while (bin.size() % 4) bin.push_back(0);
    Bytes out;
    PutU32(out, 0, 0x46546C67);
    PutU32(out, 4, 2);
    // Offset 8, the length of the whole file, is skipped here and stays zero until the end.
    PutU32(out, 12, static_cast<std::uint32_t>(text.size()));
    PutU32(out, 16, 0x4E4F534A);
    Put(out, 20, text.data(), text.size());
    // With no binary data the chunk is left out altogether, not written with a length of 0.
    if (!bin.empty()) {
        // Taken before the next write, since PutU32 makes the file longer and both later offsets
        // count from the start of this chunk.
        const std::size_t at = out.size();
        PutU32(out, at, static_cast<std::uint32_t>(bin.size()));
        PutU32(out, at + 4, 0x004E4942);
        Put(out, at + 8, bin.data(), bin.size());
    }
    // Only now is the total known: it covers the header and both chunks with their own headers.
    PutU32(out, 8, static_cast<std::uint32_t>(out.size()));
    return out;
}

// A unit square in glTF's x-y plane facing its +Z: positions at 0, normals at 48, texture
// coordinates at 96, six short indices at 128; 140 bytes in all.
struct Quad {
    // The buffer has no uri here, so that Encode can add the one its form needs. A test may change
    // the document and the bytes freely before encoding.
    Json doc;
    Bytes bin;
    std::map<std::string, Bytes> files;  // beside the model, by reference

    Quad() {
        // The corners run anticlockwise seen from +Z, which is the front of a triangle in glTF.
        // The reader's mirroring and turning of triangles is checked against this order.
        const float positions[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
        const float normals[] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
        const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        // These offsets must agree with the bufferViews below: 4 x 12 bytes of positions, 4 x 12
        // of normals, 4 x 8 of texture coordinates and 6 x 2 of indices make 48 + 48 + 32 + 12 =
        // 140.
        Put(bin, 0, positions, sizeof positions);
        Put(bin, 48, normals, sizeof normals);
        Put(bin, 96, uvs, sizeof uvs);
        Put(bin, 128, indices, sizeof indices);
        doc = Json::parse(R"({
          "asset": {"version": "2.0"},
          "buffers": [{"byteLength": 140}],
          "bufferViews": [
            {"buffer": 0, "byteOffset": 0, "byteLength": 48, "target": 34962},
            {"buffer": 0, "byteOffset": 48, "byteLength": 48, "target": 34962},
            {"buffer": 0, "byteOffset": 96, "byteLength": 32, "target": 34962},
            {"buffer": 0, "byteOffset": 128, "byteLength": 12, "target": 34963}],
          "accessors": [
            {"bufferView": 0, "componentType": 5126, "count": 4, "type": "VEC3",
             "min": [0, 0, 0], "max": [1, 1, 0]},
            {"bufferView": 1, "componentType": 5126, "count": 4, "type": "VEC3"},
            {"bufferView": 2, "componentType": 5126, "count": 4, "type": "VEC2"},
            {"bufferView": 3, "componentType": 5123, "count": 6, "type": "SCALAR"}],
          "materials": [{"name": "Red", "emissiveFactor": [0.25, 0, 0],
            "pbrMetallicRoughness": {"baseColorFactor": [0.75, 0.125, 0.0625, 1],
                                     "metallicFactor": 0, "roughnessFactor": 0.5}}],
          "meshes": [{"name": "Quad", "primitives": [{"attributes":
            {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3, "material": 0}]}],
          "nodes": [{"mesh": 0}], "scenes": [{"nodes": [0]}], "scene": 0
        })");
    }
    // Returns a reference into the document, good only until the mesh or primitive list is
    // changed; the faults use it at once.
    Json& primitive() { return doc["meshes"][0]["primitives"][0]; }
    // The position is a byte offset into the binary data, not a count of floats: 12 is the x of
    // the second position.
    void Float(std::size_t at, float value) { Put(bin, at, &value, sizeof value); }
};

enum class Form { DataUri, External, Glb };

const char* Name(Form form) {
    return form == Form::DataUri ? "gltf, data URI" : form == Form::External ? "gltf + bin" : "glb";
}

// Keeps the files with the bytes, so that a test can look at what was asked for after the model is
// read.
struct Encoded {
    Bytes bytes;
    Files files;
};

// Takes the Quad by value because it writes a uri into the document; the caller's stays as it was.
Encoded Encode(Quad quad, Form form) {
    Encoded out;
    out.files.files = quad.files;
    Json placeholder = Json::object();
    // One fault replaces the whole document by an array, and asking an array for "buffers" would
    // throw. The empty object then takes the uri instead, and the array is encoded untouched.
    Json& buffer = quad.doc.is_object() ? quad.doc["buffers"][0] : placeholder;
    switch (form) {
        // A uri already set by a test is kept, as it is the thing under test. A test that wants no
        // uri at all has to say so with null, because a missing one is filled in here.
        case Form::DataUri:
            // A null uri stands for none.
            if (buffer.contains("uri") && buffer["uri"].is_null())
                buffer.erase("uri");
            else if (!buffer.contains("uri"))
                buffer["uri"] = "data:application/octet-stream;base64," + Base64(quad.bin);
            break;
        case Form::External:
            if (!buffer.contains("uri")) buffer["uri"] = "quad.bin";
            // The .bin is put beside the model even when the uri names something else, so a
            // request for "gone.bin" fails by its name alone. emplace leaves an entry the test
            // supplied itself as it is.
            out.files.files.emplace("models/quad.bin", quad.bin);
            break;
        case Form::Glb:
            // The buffer gets no uri in this form: by glTF's rule, a buffer without one takes its
            // data from the BIN chunk.
            out.bytes = Glb(quad.doc.dump(), quad.bin);
            return out;
    }
    const std::string text = quad.doc.dump();
    out.bytes.assign(text.begin(), text.end());
    return out;
}

Model Read(const Encoded& encoded) {
    // The name ends in .gltf for a GLB as well, so these tests also need the reader to tell the
    // two forms apart by the bytes.
    return ReadModelBytes(encoded.bytes, "models/quad.gltf", "models/quad.gltf",
                          encoded.files.resolver());
}

// Every triangle of every mesh faces the way its normals point.
void ExpectWoundOutwards(const engine::Mesh& mesh) {
    const auto& g = mesh.geometry();
    // Counts on whole triangles and on one normal for each position, and checks neither.
    for (std::size_t t = 0; t < g.indices.size(); t += 3) {
        const glm::vec3 a = g.positions[g.indices[t]];
        const glm::vec3 b = g.positions[g.indices[t + 1]];
        const glm::vec3 c = g.positions[g.indices[t + 2]];
        // The sum is not normalised, as only the sign of the dot product matters. For the quad's
        // first triangle, 0 2 1, the edges (-1, 1, 0) and (-1, 0, 0) have the cross product (0, 0,
        // 1); with the summed normal (0, 0, 3) that gives 3.
        const glm::vec3 n =
            g.normals[g.indices[t]] + g.normals[g.indices[t + 1]] + g.normals[g.indices[t + 2]];
        // Strictly above 0, so a triangle without area fails too.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3;
    }
}

TEST(ModelReaderTest, ReadsTheSameQuadFromEveryForm) {
    for (Form form : {Form::DataUri, Form::External, Form::Glb}) {
        SCOPED_TRACE(Name(form));
        const Model model = Read(Encode(Quad(), form));
        // Has to stop the test, since the meshes are indexed next. The fault is looked at only
        // when the check fails, which is when there is one.
        ASSERT_TRUE(model.ok()) << model.fault->ToString();
        ASSERT_EQ(model.meshes.size(), 1u);
        const engine::Mesh& mesh = model.meshes[0];
        EXPECT_EQ(mesh.name(), "Quad");
        EXPECT_EQ(mesh.vertexCount(), 4);
        const auto& g = mesh.geometry();
        // X mirrored into the engine's frame, each triangle turned to keep its front.
        EXPECT_EQ(g.positions,
                  (std::vector<glm::vec3>{{0, 0, 0}, {-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}}));
        // The normals point along Z, so mirroring X does not alter them.
        EXPECT_EQ(g.normals, std::vector<glm::vec3>(4, {0, 0, 1}));
        EXPECT_EQ(g.texCoords, (std::vector<glm::vec2>{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        // The file's 0 1 2 and 0 2 3 each have their second and third corners exchanged. Mirroring
        // alone would turn the faces inside out.
        EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
        ExpectWoundOutwards(mesh);
        // The bounds must follow the mirrored positions: the accessor's own min and max, 0 to 1 in
        // x, would be wrong here.
        EXPECT_EQ(mesh.boundsMin(), glm::vec3(-1, 0, 0));
        EXPECT_EQ(mesh.boundsMax(), glm::vec3(0, 1, 0));
        ASSERT_EQ(g.subMeshes.size(), 1u);
        EXPECT_EQ(g.subMeshes[0].firstIndex, 0u);
        EXPECT_EQ(g.subMeshes[0].indexCount, 6u);
        const engine::SurfaceMaterial& m = g.subMeshes[0].material;
        EXPECT_EQ(m.name, "Red");
        EXPECT_EQ(m.baseColor, glm::vec4(0.75f, 0.125f, 0.0625f, 1.0f));
        EXPECT_EQ(m.metallic, 0.0f);
        EXPECT_EQ(m.roughness, 0.5f);
        EXPECT_EQ(m.emissive, glm::vec3(0.25f, 0, 0));
        EXPECT_EQ(m.alphaMode, engine::SurfaceMaterial::AlphaMode::Opaque);
        EXPECT_TRUE(m.baseColorTexture.empty());
    }
}

TEST(ModelReaderTest, ReadsPrimitivesAsSubMeshesOfOneVertexList) {
    Quad quad;
    // A second primitive: the same square unindexed (its first three corners), default material.
    quad.doc["meshes"][0]["primitives"].push_back(
        Json::parse(R"({"attributes": {"POSITION": 4, "NORMAL": 5}})"));
    // These become accessors 4 and 5, after the Quad's four, and reread the first three elements
    // of the same views. Without indices the count itself has to make whole triangles, which the
    // Quad's 4 would not.
    quad.doc["accessors"].push_back(
        Json::parse(R"({"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"})"));
    quad.doc["accessors"].push_back(
        Json::parse(R"({"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"})"));
    // A second mesh with the same name, there for the lookup at the end of the test.
    quad.doc["meshes"].push_back(Json::parse(
        R"({"name": "Quad", "primitives": [{"attributes": {"POSITION": 4, "NORMAL": 5}}]})"));
    const Model model = Read(Encode(quad, Form::Glb));
    ASSERT_TRUE(model.ok()) << model.fault->ToString();
    ASSERT_EQ(model.meshes.size(), 2u);
    const auto& g = model.meshes[0].geometry();
    // The vertices of both primitives are joined, 4 + 3, although they come from the same bytes.
    EXPECT_EQ(model.meshes[0].vertexCount(), 7);
    // The second primitive's corners 0 1 2 are moved up by the 4 vertices before them and then
    // turned like the others: 4 5 6 becomes 4 6 5.
    EXPECT_EQ(g.indices, (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2, 4, 6, 5}));
    ASSERT_EQ(g.subMeshes.size(), 2u);
    EXPECT_EQ(g.subMeshes[1].firstIndex, 6u);
    EXPECT_EQ(g.subMeshes[1].indexCount, 3u);
    EXPECT_EQ(g.subMeshes[1].material, engine::SurfaceMaterial{});
    EXPECT_EQ(g.texCoords[5], glm::vec2(0.0f));  // no TEXCOORD_0: zero
    ExpectWoundOutwards(model.meshes[0]);
    bool ambiguous = false;
    // With two meshes of one name the first is returned and the flag is raised, so a caller can
    // still tell that the choice was not clear.
    EXPECT_EQ(model.Find("Quad", &ambiguous), &model.meshes[0]);
    EXPECT_TRUE(ambiguous);
    EXPECT_EQ(model.Find("Square"), nullptr);
}

TEST(ModelReaderTest, ReadsTheBaseColourTextureAsTheFileItNames) {
    Quad quad;
    // The uri is escaped, while the file in the map has a real space: the reader must decode the
    // name before it asks, and look beside the model.
    quad.doc["images"] = Json::parse(R"([{"uri": "wood%20grain.png"}])");
    quad.doc["textures"] = Json::parse(R"([{"source": 0}])");
    // In a braced list whose elements are all pairs starting with a string, nlohmann's Json makes
    // an object, so this is {"index": 0} and not an array.
    quad.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    quad.doc["materials"][0]["extensions"] = {
        {"KHR_materials_emissive_strength", {{"emissiveStrength", 4}}}};
    quad.doc["materials"][0]["alphaMode"] = "MASK";
    quad.doc["materials"][0]["alphaCutoff"] = 0.25;
    quad.doc["materials"][0]["doubleSided"] = true;
    // Little more than a PNG signature, with no picture behind it: enough for the check of the
    // file's kind, and proof that reading the model does not decode the image.
    quad.files["models/wood grain.png"] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0};
    const Model model = Read(Encode(quad, Form::External));
    ASSERT_TRUE(model.ok()) << model.fault->ToString();
    const engine::SurfaceMaterial& m = model.meshes[0].geometry().subMeshes[0].material;
    EXPECT_EQ(m.baseColorTexture, "models/wood grain.png");
    // The emissive factor times its strength: 0.25 x 4 = 1.
    EXPECT_EQ(m.emissive, glm::vec3(1.0f, 0, 0));
    EXPECT_EQ(m.alphaMode, engine::SurfaceMaterial::AlphaMode::Mask);
    EXPECT_EQ(m.alphaCutoff, 0.25f);
    EXPECT_TRUE(m.doubleSided);
}

// One fault of a model: its form, how it is spoilt (as a document, then as bytes), where the
// fault is found and what it says (a part of it).
struct Fault {
    // The name labels the case in a failure, together with its form.
    const char* name;
    Form form;
    std::function<void(Quad&)> spoil;
    // Compared whole, while the message need only be contained in the fault's. An empty pointer
    // means the fault belongs to the file and not to a place in its document.
    std::string pointer;
    std::string message;
    // Has a default so that the many cases spoilt as a document can leave it out. It runs on the
    // encoded bytes, for damage that JSON cannot express.
    std::function<void(Bytes&)> spoilBytes = nullptr;
};

// Just enough for a file to pass as a PNG where something else is at fault.
const Bytes kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::vector<Fault> Faults() {
    const std::string prim = "/meshes/0/primitives/0";
    // Most pointers and messages follow from the Quad's layout, so changing its sizes or counts
    // means changing them. Five elements of 12 bytes need 60 where view 0 has 48, and 16 bytes
    // from 128 end at 144, past 140. In the GLB cases byte 4 is the version, 12 the length of the
    // JSON chunk, 16 its type, and 20 plus that length starts the next chunk, whose type is 4
    // further on.
    return {
        // Structure and version.
        {"not JSON", Form::DataUri, nullptr, "", "not JSON: parse error",
         [](Bytes& b) { b.resize(b.size() / 2); }},
        {"not an object", Form::DataUri, [](Quad& q) { q.doc = Json::array(); }, "",
         "a glTF document is an object"},
        {"nested too deep", Form::DataUri,
         [](Quad& q) {
             // A hundred wrappings around an empty array go well past the 64 levels allowed. They
             // sit under "extras", where glTF takes any value, so the depth is the only thing
             // wrong.
             Json deep = Json::array();
             for (int i = 0; i < 100; ++i) deep = Json::array({deep});
             q.doc["extras"] = deep;
         },
         "", "nested deeper than 64 levels"},
        {"no asset", Form::DataUri, [](Quad& q) { q.doc.erase("asset"); }, "/asset", "missing"},
        {"glTF 1", Form::DataUri, [](Quad& q) { q.doc["asset"]["version"] = "1.0"; },
         "/asset/version", "only glTF 2 is read"},
        {"a later minimum version", Form::DataUri,
         [](Quad& q) { q.doc["asset"]["minVersion"] = "2.1"; }, "/asset/minVersion", "later glTF"},
        {"a required extension", Form::Glb,
         [](Quad& q) { q.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"}; },
         "/extensionsRequired/0", "\"KHR_draco_mesh_compression\", which is not read"},
        {"what tinygltf refuses", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][2].erase("componentType"); }, "", "componentType"},
        // GLB container.
        {"a GLB of version 1", Form::Glb, nullptr, "", "GLB version 1", [](Bytes& b) { b[4] = 1; }},
        {"a GLB longer than its header says", Form::Glb, nullptr, "", "the GLB header says",
         [](Bytes& b) { b.insert(b.end(), 4, 0); }},
        {"a GLB chunk past the end", Form::Glb, nullptr, "", "says 2147483632 bytes, ",
         [](Bytes& b) { PutU32(b, 12, 0x7FFFFFF0); }},
        {"a GLB chunk not padded", Form::Glb, nullptr, "", "not padded to 4 bytes",
         [](Bytes& b) { PutU32(b, 12, GetU32(b, 12) - 1); }},
        {"a first GLB chunk not JSON", Form::Glb, nullptr, "", "the first GLB chunk is not JSON",
         [](Bytes& b) { b[16] = 'X'; }},
        {"a second GLB chunk not BIN", Form::Glb, nullptr, "", "the second GLB chunk is not BIN",
         [](Bytes& b) { b[20 + GetU32(b, 12) + 4] = 'X'; }},
        // Buffers and the files they name.
        {"a data URI shorter than byteLength", Form::DataUri,
         [](Quad& q) { q.doc["buffers"][0]["byteLength"] = 200; }, "/buffers/0/uri",
         "the data holds 140 bytes, byteLength says 200"},
        {"a data URI with a stray character", Form::DataUri,
         [](Quad& q) { q.doc["buffers"][0]["uri"] = "data:application/octet-stream;base64,AA*A"; },
         "/buffers/0/uri", "not base64"},
        {"a data URI of another kind", Form::DataUri,
         [](Quad& q) { q.doc["buffers"][0]["uri"] = "data:text/plain;base64,AAAA"; },
         "/buffers/0/uri", "not base64 of application/octet-stream"},
        {"a .bin shorter than byteLength", Form::External, [](Quad& q) { q.bin.resize(100); },
         "/buffers/0/byteLength", "byteLength says 140 bytes, models/quad.bin holds 100"},
        {"a BIN chunk shorter than byteLength", Form::Glb, [](Quad& q) { q.bin.resize(100); },
         "/buffers/0/byteLength", "140 bytes, the GLB's BIN chunk holds 100"},
        {"a missing .bin", Form::External, [](Quad& q) { q.doc["buffers"][0]["uri"] = "gone.bin"; },
         "/buffers/0/uri", "\"gone.bin\": no such file"},
        {"a .bin out of the content folder", Form::External,
         [](Quad& q) { q.doc["buffers"][0]["uri"] = "../../etc/passwd"; }, "/buffers/0/uri",
         "\"../../etc/passwd\": leaves the content folder"},
        {"a URI with a scheme", Form::External,
         [](Quad& q) { q.doc["buffers"][0]["uri"] = "file:///etc/passwd"; }, "/buffers/0/uri",
         "is not a relative path inside the content folder"},
        {"a web URI", Form::External,
         [](Quad& q) { q.doc["buffers"][0]["uri"] = "https://example.invalid/quad.bin"; },
         "/buffers/0/uri", "is not a relative path"},
        {"an absolute path", Form::External,
         [](Quad& q) { q.doc["buffers"][0]["uri"] = "/etc/passwd"; }, "/buffers/0/uri",
         "is an absolute path"},
        {"a broken escape", Form::External,
         [](Quad& q) { q.doc["buffers"][0]["uri"] = "quad%2.bin"; }, "/buffers/0/uri",
         "broken %-escape"},
        {"a buffer without a uri outside a GLB", Form::DataUri,
         [](Quad& q) { q.doc["buffers"][0]["uri"] = nullptr; }, "/buffers/0",
         "without a uri, outside a GLB"},
        // Buffer views.
        {"a view past its buffer", Form::Glb,
         [](Quad& q) { q.doc["bufferViews"][3]["byteLength"] = 16; }, "/bufferViews/3",
         "16 bytes from byte 128 run past the 140 bytes of buffer 0"},
        {"a view past a short GLB buffer", Form::Glb,
         [](Quad& q) { q.doc["buffers"][0]["byteLength"] = 100; }, "/bufferViews/2",
         "run past the 100 bytes of buffer 0"},
        {"a view of no buffer", Form::DataUri,
         [](Quad& q) { q.doc["bufferViews"][1]["buffer"] = 3; }, "/bufferViews/1/buffer",
         "no buffer 3 (the file has 1)"},
        {"a stride shorter than an element", Form::DataUri,
         [](Quad& q) { q.doc["bufferViews"][0]["byteStride"] = 8; }, "/bufferViews/0/byteStride",
         "a stride of 8 bytes is less than the 12-byte elements of accessor 0"},
        {"a stride on indices", Form::DataUri,
         [](Quad& q) { q.doc["bufferViews"][3]["byteStride"] = 4; }, "/bufferViews/3/byteStride",
         "indices are read from a buffer view without a stride"},
        // Accessors.
        {"an accessor past its view", Form::Glb,
         [](Quad& q) { q.doc["accessors"][0]["count"] = 5; }, "/accessors/0",
         "5 elements of 12 bytes, 12 apart from byte 0, run past the 48 bytes of buffer view 0"},
        {"an accessor's offset past its view", Form::Glb,
         [](Quad& q) { q.doc["accessors"][2]["byteOffset"] = 8; }, "/accessors/2",
         "run past the 32 bytes of buffer view 2"},
        {"an accessor of no view", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][1]["bufferView"] = 7; }, "/accessors/1/bufferView",
         "no buffer view 7 (the file has 4)"},
        {"an accessor without a view", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][1].erase("bufferView"); }, "/accessors/1",
         "without a bufferView is not read"},
        {"indices without a view", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][3].erase("bufferView"); }, "/accessors/3",
         "without a bufferView is not read"},
        {"a misaligned accessor", Form::DataUri,
         [](Quad& q) {
             q.doc["accessors"][0]["byteOffset"] = 2;
             // With the count left at 4 the accessor would also end at 2 + 48 = 50, past its
             // 48-byte view. Three elements end at 38, which leaves the alignment as the fault to
             // be found.
             q.doc["accessors"][0]["count"] = 3;
         },
         "/accessors/0/byteOffset", "not a multiple of 4"},
        {"a sparse accessor", Form::DataUri,
         [](Quad& q) {
             // The views it names exist, so it is refused for being sparse and not for a bad
             // reference.
             q.doc["accessors"][0]["sparse"] = Json::parse(
                 R"({"count": 1, "indices": {"bufferView": 3, "componentType": 5123}, "values": {"bufferView": 0}})");
         },
         "/accessors/0/sparse", "sparse accessors are not read"},
        {"shorts for positions", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][0]["componentType"] = kUnsignedShort; },
         prim + "/attributes/POSITION",
         "accessor 0 holds VEC3 of UNSIGNED_SHORT; POSITION must be VEC3 of FLOAT"},
        {"positions of two components", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][0]["type"] = "VEC2"; }, prim + "/attributes/POSITION",
         "accessor 0 holds VEC2 of FLOAT"},
        {"indices of floats", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][3]["componentType"] = kFloat; }, prim + "/indices",
         "holds SCALAR of FLOAT; indices must be SCALAR of UNSIGNED_BYTE or UNSIGNED_SHORT or "
         "UNSIGNED_INT"},
        {"normalized positions", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][0]["normalized"] = true; }, "/accessors/0/normalized",
         "POSITION cannot be normalized"},
        {"a position that is not finite", Form::Glb,
         [](Quad& q) { q.Float(12, std::numeric_limits<float>::infinity()); }, "/accessors/0",
         "element 1 is not a finite number"},
        {"a normal that is not finite", Form::Glb,
         [](Quad& q) { q.Float(48 + 20, std::numeric_limits<float>::quiet_NaN()); }, "/accessors/1",
         "element 1 is not a finite number"},
        // Primitives.
        {"no POSITION", Form::DataUri,
         [](Quad& q) { q.primitive()["attributes"].erase("POSITION"); }, prim + "/attributes",
         "no POSITION"},
        {"no NORMAL", Form::DataUri, [](Quad& q) { q.primitive()["attributes"].erase("NORMAL"); },
         prim + "/attributes", "no NORMAL"},
        {"an attribute of no accessor", Form::DataUri,
         [](Quad& q) { q.primitive()["attributes"]["POSITION"] = 12; },
         prim + "/attributes/POSITION", "no accessor 12 (the file has 4)"},
        {"indices of no accessor", Form::Glb, [](Quad& q) { q.primitive()["indices"] = 9; },
         prim + "/indices", "no accessor 9 (the file has 4)"},
        {"an index past the vertices", Form::Glb,
         [](Quad& q) {
             // Overwrites the fifth index, at 128 + 4 x 2, hence "at 4" in the message. The quad's
             // vertices are 0 to 3.
             const std::uint16_t seven = 7;
             Put(q.bin, 128 + 8, &seven, 2);
         },
         prim + "/indices", "index 7 (at 4) is past the 4 vertices"},
        {"a partial triangle", Form::DataUri, [](Quad& q) { q.doc["accessors"][3]["count"] = 5; },
         prim + "/indices", "5 indices do not make whole triangles"},
        {"unindexed corners of no whole triangle", Form::DataUri,
         [](Quad& q) { q.primitive().erase("indices"); }, prim,
         "4 vertices without indices do not make whole triangles"},
        {"lines", Form::DataUri, [](Quad& q) { q.primitive()["mode"] = 1; }, prim + "/mode",
         "mode 1; only triangles (4) are read"},
        {"fewer normals than positions", Form::DataUri,
         [](Quad& q) { q.doc["accessors"][1]["count"] = 3; }, prim + "/attributes/NORMAL",
         "3 normals for 4 positions"},
        {"a mesh without primitives", Form::DataUri,
         [](Quad& q) { q.doc["meshes"][0]["primitives"] = Json::array(); }, "/meshes/0/primitives",
         "a mesh needs a primitive"},
        // Materials and textures.
        {"no such material", Form::DataUri, [](Quad& q) { q.primitive()["material"] = 4; },
         prim + "/material", "no material 4 (the file has 1)"},
        {"a base colour past 1", Form::DataUri,
         [](Quad& q) {
             // Four numbers, as wanted, but the first is past 1; the next case has the right range
             // and the wrong count.
             q.doc["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = {2, 0, 0, 1};
         },
         "/materials/0/pbrMetallicRoughness/baseColorFactor", "expected 4 numbers from 0 to 1"},
        {"a base colour of three", Form::DataUri,
         [](Quad& q) {
             q.doc["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"] = {1, 1, 1};
         },
         "/materials/0/pbrMetallicRoughness/baseColorFactor", "expected 4 numbers"},
        {"a roughness that is no number", Form::DataUri,
         [](Quad& q) {
             q.doc["materials"][0]["pbrMetallicRoughness"]["roughnessFactor"] = "rough";
         },
         "/materials/0/pbrMetallicRoughness/roughnessFactor", "from 0 to 1"},
        {"an emissive colour of four", Form::DataUri,
         [](Quad& q) {
             q.doc["materials"][0]["emissiveFactor"] = {1, 0, 0, 1};
         },
         "/materials/0/emissiveFactor", "expected 3 numbers from 0 to 1"},
        {"a negative roughness", Form::DataUri,
         [](Quad& q) { q.doc["materials"][0]["pbrMetallicRoughness"]["roughnessFactor"] = -0.5; },
         "/materials/0/pbrMetallicRoughness/roughnessFactor", "from 0 to 1"},
        {"an unknown alpha mode", Form::DataUri,
         [](Quad& q) { q.doc["materials"][0]["alphaMode"] = "GLASS"; }, "/materials/0/alphaMode",
         "\"GLASS\" is no alpha mode"},
        {"a negative emissive strength", Form::DataUri,
         [](Quad& q) {
             q.doc["materials"][0]["extensions"] = {
                 {"KHR_materials_emissive_strength", {{"emissiveStrength", -1}}}};
         },
         "/materials/0/extensions/KHR_materials_emissive_strength/emissiveStrength",
         "expected a number of at least 0"},
        {"an image inside the GLB", Form::Glb,
         [](Quad& q) {
             // No texture or material uses this image. It is refused all the same, so images are
             // checked as the file lists them and not only when something needs them.
             q.doc["images"] = Json::parse(R"([{"bufferView": 3, "mimeType": "image/png"}])");
         },
         "/images/0/bufferView", "an image inside the model is not read"},
        {"an image as a data URI", Form::DataUri,
         [](Quad& q) {
             q.doc["images"] = Json::parse(R"([{"uri": "data:image/png;base64,iVBORw0KGgo="}])");
         },
         "/images/0/uri", "an image inside the model is not read"},
        {"an image that is no PNG or JPEG", Form::DataUri,
         [](Quad& q) {
             // The file is there and can be read, so what is refused is its content, not a missing
             // name.
             q.doc["images"] = Json::parse(R"([{"uri": "notes.txt"}])");
             q.files["models/notes.txt"] = {'h', 'i'};
         },
         "/images/0/uri", "models/notes.txt is not a PNG or JPEG image"},
        {"a missing image", Form::DataUri,
         [](Quad& q) { q.doc["images"] = Json::parse(R"([{"uri": "wood.png"}])"); },
         "/images/0/uri", "\"wood.png\": no such file"},
        {"a texture of the second coordinates", Form::DataUri,
         [](Quad& q) {
             q.doc["images"] = Json::parse(R"([{"uri": "wood.png"}])");
             // A proper signature gets the image through its own check and leaves the second set
             // of coordinates as the fault.
             q.files["models/wood.png"] = kPng;
             q.doc["textures"] = Json::parse(R"([{"source": 0}])");
             q.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0},
                                                                                  {"texCoord", 1}};
         },
         "/materials/0/pbrMetallicRoughness/baseColorTexture/texCoord",
         "texture coordinates 1 are not read, only TEXCOORD_0"},
        {"a texture of no image", Form::DataUri,
         [](Quad& q) {
             // The document has no images at all, hence "the file has 0", and the fault is placed
             // at the texture and not at the material that uses it.
             q.doc["textures"] = Json::parse(R"([{"source": 3}])");
             q.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
         },
         "/textures/0/source", "no image 3 (the file has 0)"},
        {"no such texture", Form::DataUri,
         [](Quad& q) {
             q.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 2}};
         },
         "/materials/0/pbrMetallicRoughness/baseColorTexture/index",
         "no texture 2 (the file has 0)"},
    };
}

TEST(ModelReaderTest, EachFaultRefusesTheModelWithItsPlaceAndWhatIsWrong) {
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(std::string(fault.name) + " (" + Name(fault.form) + ")");
        Quad quad;
        // Either step may be empty, and calling an empty std::function throws.
        if (fault.spoil) fault.spoil(quad);
        Encoded encoded = Encode(quad, fault.form);
        // Must come after encoding: the document step works on the JSON, this one on the finished
        // file with its headers and lengths.
        if (fault.spoilBytes) fault.spoilBytes(encoded.bytes);
        const Model model = Read(encoded);
        ASSERT_FALSE(model.ok());
        // A refusal is total: meshes read before the fault was met must not be handed out.
        EXPECT_TRUE(model.meshes.empty());
        EXPECT_EQ(model.fault->file, "models/quad.gltf");
        // The whole pointer has to match, so a fault found at the right place but reported one
        // level higher fails.
        EXPECT_EQ(model.fault->pointer, fault.pointer) << model.fault->ToString();
        EXPECT_THAT(model.fault->message, testing::HasSubstr(fault.message))
            << model.fault->ToString();
        // A fault is one line even when it quotes text from the file or the JSON parser.
        EXPECT_EQ(model.fault->ToString().find('\n'), std::string::npos);
    }
}

TEST(ModelReaderTest, NamesThatAreNoRelativePathsAreNeverAskedFor) {
    for (const char* uri : {"file:///etc/passwd", "https://example.invalid/x.bin", "/etc/passwd",
                            "c:/windows/x.bin", "..\\..\\x.bin"}) {
        SCOPED_TRACE(uri);
        Quad quad;
        quad.doc["buffers"][0]["uri"] = uri;
        const Encoded encoded = Encode(quad, Form::External);
        EXPECT_FALSE(Read(encoded).ok());
        // Being refused is not enough: these names must be turned down by their form, before the
        // resolver hears of them. A relative path that climbs, such as "../../etc/passwd", is a
        // different case, as there the resolver is asked and refuses.
        EXPECT_TRUE(encoded.files.asked.empty());
    }
}

TEST(ModelReaderTest, AModelCutShortAnywhereIsRefused) {
    for (Form form : {Form::DataUri, Form::Glb}) {
        SCOPED_TRACE(Name(form));
        const Encoded whole = Encode(Quad(), form);
        // Starts with an empty file and stops one byte short of the whole. Each length must be
        // refused: compact JSON is not complete without its last brace, and a GLB no longer has
        // the length its header gives.
        for (std::size_t size = 0; size < whole.bytes.size(); ++size) {
            // Copied afresh each time, since cutting the same bytes again could not bring back the
            // longer lengths.
            Encoded cut = whole;
            cut.bytes.resize(size);
            const Model model = Read(cut);
            ASSERT_FALSE(model.ok()) << "cut at " << size;
            EXPECT_TRUE(model.meshes.empty());
        }
    }
}

TEST(ModelReaderTest, AModelOverTheBudgetOfVerticesIsRefusedBeforeItIsRead) {
    // One accessor of 2^16 vertices, used again and again: the file stays small, what it would
    // make does not.
    Quad quad;
    const std::size_t vertices = 1 << 16;
    // 24 bytes a vertex: all the positions first, 12 bytes each and left at zero, then all the
    // normals.
    quad.bin.assign(vertices * 24, 0);
    // Sets the z of each normal to 1: the normals start at vertices x 12, and z is 8 bytes into
    // its element.
    for (std::size_t i = 0; i < vertices; ++i) quad.Float(vertices * 12 + i * 12 + 8, 1.0f);
    // One use more than full blocks would fit: for the 4194304 in the message that is 64 + 1 = 65.
    const std::size_t uses = engine::gltf::kMaxModelVertices / vertices + 1;
    quad.doc = Json::parse(
        R"({"asset": {"version": "2.0"}, "meshes": [{"name": "Big", "primitives": []}]})");
    // From the outside in, the braces are the list of buffers, one buffer as an object, and its
    // one pair.
    quad.doc["buffers"] = {{{"byteLength", quad.bin.size()}}};
    quad.doc["bufferViews"] = {
        {{"buffer", 0}, {"byteLength", vertices * 12}},
        {{"buffer", 0}, {"byteOffset", vertices * 12}, {"byteLength", vertices * 12}}};
    // One vertex less than the block holds, because 65536 corners make no whole triangles and
    // 65535 do. The sum still works out: 64 uses come to 4194240, within the budget, and the 65th
    // takes it to 4259775.
    quad.doc["accessors"] = {
        {{"bufferView", 0}, {"componentType", kFloat}, {"count", vertices - 1}, {"type", "VEC3"}},
        {{"bufferView", 1}, {"componentType", kFloat}, {"count", vertices - 1}, {"type", "VEC3"}}};
    for (std::size_t i = 0; i < uses; ++i)
        quad.doc["meshes"][0]["primitives"].push_back(
            {{"attributes", {{"POSITION", 0}, {"NORMAL", 1}}}});
    const Model model = Read(Encode(quad, Form::Glb));
    ASSERT_FALSE(model.ok());
    EXPECT_THAT(model.fault->message, testing::HasSubstr("more than 4194304 vertices"));
    // The fault belongs to the primitive that goes over the limit, here the last, at index 64.
    EXPECT_EQ(model.fault->pointer, "/meshes/0/primitives/" + std::to_string(uses - 1));
}

TEST(ModelReaderTest, BuffersNamingTheSameBytesOverAndOverAreBoundedInAll) {
    // One mebibyte in the BIN chunk, named by one buffer more than the budget holds.
    Quad quad;
    quad.bin.assign(std::size_t{1} << 20, 0);
    // The shift turns the budget into a count of one-mebibyte buffers: 256 fill it exactly and the
    // 257th goes over.
    const std::size_t buffers = (engine::gltf::kMaxModelBufferBytes >> 20) + 1;
    // Drops the Quad's own 140-byte buffer, so that the sum is made of equal parts.
    quad.doc["buffers"] = Json::array();
    for (std::size_t i = 0; i < buffers; ++i)
        quad.doc["buffers"].push_back({{"byteLength", 1 << 20}});
    const Model model = Read(Encode(quad, Form::Glb));
    ASSERT_FALSE(model.ok());
    // Each buffer counts in full although all share one chunk, and filling the budget exactly is
    // allowed: the fault is at index 256, not 255.
    EXPECT_EQ(model.fault->pointer, "/buffers/" + std::to_string(buffers - 1) + "/byteLength");
    EXPECT_EQ(model.fault->message, "the model's buffers hold more than 256 MiB in all");
}

TEST(ModelReaderTest, AFileNamedTwiceIsAskedForOnce) {
    Quad quad;
    // Encode gives the first buffer the same "quad.bin", so two buffers now name one file.
    quad.doc["buffers"].push_back({{"byteLength", 140}, {"uri", "quad.bin"}});
    // Moves the indices to the second buffer, so that the model reads correctly only if that one
    // has its data too.
    quad.doc["bufferViews"][3]["buffer"] = 1;
    const Encoded encoded = Encode(quad, Form::External);
    const Model model = Read(encoded);
    ASSERT_TRUE(model.ok()) << model.fault->ToString();
    // One entry for two buffers: the reader has to keep the file after the first request.
    EXPECT_EQ(encoded.files.asked, std::vector<std::string>{"models/quad.bin"});
}

TEST(ModelReaderTest, AModelFileThatCannotBeReadIsRefusedAsItsResolverSays) {
    // Holds no files, so whatever is asked for is refused as absent.
    const Files files;
    const Model model = ReadModel(files.resolver(), "models/absent.glb");
    ASSERT_FALSE(model.ok());
    // The resolver's own words follow the file name directly; with no document read there is no
    // pointer between them.
    EXPECT_EQ(model.fault->ToString(), "models/absent.glb: no such file");
    // The model file itself goes through the resolver, once and by the name given, so whatever
    // rule the resolver keeps applies to it as well.
    EXPECT_EQ(files.asked, std::vector<std::string>{"models/absent.glb"});
}

}  // namespace
