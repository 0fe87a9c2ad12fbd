#pragma once

#include <glm/vec3.hpp>

#include "engine/sequence/Sequence.h"
#include "engine/xr/XRInput.h"
#include "game/interaction/InteractBaseModule.h"

class Grabber;
namespace engine {
class Collider;
}

// A short vibration of the grabbing hand's controller. A release ends it at once; a new grab
// restarts it for the full duration on the new hand's controller.
class VibrateOnGrabModule : public InteractBaseModule {
public:
    float _vibrateDuration = 0.2f;
    float _frequency = 0.8f;
    float _amplitude = 0.8f;

    // The controller of the hand that grabbed last.
    engine::XRController activeController() const { return _activeController; }

    void Start() override;
    void GrabBegin(Grabber& hand, engine::Collider& grabpoint);
    void GrabEnd(glm::vec3 linearvelocity, glm::vec3 angularvelocity);
    engine::Sequence Vibrate(float seconds);
    void Fields(engine::FieldVisitor& visit) override;

private:
    engine::XRController _activeController = engine::XRController::None;
    engine::SequenceHandle _vibrationSequence;  // started by the latest grab
};
