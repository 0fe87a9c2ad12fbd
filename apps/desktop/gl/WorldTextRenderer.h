#pragma once

#include <memory>

#include <epoxy/gl.h>

struct ImFontAtlas;
struct ImFont;

namespace engine {
class Engine;
}

namespace desktop {

struct CameraView;
class QuadBatch;

// Draws every enabled text widget of the active objects as text in the world: the text a
// reader sees (markup removed), in the widget's colour, centred on its object in the object's
// X-Y plane and read from its -Z side, as world-space panels face; a line is kLineHeight
// metres tall at scale 1. Glyphs come from Dear ImGui's built-in font.
class WorldTextRenderer {
public:
    static constexpr float kLineHeight = 0.1f;

    WorldTextRenderer();
    ~WorldTextRenderer();
    WorldTextRenderer(const WorldTextRenderer&) = delete;
    WorldTextRenderer& operator=(const WorldTextRenderer&) = delete;

    void Draw(engine::Engine& engine, const CameraView& eye);

private:
    std::unique_ptr<ImFontAtlas> atlas_;
    ImFont* font_ = nullptr;
    GLuint texture_ = 0;
    std::unique_ptr<QuadBatch> batch_;
};

}  // namespace desktop
