#pragma once

#include <string>
#include <vector>

namespace engine {
class Engine;
}

// One playable session as the runtime drives it: a kitchen with its scripted player. Begin loads
// it (connecting to the relay as the game does, through GALLEY_SERVER or the SRV lookup), each
// Step plays one frame at the headset's rate. The runtime reads the rest from the engine.
class GameSession {
public:
    virtual ~GameSession() = default;

    virtual void Begin() = 0;
    virtual void Step() = 0;
    // Whether the session has reached its end (what its player set out to do is done).
    virtual bool Ended() const = 0;
    // What the session itself says of how it went, for the summary: a few lines.
    virtual std::vector<std::string> Outcome() const = 0;
    // What is played, for the first line of the runtime's output.
    virtual std::string description() const = 0;
    virtual engine::Engine& engine() = 0;
    virtual float frameSeconds() const = 0;
};
