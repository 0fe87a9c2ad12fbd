#include <unistd.h>

#include <exception>
#include <iostream>

#include "apps/galley-net/GalleyNetTool.h"
#include "engine/log/Log.h"

int main(int argc, char** argv) {
    // The engine log would put the resolver's own lines among the tool's output.
    engine::Log::SetEcho(false);
    std::ios::sync_with_stdio(false);
    try {
        return galley::GalleyNetTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cin,
                                          std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
    } catch (const std::exception& error) {
        // The tool reports its own failures; this is what the system refused (memory, a stream).
        std::cerr << "galley-net: " << error.what() << "\n";
        return 1;
    }
}
