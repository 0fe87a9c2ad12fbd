#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render_gl/MeshCache.h"
#include "engine/render_gl/View.h"

namespace engine {
class Engine;
class Mesh;
}  // namespace engine

namespace engine::render_gl {

class ParticleRenderer;
class RenderTarget;
class WidgetRenderer;

// One view of a frame and the target its picture goes to.
struct ViewTarget {
    View view;
    const RenderTarget* target = nullptr;
};

// Draws an engine's scene from its render state, which it reads and never changes, once for
// each view of a frame, into that view's target: a window has one view, a headset two, and the
// scene is gathered once for all of them.
//
// Every enabled mesh renderer of the active objects draws its filter's mesh under its object's
// transform: a mesh with geometry one draw per sub-mesh, a mesh named only as the unit primitive
// its name stands for (MeshCache). A sub-mesh's colour is its surface material's base colour
// times the renderer's material for that slot (the first material for slots it lacks: the
// game's colour, as cooking changes it), plus the emission ("_EmissionColor", scaled by its
// alpha); transparent when its alpha is below 1 or its surface blends. Lit by the ambient light
// and up to kMaxLights enabled lamps. Then the particle effects, the pictures and the text.
class SceneRenderer {
public:
    static constexpr int kMaxLights = 8;
    // The sky behind everything, as content colours are: sRGB.
    static constexpr glm::vec4 kDefaultClearColour{0.55f, 0.7f, 0.85f, 1.0f};

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // One frame: each view cleared and drawn into its target, in order.
    void Draw(Engine& engine, std::span<const ViewTarget> views);

    void SetClearColour(glm::vec4 colour) { clearColour_ = colour; }
    const MeshCache& meshes() const { return *meshes_; }
    // Mesh draws of the last frame, all views together.
    int meshDraws() const { return meshDraws_; }

private:
    struct LitProgram;
    struct Item {
        glm::mat4 model;
        const MeshCache::GpuMesh* mesh;
        MeshCache::Range range;
        glm::vec4 colour;    // linear, with its alpha
        glm::vec3 emission;  // linear
        float metallic = 0.0f;
        float roughness = 1.0f;
        bool doubleSided = false;
        float depth = 0.0f;
    };
    // The frame's lamps, each array as the shaders take it.
    struct Lamps {
        std::vector<glm::vec4> positions;
        std::vector<glm::vec3> directions, colours, falloffs;
    };

    void Gather(Engine& engine);
    void DrawMeshes(const View& view, std::uint64_t stamp);
    LitProgram& Program(bool specular);

    // One program per lamp count and highlight, made when first needed.
    std::array<std::array<std::unique_ptr<LitProgram>, 2>, kMaxLights + 1> lit_;
    Lamps lamps_;
    glm::vec3 ambient_{0.0f};
    std::unique_ptr<MeshCache> meshes_;
    std::unique_ptr<ParticleRenderer> particles_;
    std::unique_ptr<WidgetRenderer> widgets_;
    std::vector<Item> opaque_, transparent_;
    glm::vec4 clearColour_ = kDefaultClearColour;
    int meshDraws_ = 0;
    // Counts the views drawn, so each program takes a view's uniforms once.
    std::uint64_t stamp_ = 0;
};

}  // namespace engine::render_gl
