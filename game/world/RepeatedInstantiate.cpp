/*
 * Counts the time field down and refills it from the value saved on awake, making at most one copy
 * per frame.
 */
#include "game/world/RepeatedInstantiate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void RepeatedInstantiate::Awake() {
    initTime = time;
}

void RepeatedInstantiate::Update() {
    time -= engine::Time::deltaTime();
    // From 1.0 with frames of 0.4 s, the third frame reaches -0.2 and copies.
    if (time < 0.0f) {
        time = initTime;
        engine::Object::Instantiate(*templateObject, position->position(), position->rotation());
    }
}

void RepeatedInstantiate::Fields(engine::FieldVisitor& visit) {
    visit("templateObject", templateObject)("position", position)("time", time);
}
