#pragma once

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine {

// A light source. Headless: its settings only. Switched on and off through the component's
// enabled flag.
class Light final : public Component {
public:
    enum class Type { Spot = 0, Directional = 1, Point = 2 };

    Type type() const { return type_; }
    void SetType(Type type) { type_ = type; }
    glm::vec4 color() const { return color_; }
    void SetColor(glm::vec4 color) { color_ = color; }
    float intensity() const { return intensity_; }
    void SetIntensity(float intensity) { intensity_ = intensity; }
    float range() const { return range_; }
    void SetRange(float range) { range_ = range; }

    void Fields(FieldVisitor& visit) override {
        visit("type", type_)("color", color_)("intensity", intensity_)("range", range_);
    }

private:
    Type type_ = Type::Point;
    glm::vec4 color_{1.0f};
    float intensity_ = 1.0f;
    float range_ = 10.0f;
};

}  // namespace engine
