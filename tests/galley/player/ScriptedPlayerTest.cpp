/*
 * These tests play short scripts against a small physics scene and check where the hand anchor,
 * the ball, the controller state and the log end up. A script passes through PlayerScriptReader
 * into a ScriptedPlayer, which drives the simulated XR input; the camera rig and the Grabber then
 * react to that input as the engine is stepped. PlayerScene must be built first, then given a
 * script with Play, and time moves when RunFor is called. The run times are chosen to fall clearly
 * before or after the moment being checked.
 */
#include "apps/galley/player/ScriptedPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "apps/galley/player/PlayerScriptReader.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/log/LogCapture.h"
#include "engine/xr/SimulatedXRInput.h"
#include "engine/xr/XRCameraRig.h"
#include "game/interaction/Grabber.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/MoveOnMoveModule.h"
#include "tests/support/SceneObjects.h"

namespace {

using galley_test::AddBody;
using galley_test::AddBox;
using galley_test::AddSphere;
using glm::vec3;

// One frame at 90 Hz, about 0.011 s, used for both the frame step and the physics step.
constexpr float kFrame = 1.0f / 90.0f;

// Logs a line at given times, as the game would announce something.
class Announcer final : public engine::Component {
public:
    // Must be in ascending order, because Update looks at the first entry and stops if that one is
    // not yet due.
    std::vector<float> times;
    std::string text;
    void Update() override {
        // A loop rather than a single test, so that two times falling within one frame are both
        // logged in that frame.
        while (!times.empty() && engine::Time::time() >= times.front()) {
            engine::Log::Info(text);
            // A time is removed once logged, or its line would be repeated in every later frame.
            times.erase(times.begin());
        }
    }
};

// Records the game time of every press and release of the A button on the right controller.
class ButtonWatcher final : public engine::Component {
public:
    // Entry i of downs and entry i of ups belong to the same press, so their difference is how
    // long it was held.
    std::vector<double> downs, ups;
    void Update() override {
        const auto& input = engine::XRInput::Current();
        if (input.GetDown(engine::XRButton::One, engine::XRController::RightTouch))
            downs.push_back(engine::Time::time());
        if (input.GetUp(engine::XRButton::One, engine::XRController::RightTouch))
            ups.push_back(engine::Time::time());
    }
};

// A rig (placed and turned as given) with a right hand, a ball on a table and a second table.
struct PlayerScene {
    // Declared first because the input and the log capture are constructed from it; members are
    // built in this order and destroyed in reverse.
    engine::Engine engine;
    engine::SimulatedXRInput input{engine};
    engine::LogCapture log{engine.logSource()};
    // These raw pointers refer to objects in the engine's scene and are filled in by the
    // constructor.
    engine::Transform* rightAnchor = nullptr;
    engine::GameObject* ball = nullptr;
    ButtonWatcher* buttons = nullptr;
    std::unique_ptr<ScriptedPlayer> player;

    explicit PlayerScene(vec3 rigPosition = vec3(0.0f), float rigYaw = 0.0f) {
        // Physics and frames share one step length, so results do not depend on how the two would
        // otherwise interleave.
        engine.SetFixedDeltaTime(kFrame);
        engine::SceneBatch scene(engine);
        auto rig =
            scene.Object("Rig").Position(rigPosition).Rotation(engine::EulerToQuat({0, rigYaw, 0}));
        auto space = rig.Child("TrackingSpace");
        auto anchor = space.Child("RightHandAnchor");
        rightAnchor = &anchor.transform();
        rig.Add<engine::XRCameraRig>([&](engine::XRCameraRig& r) {
            r.trackingSpace = engine::Ref<engine::Transform>(space.transform());
            r.rightHandAnchor = engine::Ref<engine::Transform>(anchor.transform());
        });
        auto hand = anchor.Child("RightHand");
        AddBody(hand, true);
        auto& reach = AddSphere(hand.Child("GrabVolume"), 0.08f, true);
        auto grip = hand.Child("Grip");
        auto& audio = hand.Add<engine::AudioSource>();
        // The Grabber reads the same right controller that "right" steps drive, and its parent is
        // the anchor that the rig moves. A squeeze in a script therefore reaches the ball through
        // the ordinary grab code.
        hand.Add<Grabber>([&](Grabber& g) {
            g.m_controller = engine::XRController::RightTouch;
            g.m_grabVolumes = {engine::Ref<engine::Collider>(reach)};
            g.m_gripTransform = engine::Ref<engine::Transform>(grip.transform());
            g.m_parentTransform = engine::Ref<engine::Transform>(anchor.transform());
            g.audioSource = engine::Ref<engine::AudioSource>(audio);
        });
        // The top of each table is at 0.95 + 0.1 / 2 = 1.00, so a ball of radius 0.04 rests with
        // its centre at 1.04, which is where it is placed.
        AddBox(scene.Object("TableA").Position({0.6f, 0.95f, 0}), {0.3f, 0.1f, 0.3f});
        AddBox(scene.Object("TableB").Position({-0.6f, 0.95f, 0}), {0.3f, 0.1f, 0.3f});
        auto ballObject = scene.Object("Ball").Position({0.6f, 1.04f, 0});
        ball = &ballObject.gameObject();
        ballObject.Add<engine::Rigidbody>([](engine::Rigidbody& body) { body.SetMass(0.2f); });
        AddSphere(ballObject, 0.04f);
        ballObject.Add<ModularInteract>();
        ballObject.Add<MoveOnMoveModule>();
        auto watch = scene.Object("Watch");
        buttons = &watch.Add<ButtonWatcher>();
    }
    // Ends the player while the engine and the input it was built from still exist.
    ~PlayerScene() { player.reset(); }

    void Play(const std::string& text) {
        // The script is read before the player is made, so a faulty one throws here and leaves the
        // current player in place.
        player = std::make_unique<ScriptedPlayer>(engine, input,
                                                  PlayerScriptReader::Read(text, "test.json"));
    }
    void RunFor(float seconds) { engine.RunFor(seconds, kFrame); }
};

TEST(ScriptedPlayer, CarriesABallFromOneTableToTheOtherThroughTheControllerAlone) {
    PlayerScene scene;
    // The hand first goes 0.3 above the ball and then down onto it. It lets go with the anchor at
    // 1.06, a drop of about 0.02 to the resting height.
    scene.Play(R"({"steps": [
        {"move": "right", "to": "Ball", "offset": [0, 0.3, 0], "seconds": 0.5},
        {"move": "right", "to": "Ball", "seconds": 0.3},
        {"squeeze": "right"},
        {"move": "right", "to": [0.6, 1.4, 0], "seconds": 0.4},
        {"move": "right", "to": [-0.6, 1.4, 0], "seconds": 0.8},
        {"move": "right", "to": [-0.6, 1.06, 0], "seconds": 0.4},
        {"release": "right"},
        {"move": "right", "to": [-0.6, 1.5, 0], "seconds": 0.3},
        {"wait": 0.5}]})");
    // The moves and the wait add up to 3.2 s, which leaves 0.8 s to spare for the steps without a
    // duration.
    scene.RunFor(4.0f);
    EXPECT_TRUE(scene.player->reachedEnd());
    EXPECT_FALSE(scene.player->failed());
    EXPECT_EQ(scene.player->stepsDone(), 9u);
    const vec3 at = scene.ball->transform().position();
    EXPECT_NEAR(at.x, -0.6f, 0.02f);
    EXPECT_NEAR(at.y, 1.04f, 0.02f);  // resting on the second table
    EXPECT_NEAR(at.z, 0.0f, 0.02f);
    EXPECT_EQ(scene.log.Count("ScriptedPlayer - the script reached its end after 9 steps"), 1);
}

// The rig stands elsewhere and turned: a world target still brings the anchor onto it.
TEST(ScriptedPlayer, AimsInTheWorldWhereverTheRigStands) {
    // Were the target taken as relative to the rig, the offset of (1, 0, 2) and the turn would put
    // the anchor far from it.
    PlayerScene scene({1.0f, 0.0f, 2.0f}, 90.0f);
    scene.Play(R"({"steps": [{"move": "right", "to": [0.6, 1.3, -0.2], "seconds": 0.5}]})");
    scene.RunFor(0.7f);
    ASSERT_TRUE(scene.player->reachedEnd());
    EXPECT_LT(glm::distance(scene.rightAnchor->position(), vec3(0.6f, 1.3f, -0.2f)), 1e-3f);
}

TEST(ScriptedPlayer, AMoveTakesItsSecondsAlongAStraightLine) {
    PlayerScene scene;
    scene.Play(R"({"start": {"right": [0, 1, 0]},
                   "steps": [{"move": "right", "to": [1, 1, 0], "seconds": 1}]})");
    // Half of a one-second move from x = 0 to x = 1 should reach 0.5. The hand covers about 0.011
    // per frame, so the tolerance of 0.02 allows for less than two frames.
    scene.RunFor(0.5f);
    EXPECT_FALSE(scene.player->reachedEnd());
    EXPECT_NEAR(scene.rightAnchor->position().x, 0.5f, 0.02f);
    // Height is the same at both ends, so it has a much tighter bound: any bulge in the path would
    // show here.
    EXPECT_NEAR(scene.rightAnchor->position().y, 1.0f, 1e-4f);
    scene.RunFor(0.6f);
    EXPECT_TRUE(scene.player->reachedEnd());
    EXPECT_NEAR(scene.rightAnchor->position().x, 1.0f, 1e-4f);
}

TEST(ScriptedPlayer, AWaitThatTimesOutEndsTheScriptThereAsFailed) {
    PlayerScene scene;
    scene.Play(R"({"steps": [
        {"wait": 0.2},
        {"waitUntil": {"exists": "Ball/Lid"}, "timeout": 0.5},
        {"squeeze": "right"}]})");
    // The waitUntil starts at about 0.2 s and may last 0.5 s, so it expires near 0.7 s. The checks
    // at 0.6 s and 0.9 s lie on either side.
    scene.RunFor(0.6f);
    EXPECT_FALSE(scene.player->failed());  // still waiting
    scene.RunFor(0.3f);
    EXPECT_TRUE(scene.player->failed());
    EXPECT_FALSE(scene.player->reachedEnd());
    // Counts the finished wait but not the step that failed.
    EXPECT_EQ(scene.player->stepsDone(), 1u);
    EXPECT_EQ(scene.player->failure(),
              "/steps/1: wait until Ball/Lid exists (at most 0.5 s): it did not happen in time");
    // The squeeze after the failed step was not carried out.
    EXPECT_EQ(scene.input.GripAxis(engine::XRController::RightTouch), 0.0f);
    // Running on after the failure shows that the warning is logged once and not again in each
    // frame.
    scene.RunFor(0.5f);
    EXPECT_EQ(scene.log.texts(engine::LogType::Warning),
              std::vector<std::string>{"ScriptedPlayer - " + scene.player->failure()});
}

TEST(ScriptedPlayer, AMoveToAnObjectThatIsNotThereFails) {
    PlayerScene scene;
    scene.Play(R"({"steps": [{"move": "right", "to": "Ball/Lid", "seconds": 1}]})");
    // Far shorter than the move's one second: the missing target fails the step early, not at the
    // end of its time.
    scene.RunFor(0.1f);
    EXPECT_TRUE(scene.player->failed());
    EXPECT_EQ(scene.player->failure(), "/steps/0: there is no active object Ball/Lid to move to");
}

// The player's own lines (its notes) never count as the game saying something.
TEST(ScriptedPlayer, WaitsForTheGameToSayItTheNumberOfTimesAsked) {
    PlayerScene scene;
    {
        engine::SceneBatch batch(scene.engine);
        // The announcements come at 1 s and 2 s, and the step's note contains the same words on
        // purpose.
        batch.Object("Announcer").Add<Announcer>([](Announcer& a) {
            a.text = "Cooking Done";
            a.times = {1.0f, 2.0f};
        });
    }
    scene.Play(R"({"steps": [
        {"waitUntil": {"logged": "Cooking Done", "count": 2}, "timeout": 5,
         "note": "until Cooking Done"},
        {"squeeze": "right"}]})");
    // By now the game has spoken once. If the note counted too, the total would be 2 and the step
    // would be done.
    scene.RunFor(1.5f);
    EXPECT_EQ(scene.player->stepsDone(), 0u);
    // Brings the time to 1.95 s, just before the second announcement; the next run goes to 2.05 s,
    // just after it.
    scene.RunFor(0.45f);
    EXPECT_EQ(scene.input.GripAxis(engine::XRController::RightTouch), 0.0f);
    scene.RunFor(0.1f);
    EXPECT_TRUE(scene.player->reachedEnd());
    EXPECT_EQ(scene.input.GripAxis(engine::XRController::RightTouch), 1.0f);
}

TEST(ScriptedPlayer, WaitsForAnObjectToGo) {
    PlayerScene scene;
    scene.Play(R"({"steps": [{"waitUntil": {"absent": "Ball"}, "timeout": 3}, {"wait": 0}]})");
    scene.RunFor(0.5f);
    EXPECT_EQ(scene.player->stepsDone(), 0u);
    // The ball is switched off, not destroyed, so an inactive object counts as absent.
    scene.ball->SetActive(false);
    scene.RunFor(0.05f);
    EXPECT_TRUE(scene.player->reachedEnd());
}

TEST(ScriptedPlayer, HoldsAButtonForItsSeconds) {
    PlayerScene scene;
    scene.Play(R"({"steps": [{"wait": 0.1},
                             {"press": "One", "hand": "right", "seconds": 0.3},
                             {"press": "One", "hand": "right"}]})");
    scene.RunFor(1.0f);
    ASSERT_TRUE(scene.player->reachedEnd());
    ASSERT_EQ(scene.buttons->downs.size(), 2u);
    ASSERT_EQ(scene.buttons->ups.size(), 2u);
    // 0.3 s is 27 frames. The margin of one and a half frames allows the release to land on a
    // neighbouring frame.
    EXPECT_NEAR(scene.buttons->ups[0] - scene.buttons->downs[0], 0.3, kFrame * 1.5);
    // Without seconds a press lasts one frame.
    EXPECT_NEAR(scene.buttons->ups[1] - scene.buttons->downs[1], kFrame, 1e-4);
}

// The same script on the same scene gives the same log, line for line.
TEST(ScriptedPlayer, TheSameScriptTwiceGivesTheSameLog) {
    const char* script = R"({"steps": [
        {"move": "right", "to": "Ball", "seconds": 0.5}, {"squeeze": "right"},
        {"move": "right", "to": [-0.6, 1.3, 0], "seconds": 0.8}, {"release": "right"},
        {"wait": 1}]})";
    std::vector<std::string> logs[2];
    // Each pass builds a new scene, so nothing carries over from the first run. The texts are
    // copied out before that scene is destroyed.
    for (auto& log : logs) {
        PlayerScene scene;
        scene.Play(script);
        scene.RunFor(3.0f);
        ASSERT_TRUE(scene.player->reachedEnd());
        log = scene.log.texts();
    }
    // Two empty logs would also be equal, so this keeps the comparison from passing without
    // content.
    EXPECT_FALSE(logs[0].empty());
    EXPECT_EQ(logs[0], logs[1]);
}

}  // namespace
