#include "apps/desktop/sim/RenderScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace desktop {
namespace {

constexpr float kBudget = RenderScale::kDefaultBudgetSeconds;

void RecordWindows(RenderScale& scale, int windows, float seconds) {
    for (int i = 0; i < windows * RenderScale::kWindowFrames; ++i) scale.Record(seconds);
}

// A frame whose cost is a fixed part plus a part that goes with the scene's pixels, as a
// software rasteriser's does.
float ModelFrame(float scale, float fixedSeconds, float fullSceneSeconds) {
    return fixedSeconds + fullSceneSeconds * scale * scale;
}

TEST(RenderScale, AFixedScaleIsClampedAndStaysWhateverTheFrameTimes) {
    const std::vector<std::pair<float, float>> cases{
        {0.5f, 0.5f},
        {0.1f, RenderScale::kMin},
        {3.0f, RenderScale::kMax},
        {std::numeric_limits<float>::quiet_NaN(), RenderScale::kMax},
    };
    for (const auto& [asked, kept] : cases) {
        RenderScale scale = RenderScale::Fixed(asked);
        EXPECT_FALSE(scale.automatic());
        RecordWindows(scale, 10, kBudget * 4.0f);
        EXPECT_FLOAT_EQ(scale.value(), kept) << asked;
    }
}

TEST(RenderScale, TheSceneSizeIsTheWindowsTimesTheScaleAndAtLeastAPixel) {
    EXPECT_EQ(RenderScale::Fixed(1.0f).SceneSize({960, 540}), glm::ivec2(960, 540));
    EXPECT_EQ(RenderScale::Fixed(0.5f).SceneSize({960, 540}), glm::ivec2(480, 270));
    EXPECT_EQ(RenderScale::Fixed(0.3f).SceneSize({1280, 721}), glm::ivec2(384, 216));
    EXPECT_EQ(RenderScale::Fixed(0.25f).SceneSize({2, 1}), glm::ivec2(1, 1));
}

TEST(RenderScale, AutomaticStartsAtFullResolutionAndLowersAsFarAsSlowFramesNeed) {
    RenderScale scale = RenderScale::Automatic();
    EXPECT_TRUE(scale.automatic());
    EXPECT_FLOAT_EQ(scale.value(), 1.0f);
    // Not before a whole window of frames has been seen.
    for (int i = 0; i + 1 < RenderScale::kWindowFrames; ++i) scale.Record(kBudget * 2.0f);
    EXPECT_FLOAT_EQ(scale.value(), 1.0f);
    scale.Record(kBudget * 2.0f);
    // Twice the budget: a quarter of the pixels would take half; it goes at least that far
    // down in one decision, and not to the bottom.
    EXPECT_LE(scale.value(), std::sqrt(0.5f) + 1e-4f);
    EXPECT_GT(scale.value(), RenderScale::kAutomaticMin);
    // Hopelessly slow frames stop at the lowest automatic scale.
    RecordWindows(scale, 20, kBudget * 50.0f);
    EXPECT_FLOAT_EQ(scale.value(), RenderScale::kAutomaticMin);
}

TEST(RenderScale, AutomaticIgnoresOneStallButNotTwo) {
    RenderScale scale = RenderScale::Automatic();
    for (int i = 0; i < RenderScale::kWindowFrames; ++i)
        scale.Record(i == 7 ? 0.5f : kBudget * 0.5f);
    EXPECT_FLOAT_EQ(scale.value(), 1.0f);
    for (int i = 0; i < RenderScale::kWindowFrames; ++i)
        scale.Record(i == 7 || i == 20 ? 0.5f : kBudget * 0.5f);
    EXPECT_LT(scale.value(), 1.0f);
}

TEST(RenderScale, AutomaticRisesAStepAtATimeOnlyAfterCalmWindows) {
    RenderScale scale = RenderScale::Automatic();
    RecordWindows(scale, 1, kBudget * 3.0f);
    const float low = scale.value();
    ASSERT_LT(low, 0.7f);
    // Fast frames: nothing for the first calm windows, then one step.
    RecordWindows(scale, RenderScale::kCalmWindowsToRise - 1, kBudget * 0.2f);
    EXPECT_FLOAT_EQ(scale.value(), low);
    RecordWindows(scale, 1, kBudget * 0.2f);
    EXPECT_NEAR(scale.value(), low + 0.05f, 1e-4f);
    // And back to full resolution in the end, never past it.
    RecordWindows(scale, 40 * RenderScale::kCalmWindowsToRise, kBudget * 0.2f);
    EXPECT_FLOAT_EQ(scale.value(), 1.0f);
}

TEST(RenderScale, AutomaticSettlesUnderTheBudgetWithoutSwinging) {
    // Fixed and pixel parts such that full resolution takes twice the budget.
    struct Case {
        float fixedSeconds;
        float fullSceneSeconds;
    };
    for (const Case& c : {Case{0.002f, 0.020f}, Case{0.005f, 0.010f}, Case{0.0005f, 0.012f}}) {
        RenderScale scale = RenderScale::Automatic();
        for (int i = 0; i < 2000; ++i)
            scale.Record(ModelFrame(scale.value(), c.fixedSeconds, c.fullSceneSeconds));
        const float settled = scale.value();
        int changes = 0;
        float slowest = 0.0f;
        for (int i = 0; i < 3000; ++i) {
            const float frame = ModelFrame(scale.value(), c.fixedSeconds, c.fullSceneSeconds);
            slowest = std::max(slowest, frame);
            const float before = scale.value();
            scale.Record(frame);
            if (scale.value() != before) ++changes;
        }
        EXPECT_EQ(changes, 0) << c.fixedSeconds;
        EXPECT_FLOAT_EQ(scale.value(), settled) << c.fixedSeconds;
        EXPECT_LE(slowest, kBudget) << c.fixedSeconds;
        // And not needlessly low: the next step up would not fit comfortably.
        EXPECT_GT(ModelFrame(settled + 0.05f, c.fixedSeconds, c.fullSceneSeconds), 0.75f * kBudget)
            << c.fixedSeconds;
    }
}

TEST(RenderScale, AutomaticSkipsFrameTimesThatAreNotTimes) {
    RenderScale scale = RenderScale::Automatic();
    for (int i = 0; i < 5 * RenderScale::kWindowFrames; ++i) {
        scale.Record(std::numeric_limits<float>::infinity());
        scale.Record(-1.0f);
    }
    EXPECT_FLOAT_EQ(scale.value(), 1.0f);
}

}  // namespace
}  // namespace desktop
