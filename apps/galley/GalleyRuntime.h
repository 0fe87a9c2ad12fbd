#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "apps/galley/RuntimeOptions.h"

// The kitchen runtime as a whole: reads the command line, sets up the relay (an embedded one
// unless a real one is named), plays the session with the scripted remote participant in step
// with it, and prints the summary. The game's log lines go to standard error.
class GalleyRuntime {
public:
    // args without the program name; returns the exit status: 0 when the session reached its
    // end, 1 when it did not (or could not run), 2 for a bad command line.
    static int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    // The kitchen of the options' content folder (the game's content/ without --scene) with the
    // player's script (--script, or the folder's scripts/kitchen.json).
    static int Play(const RuntimeOptions& options, std::ostream& out, std::ostream& err);
    // The galley-remote command that joins `room` on `server` ("--server HOST:PORT" or
    // "--domain D" words) and sends what is typed at it.
    static std::string JoinCommand(const std::vector<std::string>& server, const std::string& room);
};
