/*
 * Starts a single sequence on awake that waits, detaches the children and then destroys the
 * emptied wrapper.
 */
#include "game/world/UnpackChildren.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void UnpackChildren::Awake() {
    StartSequence(Unpack());
}

engine::Sequence UnpackChildren::Unpack() {
    co_await engine::Wait(delay);
    // Detached children keep their world pose.
    transform().DetachChildren();
    // Comes after the detach, since children still attached would go with the wrapper.
    engine::Object::Destroy(gameObject());
}

void UnpackChildren::Fields(engine::FieldVisitor& visit) {
    visit("delay", delay);
}
