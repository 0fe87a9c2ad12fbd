/*
 * Turns a list of faults into report lines, capped at kMaxFaultLines: 103 faults give 100 lines of
 * their own and then "... and 3 more faults".
 */
#include "engine/content/ContentFault.h"

namespace engine {

std::vector<std::string> FaultLines(std::span<const ContentFault> faults) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < faults.size() && i < kMaxFaultLines; ++i)
        lines.push_back(faults[i].ToString());
    if (faults.size() > kMaxFaultLines) {
        const std::size_t rest = faults.size() - kMaxFaultLines;
        lines.push_back("... and " + std::to_string(rest) + " more fault" + (rest == 1 ? "" : "s"));
    }
    return lines;
}

}  // namespace engine
