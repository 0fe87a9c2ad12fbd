#pragma once

#include <string>
#include <vector>

#include "apps/relay/RelayOptions.h"

namespace relay {

// The relay's command line: `galley-relay [--listen ADDR:PORT] [limits...] [--help]`.
class RelayCommandLine {
public:
    enum class Outcome { Run, Help, Error };

    struct Parsed {
        Outcome outcome = Outcome::Run;
        RelayOptions options;
        std::string error;  // set when outcome is Error
    };

    static Parsed Parse(const std::vector<std::string>& args);
    static std::string HelpText();
};

}  // namespace relay
