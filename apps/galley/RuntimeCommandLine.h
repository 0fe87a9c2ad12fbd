#pragma once

#include <string>
#include <vector>

#include "apps/galley/RuntimeOptions.h"

// Reads galley's command line: `--name VALUE` or `--name=VALUE`, numbers in decimal only.
class RuntimeCommandLine {
public:
    enum class Outcome { Run, Help, Error };
    struct Parsed {
        Outcome outcome = Outcome::Run;
        RuntimeOptions options;
        std::string error;  // for Error: what is wrong, naming the option
    };

    // args without the program name.
    static Parsed Parse(const std::vector<std::string>& args);
    static std::string Usage();
};
