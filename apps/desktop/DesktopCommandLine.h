/*
 * Declares how galley-desktop reads its arguments and what it prints about them. Parse gives
 * options, help or an error; passing that result to Answer, on what Usage returns, yields an exit
 * status, or nothing when the program is to run. Both functions are static and the class holds no
 * data, so no object is needed.
 */
#pragma once

#include <string>
#include <vector>

#include "apps/common/ParsedCommandLine.h"
#include "apps/common/ProgramUsage.h"
#include "apps/desktop/DesktopOptions.h"

namespace desktop {

// galley-desktop's command line: `--name VALUE` or `--name=VALUE`, numbers in plain decimal.
class DesktopCommandLine {
public:
    using Outcome = app::ParseOutcome;
    using Parsed = app::ParsedCommandLine<DesktopOptions>;

    // Written out by hand, so it must change together with what it repeats: the defaults in
    // DesktopOptions (960x540, Fxaa, "Start"), the option table and the limits that Apply checks.
    // The same text also follows a mistake, right after the line that names it. The literals join
    // into one string without separators, so each line carries its own line break. Leaving out
    // --frames keeps the 0 in DesktopOptions, which means no limit.
    static constexpr const char* kHelpText =
        "usage: galley-desktop [--size WxH] [--render-scale S|auto] [--frames N] [--fixed-step]\n"
        "                      [--antialias fxaa|msaa|none] [--screenshot FILE.png]\n"
        "                      [--xvfb] [--no-overlay] [--quiet]\n"
        "                      [--scene NAME] [--content DIR]\n"
        "  Opens a window onto the kitchen, played with mouse and keyboard.\n"
        "  --scene NAME    the content scene to start in (default Start, the lobby: hold B\n"
        "                  there to enter the kitchen; Kitchen starts in the kitchen)\n"
        "  --content DIR   another content folder (default: the source tree's content/)\n"
        "  --size WxH      the window's size (default 960x540)\n"
        "  --render-scale S  draw the scene at S (0.25 to 1) of the window's resolution and\n"
        "                  stretch it over the window; auto (the default) lowers it (not\n"
        "                  below 0.5) while frames take longer than 1/90 s and raises it again\n"
        "                  when they fit. The overlay keeps the window's resolution\n"
        "  --antialias A   smooth the scene's edges after drawing it (fxaa, the default), by\n"
        "                  drawing 4 samples a pixel (msaa: slower by far on a software\n"
        "                  renderer) or not at all (none)\n"
        "  --frames N      quit after N frames (default: when the window closes)\n"
        "  --fixed-step    step the game 1/90 s per frame instead of the time that passed\n"
        "  --screenshot F  write the last frame to F as PNG before quitting\n"
        "  --xvfb          open the window on a private Xvfb display\n"
        "  --no-overlay    no overlay\n"
        "  --quiet         no log lines\n"
        "  Mouse: right button held turns the head; moving places the selected hand under\n"
        "  the cursor; the wheel moves it nearer or further; the left button squeezes the grip.\n"
        "  Keys: W A S D walk, E Q up and down, Tab other hand, G grip, T thumbstick press,\n"
        "  B debug button, Esc quit.\n";

    // args without the program name.
    static Parsed Parse(const std::vector<std::string>& args);
    // The help, on standard output for --help and on standard error after a mistake.
    static app::ProgramUsage Usage();
};

}  // namespace desktop
