/*
 * Builds five primitive shapes on the processor, turns their triangles outwards and uploads them
 * once in the constructor. Get then hands out either one of those or the uploaded copy of a mesh's
 * own geometry, made on demand and checked against its source at each call. Both kinds share one
 * vertex layout and one upload path, so Draw treats them alike. GpuMesh is a plain holder of GL
 * names without a destructor: whoever drops one calls Free first, and a GL context must be current
 * from construction to destruction.
 */
#include "engine/render_gl/MeshCache.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Mesh.h"

namespace engine::render_gl {

namespace {

// Interleaved as the vertex buffer stores it; Upload describes the same fields with offsetof, so a
// change here needs one there. The primitives give no texture coordinates and keep (0,0).
struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 texCoord{0.0f};
};

struct Geometry {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    // A flat quad from four corners in order around it, cut into a grid of cells (one: the
    // light is worked out per pixel, and a software rasteriser sets up every triangle on the
    // drawing thread and shades the pixel blocks along every edge, inside or not).
    void Quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 normal,
              int cells = kCells) {
        // Indices count from the vertices already present, so several quads can share one
        // Geometry, as the cube's six faces do.
        const auto base = static_cast<GLuint>(vertices.size());
        for (int j = 0; j <= cells; ++j) {
            const float v = static_cast<float>(j) / static_cast<float>(cells);
            for (int i = 0; i <= cells; ++i) {
                const float u = static_cast<float>(i) / static_cast<float>(cells);
                // Blends along a-b and d-c by u, then between those two by v. With one cell the
                // vertices come out as a, b, d, c.
                vertices.push_back({glm::mix(glm::mix(a, b, u), glm::mix(d, c, u), v), normal});
            }
        }
        const auto row = static_cast<GLuint>(cells + 1);
        for (GLuint j = 0; j < static_cast<GLuint>(cells); ++j) {
            for (GLuint i = 0; i < static_cast<GLuint>(cells); ++i) {
                const GLuint p = base + j * row + i;
                // Two triangles per cell, sharing the diagonal from p. With one cell a row holds 2
                // vertices, giving 0,1,3 and 0,3,2: a-b-c and a-c-d.
                indices.insert(indices.end(), {p, p + 1, p + row + 1, p, p + row + 1, p + row});
            }
        }
    }
    static constexpr int kCells = 1;
};

// Each face gets its own four vertices, so normals stay flat at the edges: 24 vertices and 36
// indices. The corner order is the same for both sides of an axis, so one of the two winds inwards
// until WindOutwards turns it.
Geometry Cube() {
    Geometry g;
    for (int axis = 0; axis < 3; ++axis) {
        for (float side : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = side;
            glm::vec3 u(0.0f), v(0.0f);
            u[(axis + 1) % 3] = 0.5f;
            v[(axis + 2) % 3] = 0.5f;
            const glm::vec3 c = n * 0.5f;
            g.Quad(c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    }
    return g;
}

Geometry Sphere() {
    Geometry g;
    constexpr int kRings = 12, kSegments = 20;
    // Both loops include their end, giving 13 x 21 vertices. The last column repeats the first
    // position to close the seam, and the pole rows gather at one point, where some triangles have
    // practically no area.
    for (int r = 0; r <= kRings; ++r) {
        const float theta = glm::pi<float>() * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
            const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi)};
            g.vertices.push_back({n * 0.5f, n});
        }
    }
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            // The same segment on this ring and the next, a row being 21 vertices long: r = 1, s =
            // 2 gives a = 23 and b = 44.
            const auto a = static_cast<GLuint>(r * (kSegments + 1) + s);
            const GLuint b = a + kSegments + 1;
            g.indices.insert(g.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
    }
    return g;
}

Geometry Cylinder() {
    Geometry g;
    constexpr int kSegments = 24;
    for (int s = 0; s < kSegments; ++s) {
        const float a0 = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
        const float a1 = glm::two_pi<float>() * static_cast<float>(s + 1) / kSegments;
        // The rim points have radius 0.5 at height 0, so doubling one gives the unit normal of the
        // side, and adding or subtracting up gives the height from -1 to 1.
        const glm::vec3 p0{0.5f * std::cos(a0), 0.0f, 0.5f * std::sin(a0)};
        const glm::vec3 p1{0.5f * std::cos(a1), 0.0f, 0.5f * std::sin(a1)};
        const glm::vec3 up{0, 1, 0};
        const auto base = static_cast<GLuint>(g.vertices.size());
        g.vertices.push_back({p0 - up, p0 * 2.0f});
        g.vertices.push_back({p1 - up, p1 * 2.0f});
        g.vertices.push_back({p1 + up, p1 * 2.0f});
        g.vertices.push_back({p0 + up, p0 * 2.0f});
        g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        // The caps are fans, one triangle per segment, with vertices of their own because their
        // normals point along the axis rather than outwards.
        for (float side : {-1.0f, 1.0f}) {
            const auto cap = static_cast<GLuint>(g.vertices.size());
            g.vertices.push_back({up * side, up * side});
            g.vertices.push_back({p0 + up * side, up * side});
            g.vertices.push_back({p1 + up * side, up * side});
            g.indices.insert(g.indices.end(), {cap, cap + 1, cap + 2});
        }
    }
    return g;
}

Geometry Quad() {
    Geometry g;
    g.Quad({-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return g;
}

Geometry Plane() {
    Geometry g;
    g.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 1, 0});
    return g;
}

// Turns every triangle to wind counter-clockwise seen from outside (where its normals point),
// so back faces can be culled whatever order the builders above made them in.
void WindOutwards(Geometry& g) {
    for (std::size_t t = 0; t + 2 < g.indices.size(); t += 3) {
        const Vertex& a = g.vertices[g.indices[t]];
        const Vertex& b = g.vertices[g.indices[t + 1]];
        const Vertex& c = g.vertices[g.indices[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A negative dot product means the triangle faces against its normals; swapping two
        // corners reverses it. The quad's corners, for one, wind towards +Z while its normal is
        // -Z, so both its triangles are swapped.
        if (glm::dot(face, a.normal + b.normal + c.normal) < 0.0f) {
            std::swap(g.indices[t + 1], g.indices[t + 2]);
        }
    }
}

// Fills in the GL names only; the callers add ranges and bounds.
MeshCache::GpuMesh Upload(const std::vector<Vertex>& vertices,
                          const std::vector<std::uint32_t>& indices) {
    MeshCache::GpuMesh mesh;
    glGenVertexArrays(1, &mesh.vertexArray);
    glGenBuffers(2, mesh.buffers);
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                 vertices.data(), GL_STATIC_DRAW);
    // The vertex array records the index buffer binding, so this must happen while the array is
    // bound, and the array is unbound before anything else touches that binding.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));
    glBindVertexArray(0);
    return mesh;
}

// Takes the geometry by value because rewinding edits the indices. The shapes are centred on the
// origin, so half the extent describes the whole box.
MeshCache::GpuMesh UploadPrimitive(Geometry g, glm::vec3 halfExtent) {
    WindOutwards(g);
    MeshCache::GpuMesh mesh = Upload(g.vertices, g.indices);
    mesh.ranges.push_back({0, static_cast<GLsizei>(g.indices.size())});
    mesh.boundsMin = -halfExtent;
    mesh.boundsMax = halfExtent;
    return mesh;
}

// Resetting the struct clears the deleted names, and GL ignores a delete of 0, so freeing it again
// does no harm.
void Free(MeshCache::GpuMesh& mesh) {
    glDeleteBuffers(2, mesh.buffers);
    glDeleteVertexArrays(1, &mesh.vertexArray);
    mesh = {};
}

}  // namespace

MeshCache::MeshCache() {
    primitives_[static_cast<int>(Shape::Cube)] = UploadPrimitive(Cube(), glm::vec3(0.5f));
    primitives_[static_cast<int>(Shape::Sphere)] = UploadPrimitive(Sphere(), glm::vec3(0.5f));
    primitives_[static_cast<int>(Shape::Cylinder)] =
        UploadPrimitive(Cylinder(), {0.5f, 1.0f, 0.5f});
    primitives_[static_cast<int>(Shape::Quad)] = UploadPrimitive(Quad(), {0.5f, 0.5f, 0.0f});
    primitives_[static_cast<int>(Shape::Plane)] = UploadPrimitive(Plane(), {5.0f, 0.0f, 5.0f});
}

MeshCache::~MeshCache() {
    for (GpuMesh& mesh : primitives_) Free(mesh);
    for (auto& [key, asset] : assets_) Free(asset.gpu);
}

MeshCache::Shape MeshCache::ShapeFor(std::string_view meshName) {
    std::string name(meshName);
    // The cast to unsigned char matters: tolower is undefined for negative values, which plain
    // char can hold for non-ASCII bytes.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    // The first match wins, so a name with both "sphere" and "plane" in it is a sphere.
    if (has("sphere")) return Shape::Sphere;
    if (has("cylinder") || has("capsule")) return Shape::Cylinder;
    if (has("quad")) return Shape::Quad;
    if (has("plane")) return Shape::Plane;
    return Shape::Cube;
}

const MeshCache::GpuMesh& MeshCache::Primitive(Shape shape) const {
    return primitives_[static_cast<int>(shape)];
}

// The mesh must not be null. The returned reference survives later insertions into the map, but
// ends when ReleaseUnused drops the entry or a later Get finds new geometry on the same mesh.
const MeshCache::GpuMesh& MeshCache::Get(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh->hasGeometry()) return Primitive(ShapeFor(mesh->name()));
    const MeshGeometry& geometry = mesh->geometry();
    auto found = assets_.find(mesh.get());
    if (found != assets_.end()) {
        // Neither owner ordering before the other means both pointers share one control block. The
        // weak pointer keeps that block allocated, so a new mesh at an old address cannot pass for
        // the old one. Vertex contents are not compared, just addresses and counts.
        const Asset& asset = found->second;
        // A gone mesh's address may be taken by a new one; geometry set anew has new vectors.
        const bool same = !asset.mesh.owner_before(mesh) && !mesh.owner_before(asset.mesh) &&
                          asset.positions == geometry.positions.data() &&
                          asset.indices == geometry.indices.data() &&
                          asset.vertexCount == geometry.positions.size() &&
                          asset.indexCount == geometry.indices.size();
        if (same) return asset.gpu;
        Free(found->second.gpu);
        assets_.erase(found);
    }
    // Interleaves the separate arrays. The position count drives the loop, so normals and texture
    // coordinates must be at least as long.
    std::vector<Vertex> vertices(geometry.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
        vertices[i] = {geometry.positions[i], geometry.normals[i], geometry.texCoords[i]};
    Asset asset{mesh,
                geometry.positions.data(),
                geometry.indices.data(),
                geometry.positions.size(),
                geometry.indices.size(),
                Upload(vertices, geometry.indices)};
    for (const SubMesh& sub : geometry.subMeshes) {
        asset.gpu.ranges.push_back(
            {static_cast<GLsizei>(sub.firstIndex), static_cast<GLsizei>(sub.indexCount)});
    }
    asset.gpu.boundsMin = mesh->boundsMin();
    asset.gpu.boundsMax = mesh->boundsMax();
    // Counts repeated uploads of changed geometry too, but not the primitives.
    ++uploads_;
    return assets_.emplace(mesh.get(), std::move(asset)).first->second.gpu;
}

void MeshCache::ReleaseUnused() {
    for (auto it = assets_.begin(); it != assets_.end();) {
        // Freed before the erase, which would otherwise lose the GL names. Erase returns the next
        // entry, so the loop advances itself only when it keeps one.
        if (it->second.mesh.expired()) {
            Free(it->second.gpu);
            it = assets_.erase(it);
        } else {
            ++it;
        }
    }
}

// GL wants the start as a byte offset into the index buffer: first index 36 becomes 144. The
// vertex array stays bound afterwards.
void MeshCache::Draw(const GpuMesh& mesh, Range range) {
    glBindVertexArray(mesh.vertexArray);
    glDrawElements(GL_TRIANGLES, range.indexCount, GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(range.firstIndex) *
                                                 sizeof(std::uint32_t)));
}

}  // namespace engine::render_gl
