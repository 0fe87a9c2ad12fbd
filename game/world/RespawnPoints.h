#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class RespawnPoint;

// A group of respawn points behind a counter of prompts: once no prompt is needed any more,
// every fulfilled prompt respawns the whole group. The counter may go below zero.
class RespawnPoints : public engine::Component {
public:
    std::vector<engine::Ref<RespawnPoint>> _respawnPoints;  // in respawn order
    std::int32_t neededPrompts = 0;

    void FulfillPrompt();
    void RemovePrompt() { ++neededPrompts; }
    // Each point at once, gated by its own enabled flag.
    void RespawnObjects();

    void Fields(engine::FieldVisitor& visit) override;
};
