#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine

class Grabber;

// The base of every object a hand can pick up. It records which hand holds it and through which
// collider, keeps its rigid body kinematic while held, and offers the hooks the game's grabbables
// override. The base never moves the object: following the hand is left to an override of
// MoveGrabbedObject or to a hand that parents what it holds. Needs a Rigidbody on its object.
class Grabbable : public engine::Component {
public:
    // Editor fields.
    bool m_allowOffhandGrab = true;
    bool m_snapPosition = false;
    bool m_snapOrientation = false;
    engine::Ref<engine::Transform> m_snapOffset;

    bool allowOffhandGrab() const { return m_allowOffhandGrab; }
    bool snapPosition() const { return m_snapPosition; }
    bool snapOrientation() const { return m_snapOrientation; }
    engine::Transform* snapOffset() const { return m_snapOffset.get(); }
    // The colliders a hand measures its distance to (editor field `m_grabPoints`); when left
    // empty, Awake fills in the object's first collider.
    const std::vector<engine::Ref<engine::Collider>>& grabPoints() const { return m_grabPoints; }
    void SetGrabPoints(std::vector<engine::Ref<engine::Collider>> points);
    // Changes with every change the grab-point list may have had (also through Fields), so that
    // a hand's copy of the list can tell it is out of date.
    std::uint64_t grabPointsVersion() const { return m_grabPointsVersion; }
    Grabber* grabbedBy() const { return m_grabbedBy.get(); }
    // The grab point the object is held by; null when not held.
    engine::Collider* grabbedCollider() const { return m_grabbedCollider.get(); }
    // The kinematic flag a release restores: the body's flag at creation unless set since.
    bool grabbedKinematic() const { return m_grabbedKinematic; }
    void SetGrabbedKinematic(bool kinematic) { m_grabbedKinematic = kinematic; }
    // A destroyed hand counts as absent.
    bool isGrabbed() const { return m_grabbedBy.get() != nullptr; }
    // The transform of the grab point the object is held by; null when not held.
    engine::Transform* grabbedTransform() const;
    // The body attached to the grab point; null, after a warning, when not held.
    engine::Rigidbody* grabbedRigidbody() const;

    // Hooks, called by the hand.
    virtual void GrabBegin(Grabber& hand, engine::Collider& grabPoint);
    virtual void GrabEnd(glm::vec3 linearVelocity, glm::vec3 angularVelocity, bool setKinematic);
    virtual void HighlightBegin() {}
    virtual void HighlightEnd() {}
    // `pos`/`rot` are the hand's target pose; the object's target is pos + rot * posOff and
    // rot * rotOff. `forceTeleport` is true only for the call made at grab time.
    virtual void MoveGrabbedObject(glm::vec3 pos, glm::quat rot, glm::vec3 grabbedObjectPosOff,
                                   glm::quat grabbedObjectRotOff, bool forceTeleport);

    void Awake() override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& visit) override;

protected:
    // Empty here; the highlight variants extend it.
    void Start() override {}

private:
    std::vector<engine::Ref<engine::Collider>> m_grabPoints;
    std::uint64_t m_grabPointsVersion = 0;
    bool m_grabbedKinematic = false;
    engine::Ref<engine::Collider> m_grabbedCollider;
    engine::Ref<Grabber> m_grabbedBy;
};
