#pragma once

#include <string>
#include <vector>

#include "apps/common/ParsedCommandLine.h"
#include "apps/common/ProgramUsage.h"
#include "apps/remote/RemoteOptions.h"

namespace remote {

// The command line of galley-remote:
//   galley-remote (--server HOST:PORT | --domain DOMAIN [--dns ADDR[:PORT]]) --room CODE
//                 [--json] [--stay] [--timeout SECONDS] [--last-stage N] [--force] [COMMAND...]
// Options take their value as the next word or after "="; "--" ends the options.
class RemoteCommandLine {
public:
    using Outcome = app::ParseOutcome;
    using Parsed = app::ParsedCommandLine<RemoteOptions>;

    static constexpr const char* kSynopsis =
        "Usage: galley-remote (--server HOST:PORT | --domain DOMAIN) --room CODE [OPTION...]\n"
        "                     [COMMAND...]\n";

    static Parsed Parse(const std::vector<std::string>& args);
    static std::string HelpText();
    // --help's text, and after a mistake the synopsis and a pointer to --help.
    static app::ProgramUsage Usage();
};

}  // namespace remote
