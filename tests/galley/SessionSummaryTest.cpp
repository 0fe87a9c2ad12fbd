/*
 * Pins the text that SessionSummary::Print writes, down to spacing and decimals, from summaries
 * filled in by hand, so no session has to run. One case covers a session that ended, one a session
 * that fell short with most fields left at their defaults, and one a lost relay connection. A
 * change to the wording or the order of the lines has to be made here too.
 */
#include "apps/galley/SessionSummary.h"

#include <gtest/gtest.h>

#include <sstream>

TEST(SessionSummary, PrintsTheOrdersRatingsStageTimesAndIngredients) {
    SessionSummary summary;
    summary.ended = true;
    // The second delivery has no rating, so its entry prints as "score 0/1" without a "rated"
    // part.
    summary.deliveries = {{2, 2, "happy"}, {0, 1, ""}};
    summary.ratings = {"happy", "sad"};
    summary.stage = 2;
    summary.frames = 900;
    summary.simulatedSeconds = 10.0;
    // The printed speed is simulated over wall time: 10.0 / 0.5 gives 20.0x.
    summary.wallSeconds = 0.5;
    summary.ingredients = {"Tomato#1: in the hatch", "Onion#2: lying on the floor"};
    summary.outcome = {"the script played to its end"};
    std::ostringstream out;
    summary.Print(out);
    EXPECT_EQ(out.str(),
              "galley: the session reached its end after 10.00 s of game time\n"
              "  the script played to its end\n"
              "  orders delivered: 2 (score 2/2 rated happy, score 0/1)\n"
              "  ratings submitted: happy, sad\n"
              "  stage reached: 2\n"
              "  frames: 900; simulated 10.00 s, wall 0.50 s (20.0x real time)\n"
              "  ingredients:\n"
              "    Tomato#1: in the hatch\n"
              "    Onion#2: lying on the floor\n");
}

TEST(SessionSummary, SaysWhyASessionFellShortAndWhatIsMissing) {
    SessionSummary summary;
    summary.failure = "the script waited in vain for Cooking Done";
    summary.frames = 90;
    // wallSeconds keeps its default here, and the speed is then expected as 0.0x, not as the
    // infinity a plain division by zero would print.
    summary.simulatedSeconds = 1.0;
    std::ostringstream out;
    summary.Print(out);
    EXPECT_EQ(out.str(),
              "galley: the session did not reach its end after 1.00 s of game time\n"
              "  why: the script waited in vain for Cooking Done\n"
              "  orders delivered: 0\n"
              "  ratings submitted: none\n"
              "  stage reached: none (this kitchen has no unlock progress)\n"
              "  frames: 90; simulated 1.00 s, wall 0.00 s (0.0x real time)\n"
              "  ingredients: none left in the kitchen\n");
}

TEST(SessionSummary, SaysWhenTheRelayConnectionWasLost) {
    SessionSummary summary;
    summary.ended = true;
    summary.outcome = {"the script played to its end"};
    summary.connectionLost = "a frame does not decode: empty payload";
    std::ostringstream out;
    summary.Print(out);
    // The fragment spans three neighbouring lines, so it fixes the place of the connection line,
    // between the outcome and the orders, and leaves the rest to the tests above.
    EXPECT_NE(out.str().find("  the script played to its end\n"
                             "  relay connection lost: a frame does not decode: empty payload\n"
                             "  orders delivered: 0\n"),
              std::string::npos)
        << out.str();
}
