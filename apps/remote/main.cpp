// galley-remote: the remote participant's command line; all it does is in galley_participant.
#include <unistd.h>

#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "apps/remote/RemoteExit.h"
#include "apps/remote/RemoteParticipant.h"
#include "engine/log/Log.h"

int main(int argc, char** argv) {
    // The SRV lookup writes to the engine log; its failures reach the user as messages anyway.
    engine::Log::SetEcho(false);
    try {
        return remote::RemoteParticipant::Run(std::vector<std::string>(argv + 1, argv + argc),
                                              STDIN_FILENO, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // Nothing throws this far on purpose (a thread or pipe the system refuses): say what.
        std::cerr << "galley-remote: " << error.what() << "\n";
        return static_cast<int>(remote::RemoteExit::Unreachable);
    }
}
