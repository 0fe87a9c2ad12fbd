#pragma once

#include <cstdint>
#include <vector>

#include "tools/modelgen/ModelDescription.h"

namespace modelgen {

// The model as a GLB file (glTF 2.0, binary), in glTF's frame: X mirrored and each triangle
// turned, as the engine's reader turns them back. Positions, normals and texture coordinates are
// rounded to 0.01 mm (or 1e-5), so the bytes do not hang on the last bit of a sine: the same
// description makes the same file. One node per mesh, at the origin, so viewers show them all.
std::vector<std::uint8_t> WriteGlb(const ModelFile& model);

}  // namespace modelgen
