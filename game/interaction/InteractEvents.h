#pragma once

#include <glm/vec3.hpp>

#include "engine/core/EventList.h"
#include "game/interaction/InteractBaseModule.h"

class Grabber;
namespace engine {
class Collider;
}

// Raises editor event lists on grab and release; the first-grab and first-release lists are
// raised once in the component's life and then dropped.
class InteractEvents : public InteractBaseModule {
public:
    engine::EventList<> onFirstGrab;
    engine::EventList<> onGrab;
    engine::EventList<> onFirstRelease;
    engine::EventList<> onRelease;

    void Start() override;
    void OnGrabBegin(Grabber& hand, engine::Collider& grabPoint);
    void OnGrabEnd(glm::vec3 linearVelocity, glm::vec3 angularVelocity);
    void OnGrab();
    void OnRelease();
    void OnFirstGrab();
    void OnFirstRelease();
    // For event lists: the kinematic state later releases restore the body to.
    void SetKinematic(bool kinematic);
    void Fields(engine::FieldVisitor& visit) override;
};
