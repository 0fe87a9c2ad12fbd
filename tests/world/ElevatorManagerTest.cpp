/*
 * Runs an ElevatorManager through simulated time and checks the order of its door sequence: the
 * old goods go off, the listeners are told, the new goods come on and the door opens. The Elevator
 * fixture builds the scene and records each door-closed call together with the goods visible at
 * that moment. The tests then step the engine in fixed frames and compare state, goods, door flags
 * and sound times.
 */
#include "game/world/ElevatorManager.h"

#include <memory>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/authoring/FieldSetter.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"

namespace {

using State = ElevatorManager::State;
// Sixteen of these frames make the 2 s between a request and its door-closed call.
constexpr float kElevatorFrame = 0.125f;  // exact in binary, so the waits end on known frames

// An elevator with its door, goods, sounds, and a record of its door-closed calls.
struct Elevator {
    // With initOnAwake false no sequence starts by itself, so the goods stay off whatever state is
    // stored.
    explicit Elevator(bool initOnAwake = false, State stored = State::Fridge) {
        engine::SceneBatch scene(engine);
        auto& fridge = scene.Object("fridge").gameObject();
        auto& ice = scene.Object("ice").gameObject();
        auto& kebap = scene.Object("kebap").gameObject();
        auto lift = scene.Object("elevator");
        door = &lift.Add<engine::Animator>();
        audio = &lift.Add<engine::AudioSource>();
        manager = &lift.Add<ElevatorManager>([&](ElevatorManager& m) {
            m.initOnAwake = initOnAwake;
            m.doorAnimator = door;
            m.fridge = fridge;
            m.ice = ice;
            m.kebap = kebap;
            m.audioSource = audio;
            m.elevatorSound = elevatorSound;
            m.bellSound = bellSound;
            // The stored state is an editor field of its own, as a scene sets it.
            engine::SetField(m, "state", stored);
            // The handler keeps a pointer to this fixture, so an Elevator has to stay where it was
            // built. Both records grow together: entry n of one belongs to entry n of the other.
            m.onDoorClosed += [this](State newState, State oldState) {
                closed.emplace_back(newState, oldState);
                shownWhenClosed.push_back(Shown());
            };
        });
        scene.Commit();
        engine.Tick(kElevatorFrame);  // Start
    }
    // Which goods are on, as "fridge", "ice", "kebap" or "" (several would be joined).
    std::string Shown() const {
        // Names are joined without a separator, so fridge and ice both on give "fridgeice", which
        // equals none of the expected values.
        std::string out;
        for (auto* goods : {manager->fridge.get(), manager->ice.get(), manager->kebap.get()})
            if (goods->activeSelf()) out += goods->name();
        return out;
    }
    // Finds the clip by pointer, not by name, and gives times on the engine's clock.
    std::vector<double> SoundTimes(const std::shared_ptr<engine::AudioClip>& clip) const {
        std::vector<double> times;
        for (const auto& shot : audio->oneShots())
            if (shot.clip == clip) times.push_back(shot.time);
        return times;
    }

    engine::Engine engine;
    ElevatorManager* manager;
    engine::Animator* door;
    engine::AudioSource* audio;
    // The clips are made before the constructor's body runs, which hands them to the manager.
    std::shared_ptr<engine::AudioClip> elevatorSound =
        std::make_shared<engine::AudioClip>("elevator", 2.0f);
    std::shared_ptr<engine::AudioClip> bellSound =
        std::make_shared<engine::AudioClip>("bell", 0.5f);
    // Each pair is the new state, then the old one.
    std::vector<std::pair<State, State>> closed;
    std::vector<std::string> shownWhenClosed;
};

TEST(ElevatorManager, InitOnAwakeShowsTheStoredGoodsAfterTheDoorSequence) {
    Elevator e(/*initOnAwake=*/true, State::Ice);
    EXPECT_EQ(e.Shown(), "");  // all three off before the first frame
    EXPECT_FALSE(e.door->GetBool("isOpen"));
    EXPECT_EQ(e.door->TriggerCount("transition"), 1);
    e.engine.RunFor(1.875f, kElevatorFrame);  // 1.875 s after the start
    EXPECT_TRUE(e.closed.empty());
    // The sixteenth frame completes the 2 s; after fifteen nothing had been reported yet.
    e.engine.Tick(kElevatorFrame);
    EXPECT_EQ(e.closed, (std::vector<std::pair<State, State>>{{State::Ice, State::Ice}}));
    EXPECT_EQ(e.shownWhenClosed,
              std::vector<std::string>{""});  // told before the new goods come on
    EXPECT_EQ(e.Shown(), "ice");
    EXPECT_TRUE(e.door->GetBool("isOpen"));
    EXPECT_EQ(e.manager->active(), e.manager->ice.get());
}

// The second request comes 1 s into the first one's sequence and replaces it. The old state it
// reports is Ice, which was requested but never shown, and not the fridge that was still on.
TEST(ElevatorManager, ARequestDuringASequenceStartsOverWithTheFirstTargetAsOld) {
    Elevator e(/*initOnAwake=*/true, State::Fridge);
    e.engine.RunFor(2.0f, kElevatorFrame);
    ASSERT_EQ(e.Shown(), "fridge");
    e.closed.clear();
    e.shownWhenClosed.clear();
    const double start = e.engine.clock().time;
    e.manager->SetState(State::Ice);
    EXPECT_EQ(e.manager->GetState(), State::Ice);  // at once, the door still open
    e.engine.RunFor(1.0f, kElevatorFrame);
    e.manager->SetState(2);
    EXPECT_EQ(e.manager->GetState(), State::Kebap);
    // The second sequence closes the door 2 s after its request, at start + 3; this runs slightly
    // past that.
    e.engine.RunFor(2.05f, kElevatorFrame);
    // A single entry shows that the overtaken sequence never made its call.
    EXPECT_EQ(e.closed, (std::vector<std::pair<State, State>>{{State::Kebap, State::Ice}}));
    EXPECT_EQ(e.shownWhenClosed, std::vector<std::string>{""});  // the fridge went off first
    EXPECT_EQ(e.Shown(), "kebap");
    const auto elevator = e.SoundTimes(e.elevatorSound);
    const auto bell = e.SoundTimes(e.bellSound);
    ASSERT_EQ(elevator.size(), 3u);  // the first sequence's, then one per request
    EXPECT_NEAR(elevator[1], start, 1e-6);
    EXPECT_NEAR(elevator[2], start + 1.0, 1e-6);
    ASSERT_EQ(bell.size(), 2u);  // the first sequence's, then one for the second request
    // The bell comes 1.5 s into a sequence. The second one began at start + 1, which gives 2.5;
    // the first was replaced after 1 s, before its bell.
    EXPECT_NEAR(bell[1], start + 2.5, 1e-6);
}

TEST(ElevatorManager, TheSameStateRunsTheWholeSequence) {
    Elevator e(/*initOnAwake=*/true, State::Kebap);
    e.engine.RunFor(2.0f, kElevatorFrame);
    e.closed.clear();
    e.shownWhenClosed.clear();
    // Asking for the state already shown is not skipped: the goods go off and the door-closed call
    // names Kebap as both new and old.
    e.manager->SetStateKebap();
    e.engine.RunFor(2.0f, kElevatorFrame);
    EXPECT_EQ(e.closed, (std::vector<std::pair<State, State>>{{State::Kebap, State::Kebap}}));
    EXPECT_EQ(e.shownWhenClosed, std::vector<std::string>{""});  // off, then on again
    EXPECT_EQ(e.Shown(), "kebap");
}

TEST(ElevatorManager, AValueOutsideTheStatesKeepsTheGoods) {
    for (bool shownBefore : {true, false}) {
        SCOPED_TRACE(shownBefore ? "goods shown" : "nothing shown yet");
        // Without initOnAwake the 2 s that follow show nothing, although Ice is stored.
        Elevator e(/*initOnAwake=*/shownBefore, State::Ice);
        e.engine.RunFor(2.0f, kElevatorFrame);
        e.closed.clear();
        // Attached after the first sequence, so it holds only what the unknown value causes.
        engine::LogCapture log(e.engine.logSource());
        e.manager->SetState(7);
        EXPECT_EQ(static_cast<int>(e.manager->GetState()), 7);
        e.engine.RunFor(2.0f, kElevatorFrame);
        ASSERT_EQ(e.closed.size(), 1u);
        EXPECT_EQ(static_cast<int>(e.closed[0].first), 7);
        // The sequence runs to its end and opens the door, but 7 has no goods to change to, so
        // what was there before stays.
        EXPECT_EQ(e.Shown(), shownBefore ? "ice" : "");
        EXPECT_TRUE(e.door->GetBool("isOpen"));
        EXPECT_EQ(log.texts(engine::LogType::Exception), std::vector<std::string>{});
    }
}

}  // namespace
