// The desktop simulator: a window onto the kitchen, played with mouse and keyboard.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "apps/desktop/DesktopCommandLine.h"
#include "apps/desktop/gl/DesktopApp.h"
#include "apps/desktop/sim/AuthoredKitchen.h"
#include "apps/desktop/sim/DesktopSession.h"
#include "apps/desktop/xvfb/XvfbDisplay.h"
#include "engine/log/Log.h"

// Parses the command line, starts a virtual display if asked, then opens the window, runs the
// frames and may save a picture. Returns 1 when the display fails, the picture cannot be written
// or a standard exception is caught.
int main(int argc, char** argv) {
    using desktop::DesktopCommandLine;
    const DesktopCommandLine::Parsed parsed =
        DesktopCommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    // A status here means the command line has had its answer, so the program ends before a
    // display or window is started.
    if (const auto status = DesktopCommandLine::Usage().Answer(parsed, std::cout, std::cerr))
        return *status;
    const desktop::DesktopOptions& line = parsed.options;
    if (line.quiet) engine::Log::SetEcho(false);

    // Declared outside the try block so that it is destroyed after the app, whose window needs the
    // display until it closes.
    std::unique_ptr<desktop::XvfbDisplay> display;
    if (line.xvfb) {
        display = std::make_unique<desktop::XvfbDisplay>(line.size.x, line.size.y);
        if (display->failed()) {
            std::fprintf(stderr, "galley-desktop: %s\n", display->error().c_str());
            return 1;
        }
    }
    try {
        // The kitchen the window opens on; the authored one outlives the window's engine.
        desktop::AuthoredKitchen authored(line.content.empty()
                                              ? desktop::AuthoredKitchen::DefaultContent()
                                              : std::filesystem::path(line.content),
                                          line.scene);
        using Antialias = desktop::DesktopOptions::Antialias;
        // The last two values come from one choice: Multisample gives 4 and false, Fxaa gives 1
        // and true, anything else 1 and false.
        desktop::DesktopApp app(
            authored.loader(),
            {line.size, !line.noOverlay,
             line.renderScale ? desktop::RenderScale::Fixed(*line.renderScale)
                              : desktop::RenderScale::Automatic(),
             authored.ControlSettings(), line.antialias == Antialias::Multisample ? 4 : 1,
             line.antialias == Antialias::Fxaa});
        if (!line.quiet)
            std::fprintf(stderr, "galley-desktop: drawing with %s\n", app.rendererName());
        using Clock = std::chrono::steady_clock;
        // Taken after the app is built, so the time its construction takes is not counted into the
        // first frame.
        auto last = Clock::now();
        // A frame count of 0 sets no limit; with 3, frames 0, 1 and 2 run unless the window closes
        // sooner.
        for (long frame = 0; !app.shouldClose() && (line.frames == 0 || frame < line.frames);
             ++frame) {
            float dt = desktop::DesktopSession::kFixedStep;
            if (!line.fixedStep) {
                const auto now = Clock::now();
                // A stall (a debugger, a dragged window) is not played as one long frame.
                dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
                // Set to the real time, so what the cap cuts off is dropped: a 0.5 s stall plays
                // 0.1 s, and the other 0.4 s is not made up later.
                last = now;
            }
            app.Frame(dt);
        }
        if (!line.screenshot.empty()) {
            if (!app.Capture().WritePng(line.screenshot)) {
                std::fprintf(stderr, "galley-desktop: cannot write %s\n", line.screenshot.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "galley-desktop: %s\n", e.what());
        return 1;
    }
    return 0;
}
