#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Copies a template at a place once every period. The countdown starts again from the full
// period on the frame that makes a copy, so the overshoot of that frame is dropped.
class RepeatedInstantiate : public engine::Component {
public:
    engine::Ref<engine::GameObject> templateObject;
    engine::Ref<engine::Transform> position;  // the copies take its world position and rotation
    float time = 0.0f;                        // the period; while running, the time left

    void Awake() override;
    void Update() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    float initTime = 0.0f;  // the configured period
};
