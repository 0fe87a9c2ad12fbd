#pragma once

#include <memory>
#include <utility>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

namespace engine {

// A user-interface widget showing a sprite tinted by a colour; shown while enabled.
class Image final : public Component {
public:
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }

    void Fields(FieldVisitor& visit) override { visit("sprite", sprite_)("color", color_); }

private:
    std::shared_ptr<Sprite> sprite_;
    glm::vec4 color_{1.0f};
};

}  // namespace engine
