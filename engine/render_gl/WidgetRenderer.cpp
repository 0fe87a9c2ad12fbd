/*
 * Turns the text and image widgets of the scene into textured quads and draws them with one font
 * atlas texture. The constructor builds the atlas and uploads it, which needs a current GL
 * context. Gather empties the batch and refills it with world-space quads, sending all lettering
 * through AddText. Draw only applies an eye's matrices to what the last Gather left, so one Gather
 * can serve several views.
 */
#include "engine/render_gl/WidgetRenderer.h"

#include <string>
#include <vector>

#include <imgui.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render_gl/QuadBatch.h"
#include "engine/render_gl/View.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

namespace engine::render_gl {

namespace {
// The size at which glyphs are rasterised into the atlas; AddText scales it away, so it affects
// sharpness and not the size in the world.
constexpr float kFontPixels = 32.0f;

// The code points of UTF-8 text; a malformed byte stands for itself, so nothing is skipped.
std::vector<unsigned int> CodePoints(const std::string& text) {
    std::vector<unsigned int> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte give the sequence length: 0xC3 >> 5 is 0x6, so two
        // bytes. A continuation byte in first place matches no case and gives 0.
        int length = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 0;
        // The bounds test also catches a sequence cut off by the end of the text, so the loop
        // below cannot read past it.
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            out.push_back(c);
            ++i;
            continue;
        }
        // The mask drops the length bits of the first byte. For C3 A9: 0xC3 & 0x1F is 3, then (3
        // << 6) | 0x29 gives 0xE9, the letter é.
        unsigned int code = length == 1 ? c : c & (0x7F >> length);
        for (int k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back(code);
        i += static_cast<std::size_t>(length);
    }
    return out;
}
}  // namespace

WidgetRenderer::WidgetRenderer()
    : atlas_(std::make_unique<ImFontAtlas>()), batch_(std::make_unique<QuadBatch>()) {
    ImFontConfig config;
    config.SizePixels = kFontPixels;
    font_ = atlas_->AddFontDefault(&config);
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // This call builds the atlas on first use, which also fills in the glyph metrics and the white
    // pixel's coordinates; the pixels stay owned by the atlas.
    atlas_->GetTexDataAsAlpha8(&pixels, &width, &height);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Rows are tightly packed at one byte a pixel; GL's default alignment of 4 would skew the
    // picture for widths not divisible by 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

WidgetRenderer::~WidgetRenderer() {
    glDeleteTextures(1, &texture_);
}

void WidgetRenderer::AddText(const std::string& text, const glm::mat4& toWorld, float lineHeight,
                             glm::vec4 colour) {
    // Metres per font pixel: a 0.1 m line over a 32-pixel font gives 0.003125.
    const float toMetres = lineHeight / font_->FontSize;
    // Lines of glyphs, laid out in font pixels first so each can be centred.
    std::vector<std::vector<unsigned int>> lines(1);
    for (unsigned int code : CodePoints(text)) {
        if (code == '\n') {
            lines.emplace_back();
        } else {
            lines.back().push_back(code);
        }
    }
    auto world = [&](float x, float y) {
        return glm::vec3(toWorld * glm::vec4(x * toMetres, y * toMetres, 0.0f, 1.0f));
    };
    // Half the block's height, so the lines straddle the origin: two 32-pixel lines start at 32
    // and 0 and end at -32.
    float top = font_->FontSize * static_cast<float>(lines.size()) * 0.5f;
    for (const auto& line : lines) {
        float width = 0.0f;
        for (unsigned int code : line) {
            width += font_->FindGlyph(static_cast<ImWchar>(code))->AdvanceX;
        }
        float pen = -width * 0.5f;
        for (unsigned int code : line) {
            const ImFontGlyph* g = font_->FindGlyph(static_cast<ImWchar>(code));
            // A space has no quad but still moves the pen below.
            if (g->Visible) {
                // Glyph offsets run downwards from the line's top; the world's y runs up.
                const glm::vec3 corners[4] = {
                    world(pen + g->X0, top - g->Y1), world(pen + g->X1, top - g->Y1),
                    world(pen + g->X1, top - g->Y0), world(pen + g->X0, top - g->Y0)};
                const glm::vec2 uv[4] = {
                    {g->U0, g->V1}, {g->U1, g->V1}, {g->U1, g->V0}, {g->U0, g->V0}};
                batch_->Add(corners, uv, colour);
            }
            pen += g->AdvanceX;
        }
        top -= font_->FontSize;
    }
}

void WidgetRenderer::Gather(engine::Engine& engine) {
    batch_->Clear();
    // Pictures first, so text widgets in front of them stay readable.
    const glm::vec2 white{atlas_->TexUvWhitePixel.x, atlas_->TexUvWhitePixel.y};
    // All four corners sample the atlas's white pixel, so a panel is a solid fill that shares the
    // glyphs' texture and batch.
    const glm::vec2 solid[4] = {white, white, white, white};
    for (engine::Image* image : engine.FindObjectsOfType<engine::Image>()) {
        const glm::mat4 toWorld = image->transform().localToWorldMatrix();
        const float half = kImageSize * 0.5f;
        auto at = [&](float x, float y) { return glm::vec3(toWorld * glm::vec4(x, y, 0, 1)); };
        const glm::vec3 corners[4] = {at(-half, -half), at(half, -half), at(half, half),
                                      at(-half, half)};
        const glm::vec4 tint = image->color();
        batch_->Add(corners, solid, tint);
        if (image->sprite()) {
            // Dark on a light tint, light on a dark one.
            const float light = 0.299f * tint.r + 0.587f * tint.g + 0.114f * tint.b;
            // Yellow (1, 1, 0) has a lightness of 0.886 and gets black ink; pure blue has 0.114
            // and gets white.
            const glm::vec4 ink = light > 0.5f ? glm::vec4(0, 0, 0, 1) : glm::vec4(1);
            // Added after the panel, so it is blended over it.
            AddText(image->sprite()->name(), toWorld, kImageSize * 0.2f, ink);
        }
    }
    for (engine::Text* widget : engine.FindObjectsOfType<engine::Text>()) {
        const std::string shown = widget->shownText();
        if (!shown.empty()) {
            AddText(shown, widget->transform().localToWorldMatrix(), kLineHeight, widget->color());
        }
    }
}

void WidgetRenderer::Draw(const View& eye) {
    batch_->Draw(eye.ViewProjection(), QuadBatch::Fill::Texture, texture_);
}

}  // namespace engine::render_gl
