#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::gltf {

// A file as whoever reads it for a model gave it: its bytes, or why it may not be read.
struct FileRead {
    std::string path;                 // the file as faults name it ("content/models/pot.glb")
    std::vector<std::uint8_t> bytes;  // when read
    std::string refusal;              // when not: "no such file", "leaves the content folder"...

    bool ok() const { return refusal.empty(); }
};

// Reads for the model reader, which never opens a file itself, the model file and the files it
// names (its .bin buffers, its textures). `reference` is a relative path, '/' between names, from
// the folder the resolver reads from: the model's own reference, or a name in the model joined to
// the model's folder ("../models/pot.gltf" names "pot.bin": "../models/pot.bin"). Whoever knows
// where such files may come from decides: the content library by its rule for files a content
// folder refers to (inside the folder, regular files, bounded in size), a test from a table.
using FileResolver = std::function<FileRead(std::string_view reference)>;

}  // namespace engine::gltf
