#pragma once

#include "engine/core/Component.h"

namespace engine {
class Rigidbody;
}

// A surface or volume that removes whatever body touches it, but the environment. An interactive
// object marked undestructable is put back at (0, 1, 0) instead, at rest but keeping its spin.
class DestroyOnCollision : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // The tag and the flag belong to the body's object, which may be a parent of the collider's.
    void HandleBody(engine::Rigidbody* body);
};
