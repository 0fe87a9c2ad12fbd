#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace remote {

// galley-remote as a whole: reads the command line, finds the relay, runs a session. Kept out of
// main.cpp so that tests run it in-process with their own descriptor and streams.
class RemoteParticipant {
public:
    // args without the program name; inputFd is read for commands when args hold none. Received
    // events go to out, messages to err. Returns the exit status (RemoteExit).
    static int Run(const std::vector<std::string>& args, int inputFd, std::ostream& out,
                   std::ostream& err);
};

}  // namespace remote
