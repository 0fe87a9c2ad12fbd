#pragma once

// The physics parts of test scenes, added through the engine's authoring layer so each is
// configured before its creation step, and a journal counter.

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/authoring/ObjectBuilder.h"
#include "engine/authoring/SceneBatch.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace galley_test {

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

inline engine::Rigidbody& AddBody(engine::ObjectBuilder object, bool kinematic,
                                  bool gravity = false) {
    return object.Add<engine::Rigidbody>([&](engine::Rigidbody& body) {
        body.SetKinematic(kinematic);
        body.SetUseGravity(gravity);
    });
}

// Configures a recording component (one with `journal` and `label`) to write into `journal`.
inline auto Writes(std::vector<std::string>& journal, std::string label) {
    return [&journal, label = std::move(label)](auto& recorder) {
        recorder.journal = &journal;
        recorder.label = label;
    };
}

// How many lines of `journal` are exactly `line`.
inline int Count(const std::vector<std::string>& journal, const std::string& line) {
    int n = 0;
    for (const auto& l : journal) n += l == line ? 1 : 0;
    return n;
}

}  // namespace galley_test
