// The kitchen runtime. The authored kitchen is not built yet, so it runs the demonstration
// kitchen with its scripted player and says so.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "apps/galley/DemoKitchen.h"
#include "engine/log/Log.h"

namespace {
void Usage() {
    std::puts(
        "usage: galley [--seconds S] [--quiet]\n"
        "  Runs the demonstration kitchen with a scripted player for S seconds of game time\n"
        "  (default 10) and prints what ended up in the pot. Exit status 1 when nothing cooked.");
}
}  // namespace

int main(int argc, char** argv) {
    float seconds = 10.0f;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtof(argv[++i], &end);
            if (!end || *end != '\0' || !(seconds > 0.0f) || seconds > 3600.0f) {
                std::fprintf(stderr, "galley: --seconds takes a number of seconds in (0, 3600]\n");
                return 2;
            }
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            engine::Log::SetEcho(false);
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        } else {
            std::fprintf(stderr, "galley: unknown argument '%s'\n", argv[i]);
            Usage();
            return 2;
        }
    }

    std::puts(
        "galley: the authored kitchen is not built yet; running the demonstration kitchen "
        "with a scripted player");
    std::fflush(stdout);  // before the engine's log lines on standard error
    DemoKitchen demo;
    const DemoKitchen::Result result = demo.Run(seconds);
    std::string contents;
    for (const auto& name : result.potContents) contents += (contents.empty() ? "" : ", ") + name;
    std::printf("galley: %.2f s played; pot at %.1f degrees holds [%s]; %d cooking done\n",
                result.seconds, result.potTemperature, contents.c_str(), result.cookingDone);
    return result.cookingDone > 0 ? 0 : 1;
}
