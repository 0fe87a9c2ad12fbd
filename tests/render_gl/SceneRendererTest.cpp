#include "engine/render_gl/SceneRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render_gl/RenderTarget.h"
#include "engine/render_gl/Screenshot.h"
#include "tests/render_gl/GlContext.h"

namespace engine::render_gl {
namespace {

constexpr glm::ivec2 kSize{160, 120};
constexpr float kFovDegrees = 60.0f;

// The engine's eye at `position`, looking along +Z with +X on the right, as the desktop's is.
View EngineEye(glm::vec3 position, glm::ivec2 size = kSize) {
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    return {glm::inverse(glm::translate(glm::mat4(1.0f), position)),
            glm::perspectiveLH_NO(glm::radians(kFovDegrees), aspect, 0.03f, 100.0f), size};
}

// OpenGL's usual eye, right-handed, at `position` looking along +Z: it sees the engine's world
// mirrored, its faces winding the other way on the screen.
View RightHandedEye(glm::vec3 position, glm::ivec2 size = kSize) {
    const float aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    return {glm::lookAtRH(position, position + glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)),
            glm::perspectiveRH_NO(glm::radians(kFovDegrees), aspect, 0.03f, 100.0f), size};
}

// The pixel a world point shows on, top row 0 as in a Screenshot.
glm::vec2 PixelOf(const View& view, glm::vec3 world) {
    const glm::vec4 clip = view.ViewProjection() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * static_cast<float>(view.viewport.x),
            (1.0f - ndc.y) * 0.5f * static_cast<float>(view.viewport.y)};
}

// A UV sphere of `radius` around the origin, wound counter-clockwise seen from outside; with
// `split`, its upper and lower halves are two sub-meshes coloured `upper` and `lower`.
MeshGeometry Sphere(float radius, bool split = false, glm::vec4 upper = glm::vec4(1.0f),
                    glm::vec4 lower = glm::vec4(1.0f)) {
    constexpr int kRings = 16, kSegments = 32;
    MeshGeometry g;
    for (int r = 0; r <= kRings; ++r) {
        const float theta = glm::pi<float>() * static_cast<float>(r) / kRings;
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = glm::two_pi<float>() * static_cast<float>(s) / kSegments;
            const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi)};
            g.positions.push_back(n * radius);
            g.normals.push_back(n);
            g.texCoords.push_back(
                {static_cast<float>(s) / kSegments, static_cast<float>(r) / kRings});
        }
    }
    for (int r = 0; r < kRings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<std::uint32_t>(r * (kSegments + 1) + s);
            const std::uint32_t b = a + kSegments + 1;
            // cross(b - a, a+1 - a) points out: down the ring, then along it.
            g.indices.insert(g.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    const auto half = static_cast<std::uint32_t>(g.indices.size() / 2);
    if (split) {
        g.subMeshes = {SubMesh{0, half, {}}, SubMesh{half, half, {}}};
        g.subMeshes[0].material.baseColor = upper;
        g.subMeshes[1].material.baseColor = lower;
    } else {
        g.subMeshes = {SubMesh{0, static_cast<std::uint32_t>(g.indices.size()), {}}};
        g.subMeshes[0].material.baseColor = upper;
    }
    for (SubMesh& sub : g.subMeshes) {
        // A plain painted surface: glTF's default would be a metal.
        sub.material.metallic = 0.0f;
    }
    return g;
}

float FromSky(glm::vec4 pixel) {
    return glm::length(glm::vec3(pixel) - glm::vec3(SceneRenderer::kDefaultClearColour));
}

struct Coverage {
    int pixels = 0;
    glm::vec2 centroid{0.0f};
    glm::ivec2 low{1 << 20}, high{-1};
};
// The pixels at least `fromSky` away from the sky's colour.
Coverage CoverageOf(const Screenshot& shot, float fromSky = 0.02f) {
    Coverage c;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (FromSky(shot.At(x, y)) < fromSky) continue;
            ++c.pixels;
            c.centroid += glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            c.low = glm::min(c.low, glm::ivec2(x, y));
            c.high = glm::max(c.high, glm::ivec2(x, y));
        }
    }
    if (c.pixels > 0) c.centroid /= static_cast<float>(c.pixels);
    return c;
}

// The pixels a surface of colour `colour` covers against the sky (as the picture stores it, in
// its top-left corner), a pixel it covers partly (a multisampled edge, blended into the sky)
// counting by how far it is from the sky.
float AreaOf(const Screenshot& shot, glm::vec4 colour) {
    const glm::vec3 sky = shot.At(0, 0);
    const float full = glm::length(glm::vec3(colour) - sky);
    float area = 0.0f;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x)
            area += std::min(glm::length(glm::vec3(shot.At(x, y)) - sky) / full, 1.0f);
    }
    return area;
}

class SceneRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { context_ = new test::GlContext(); }
    static void TearDownTestSuite() {
        delete context_;
        context_ = nullptr;
    }
    void SetUp() override {
        // Only a machine without Xvfb skips; ./test installs it, so in CI these always run.
        if (context_->failed()) GTEST_SKIP() << context_->error();
        engine_ = std::make_unique<Engine>();
        renderer_ = std::make_unique<SceneRenderer>();
        Engine::Scope scope(*engine_);
        RenderSettings::SetAmbientLight(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void TearDown() override {
        renderer_.reset();
        engine_.reset();
    }

    // A white directional light shining along +Z, onto faces that look at an eye behind them.
    void AddLight(float intensity = 1.0f) {
        SceneBatch scene(*engine_);
        scene.Object("Sun").Add<Light>([&](Light& light) {
            light.SetType(Light::Type::Directional);
            light.SetIntensity(intensity);
        });
        scene.Commit();
    }
    GameObject& AddMesh(const char* name, std::shared_ptr<Mesh> mesh, glm::vec3 position,
                        glm::vec4 colour = glm::vec4(1.0f), glm::vec3 scale = glm::vec3(1.0f)) {
        SceneBatch scene(*engine_);
        auto object = scene.Object(name).Position(position).LocalScale(scale);
        object.Add<MeshFilter>([&](MeshFilter& filter) { filter.SetSharedMesh(mesh); });
        object.Add<MeshRenderer>([&](MeshRenderer& renderer) {
            auto material = std::make_shared<Material>(std::string(name) + "Material");
            material->SetColor(colour);
            renderer.SetSharedMaterial(material);
        });
        GameObject& made = object.gameObject();
        scene.Commit();
        return made;
    }
    Screenshot DrawOne(const View& view, int samples = 1) {
        const RenderTarget target = RenderTarget::Offscreen(view.viewport, samples);
        const ViewTarget each{view, &target};
        renderer_->Draw(*engine_, {&each, 1});
        return target.Read();
    }

    static test::GlContext* context_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SceneRenderer> renderer_;
};

test::GlContext* SceneRendererTest::context_ = nullptr;

TEST_F(SceneRendererTest, TwoViewsIntoTwoTargetsShowTheSceneOffsetByTheirEyes) {
    AddLight();
    const glm::vec3 cube{0.0f, 0.0f, 0.6f};
    AddMesh("Box", std::make_shared<Mesh>("Cube"), cube, {0.8f, 0.3f, 0.2f, 1.0f}, glm::vec3(0.1f));
    // Two eyes 6.4 cm apart, one picture each, one of them multisampled: one frame.
    const View left = EngineEye({-0.032f, 0.0f, 0.0f});
    const View right = EngineEye({0.032f, 0.0f, 0.0f});
    const RenderTarget leftTarget = RenderTarget::Offscreen(kSize, 1);
    const RenderTarget rightTarget = RenderTarget::Offscreen(kSize, 4);
    const ViewTarget views[] = {{left, &leftTarget}, {right, &rightTarget}};
    renderer_->Draw(*engine_, views);
    const Screenshot leftPicture = leftTarget.Read();
    const Screenshot rightPicture = rightTarget.Read();
    const Coverage seenLeft = CoverageOf(leftPicture);
    const Coverage seenRight = CoverageOf(rightPicture);

    // The left eye sees the cube right of the middle, the right eye left of it, each where its
    // own projection puts the cube's middle; the same cube, as big in both.
    ASSERT_GT(seenLeft.pixels, 100);
    EXPECT_GT(seenLeft.centroid.x, kSize.x * 0.5f + 5.0f);
    EXPECT_LT(seenRight.centroid.x, kSize.x * 0.5f - 5.0f);
    EXPECT_NEAR(seenLeft.centroid.x, PixelOf(left, cube).x, 1.5f);
    EXPECT_NEAR(seenRight.centroid.x, PixelOf(right, cube).x, 1.5f);
    EXPECT_NEAR(seenLeft.centroid.y, seenRight.centroid.y, 1.0f);
    // The front face's square, as big in both: its side is 10 cm at 55 cm.
    const float side = 0.1f / 0.55f * static_cast<float>(kSize.y) * 0.5f /
                       std::tan(glm::radians(kFovDegrees) * 0.5f);
    const glm::vec4 front{0.8f, 0.3f, 0.2f, 1.0f};
    EXPECT_NEAR(AreaOf(leftPicture, front), side * side, side * side * 0.1f);
    EXPECT_NEAR(AreaOf(rightPicture, front), side * side, side * side * 0.1f);
    EXPECT_EQ(renderer_->meshDraws(), 2);  // one cube, two views
    // The multisampled picture's edges blend the cube into the sky; the other's do not.
    auto blendedEdges = [](const Screenshot& shot) {
        const int all = CoverageOf(shot, 0.05f).pixels;
        return all - CoverageOf(shot, FromSky({0.8f, 0.3f, 0.2f, 1.0f}) - 0.05f).pixels;
    };
    EXPECT_EQ(blendedEdges(leftPicture), 0);
    EXPECT_GT(blendedEdges(rightPicture), 20);
}

TEST_F(SceneRendererTest, AnEyeOfEitherHandednessSeesTheLitFrontFaces) {
    AddLight();
    const glm::vec3 cube{0.0f, 0.0f, 0.6f};
    AddMesh("Box", std::make_shared<Mesh>("Cube"), cube, {0.8f, 0.8f, 0.8f, 1.0f}, glm::vec3(0.2f));
    // The face towards the eye is lit head on; with the wrong faces culled the eye would see the
    // inside of the far face, lit from behind: black without ambient light.
    const Screenshot engineEye = DrawOne(EngineEye({0, 0, 0}));
    const Screenshot rightHanded = DrawOne(RightHandedEye({0, 0, 0}));
    for (const Screenshot* shot : {&engineEye, &rightHanded}) {
        const glm::vec4 middle = shot->At(kSize.x / 2, kSize.y / 2);
        EXPECT_GT(middle.r, 0.6f);
        EXPECT_NEAR(middle.r, middle.g, 0.02f);
    }
}

TEST_F(SceneRendererTest, AMeshWithGeometryCoversThePixelsItsProjectedBoundsPredict) {
    AddLight();
    // A 7 cm sphere 30 cm ahead: its outline is a circle of angular radius asin(r / d).
    const float radius = 0.035f, distance = 0.3f;
    auto ball = std::make_shared<Mesh>("Ball");
    ball->SetGeometry(Sphere(radius, false, {0.9f, 0.5f, 0.2f, 1.0f}));
    const glm::vec3 centre{0.0f, 0.0f, distance};
    AddMesh("Ball", ball, centre);
    const View eye = EngineEye({0, 0, 0});
    const Coverage seen = CoverageOf(DrawOne(eye));

    const float pixelsPerTangent =
        static_cast<float>(kSize.y) * 0.5f / std::tan(glm::radians(kFovDegrees) * 0.5f);
    const float predicted = std::tan(std::asin(radius / distance)) * pixelsPerTangent;
    const glm::vec2 middle = PixelOf(eye, centre);
    EXPECT_NEAR(static_cast<float>(seen.pixels), glm::pi<float>() * predicted * predicted,
                glm::pi<float>() * predicted * predicted * 0.06f);
    EXPECT_NEAR(seen.centroid.x, middle.x, 0.75f);
    EXPECT_NEAR(seen.centroid.y, middle.y, 0.75f);
    // Its box on the screen, within a pixel either way.
    EXPECT_NEAR(static_cast<float>(seen.low.x), middle.x - predicted, 1.5f);
    EXPECT_NEAR(static_cast<float>(seen.high.x + 1), middle.x + predicted, 1.5f);
    EXPECT_NEAR(static_cast<float>(seen.low.y), middle.y - predicted, 1.5f);
    EXPECT_NEAR(static_cast<float>(seen.high.y + 1), middle.y + predicted, 1.5f);
    // The real geometry, not the unit sphere its name would stand for (ten times as wide).
    EXPECT_LT(seen.pixels, kSize.x * kSize.y / 4);
}

TEST_F(SceneRendererTest, EachSubMeshDrawsInItsOwnBaseColourTimesTheGamesColour) {
    AddLight();
    auto ball = std::make_shared<Mesh>("Ball");
    ball->SetGeometry(Sphere(0.05f, true, {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}));
    GameObject& object = AddMesh("Ball", ball, {0.0f, 0.0f, 0.3f});
    const View eye = EngineEye({0, 0, 0});
    const glm::ivec2 above = glm::ivec2(PixelOf(eye, {0.0f, 0.025f, 0.25f}));
    const glm::ivec2 below = glm::ivec2(PixelOf(eye, {0.0f, -0.025f, 0.25f}));

    const Screenshot white = DrawOne(eye);
    EXPECT_EQ(renderer_->meshDraws(), 2);
    EXPECT_GT(white.At(above.x, above.y).r, 0.5f);
    EXPECT_LT(white.At(above.x, above.y).b, 0.05f);
    EXPECT_GT(white.At(below.x, below.y).b, 0.5f);
    EXPECT_LT(white.At(below.x, below.y).r, 0.05f);

    // The game turns the ball yellow (as cooking changes a colour): red stays red, blue goes.
    object.GetComponent<MeshRenderer>()->material()->SetColor({1.0f, 1.0f, 0.0f, 1.0f});
    const Screenshot yellow = DrawOne(eye);
    EXPECT_GT(yellow.At(above.x, above.y).r, 0.5f);
    EXPECT_LT(glm::length(glm::vec3(yellow.At(below.x, below.y))), 0.05f);
}

TEST_F(SceneRendererTest, AMeshIsUploadedOnceAndReleasedWhenItsAssetGoes) {
    AddLight();
    auto ball = std::make_shared<Mesh>("Ball");
    ball->SetGeometry(Sphere(0.03f));
    GameObject& first = AddMesh("First", ball, {-0.05f, 0.0f, 0.3f});
    GameObject& second = AddMesh("Second", ball, {0.05f, 0.0f, 0.3f});
    AddMesh("Named", std::make_shared<Mesh>("Cube"), {0.0f, 0.1f, 0.5f}, glm::vec4(1.0f),
            glm::vec3(0.05f));
    const View eye = EngineEye({0, 0, 0});
    const RenderTarget target = RenderTarget::Offscreen(kSize);
    const ViewTarget view{eye, &target};

    // Two objects showing one asset, and a mesh named only: one upload, over many frames.
    for (int frame = 0; frame < 5; ++frame) renderer_->Draw(*engine_, {&view, 1});
    EXPECT_EQ(renderer_->meshes().uploads(), 1);
    EXPECT_EQ(renderer_->meshes().residentMeshes(), 1u);
    EXPECT_EQ(renderer_->meshDraws(), 3);

    // Geometry set anew is uploaded anew, in place of the old copy.
    ball->SetGeometry(Sphere(0.04f));
    renderer_->Draw(*engine_, {&view, 1});
    EXPECT_EQ(renderer_->meshes().uploads(), 2);
    EXPECT_EQ(renderer_->meshes().residentMeshes(), 1u);

    // Both objects gone and the asset with them: its copy goes too.
    Object::Destroy(first);
    Object::Destroy(second);
    engine_->Tick(1.0f / 90.0f);
    const std::weak_ptr<Mesh> asset = ball;
    ball.reset();
    ASSERT_TRUE(asset.expired());
    renderer_->Draw(*engine_, {&view, 1});
    EXPECT_EQ(renderer_->meshes().residentMeshes(), 0u);
    EXPECT_EQ(renderer_->meshes().uploads(), 2);
    EXPECT_EQ(renderer_->meshDraws(), 1);
}

// The standard sRGB curves, both ways.
float Decode(float srgb) {
    return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}
float Encode(float linear) {
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

TEST_F(SceneRendererTest, ColoursAreLitLinearAndStoredAsSrgb) {
    // A grey box face on to the eye and to the light; content colours are sRGB.
    struct Case {
        const char* name;
        float grey;       // the material's colour, sRGB
        float intensity;  // the light's, head on
        float ambient;    // sRGB
        float emission;   // sRGB, the material's _EmissionColor
        int expected;     // the stored value, 0..255
    };
    const Case cases[] = {
        // Mid grey in full light stays mid grey (128); at half the light, half the linear value:
        // 92, where lighting the stored values themselves would give 64.
        {"full light", 0.5f, 1.0f, 0.0f, 0.0f, 128},
        {"half light", 0.5f, 0.5f, 0.0f, 0.0f, 92},
        // White lit by 21.4 % of the light is perceptual mid grey.
        {"a fifth of the light", 1.0f, Decode(0.5f), 0.0f, 0.0f, 128},
        {"ambient alone", 1.0f, 0.0f, 0.5f, 0.0f, 128},
        {"glow alone", 0.0f, 0.0f, 0.0f, 0.5f, 128},
        // Light and ambient add up linearly.
        {"light and ambient", 0.5f, 0.5f, 0.5f, 0.0f,
         static_cast<int>(std::lround(255.0f * Encode(Decode(0.5f) * (0.5f + Decode(0.5f)))))},
    };
    for (const Case& c : cases) {
        engine_ = std::make_unique<Engine>();
        Engine::Scope scope(*engine_);
        RenderSettings::SetAmbientLight({c.ambient, c.ambient, c.ambient, 1.0f});
        if (c.intensity > 0.0f) AddLight(c.intensity);
        GameObject& box = AddMesh("Box", std::make_shared<Mesh>("Cube"), {0, 0, 0.5f},
                                  {c.grey, c.grey, c.grey, 1.0f}, glm::vec3(0.2f));
        if (c.emission > 0.0f) {
            box.GetComponent<MeshRenderer>()->sharedMaterial()->SetColor(
                "_EmissionColor", {c.emission, c.emission, c.emission, 1.0f});
        }
        const Screenshot shot = DrawOne(EngineEye({0, 0, 0}));
        const glm::vec4 middle = shot.At(kSize.x / 2, kSize.y / 2) * 255.0f;
        EXPECT_NEAR(middle.r, static_cast<float>(c.expected), 1.01f) << c.name;
        EXPECT_NEAR(middle.g, middle.r, 0.01f) << c.name;
        EXPECT_NEAR(middle.b, middle.r, 0.01f) << c.name;
    }
}

TEST_F(SceneRendererTest, ATextureMadeElsewhereTakesThePictureAsASwapchainImageWould) {
    // A mid-grey box in full light, drawn into a colour texture the test owns, as a headset's
    // runtime hands out its swapchain images: linear or sRGB format, with or without
    // multisampling. Either format holds the sRGB value (128): an sRGB image's reader decodes it.
    AddLight();
    AddMesh("Box", std::make_shared<Mesh>("Cube"), {0, 0, 0.5f}, {0.5f, 0.5f, 0.5f, 1.0f},
            glm::vec3(0.2f));
    struct Case {
        GLenum format;
        int samples;
    };
    for (const Case c : {Case{GL_RGBA8, 1}, Case{GL_SRGB8_ALPHA8, 1}, Case{GL_RGBA8, 4},
                         Case{GL_SRGB8_ALPHA8, 4}}) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(c.format), kSize.x, kSize.y, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        {
            const RenderTarget image = RenderTarget::OfTexture(texture, kSize, c.samples);
            const ViewTarget view{EngineEye({0, 0, 0}), &image};
            renderer_->Draw(*engine_, {&view, 1});
            EXPECT_EQ(image.colourTexture(), texture);
            const glm::vec4 middle = image.Read().At(kSize.x / 2, kSize.y / 2) * 255.0f;
            EXPECT_NEAR(middle.r, 128.0f, 1.01f) << c.format << " " << c.samples;
            // The sky around it: the whole texture was drawn.
            EXPECT_LT(FromSky(image.Read().At(1, 1)), 0.01f) << c.format << " " << c.samples;
        }
        // The target leaves the texture to its owner.
        EXPECT_EQ(glIsTexture(texture), GL_TRUE);
        glDeleteTextures(1, &texture);
    }
}

TEST_F(SceneRendererTest, ASmoothSurfaceShowsAHighlightWhereARoughOneDoesNot) {
    AddLight();
    // Two dielectric balls side by side, one rough and one smooth, the light behind the eye:
    // the smooth one mirrors it where its surface faces the eye.
    const glm::vec4 base{0.5f, 0.2f, 0.2f, 1.0f};
    auto rough = std::make_shared<Mesh>("Rough");
    rough->SetGeometry(Sphere(0.04f, false, base));
    MeshGeometry smoothGeometry = Sphere(0.04f, false, base);
    smoothGeometry.subMeshes[0].material.roughness = 0.3f;
    auto smooth = std::make_shared<Mesh>("Smooth");
    smooth->SetGeometry(smoothGeometry);
    const glm::vec3 left{-0.06f, 0.0f, 0.4f}, right{0.06f, 0.0f, 0.4f};
    AddMesh("Rough", rough, left);
    AddMesh("Smooth", smooth, right);
    const View eye = EngineEye({0, 0, 0});
    const Screenshot shot = DrawOne(eye);

    // Where each ball's surface faces half way between the light and the eye: the rough one
    // shows its colour lit head on, the smooth one a highlight, nearly white.
    auto facing = [&](glm::vec3 centre) {
        const glm::vec3 toEye = glm::normalize(-centre);
        const glm::vec3 halfway = glm::normalize(toEye + glm::vec3(0, 0, -1));
        const glm::vec2 p = PixelOf(eye, centre + halfway * 0.04f);
        return shot.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    const glm::vec4 dull = facing(left), shiny = facing(right);
    // A surface's base colour is linear, as a model file gives it.
    EXPECT_NEAR(dull.r, Encode(0.5f), 0.03f);
    EXPECT_NEAR(dull.g, Encode(0.2f), 0.03f);
    EXPECT_GT(shiny.g, dull.g + 0.3f);
    EXPECT_GT(shiny.r, dull.r + 0.2f);
}

}  // namespace
}  // namespace engine::render_gl
