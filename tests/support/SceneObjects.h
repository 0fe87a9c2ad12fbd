#pragma once

// Small builders for test scenes on the physics layer, and a journal counter.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace galley_test {

inline engine::GameObject& Object(engine::Engine& e, const std::string& name, glm::vec3 position) {
    engine::GameObject& go = e.CreateGameObject(name);
    go.transform().SetPosition(position);
    return go;
}

inline engine::BoxCollider& AddBox(engine::GameObject& go, glm::vec3 size, bool trigger = false) {
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return box;
}

inline engine::SphereCollider& AddSphere(engine::GameObject& go, float radius, bool trigger = false) {
    auto& sphere = go.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetTrigger(trigger);
    return sphere;
}

inline engine::Rigidbody& AddBody(engine::GameObject& go, bool kinematic, bool gravity = false) {
    auto& rb = go.AddComponent<engine::Rigidbody>();
    rb.SetKinematic(kinematic);
    rb.SetUseGravity(gravity);
    return rb;
}

// How many lines of `journal` are exactly `line`.
inline int Count(const std::vector<std::string>& journal, const std::string& line) {
    int n = 0;
    for (const auto& l : journal) n += l == line ? 1 : 0;
    return n;
}

}  // namespace galley_test
