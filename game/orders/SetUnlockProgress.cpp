#include "game/orders/SetUnlockProgress.h"

#include "engine/core/Object.h"
#include "game/connection/SocketSend.h"
#include "game/progress/UnlockProgress.h"
#include "game/world/GameManager.h"

void SetUnlockProgress::Set() {
    Set(progress);
}

void SetUnlockProgress::Set(std::int32_t requested) {
    // Gone at the end of the frame; lists that call it later find nothing to call.
    if (oneTime) engine::Object::Destroy(this);
    SocketSend::instance()->EventSetGameprogress(requested);
}

void SetUnlockProgress::IncrementUnlockProgress() {
    const std::int32_t current = GameManager::instance()->unlockProgress->unlockProgress();
    // The stage after INT32_MAX wraps, as a 32-bit stage would.
    Set(static_cast<std::int32_t>(static_cast<std::uint32_t>(current) + 1u));
}

void SetUnlockProgress::Fields(engine::FieldVisitor& visit) {
    visit("progress", progress)("oneTime", oneTime);
}
