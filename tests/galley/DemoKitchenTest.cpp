#include "apps/galley/DemoKitchen.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/log/Log.h"

namespace {
int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}
}  // namespace

TEST(DemoKitchen, TheScriptedPlayerCooksTheTomatoIntoSauce) {
    engine::Log::SetEcho(false);
    DemoKitchen::Result result = DemoKitchen().Run(10.0f);
    engine::Log::SetEcho(true);
    EXPECT_EQ(result.potContents, (std::vector<std::string>{"TomatoSauce"}));
    EXPECT_EQ(result.cookingDone, 1);
    // Dropped in once, from above the rim: one cooking, never interrupted.
    EXPECT_EQ(Count(result.log, "Started cooking TomatoSauce"), 1);
    EXPECT_EQ(Count(result.log, "Aborted cooking TomatoSauce"), 0);
    // One plate at 200 in a room at 20: the pot settles at 110.
    EXPECT_NEAR(result.potTemperature, 110.0f, 0.5f);
}

TEST(DemoKitchen, TheSameSessionTwiceGivesTheSameLog) {
    engine::Log::SetEcho(false);
    const DemoKitchen::Result first = DemoKitchen().Run(6.0f);
    const DemoKitchen::Result second = DemoKitchen().Run(6.0f);
    engine::Log::SetEcho(true);
    ASSERT_FALSE(first.log.empty());
    EXPECT_EQ(first.log, second.log);
    EXPECT_EQ(first.potTemperature, second.potTemperature);
}

TEST(DemoKitchen, WithoutTimeToCookNothingIsDone) {
    engine::Log::SetEcho(false);
    const DemoKitchen::Result result = DemoKitchen().Run(3.0f);
    engine::Log::SetEcho(true);
    EXPECT_EQ(result.cookingDone, 0);
    EXPECT_EQ(result.potContents, (std::vector<std::string>{"Tomato"}));
}

// Two kitchens in one process, stepped frame by frame in turn: each has an engine, a world, an
// input and a log of its own, so each plays exactly the session it plays alone.
TEST(DemoKitchen, TwoKitchensSteppedSideBySideEachPlayTheSessionOfOneAlone) {
    engine::Log::SetEcho(false);
    const DemoKitchen::Result alone = DemoKitchen().Run(10.0f);
    DemoKitchen first;
    DemoKitchen second;  // made last, so current on this thread between their frames
    first.Begin();
    second.Begin();
    while (first.seconds() < alone.seconds) {
        first.Step();
        second.Step();
    }
    const DemoKitchen::Result fromFirst = first.Finish();
    const DemoKitchen::Result fromSecond = second.Finish();
    engine::Log::SetEcho(true);
    ASSERT_EQ(Count(alone.log, "Cooking Done"), 1);
    for (const DemoKitchen::Result* side : {&fromFirst, &fromSecond}) {
        EXPECT_EQ(side->seconds, alone.seconds);
        EXPECT_EQ(side->log, alone.log);
        EXPECT_EQ(side->potContents, alone.potContents);
        EXPECT_EQ(side->cookingDone, alone.cookingDone);
        EXPECT_EQ(side->potTemperature, alone.potTemperature);
    }
}
