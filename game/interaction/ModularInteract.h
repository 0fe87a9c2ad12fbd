#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/events/Delegate.h"
#include "game/interaction/Grabbable.h"

class Grabber;
class SnapVolume;

// The grabbable of ingredients and of everything a hand slides or turns. Each grab hook becomes
// a public multicast delegate, so behaviour is assembled from module components on the same
// object (see InteractBaseModule). Ties the object to the SnapVolume it sits in.
class ModularInteract : public Grabbable {
public:
    using OnGrabBegin = engine::Delegate<Grabber& /*hand*/, engine::Collider& /*grabPoint*/>;
    using OnGrabEnd = engine::Delegate<glm::vec3 /*linearVelocity*/, glm::vec3 /*angularVelocity*/>;
    using OnHighlightBegin = engine::Delegate<>;
    using OnHighlightEnd = engine::Delegate<>;
    using OnMoveGrabbedObject =
        engine::Delegate<glm::vec3 /*pos*/, glm::quat /*rot*/, glm::vec3 /*grabbedObjectPosOff*/,
                         glm::quat /*grabbedObjectRotOff*/, bool /*forceTeleport*/>;

    OnGrabBegin onGrabBegin;
    OnGrabEnd onGrabEnd;  // also raised, with zero velocities, by PrepareDisable
    OnHighlightBegin onHighlightBegin;
    OnHighlightEnd onHighlightEnd;  // also raised by PrepareDisable
    OnMoveGrabbedObject onMoveGrabbedObject;

    // Editor fields.
    bool allowSnap = true;
    bool undestructable = false;  // destroy-on-contact surfaces move it instead

    // Base step, then the hook, then leaves the snap volume (forced).
    void GrabBegin(Grabber& hand, engine::Collider& grabPoint) override;
    // The hook first, so handlers still see the object held and kinematic; then the base step;
    // then back into the snap volume when one is still set.
    void GrabEnd(glm::vec3 linearVelocity, glm::vec3 angularVelocity, bool setKinematic) override;
    void HighlightBegin() override;
    void HighlightEnd() override;
    void MoveGrabbedObject(glm::vec3 pos, glm::quat rot, glm::vec3 grabbedObjectPosOff,
                           glm::quat grabbedObjectRotOff, bool forceTeleport) override;

    // The volume the object is snapped into; null when free.
    SnapVolume* snapVolume() const { return snapVolume_.get(); }

    // Readies the object for being switched off, destroyed or consumed: ends its highlight and
    // its grab (zero velocities, kinematic flag left alone). The hand holding it is not told.
    void PrepareDisable();

    void OnDisable() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    // Set and cleared by the SnapVolume only, as it snaps and unsnaps the object.
    friend class SnapVolume;
    engine::Ref<SnapVolume> snapVolume_;
};
