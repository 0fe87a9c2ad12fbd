#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/sequence/Sequence.h"

class ModularInteract;
class SnapVolume;

// Puts fresh copies of an interactive object into the kitchen at this point's pose: one free copy,
// or, tied to a snap volume, as many as the volume has free places, each snapped into it.
class RespawnPoint : public engine::Component {
public:
    engine::Ref<ModularInteract> respawnObject;  // the template, copied with its children
    float length = 0.2f;                         // size of the editor's marker only
    bool spawnOnStart = false;
    float respawnDelay = 0.0f;  // seconds, for RespawnWithDelay
    engine::Ref<SnapVolume> snapVolume;

    void RespawnObject();
    // Every call waits on its own; the respawn checks the gate again when it comes due.
    void RespawnWithDelay();
    // Cancels every pending delayed respawn of this point.
    void AbortRespawn();
    void EnableRespawn() { _respawnEnabled = true; }
    void DisableRespawn() { _respawnEnabled = false; }
    bool respawnEnabled() const { return _respawnEnabled; }

    void Start() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    engine::Sequence RespawnObject(float seconds);

    bool _respawnEnabled = true;
};
