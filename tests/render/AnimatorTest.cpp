/*
 * Checks that an animator works as a store of named parameters: what is written reads back, what
 * was never written reads as false or zero, and each write is also kept in a history with the
 * engine's time. Every test builds its own engine with one object, so no parameters carry over
 * between tests.
 */
#include "engine/animation/Animator.h"

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"

namespace {

using engine::Animator;
using Type = Animator::ParameterType;

TEST(AnimatorTest, BoolsReadBackAndDefaultToFalse) {
    engine::Engine engine;
    auto& door = engine::SceneBatch(engine).Object("door").Add<Animator>();
    // Reading an unknown name gives the default without creating the parameter, as the next check
    // shows.
    EXPECT_FALSE(door.GetBool("isOpen"));
    EXPECT_FALSE(door.HasParameter("isOpen"));
    door.SetBool("isOpen", true);
    EXPECT_TRUE(door.GetBool("isOpen"));
    EXPECT_TRUE(door.HasParameter("isOpen"));
    door.SetBool("isOpen", false);
    EXPECT_FALSE(door.GetBool("isOpen"));
}

TEST(AnimatorTest, TriggersStaySetUntilReset) {
    engine::Engine engine;
    auto& door = engine::SceneBatch(engine).Object("door").Add<Animator>();
    EXPECT_FALSE(door.IsTriggerSet("transition"));
    door.SetTrigger("transition");
    // Three frames pass and the trigger is still set: running the engine does not use it up.
    engine.Run(3, 1.0f / 90);
    EXPECT_TRUE(door.IsTriggerSet("transition"));
    door.ResetTrigger("transition");
    EXPECT_FALSE(door.IsTriggerSet("transition"));
    door.SetTrigger("transition");
    // Counts the calls to SetTrigger; the reset in between does not lower it.
    EXPECT_EQ(door.TriggerCount("transition"), 2);
    EXPECT_EQ(door.TriggerCount("other"), 0);
}

TEST(AnimatorTest, ABoolIsNotATrigger) {
    engine::Engine engine;
    auto& a = engine::SceneBatch(engine).Object("a").Add<Animator>();
    a.SetBool("DoorOpen", true);
    EXPECT_FALSE(a.IsTriggerSet("DoorOpen"));
    EXPECT_EQ(a.TriggerCount("DoorOpen"), 0);
}

TEST(AnimatorTest, NumbersReadBack) {
    engine::Engine engine;
    auto& a = engine::SceneBatch(engine).Object("a").Add<Animator>();
    a.SetInteger("stage", 3);
    a.SetFloat("speed", 0.75f);
    EXPECT_EQ(a.GetInteger("stage"), 3);
    EXPECT_FLOAT_EQ(a.GetFloat("speed"), 0.75f);
    EXPECT_EQ(a.GetInteger("missing"), 0);
    EXPECT_FLOAT_EQ(a.GetFloat("missing"), 0.0f);
}

TEST(AnimatorTest, HistoryKeepsEveryWriteInOrderWithItsTime) {
    engine::Engine engine;
    auto& door = engine::SceneBatch(engine).Object("door").Add<Animator>();
    // Writes the value a bool has anyway, and must still appear in the history.
    door.SetBool("isOpen", false);
    door.SetTrigger("transition");
    engine.RunFor(2.0f, 1.0f / 90);
    // Read from the clock rather than taken as 2.0, because the engine advances in whole frames
    // and may end slightly past it.
    const double later = engine.clock().time;
    door.SetBool("isOpen", true);
    door.ResetTrigger("transition");

    struct Expected {
        const char* name;
        Type type;
        float value;
        double time;
    };
    // All kinds store their value as a float: false and a reset trigger are 0, true and a set
    // trigger are 1.
    const Expected expected[] = {
        {"isOpen", Type::Bool, 0.0f, 0.0},
        {"transition", Type::Trigger, 1.0f, 0.0},
        {"isOpen", Type::Bool, 1.0f, later},
        {"transition", Type::Trigger, 0.0f, later},
    };
    const auto& history = door.history();
    ASSERT_EQ(history.size(), std::size(expected));
    for (std::size_t i = 0; i < history.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(history[i].name, expected[i].name);
        EXPECT_EQ(history[i].type, expected[i].type);
        EXPECT_FLOAT_EQ(history[i].value, expected[i].value);
        EXPECT_DOUBLE_EQ(history[i].time, expected[i].time);
    }
    EXPECT_GE(later, 2.0);
}

}  // namespace
