/*
 * Checks the step from a scan to a program's options: FromScan hands each use to an apply
 * function, which fills the options and returns an error text, or an empty string to go on. A
 * problem or a help request found by the scan settles the outcome before a use is applied.
 */
#include "apps/common/ParsedCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/common/PlainNumbers.h"

namespace app {
namespace {

struct Options {
    std::vector<std::string> applied;  // in order
    std::uint64_t count = 0;
};
using Parsed = ParsedCommandLine<Options>;

constexpr OptionScanner::Option kParsedOptions[] = {{"--count", true}, {"--quiet", false}};

// Records the name before it looks at the value, so a use that is then rejected has already
// changed the options passed in.
std::string Apply(Options& options, const OptionScanner::Use& use) {
    options.applied.emplace_back(use.name);
    if (use.name != "--count") return {};
    const auto count = ParseWholeNumber(use.value);
    if (!count) return "--count wants a whole number, not '" + use.value + "'";
    options.count = *count;
    return {};
}

TEST(ParsedCommandLine, AppliesEveryUseInOrderUntilAValueDoesNotFit) {
    struct Case {
        std::vector<std::string> args;
        ParseOutcome outcome;
        std::string error;
        std::vector<std::string> applied;
    };
    // Outcomes other than Run come with untouched options: Apply notes "--count" before it rejects
    // "x", yet the list is expected empty.
    const Case cases[] = {
        {{"--count", "3", "--quiet", "--count=4"},
         ParseOutcome::Run,
         "",
         {"--count", "--quiet", "--count"}},
        {{"--count", "x", "--quiet"},
         ParseOutcome::Error,
         "--count wants a whole number, not 'x'",
         {}},
        {{"--count"}, ParseOutcome::Error, "missing value for --count", {}},
        {{"--quiet", "--help", "--count", "x"}, ParseOutcome::Help, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Parsed parsed = Parsed::FromScan(OptionScanner(kParsedOptions).Scan(c.args), Apply);
        EXPECT_EQ(parsed.outcome, c.outcome);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.options.applied, c.applied);
    }
    // A repeated option is applied each time, so the last one stays: count is 4, then 7.
    EXPECT_EQ(
        Parsed::FromScan(OptionScanner(kParsedOptions).Scan({"--count=4", "--count=7"}), Apply)
            .options.count,
        7u);
}

TEST(ParsedCommandLine, AProgramWordsTheProblemsOfShapeItsOwnWay) {
    const auto describe = [](OptionScanner::Problem problem, const std::string& subject) {
        return problem == OptionScanner::Problem::UnknownOption ? "no " + subject : subject;
    };
    // The third argument words the scan's problem in place of the default text.
    const Parsed parsed =
        Parsed::FromScan(OptionScanner(kParsedOptions).Scan({"--verbose"}), Apply, describe);
    EXPECT_EQ(parsed.outcome, ParseOutcome::Error);
    EXPECT_EQ(parsed.error, "no --verbose");
}

}  // namespace
}  // namespace app
