#pragma once

#include <array>
#include <memory>

namespace engine {
class Engine;
}

namespace engine::render_gl {

struct View;
class MeshLibrary;
class ShaderProgram;

// Draws every enabled mesh renderer of an engine's active objects: its filter's mesh as a unit
// shape under the object's transform, in its shared material's colour (transparent when the
// colour's alpha is below 1) plus its emission ("_EmissionColor", scaled by its alpha), lit by
// the ambient light and up to eight enabled lamps. Reads the render state and changes nothing.
class SceneRenderer {
public:
    static constexpr int kMaxLights = 8;

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void Draw(engine::Engine& engine, const View& eye);

private:
    struct LitProgram;
    // One program per lamp count, made when first needed.
    std::array<std::unique_ptr<LitProgram>, kMaxLights + 1> lit_;
    std::unique_ptr<MeshLibrary> meshes_;
};

}  // namespace engine::render_gl
