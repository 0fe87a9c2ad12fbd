/*
 * Trigger events drive one animator flag, on an animator found at start; entry is filtered by tag
 * but exit is not, so the environment leaving also closes the lid.
 */
#include "game/world/TrashDoor.h"

#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"

void TrashDoor::Start() {
    _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

void TrashDoor::OnTriggerEnter(engine::Collider& other) {
    if (!other.gameObject().CompareTag("Environment")) _animator->SetBool("DoorOpen", true);
}

void TrashDoor::OnTriggerExit(engine::Collider& /*other*/) {
    _animator->SetBool("DoorOpen", false);
}
