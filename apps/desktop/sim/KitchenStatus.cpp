/*
 * Fills a snapshot of the running game by searching the engine's live objects, and leaves the
 * struct's defaults wherever a search or reference comes back null.
 */
#include "apps/desktop/sim/KitchenStatus.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/xr/XRInput.h"
#include "game/connection/GetRoomCode.h"
#include "game/interaction/Grabbable.h"
#include "game/interaction/Grabber.h"
#include "game/progress/UnlockProgress.h"

namespace desktop {

KitchenStatus KitchenStatus::Read(engine::Engine& engine) {
    KitchenStatus status;
    if (GetRoomCode* display = GetRoomCode::InstanceIn(engine).get()) {
        if (engine::Text* text = display->roomCodeDisplay.get())
            status.roomCode = text->shownText();
    }
    if (auto* progress = engine.FindObjectOfType<UnlockProgress>()) {
        status.stage = progress->unlockProgress();
    }
    // The controller a grabber reads decides which hand it fills, and one on neither touch
    // controller is skipped. If two grabbers read the same controller, the later one's thresholds
    // win, but the earlier one's held name stays when the later holds nothing.
    for (Grabber* grabber : engine.FindObjectsOfType<Grabber>()) {
        Hand* hand = nullptr;
        if (grabber->m_controller == engine::XRController::LeftTouch) hand = &status.left;
        if (grabber->m_controller == engine::XRController::RightTouch) hand = &status.right;
        if (!hand) continue;
        hand->present = true;
        hand->grabBegin = grabber->grabBegin;
        hand->grabEnd = grabber->grabEnd;
        if (Grabbable* held = grabber->grabbedObject()) hand->holds = held->gameObject().name();
    }
    return status;
}

}  // namespace desktop
