#include "apps/desktop/gl/SceneRenderer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <glm/gtc/matrix_inverse.hpp>

#include "apps/desktop/gl/MeshLibrary.h"
#include "apps/desktop/gl/ShaderProgram.h"
#include "apps/desktop/sim/CameraView.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace desktop {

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

SceneRenderer::SceneRenderer() : meshes_(std::make_unique<MeshLibrary>()) {}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::Draw(engine::Engine& engine, const CameraView& eye) {
    engine::Engine::Scope scope(engine);
    std::vector<Lamp> lamps;
    for (engine::Light* light : engine.FindObjectsOfType<engine::Light>()) {
        if (static_cast<int>(lamps.size()) == kMaxLights) break;
        const engine::Transform& t = light->transform();
        const glm::vec3 colour = glm::vec3(light->color()) * light->intensity();
        const float inverseRange = light->range() > 0.0f ? 1.0f / light->range() : 0.0f;
        switch (light->type()) {
            case engine::Light::Type::Directional:
                lamps.push_back(
                    {glm::vec4(-t.forward(), 0.0f), t.forward(), colour, {0.0f, -3.0f, -2.0f}});
                break;
            case engine::Light::Type::Spot:
                lamps.push_back({glm::vec4(t.position(), 1.0f),
                                 t.forward(),
                                 colour,
                                 {inverseRange, kSpotEdge, kSpotFull}});
                break;
            case engine::Light::Type::Point:
                lamps.push_back({glm::vec4(t.position(), 1.0f),
                                 t.forward(),
                                 colour,
                                 {inverseRange, -3.0f, -2.0f}});
                break;
        }
    }

    std::unique_ptr<ShaderProgram>& lit = lit_[lamps.size()];
    if (!lit)
        lit = std::make_unique<ShaderProgram>(
            LitVertexSource(static_cast<int>(lamps.size())).c_str(), kFragment);
    lit->Use();
    lit->Set("uViewProjection", eye.ViewProjection());
    lit->Set("uEye", eye.position);
    lit->Set("uAmbient", glm::vec3(engine::RenderSettings::ambientLight()));
    for (std::size_t i = 0; i < lamps.size(); ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        lit->Set(("uLampPosition" + index).c_str(), lamps[i].position);
        lit->Set(("uLampDirection" + index).c_str(), lamps[i].direction);
        lit->Set(("uLampColor" + index).c_str(), lamps[i].colour);
        lit->Set(("uLampFalloff" + index).c_str(), lamps[i].falloff);
    }

    struct Item {
        glm::mat4 model;
        MeshLibrary::Shape shape;
        glm::vec4 colour;
        glm::vec3 emission;
    };
    std::vector<Item> opaque, transparent;
    for (engine::MeshRenderer* renderer : engine.FindObjectsOfType<engine::MeshRenderer>()) {
        auto* filter = renderer->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh()) continue;
        // The shared material, read as it stands: asking for the instance would make one.
        const std::shared_ptr<engine::Material> material = renderer->sharedMaterial();
        const glm::vec4 colour = material ? material->color() : glm::vec4(1.0f);
        glm::vec3 emission(0.0f);
        if (material && material->HasProperty("_EmissionColor")) {
            const glm::vec4 e = material->GetColor("_EmissionColor");
            emission = glm::vec3(e) * e.a;
        }
        Item item{renderer->transform().localToWorldMatrix(),
                  MeshLibrary::ShapeFor(filter->sharedMesh()->name()), colour, emission};
        (colour.a < 1.0f ? transparent : opaque).push_back(item);
    }

    // Nearest first, so hidden pixels fail the depth test before they are shaded.
    const glm::mat4 view = eye.ViewMatrix();
    auto depth = [&](const Item& item) { return (view * item.model[3]).z; };
    std::sort(opaque.begin(), opaque.end(),
              [&](const Item& a, const Item& b) { return depth(a) < depth(b); });
    // And blended ones farthest first, each over what lies behind it.
    std::sort(transparent.begin(), transparent.end(),
              [&](const Item& a, const Item& b) { return depth(a) > depth(b); });

    glEnable(GL_DEPTH_TEST);
    // Back faces are culled, as a software rasteriser would otherwise fill each box twice. The
    // eye's frame mirrors OpenGL's (it looks along +Z with +X on the right), so a face that
    // winds counter-clockwise seen from outside shows clockwise; a mirrored object flips it back.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    auto draw = [&](const Item& item) {
        glFrontFace(glm::determinant(glm::mat3(item.model)) >= 0.0f ? GL_CW : GL_CCW);
        lit->Set("uModel", item.model);
        lit->Set("uNormalMatrix", glm::inverseTranspose(glm::mat3(item.model)));
        lit->Set("uColor", item.colour);
        lit->Set("uEmission", item.emission);
        meshes_->Draw(item.shape);
    };
    glDisable(GL_BLEND);
    for (const Item& item : opaque) draw(item);
    if (!transparent.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (const Item& item : transparent) draw(item);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

}  // namespace desktop
