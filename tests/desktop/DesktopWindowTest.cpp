#include "apps/desktop/gl/DesktopApp.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>

#include "apps/desktop/gl/GlfwInputRouter.h"
#include "apps/desktop/sim/AuthoredKitchen.h"
#include "apps/desktop/sim/CameraView.h"
#include "apps/desktop/sim/DesktopSession.h"
#include "apps/desktop/sim/RenderScale.h"
#include "apps/desktop/xvfb/XvfbDisplay.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/xr/SimulatedXRInput.h"
#include "game/cooking/CookingVolume.h"
#include "game/cooking/Ingredient.h"
#include "game/interaction/Grabbable.h"
#include "game/interaction/Grabber.h"
#include "game/kinds/IngredientSO.h"

namespace desktop {
namespace {

constexpr float kWindowFrame = DesktopSession::kFixedStep;
constexpr glm::ivec2 kSize{800, 600};
constexpr const char* kRoomCode = "KXT94WQM";  // the window kitchen's room code display shows it

// Where the window kitchen (tests/desktop/window_kitchen) has its parts, and their colours, as
// its scene file sets them: read from the scene as it loads, before anything has moved.
struct Layout {
    glm::vec3 stoveTop;  // the middle of the hot plate's top
    glm::vec3 plateSize;
    glm::vec3 potSize;
    glm::vec3 counterTop;  // the middle of the counter's top
    glm::vec3 roomCodePosition;
    glm::vec3 picturePosition;
    glm::vec4 plateColour, potColour, counterColour, roomCodeColour, pictureTint;

    static Layout Of(engine::Engine& engine) {
        const auto object = [&](const char* name) -> engine::GameObject& {
            engine::GameObject* found = engine.Find(name);
            if (!found) throw std::runtime_error(std::string("the window kitchen has no ") + name);
            return *found;
        };
        const auto box = [&](const char* name) {
            return object(name).GetComponent<engine::BoxCollider>()->size();
        };
        // A block's colour is its mesh's, on the child that shows it.
        const auto colour = [&](const char* name) {
            const engine::Transform* visual = object(name).transform().Find("Visual");
            if (!visual) throw std::runtime_error(std::string(name) + " shows no mesh");
            return visual->gameObject()
                .GetComponent<engine::MeshRenderer>()
                ->sharedMaterial()
                ->color();
        };
        const auto top = [&](const char* name) {
            return object(name).transform().position() + glm::vec3(0, box(name).y * 0.5f, 0);
        };
        Layout layout;
        layout.stoveTop = top("StovePlate");
        layout.plateSize = box("StovePlate");
        layout.potSize = box("Pot");
        layout.counterTop = top("Counter");
        layout.roomCodePosition = object("RoomCode").transform().position();
        layout.picturePosition = object("RatingPicture").transform().position();
        layout.plateColour = colour("StovePlate");
        layout.potColour = colour("Pot");
        layout.counterColour = colour("Counter");
        layout.roomCodeColour = object("RoomCode").GetComponent<engine::Text>()->color();
        layout.pictureTint = object("RatingPicture").GetComponent<engine::Image>()->color();
        return layout;
    }
};

// Colour without brightness: what survives the lighting of a surface.
glm::vec3 Chroma(glm::vec4 colour) {
    const float sum = colour.r + colour.g + colour.b;
    return sum > 0.0f ? glm::vec3(colour) / sum : glm::vec3(1.0f / 3.0f);
}
float ChromaDistance(glm::vec4 a, glm::vec4 b) {
    return glm::length(Chroma(a) - Chroma(b));
}

class DesktopWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Mesa's software renderer, whatever the machine has, on the test's own thread: its
        // rasteriser threads synchronise in ways ThreadSanitizer cannot follow. Its shader cache
        // stays off, so nothing is written under the home directory.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        setenv("LP_NUM_THREADS", "0", 1);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
        display_ = new XvfbDisplay(1024, 768);
    }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        // Only a machine without Xvfb skips; ./test installs it, so in CI these always run.
        if (display_->failed()) GTEST_SKIP() << "no X server: " << display_->error();
        engine::Log::SetEcho(false);
        // Full resolution, whatever the machine's speed: the pictures are compared pixel by pixel.
        Open(RenderScale::Fixed(1.0f));
    }
    // The window kitchen's scene, seen from the rig's eye (the controls' default start).
    void Open(RenderScale scale) {
        app_.reset();
        content_ = std::make_unique<AuthoredKitchen>(GALLEY_WINDOW_KITCHEN, "Start");
        app_ = std::make_unique<DesktopApp>(
            content_->loader(),
            DesktopApp::Options{kSize, true, std::move(scale), content_->ControlSettings()});
        kitchen = Layout::Of(engine());
    }
    void TearDown() override {
        app_.reset();
        content_.reset();
        engine::Log::SetEcho(true);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) app_->Frame(kWindowFrame);
    }
    glm::vec2 PixelOf(glm::vec3 world) const {
        const auto pixel = app_->Eye().Project(world, app_->size());
        EXPECT_TRUE(pixel) << "behind the eye";
        return pixel.value_or(glm::vec2(-1.0f));
    }
    glm::vec4 ColourAt(const Screenshot& shot, glm::vec3 world) const {
        const glm::vec2 p = PixelOf(world);
        return shot.At(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // The plate's top in front of the pot, the pot's front side, the counter's top beside the
    // tomato: each shows its own material's colour, lit, and not its neighbours'.
    void ExpectTheStoveAndTheCounterWhereTheSceneHasThem(const Screenshot& shot) const {
        ASSERT_EQ(shot.width, kSize.x);
        ASSERT_EQ(shot.height, kSize.y);
        const glm::vec3 plate = kitchen.stoveTop + glm::vec3(0, 0, -kitchen.plateSize.z * 0.45f);
        const glm::vec3 pot =
            kitchen.stoveTop + glm::vec3(0, kitchen.potSize.y * 0.5f, -kitchen.potSize.z * 0.5f);
        const glm::vec3 counter = kitchen.counterTop + glm::vec3(0.1f, 0, -0.1f);
        struct Case {
            const char* name;
            glm::vec3 world;
            glm::vec4 own;
            glm::vec4 other;
        };
        for (const Case& c : {Case{"plate", plate, kitchen.plateColour, kitchen.potColour},
                              Case{"pot", pot, kitchen.potColour, kitchen.plateColour},
                              Case{"counter", counter, kitchen.counterColour, kitchen.potColour}}) {
            const glm::vec4 seen = ColourAt(shot, c.world);
            EXPECT_LT(ChromaDistance(seen, c.own), 0.08f) << c.name;
            EXPECT_GT(ChromaDistance(seen, c.other), 0.2f) << c.name;
            EXPECT_GT(seen.r + seen.g + seen.b, 0.3f) << c.name << " is lit";
        }
        // The pot stands left of the counter and below the room code, as in the scene.
        EXPECT_LT(PixelOf(pot).x, PixelOf(counter).x);
        EXPECT_GT(PixelOf(pot).y, PixelOf(kitchen.roomCodePosition).y);
    }
    // Blocks of two by two pixels in the picture's top two fifths, above the overlay, whose
    // pixels are not all alike.
    static int MixedBlocksInTheTopRows(const Screenshot& shot) {
        int mixed = 0;
        for (int y = 0; y + 1 < shot.height * 2 / 5; y += 2) {
            for (int x = 0; x + 1 < shot.width; x += 2) {
                const glm::vec4 corner = shot.At(x, y);
                if (shot.At(x + 1, y) != corner || shot.At(x, y + 1) != corner ||
                    shot.At(x + 1, y + 1) != corner)
                    ++mixed;
            }
        }
        return mixed;
    }
    // Slides the cursor to a pixel over a number of frames, as a hand on the mouse does.
    void SlideCursorTo(glm::vec2 target, int frames) {
        const glm::vec2 from = cursor_;
        for (int i = 1; i <= frames; ++i) {
            cursor_ = from + (target - from) * (static_cast<float>(i) / static_cast<float>(frames));
            app_->input().CursorPos(cursor_.x, cursor_.y);
            app_->Frame(kWindowFrame);
        }
    }
    // Moves the selected hand onto a world point: the cursor over it, the wheel to its depth.
    void ReachFor(glm::vec3 world, int frames) {
        const CameraView eye = app_->Eye();
        const float depth = (eye.ViewMatrix() * glm::vec4(world, 1.0f)).z;
        const DesktopControls& controls = app_->session().controls();
        const float steps = std::round((depth - controls.handOffset(controls.selectedHand()).z) /
                                       controls.settings().depthPerScrollStep);
        app_->input().Scroll(0.0, steps);
        SlideCursorTo(PixelOf(world), frames);
    }
    Grabber& RightHand() {
        for (Grabber* g : engine().FindObjectsOfType<Grabber>()) {
            if (g->m_controller == engine::XRController::RightTouch) return *g;
        }
        throw std::runtime_error("no right hand");
    }
    Ingredient& Tomato() {
        for (Ingredient* i : engine().FindObjectsOfType<Ingredient>()) {
            if (i->ingredientSo && i->ingredientSo->name == "Tomato") return *i;
        }
        throw std::runtime_error("no tomato");
    }
    std::vector<std::string> PotContents() {
        std::vector<std::string> names;
        for (const auto& entry : engine().FindObjectOfType<CookingVolume>()->volumeContents()) {
            if (Ingredient* i = entry.get(); i && i->ingredientSo)
                names.push_back(i->ingredientSo->name);
        }
        return names;
    }
    engine::Engine& engine() { return app_->session().engine(); }

    static XvfbDisplay* display_;
    Layout kitchen{};
    std::unique_ptr<AuthoredKitchen> content_;  // outlives the window's engine
    std::unique_ptr<DesktopApp> app_;
    glm::vec2 cursor_{kSize.x * 0.5f, kSize.y * 0.5f};
};

XvfbDisplay* DesktopWindowTest::display_ = nullptr;

TEST_F(DesktopWindowTest, TheScreenshotShowsThePlateThePotAndTheCounterWhereTheSceneHasThem) {
    Frames(30);
    ExpectTheStoveAndTheCounterWhereTheSceneHasThem(app_->Capture());
}

TEST_F(DesktopWindowTest, ALowerRenderScaleStillShowsEachMaterialWhereTheCameraProjectsIt) {
    Open(RenderScale::Fixed(0.5f));
    EXPECT_EQ(app_->size(), kSize);
    EXPECT_EQ(app_->sceneSize(), kSize / 2);
    Frames(30);
    const Screenshot shot = app_->Capture();
    ExpectTheStoveAndTheCounterWhereTheSceneHasThem(shot);
    // Each of the scene's pixels covers two by two of the window's; at full resolution the same
    // rows have edges and shading that do not.
    EXPECT_EQ(MixedBlocksInTheTopRows(shot), 0);
    Open(RenderScale::Fixed(1.0f));
    Frames(30);
    EXPECT_GT(MixedBlocksInTheTopRows(app_->Capture()), 0);
}

TEST_F(DesktopWindowTest, TheRoomCodeIsDrawnOnTheWallInItsColour) {
    Frames(5);
    // Pixels of the text's colour in a box around the code, with and without the text.
    auto textPixels = [&](const Screenshot& shot) {
        const glm::vec2 left = PixelOf(kitchen.roomCodePosition - glm::vec3(0.3f, 0.06f, 0));
        const glm::vec2 right = PixelOf(kitchen.roomCodePosition + glm::vec3(0.3f, 0.06f, 0));
        int count = 0;
        for (int y = static_cast<int>(right.y); y <= static_cast<int>(left.y); ++y) {
            for (int x = static_cast<int>(left.x); x <= static_cast<int>(right.x); ++x) {
                if (ChromaDistance(shot.At(x, y), kitchen.roomCodeColour) < 0.1f) ++count;
            }
        }
        return count;
    };
    const int withCode = textPixels(app_->Capture());
    engine::Text* text = engine().Find("RoomCode")->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->shownText(), kRoomCode);
    // A shorter code covers fewer pixels; no text, none.
    text->SetText("KX");
    const int shorter = textPixels(app_->Capture());
    text->SetEnabled(false);
    const int hidden = textPixels(app_->Capture());
    EXPECT_GT(withCode, 150);
    EXPECT_GT(shorter, 20);
    EXPECT_LT(shorter, withCode / 2);
    EXPECT_EQ(hidden, 0);
}

TEST_F(DesktopWindowTest, AnImageWidgetShowsAsAPanelInItsTint) {
    Frames(5);
    // A corner of the panel, clear of the sprite's name in its middle.
    const glm::vec3 corner = kitchen.picturePosition + glm::vec3(-0.08f, 0.08f, 0);
    const glm::vec4 shown = ColourAt(app_->Capture(), corner);
    EXPECT_LT(ChromaDistance(shown, kitchen.pictureTint), 0.03f);
    engine().Find("RatingPicture")->SetActive(false);
    const glm::vec4 hidden = ColourAt(app_->Capture(), corner);
    EXPECT_GT(ChromaDistance(hidden, kitchen.pictureTint), 0.1f);
}

TEST_F(DesktopWindowTest, MouseAndKeysPickTheTomatoUpAndDropItIntoThePot) {
    GlfwInputRouter& input = app_->input();
    Frames(10);
    Ingredient& tomato = Tomato();
    Grabber& hand = RightHand();

    // Over the tomato with the right hand, then squeeze: nothing is held before the grip has
    // risen to the grab threshold.
    ReachFor(tomato.transform().position(), 20);
    ASSERT_EQ(hand.grabbedObject(), nullptr);
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    int frames = 0;
    while (!hand.grabbedObject() && frames < 90) {
        app_->Frame(kWindowFrame);
        ++frames;
        if (!hand.grabbedObject()) {
            EXPECT_LT(app_->session().input().GripAxis(engine::XRController::RightTouch), 0.56f);
        }
    }
    ASSERT_NE(hand.grabbedObject(), nullptr) << "the squeeze took nothing";
    EXPECT_EQ(&hand.grabbedObject()->gameObject(), &tomato.gameObject());
    EXPECT_GT(frames, 10);  // gradually

    // Carry it over the pot, above the rim, and let go.
    Frames(10);
    ReachFor(kitchen.stoveTop + glm::vec3(0, 0.35f, 0), 45);
    EXPECT_NEAR(tomato.transform().position().x, kitchen.stoveTop.x, 0.06f);
    input.MouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    // The grip opens gradually: held until it is down to the release threshold.
    frames = 0;
    while (hand.grabbedObject() && frames < 90) {
        app_->Frame(kWindowFrame);
        ++frames;
        if (hand.grabbedObject()) {
            EXPECT_GT(app_->session().input().GripAxis(engine::XRController::RightTouch), 0.34f);
        }
    }
    EXPECT_EQ(hand.grabbedObject(), nullptr);
    EXPECT_GT(frames, 20);
    Frames(90);
    EXPECT_EQ(PotContents(), std::vector<std::string>{"Tomato"});

    // Left on the hot plate, it cooks; no drawing is needed for that.
    for (int i = 0; i < 12 * 90; ++i) app_->session().Step(kWindowFrame);
    EXPECT_EQ(PotContents(), std::vector<std::string>{"TomatoSauce"});
}

TEST_F(DesktopWindowTest, TheKeysSelectTheOtherHandAndPressItsButtons) {
    GlfwInputRouter& input = app_->input();
    engine::SimulatedXRInput& xr = app_->session().input();
    input.Key(GLFW_KEY_TAB, 0, GLFW_PRESS, 0);
    input.Key(GLFW_KEY_TAB, 0, GLFW_RELEASE, 0);
    input.Key(GLFW_KEY_B, 0, GLFW_PRESS, 0);
    input.Key(GLFW_KEY_G, 0, GLFW_PRESS, 0);
    Frames(30);
    EXPECT_EQ(xr.activeController(), engine::XRController::LeftTouch);
    EXPECT_TRUE(xr.Get(engine::XRButton::One, engine::XRController::LeftTouch));
    EXPECT_GT(xr.GripAxis(engine::XRController::LeftTouch), 0.55f);
    EXPECT_EQ(xr.GripAxis(engine::XRController::RightTouch), 0.0f);
    input.Key(GLFW_KEY_B, 0, GLFW_RELEASE, 0);
    input.Key(GLFW_KEY_G, 0, GLFW_RELEASE, 0);
    // Walking: W for half a second.
    const glm::vec3 head = xr.HeadPosition();
    input.Key(GLFW_KEY_W, 0, GLFW_PRESS, 0);
    Frames(45);
    input.Key(GLFW_KEY_W, 0, GLFW_RELEASE, 0);
    Frames(5);
    EXPECT_NEAR(xr.HeadPosition().z - head.z, 0.75f, 1e-3f);
    EXPECT_FALSE(xr.Get(engine::XRButton::One, engine::XRController::LeftTouch));
    // Escape asks the window to close.
    EXPECT_FALSE(app_->shouldClose());
    input.Key(GLFW_KEY_ESCAPE, 0, GLFW_PRESS, 0);
    EXPECT_TRUE(app_->shouldClose());
}

}  // namespace
}  // namespace desktop
