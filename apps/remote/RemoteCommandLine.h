#pragma once

#include <string>
#include <vector>

#include "apps/remote/RemoteOptions.h"

namespace remote {

// The command line of galley-remote:
//   galley-remote (--server HOST:PORT | --domain DOMAIN [--dns ADDR[:PORT]]) --room CODE
//                 [--json] [--stay] [--timeout SECONDS] [COMMAND...]
// Options take their value as the next word or after "="; "--" ends the options.
class RemoteCommandLine {
public:
    enum class Outcome { Run, Help, Error };

    struct Parsed {
        Outcome outcome = Outcome::Run;
        RemoteOptions options;
        std::string error;  // set when outcome is Error
    };

    static Parsed Parse(const std::vector<std::string>& args);
    static std::string HelpText();
};

}  // namespace remote
