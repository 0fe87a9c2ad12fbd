#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/interaction/InteractBaseModule.h"

// Makes a held object follow the hand: its grabbed body goes to the hand pose plus the offsets
// recorded at grab, at once on the grab itself and through the physics step afterwards.
class MoveOnMoveModule : public InteractBaseModule {
public:
    void Start() override;
    virtual void MoveGrabbedObject(glm::vec3 pos, glm::quat rot, glm::vec3 grabbedObjectPosOff,
                                   glm::quat grabbedObjectRotOff, bool forceTeleport);
};
