#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace desktop {

// What galley-desktop's command line asks of it.
struct DesktopOptions {
    // How the scene's edges are smoothed: not at all, after drawing (FXAA, the default: it
    // fits a software renderer's frame), or by drawing 4 samples a pixel (multisampling, which
    // costs it about as much as the rest of the frame).
    enum class Antialias { None, Fxaa, Multisample };

    // Small enough for Mesa's software renderer to reach 90 frames a second on a machine
    // that is not busy with other work.
    glm::ivec2 size{960, 540};
    // Empty: automatic.
    std::optional<float> renderScale;
    Antialias antialias = Antialias::Fxaa;
    long frames = 0;
    bool fixedStep = false;
    std::string screenshot;
    bool xvfb = false;
    bool noOverlay = false;
    bool quiet = false;
    std::string scene = "Start";
    std::string content;  // empty: the source tree's content/
};

}  // namespace desktop
