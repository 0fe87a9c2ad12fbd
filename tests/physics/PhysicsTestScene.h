/*
 * Shared helpers for the physics tests: a component turns the engine's trigger and collision
 * callbacks into text lines, so that a test can compare a whole run, order included, with an
 * expected list, and a common step length keeps the runs alike.
 */
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/SceneObjects.h"

namespace physics_test {

using engine::SceneBatch;
using galley_test::AddBody;
using galley_test::AddBox;
using galley_test::AddSphere;
using galley_test::Count;
using galley_test::Writes;

// Writes every physics notification its object receives into a shared journal as
// "<label> <kind> <other collider's object>".
class ContactJournal : public engine::Component {
public:
    // Not owned: the vector must outlive the component. While it is null no lines are written, but
    // collision begins are still collected.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::vector<engine::Collision> collisions;  // every collision begin, as received

    void OnTriggerEnter(engine::Collider& other) override { Note("trigger-enter", other); }
    void OnTriggerExit(engine::Collider& other) override { Note("trigger-exit", other); }
    void OnCollisionEnter(const engine::Collision& c) override {
        // Copied, so that a test can inspect velocities and contacts after the callback has
        // returned.
        collisions.push_back(c);
        Note("collision-enter", *c.collider);
    }
    void OnCollisionExit(const engine::Collision& c) override {
        Note("collision-exit", *c.collider);
    }

    void Fields(engine::FieldVisitor& visit) override { visit("label", label)("journal", journal); }

private:
    void Note(const char* kind, engine::Collider& other) {
        if (journal) journal->push_back(label + " " + kind + " " + other.gameObject().name());
    }
};

constexpr float kStep = 1.0f / 90.0f;

}  // namespace physics_test
