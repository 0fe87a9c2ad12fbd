#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/vec3.hpp>

namespace engine {
class Mesh;
}

namespace engine::render_gl {

// Meshes on the GPU: positions, normals and texture coordinates, 32-bit indexed triangles, one
// index range per sub-mesh.
//
// A mesh asset with geometry is uploaded the first time it is drawn and kept, keyed by the
// shared mesh's identity (the asset, never its name), until the asset goes: ReleaseUnused frees
// the copies of meshes no one holds any more. A mesh named only (the old content form) has no
// geometry and draws as the unit primitive its name stands for; those are made once. Sizes of
// the primitives follow the usual ones: a cube of side 1, a sphere of diameter 1, a cylinder and
// capsule of diameter 1 and height 2, a quad of side 1 facing -Z, a plane of 10 x 10 facing up.
class MeshCache {
public:
    enum class Shape { Cube, Sphere, Cylinder, Quad, Plane };

    struct Range {
        GLsizei firstIndex = 0;
        GLsizei indexCount = 0;
    };
    struct GpuMesh {
        GLuint vertexArray = 0;
        GLuint buffers[2] = {0, 0};
        // One per sub-mesh of an asset, in its order; one for a primitive.
        std::vector<Range> ranges;
        // The box around the vertices, in the mesh's frame.
        glm::vec3 boundsMin{0.0f};
        glm::vec3 boundsMax{0.0f};
    };

    MeshCache();
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The shape a mesh name stands for: a primitive's name anywhere in it, any case ("Sphere",
    // "TomatoSPHERE", "pot_cylinder"); a name that names none, as authored meshes do, is a cube.
    static Shape ShapeFor(std::string_view meshName);

    // The GPU copy of a mesh: its geometry (uploaded on first sight, and again when geometry
    // was set on it anew), or without geometry the primitive its name stands for.
    const GpuMesh& Get(const std::shared_ptr<Mesh>& mesh);
    const GpuMesh& Primitive(Shape shape) const;
    // Frees the copies of mesh assets that are gone.
    void ReleaseUnused();

    // Mesh assets uploaded so far, and those held on the GPU now.
    int uploads() const { return uploads_; }
    std::size_t residentMeshes() const { return assets_.size(); }

    // Binds the mesh's vertex array and draws one of its ranges.
    static void Draw(const GpuMesh& mesh, Range range);

private:
    struct Asset {
        std::weak_ptr<Mesh> mesh;
        // What the copy was made from: geometry set anew lives in new vectors.
        const void* positions = nullptr;
        const void* indices = nullptr;
        std::size_t vertexCount = 0;
        std::size_t indexCount = 0;
        GpuMesh gpu;
    };

    GpuMesh primitives_[5];
    std::unordered_map<const Mesh*, Asset> assets_;
    int uploads_ = 0;
};

}  // namespace engine::render_gl
