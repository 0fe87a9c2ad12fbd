#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "apps/common/ParsedCommandLine.h"

namespace app {

// What a program says about its command line before it runs, the same way in every program:
// asked for help, its help on standard output and status 0; given a mistake, "PROGRAM: MISTAKE"
// and its usage on standard error, status 2, and nothing on standard output.
struct ProgramUsage {
    static constexpr int kHelpStatus = 0;
    static constexpr int kMistakeStatus = 2;

    std::string_view program;  // "galley-relay"
    std::string help;          // the whole text of --help
    std::string reminder;  // after a mistake: the usage, or its first lines and a pointer to --help

    // The status to exit with, or nothing when the program is to run.
    std::optional<int> Answer(ParseOutcome outcome, std::string_view error, std::ostream& out,
                              std::ostream& err) const;
    template <class Options>
    std::optional<int> Answer(const ParsedCommandLine<Options>& parsed, std::ostream& out,
                              std::ostream& err) const {
        return Answer(parsed.outcome, parsed.error, out, err);
    }
};

}  // namespace app
