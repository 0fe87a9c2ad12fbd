#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine::render_gl {

// A picture read back from the window, top row first, 8-bit RGBA.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // The colour of a pixel, 0..1 per channel; x and y are clamped into the picture.
    glm::vec4 At(int x, int y) const;

    // What is drawn in the current framebuffer now.
    static Screenshot ReadFramebuffer(int width, int height);
    // Writes a PNG file; false when the file cannot be written.
    bool WritePng(const std::string& path) const;
};

}  // namespace engine::render_gl
