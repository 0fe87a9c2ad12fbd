#pragma once

#include <string>
#include <string_view>

#include "engine/gltf/FileResolver.h"

namespace engine {

// What an asset kind's load step reaches beyond the asset's own entry: the files the entry
// names (a mesh's model file) and faults about them. Files are named relative to the asset file
// and read by the content folder's rule for files content refers to.
class AssetFiles {
public:
    virtual ~AssetFiles() = default;

    // The file `reference` names ("../models/pot.glb"), or why it may not be read.
    virtual gltf::FileRead Read(std::string_view reference) = 0;
    // The same for readers that read the files a file names (a model's buffers and textures).
    gltf::FileResolver Resolver() {
        return [this](std::string_view reference) { return Read(reference); };
    }

    // A fault at the member `key` of the asset's entry, in the asset file.
    virtual void Fault(std::string_view key, std::string message) = 0;
    // A fault inside a file the asset read: that file as Read named it, a pointer in it, what.
    virtual void FaultIn(std::string file, std::string pointer, std::string message) = 0;
};

}  // namespace engine
