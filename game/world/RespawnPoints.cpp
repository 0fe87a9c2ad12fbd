/*
 * Each prompt lowers the counter before testing it: from 2, the second prompt respawns the group,
 * and so does a third.
 */
#include "game/world/RespawnPoints.h"

#include "game/world/RespawnPoint.h"

void RespawnPoints::FulfillPrompt() {
    --neededPrompts;
    if (neededPrompts <= 0) RespawnObjects();
}

void RespawnPoints::RespawnObjects() {
    for (const auto& point : _respawnPoints) point->RespawnObject();
}

void RespawnPoints::Fields(engine::FieldVisitor& visit) {
    visit("_respawnPoints", _respawnPoints)("neededPrompts", neededPrompts);
}
