#include "game/progress/UnlockProgress.h"

#include <algorithm>
#include <string>

#include "engine/log/Log.h"

namespace {

std::int32_t LastIndex(const std::vector<engine::EventList<>>& lists) {
    return static_cast<std::int32_t>(lists.size()) - 1;
}

}  // namespace

void UnlockProgress::Awake() {
    // The stage is read again after every list: a list that advances the stage extends the walk.
    for (std::int32_t k = 0; k <= _unlockProgress && k <= LastIndex(unlockStages); ++k) {
        unlockStages[static_cast<std::size_t>(k)].Invoke();
    }
}

void UnlockProgress::UnlockEventsToStage(std::int32_t stage) {
    if (stage > LastIndex(unlockStages)) {
        engine::Log::Warning("Unlockevents was changed", this);
        stage = LastIndex(unlockStages);
    }
    // In 64 bits: the stage after a stored INT32_MAX is no overflow.
    for (std::int64_t k = std::max<std::int64_t>(std::int64_t{_unlockProgress} + 1, 0); k <= stage;
         ++k) {
        // Checked: a raised list could in principle shorten the array it belongs to.
        unlockStages.at(static_cast<std::size_t>(k)).Invoke();
    }
}

void UnlockProgress::SetUnlockProgress(std::int32_t value) {
    // Reports the stored stage, before the change.
    if (_unlockProgress > LastIndex(unlockStages))
        engine::Log::Warning("Unlock progress stage is to big", this);
    UnlockEventsToStage(value);
    _unlockProgress = value;
    engine::Log::Info("Unlock progress was updated locally: " + std::to_string(value), this);
}

void UnlockProgress::Fields(engine::FieldVisitor& visit) {
    visit("unlockStages", unlockStages).Alias("unlockEvents")("_unlockProgress", _unlockProgress);
}
