#pragma once

#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace modelgen {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

// The triangles of a shape in the engine's frame (right +X, up +Y, forward +Z), in metres: every
// three indices wound so that cross(b - a, c - a) points the way the surface faces.
struct Surface {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    void Append(const Surface& other);
    // Moves, turns and scales it; normals follow, and a mirroring turns every triangle over.
    void Transform(const glm::mat4& matrix);
};

// A ring of a surface of revolution about Y: at radius r and height y, facing (nr, ny) in the
// plane through the axis.
struct Ring {
    float r;
    float y;
    float nr;
    float ny;
};

// Rings about Y, each strip's rings joined in turn (strips meet at creases), `segments` around.
Surface Revolve(const std::vector<std::vector<Ring>>& strips, int segments);

// A box of `size`, centred, its edges and corners rounded with radius `bevel` in `bevelSegments`
// steps, each flat face cut into `cells` by `cells`.
Surface Box(glm::vec3 size, float bevel, int bevelSegments, int cells);
// A profile of (radius, height) points turned about Y; the outside is on the right of the way
// the profile runs (up the outer wall, down the inner one). Where two segments meet at more
// than `creaseDegrees` the edge stays sharp, elsewhere the surface is smooth.
Surface Lathe(const std::vector<glm::vec2>& profile, int segments, float creaseDegrees);
// About Y, centred; caps at either end or not.
Surface Cylinder(float radius, float height, int segments, bool top, bool bottom);
Surface Sphere(float radius, int rings, int segments);
// About Y, centred, `height` from end to end.
Surface Capsule(float radius, float height, int rings, int segments);
// A bar handle along X, `length` from end to end and `thickness` across, on two posts standing
// `standoff` out from the surface at z = 0 towards -Z (the front of a door facing -Z).
Surface Handle(float length, float thickness, float standoff, int segments);

}  // namespace modelgen
