#pragma once

#include <string>
#include <vector>

#include "apps/common/ParsedCommandLine.h"
#include "apps/common/ProgramUsage.h"
#include "apps/relay/RelayOptions.h"

namespace relay {

// The relay's command line: `galley-relay [--listen ADDR:PORT] [limits...] [--help]`.
// Options take their value as the next word or after "="; numbers are plain decimal.
class RelayCommandLine {
public:
    using Outcome = app::ParseOutcome;
    using Parsed = app::ParsedCommandLine<RelayOptions>;

    static constexpr const char* kSynopsis =
        "Usage: galley-relay [--listen ADDR:PORT] [settings...]";

    static Parsed Parse(const std::vector<std::string>& args);
    static std::string HelpText();
    // --help's text, and after a mistake the synopsis and a pointer to --help.
    static app::ProgramUsage Usage();
};

}  // namespace relay
