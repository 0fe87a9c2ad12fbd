/*
 * Listens to onMoveGrabbedObject and carries the grabbed body along with the hand. When the
 * ModularInteract or the body is missing, the move is logged and skipped.
 */
#include "game/interaction/MoveOnMoveModule.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"

void MoveOnMoveModule::Start() {
    // Handlers are never removed, so they check that the module is still there.
    modularInteract()->onMoveGrabbedObject +=
        [self = engine::Ref<MoveOnMoveModule>(this)](glm::vec3 pos, glm::quat rot, glm::vec3 posOff,
                                                     glm::quat rotOff, bool forceTeleport) {
            if (MoveOnMoveModule* module = self.get())
                module->MoveGrabbedObject(pos, rot, posOff, rotOff, forceTeleport);
        };
}

void MoveOnMoveModule::MoveGrabbedObject(glm::vec3 pos, glm::quat rot,
                                         glm::vec3 grabbedObjectPosOff,
                                         glm::quat grabbedObjectRotOff, bool forceTeleport) {
    ModularInteract* interact = modularInteract().get();
    if (!interact) {
        engine::Log::Warning("Warning: Modular Interact is null", this);
        return;
    }
    engine::Rigidbody* body = interact->grabbedRigidbody();
    if (!body) {
        engine::Log::Warning("Warning: Grabbed Rigidbody is null", this);
        return;
    }
    // The offset is in the hand's frame, so it is turned before it is added: with the hand at (1,
    // 0, 0), turned 90 degrees about y, an offset of (0, 0, 1) gives (2, 0, 0).
    const glm::vec3 targetPos = pos + rot * grabbedObjectPosOff;
    // Order matters: the offset rotation applies first, within the hand's frame, and the hand's
    // rotation on top of it.
    const glm::quat targetRot = rot * grabbedObjectRotOff;
    if (forceTeleport) {
        body->transform().SetPosition(targetPos);
        body->transform().SetRotation(targetRot);
    } else {
        body->MovePosition(targetPos);
        body->MoveRotation(targetRot);
    }
}
