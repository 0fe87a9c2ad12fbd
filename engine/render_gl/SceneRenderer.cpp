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

// The light is worked out per pixel, with the lamp count and whether the surface has a
// highlight built in (LAMPS and SPECULAR, defined before this text): a software rasteriser runs
// every instruction of every pixel, and both sides of a branch, so each program has only what
// its surfaces need. Each lamp is a point `uLampPosition.xyz - world * w` away: w 1 for a point
// or spot light at xyz, w 0 for a directional light shining towards -xyz. uLampFalloff: 1 / range
// (0: no falloff), and the spot's cone as the cosines where its light starts and is full (a
// cone that always passes for the others).
//
// Colours arrive linear and leave sRGB-encoded: content colours are sRGB, so the renderer turns
// them linear before they are lit, and the picture stores what a screen shows.
//
// The surface is glTF's metallic-roughness, cheaply: a rough surface, metal or not, returns its
// base colour evenly (Lambert, as the ambient light does on every surface); a smoother one
// (SPECULAR) diffuses its base colour as far as it is not a metal and adds a normalised
// Blinn-Phong highlight, in its base colour for a metal and 4 % white for a dielectric, whose
// exponent (uSurface.y) comes from the roughness.
const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

const char* kSceneFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform vec2 uSurface;
#if LAMPS > 0
uniform vec4 uLampPosition[LAMPS];
uniform vec3 uLampDirection[LAMPS];
uniform vec3 uLampColor[LAMPS];
uniform vec3 uLampFalloff[LAMPS];
#endif
out vec4 fragColor;
vec3 Encode(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
void main() {
    // A double-sided surface seen from behind is lit as its back.
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 albedo = uBaseColor.rgb;
    vec3 light = uAmbient * albedo;
#if SPECULAR
    vec3 diffuse = albedo * (1.0 - uSurface.x);
    vec3 specular = mix(vec3(0.04), albedo, uSurface.x);
    vec3 v = normalize(uEye - vWorld);
    float norm = (uSurface.y + 8.0) / 8.0;
#endif
#if LAMPS > 0
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = uLampPosition[i].xyz - vWorld * uLampPosition[i].w;
        float distance = length(d);
        vec3 toLight = d / max(distance, 1e-4);
        float x = distance * uLampFalloff[i].x;
        float r = clamp(1.0 - x * x, 0.0, 1.0);
        float cone = smoothstep(uLampFalloff[i].y, uLampFalloff[i].z,
                                dot(-toLight, uLampDirection[i]));
        float lit = max(dot(n, toLight), 0.0) * r * r * cone;
#if SPECULAR
        vec3 h = normalize(toLight + v);
        vec3 surface = diffuse + specular * (norm * pow(max(dot(n, h), 1e-4), uSurface.y));
#else
        vec3 surface = albedo;
#endif
        light += uLampColor[i] * (lit * surface);
    }
#endif
    fragColor = vec4(Encode(light + uEmission), uBaseColor.a);
}
)";

struct Lamp {
    glm::vec4 position;
    glm::vec3 direction;
    glm::vec3 colour;
    glm::vec3 falloff;
};

std::string LitFragmentSource(int lamps, bool specular) {
    return "#version 330 core\n#define LAMPS " + std::to_string(lamps) + "\n#define SPECULAR " +
           (specular ? "1" : "0") + "\n" + kSceneFragment;
}

// The spot lights' cone: the engine keeps no angle, so a cone of about 50 degrees with a soft edge.
constexpr float kSpotEdge = 0.85f;
constexpr float kSpotFull = 0.95f;

// Rougher than this, a highlight is too broad to tell from Lambert's light.
constexpr float kRoughestHighlight = 0.9f;

float Linear(float srgb) {
    return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}
glm::vec3 Linear(glm::vec3 srgb) {
    return {Linear(srgb.r), Linear(srgb.g), Linear(srgb.b)};
}

// The Blinn-Phong exponent of a roughness, by the usual match of its lobe to GGX's.
float Shininess(float roughness) {
    const float r = std::clamp(roughness, 0.05f, 1.0f);
    return std::clamp(2.0f / (r * r * r * r) - 2.0f, 0.0f, 2048.0f);
}

}  // namespace

// A lit program with its uniforms' locations, looked up once.
struct SceneRenderer::LitProgram {
    LitProgram(int lamps, bool specular)
        : program(kSceneVertex, LitFragmentSource(lamps, specular).c_str()),
          model(program.Uniform("uModel")),
          normalMatrix(program.Uniform("uNormalMatrix")),
          viewProjection(program.Uniform("uViewProjection")),
          ambient(program.Uniform("uAmbient")),
          eye(program.Uniform("uEye")),
          baseColour(program.Uniform("uBaseColor")),
          emission(program.Uniform("uEmission")),
          surface(program.Uniform("uSurface")),
          lampPosition(program.Uniform("uLampPosition")),
          lampDirection(program.Uniform("uLampDirection")),
          lampColour(program.Uniform("uLampColor")),
          lampFalloff(program.Uniform("uLampFalloff")) {}

    ShaderProgram program;
    GLint model, normalMatrix, viewProjection, ambient, eye, baseColour, emission, surface;
    GLint lampPosition, lampDirection, lampColour, lampFalloff;
    // The view whose uniforms it holds.
    std::uint64_t stamp = 0;
};

SceneRenderer::SceneRenderer()
    : meshes_(std::make_unique<MeshCache>()),
      particles_(std::make_unique<ParticleRenderer>()),
      widgets_(std::make_unique<WidgetRenderer>()) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(Engine& engine, std::span<const ViewTarget> views) {
    Engine::Scope scope(engine);
    meshDraws_ = 0;
    Gather(engine);
    widgets_->Gather(engine);
    for (const ViewTarget& each : views) {
        each.target->Begin();
        if (each.view.viewport.x > 0 && each.view.viewport.y > 0)
            glViewport(0, 0, each.view.viewport.x, each.view.viewport.y);
        glClearColor(clearColour_.r, clearColour_.g, clearColour_.b, clearColour_.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawMeshes(each.view, ++stamp_);
        particles_->Draw(engine, each.view);
        widgets_->Draw(each.view);
        each.target->End();
    }
    // Copies of meshes whose assets went with the objects of a scene that was left.
    meshes_->ReleaseUnused();
}

SceneRenderer::LitProgram& SceneRenderer::Program(bool specular) {
    std::unique_ptr<LitProgram>& lit = lit_[lamps_.positions.size()][specular ? 1 : 0];
    if (!lit)
        lit = std::make_unique<LitProgram>(static_cast<int>(lamps_.positions.size()), specular);
    return *lit;
}

void SceneRenderer::Gather(Engine& engine) {
    lamps_ = {};
    for (Light* light : engine.FindObjectsOfType<Light>()) {
        if (static_cast<int>(lamps_.positions.size()) == kMaxLights) break;
        const Transform& t = light->transform();
        const float inverseRange = light->range() > 0.0f ? 1.0f / light->range() : 0.0f;
        switch (light->type()) {
            case Light::Type::Directional:
                lamps_.positions.push_back(glm::vec4(-t.forward(), 0.0f));
                lamps_.falloffs.push_back({0.0f, -3.0f, -2.0f});
                break;
            case Light::Type::Spot:
                lamps_.positions.push_back(glm::vec4(t.position(), 1.0f));
                lamps_.falloffs.push_back({inverseRange, kSpotEdge, kSpotFull});
                break;
            case Light::Type::Point:
                lamps_.positions.push_back(glm::vec4(t.position(), 1.0f));
                lamps_.falloffs.push_back({inverseRange, -3.0f, -2.0f});
                break;
        }
        lamps_.directions.push_back(t.forward());
        lamps_.colours.push_back(Linear(glm::vec3(light->color())) * light->intensity());
    }
    ambient_ = Linear(glm::vec3(RenderSettings::ambientLight()));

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
            const glm::vec4 game = material ? material->color() : glm::vec4(1.0f);
            Item item{model, &gpu, gpu.ranges[part], glm::vec4(Linear(glm::vec3(game)), game.a),
                      glm::vec3(0.0f)};
            if (material && material->HasProperty("_EmissionColor")) {
                const glm::vec4 e = material->GetColor("_EmissionColor");
                item.emission = Linear(glm::vec3(e)) * e.a;
            }
            // A mesh named only is a plain painted primitive; one with geometry has its surfaces.
            bool blends = false;
            if (mesh->hasGeometry()) {
                const SurfaceMaterial& surface = mesh->geometry().subMeshes[part].material;
                item.colour *= glm::vec4(glm::vec3(surface.baseColor), 1.0f);
                item.emission += surface.emissive;
                item.metallic = std::clamp(surface.metallic, 0.0f, 1.0f);
                item.roughness = std::clamp(surface.roughness, 0.0f, 1.0f);
                item.doubleSided = surface.doubleSided;
                switch (surface.alphaMode) {
                    case SurfaceMaterial::AlphaMode::Opaque:
                        break;
                    case SurfaceMaterial::AlphaMode::Mask:
                        // Untextured, a surface's alpha is one number: all of it shows or none.
                        if (surface.baseColor.a * item.colour.a < surface.alphaCutoff) continue;
                        item.colour.a = 1.0f;
                        break;
                    case SurfaceMaterial::AlphaMode::Blend:
                        item.colour.a *= surface.baseColor.a;
                        blends = true;
                        break;
                }
            }
            (blends || item.colour.a < 1.0f ? transparent_ : opaque_).push_back(item);
        }
    }
}

void SceneRenderer::DrawMeshes(const View& eye, std::uint64_t stamp) {
    const glm::vec3 eyePosition = eye.EyePosition();
    const glm::mat4 viewProjection = eye.ViewProjection();
    // A program takes the view's and the frame's uniforms the first time it draws in a view.
    LitProgram* current = nullptr;
    auto use = [&](bool specular) -> LitProgram& {
        LitProgram& lit = Program(specular);
        if (&lit == current) return lit;
        current = &lit;
        lit.program.Use();
        if (lit.stamp != stamp) {
            lit.stamp = stamp;
            ShaderProgram::Set(lit.viewProjection, viewProjection);
            ShaderProgram::Set(lit.eye, eyePosition);
            ShaderProgram::Set(lit.ambient, ambient_);
            if (const auto count = static_cast<GLsizei>(lamps_.positions.size()); count > 0) {
                glUniform4fv(lit.lampPosition, count, &lamps_.positions[0].x);
                glUniform3fv(lit.lampDirection, count, &lamps_.directions[0].x);
                glUniform3fv(lit.lampColour, count, &lamps_.colours[0].x);
                glUniform3fv(lit.lampFalloff, count, &lamps_.falloffs[0].x);
            }
        }
        return lit;
    };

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
    bool culling = true;
    auto draw = [&](const Item& item) {
        const bool mirrored = (glm::determinant(glm::mat3(item.model)) < 0.0f) != viewMirrors;
        const GLenum wanted = mirrored ? GL_CCW : GL_CW;
        if (wanted != frontFace) glFrontFace(frontFace = wanted);
        if (item.doubleSided == culling) {
            culling = !item.doubleSided;
            if (culling) {
                glEnable(GL_CULL_FACE);
            } else {
                glDisable(GL_CULL_FACE);
            }
        }
        const bool specular = item.roughness < kRoughestHighlight;
        LitProgram& lit = use(specular);
        ShaderProgram::Set(lit.model, item.model);
        ShaderProgram::Set(lit.normalMatrix, glm::inverseTranspose(glm::mat3(item.model)));
        ShaderProgram::Set(lit.baseColour, item.colour);
        ShaderProgram::Set(lit.emission, item.emission);
        glUniform2f(lit.surface, item.metallic, Shininess(item.roughness));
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
