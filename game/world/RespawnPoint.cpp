/*
 * Every respawn, whether at start, on request or after a delay, ends in the RespawnObject without
 * arguments, which checks the enabled flag and then makes one copy or fills the snap volume.
 * Delayed respawns are sequences of this component, which lets AbortRespawn stop them together.
 */
#include "game/world/RespawnPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/interaction/ModularInteract.h"
#include "game/interaction/SnapVolume.h"

namespace {

ModularInteract& CopyAt(const ModularInteract& original, const engine::Transform& place) {
    engine::GameObject& copy =
        engine::Object::Instantiate(original.gameObject(), place.position(), place.rotation());
    // The template is itself a ModularInteract, so its copy carries one too.
    return *copy.GetComponent<ModularInteract>();
}

}  // namespace

void RespawnPoint::Start() {
    if (spawnOnStart) RespawnObject();
}

void RespawnPoint::RespawnObject() {
    if (!_respawnEnabled) return;
    engine::Log::Info("Spawned", this);
    if (snapVolume) {
        // Counted once: every copy fills one of the places free now.
        const int freePlaces =
            snapVolume->maxSnappedObjects - static_cast<int>(snapVolume->snappedObjects().size());
        // With room for 4 and 1 already snapped, three copies are made; a full volume gives 0 and
        // the loop makes none.
        for (int i = 0; i < freePlaces; ++i)
            snapVolume->SnapObject(CopyAt(*respawnObject, transform()));
        return;
    }
    CopyAt(*respawnObject, transform());
}

void RespawnPoint::RespawnWithDelay() {
    if (!_respawnEnabled || !gameObject().activeSelf()) return;
    StartSequence(RespawnObject(respawnDelay));
}

void RespawnPoint::AbortRespawn() {
    StopAllSequences();
}

engine::Sequence RespawnPoint::RespawnObject(float seconds) {
    co_await engine::Wait(seconds);
    RespawnObject();
}

void RespawnPoint::Fields(engine::FieldVisitor& visit) {
    visit("respawnObject", respawnObject)("length", length)("spawnOnStart", spawnOnStart)(
        "respawnDelay", respawnDelay)("_respawnEnabled", _respawnEnabled)("snapVolume", snapVolume);
}
