/*
 * Plays a PlayerScript through the simulated XR input, called in the engine's late phase. Advance
 * begins the current step once, then asks Continue in each call whether it still runs, is done or
 * has failed. BeginStep does what happens once, such as setting a hand's path or pressing a
 * button, and notes the start time and frame count that Continue measures against. A finished move
 * or wait lets the next step begin in the same frame, while a grip or a press ends the frame.
 */
#include "apps/galley/player/ScriptedPlayer.h"

#include <cstdio>

#include "apps/galley/player/LogWatch.h"
#include "apps/galley/player/ScenePath.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/xr/SimulatedXRInput.h"
#include "engine/xr/XRCameraRig.h"

namespace {

// Begins the player's own log lines and is the prefix its LogWatch ignores. Otherwise the line
// announcing a wait for "Cooking Done" would contain that text and count towards it.
constexpr const char* kPrefix = "ScriptedPlayer - ";

engine::XRController ControllerOf(PlayerScript::Hand hand) {
    return hand == PlayerScript::Hand::Left ? engine::XRController::LeftTouch
                                            : engine::XRController::RightTouch;
}

const char* NameOf(PlayerScript::Hand hand) {
    return hand == PlayerScript::Hand::Left ? "left" : "right";
}

std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g s", seconds);
    return text;
}

// The space the rig places a hand's anchor in: the anchor's parent (identity without a rig).
const engine::Transform* TrackingSpace(const engine::Engine& engine, PlayerScript::Hand hand) {
    const auto* rig = engine.FindObjectOfType<engine::XRCameraRig>();
    if (!rig) return nullptr;
    const engine::Transform* anchor =
        hand == PlayerScript::Hand::Left ? rig->leftHandAnchor.get() : rig->rightHandAnchor.get();
    // Null for a missing anchor or parent as well; BeginStep then uses the world values as they
    // are.
    return anchor ? anchor->parent() : nullptr;
}

std::string Describe(const PlayerScript::Step& step) {
    struct Text {
        std::string operator()(const PlayerScript::Move& move) const {
            std::string to = move.target.object ? *move.target.object : "a point";
            return std::string("move ") + NameOf(move.hand) + " to " + to + " in " +
                   Seconds(move.seconds);
        }
        std::string operator()(const PlayerScript::Grip& grip) const {
            // Worded by the value, not by the key in the script: a grip of 0.2 reads "release",
            // one of 0.8 "squeeze".
            return std::string(grip.value > 0.5f ? "squeeze " : "release ") + NameOf(grip.hand);
        }
        std::string operator()(const PlayerScript::Wait& wait) const {
            return "wait " + Seconds(wait.seconds);
        }
        std::string operator()(const PlayerScript::WaitUntil& wait) const {
            using Kind = PlayerScript::Condition::Kind;
            const auto& c = wait.condition;
            const std::string what = c.kind == Kind::Logged
                                         ? "\"" + c.text + "\" logged " + std::to_string(c.count) +
                                               (c.count == 1 ? " time" : " times")
                                     : c.kind == Kind::Exists ? c.text + " exists"
                                                              : c.text + " is gone";
            return "wait until " + what + " (at most " + Seconds(wait.timeout) + ")";
        }
        std::string operator()(const PlayerScript::Press& press) const {
            // Indexed by the button's enum value, so the order must match that of
            // engine::XRButton.
            static constexpr const char* kNames[] = {"One",
                                                     "Two",
                                                     "Three",
                                                     "Four",
                                                     "Start",
                                                     "PrimaryThumbstick",
                                                     "SecondaryThumbstick",
                                                     "PrimaryIndexTrigger",
                                                     "SecondaryIndexTrigger",
                                                     "PrimaryHandTrigger",
                                                     "SecondaryHandTrigger"};
            const char* controller = press.controller == engine::XRController::LeftTouch ? " left"
                                     : press.controller == engine::XRController::RightTouch
                                         ? " right"
                                         : "";
            return std::string("press") + controller + " " +
                   kNames[static_cast<int>(press.button)] + " for " + Seconds(press.seconds);
        }
    };
    std::string text = std::visit(Text{}, step.action);
    if (!step.note.empty()) text += ": " + step.note;
    return text;
}

}  // namespace

// The hands are placed before any step runs, so a first move starts from the script's start
// positions. The late phase is subscribed to last, once everything Advance uses is set up.
ScriptedPlayer::ScriptedPlayer(engine::Engine& engine, engine::SimulatedXRInput& input,
                               PlayerScript script)
    : engine_(engine),
      input_(input),
      script_(std::move(script)),
      log_(std::make_unique<LogWatch>(engine.logSource(), kPrefix)) {
    input_.SetPose(engine::XRController::LeftTouch, script_.leftStart);
    input_.SetPose(engine::XRController::RightTouch, script_.rightStart);
    latePhase_ = engine_.latePhase().Subscribe([this] { Advance(); });
}

// LogWatch is a complete type here, which the unique_ptr needs in order to delete it.
ScriptedPlayer::~ScriptedPlayer() = default;

double ScriptedPlayer::Now() const {
    return engine_.clock().time;
}

// Runs as many steps as finish at once: two waits of 0 seconds both pass in one call.
void ScriptedPlayer::Advance() {
    if (reachedEnd_ || failed()) return;
    const engine::EngineScope scope(engine_);
    while (current_ < script_.steps.size()) {
        const PlayerScript::Step& step = script_.steps[current_];
        if (!begun_) BeginStep(step);
        // Counts the present call too, so it is 1 in the frame the step begins.
        ++stepFrames_;
        const Outcome outcome = Continue(step);
        if (outcome == Outcome::Running) return;
        if (outcome == Outcome::Failed) {
            engine::Log::Warning(kPrefix + failure_);
            return;
        }
        ++current_;
        begun_ = false;
        // current_ has already moved on, so the next call begins the next step or, after the last
        // one, logs the end.
        if (outcome == Outcome::DoneForThisFrame) return;
    }
    reachedEnd_ = true;
    engine::Log::Info(std::string(kPrefix) + "the script reached its end after " +
                      std::to_string(current_) + " steps");
}

void ScriptedPlayer::BeginStep(const PlayerScript::Step& step) {
    begun_ = true;
    stepStart_ = Now();
    stepFrames_ = 0;
    engine::Log::Info(std::string(kPrefix) + "step " + std::to_string(current_ + 1) + "/" +
                      std::to_string(script_.steps.size()) + ": " + Describe(step));
    if (const auto* move = std::get_if<PlayerScript::Move>(&step.action)) {
        const engine::XRController controller = ControllerOf(move->hand);
        glm::vec3 world = move->target.point;
        if (move->target.object) {
            const engine::GameObject* object = FindByPath(engine_, *move->target.object);
            if (!object) {
                // Continue finds this failure in the same call of Advance and returns Failed
                // before it looks at the move itself.
                failure_ = step.where + ": there is no active object " + *move->target.object +
                           " to move to";
                return;
            }
            // Read once, as the step begins: an object that moves later is not followed.
            world = object->transform().position();
        }
        // The offset is along the world's axes: an object at (1, 1, 0) with offset (0, 0.3, 0)
        // sends the hand to (1, 1.3, 0).
        world += move->target.offset;
        const engine::Transform* space = TrackingSpace(engine_, move->hand);
        const glm::vec3 local = space ? space->InverseTransformPoint(world) : world;
        const glm::quat startRotation = input_.LocalRotation(controller);
        glm::quat endRotation = startRotation;
        if (move->rotation) {
            // Takes the space's own rotation off, so that the space's rotation times this one
            // gives the world rotation asked for.
            endRotation =
                space ? glm::inverse(space->rotation()) * *move->rotation : *move->rotation;
        }
        const auto start = static_cast<float>(stepStart_);
        // The keys are in engine time and start at the hand's present pose, so it does not jump: a
        // move of 1 second begun at 12 runs from 12 to 13.
        input_.MoveAlong(controller, {{start, input_.LocalPosition(controller), startRotation},
                                      {start + move->seconds, local, endRotation}});
    } else if (const auto* press = std::get_if<PlayerScript::Press>(&step.action)) {
        // Let go in the Continue for Press, once it has been held long enough.
        input_.Press(press->button, press->controller);
    }
}

ScriptedPlayer::Outcome ScriptedPlayer::Continue(const PlayerScript::Step& step) {
    if (failed()) return Outcome::Failed;  // the step could not begin
    return std::visit([this](const auto& action) { return Continue(action); }, step.action);
}

// The input does the moving along the path set in BeginStep; this only waits for the time to pass.
ScriptedPlayer::Outcome ScriptedPlayer::Continue(const PlayerScript::Move& move) {
    return Now() - stepStart_ >= move.seconds ? Outcome::Done : Outcome::Running;
}

// Ends the frame, so a squeeze and a release right after it fall in different frames.
ScriptedPlayer::Outcome ScriptedPlayer::Continue(const PlayerScript::Grip& grip) {
    input_.SetGrip(ControllerOf(grip.hand), grip.value);
    return Outcome::DoneForThisFrame;
}

ScriptedPlayer::Outcome ScriptedPlayer::Continue(const PlayerScript::Wait& wait) {
    return Now() - stepStart_ >= wait.seconds ? Outcome::Done : Outcome::Running;
}

// The condition is tested before the time, so one that comes true just as the timeout runs out
// still counts.
ScriptedPlayer::Outcome ScriptedPlayer::Continue(const PlayerScript::WaitUntil& wait) {
    if (Holds(wait.condition)) return Outcome::Done;
    if (Now() - stepStart_ < wait.timeout) return Outcome::Running;
    failure_ = script_.steps[current_].where + ": " + Describe(script_.steps[current_]) +
               ": it did not happen in time";
    return Outcome::Failed;
}

ScriptedPlayer::Outcome ScriptedPlayer::Continue(const PlayerScript::Press& press) {
    // A press shows in the frame after it is made; holding it for at least that frame.
    if (stepFrames_ < 2 || Now() - stepStart_ < press.seconds) return Outcome::Running;
    // Even with 0 seconds this is reached in the second call at the earliest: stepFrames_ is 1 in
    // the call that pressed the button and 2 in the next.
    input_.Release(press.button, press.controller);
    return Outcome::DoneForThisFrame;
}

// Logged lines are counted from the start of the player, not of the step: a line already logged
// once satisfies a count of 1 at once, so waiting for a second needs a count of 2.
bool ScriptedPlayer::Holds(const PlayerScript::Condition& condition) {
    using Kind = PlayerScript::Condition::Kind;
    switch (condition.kind) {
        case Kind::Logged:
            return log_->CountContaining(condition.text) >= condition.count;
        case Kind::Exists:
            return FindByPath(engine_, condition.text) != nullptr;
        case Kind::Absent:
            return FindByPath(engine_, condition.text) == nullptr;
    }
    return false;
}
