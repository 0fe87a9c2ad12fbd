#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// An object that breaks once when a collision faster than `impactSpeed` begins: copies of
// `breakTemplates` take its place, in list order, and it is destroyed.
class BreakOnImpact : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> breakTemplates;  // every entry must be set
    float impactSpeed = 0.0f;  // world units per second; a hit must exceed it

    void OnCollisionEnter(const engine::Collision& collision) override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    // Set when it breaks, so a second contact in the same step, before the object goes at the
    // end of the frame, does not break it again. Listed in Fields, so a copy of a broken object
    // stays broken.
    bool impact = false;
};
