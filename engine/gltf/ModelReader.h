#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/gltf/FileResolver.h"
#include "engine/render/Mesh.h"

namespace engine::gltf {

// What is wrong with a model: the file, the JSON pointer in its glTF document ("" for the whole
// file) and what.
struct ModelFault {
    std::string file;
    std::string pointer;
    std::string message;

    // "content/models/pot.glb: /meshes/0/primitives/1/indices: index 40 (the 7th) is past ..."
    std::string ToString() const {
        return file + ": " + (pointer.empty() ? "" : pointer + ": ") + message;
    }
};

// A model read whole: every mesh of the file, in its order, or the first fault found and no mesh.
struct Model {
    std::vector<Mesh> meshes;
    std::optional<ModelFault> fault;

    bool ok() const { return !fault.has_value(); }
    // The mesh of this glTF name, or nullptr; `ambiguous` is set when more than one has it.
    const Mesh* Find(std::string_view name, bool* ambiguous = nullptr) const;
};

// Reads a glTF 2.0 model, a .gltf (JSON, with its buffers in .bin files or data: URIs) or a .glb
// (told apart by their first bytes), through `files`, which reads the model and every file it
// names: no file is opened otherwise, and a name that is no relative path (a scheme, an absolute
// path) is refused before `files` is asked.
//
// Each glTF mesh becomes one Mesh of that name, each of its primitives one sub-mesh, their
// vertices one list; node transforms are not applied. glTF's right-handed frame (its front
// facing +Z, up +Y) becomes the engine's left-handed one by mirroring X, each triangle turned to
// keep its front. Read: triangles (indexed or not) with POSITION and NORMAL as floats,
// TEXCOORD_0 as floats or normalized bytes and shorts, indices as bytes, shorts or ints, and
// each primitive's material: base colour and its texture, metallic and roughness factors,
// emissive colour (with KHR_materials_emissive_strength), alpha mode and cut-off, double sides.
// Textures must be PNG or JPEG files beside the model; other textures and extensions are not
// read, and a file that requires an extension is refused.
//
// Nothing tinygltf found is taken on trust: every accessor read is checked against its buffer
// view and buffer (component types, counts, strides, byte ranges), every index against the
// vertex count, every material value against its range; a model over the reader's budget of
// buffer bytes, vertices or indices is refused rather than allocated.
Model ReadModel(const FileResolver& files, std::string_view reference);

// The same for a model's bytes at hand: `reference` is where files it names are found from
// (joined to its folder), `file` names it in faults.
Model ReadModelBytes(std::span<const std::uint8_t> bytes, std::string_view reference,
                     std::string file, const FileResolver& files);

// How many vertices and indices one model may hold in all of its meshes, and how many bytes all
// of its buffers.
inline constexpr std::size_t kMaxModelVertices = std::size_t{1} << 22;
inline constexpr std::size_t kMaxModelIndices = std::size_t{3} << 22;
inline constexpr std::uint64_t kMaxModelBufferBytes = std::uint64_t{256} << 20;

}  // namespace engine::gltf
