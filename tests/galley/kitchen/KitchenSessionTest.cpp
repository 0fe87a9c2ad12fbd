/*
 * Plays kitchen sessions from scripts and checks what they leave behind: the log, the deliveries,
 * the stage, the fate of the ingredients and the reason for stopping short. Many tests go through
 * the fixture's Play, which runs one session under a time limit and hands back its Result. Tests
 * that interleave two sessions, look into the engine or expect a refusal hold a KitchenSession
 * themselves and call Begin, then Step until over, then Finish, or Run for the whole course.
 * Scripts written by a test go to the temporary folder and are removed in TearDown.
 */
#include "apps/galley/kitchen/KitchenSession.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "apps/galley/player/PlayerScriptError.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/cooking/VariableTemperature.h"
#include "tests/support/net/ScopedEnvironment.h"

namespace {

using galley_test::ScopedEnvironment;
using Fate = KitchenSession::IngredientFate;
using Lines = std::vector<std::string>;

// The runtime's own kitchen (tests/galley/demo_kitchen): a lobby, then a tomato that the player
// drops into a pot on a hot plate, where it cooks into sauce.
const std::filesystem::path kDemo = GALLEY_DEMO_KITCHEN;
// Script, seed and content folder, in that order. It is built from kDemo and so has to stay below
// it: constants of one file are initialized from top to bottom.
const KitchenSession::Options kDemoSession{kDemo / "scripts" / "kitchen.json", 1, kDemo};

// Counts lines equal to the whole of `line`; a longer line that merely contains it does not count.
int Count(const Lines& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

// Puts a log into one text for failure messages, one entry per line.
std::string Joined(const Lines& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
}

// The lines of `wanted` appear in `log` in this order (others may come between them).
bool InOrder(const Lines& log, const Lines& wanted) {
    // The index of the wanted line still to be found. With A, B wanted and A, C, B logged it goes
    // 1, 1, 2, which equals the size, so the order holds; with B, A logged it stops at 1.
    std::size_t next = 0;
    for (const auto& line : log) {
        // The bound is tested first, since `next` is past the end once the last wanted line is
        // found. A log line satisfies at most one wanted line, so a line wanted twice has to be
        // logged twice.
        if (next < wanted.size() && line == wanted[next]) ++next;
    }
    // An empty `wanted` is found in any log, even an empty one.
    return next == wanted.size();
}

// The sessions run without a relay: the game then runs without a client.
class KitchenSessionTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override {
        engine::Log::SetEcho(true);
        for (const auto& file : files_) std::filesystem::remove(file);
    }

    // The session is destroyed on return and the Result outlives it. A test that wants to look
    // into the engine after the run therefore has to keep a session of its own.
    static KitchenSession::Result Play(
        std::filesystem::path script = KitchenSession::DefaultScript(), std::uint32_t seed = 1) {
        KitchenSession session({std::move(script), seed});
        return session.Run(120.0);
    }

    // A script of the test's own, next to the test's other files.
    std::filesystem::path Script(const std::string& name, const std::string& text) {
        // The process id keeps parallel test processes apart. Within one test the names have to
        // differ, or the later script overwrites the earlier one.
        const auto path = std::filesystem::temp_directory_path() /
                          ("galley-kitchen-test-" + std::to_string(::getpid()) + "-" + name);
        // The stream is a temporary that closes at the end of this statement, so the script is
        // complete on disk before a session opens it.
        std::ofstream(path) << text;
        files_.push_back(path);
        return path;
    }

    ScopedEnvironment server{"GALLEY_SERVER", std::nullopt};
    ScopedEnvironment domain{"GALLEY_SERVER_DOMAIN", std::nullopt};

private:
    // The scripts written by this test, which TearDown removes.
    std::vector<std::filesystem::path> files_;
};

TEST_F(KitchenSessionTest, TheScriptedSessionDeliversThreeDishesAndReachesStageThree) {
    const KitchenSession::Result result = Play();
    // The log goes into the failure message because the reason alone seldom shows what the kitchen
    // did before the script stopped.
    ASSERT_TRUE(result.reachedEnd) << result.failure << "\n" << Joined(result.log);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(result.stage, 3);
    ASSERT_EQ(result.deliveries.size(), 3u);
    for (const auto& delivery : result.deliveries) {
        EXPECT_EQ(delivery.wanted, 1);
        EXPECT_EQ(delivery.delivered, 1);
        EXPECT_EQ(delivery.score, 1);
        EXPECT_EQ(delivery.rating, "happy");
    }
    // The deliveries are listed in the order they happened, with strictly rising times.
    EXPECT_LT(result.deliveries[0].time, result.deliveries[1].time);
    EXPECT_LT(result.deliveries[1].time, result.deliveries[2].time);
    EXPECT_GT(result.frames, 0);
    // Game time is counted in fixed frames, so it follows from the frame count and not from the
    // clock on the wall; the tolerance of a millisecond absorbs rounding.
    EXPECT_NEAR(result.seconds, result.frames * KitchenSession::kFrame, 1e-3);
}

TEST_F(KitchenSessionTest, TheLogTellsTheSessionInOrder) {
    const KitchenSession::Result result = Play();
    // One log entry, with a line break after its heading and none between the later parts, so it
    // is compared as a single string. It is wanted three times below, once for each dish.
    const std::string check =
        "-------FoodHole------\r\n        Wanted: 1Current: 1Score: 1/1Perfect: True"
        "--------------------";
    EXPECT_TRUE(InOrder(result.log,
                        {
                            "MainSocket - Connecting",
                            "DebugButton pressed. Triggering Events.",
                            "MainSocket not found",  // the kitchen's remote control, no client
                            "Spawned",               // stage 0 switched the tomato crate on
                            "Unsnaping - Tomato(Clone) (GameObject)",
                            "Started cooking Tomato sauce",
                            // The sauce starts to burn at once, before its own cooking ends...
                            "Started cooking Sauce burns",
                            "Cooking Done",
                            "Aborted cooking Sauce burns",  // ...but it is taken out in time
                            check,
                            "SocketSend: Unlock progress will be updated globally: 1",
                            "Unlock progress was updated locally: 1",
                            "Refill",
                            "Unsnaping - Onion(Clone) (GameObject)",
                            "Started cooking Onion soup",
                            "Unsnaping - Onion(Clone) (GameObject)",
                            "Cooking Done",
                            check,
                            "Unlock progress was updated locally: 2",
                            "On Disable - Onion(Clone) (GameObject)",  // the fridge goes down
                            "Unsnaping - KebapMeat(Clone) (GameObject)",
                            "Started cooking Grilled kebap",
                            "Started cooking Kebap burns",
                            "Cooking Done",
                            "Aborted cooking Kebap burns",
                            check,
                            "Unlock progress was updated locally: 3",
                            "ScriptedPlayer - the script reached its end after 93 steps",
                        }))
        << Joined(result.log);
    // InOrder lets other lines come in between, so an exception logged during the session would go
    // unnoticed without this check.
    EXPECT_THAT(result.log, ::testing::Not(::testing::Contains(::testing::HasSubstr("Exception"))));
}

TEST_F(KitchenSessionTest, SaysWhereEachIngredientEndedUp) {
    const KitchenSession::Result result = Play();
    const auto fate = [](std::string name, std::string kind, std::string where) {
        return Fate{std::move(name), std::move(kind), std::move(where)};
    };
    // Compares the three fields by hand, and the loop below prints them by hand too when an entry
    // differs.
    const auto same = [](const Fate& a, const Fate& b) {
        return a.name == b.name && a.kind == b.kind && a.where == b.where;
    };
    // The name keeps what the ingredient started as, while the kind tells what it is now: Tomato#1
    // ends as TomatoSauce and KebapMeat#1 as GrilledKebap. The soup takes two onions, so both are
    // listed as cooked away and the soup is an entry of its own, OnionSoup#1. The order of the
    // entries counts as well.
    const std::vector<Fate> expected{
        fate("Tomato#1", "TomatoSauce", "delivered through Hatch/Tray"),
        fate("Tomato#2", "Tomato", "in TomatoCrate/TomatoSpot"),  // restocked after the first
        fate("Onion#1", "Onion", "cooked away in Pot/Inside"),
        fate("Onion#2", "Onion", "cooked away in Pot/Inside"),
        fate("Onion#3", "Onion", "in Elevator/Fridge/OnionSpot1"),
        fate("Onion#4", "Onion", "in Elevator/Fridge/OnionSpot2"),
        fate("OnionSoup#1", "OnionSoup", "delivered through Hatch/Tray"),
        fate("KebapMeat#1", "GrilledKebap", "delivered through Hatch/Tray"),
        fate("KebapMeat#2", "KebapMeat", "in Elevator/Kebap/KebapSpot"),
    };
    // The sizes have to match before the loop, which indexes both lists up to the expected size.
    ASSERT_EQ(result.ingredients.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(same(result.ingredients[i], expected[i]))
            << result.ingredients[i].name << " " << result.ingredients[i].kind << " "
            << result.ingredients[i].where;
    }
}

TEST_F(KitchenSessionTest, TheOutcomeSaysWhatWasDeliveredAndWhereEverythingIs) {
    KitchenSession::Result result;
    // The second delivery starts with 1 and 2 and prints as 0/1, which shows that the score is set
    // against the first number, the wanted count, and not against the second.
    result.deliveries = {{1, 1, 1, "happy", 12.5}, {1, 2, 0, "sad", 20.25}};
    result.stage = 1;
    result.ingredients = {{"Tomato#1", "TomatoSauce", "delivered through Hatch/Tray"}};
    result.failure = "/steps/4: it did not happen in time";
    EXPECT_EQ(KitchenSession::Outcome(result),
              (Lines{"orders delivered: 2: happy (score 1/1, 12.50 s), sad (score 0/1, 20.25 s)",
                     "stage reached: 1",
                     "ingredient Tomato#1 (TomatoSauce): delivered through Hatch/Tray",
                     "the script stopped short: /steps/4: it did not happen in time"}));
    // The failure text is still set at this point, so this also shows that reachedEnd decides the
    // last line and a leftover reason is not printed.
    result.reachedEnd = true;
    EXPECT_EQ(KitchenSession::Outcome(result).back(), "the script reached its end");
}

// Two sessions stepped in turn, in the game's kitchen and in the demonstration kitchen: each has
// an engine, a world, an input and a log of its own, so each plays exactly the session of one
// alone.
TEST_F(KitchenSessionTest, TwoSessionsSideBySideEachPlayTheSessionOfOneAlone) {
    const KitchenSession::Options kitchens[] = {{KitchenSession::DefaultScript(), 1}, kDemoSession};
    for (const KitchenSession::Options& options : kitchens) {
        SCOPED_TRACE(options.content.string());
        // The yardstick: the same options played by a session that has ended and been destroyed
        // before the other two are made.
        const KitchenSession::Result alone = KitchenSession(options).Run(120.0);
        ASSERT_TRUE(alone.reachedEnd) << alone.failure;
        KitchenSession first(options);
        KitchenSession second(options);  // made last, so current on this thread between frames
        first.Begin();
        second.Begin();
        // The loop runs until both are over, and each session is asked before its own step, so
        // neither is stepped past its end if the other takes longer.
        while (!first.over() || !second.over()) {
            if (!first.over()) first.Step();
            if (!second.over()) second.Step();
        }
        for (const KitchenSession* side : {&first, &second}) {
            const KitchenSession::Result result = side->Finish();
            // The whole log is compared, not a selection, so a line that strayed from one session
            // into the other, or a changed order, fails here.
            EXPECT_EQ(result.log, alone.log);
            EXPECT_EQ(result.frames, alone.frames);
            EXPECT_EQ(result.stage, alone.stage);
            ASSERT_EQ(result.ingredients.size(), alone.ingredients.size());
            for (std::size_t i = 0; i < result.ingredients.size(); ++i)
                EXPECT_EQ(result.ingredients[i].where, alone.ingredients[i].where);
        }
    }
}

// The demonstration kitchen: dropped in once, from above the rim, the tomato cooks once, never
// interrupted, into the sauce that stays in the pot; the pot, on one plate at 200 in a room at
// 20, settles at 110. Stopped while it cooks, the pot holds the tomato and nothing is done.
TEST_F(KitchenSessionTest, TheDemonstrationKitchensTomatoCooksIntoSauceInThePotOnTheHotPlate) {
    // The session is kept in a variable because the pot is looked up in its engine after the run.
    KitchenSession session(kDemoSession);
    const KitchenSession::Result result = session.Run(30.0);
    ASSERT_TRUE(result.reachedEnd) << result.failure << "\n" << Joined(result.log);
    ASSERT_EQ(result.ingredients.size(), 1u);
    EXPECT_EQ(result.ingredients[0].name, "Tomato#1");
    EXPECT_EQ(result.ingredients[0].kind, "TomatoSauce");
    EXPECT_EQ(result.ingredients[0].where, "in Pot/PotInside");
    // Together these counts say that the tomato was cooked in one go: one start, no abort and one
    // end. A tomato that left the pot and came back would show a second start.
    EXPECT_EQ(Count(result.log, "Started cooking TomatoSauce"), 1);
    EXPECT_EQ(Count(result.log, "Aborted cooking TomatoSauce"), 0);
    EXPECT_EQ(Count(result.log, "Cooking Done"), 1);
    // No value is not the same as stage 0, which the game's own kitchen reports before its first
    // correct dish.
    EXPECT_EQ(result.stage, std::nullopt);  // no unlock progress in this kitchen
    const auto* pot = session.engine().FindObjectOfType<VariableTemperature>();
    ASSERT_NE(pot, nullptr);
    // 110 is midway between the plate and the room: (200 + 20) / 2.
    EXPECT_NEAR(pot->temperature, 110.0f, 0.5f);

    // Before the recipe's four seconds in the pot are over.
    const KitchenSession::Result cooking = KitchenSession(kDemoSession).Run(5.0);
    // The limit of 5 seconds cuts the session off before the script's end, so reachedEnd is false
    // although nothing went wrong in the kitchen.
    EXPECT_FALSE(cooking.reachedEnd);
    ASSERT_EQ(cooking.ingredients.size(), 1u);
    EXPECT_EQ(cooking.ingredients[0].kind, "Tomato");
    EXPECT_EQ(cooking.ingredients[0].where, "in Pot/PotInside");
    EXPECT_EQ(Count(cooking.log, "Started cooking TomatoSauce"), 1);
    EXPECT_EQ(Count(cooking.log, "Cooking Done"), 0);
}

// A wrong dish is rated sad: nothing advances and the dish stays in the tray.
TEST_F(KitchenSessionTest, ARawTomatoInsteadOfTheSauceIsRatedSadAndTheStageStays) {
    // The right hand carries the raw tomato from its crate to the tray, then the left hand pulls
    // the hatch door down from 1.3 to 1.05. The script waits for the tomato to exist because the
    // next step names it as its target. The literal needs the js delimiter: the text contains a
    // closing parenthesis followed by a quote, after Clone, which would end a plain raw string
    // early.
    const auto script = Script("raw.json", R"js({"steps": [
        {"press": "One", "hand": "right", "seconds": 1.0},
        {"waitUntil": {"exists": "TomatoCrate/TomatoSpot/Tomato(Clone)"}, "timeout": 10},
        {"move": "right", "to": "TomatoCrate/TomatoSpot/Tomato(Clone)", "seconds": 0.8},
        {"squeeze": "right"},
        {"move": "right", "to": [0.05, 1.3, 0.7], "seconds": 0.4},
        {"move": "right", "to": [0.9, 1.3, 0.75], "seconds": 0.8},
        {"move": "right", "to": [0.9, 1.15, 0.75], "seconds": 0.3},
        {"release": "right"},
        {"move": "right", "to": [0.6, 1.3, 0.4], "seconds": 0.4},
        {"move": "left", "to": "Hatch/Door", "seconds": 0.8},
        {"squeeze": "left"},
        {"move": "left", "to": [0.9, 1.3, 0.45], "seconds": 0.5},
        {"move": "left", "to": [0.9, 1.05, 0.45], "seconds": 0.5},
        {"release": "left"},
        {"wait": 1}]})js");
    const KitchenSession::Result result = Play(script);
    ASSERT_TRUE(result.reachedEnd) << result.failure << "\n" << Joined(result.log);
    ASSERT_EQ(result.deliveries.size(), 1u);
    // Nothing matches and one entry is wrong, so the score is 0 - 1 = -1; a score can fall below
    // zero.
    EXPECT_EQ(result.deliveries[0].score, -1);  // no match, one wrong entry
    EXPECT_EQ(result.deliveries[0].rating, "sad");
    // The script is played to its end and a delivery is recorded, yet the stage stays at its first
    // value, so a delivery alone does not advance it.
    EXPECT_EQ(result.stage, 0);
    EXPECT_THAT(result.log, ::testing::Not(::testing::Contains(
                                "SocketSend: Unlock progress will be updated globally: 1")));
    ASSERT_FALSE(result.ingredients.empty());
    EXPECT_EQ(result.ingredients[0].kind, "Tomato");
    // "in the hatch" and not "delivered through", the wording for a dish that was accepted.
    EXPECT_EQ(result.ingredients[0].where, "in the hatch Hatch/Tray");
}

TEST_F(KitchenSessionTest, AScriptWaitingInVainEndsTheSessionShortOfItsEnd) {
    // The cooking line is waited for but nothing is ever put in the pot, so the second step runs
    // out of time and the third is not reached.
    const auto script = Script("vain.json", R"({"steps": [
        {"press": "One", "hand": "right", "seconds": 1.0},
        {"waitUntil": {"logged": "Cooking Done"}, "timeout": 3},
        {"wait": 1}]})");
    const KitchenSession::Result result = Play(script);
    EXPECT_FALSE(result.reachedEnd);
    // Steps are numbered from 0, so /steps/1 is the wait. The message spells out the condition,
    // with a count of 1 that the script leaves unsaid, and the limit from "timeout".
    EXPECT_EQ(result.failure,
              "/steps/1: wait until \"Cooking Done\" logged 1 time (at most 3 s): it did not "
              "happen in time");
    EXPECT_EQ(result.stage, 0);
    EXPECT_TRUE(result.deliveries.empty());
    EXPECT_NEAR(result.seconds, 4.0, 0.1);  // pressed for 1 s, then waited 3
}

TEST_F(KitchenSessionTest, AScriptWithFaultsIsRefusedBeforeAnythingRuns) {
    // The JSON itself is well formed; the fault is a string where "wait" takes a number. It is
    // reported with the script's file and the path to the value, as content faults are.
    const auto script = Script("bad.json", R"({"steps": [{"wait": "long"}]})");
    KitchenSession session({script, 1});
    try {
        session.Begin();
        FAIL() << "began with a faulty script";
    } catch (const PlayerScriptError& error) {
        EXPECT_THAT(error.faults(),
                    ::testing::ElementsAre(script.string() +
                                           ": /steps/0/wait: expected a number of seconds, got a "
                                           "string"));
    }
    // After the refusal the session has not begun, so Step throws instead of running a frame
    // without a script.
    EXPECT_THROW(session.Step(), std::logic_error);
}

}  // namespace
