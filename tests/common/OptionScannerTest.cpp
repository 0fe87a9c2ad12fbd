/*
 * Scans argument lists against one shared option table and compares the whole result: the uses and
 * words in their order, or the first problem with its subject and its wording, or the help flag.
 * The Shape given to the scanner decides whether plain words are accepted and whether "--" ends
 * the options.
 */
#include "apps/common/OptionScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

using Args = std::vector<std::string>;
using Problem = OptionScanner::Problem;

// The flag says whether an option takes a value, which decides if the scan consumes the argument
// after it.
constexpr OptionScanner::Option kOptions[] = {
    {"--seconds", true},
    {"--quiet", false},
    {"--room", true},
};

// A use as "--name=value", or "--name" for a switch, to compare whole scans at a glance.
std::vector<std::string> Uses(const OptionScanner::Result& result) {
    std::vector<std::string> uses;
    // An empty value is written like a switch, so "--room=" comes out as "--room" in the table
    // below.
    for (const auto& use : result.uses)
        uses.push_back(std::string(use.name) + (use.value.empty() ? "" : "=" + use.value));
    return uses;
}

TEST(OptionScanner, ReadsBothSpellingsSwitchesAndWords) {
    struct Case {
        Args args;
        OptionScanner::Shape shape;
        std::vector<std::string> uses;
        Args words;
    };
    const OptionScanner::Shape words{.takesWords = true};
    const OptionScanner::Shape ended{.takesWords = true, .doubleDashEndsOptions = true};
    // A value may be the next argument even when it starts with one dash, as in "--seconds -1";
    // one that starts with two dashes needs the "=" spelling. Without doubleDashEndsOptions "--"
    // is a word like others; with it the first "--" is dropped and what follows is words, even
    // "--help".
    const Case cases[] = {
        {{}, {}, {}, {}},
        {{"--seconds", "5"}, {}, {"--seconds=5"}, {}},
        {{"--seconds=5"}, {}, {"--seconds=5"}, {}},
        {{"--seconds=--odd"}, {}, {"--seconds=--odd"}, {}},
        {{"--seconds", "-1"}, {}, {"--seconds=-1"}, {}},
        {{"--room="}, {}, {"--room"}, {}},
        {{"--quiet", "--seconds", "2", "--quiet"}, {}, {"--quiet", "--seconds=2", "--quiet"}, {}},
        {{"oven", "--quiet", "200"}, words, {"--quiet"}, {"oven", "200"}},
        {{"--", "x"}, words, {}, {"--", "x"}},
        {{"a", "--", "--quiet", "-h", "--help", "--x"},
         ended,
         {},
         {"a", "--quiet", "-h", "--help", "--x"}},
        {{"-", "-5"}, words, {}, {"-", "-5"}},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        const auto result = OptionScanner(kOptions, c.shape).Scan(c.args);
        EXPECT_FALSE(result.help);
        // An unexpected problem prints its subject and ends the test here, before the uses and
        // words are compared.
        ASSERT_FALSE(result.problem) << result.subject;
        EXPECT_EQ(Uses(result), c.uses);
        EXPECT_EQ(result.words, c.words);
    }
}

TEST(OptionScanner, StopsAtTheFirstProblemAndNamesIt) {
    struct Case {
        Args args;
        OptionScanner::Shape shape;
        Problem problem;
        const char* subject;
        const char* described;
    };
    // The subject is the option's name without its value, so "--secnds=5" reports "--secnds".
    // Under the default shape a word is a problem, and so are "--" and the single-dash "-q".
    const Case cases[] = {
        {{"--seconds"}, {}, Problem::MissingValue, "--seconds", "missing value for --seconds"},
        {{"--seconds", "--quiet"},
         {},
         Problem::MissingValue,
         "--seconds",
         "missing value for --seconds"},
        {{"--quiet=yes"}, {}, Problem::UnwantedValue, "--quiet", "--quiet takes no value"},
        {{"--help=1"}, {}, Problem::UnwantedValue, "--help", "--help takes no value"},
        {{"--secnds", "5"}, {}, Problem::UnknownOption, "--secnds", "unknown option '--secnds'"},
        {{"--secnds=5"}, {}, Problem::UnknownOption, "--secnds", "unknown option '--secnds'"},
        // The first of two problems, and a problem before help.
        {{"--bogus", "--seconds"},
         {},
         Problem::UnknownOption,
         "--bogus",
         "unknown option '--bogus'"},
        {{"--bogus", "--help"}, {}, Problem::UnknownOption, "--bogus", "unknown option '--bogus'"},
        {{"5"}, {}, Problem::StrayWord, "5", "unexpected argument '5'"},
        {{"--"}, {}, Problem::StrayWord, "--", "unexpected argument '--'"},
        {{"-q"}, {}, Problem::StrayWord, "-q", "unexpected argument '-q'"},
        {{"--quiet", "x"}, {}, Problem::StrayWord, "x", "unexpected argument 'x'"},
        {{"w", "--seconds"},
         {.takesWords = true},
         Problem::MissingValue,
         "--seconds",
         "missing value for --seconds"},
    };
    for (const Case& c : cases) {
        std::string label;
        for (const auto& a : c.args) label += a + " ";
        SCOPED_TRACE(label);
        const auto result = OptionScanner(kOptions, c.shape).Scan(c.args);
        EXPECT_FALSE(result.help);
        // Has to hold before the lines below, since Describe is given *result.problem and an empty
        // optional must not be dereferenced.
        ASSERT_EQ(result.problem, c.problem);
        EXPECT_EQ(result.subject, c.subject);
        EXPECT_EQ(OptionScanner::Describe(*result.problem, result.subject), c.described);
    }
}

TEST(OptionScanner, HelpWhereverItStandsAndFromWhereTheScanStarts) {
    // The scan is over once it meets help: the "--bogus" after "-h" is not reported, while
    // "--bogus" before "--help" in the table above is.
    for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"--quiet", "--help"},
                             Args{"--seconds=5", "-h"}, Args{"--seconds", "5", "-h", "--bogus"}}) {
        SCOPED_TRACE(args.front());
        const auto result = OptionScanner(kOptions).Scan(args);
        EXPECT_TRUE(result.help);
        EXPECT_FALSE(result.problem);
    }
    // A program's command word goes before its options: the scan starts after it.
    const auto after = OptionScanner(kOptions).Scan({"encode", "--quiet"}, 1);
    // From index 0, "encode" would be a stray word under the default shape.
    EXPECT_FALSE(after.problem) << after.subject;
    EXPECT_EQ(Uses(after), std::vector<std::string>{"--quiet"});
}

}  // namespace
}  // namespace app
