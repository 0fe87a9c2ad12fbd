#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/SurfaceMaterial.h"

namespace engine {

// A run of a mesh's triangles drawn with one material: `indexCount` indices from `firstIndex`.
struct SubMesh {
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
    SurfaceMaterial material;

    friend bool operator==(const SubMesh&, const SubMesh&) = default;
};

// A mesh's geometry, in metres in the engine's frame (right +X, up +Y, forward +Z). Vertex i
// is positions[i], normals[i] and texCoords[i]; every three indices are a triangle, wound so
// that cross(b - a, c - a) points out of the surface (counter-clockwise seen from outside, as
// glTF winds them). Sub-meshes cover the indices, in order.
struct MeshGeometry {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> texCoords;
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;
};

// A mesh asset, held by std::shared_ptr; game code asks whether two objects show the same mesh,
// which is pointer identity, never a name match. A mesh named only (the old content form) has a
// vertex count and no geometry; one read from a model file has its geometry, and its vertex count
// is that of its positions.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh", int vertexCount = 0)
        : name_(std::move(name)), vertexCount_(vertexCount) {}

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    int vertexCount() const { return vertexCount_; }

    bool hasGeometry() const { return !geometry_.positions.empty(); }
    const MeshGeometry& geometry() const { return geometry_; }
    // Takes geometry whose parts agree (as many normals and texture coordinates as positions,
    // whole triangles, every index a vertex, sub-meshes inside the indices); throws
    // std::invalid_argument otherwise, so whoever draws a mesh may trust its indices.
    void SetGeometry(MeshGeometry geometry);

    // The box around the positions, in the mesh's frame; both zero without geometry.
    glm::vec3 boundsMin() const { return boundsMin_; }
    glm::vec3 boundsMax() const { return boundsMax_; }

private:
    std::string name_;
    int vertexCount_;
    MeshGeometry geometry_;
    glm::vec3 boundsMin_{0.0f};
    glm::vec3 boundsMax_{0.0f};
};

}  // namespace engine
