/*
 * Trigger and collision events both end in Press or Release, which set the cap's position and then
 * raise the matching event. No pressed state is stored, so repeated entries raise onPress each
 * time.
 */
#include "game/interaction/HandButton.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"

void HandButton::OnTriggerEnter(engine::Collider& other) {
    // The hand rig's own object does not press buttons by entering them.
    if (other.gameObject().name() == "GrabManager") return;
    Press();
}

void HandButton::OnTriggerExit(engine::Collider& /*other*/) {
    Release();
}

void HandButton::OnCollisionEnter(const engine::Collision& /*collision*/) {
    Press();
}

void HandButton::OnCollisionExit(const engine::Collision& /*collision*/) {
    Release();
}

void HandButton::Press() {
    // The cap moves before the event, so listeners already find it in its pressed place.
    infuencedTransform->SetLocalPosition(pressedPos);
    onPress.Invoke();
}

void HandButton::Release() {
    infuencedTransform->SetLocalPosition(glm::vec3(0.0f));
    onRelease.Invoke();
}

void HandButton::Fields(engine::FieldVisitor& visit) {
    visit("infuencedTransform", infuencedTransform)("pressedPos", pressedPos)("onPress", onPress)(
        "onRelease", onRelease);
}
