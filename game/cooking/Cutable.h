#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// An object cut after `neededCuts` blade hits: it is destroyed, and copies of its cut form (at
// its pose) and of the cut effect (at the point of the last hit) take its place.
class Cutable : public engine::Component {
public:
    std::int32_t neededCuts = 1;                   // blade hits still needed; 0 or less never cuts
    engine::Ref<engine::GameObject> cutObject;     // may be empty
    engine::Ref<engine::GameObject> cutParticles;  // may be empty

    void OnCollisionEnter(const engine::Collision& collision) override;
    void Fields(engine::FieldVisitor& visit) override;
};
