// The glTF reader: any bytes, read as a model (a .gltf or a .glb) that may name two files beside
// it, are refused with one fault and no mesh, or read into meshes a renderer may trust: as many
// normals and texture coordinates as positions, every index a vertex, sub-meshes covering the
// indices, every value finite and every material value in its range. No other file is read.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gltf/ModelReader.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "glTF fuzz: %s\n", what);
    std::abort();
}

// The files an input may name ("seed.bin", "seed.png" beside it): a square's 140 bytes of
// positions, normals, texture coordinates and short indices, and the start of a PNG.
const std::map<std::string, std::vector<std::uint8_t>>& Files() {
    static const auto files = [] {
        std::map<std::string, std::vector<std::uint8_t>> out;
        const float floats[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,  // positions
                                0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,  // normals
                                0, 0, 1, 0, 1, 1, 0, 1};             // texture coordinates
        const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
        std::vector<std::uint8_t> bin(sizeof floats + sizeof indices);
        std::memcpy(bin.data(), floats, sizeof floats);
        std::memcpy(bin.data() + sizeof floats, indices, sizeof indices);
        out["models/seed.bin"] = bin;
        out["models/seed.png"] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        return out;
    }();
    return files;
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Unit(float v) {
    return v >= 0.0f && v <= 1.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const engine::gltf::FileResolver resolver = [](std::string_view reference) {
        engine::gltf::FileRead read;
        read.path = std::string(reference);
        const auto it = Files().find(read.path);
        if (it == Files().end())
            read.refusal = "no such file";
        else
            read.bytes = it->second;
        return read;
    };
    const engine::gltf::Model model =
        engine::gltf::ReadModelBytes({data, size}, "models/input.gltf", "input", resolver);
    if (!model.ok()) {
        if (!model.meshes.empty()) Fail("a refused model kept meshes");
        if (model.fault->ToString().find('\n') != std::string::npos) Fail("a fault of two lines");
        return 0;
    }
    for (const engine::Mesh& mesh : model.meshes) {
        const engine::MeshGeometry& g = mesh.geometry();
        const std::size_t vertices = g.positions.size();
        if (static_cast<std::size_t>(mesh.vertexCount()) != vertices) Fail("a wrong vertex count");
        if (g.normals.size() != vertices || g.texCoords.size() != vertices)
            Fail("attributes of other lengths");
        if (g.indices.size() % 3 != 0) Fail("a partial triangle");
        for (std::uint32_t index : g.indices)
            if (index >= vertices) Fail("an index past the vertices");
        std::uint64_t covered = 0;
        for (const engine::SubMesh& sub : g.subMeshes) {
            if (sub.firstIndex != covered) Fail("sub-meshes out of order");
            covered += sub.indexCount;
            const engine::SurfaceMaterial& m = sub.material;
            for (int c = 0; c < 4; ++c)
                if (!Unit(m.baseColor[c])) Fail("a base colour out of range");
            if (!Unit(m.metallic) || !Unit(m.roughness)) Fail("a factor out of range");
            if (!Finite(m.emissive) || m.emissive.x < 0 || m.emissive.y < 0 || m.emissive.z < 0)
                Fail("an emissive colour out of range");
            if (!m.baseColorTexture.empty() && m.baseColorTexture != "models/seed.png")
                Fail("a texture no resolver gave");
        }
        if (covered != g.indices.size()) Fail("indices no sub-mesh covers");
        for (std::size_t i = 0; i < vertices; ++i) {
            if (!Finite(g.positions[i]) || !Finite(g.normals[i]) ||
                !std::isfinite(g.texCoords[i].x) || !std::isfinite(g.texCoords[i].y))
                Fail("a value that is not finite");
        }
    }
    return 0;
}
