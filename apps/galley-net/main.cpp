#include <unistd.h>

#include <iostream>

#include "apps/galley-net/GalleyNetTool.h"
#include "engine/log/Log.h"

int main(int argc, char** argv) {
    // The engine log would put the resolver's own lines among the tool's output.
    engine::Log::SetEcho(false);
    std::ios::sync_with_stdio(false);
    return galley::GalleyNetTool::Run(std::vector<std::string>(argv + 1, argv + argc), std::cin,
                                      std::cout, std::cerr, ::isatty(STDOUT_FILENO) == 1);
}
