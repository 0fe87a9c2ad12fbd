/*
 * Checks that an UnlockProgress raises its stage lists in index order, first when its Awake runs
 * at creation and later when a call moves the stage forward. The listeners write list indices into
 * a journal, so comparing the journal with a vector shows which lists ran, in what order and how
 * often. Log texts are captured beside it, because the setter reports odd stages by logging and
 * still stores them.
 */
#include "game/progress/UnlockProgress.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"

namespace {

using Journal = std::vector<std::string>;

// An UnlockProgress with `lists` stage lists, each writing its index into `journal`, created (its
// Awake run) at `stage`.
UnlockProgress& MakeProgress(engine::Engine& engine, int lists, int stage, Journal& journal) {
    // The callback fills the component before its Awake runs, so the lists and the stage are in
    // place when the creation walk starts.
    return engine::SceneBatch(engine)
        .Object("progress")
        .Add<UnlockProgress>([&](UnlockProgress& progress) {
            progress.unlockStages.resize(static_cast<std::size_t>(lists));
            // The listener copies k, since the loop variable is gone by the time the list is
            // raised; the journal is held by reference and must still exist then.
            for (int k = 0; k < lists; ++k)
                progress.unlockStages[static_cast<std::size_t>(k)].AddListener(
                    [&journal, k] { journal.push_back(std::to_string(k)); });
            // Written straight to the field, not through the setter, so what reaches the journal
            // comes from the creation walk alone.
            progress._unlockProgress = stage;
        });
}

TEST(UnlockProgress, CreationRaisesEveryStageUpToTheCurrentOne) {
    struct Case {
        int lists, stage;
        Journal raised;
    };
    // The walk includes the current stage: stage 2 of five lists gives 0, 1, 2, and stage -1 gives
    // nothing.
    const Case cases[] = {
        {5, 2, {"0", "1", "2"}},
        {5, 0, {"0"}},
        {5, -1, {}},
        {3, 7, {"0", "1", "2"}},  // a stage beyond the lists raises them all, and no more
        {0, 2, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.lists) + " lists at stage " + std::to_string(k.stage));
        engine::Engine engine;
        Journal journal;
        MakeProgress(engine, k.lists, k.stage, journal);
        EXPECT_EQ(journal, k.raised);
    }
}

// List 0 moves the stage to 2 while the walk is on it, and lists 1 and 2 must still follow. The
// walk therefore has to read the stage again after each list; a bound copied at the start would
// stop too early. List 3 stays silent.
TEST(UnlockProgress, AListThatAdvancesTheStageExtendsTheCreationWalk) {
    engine::Engine engine;
    Journal journal;
    engine::SceneBatch(engine)
        .Object("progress")
        .Add<UnlockProgress>([&](UnlockProgress& progress) {
            progress.unlockStages.resize(4);
            progress.unlockStages[0].AddListener([&] {
                journal.push_back("0");
                progress._unlockProgress = 2;
            });
            progress.unlockStages[1].AddListener([&] { journal.push_back("1"); });
            progress.unlockStages[2].AddListener([&] { journal.push_back("2"); });
            progress.unlockStages[3].AddListener([&] { journal.push_back("3"); });
        });
    EXPECT_EQ(journal, (Journal{"0", "1", "2"}));
}

TEST(UnlockProgress, TheSetterRaisesTheStagesPassedStoresAndLogs) {
    struct Step {
        int value;
        Journal raised;
        std::vector<std::string> lines;
    };
    struct Case {
        const char* label;
        int lists, start;
        std::vector<Step> steps;
    };
    // Going back raises nothing but lowers the starting point: from 4 to 1 is silent, then 1 to 3
    // raises lists 2 and 3 a second time. A stage past the lists is stored as well, so after 9 the
    // next change, even down to 3, logs that the stage is too big.
    const Case cases[] = {
        {"forward", 5, 2, {{4, {"3", "4"}, {"Unlock progress was updated locally: 4"}}}},
        {"past the last list, then the next change",
         5,
         4,
         {{9, {}, {"Unlockevents was changed", "Unlock progress was updated locally: 9"}},
          {3, {}, {"Unlock progress stage is to big", "Unlock progress was updated locally: 3"}}}},
        {"back, then forward again",
         5,
         4,
         {{1, {}, {"Unlock progress was updated locally: 1"}},
          {3, {"2", "3"}, {"Unlock progress was updated locally: 3"}}}},
        {"the same stage again", 5, 2, {{2, {}, {"Unlock progress was updated locally: 2"}}}},
        {"negative, then forward",
         5,
         0,
         {{-3, {}, {"Unlock progress was updated locally: -3"}},
          {2, {"0", "1", "2"}, {"Unlock progress was updated locally: 2"}}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.label);
        engine::Engine engine;
        Journal journal;
        auto& progress = MakeProgress(engine, k.lists, k.start, journal);
        for (const auto& step : k.steps) {
            SCOPED_TRACE(step.value);
            // Creation, or the step before, has already written to the journal; without this its
            // indices would count for this step.
            journal.clear();
            engine::LogCapture log(engine.logSource());
            progress.SetUnlockProgress(step.value);
            EXPECT_EQ(journal, step.raised);
            EXPECT_EQ(progress.unlockProgress(), step.value);
            EXPECT_EQ(log.texts(), step.lines);
        }
    }
}

// With two lists, the stored stage 5 and the new stage 6 both lie past the end, so one call gives
// both warnings, the one about the stored stage first. Filtering by type leaves out the line about
// the local update, which must not be a warning.
TEST(UnlockProgress, TheWarningsAreWarnings) {
    engine::Engine engine;
    Journal journal;
    auto& progress = MakeProgress(engine, 2, 5, journal);
    engine::LogCapture log(engine.logSource());
    progress.SetUnlockProgress(6);
    EXPECT_EQ(
        log.texts(engine::LogType::Warning),
        (std::vector<std::string>{"Unlock progress stage is to big", "Unlockevents was changed"}));
}

TEST(UnlockProgress, UnlockEventsToStageLeavesTheStage) {
    engine::Engine engine;
    Journal journal;
    auto& progress = MakeProgress(engine, 5, 1, journal);
    journal.clear();
    // Creation raised 0 and 1, so the walk begins after the stored stage and gives 2 and 3. The
    // stage stays at 1, since only the setter stores.
    progress.UnlockEventsToStage(3);
    EXPECT_EQ(journal, (Journal{"2", "3"}));
    EXPECT_EQ(progress.unlockProgress(), 1);
}

TEST(UnlockProgress, TheLargestStageRaisesNothingAndDoesNotOverflow) {
    engine::Engine engine;
    Journal journal;
    auto& progress = MakeProgress(engine, 3, 0, journal);
    progress.SetUnlockProgress(INT32_MAX);
    journal.clear();
    // The second call starts from a stored INT32_MAX, where computing the stage after it as an int
    // would be signed overflow.
    progress.SetUnlockProgress(INT32_MAX);
    EXPECT_EQ(journal, Journal{});
    EXPECT_EQ(progress.unlockProgress(), INT32_MAX);
}

}  // namespace
