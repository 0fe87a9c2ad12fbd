#include "engine/render_gl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SurfaceMaterial.h"
#include "engine/render_gl/ParticleRenderer.h"
#include "engine/render_gl/RenderTarget.h"
#include "engine/render_gl/ShaderProgram.h"
#include "engine/render_gl/WidgetRenderer.h"

namespace engine::render_gl {

namespace {

// Lambert lighting per vertex, with the lamp count built in (LAMPS, defined before this text):
// software rasterisers pay for every instruction of every pixel, and run every branch, so the
// light is worked out at the vertices (the meshes are fine enough for it) and summed without
// branches. Each lamp is a point `uLampPosition.xyz - world * w` away: w 1 for a point or spot
// light at xyz, w 0 for a directional light shining towards -xyz. uLampFalloff: 1 / range
// (0: no falloff), and the spot's cone as the cosines where its light starts and is full (a
// cone that always passes for the others).
const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec3 uAmbient;
uniform vec3 uEye;
#if LAMPS > 0
uniform vec4 uLampPosition[LAMPS];
uniform vec3 uLampDirection[LAMPS];
uniform vec3 uLampColor[LAMPS];
uniform vec3 uLampFalloff[LAMPS];
#endif
out vec3 vLight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    // Faces are not culled; one seen from behind is lit as its front would be.
    if (dot(n, uEye - world.xyz) < 0.0) n = -n;
    vec3 light = uAmbient;
#if LAMPS > 0
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uLampPosition[i].xyz - world.xyz * uLampPosition[i].w;
        float distance = length(d);
        vec3 toLight = d / max(distance, 1e-4);
        float x = distance * uLampFalloff[i].x;
        float r = clamp(1.0 - x * x, 0.0, 1.0);
        float cone = smoothstep(uLampFalloff[i].y, uLampFalloff[i].z,
                                dot(-toLight, uLampDirection[i]));
        light += uLampColor[i] * max(dot(n, toLight), 0.0) * r * r * cone;
    }
#endif
    vLight = light;
    gl_Position = uViewProjection * world;
}
)";

const char* kFragment = R"(#version 330 core
in vec3 vLight;
uniform vec4 uColor;
uniform vec3 uEmission;
out vec4 fragColor;
void main() {
    fragColor = vec4(uColor.rgb * vLight + uEmission, uColor.a);
}
)";

struct Lamp {
    glm::vec4 position;
    glm::vec3 direction;
    glm::vec3 colour;
    glm::vec3 falloff;
};

std::string LitVertexSource(int lamps) {
    return "#version 330 core\n#define LAMPS " + std::to_string(lamps) + "\n" + kVertex;
}

// The spot lights' cone: the engine keeps no angle, so a cone of about 50 degrees with a soft edge.
constexpr float kSpotEdge = 0.85f;
constexpr float kSpotFull = 0.95f;

}  // namespace

// A lit program with its uniforms' locations, looked up once.
struct SceneRenderer::LitProgram {
    explicit LitProgram(int lamps)
        : program(LitVertexSource(lamps).c_str(), kFragment),
          model(program.Uniform("uModel")),
          normalMatrix(program.Uniform("uNormalMatrix")),
          viewProjection(program.Uniform("uViewProjection")),
          ambient(program.Uniform("uAmbient")),
          eye(program.Uniform("uEye")),
          colour(program.Uniform("uColor")),
          emission(program.Uniform("uEmission")),
          lampPosition(program.Uniform("uLampPosition")),
          lampDirection(program.Uniform("uLampDirection")),
          lampColour(program.Uniform("uLampColor")),
          lampFalloff(program.Uniform("uLampFalloff")) {}

    ShaderProgram program;
    GLint model, normalMatrix, viewProjection, ambient, eye, colour, emission;
    GLint lampPosition, lampDirection, lampColour, lampFalloff;
};

SceneRenderer::SceneRenderer()
    : meshes_(std::make_unique<MeshCache>()),
      particles_(std::make_unique<ParticleRenderer>()),
      widgets_(std::make_unique<WidgetRenderer>()) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(Engine& engine, std::span<const ViewTarget> views) {
    Engine::Scope scope(engine);
    meshDraws_ = 0;
    LitProgram& lit = Gather(engine);
    widgets_->Gather(engine);
    for (const ViewTarget& each : views) {
        each.target->Begin();
        if (each.view.viewport.x > 0 && each.view.viewport.y > 0)
            glViewport(0, 0, each.view.viewport.x, each.view.viewport.y);
        glClearColor(clearColour_.r, clearColour_.g, clearColour_.b, clearColour_.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawMeshes(lit, each.view);
        particles_->Draw(engine, each.view);
        widgets_->Draw(each.view);
        each.target->End();
    }
    // Copies of meshes whose assets went with the objects of a scene that was left.
    meshes_->ReleaseUnused();
}

SceneRenderer::LitProgram& SceneRenderer::Gather(Engine& engine) {
    std::vector<Lamp> lamps;
    for (Light* light : engine.FindObjectsOfType<Light>()) {
        if (static_cast<int>(lamps.size()) == kMaxLights) break;
        const Transform& t = light->transform();
        const glm::vec3 colour = glm::vec3(light->color()) * light->intensity();
        const float inverseRange = light->range() > 0.0f ? 1.0f / light->range() : 0.0f;
        switch (light->type()) {
            case Light::Type::Directional:
                lamps.push_back(
                    {glm::vec4(-t.forward(), 0.0f), t.forward(), colour, {0.0f, -3.0f, -2.0f}});
                break;
            case Light::Type::Spot:
                lamps.push_back({glm::vec4(t.position(), 1.0f),
                                 t.forward(),
                                 colour,
                                 {inverseRange, kSpotEdge, kSpotFull}});
                break;
            case Light::Type::Point:
                lamps.push_back({glm::vec4(t.position(), 1.0f),
                                 t.forward(),
                                 colour,
                                 {inverseRange, -3.0f, -2.0f}});
                break;
        }
    }

    std::unique_ptr<LitProgram>& lit = lit_[lamps.size()];
    if (!lit) lit = std::make_unique<LitProgram>(static_cast<int>(lamps.size()));
    lit->program.Use();
    ShaderProgram::Set(lit->ambient, glm::vec3(RenderSettings::ambientLight()));
    if (!lamps.empty()) {
        // Each array in one call.
        const auto count = static_cast<GLsizei>(lamps.size());
        std::vector<glm::vec4> positions;
        std::vector<glm::vec3> directions, colours, falloffs;
        for (const Lamp& lamp : lamps) {
            positions.push_back(lamp.position);
            directions.push_back(lamp.direction);
            colours.push_back(lamp.colour);
            falloffs.push_back(lamp.falloff);
        }
        glUniform4fv(lit->lampPosition, count, &positions[0].x);
        glUniform3fv(lit->lampDirection, count, &directions[0].x);
        glUniform3fv(lit->lampColour, count, &colours[0].x);
        glUniform3fv(lit->lampFalloff, count, &falloffs[0].x);
    }

    opaque_.clear();
    transparent_.clear();
    for (MeshRenderer* renderer : engine.FindObjectsOfType<MeshRenderer>()) {
        auto* filter = renderer->GetComponent<MeshFilter>();
        if (!filter || !filter->sharedMesh()) continue;
        const std::shared_ptr<Mesh>& mesh = filter->sharedMesh();
        const MeshCache::GpuMesh& gpu = meshes_->Get(mesh);
        const glm::mat4 model = renderer->transform().localToWorldMatrix();
        // The shared materials, read as they stand: asking for the instances would make them.
        const std::vector<std::shared_ptr<Material>>& materials = renderer->sharedMaterials();
        for (std::size_t part = 0; part < gpu.ranges.size(); ++part) {
            const std::shared_ptr<Material> material = part < materials.size() && materials[part]
                                                           ? materials[part]
                                                           : renderer->sharedMaterial();
            glm::vec4 colour = material ? material->color() : glm::vec4(1.0f);
            glm::vec3 emission(0.0f);
            if (material && material->HasProperty("_EmissionColor")) {
                const glm::vec4 e = material->GetColor("_EmissionColor");
                emission = glm::vec3(e) * e.a;
            }
            bool blends = false;
            if (mesh->hasGeometry()) {
                const SurfaceMaterial& surface = mesh->geometry().subMeshes[part].material;
                colour *= surface.baseColor;
                emission += surface.emissive;
                blends = surface.alphaMode == SurfaceMaterial::AlphaMode::Blend;
            }
            const Item item{model, &gpu, gpu.ranges[part], colour, emission};
            (blends || colour.a < 1.0f ? transparent_ : opaque_).push_back(item);
        }
    }
    return *lit;
}

void SceneRenderer::DrawMeshes(LitProgram& lit, const View& eye) {
    const glm::vec3 eyePosition = eye.EyePosition();
    const glm::mat4 viewProjection = eye.ViewProjection();
    lit.program.Use();
    ShaderProgram::Set(lit.viewProjection, viewProjection);
    ShaderProgram::Set(lit.eye, eyePosition);

    // Opaque ones by how near their nearest point is, so hidden pixels fail the depth test
    // before they are written: with large boxes around the eye, their centres would not say
    // which is in front.
    for (Item& item : opaque_) {
        const glm::vec3 local = glm::vec3(glm::inverse(item.model) * glm::vec4(eyePosition, 1.0f));
        const glm::vec3 nearest = glm::vec3(
            item.model *
            glm::vec4(glm::clamp(local, item.mesh->boundsMin, item.mesh->boundsMax), 1.0f));
        item.depth = glm::length(nearest - eyePosition);
        // A flattened object has no inverse: its centre has to do.
        if (!std::isfinite(item.depth))
            item.depth = glm::length(glm::vec3(item.model[3]) - eyePosition);
    }
    std::stable_sort(opaque_.begin(), opaque_.end(),
                     [](const Item& a, const Item& b) { return a.depth < b.depth; });
    // Blended ones farthest first by their centres, each over what lies behind it. A
    // perspective projection's w is the depth in front of the eye, whichever way it looks.
    for (Item& item : transparent_) item.depth = (viewProjection * item.model[3]).w;
    std::stable_sort(transparent_.begin(), transparent_.end(),
                     [](const Item& a, const Item& b) { return a.depth > b.depth; });

    glEnable(GL_DEPTH_TEST);
    // Back faces are culled, as a software rasteriser would otherwise fill each box twice. A face
    // that winds counter-clockwise seen from outside shows counter-clockwise when the view and
    // projection mirror the world (OpenGL's usual right-handed eye), clockwise when they do not
    // (the engine's eye, looking along +Z with +X on the right); a mirrored object flips it again.
    const bool viewMirrors = glm::determinant(viewProjection) < 0.0f;
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The winding only changes the rasteriser's state when it differs from the last draw's.
    GLenum frontFace = GL_CCW;
    glFrontFace(frontFace);
    auto draw = [&](const Item& item) {
        const bool mirrored = (glm::determinant(glm::mat3(item.model)) < 0.0f) != viewMirrors;
        const GLenum wanted = mirrored ? GL_CCW : GL_CW;
        if (wanted != frontFace) glFrontFace(frontFace = wanted);
        ShaderProgram::Set(lit.model, item.model);
        ShaderProgram::Set(lit.normalMatrix, glm::inverseTranspose(glm::mat3(item.model)));
        ShaderProgram::Set(lit.colour, item.colour);
        ShaderProgram::Set(lit.emission, item.emission);
        MeshCache::Draw(*item.mesh, item.range);
        ++meshDraws_;
    };
    glDisable(GL_BLEND);
    for (const Item& item : opaque_) draw(item);
    if (!transparent_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Item& item : transparent_) draw(item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

}  // namespace engine::render_gl
