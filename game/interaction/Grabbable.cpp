/*
 * Holds the object's side of a grab: who holds it, by which collider, and the kinematic flag to
 * put back afterwards. Awake prepares the grab points and the saved flag, a hand then calls
 * GrabBegin and later GrabEnd, and destroying a held object makes the hand let go first. A version
 * number rises whenever the grab-point list may have changed.
 */
#include "game/interaction/Grabbable.h"

#include <stdexcept>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/interaction/Grabber.h"

void Grabbable::Awake() {
    // Without a body there is nothing to restore; the flag stays false.
    if (auto* body = GetComponent<engine::Rigidbody>()) m_grabbedKinematic = body->isKinematic();
    // Points set in the editor win; the object's own collider is used only when there are none.
    if (m_grabPoints.empty()) {
        auto* collider = GetComponent<engine::Collider>();
        if (!collider) {
            throw std::invalid_argument(
                "Grabbables cannot have zero grab points and no collider -- please add a grab "
                "point or collider.");
        }
        SetGrabPoints({engine::Ref<engine::Collider>(collider)});
    }
}

void Grabbable::SetGrabPoints(std::vector<engine::Ref<engine::Collider>> points) {
    m_grabPoints = std::move(points);
    // Must follow every write to the list, or hands would go on searching their old copy.
    ++m_grabPointsVersion;
}

void Grabbable::OnDestroy() {
    // Goes through the hand so that it also drops its reference and switches its grab volumes back
    // on.
    if (Grabber* hand = m_grabbedBy.get()) hand->ForceRelease(*this);
}

engine::Transform* Grabbable::grabbedTransform() const {
    engine::Collider* collider = m_grabbedCollider.get();
    return collider ? &collider->transform() : nullptr;
}

engine::Rigidbody* Grabbable::grabbedRigidbody() const {
    engine::Collider* collider = m_grabbedCollider.get();
    if (!collider) {
        engine::Log::Warning("No Collider attached to Grabbable", this);
        return nullptr;
    }
    return collider->attachedRigidbody();
}

void Grabbable::GrabBegin(Grabber& hand, engine::Collider& grabPoint) {
    m_grabbedBy = engine::Ref<Grabber>(hand);
    m_grabbedCollider = engine::Ref<engine::Collider>(grabPoint);
    // The old flag is not saved here: Awake or SetGrabbedKinematic has already stored the value
    // that GrabEnd restores.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetKinematic(true);
}

void Grabbable::GrabEnd(glm::vec3 /*linearVelocity*/, glm::vec3 /*angularVelocity*/,
                        bool setKinematic) {
    // Cleared before the early return, so the object counts as free even when the caller leaves
    // the kinematic flag alone.
    m_grabbedBy.Reset();
    m_grabbedCollider.Reset();
    if (!setKinematic) return;
    if (auto* body = GetComponent<engine::Rigidbody>()) {
        body->SetKinematic(m_grabbedKinematic);
    } else {
        engine::Log::Warning("Grabbable has no Rigidbody atached!", this);
    }
}

void Grabbable::MoveGrabbedObject(glm::vec3 /*pos*/, glm::quat /*rot*/,
                                  glm::vec3 /*grabbedObjectPosOff*/,
                                  glm::quat /*grabbedObjectRotOff*/, bool /*forceTeleport*/) {}

void Grabbable::Fields(engine::FieldVisitor& visit) {
    // Every visit raises the version, even one that only reads; the cost is one fresh copy in each
    // hand that has this candidate.
    ++m_grabPointsVersion;  // the visitor may write the list
    visit("m_allowOffhandGrab", m_allowOffhandGrab)("m_snapPosition", m_snapPosition)(
        "m_snapOrientation", m_snapOrientation)("m_snapOffset", m_snapOffset)("m_grabPoints",
                                                                              m_grabPoints);
}
