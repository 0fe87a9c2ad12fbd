#pragma once

#include <string>
#include <string_view>
#include <utility>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

// A user-interface text widget; shown while enabled. With rich text on, the text may hold
// markup tags that the widget renders rather than shows: <color=...>, <b>, <i>, <size=...>
// and their closing tags.
class Text final : public Component {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }
    bool richText() const { return richText_; }
    void SetRichText(bool richText) { richText_ = richText; }

    // What a reader sees: the text without the markup tags it renders.
    std::string shownText() const { return richText_ ? StripTags(text_) : text_; }
    // Removes the markup tags listed above; anything else in angle brackets is left as text.
    static std::string StripTags(std::string_view text);

    void Fields(FieldVisitor& visit) override {
        visit("text", text_)("color", color_)("richText", richText_);
    }

private:
    std::string text_;
    glm::vec4 color_{0.196f, 0.196f, 0.196f, 1.0f};
    bool richText_ = true;
};

}  // namespace engine
