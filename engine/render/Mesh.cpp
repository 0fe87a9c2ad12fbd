/*
 * Checks a mesh's geometry as a whole, then takes it over. The checks and the bounds work on the
 * by-value parameter and locals, and members are written only after the last check, so rejected
 * geometry leaves the mesh as it was.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include <glm/common.hpp>

namespace engine {

namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

void Mesh::SetGeometry(MeshGeometry geometry) {
    const std::size_t vertices = geometry.positions.size();
    // Keeps the narrowing to int for vertexCount_ below exact.
    if (vertices > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::invalid_argument("mesh \"" + name_ + "\": too many vertices");
    if (geometry.normals.size() != vertices || geometry.texCoords.size() != vertices)
        throw std::invalid_argument("mesh \"" + name_ +
                                    "\": normals and texture coordinates must match positions");
    if (geometry.indices.size() % 3 != 0)
        throw std::invalid_argument("mesh \"" + name_ + "\": indices must make whole triangles");
    for (std::uint32_t index : geometry.indices) {
        if (index >= vertices)
            throw std::invalid_argument("mesh \"" + name_ + "\": index " + std::to_string(index) +
                                        " is past the " + std::to_string(vertices) + " vertices");
    }
    // Where the next sub-mesh must start; 64 bits keep firstIndex + indexCount from wrapping. With
    // 9 indices, runs {0, 6} and {6, 3} move it 0, 6, 9; a second run starting at 3 or 7 throws.
    std::uint64_t next = 0;
    for (const SubMesh& sub : geometry.subMeshes) {
        if (sub.firstIndex != next || sub.indexCount % 3 != 0 ||
            std::uint64_t{sub.firstIndex} + sub.indexCount > geometry.indices.size())
            throw std::invalid_argument("mesh \"" + name_ +
                                        "\": sub-meshes must cover the indices in order, "
                                        "whole triangles each");
        next = std::uint64_t{sub.firstIndex} + sub.indexCount;
    }
    // Without sub-meshes this stays 0, so only an empty index list passes.
    if (next != geometry.indices.size())
        throw std::invalid_argument("mesh \"" + name_ + "\": sub-meshes must cover the indices");

    glm::vec3 low(0.0f), high(0.0f);
    for (std::size_t i = 0; i < vertices; ++i) {
        const glm::vec3 p = geometry.positions[i];
        if (!Finite(p)) throw std::invalid_argument("mesh \"" + name_ + "\": a position is not finite");
        // The first position seeds the box; starting from zero would stretch it to the origin.
        low = i == 0 ? p : glm::min(low, p);
        high = i == 0 ? p : glm::max(high, p);
    }
    geometry_ = std::move(geometry);
    vertexCount_ = static_cast<int>(vertices);
    boundsMin_ = low;
    boundsMax_ = high;
}

}  // namespace engine
