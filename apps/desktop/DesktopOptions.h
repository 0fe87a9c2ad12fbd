#pragma once

#include <optional>
#include <string>

#include <glm/vec2.hpp>

namespace desktop {

// What galley-desktop's command line asks of it.
struct DesktopOptions {
    // Small enough for Mesa's software renderer to reach 90 frames a second on a machine
    // that is not busy with other work.
    glm::ivec2 size{960, 540};
    // Empty: automatic.
    std::optional<float> renderScale;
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
