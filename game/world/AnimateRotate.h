#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

// Turns its object at constant speeds about its own axes, whatever the frame rate.
class AnimateRotate : public engine::Component {
public:
    glm::vec3 rotation{0.0f};  // degrees per second about the local x, y and z axes

    void Update() override;
    void Fields(engine::FieldVisitor& visit) override;
};
