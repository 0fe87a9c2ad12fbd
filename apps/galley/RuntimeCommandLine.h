#pragma once

#include <string>
#include <vector>

#include "apps/common/ParsedCommandLine.h"
#include "apps/common/ProgramUsage.h"
#include "apps/galley/RuntimeOptions.h"

// Reads galley's command line: `--name VALUE` or `--name=VALUE`, numbers in decimal only.
class RuntimeCommandLine {
public:
    using Outcome = app::ParseOutcome;
    using Parsed = app::ParsedCommandLine<RuntimeOptions>;

    // args without the program name.
    static Parsed Parse(const std::vector<std::string>& args);
    static std::string HelpText();
    // The help, on standard output for --help and on standard error after a mistake.
    static app::ProgramUsage Usage();
};
