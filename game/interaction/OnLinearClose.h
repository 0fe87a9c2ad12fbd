#pragma once

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

// Raises its lists when the LinearGrabModule on the same object reaches or leaves its closed
// end. Two states and one threshold, no hysteresis band: 0.9 itself counts as open.
class OnLinearClose : public engine::Component {
public:
    // Editor fields.
    bool open = false;
    engine::EventList<> onClose;
    engine::EventList<> onOpen;

    void ProgressHandler(float progress);

    void Awake() override;
    void Fields(engine::FieldVisitor& visit) override;
};
