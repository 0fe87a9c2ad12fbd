/*
 * Each display overwrites its engine's registered reference as it awakes, without checking for an
 * earlier one, so the reference follows the latest.
 */
#include "game/connection/GetRoomCode.h"

#include "engine/core/GameObject.h"
#include "engine/core/RegisteredInstance.h"

engine::Ref<GetRoomCode>& GetRoomCode::instance() {
    return engine::RegisteredInstance<GetRoomCode>::Current();
}

engine::Ref<GetRoomCode>& GetRoomCode::InstanceIn(engine::Engine& engine) {
    return engine::RegisteredInstance<GetRoomCode>::In(engine);
}

void GetRoomCode::Awake() {
    InstanceIn(gameObject().engine()) = engine::Ref<GetRoomCode>(this);
}
