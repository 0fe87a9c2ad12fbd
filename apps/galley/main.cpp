// The kitchen runtime: plays a session headless and prints its summary (GalleyRuntime).
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "apps/galley/GalleyRuntime.h"

int main(int argc, char** argv) {
    // A peer that has gone shows as a failed write, not as a signal that ends the game.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return GalleyRuntime::Main(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                   std::cerr);
    } catch (const std::exception& error) {
        std::cerr << "galley: " << error.what() << "\n";
        return 1;
    }
}
