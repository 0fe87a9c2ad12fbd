#pragma once

#include <string_view>

#include <epoxy/gl.h>

namespace engine::render_gl {

// The unit shapes meshes are drawn with, on the GPU: positions and normals, indexed triangles.
// Sizes follow the usual primitives: a cube of side 1, a sphere of diameter 1, a cylinder and
// capsule of diameter 1 and height 2, a quad of side 1 facing -Z, a plane of 10 x 10 facing up.
class MeshLibrary {
public:
    enum class Shape { Cube, Sphere, Cylinder, Quad, Plane };

    struct GpuMesh {
        GLuint vertexArray = 0;
        GLuint buffers[2] = {0, 0};
        GLsizei indexCount = 0;
    };

    MeshLibrary();
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // The shape a mesh name stands for: a primitive's name anywhere in it, any case ("Sphere",
    // "TomatoSphere", "pot_cylinder"); a name that names none, as authored meshes do, is a cube.
    static Shape ShapeFor(std::string_view meshName);

    void Draw(Shape shape) const;

private:
    GpuMesh meshes_[5];
};

}  // namespace engine::render_gl
