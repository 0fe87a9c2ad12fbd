/*
 * Holds a picture as tightly packed 8-bit RGBA rows, top row first: ReadFramebuffer fills it from
 * OpenGL, At looks up single pixels and WritePng saves it, both relying on that layout.
 */
#include "engine/render_gl/Screenshot.h"

#include <algorithm>

#include <epoxy/gl.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace engine::render_gl {

// Coordinates outside the picture take the nearest edge pixel. In a picture 4 wide, pixel (1, 2)
// starts at byte (2 * 4 + 1) * 4 = 36.
glm::vec4 Screenshot::At(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                           static_cast<std::size_t>(x)) *
                          4;
    return glm::vec4(rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]) / 255.0f;
}

Screenshot Screenshot::ReadFramebuffer(int width, int height) {
    Screenshot shot;
    shot.width = width;
    shot.height = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(height));
    // No padding between rows, as the buffer's size assumes: an alignment of 8 would stretch a
    // 3-pixel row from 12 bytes to 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // OpenGL's rows start at the bottom.
    shot.rgba.resize(bottomUp.size());
    // With a height of 3, row 0 is copied from row 2.
    for (int y = 0; y < height; ++y) {
        std::copy_n(
            bottomUp.begin() +
                static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(height - 1 - y)),
            row,
            shot.rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)));
    }
    return shot;
}

bool Screenshot::WritePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace engine::render_gl
