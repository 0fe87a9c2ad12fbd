/*
 * Checks what a program prints and which exit status it gets for each outcome of parsing: none for
 * Run, so that it goes on, 0 for help and 2 for a mistake.
 */
#include "apps/common/ProgramUsage.h"

#include <gtest/gtest.h>

#include <sstream>

namespace app {
namespace {

TEST(ProgramUsage, HelpGoesOutAndAMistakeGoesToStandardError) {
    const ProgramUsage usage{"galley-x", "usage: galley-x [--all]\n  --all  everything\n",
                             "usage: galley-x [--all]\n"};
    struct Case {
        ParseOutcome outcome;
        std::optional<int> status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {ParseOutcome::Run, std::nullopt, "", ""},
        {ParseOutcome::Help, 0, "usage: galley-x [--all]\n  --all  everything\n", ""},
        {ParseOutcome::Error, 2, "", "galley-x: unknown option '--al'\nusage: galley-x [--all]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.outcome));
        std::ostringstream out, err;
        // The same error text is passed for each outcome, but only Error prints it, after the
        // program's name and followed by the short usage, not the full help.
        EXPECT_EQ(usage.Answer(c.outcome, "unknown option '--al'", out, err), c.status);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(ProgramUsage, AnswersAParsedCommandLine) {
    struct Options {};
    const ProgramUsage usage{"galley-x", "help\n", "(see galley-x --help)\n"};
    // Both streams are kept across the calls: out holding just the help text after the second one
    // shows that the failure wrote nothing there.
    std::ostringstream out, err;
    EXPECT_EQ(usage.Answer(ParsedCommandLine<Options>::Failed("--n needs a value"), out, err), 2);
    EXPECT_EQ(err.str(), "galley-x: --n needs a value\n(see galley-x --help)\n");
    EXPECT_EQ(usage.Answer(ParsedCommandLine<Options>::Help(), out, err), 0);
    EXPECT_EQ(out.str(), "help\n");
    EXPECT_EQ(usage.Answer(ParsedCommandLine<Options>{}, out, err), std::nullopt);
}

}  // namespace
}  // namespace app
