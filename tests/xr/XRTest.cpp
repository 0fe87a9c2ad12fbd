/*
 * Tests the simulated XR input, the camera rig and the screen fade by scripting changes between or
 * inside frames and reading what the following frames report. Much depends on which engine is
 * current: a newly built engine becomes the current one, an input built without an argument
 * installs itself there, and Engine::Scope switches to another engine for a while. The order in
 * which a test declares its engines and inputs is therefore part of what it tests.
 */
#include "engine/xr/SimulatedXRInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/xr/XRCameraRig.h"
#include "engine/xr/XRScreenFade.h"

using engine::Engine;
using engine::GameObject;
using engine::SimulatedXRInput;
using engine::XRButton;
using engine::XRController;
using engine::XRInput;

namespace {

constexpr float kFrame = 1.0f / 90.0f;

// Reads the button in every Update, as game code does, and may script input from inside a frame.
class ButtonWatcher : public engine::Component {
public:
    // One entry for each Update: the frame number, a colon, then the words that apply, each with a
    // trailing space that the expected strings must repeat.
    std::vector<std::string> seen;
    std::function<void(long long frame)> script;
    void Update() override {
        const long long frame = gameObject().engine().clock().frameCount;
        const XRInput& in = XRInput::Current();
        std::string s = std::to_string(frame) + ":";
        if (in.GetDown(XRButton::One, XRController::RightTouch)) s += "down ";
        if (in.Get(XRButton::One, XRController::RightTouch)) s += "held ";
        if (in.GetUp(XRButton::One, XRController::RightTouch)) s += "up ";
        seen.push_back(s);
        // Runs after the readings, so a change made by the script cannot affect the entry of the
        // same frame.
        if (script) script(frame);
    }
};

struct ButtonCase {
    const char* name;
    // Called before each of frames 1..4 (with the frame about to run) and from inside each.
    std::function<void(SimulatedXRInput&, long long nextFrame)> between;
    std::function<void(SimulatedXRInput&, long long frame)> inside;
    std::vector<std::string> expected;
};

class SimulatedButtons : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(SimulatedButtons, DownAndUpShowOnlyInTheFrameOfTheChange) {
    const ButtonCase& c = GetParam();
    Engine engine;
    // Must come after the engine, since it installs itself in the engine that is current when it
    // is built.
    SimulatedXRInput input;
    auto& watcher = engine::SceneBatch(engine).Object("watcher").Add<ButtonWatcher>();
    if (c.inside) watcher.script = [&](long long f) { c.inside(input, f); };
    // The engine's first frame is number 1, so f agrees with the number that the watcher writes.
    for (long long f = 1; f <= 4; ++f) {
        if (c.between) c.between(input, f);
        engine.Tick(kFrame);
    }
    EXPECT_EQ(watcher.seen, c.expected);
}

// The same button and controller that ButtonWatcher polls.
const auto kOne = XRButton::One;
const auto kRight = XRController::RightTouch;

INSTANTIATE_TEST_SUITE_P(Xr, SimulatedButtons,
                         ::testing::Values(ButtonCase{"PressHoldRelease",
                                                      [](SimulatedXRInput& in, long long f) {
                                                          // Pressed before frame 2, so that frame shows down
                                                          // and held, and frame 3 held alone. The release
                                                          // before frame 4 shows up there without held.
                                                          if (f == 2) in.Press(kOne, kRight);
                                                          if (f == 4) in.Release(kOne, kRight);
                                                      },
                                                      nullptr,
                                                      {"1:", "2:down held ", "3:held ", "4:up "}},
                                           ButtonCase{"PressAndReleaseScriptedTogether",
                                                      [](SimulatedXRInput& in, long long f) {
                                                          // Both changes are made before frame 2. The press
                                                          // takes that frame and the release is put off to
                                                          // frame 3, so a tap shorter than a frame still shows
                                                          // a down and an up.
                                                          if (f == 2) {
                                                              in.Press(kOne, kRight);
                                                              in.Release(kOne, kRight);
                                                          }
                                                      },
                                                      nullptr,
                                                      {"1:", "2:down held ", "3:up ", "4:"}},
                                           ButtonCase{"PressedFromInsideAFrameShowsInTheNext",
                                                      nullptr,
                                                      [](SimulatedXRInput& in, long long f) {
                                                          // The change made during frame 1 is shown in full by
                                                          // frame 2, including its down, so a watcher that had
                                                          // already run does not miss it.
                                                          if (f == 1) in.Press(kOne, kRight);
                                                      },
                                                      {"1:", "2:down held ", "3:held ", "4:held "}},
                                           ButtonCase{"OtherControllerDoesNotCount",
                                                      [](SimulatedXRInput& in, long long f) {
                                                          // The watcher asks about the right controller, so
                                                          // its entries stay empty although the same button is
                                                          // down on the left one.
                                                          if (f == 2)
                                                              in.Press(kOne,
                                                                       XRController::LeftTouch);
                                                      },
                                                      nullptr,
                                                      {"1:", "2:", "3:", "4:"}},
                                           ButtonCase{"ActiveControllerResolvesToTheOneInUse",
                                                      [](SimulatedXRInput& in, long long f) {
                                                          // Repeated before each frame without effect on the
                                                          // outcome. The press on Active lands on the right
                                                          // controller, where the watcher finds it under its
                                                          // own name.
                                                          in.SetActiveController(kRight);
                                                          if (f == 3)
                                                              in.Press(kOne, XRController::Active);
                                                      },
                                                      nullptr,
                                                      {"1:", "2:", "3:down held ", "4:held "}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SimulatedInput, GripIsClampedAndTheLatestInstalledInputIsCurrent) {
    EXPECT_EQ(XRInput::Current().GripAxis(kRight), 0.0f);  // the idle input, with no engine
    Engine engine;
    SimulatedXRInput outer;
    {
        SimulatedXRInput inner;
        // The inner input was installed last, so it hides the outer one until its block ends. The
        // outer one then becomes current again without being reinstalled.
        EXPECT_EQ(&XRInput::Current(), &inner);
        inner.SetGrip(kRight, 1.5f);
        // The grip is kept within 0 to 1: 1.5 becomes 1, -1 becomes 0, and 0.55 passes through
        // unchanged, so it can be compared exactly.
        EXPECT_EQ(XRInput::Current().GripAxis(kRight), 1.0f);
        inner.SetGrip(kRight, -1.0f);
        EXPECT_EQ(XRInput::Current().GripAxis(kRight), 0.0f);
        inner.SetGrip(kRight, 0.55f);
        EXPECT_EQ(XRInput::Current().GripAxis(kRight), 0.55f);
    }
    EXPECT_EQ(&XRInput::Current(), &outer);
}

TEST(SimulatedInput, AControllerMovedAlongAPathReportsPoseAndVelocityOfItsSegment) {
    Engine engine;
    SimulatedXRInput input;
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Each point has a time, a position and an optional rotation. The first second moves 2 units
    // along x while turning by 90 degrees; the next moves 1 unit along y between two equal
    // rotations, so it has no spin.
    input.MoveAlong(kRight,
                    {{0.0f, {0, 0, 0}}, {1.0f, {2, 0, 0}, quarter}, {2.0f, {2, 1, 0}, quarter}});
    // Halfway through the first segment: x is half of 2, and the speeds are those of the segment,
    // 2 units and 90 degrees a second.
    engine.RunFor(0.5f, 0.05f);
    EXPECT_NEAR(input.LocalPosition(kRight).x, 1.0f, 1e-4f);
    EXPECT_NEAR(input.LocalVelocity(kRight).x, 2.0f, 1e-4f);
    EXPECT_NEAR(input.LocalAngularVelocity(kRight).y, glm::radians(90.0f), 1e-3f);
    // Now at 1.5 s, halfway up the second segment. The values must be this segment's own and not
    // an average over the path.
    engine.RunFor(1.0f, 0.05f);
    EXPECT_NEAR(input.LocalPosition(kRight).y, 0.5f, 1e-3f);
    EXPECT_NEAR(input.LocalVelocity(kRight).y, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(input.LocalAngularVelocity(kRight)), 0.0f, 1e-4f);
    // At 2.5 s the path is over. The controller rests exactly on the last point and its velocity
    // is 0, so the last segment's speed does not linger.
    engine.RunFor(1.0f, 0.05f);
    EXPECT_EQ(input.LocalPosition(kRight), glm::vec3(2, 1, 0));
    EXPECT_EQ(input.LocalVelocity(kRight), glm::vec3(0.0f));
}

TEST(SimulatedInput, RecordsVibrationCalls) {
    Engine engine;
    SimulatedXRInput input;
    engine.Tick(0.25f);
    // Called through the current input, as game code would do it, and then read from the simulated
    // one.
    XRInput::Current().SetVibration(0.8f, 0.8f, XRController::LeftTouch);
    engine.Tick(0.25f);
    XRInput::Current().SetVibration(0.0f, 0.0f, XRController::LeftTouch);
    ASSERT_EQ(input.vibrationCalls().size(), 2u);
    EXPECT_EQ(input.vibrationCalls()[0].amplitude, 0.8f);
    // The call is stamped with the engine's time when it was made, here after one frame of 0.25 s.
    EXPECT_DOUBLE_EQ(input.vibrationCalls()[0].time, 0.25);
    // The last call for a controller sets its present vibration, so the left one is back at 0. The
    // right one had no call and reads 0 too.
    EXPECT_EQ(input.vibration(XRController::LeftTouch).frequency, 0.0f);
    EXPECT_EQ(input.vibration(kRight).amplitude, 0.0f);
}

TEST(SimulatedInput, AnInputInstalledInOneEngineIsNotSeenByAnother) {
    Engine a;
    SimulatedXRInput inA;  // installed in a, the current engine
    inA.SetGrip(kRight, 1.0f);
    Engine b;
    // Building b made it the current engine, so the lookup no longer reaches inA although engine a
    // and its input are both alive.
    EXPECT_NE(&XRInput::Current(), &inA);
    EXPECT_EQ(XRInput::Current().GripAxis(kRight), 0.0f);  // b's idle input
    {
        const Engine::Scope scope(a);
        EXPECT_EQ(&XRInput::Current(), &inA);
    }
    SimulatedXRInput inB(b);
    // In() looks the input up by engine, so it gives the right answer whichever engine is current.
    EXPECT_EQ(&XRInput::In(a), &inA);
    EXPECT_EQ(&XRInput::In(b), &inB);

    // Each reads the frames of its own engine, and each engine's rig follows its own input.
    auto& watchA = engine::SceneBatch(a).Object("watcher").Add<ButtonWatcher>();
    auto& watchB = engine::SceneBatch(b).Object("watcher").Add<ButtonWatcher>();
    GameObject& anchorA = engine::SceneBatch(a).Object("right").gameObject();
    engine::SceneBatch(a).Object("rig").Add<engine::XRCameraRig>(
        [&](engine::XRCameraRig& rig) { rig.rightHandAnchor = anchorA.transform(); });
    GameObject& anchorB = engine::SceneBatch(b).Object("right").gameObject();
    engine::SceneBatch(b).Object("rig").Add<engine::XRCameraRig>(
        [&](engine::XRCameraRig& rig) { rig.rightHandAnchor = anchorB.transform(); });
    inA.SetPose(kRight, {1, 0, 0});
    inB.SetPose(kRight, {2, 0, 0});
    // The watchers and rigs read their input while their engine ticks. Since b was built later,
    // a's frame has to make a the current engine for its watcher to see inA.
    a.Tick(kFrame);
    inA.Press(kOne, kRight);  // shows in a's next frame, whatever b does meanwhile
    b.Tick(kFrame);
    b.Tick(kFrame);
    a.Tick(kFrame);
    // Frame 2 of a shows the press although b ran two frames in between, so the frame in which a
    // press shows is counted by the input's own engine.
    EXPECT_EQ(watchA.seen, (std::vector<std::string>{"1:", "2:down held "}));
    EXPECT_EQ(watchB.seen, (std::vector<std::string>{"1:", "2:"}));
    EXPECT_EQ(anchorA.transform().localPosition().x, 1.0f);
    EXPECT_EQ(anchorB.transform().localPosition().x, 2.0f);
}

TEST(SimulatedInput, AnInputThatOutlivesItsEngineReadsFrameAndTimeZero) {
    // Held by pointer so that the engine can be destroyed while the input, declared after it,
    // lives on.
    auto e = std::make_unique<Engine>();
    SimulatedXRInput input;
    e->Run(3, 0.25f);
    input.SetVibration(0.5f, 0.5f, kRight);
    e.reset();
    input.Press(kOne, kRight);  // would show in frame 1 of an engine that no longer runs
    input.SetVibration(0.0f, 0.0f, kRight);
    EXPECT_FALSE(input.GetDown(kOne, kRight));
    ASSERT_EQ(input.vibrationCalls().size(), 2u);
    // The first call keeps the time it was recorded at, 3 frames of 0.25 s. The second was made
    // without an engine, so its time is 0.
    EXPECT_DOUBLE_EQ(input.vibrationCalls()[0].time, 0.75);
    EXPECT_DOUBLE_EQ(input.vibrationCalls()[1].time, 0.0);
    EXPECT_EQ(XRInput::Current().GripAxis(kRight), 0.0f);  // no engine, the idle input
}

// Records where the right anchor was when it ran.
class AnchorReader : public engine::Component {
public:
    engine::Ref<engine::Transform> anchor;
    std::vector<std::string> seen;
    void Update() override {
        seen.push_back("update x=" + std::to_string(anchor->localPosition().x));
    }
};

TEST(CameraRig, MovesAnchorsAfterTheFrameUpdatesThenRaisesAnchorsUpdated) {
    engine::LogCapture log;
    Engine engine;
    SimulatedXRInput input;
    engine::SceneBatch scene(engine);
    auto rigObject = scene.Object("rig");
    // Raises the tracking space by 1, so an anchor's world height differs from its local one: a
    // pose at y 0.2 ends up at 1.2.
    auto space = rigObject.Child("tracking").Position({0, 1, 0});
    auto right = space.Child("right");
    auto left = space.Child("left");
    auto& rig = rigObject.Add<engine::XRCameraRig>([&](engine::XRCameraRig& r) {
        r.trackingSpace = space.transform();
        r.rightHandAnchor = right.transform();
        r.leftHandAnchor = left.transform();
    });
    auto& reader =
        rigObject.Add<AnchorReader>([&](AnchorReader& r) { r.anchor = right.transform(); });
    // Serves as the owner of the failing handler. It sits on an object of its own so that it can
    // be destroyed without touching the rig or the reader.
    auto& throwing = scene.Object("thrower").Add<AnchorReader>();
    GameObject& thrower = throwing.gameObject();
    scene.Commit();

    // Registered before the reader's handler, which must run all the same. The exception ends in
    // the log and does not stop the frame.
    rig.OnAnchorsUpdated(throwing, [] { throw std::runtime_error("hand failed"); });
    rig.OnAnchorsUpdated(reader, [&] {
        reader.seen.push_back("anchors x=" + std::to_string(right.transform().localPosition().x) +
                              " world y=" + std::to_string(right.transform().position().y));
    });

    input.SetPose(kRight, {0.3f, 0.2f, 0}, glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0)));
    input.SetPose(XRController::LeftTouch, {-0.3f, 0, 0});
    engine.Tick(kFrame);
    // Both entries come from one frame. Update still finds the anchor at 0, and the handler finds
    // the new pose of 0.3, so code that needs fresh hand poses belongs in the handler.
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"update x=0.000000",
                                                     "anchors x=0.300000 world y=1.200000"}));
    EXPECT_NEAR(left.transform().position().x, -0.3f, 1e-6f);
    EXPECT_NEAR(glm::angle(right.transform().localRotation()), glm::radians(30.0f), 1e-4f);
    EXPECT_EQ(log.CountContaining("hand failed"), 1);

    engine::Object::Destroy(thrower);
    rig.SetEnabled(false);
    // Lets the destruction take effect while the rig is off. The pose changes after that, so the
    // anchor has a new value to ignore.
    engine.Tick(kFrame);
    input.SetPose(kRight, {0.5f, 0, 0});
    engine.Tick(kFrame);
    EXPECT_EQ(right.transform().localPosition().x, 0.3f);  // a disabled rig does not move anchors
    rig.SetEnabled(true);
    engine.Tick(kFrame);
    // The pose set while the rig was off is picked up in the first frame after it is switched on
    // again.
    EXPECT_EQ(right.transform().localPosition().x, 0.5f);
    EXPECT_EQ(log.CountContaining("hand failed"), 1);  // the destroyed owner's handler is skipped
}

TEST(ScreenFade, FadesOutOverItsDurationAndIsFoundAsTheInstance) {
    Engine engine;
    auto& fade = engine::SceneBatch(engine).Object("fade").Add<engine::XRScreenFade>();
    fade.fadeTime = 0.5f;
    EXPECT_EQ(engine::XRScreenFade::instance(), &fade);
    engine.Tick(0.1f);
    EXPECT_EQ(fade.currentAlpha(), 0.0f);
    fade.FadeOut();
    // Two frames are 0.25 s, half of the fade time, so the alpha is halfway.
    engine.Run(2, 0.125f);
    EXPECT_NEAR(fade.currentAlpha(), 0.5f, 1e-5f);
    EXPECT_TRUE(fade.fading());
    // Five frames make 0.625 s, more than the fade lasts. The alpha stops at exactly 1 instead of
    // running past it, and the fade reports that it has finished.
    engine.Run(3, 0.125f);
    EXPECT_EQ(fade.currentAlpha(), 1.0f);
    EXPECT_FALSE(fade.fading());
    fade.FadeIn();
    // Four frames are exactly the 0.5 s fade time, which is enough to bring the alpha all the way
    // back to 0.
    engine.Run(4, 0.125f);
    EXPECT_EQ(fade.currentAlpha(), 0.0f);
    engine::Object::Destroy(fade.gameObject());
    engine.Tick(0.1f);
    // A destroyed fade is no longer found, so callers must be ready for a null instance.
    EXPECT_EQ(engine::XRScreenFade::instance(), nullptr);
}

TEST(ScreenFade, EachEngineHasItsOwnInstance) {
    Engine a;
    auto& fadeA = engine::SceneBatch(a).Object("fade").Add<engine::XRScreenFade>();
    Engine b;
    // The fade of a still exists, but the lookup goes by the current engine, which is now b, and b
    // has none yet.
    EXPECT_EQ(engine::XRScreenFade::instance(), nullptr);
    auto& fadeB = engine::SceneBatch(b).Object("fade").Add<engine::XRScreenFade>();
    EXPECT_EQ(engine::XRScreenFade::instance(), &fadeB);
    // Makes a current until the end of the test, and its own fade is found again although b's was
    // created later.
    const Engine::Scope scope(a);
    EXPECT_EQ(engine::XRScreenFade::instance(), &fadeA);
}

}  // namespace
