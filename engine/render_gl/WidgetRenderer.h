#pragma once

#include <memory>
#include <string>

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <epoxy/gl.h>

struct ImFontAtlas;
struct ImFont;

namespace engine {
class Engine;
}

namespace engine::render_gl {

struct View;
class QuadBatch;

// Draws the enabled user-interface widgets of the active objects in the world, centred on their
// objects in the objects' X-Y planes and seen from their -Z sides, as world-space panels face.
// A text widget shows the text a reader sees (markup removed) in its colour, a line kLineHeight
// metres tall at scale 1. An image widget (the engine knows its sprite by name only) shows as a
// panel kImageSize metres square in its tint, with its sprite's name on it. Glyphs come from
// Dear ImGui's built-in font.
class WidgetRenderer {
public:
    static constexpr float kLineHeight = 0.1f;
    static constexpr float kImageSize = 0.2f;

    WidgetRenderer();
    ~WidgetRenderer();
    WidgetRenderer(const WidgetRenderer&) = delete;
    WidgetRenderer& operator=(const WidgetRenderer&) = delete;

    // Lays out the widgets as they stand, once a frame; then draws them for each view.
    void Gather(engine::Engine& engine);
    void Draw(const View& eye);

private:
    // Glyphs of `text`, centred on the origin of `toWorld`'s frame, `lineHeight` metres a line.
    void AddText(const std::string& text, const glm::mat4& toWorld, float lineHeight,
                 glm::vec4 colour);

    std::unique_ptr<ImFontAtlas> atlas_;
    ImFont* font_ = nullptr;
    GLuint texture_ = 0;
    std::unique_ptr<QuadBatch> batch_;
};

}  // namespace engine::render_gl
