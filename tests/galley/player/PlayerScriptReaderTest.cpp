/*
 * Checks PlayerScriptReader by what it returns and what it throws: a good script must come back as
 * typed steps, and a bad one must raise a PlayerScriptError whose faults read as file, JSON path
 * and what is wrong there. Apart from the test of an absent file, bad scripts go through one
 * helper that turns the exception into a list of strings, so the number, order and wording of the
 * faults are matched together. Single faults sit in a parameter table, while faults in
 * combination, broken JSON and oversized tokens have tests of their own. The wording is compared
 * whole in nearly all of them, so a changed message in the reader means a changed string here.
 */
#include "apps/galley/player/PlayerScriptReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <variant>

#include "apps/galley/player/PlayerScriptError.h"

namespace {

// A script that reads without fault gives an empty list, so a test expecting a fault fails on the
// count and needs no check of its own that something was thrown. Exceptions of another type are
// not caught here and fail the test that called.
std::vector<std::string> FaultsOf(const std::string& text) {
    try {
        // The name given here is only a label: the text comes from memory, and "bad.json" is what
        // each fault must start with.
        PlayerScriptReader::Read(text, "bad.json");
    } catch (const PlayerScriptError& error) {
        return error.faults();
    }
    return {};
}

TEST(PlayerScriptReader, ReadsEveryKindOfStep) {
    // One step of each kind, with the optional keys spread among them: "note", "euler", "grip" and
    // "count" each appear once, so their absence in other steps is covered too. The second step
    // also takes 0 seconds, which a move accepts.
    const PlayerScript script = PlayerScriptReader::Read(R"({
        "script": "demo", "start": {"left": [-0.3, 1.1, 0.2], "right": [0.3, 1.1, 0.2]},
        "steps": [
          {"move": "right", "to": "Kitchen/Pot", "offset": [0, 0.3, 0], "seconds": 1.5,
           "note": "over the pot"},
          {"move": "left", "to": [1, 2, 3], "seconds": 0, "euler": [0, 90, 0]},
          {"squeeze": "left"}, {"release": "right", "grip": 0.2},
          {"wait": 2.5},
          {"waitUntil": {"logged": "Cooking Done", "count": 2}, "timeout": 30},
          {"waitUntil": {"absent": "Kitchen/Tomato"}, "timeout": 1},
          {"press": "PrimaryThumbstick", "hand": "right", "seconds": 0.2}
        ]})",
                                                         "demo.json");
    EXPECT_EQ(script.name, "demo");
    EXPECT_EQ(script.leftStart, glm::vec3(-0.3f, 1.1f, 0.2f));
    // Stops the test here on a wrong count, as the lines below index the steps without checking.
    ASSERT_EQ(script.steps.size(), 8u);

    // std::get throws if the step was read as another kind, so each of these lines also checks
    // which alternative the reader chose.
    const auto& move = std::get<PlayerScript::Move>(script.steps[0].action);
    EXPECT_EQ(move.hand, PlayerScript::Hand::Right);
    EXPECT_EQ(move.target.object, "Kitchen/Pot");
    EXPECT_EQ(move.target.offset, glm::vec3(0, 0.3f, 0));
    EXPECT_FLOAT_EQ(move.seconds, 1.5f);
    // No "euler" in this step must leave the rotation unset, which differs from a rotation of
    // zero.
    EXPECT_FALSE(move.rotation.has_value());
    EXPECT_EQ(script.steps[0].note, "over the pot");
    // A step keeps its own JSON path, counted from 0, in the same form as the paths in the faults.
    EXPECT_EQ(script.steps[0].where, "/steps/0");

    const auto& point = std::get<PlayerScript::Move>(script.steps[1].action);
    EXPECT_EQ(point.hand, PlayerScript::Hand::Left);
    // "to" has two shapes: a string fills the object and leaves "offset" to shift it, while an
    // array of three numbers fills the point and leaves the object unset.
    EXPECT_FALSE(point.target.object.has_value());
    EXPECT_EQ(point.target.point, glm::vec3(1, 2, 3));
    ASSERT_TRUE(point.rotation.has_value());

    // Squeeze and release are both read as a Grip, told apart by the value alone: a squeeze
    // without "grip" is 1, and the release below keeps the 0.2 it was given.
    EXPECT_EQ(std::get<PlayerScript::Grip>(script.steps[2].action).value, 1.0f);
    EXPECT_EQ(std::get<PlayerScript::Grip>(script.steps[3].action).value, 0.2f);
    EXPECT_FLOAT_EQ(std::get<PlayerScript::Wait>(script.steps[4].action).seconds, 2.5f);
    const auto& logged = std::get<PlayerScript::WaitUntil>(script.steps[5].action);
    EXPECT_EQ(logged.condition.kind, PlayerScript::Condition::Kind::Logged);
    EXPECT_EQ(logged.condition.text, "Cooking Done");
    EXPECT_EQ(logged.condition.count, 2);
    EXPECT_FLOAT_EQ(logged.timeout, 30.0f);
    EXPECT_EQ(std::get<PlayerScript::WaitUntil>(script.steps[6].action).condition.kind,
              PlayerScript::Condition::Kind::Absent);
    const auto& press = std::get<PlayerScript::Press>(script.steps[7].action);
    // The button and the hand are separate keys in the script, and "right" must arrive as the
    // right Touch controller.
    EXPECT_EQ(press.button, engine::XRButton::PrimaryThumbstick);
    EXPECT_EQ(press.controller, engine::XRController::RightTouch);
}

// A script and its fault are literals, so plain pointers are enough: they live as long as the
// program, past the copying of parameters by the test framework.
struct FaultCase {
    const char* text;
    const char* fault;  // the one fault expected, whole
};

// Adds nothing of its own; it is there to carry the parameter to the test body.
class PlayerScriptFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PlayerScriptFaults, NamesTheFileThePathAndWhatIsWrong) {
    // ElementsAre with one string asks for exactly one fault, equal to the last character. A step
    // with the unknown key "jump" must therefore report the missing action at /steps/1 and not a
    // second fault for the key itself.
    EXPECT_THAT(FaultsOf(GetParam().text), ::testing::ElementsAre(GetParam().fault));
}

// Each script is sound but for one thing, so a new row must not break a second rule by accident.
// Some rows sit on a boundary: 1e39 is a valid double but above the largest float, about 3.4e38,
// so it is refused as a value, and a timeout of 0 is refused although a wait is told "0 or more".
// In the row with two actions the fault names "squeeze" before "wait", although the script writes
// them the other way round.
INSTANTIATE_TEST_SUITE_P(
    OneFaultEach, PlayerScriptFaults,
    ::testing::Values(
        FaultCase{R"([1])", "bad.json: /: expected a script object, got an array"},
        FaultCase{R"({"steps": []})", "bad.json: /steps: expected a non-empty array of steps"},
        FaultCase{R"({"steps": [{"wait": 1}], "speed": 2})",
                  "bad.json: /speed: unknown key \"speed\""},
        FaultCase{R"({"steps": [{"wait": "two"}]})",
                  "bad.json: /steps/0/wait: expected a number of seconds, got a string"},
        FaultCase{R"({"steps": [{"wait": 1e39}]})",
                  "bad.json: /steps/0/wait: expected a number of seconds of 0 or more, got 1e+39"},
        FaultCase{R"({"steps": [{"move": "left", "to": [0, 1e39, 0], "seconds": 1}]})",
                  "bad.json: /steps/0/to/1: expected a number of metres or degrees, got 1e+39"},
        FaultCase{R"({"steps": [{"wait": -1}]})",
                  "bad.json: /steps/0/wait: expected a number of seconds of 0 or more, got -1"},
        FaultCase{R"({"steps": [{"wait": 1}, {"jump": true}]})",
                  "bad.json: /steps/1: a step needs one of move, squeeze, release, wait, "
                  "waitUntil, press"},
        FaultCase{R"({"steps": [{"wait": 1, "squeeze": "left"}]})",
                  "bad.json: /steps/0: a step does one thing: found \"squeeze\" and \"wait\""},
        FaultCase{R"({"steps": [{"squeeze": "middle"}]})",
                  "bad.json: /steps/0/squeeze: expected \"left\" or \"right\", got \"middle\""},
        FaultCase{R"({"steps": [{"squeeze": "left", "grip": 1.5}]})",
                  "bad.json: /steps/0/grip: expected a grip from 0 to 1, got 1.5"},
        FaultCase{R"({"steps": [{"move": "left", "seconds": 1}]})",
                  "bad.json: /steps/0: a move needs \"to\": an object path or [x, y, z]"},
        FaultCase{R"({"steps": [{"move": "left", "to": "Pot"}]})",
                  "bad.json: /steps/0: a move needs \"seconds\""},
        FaultCase{R"({"steps": [{"move": "left", "to": [1, 2], "seconds": 1}]})",
                  "bad.json: /steps/0/to: expected [x, y, z], got an array of 2"},
        FaultCase{R"({"steps": [{"move": "left", "to": [1, "up", 2], "seconds": 1}]})",
                  "bad.json: /steps/0/to/1: expected a number, got a string"},
        FaultCase{R"({"steps": [{"move": "left", "to": "", "seconds": 1}]})",
                  "bad.json: /steps/0/to: expected an object path, got a string"},
        FaultCase{R"({"steps": [{"move": "left", "to": "Pot", "seconds": 1, "speed": 3}]})",
                  "bad.json: /steps/0/speed: unknown key \"speed\""},
        FaultCase{R"({"steps": [{"waitUntil": {"logged": "Done"}}]})",
                  "bad.json: /steps/0: a waitUntil needs \"timeout\""},
        FaultCase{R"({"steps": [{"waitUntil": {"logged": "Done"}, "timeout": 0}]})",
                  "bad.json: /steps/0/timeout: expected a number of seconds above 0, got 0"},
        FaultCase{R"({"steps": [{"waitUntil": {}, "timeout": 1}]})",
                  "bad.json: /steps/0/waitUntil: expected exactly one of \"logged\", \"exists\" "
                  "and \"absent\""},
        FaultCase{R"({"steps": [{"waitUntil": {"exists": "Pot", "count": 2}, "timeout": 1}]})",
                  "bad.json: /steps/0/waitUntil/count: a count goes with \"logged\" only"},
        FaultCase{R"({"steps": [{"waitUntil": {"logged": "Done", "count": 1.5}, "timeout": 1}]})",
                  "bad.json: /steps/0/waitUntil/count: expected a whole number from 1, got 1.5"},
        FaultCase{R"({"steps": [{"waitUntil": {"logged": 3}, "timeout": 1}]})",
                  "bad.json: /steps/0/waitUntil/logged: expected a non-empty string, got an "
                  "integer"},
        FaultCase{R"({"steps": [{"press": "Trigger"}]})",
                  "bad.json: /steps/0/press: unknown button \"Trigger\""},
        FaultCase{R"({"steps": [{"wait": 1, "note": 7}]})",
                  "bad.json: /steps/0/note: expected a string, got an integer"},
        FaultCase{R"({"start": {"left": [0, 1]}, "steps": [{"wait": 1}]})",
                  "bad.json: /start/left: expected [x, y, z], got an array of 2"}));

TEST(PlayerScriptReader, ListsEveryFaultOfAFile) {
    // Reading must go on after a bad step: three bad steps give three faults, in the order of the
    // steps. ElementsAre compares order as well as content.
    EXPECT_THAT(FaultsOf(R"({"steps": [{"wait": "x"}, {"squeeze": 1}, {"press": "Z"}]})"),
                ::testing::ElementsAre(
                    "bad.json: /steps/0/wait: expected a number of seconds, got a string",
                    "bad.json: /steps/1/squeeze: expected \"left\" or \"right\", got 1",
                    "bad.json: /steps/2/press: unknown button \"Z\""));
}

TEST(PlayerScriptReader, TextThatIsNotJsonNamesWhereItBreaks) {
    const auto faults = FaultsOf("{\"steps\": [\n  {\"wait\": 1,}\n]}");
    // An empty list would make faults[0] below undefined, so the count has to stop the test.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_THAT(faults[0], ::testing::StartsWith("bad.json: /: not JSON: "));
    EXPECT_THAT(faults[0], ::testing::HasSubstr("line 2"));
}

// A number past a double's range is a fault of the file like any bad JSON, not the JSON
// library's exception; a token it quotes (a number's digits, a string's text) is cut short.
TEST(PlayerScriptReader, ANumberBeyondADoubleIsAFaultOfTheFile) {
    // A million nines overflow a double as surely as 1e400 does, and make a token long enough to
    // show the cut: 64 characters are kept, then an ellipsis.
    const std::string digits(1000000, '9');
    // Holds strings, unlike the table above, because two of the cases are put together at run
    // time.
    struct Case {
        std::string text;
        std::string fault;
    };
    // The last case is a string that never closes properly: 19 characters come before its digits,
    // so the raw control character after a million of them is at column 1000020. Its opening quote
    // counts towards the 64 characters kept, which leaves room for 63 digits.
    const std::vector<Case> cases = {
        {R"({"steps":[{"wait":1e400}]})", "bad.json: /: not JSON: number overflow parsing '1e400'"},
        {R"({"steps":[{"wait":-1e400}]})",
         "bad.json: /: not JSON: number overflow parsing '-1e400'"},
        {R"({"start": {"left": [1e999, 0, 0]}, "steps": [{"wait": 1}]})",
         "bad.json: /: not JSON: number overflow parsing '1e999'"},
        {R"({"steps":[{"wait":)" + digits + "}]}",
         "bad.json: /: not JSON: number overflow parsing '" + digits.substr(0, 64) + "…'"},
        {R"({"steps":[{"wait":")" + digits + "\x01\"}]}",
         "bad.json: /: not JSON: parse error at line 1, column 1000020: syntax error while "
         "parsing value - invalid string: control character U+0001 (SOH) must be escaped to "
         "\\u0001; last read: '\"" +
             digits.substr(0, 63) + "…'"},
    };
    for (const Case& c : cases) {
        // Only the start of the text labels the case, which keeps a million digits out of the
        // trace.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_THAT(FaultsOf(c.text), ::testing::ElementsAre(c.fault));
    }
}

TEST(PlayerScriptReader, AFileThatCannotBeReadSaysSo) {
    try {
        PlayerScriptReader::ReadFile("/nonexistent/script.json");
        // Reached only if nothing was thrown; without it a reader that returned quietly would
        // pass, as the check is inside the catch.
        FAIL() << "read a file that does not exist";
    } catch (const PlayerScriptError& error) {
        EXPECT_THAT(error.faults(),
                    ::testing::ElementsAre("/nonexistent/script.json: cannot be read"));
    }
}

}  // namespace
