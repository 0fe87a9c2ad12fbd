#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Rigidbody;
}

// A force of the object's own, pushed onto its body at every physics step. It is a force, not an
// acceleration: the body's mass divides it. The engine's own gravity is the body's setting.
class Gravity : public engine::Component {
public:
    void Awake() override;
    void FixedUpdate() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    glm::vec3 gravity{0.0f};  // world axes; an editor field
    engine::Ref<engine::Rigidbody> _rigidbody;
};
