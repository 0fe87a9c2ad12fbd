/*
 * Checks coroutines that a component runs over game time. StartSequence runs the body up to its
 * first co_await, and the engine's ticks resume it after a frame or once the awaited time has
 * passed. A sequence ends when it is stopped, when its object is switched off or destroyed, or
 * when it throws, and ending it must not disturb the others.
 */
#include "engine/sequence/Sequence.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/log/LogCapture.h"
#include "engine/sequence/SequenceRunner.h"

using engine::Engine;
using engine::NextFrame;
using engine::Sequence;
using engine::Wait;

namespace {

class Ticker : public engine::Component {
public:
    std::vector<float> beats;  // game time at each step
    // Beat never returns by itself, so this destructor runs only when the coroutine's frame is
    // destroyed. It writes to a member of the component, which must still exist at that moment.
    struct Guard {
        bool* flag;
        ~Guard() { *flag = true; }
    };
    bool cleanedUp = false;

    Sequence Beat(float period) {
        Guard guard{&cleanedUp};
        for (;;) {
            beats.push_back(engine::Time::time());
            co_await Wait(period);
        }
    }
    Sequence FailAfterOneFrame() {
        // Waiting first makes the exception arise while a tick resumes the sequence, not inside
        // StartSequence.
        co_await NextFrame();
        throw std::runtime_error("sequence failed");
    }
    Sequence CountFrames(int* frames) {
        for (;;) {
            ++*frames;
            co_await NextFrame();
        }
    }
};

}  // namespace

TEST(Sequence, RunsAtOnceThenEveryPeriodOfGameTime) {
    Engine engine;
    auto& t = engine::SceneBatch(engine).Object("t").Add<Ticker>();
    t.StartSequence(t.Beat(0.5f));
    ASSERT_EQ(t.beats.size(), 1u);  // the first step runs inside StartSequence
    // Beats fall at 0, 0.5, 1.0 and 1.5, four in all. Running on to 1.6 keeps small rounding
    // errors in the summed time from deciding whether the last one is reached.
    engine.RunFor(1.6f, 0.1f);
    ASSERT_EQ(t.beats.size(), 4u);
    EXPECT_NEAR(t.beats[1], 0.5f, 1e-4f);
    EXPECT_NEAR(t.beats[2], 1.0f, 1e-4f);
    EXPECT_NEAR(t.beats[3], 1.5f, 1e-4f);
}

TEST(Sequence, StopsByHandleWithTheObjectSwitchedOffOrDestroyed) {
    enum class How { Handle, SwitchOff, Destroy, DestroyComponent };
    for (How how : {How::Handle, How::SwitchOff, How::Destroy, How::DestroyComponent}) {
        Engine engine;
        auto& t = engine::SceneBatch(engine).Object("t").Add<Ticker>();
        engine::GameObject& go = t.gameObject();
        // The period equals the frame length used below, so a sequence that was still running
        // would soon add beats.
        auto handle = t.StartSequence(t.Beat(0.1f));
        engine.Tick(0.1f);
        const auto before = t.beats.size();
        bool destroyed = false;
        switch (how) {
            case How::Handle:
                t.StopSequence(handle);
                break;
            case How::SwitchOff:
                go.SetActive(false);
                break;
            case How::Destroy:
                engine::Object::Destroy(go);
                destroyed = true;
                break;
            case How::DestroyComponent:
                engine::Object::Destroy(t);
                destroyed = true;
                break;
        }
        if (destroyed) {
            // Taken while the component still exists. After the tick t refers to a destroyed
            // component, so its fields cannot be read, and the check uses this reference and the
            // runner's count.
            engine::Ref<Ticker> ref(t);
            engine.Tick(0.1f);
            EXPECT_FALSE(ref);
            EXPECT_EQ(engine.sequences().runningCount(), 0u);
            continue;
        }
        EXPECT_TRUE(t.cleanedUp) << static_cast<int>(how);  // the coroutine frame was destroyed
        engine.Run(5, 0.1f);
        EXPECT_EQ(t.beats.size(), before);
        if (how == How::SwitchOff) {
            go.SetActive(true);
            engine.Run(3, 0.1f);
            EXPECT_EQ(t.beats.size(), before);  // not resumed by switching back on
        }
    }
}

TEST(Sequence, FailureIsLoggedAndEndsOnlyThatSequence) {
    Engine engine;
    engine::LogCapture log;
    auto& t = engine::SceneBatch(engine).Object("t").Add<Ticker>();
    int frames = 0;
    t.StartSequence(t.FailAfterOneFrame());
    // Runs on the same component as the failing sequence, so a failure that stopped the whole
    // component would show as too few frames.
    t.StartSequence(t.CountFrames(&frames));
    engine.Run(3, 0.01f);
    EXPECT_EQ(log.texts(engine::LogType::Exception), (std::vector<std::string>{"sequence failed"}));
    EXPECT_EQ(frames, 4);  // once at start, then each of the three frames
}
