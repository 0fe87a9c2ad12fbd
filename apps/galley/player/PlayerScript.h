#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/xr/XRInput.h"

// The steps of a PlayerScript, declared outside it so that their defaults are complete where the
// script uses them. A step that names an object holds its path in the scene ("Kitchen/Stove/Pot");
// it is looked up when the step begins, so it may name an object that appears only later.
namespace player_steps {

enum class ScriptHand { Left, Right };

// Where a hand goes: an object's world position, or a fixed world point, plus an offset.
struct Target {
    std::optional<std::string> object;
    glm::vec3 point{0.0f};
    glm::vec3 offset{0.0f};
};

// Moves a hand's anchor from where it is to the target in `seconds`, in a straight line.
struct Move {
    ScriptHand hand = ScriptHand::Right;
    Target target;
    float seconds = 0.0f;
    std::optional<glm::quat> rotation;  // world rotation at the end; kept when absent
};
// Sets a hand's grip axis (squeeze: 1, release: 0, or the value given).
struct Grip {
    ScriptHand hand = ScriptHand::Right;
    float value = 1.0f;
};
struct Wait {
    float seconds = 0.0f;
};
// A condition the player watches, as a person watches the kitchen.
struct Condition {
    enum class Kind {
        Logged,  // `count` lines containing `text` logged since the script began
        Exists,  // an active object at the path `text`
        Absent   // no active object at the path `text`
    };
    Kind kind = Kind::Logged;
    std::string text;
    int count = 1;
};
// Waits until the condition holds; the script fails when `timeout` seconds pass first.
struct WaitUntil {
    Condition condition;
    float timeout = 0.0f;
};
// Presses a controller button and lets it go after `seconds` (at least one frame).
struct Press {
    engine::XRButton button = engine::XRButton::One;
    engine::XRController controller = engine::XRController::Active;
    float seconds = 0.0f;
};

}  // namespace player_steps

// What a scripted player does, step by step, as read from a script file.
struct PlayerScript {
    using Hand = player_steps::ScriptHand;
    using Target = player_steps::Target;
    using Move = player_steps::Move;
    using Grip = player_steps::Grip;
    using Wait = player_steps::Wait;
    using Condition = player_steps::Condition;
    using WaitUntil = player_steps::WaitUntil;
    using Press = player_steps::Press;

    using Action = std::variant<Move, Grip, Wait, WaitUntil, Press>;
    struct Step {
        Action action;
        std::string where;  // the step's JSON path in its file, for messages
        std::string note;   // the author's words for the step, logged as it begins
    };

    std::string file;  // as given to the reader, for messages
    std::string name;
    // Tracking-space positions the hands start at.
    glm::vec3 leftStart{-0.2f, 1.0f, 0.3f};
    glm::vec3 rightStart{0.2f, 1.0f, 0.3f};
    std::vector<Step> steps;
};
