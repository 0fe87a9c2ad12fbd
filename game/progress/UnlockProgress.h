#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EventList.h"

// The unlock stage of play, 0, 1, 2 and so on, with one event list per stage that switches on
// what the stage unlocks. Raising walks forward only: going back raises nothing, and a stage
// passed again after going back is raised again.
class UnlockProgress : public engine::Component {
public:
    // Editor fields. Entry k is raised when stage k is reached, and again every time the component
    // is created (so it suits static unlocks, not one-time triggers); older assets call the list
    // "unlockEvents". The stage is the editor's initial one and is not limited to the list.
    std::vector<engine::EventList<>> unlockStages;
    std::int32_t _unlockProgress = 0;

    // The current stage.
    std::int32_t unlockProgress() const { return _unlockProgress; }
    // Raises the lists of the stages after the current one up to `value`, then stores `value`.
    void SetUnlockProgress(std::int32_t value);

    // Raises the lists of the stages after the current one, up to `stage`; the stage stays.
    void UnlockEventsToStage(std::int32_t stage);

    // Raises the lists of every stage up to the current one, so a freshly loaded scene shows what
    // is already unlocked.
    void Awake() override;
    void Fields(engine::FieldVisitor& visit) override;
};
