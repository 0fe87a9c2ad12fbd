/*
 * Drives a DebugButton with simulated controller input in fixed quarter-second frames and checks
 * in which frames its press event fires. Bench loads a scene holding the button, numbers each
 * frame it runs and has a listener note the current number on every event. Hold presses, runs and
 * releases, then rewrites the new notes to count from the press, so the expected lists do not
 * depend on how many frames ran before. The parameterised cases cover one hold each, and the later
 * tests cover repeated holds, direct calls, the choice of controller and scene loading.
 */
#include "game/diagnostics/DebugButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/log/LogCapture.h"
#include "engine/xr/SimulatedXRInput.h"

namespace {

using engine::XRButton;
using engine::XRController;

// Quarter-second frames keep the countdown exact in binary floating point.
constexpr float kFrame = 0.25f;

struct Bench {
    Bench(float holdTime, bool repeat) {
        // The scene builder copies holdTime and repeat but reaches button, fires and ticks through
        // this, so a Bench must stay where it was constructed.
        engine.scenes().Register("Debug", 0, [=, this](engine::Engine& e, engine::Scene&) {
            button = engine::SceneBatch(e).Object("Button").Add<DebugButton>([=](DebugButton& b) {
                b.button = XRButton::Two;
                b.pressDuration = holdTime;
                b.repeat = repeat;
            });
            button->onPressEvent.AddListener([this] { fires.push_back(ticks); });
        });
        engine.scenes().LoadScene("Debug");
        input.SetActiveController(XRController::RightTouch);
        // One idle frame runs before any press, so the first Hold begins with ticks at 1 and its
        // down frame is number 2.
        Tick();
    }
    void Tick() {
        // Counted before the engine runs, so an event raised inside the frame records that frame's
        // own number.
        ++ticks;
        engine.Tick(kFrame);
    }
    // Holds the button for `frames` frames, the one it goes down in included, then lets it go;
    // the frame it goes up in runs as well.
    void Hold(int frames) {
        input.Press(XRButton::Two, XRController::RightTouch);
        const int down = ticks + 1;
        for (int i = 0; i < frames; ++i) Tick();
        input.Release(XRButton::Two, XRController::RightTouch);
        Tick();
        // Notes from earlier holds are smaller than down and stay as they are. With down = 2, a
        // fire in frame 9 becomes 9 - 1 = 8, the eighth frame of the hold.
        for (int& fire : fires)
            if (fire >= down) fire -= down - 1;  // counted from the press: 1 is the down frame
    }

    // Must stay declared before input, which is constructed from it.
    engine::Engine engine;
    engine::SimulatedXRInput input{engine};
    engine::Ref<DebugButton> button;
    int ticks = 0;
    std::vector<int> fires;  // the frames the events fired in
};

struct HoldCase {
    const char* name;
    float holdTime;
    bool repeat;
    int heldFrames;
    std::vector<int> fireFrames;  // counted from the press, the down frame being 1
};

class DebugButtonHold : public testing::TestWithParam<HoldCase> {};

// The frame the button goes up in still counts. Held for 2 frames, a one-second button has counted
// 3 * 0.25 = 0.75 s and stays silent, while a zero repeating one held for 3 frames fires 4 times.
TEST_P(DebugButtonHold, FiresAtTheHoldTimeCountingTheDownFrame) {
    const HoldCase& c = GetParam();
    Bench bench(c.holdTime, c.repeat);
    bench.Hold(c.heldFrames);
    EXPECT_EQ(bench.fires, c.fireFrames);
    // Released: idle again, with the full countdown.
    EXPECT_FALSE(bench.button->pressed());
    EXPECT_EQ(bench.button->pressDuration, c.holdTime);
    EXPECT_EQ(bench.button->initPressDuration(), c.holdTime);
}

// With repeat, the countdown starts over after each fire: 2 s is 8 frames, so fires come at 8 and
// 16, and the next at 24 lies beyond the 21 frames counted.
INSTANTIATE_TEST_SUITE_P(
    HoldTimes, DebugButtonHold,
    testing::Values(HoldCase{"TwoSecondsHeldFiveOnce", 2.0f, false, 20, {8}},
                    HoldCase{"TwoSecondsHeldFiveRepeating", 2.0f, true, 20, {8, 16}},
                    HoldCase{"ReleasedAfterOneAndAHalf", 2.0f, false, 6, {}},
                    HoldCase{"ZeroFiresInTheDownFrame", 0.0f, false, 4, {1}},
                    HoldCase{"ZeroRepeatingFiresEveryFrameHeld", 0.0f, true, 3, {1, 2, 3, 4}},
                    HoldCase{"OneFrameShort", 1.0f, false, 2, {}},
                    HoldCase{"ExactlyTheHoldTime", 1.0f, false, 4, {4}}),
    [](const testing::TestParamInfo<HoldCase>& param) { return std::string(param.param.name); });

TEST(DebugButton, ANewPressAfterAShortHoldStartsFromTheFullHoldTime) {
    Bench bench(2.0f, false);
    bench.Hold(5);  // 1.25 s held and the up frame: 1.5 s counted, then reset
    EXPECT_TRUE(bench.fires.empty());
    // Had the 1.5 s carried over, this hold would fire in its second frame instead of its eighth.
    bench.Hold(20);
    EXPECT_EQ(bench.fires, (std::vector<int>{8}));
}

// The first hold lasts 2.5 s, enough for two fires of a one-second button, yet gives one. The
// release arms it again, so each hold adds a 4 counted from its own press.
TEST(DebugButton, SpentUntilReleasedThenCountsAgain) {
    Bench bench(1.0f, false);
    bench.Hold(10);
    bench.Hold(10);
    EXPECT_EQ(bench.fires, (std::vector<int>{4, 4}));
}

TEST(DebugButton, TriggerEventsLogsBeforeCallingTheList) {
    Bench bench(1.0f, false);
    engine::LogCapture log(bench.engine.logSource());
    std::vector<std::string> order;
    bench.button->onPressEvent.AddListener([&] { order.push_back("second entry"); });
    // Called directly, this needs no held button: the bench's own listener and the one added here
    // each run once.
    bench.button->TriggerEvents();
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"DebugButton pressed. Triggering Events."}));
    EXPECT_EQ(bench.fires.size(), 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"second entry"}));
}

TEST(DebugButton, WatchesOnlyItsButtonOnTheActiveController) {
    // With no hold time, a press the button notices would fire in its first frame, so silence
    // means it was not seen.
    Bench bench(0.0f, false);
    bench.input.Press(XRButton::One, XRController::RightTouch);
    bench.input.Press(XRButton::Two, XRController::LeftTouch);
    for (int i = 0; i < 4; ++i) bench.Tick();
    EXPECT_TRUE(bench.fires.empty());
    bench.input.SetActiveController(XRController::LeftTouch);
    // Button Two is already down on the left controller, so it is let go for a frame to make the
    // next press a new one.
    bench.input.Release(XRButton::Two, XRController::LeftTouch);
    bench.Tick();
    bench.input.Press(XRButton::Two, XRController::LeftTouch);
    bench.Tick();
    EXPECT_EQ(bench.fires.size(), 1u);
}

TEST(DebugButton, LoadSceneReplacesTheSceneInTheBackground) {
    Bench bench(1.0f, false);
    int loads = 0;
    bench.engine.scenes().Register("Next", 1, [&](engine::Engine&, engine::Scene&) { ++loads; });
    bench.button->LoadScene("Next");
    // The call only asks for the load; the builder of "Next" runs during the following tick.
    EXPECT_EQ(loads, 0);
    bench.Tick();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(bench.engine.scenes().activeScene().name(), "Next");
}

}  // namespace
