/*
 * Turns a ModelFile into the bytes of a binary glTF 2.0 file. WriteGlb converts the vertices and
 * triangles of a primitive to glTF's frame and hands them to a Builder, which appends them to one
 * binary buffer and returns the accessor number the JSON refers to. Materials, nodes and the
 * single scene follow, and at the end the header, the JSON chunk and the binary chunk are joined.
 * References are positions in a list, so meshes, materials and accessors have to be written in the
 * order they are numbered in.
 */
#include "tools/modelgen/GlbWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace modelgen {

namespace {

using OrderedJson = nlohmann::ordered_json;

// Codes fixed by glTF. Loaders compare the numbers, so they can't be chosen freely.
constexpr int kFloat = 5126;
constexpr int kUnsignedShort = 5123;
constexpr int kUnsignedInt = 5125;
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;

// Keeps five decimals: 0.123456 becomes 0.12346. A tiny negative such as -0.000001 rounds to -0,
// which compares equal to 0 and is returned as plain 0.
float Rounded(float value) {
    const float out = static_cast<float>(std::round(static_cast<double>(value) * 1e5) / 1e5);
    return out == 0.0f ? 0.0f : out;  // no negative zeros
}

// A factor as the description wrote it, not as a float widened: 0.6, not 0.60000002384.
double Factor(float value) {
    return std::round(static_cast<double>(value) * 1e6) / 1e6;
}

// Lowest byte first, whatever the machine's own order: 0x46546C67 comes out as 67 6C 54 46, the
// letters glTF.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

class Builder {
public:
    std::vector<std::uint8_t> bin;
    OrderedJson bufferViews = OrderedJson::array();
    OrderedJson accessors = OrderedJson::array();

    // A buffer view of `bytes` and an accessor of `count` elements over it.
    int Add(const void* bytes, std::size_t size, int componentType, std::size_t count,
            const char* type, int target, OrderedJson extra = OrderedJson::object()) {
        while (bin.size() % 4) bin.push_back(0);
        // Taken after the padding, since glTF wants 4-byte values on 4-byte offsets. Three
        // vertices and one triangle give views at 0, 36, 72 and 96; the 6 bytes of 16-bit indices
        // end at 102, so a following view starts at 104.
        const std::size_t offset = bin.size();
        bin.resize(offset + size);
        std::memcpy(bin.data() + offset, bytes, size);
        bufferViews.push_back(
            {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}, {"target", target}});
        OrderedJson accessor = {{"bufferView", bufferViews.size() - 1},
                                {"componentType", componentType},
                                {"count", count},
                                {"type", type}};
        // Brings in the min and max that glTF demands for positions.
        for (auto& [key, value] : extra.items()) accessor[key] = value;
        accessors.push_back(accessor);
        return static_cast<int>(accessors.size() - 1);
    }
};

}  // namespace

std::vector<std::uint8_t> WriteGlb(const ModelFile& model) {
    Builder b;
    OrderedJson meshes = OrderedJson::array();
    for (const Mesh& mesh : model.meshes) {
        OrderedJson primitives = OrderedJson::array();
        for (const Primitive& primitive : mesh.primitives) {
            std::vector<float> positions, normals, uvs;
            glm::vec3 low(std::numeric_limits<float>::max()),
                high(-std::numeric_limits<float>::max());
            for (const Vertex& v : primitive.surface.vertices) {
                // The engine's left-handed frame to glTF's right-handed one: X mirrored.
                const glm::vec3 p{Rounded(-v.position.x), Rounded(v.position.y),
                                  Rounded(v.position.z)};
                // Mirrored like the position. The normal must not be zero, as normalize divides by
                // its length.
                const glm::vec3 n = glm::normalize(glm::vec3(-v.normal.x, v.normal.y, v.normal.z));
                positions.insert(positions.end(), {p.x, p.y, p.z});
                normals.insert(normals.end(), {Rounded(n.x), Rounded(n.y), Rounded(n.z)});
                uvs.insert(uvs.end(), {Rounded(v.uv.x), Rounded(v.uv.y)});
                // The bounds come from the rounded values, so they match the stored floats
                // exactly.
                low = glm::min(low, p);
                high = glm::max(high, p);
            }
            // Each triangle turned to keep its front in the mirrored frame; one the rounding
            // left without area is dropped.
            std::vector<std::uint32_t> corners;
            const auto& in = primitive.surface.indices;
            auto at = [&](std::uint32_t index) {
                const std::size_t i = 3 * std::size_t{index};
                return glm::vec3(positions[i], positions[i + 1], positions[i + 2]);
            };
            // One or two indices left over at the end form no triangle and are passed over.
            for (std::size_t t = 0; t + 2 < in.size(); t += 3) {
                const glm::vec3 a = at(in[t]), c = at(in[t + 1]), bb = at(in[t + 2]);
                if (glm::cross(bb - a, c - a) == glm::vec3(0.0f)) continue;
                // Mirroring X flips the winding, and swapping two corners flips it back. The cross
                // product of (0,0,0), (1,0,0), (0,1,0) points along +z, that of the mirrored
                // corners along -z, and after the swap along +z again.
                corners.insert(corners.end(), {in[t], in[t + 2], in[t + 1]});
            }
            // Thrown before this primitive adds data, so no empty view is written.
            if (corners.empty())
                throw DescriptionError(model.file + ": a part of the mesh \"" + mesh.name +
                                       "\" has no triangles");
            const std::size_t count = primitive.surface.vertices.size();
            // A braced list is evaluated left to right, so positions, normals and uvs get
            // consecutive accessor numbers in that order.
            OrderedJson attributes = {
                {"POSITION",
                 b.Add(positions.data(), positions.size() * 4, kFloat, count, "VEC3", kArrayBuffer,
                       {{"min", {low.x, low.y, low.z}}, {"max", {high.x, high.y, high.z}}})},
                {"NORMAL",
                 b.Add(normals.data(), normals.size() * 4, kFloat, count, "VEC3", kArrayBuffer)},
                {"TEXCOORD_0",
                 b.Add(uvs.data(), uvs.size() * 4, kFloat, count, "VEC2", kArrayBuffer)}};
            int indices;
            // With 65535 vertices the highest index is 65534. That fits 16 bits and stays clear of
            // 65535, which glTF does not allow as a 16-bit index.
            if (count <= 0xFFFF) {
                std::vector<std::uint16_t> shorts(corners.begin(), corners.end());
                indices = b.Add(shorts.data(), shorts.size() * 2, kUnsignedShort, shorts.size(),
                                "SCALAR", kElementArrayBuffer);
            } else {
                indices = b.Add(corners.data(), corners.size() * 4, kUnsignedInt, corners.size(),
                                "SCALAR", kElementArrayBuffer);
            }
            primitives.push_back({{"attributes", attributes},
                                  {"indices", indices},
                                  {"material", primitive.material}});
        }
        meshes.push_back({{"name", mesh.name}, {"primitives", primitives}});
    }

    bool strength = false;
    OrderedJson materials = OrderedJson::array();
    for (const Material& m : model.materials) {
        OrderedJson material = {{"name", m.name},
                                {"pbrMetallicRoughness",
                                 {{"baseColorFactor",
                                   {Factor(m.baseColor.r), Factor(m.baseColor.g),
                                    Factor(m.baseColor.b), Factor(m.baseColor.a)}},
                                  {"metallicFactor", Factor(m.metallic)},
                                  {"roughnessFactor", Factor(m.roughness)}}}};
        // {4, 2, 0} is written as {1, 0.5, 0} with strength 4, since glTF limits the factor to 1,
        // while {0.5, 0.2, 0} is written as it is. Black is glTF's default and is left out.
        const float brightest = std::max({m.emissive.r, m.emissive.g, m.emissive.b});
        if (brightest > 0.0f) {
            // A glow brighter than 1 is a colour up to 1 and a strength.
            const float scale = std::max(1.0f, brightest);
            const glm::vec3 e = m.emissive / scale;
            material["emissiveFactor"] = {Factor(e.r), Factor(e.g), Factor(e.b)};
            if (scale > 1.0f) {
                material["extensions"] = {
                    {"KHR_materials_emissive_strength", {{"emissiveStrength", Factor(scale)}}}};
                strength = true;
            }
        }
        // OPAQUE and single-sided are the defaults in glTF, so both go unwritten.
        if (m.alphaMode != "OPAQUE") material["alphaMode"] = m.alphaMode;
        if (m.doubleSided) material["doubleSided"] = true;
        materials.push_back(material);
    }

    OrderedJson nodes = OrderedJson::array();
    OrderedJson sceneNodes = OrderedJson::array();
    for (std::size_t i = 0; i < model.meshes.size(); ++i) {
        // Node i shows mesh i and has no transform, so the geometry appears where its vertices put
        // it.
        nodes.push_back({{"name", model.meshes[i].name}, {"mesh", i}});
        sceneNodes.push_back(i);
    }
    while (b.bin.size() % 4) b.bin.push_back(0);
    OrderedJson doc = {{"asset", {{"version", "2.0"}, {"generator", "galley-modelgen"}}}};
    if (strength) doc["extensionsUsed"] = {"KHR_materials_emissive_strength"};
    doc["scene"] = 0;
    doc["scenes"] = {{{"nodes", sceneNodes}}};
    doc["nodes"] = nodes;
    doc["meshes"] = meshes;
    doc["materials"] = materials;
    doc["accessors"] = b.accessors;
    doc["bufferViews"] = b.bufferViews;
    // Read after the padding, so it equals the length of the binary chunk.
    doc["buffers"] = {{{"byteLength", b.bin.size()}}};

    std::string json = doc.dump();
    while (json.size() % 4) json += ' ';
    std::vector<std::uint8_t> out;
    PutU32(out, 0x46546C67);  // "glTF"
    PutU32(out, 2);
    // The total counts the 12-byte header and two 8-byte chunk headers: 400 bytes of JSON and 104
    // of data give 532.
    PutU32(out, static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + b.bin.size()));
    // Chunk lengths include the padding, which is spaces for the JSON so that it still parses, and
    // zeros for the data.
    PutU32(out, static_cast<std::uint32_t>(json.size()));
    PutU32(out, 0x4E4F534A);  // "JSON"
    out.insert(out.end(), json.begin(), json.end());
    PutU32(out, static_cast<std::uint32_t>(b.bin.size()));
    PutU32(out, 0x004E4942);  // "BIN"
    out.insert(out.end(), b.bin.begin(), b.bin.end());
    return out;
}

}  // namespace modelgen
