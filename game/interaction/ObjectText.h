#pragma once

#include <string>

namespace engine {
class GameObject;
}

// The text form of a scene object in this subsystem's log lines: its name and its kind.
std::string ObjectText(const engine::GameObject& object);
// "True" or "False", as booleans are written in the snap volume's log lines.
const char* BoolText(bool value);
