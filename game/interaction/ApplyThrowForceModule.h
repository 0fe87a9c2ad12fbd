#pragma once

#include <glm/vec3.hpp>

#include "game/interaction/InteractBaseModule.h"

// Hands the release velocity to the object so it can be thrown. The grab-end hook runs before the
// release restores the kinematic flag, so the velocities are written while still kinematic.
class ApplyThrowForceModule : public InteractBaseModule {
public:
    void Start() override;
    void OnGrabEnd(glm::vec3 linearVelocity, glm::vec3 angularVelocity);
};
