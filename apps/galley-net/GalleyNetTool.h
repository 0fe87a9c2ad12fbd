#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace galley {

// The relay protocol tool: encode and decode event payloads and frames, and run the game's SRV
// lookup. Kept out of main.cpp so tests can drive it with their own streams.
class GalleyNetTool {
public:
    // args without the program name. Exit status: 0 done, 1 the operation failed (decode
    // failure, lookup failure), 2 the command line was wrong.
    static int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err);
    // outIsTerminal: out is a terminal, where encode writes its binary payload only when asked
    // (--force).
    static int Run(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err, bool outIsTerminal);
};

}  // namespace galley
