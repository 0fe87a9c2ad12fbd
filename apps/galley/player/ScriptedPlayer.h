#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "apps/galley/player/PlayerScript.h"
#include "engine/events/Subscription.h"

namespace engine {
class Engine;
class SimulatedXRInput;
}  // namespace engine
class LogWatch;

// Plays a PlayerScript the way a person plays the game: it only moves the controllers, sets
// their grip and presses their buttons on the simulated XR input. It looks at the scene to aim
// (an object's world position) and to wait for what it can see or hear, and changes nothing in it.
//
// It runs in each frame's late phase of its engine, from the frame after it was made: one step
// after another, several in one frame while they take no time, but a grip or a press ends the
// frame, so the hands read it before the next step moves them. A waitUntil that times out ends
// the script there, as failed.
class ScriptedPlayer {
public:
    ScriptedPlayer(engine::Engine& engine, engine::SimulatedXRInput& input, PlayerScript script);
    ~ScriptedPlayer();
    ScriptedPlayer(const ScriptedPlayer&) = delete;
    ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

    const PlayerScript& script() const { return script_; }
    // Steps completed so far.
    std::size_t stepsDone() const { return current_; }
    bool reachedEnd() const { return reachedEnd_; }
    bool failed() const { return !failure_.empty(); }
    // Why the script stopped short: the step's path in its file and what did not happen.
    const std::string& failure() const { return failure_; }

private:
    enum class Outcome { Running, Done, DoneForThisFrame, Failed };
    void Advance();
    void BeginStep(const PlayerScript::Step& step);
    Outcome Continue(const PlayerScript::Step& step);
    Outcome Continue(const PlayerScript::Move& move);
    Outcome Continue(const PlayerScript::Grip& grip);
    Outcome Continue(const PlayerScript::Wait& wait);
    Outcome Continue(const PlayerScript::WaitUntil& wait);
    Outcome Continue(const PlayerScript::Press& press);
    bool Holds(const PlayerScript::Condition& condition);
    double Now() const;

    engine::Engine& engine_;
    engine::SimulatedXRInput& input_;
    PlayerScript script_;
    std::unique_ptr<LogWatch> log_;
    engine::Subscription latePhase_;
    std::size_t current_ = 0;
    bool begun_ = false;  // the current step has begun
    double stepStart_ = 0.0;
    long long stepFrames_ = 0;  // frames the current step has run, its first included
    bool reachedEnd_ = false;
    std::string failure_;
};
