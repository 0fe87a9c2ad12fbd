/*
 * Turns the grab and release hooks of ModularInteract into editor event lists. Start subscribes to
 * both hooks; their arguments are dropped on the way, and the one-time list is raised before the
 * repeating one, so on the first grab onFirstGrab handlers run ahead of onGrab handlers.
 */
#include "game/interaction/InteractEvents.h"

void InteractEvents::Start() {
    const engine::Ref<InteractEvents> self(this);
    modularInteract()->onGrabBegin += [self](Grabber& hand, engine::Collider& grabPoint) {
        if (InteractEvents* events = self.get()) events->OnGrabBegin(hand, grabPoint);
    };
    modularInteract()->onGrabEnd += [self](glm::vec3 linear, glm::vec3 angular) {
        if (InteractEvents* events = self.get()) events->OnGrabEnd(linear, angular);
    };
}

void InteractEvents::OnGrabBegin(Grabber& /*hand*/, engine::Collider& /*grabPoint*/) {
    OnGrab();
}

void InteractEvents::OnGrabEnd(glm::vec3 /*linearVelocity*/, glm::vec3 /*angularVelocity*/) {
    OnRelease();
}

void InteractEvents::OnGrab() {
    OnFirstGrab();
    onGrab.Invoke();
}

void InteractEvents::OnRelease() {
    OnFirstRelease();
    onRelease.Invoke();
}

void InteractEvents::OnFirstGrab() {
    // Moved out before raising: a handler that grabs again must not see the list a second time.
    const engine::EventList<> once = std::move(onFirstGrab);
    // Cleared explicitly, as a move alone does not promise to leave the source empty.
    onFirstGrab.Clear();
    once.Invoke();
}

void InteractEvents::OnFirstRelease() {
    // Same order as for the first grab: the list is emptied before it is raised, so a release
    // caused by a handler finds nothing left.
    const engine::EventList<> once = std::move(onFirstRelease);
    onFirstRelease.Clear();
    once.Invoke();
}

void InteractEvents::SetKinematic(bool kinematic) {
    modularInteract()->SetGrabbedKinematic(kinematic);
}

void InteractEvents::Fields(engine::FieldVisitor& visit) {
    visit("onFirstGrab", onFirstGrab)("onGrab", onGrab)("onFirstRelease", onFirstRelease)(
        "onRelease", onRelease);
}
