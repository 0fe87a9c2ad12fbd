/*
 * Adds a collider or rigid body to an object under construction and returns the new component.
 * Each helper passes Add a callback that applies the settings. The callbacks capture the
 * parameters by reference, so they must run before the helper returns.
 */
#pragma once

// The physics parts of test scenes, added through the engine's authoring layer so each is
// configured before its creation step.

#include <glm/vec3.hpp>

#include "engine/authoring/ObjectBuilder.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/Journal.h"

namespace galley_test {

// The box is solid unless `trigger` is passed.
inline engine::BoxCollider& AddBox(engine::ObjectBuilder object, glm::vec3 size,
                                   bool trigger = false) {
    return object.Add<engine::BoxCollider>([&](engine::BoxCollider& box) {
        box.SetSize(size);
        box.SetTrigger(trigger);
    });
}

inline engine::SphereCollider& AddSphere(engine::ObjectBuilder object, float radius,
                                         bool trigger = false) {
    return object.Add<engine::SphereCollider>([&](engine::SphereCollider& sphere) {
        sphere.SetRadius(radius);
        sphere.SetTrigger(trigger);
    });
}

// Gravity is off unless asked for, so a body that should fall needs `gravity` set to true;
// `kinematic` has no default and must be stated.
inline engine::Rigidbody& AddBody(engine::ObjectBuilder object, bool kinematic,
                                  bool gravity = false) {
    return object.Add<engine::Rigidbody>([&](engine::Rigidbody& body) {
        body.SetKinematic(kinematic);
        body.SetUseGravity(gravity);
    });
}

}  // namespace galley_test
