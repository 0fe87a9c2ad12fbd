/*
 * Draws a flat-coloured box against the sky into one offscreen target, runs the FXAA pass from it
 * into a second, and counts in both pictures the pixels that match neither colour. Smoothing shows
 * as such blends appearing along the slanted edges. Without an OpenGL context the test is skipped.
 */
#include "engine/render_gl/FxaaPass.h"

#include <gtest/gtest.h>

#include <memory>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render_gl/RenderTarget.h"
#include "engine/render_gl/SceneRenderer.h"
#include "engine/render_gl/Screenshot.h"
#include "tests/render_gl/GlContext.h"

namespace engine::render_gl {
namespace {

// The projection below spells out the same 4:3 aspect, so the two have to change together.
constexpr glm::ivec2 kFxaaSize{160, 120};

// Pixels neither the sky's colour nor the box's: blends of the two.
int Blended(const Screenshot& shot, glm::vec3 box) {
    // The top left pixel stands for the sky, so the scene must leave that corner empty.
    const glm::vec3 sky = shot.At(0, 0);
    int blended = 0;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const glm::vec3 p = shot.At(x, y);
            if (glm::length(p - sky) > 0.05f && glm::length(p - box) > 0.05f) ++blended;
        }
    }
    return blended;
}

TEST(FxaaPass, SmoothsTheEdgesOfAPictureAndLeavesItsFlatPartsAlone) {
    // Declared first so that it is current before any GL object is made and is destroyed after all
    // of them.
    test::GlContext context;
    if (context.failed()) GTEST_SKIP() << context.error();
    Engine engine;
    {
        // A box turned on its corner, lit head on without ambient light: one flat colour
        // against the sky, with slanted edges.
        SceneBatch scene(engine);
        scene.Object("Sun").Add<Light>(
            [](Light& light) { light.SetType(Light::Type::Directional); });
        auto box = scene.Object("Box")
                       .Position({0, 0, 0.5f})
                       .Rotation(glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 0, 1)))
                       .LocalScale(glm::vec3(0.15f));
        // This mesh has no geometry of its own; its name makes the renderer draw a cube.
        box.Add<MeshFilter>([](MeshFilter& f) { f.SetSharedMesh(std::make_shared<Mesh>("Cube")); });
        box.Add<MeshRenderer>([](MeshRenderer& r) {
            auto material = std::make_shared<Material>();
            material->SetColor({0.9f, 0.2f, 0.1f, 1.0f});
            r.SetSharedMaterial(material);
        });
        scene.Commit();
    }
    // The ambient light is set through a static call, which needs this engine to be the current
    // one.
    Engine::Scope scope(engine);
    RenderSettings::SetAmbientLight({0, 0, 0, 1});
    SceneRenderer renderer;
    const RenderTarget drawn = RenderTarget::Offscreen(kFxaaSize);
    const RenderTarget smoothed = RenderTarget::Offscreen(kFxaaSize);
    const View eye{glm::mat4(1.0f),
                   glm::perspectiveLH_NO(glm::radians(60.0f), 4.0f / 3.0f, 0.03f, 100.0f),
                   kFxaaSize};
    const ViewTarget view{eye, &drawn};
    renderer.Draw(engine, {&view, 1});
    FxaaPass fxaa;
    fxaa.Apply(drawn, smoothed);
    const Screenshot before = drawn.Read();
    const Screenshot after = smoothed.Read();

    const glm::vec3 box = before.At(kFxaaSize.x / 2, kFxaaSize.y / 2);
    // No blends may exist before the pass, or those counted afterwards could not be put down to
    // it.
    EXPECT_EQ(Blended(before, box), 0);
    EXPECT_GT(Blended(after, box), 30);
    // The middle of the box and the sky's corner are as they were.
    EXPECT_EQ(glm::vec3(after.At(kFxaaSize.x / 2, kFxaaSize.y / 2)), box);
    EXPECT_EQ(after.At(2, 2), before.At(2, 2));
}

}  // namespace
}  // namespace engine::render_gl
