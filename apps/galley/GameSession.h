#pragma once

#include <string>

#include "apps/galley/SessionReport.h"

namespace engine {
class Engine;
}

// One playable session as the runtime drives it: a kitchen with its scripted player. Begin loads
// it (connecting to the relay as the game does: to the one the runtime chose for the engine, see
// Networking::ServerSetting), each Step plays one frame at the headset's rate, until the session
// is over. The runtime reads the rest from the engine.
class GameSession {
public:
    virtual ~GameSession() = default;

    virtual void Begin() = 0;
    virtual void Step() = 0;
    // Nothing more to play: the session reached its end, or cannot go on.
    virtual bool Over() const = 0;
    virtual SessionReport Report() const = 0;
    // What is played, for the first line of the runtime's output.
    virtual std::string description() const = 0;
    virtual engine::Engine& engine() = 0;
    virtual float frameSeconds() const = 0;
};
