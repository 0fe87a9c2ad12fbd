/*
 * Wraps the grab, highlight and move steps of Grabbable with delegate calls, and keeps the snap
 * volume in step with the grab. Begin and move steps run the base first and the delegate second;
 * end steps raise the delegate first. Disabling and destroying both go through PrepareDisable.
 */
#include "game/interaction/ModularInteract.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "game/interaction/ObjectText.h"
#include "game/interaction/SnapVolume.h"

void ModularInteract::GrabBegin(Grabber& hand, engine::Collider& grabPoint) {
    Grabbable::GrabBegin(hand, grabPoint);
    onGrabBegin(hand, grabPoint);
    if (SnapVolume* volume = snapVolume()) volume->UnsnapObject(*this, true);
}

void ModularInteract::GrabEnd(glm::vec3 linearVelocity, glm::vec3 angularVelocity,
                              bool setKinematic) {
    onGrabEnd(linearVelocity, angularVelocity);
    Grabbable::GrabEnd(linearVelocity, angularVelocity, setKinematic);
    // Read only after the handlers and the base step have run, so a volume set or cleared by them
    // counts.
    if (SnapVolume* volume = snapVolume()) volume->SnapObject(*this);
}

void ModularInteract::HighlightBegin() {
    Grabbable::HighlightBegin();
    onHighlightBegin();
}

void ModularInteract::HighlightEnd() {
    onHighlightEnd();
    Grabbable::HighlightEnd();
}

void ModularInteract::MoveGrabbedObject(glm::vec3 pos, glm::quat rot, glm::vec3 grabbedObjectPosOff,
                                        glm::quat grabbedObjectRotOff, bool forceTeleport) {
    Grabbable::MoveGrabbedObject(pos, rot, grabbedObjectPosOff, grabbedObjectRotOff, forceTeleport);
    onMoveGrabbedObject(pos, rot, grabbedObjectPosOff, grabbedObjectRotOff, forceTeleport);
}

void ModularInteract::PrepareDisable() {
    // Raises onHighlightEnd whether or not a highlight was active, so handlers must cope with an
    // end that had no beginning.
    HighlightEnd();
    if (!onGrabEnd.empty()) onGrabEnd(glm::vec3(0.0f), glm::vec3(0.0f));
    // Calls the base version directly, because this class's own GrabEnd would snap the object back
    // into its volume.
    Grabbable::GrabEnd(glm::vec3(0.0f), glm::vec3(0.0f), false);
}

void ModularInteract::OnDisable() {
    engine::Log::Info("On Disable - " + ObjectText(gameObject()), this);
    PrepareDisable();
}

void ModularInteract::OnDestroy() {
    engine::Log::Info("On Destroy", this);
    // Unlike disabling, destruction also takes the object out of its volume.
    if (SnapVolume* volume = snapVolume()) volume->UnsnapObject(*this, true);
    PrepareDisable();
    // PrepareDisable has cleared the hand, so the base's release of a held object is a no-op here.
    Grabbable::OnDestroy();
}

void ModularInteract::Fields(engine::FieldVisitor& visit) {
    Grabbable::Fields(visit);
    visit("allowSnap", allowSnap)("undestructable", undestructable);
}
