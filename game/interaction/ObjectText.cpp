/*
 * Formats values for log lines; an object named Cup reads "Cup (GameObject)".
 */
#include "game/interaction/ObjectText.h"

#include "engine/core/GameObject.h"

std::string ObjectText(const engine::GameObject& object) {
    return object.name() + " (GameObject)";
}

const char* BoolText(bool value) {
    return value ? "True" : "False";
}
