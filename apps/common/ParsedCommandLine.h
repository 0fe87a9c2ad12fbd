#pragma once

#include <string>
#include <utility>

#include "apps/common/OptionScanner.h"

namespace app {

enum class ParseOutcome { Run, Help, Error };

// What a program's command line asks of it: its options, or help, or what is wrong.
template <class Options>
struct ParsedCommandLine {
    ParseOutcome outcome = ParseOutcome::Run;
    Options options;
    std::string error;  // for Error: what is wrong, naming the option

    static ParsedCommandLine Help() {
        ParsedCommandLine parsed;
        parsed.outcome = ParseOutcome::Help;
        return parsed;
    }
    static ParsedCommandLine Failed(const std::string& error) {
        ParsedCommandLine parsed;
        parsed.outcome = ParseOutcome::Error;
        parsed.error = error;
        return parsed;
    }

    // The scan's help, or its problem as `describe(problem, subject)` words it; otherwise the
    // options with every use applied in order by `apply(options, use)`, which returns what is
    // wrong with the value (empty when it fits): the first such problem ends it. The program
    // then checks how its options go together.
    template <class Apply, class Describe>
    static ParsedCommandLine FromScan(const OptionScanner::Result& scan, Apply&& apply,
                                      Describe&& describe) {
        if (scan.help) return Help();
        if (scan.problem) return Failed(describe(*scan.problem, scan.subject));
        ParsedCommandLine parsed;
        for (const OptionScanner::Use& use : scan.uses)
            if (std::string problem = apply(parsed.options, use); !problem.empty())
                return Failed(problem);
        return parsed;
    }
    template <class Apply>
    static ParsedCommandLine FromScan(const OptionScanner::Result& scan, Apply&& apply) {
        return FromScan(scan, std::forward<Apply>(apply), OptionScanner::Describe);
    }
};

}  // namespace app
