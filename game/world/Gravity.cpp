/*
 * Looks the body up once on awake and reuses that reference, so the object needs a Rigidbody.
 */
#include "game/world/Gravity.h"

#include "engine/physics/Rigidbody.h"

void Gravity::Awake() {
    _rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
}

void Gravity::FixedUpdate() {
    _rigidbody->AddForce(gravity);
}

void Gravity::Fields(engine::FieldVisitor& visit) {
    visit("gravity", gravity);
}
