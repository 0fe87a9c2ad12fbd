#pragma once

#include <cstdint>

#include "engine/core/Component.h"

// Requests a stage, or the next one, from editor event lists: the other participant is told and
// the stage is set locally.
class SetUnlockProgress : public engine::Component {
public:
    // Editor fields.
    std::int32_t progress = 0;  // the stage Set() requests
    bool oneTime = false;       // acts on the first call only: the component then removes itself

    void Set();
    void Set(std::int32_t requested);
    void IncrementUnlockProgress();

    void Fields(engine::FieldVisitor& visit) override;
};
