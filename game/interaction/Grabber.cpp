/*
 * Runs a hand from anchor updates, which come from the camera rig or, without one, from Update.
 * Each one moves the hand if asked, carries the held object, then compares the new grip with the
 * previous one to start or end a grab. Trigger events maintain the candidate set that both
 * highlighting and grabbing search. A grab switches the grab volumes off and empties that set;
 * GrabEnd switches them on again.
 */
#include "game/interaction/Grabber.h"

#include <limits>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/xr/XRCameraRig.h"
#include "engine/xr/XRInput.h"
#include "game/interaction/Grabbable.h"

void Grabber::Awake() {
    m_anchorOffsetPosition = transform().localPosition();
    m_anchorOffsetRotation = transform().localRotation();
    // A hand that moves its own body never subscribes to the rig, so its flag stays true and
    // Update drives it.
    if (!m_moveHandPosition) {
        if (auto* rig = GetComponentInParent<engine::XRCameraRig>()) {
            // Never removed: the rig skips the handler once this hand is destroyed.
            rig->OnAnchorsUpdated(*this, [this] { OnUpdatedAnchors(); });
            m_operatingWithoutCameraRig = false;
        }
    }
}

void Grabber::Start() {
    m_lastPos = transform().position();
    m_lastRot = transform().rotation();
    if (!m_parentTransform) m_parentTransform = engine::Ref<engine::Transform>(transform());
    SetPlayerIgnoreCollision(gameObject(), false);
}

void Grabber::Update() {
    // Runs before the highlight step, so a grab in this frame empties the candidates first and the
    // old highlight ends at once.
    if (m_operatingWithoutCameraRig) OnUpdatedAnchors();
    HighlightGrabCandidate();
}

void Grabber::OnDestroy() {
    // Without this the object would stay kinematic and, if parented, attached to the dying hand.
    if (m_grabbedObj) GrabEnd();
}

void Grabber::OnUpdatedAnchors() {
    // The rig may report before this hand's first frame; the hand itself is the default node.
    engine::Transform& parent = m_parentTransform ? *m_parentTransform : transform();
    const glm::vec3 destPos = parent.TransformPoint(m_anchorOffsetPosition);
    const glm::quat destRot = parent.rotation() * m_anchorOffsetRotation;
    if (m_moveHandPosition) {
        engine::Ref<engine::Rigidbody> body(GetComponent<engine::Rigidbody>());
        body->MovePosition(destPos);
        body->MoveRotation(destRot);
    }
    // A parented object follows through the transform hierarchy, so only an unparented one needs a
    // move call.
    if (!m_parentHeldObject && m_grabbedObj) {
        m_grabbedObj->MoveGrabbedObject(destPos, destRot, m_grabbedObjectPosOff,
                                        m_grabbedObjectRotOff, false);
    }
    m_lastPos = transform().position();
    m_lastRot = transform().rotation();
    // Saved before the overwrite, because a crossing can only be seen by comparing both readings.
    const float prevFlex = m_prevFlex;
    m_prevFlex = engine::XRInput::Current().GripAxis(m_controller);
    CheckForGrabOrRelease(prevFlex);
}

void Grabber::CheckForGrabOrRelease(float prevFlex) {
    // With the defaults, 0.50 to 0.60 grabs, a drop to 0.45 changes nothing, and 0.45 to 0.30
    // releases. Holding the grip past the threshold does not grab again.
    if (m_prevFlex >= grabBegin && prevFlex < grabBegin) {
        GrabBegin();
    } else if (m_prevFlex <= grabEnd && prevFlex > grabEnd) {
        GrabEnd();
    }
}

void Grabber::OnTriggerEnter(engine::Collider& other) {
    // Only a Grabbable on the collider's own object counts, not one on an ancestor.
    auto* grabbable = other.gameObject().GetComponent<Grabbable>();
    if (!grabbable) return;
    // One grabbable may enter several times through different colliders or volumes. Two entries
    // give 2, the first exit leaves 1 and it stays a candidate; the second exit removes it.
    m_grabCandidates.Set(*grabbable, m_grabCandidates.CountOf(*grabbable) + 1);
}

void Grabber::OnTriggerExit(engine::Collider& other) {
    // Switched-off volumes take no part: their candidates were dropped when they went off.
    if (!m_grabVolumeEnabled) return;
    auto* grabbable = other.gameObject().GetComponent<Grabbable>();
    if (!grabbable || !m_grabCandidates.Contains(*grabbable)) return;
    const std::int32_t count = m_grabCandidates.CountOf(*grabbable);
    if (count < 2) {
        m_grabCandidates.Remove(*grabbable);
    } else {
        m_grabCandidates.Set(*grabbable, count - 1);
    }
    // Ends the highlight even while other colliders of it remain inside; the hand-over in
    // HighlightGrabCandidate does not begin it again while it stays the closest.
    if (m_closestGrabbable.get() == grabbable) grabbable->HighlightEnd();
}

// Walks all grab points and keeps the one nearest the grip. Both results stay null when no
// candidate qualifies, and are otherwise set together.
void Grabber::FindClosestGrabbable(Grabbable*& closestGrabbable,
                                   engine::Collider*& closestGrabbableCollider) {
    closestGrabbable = nullptr;
    closestGrabbableCollider = nullptr;
    float closestMagSq = std::numeric_limits<float>::max();
    const glm::vec3 gripPos = m_gripTransform->position();
    // Has to precede the loop, since the entries' start indexes refer to the copy made here.
    m_grabCandidates.CopyGrabPoints();
    for (const GrabCandidates::Entry& entry : m_grabCandidates) {
        Grabbable* candidate = entry.grabbable.get();
        if (!candidate) continue;  // destroyed while inside
        // Also skips an object this same hand holds, unless off-hand grabs are allowed.
        if (candidate->isGrabbed() && !candidate->allowOffhandGrab()) continue;
        for (const engine::Ref<engine::Collider>& point :
             m_grabCandidates.GrabPointsOf(entry, *candidate)) {
            engine::Collider* collider = point.get();
            if (!collider) continue;
            const glm::vec3 offset = collider->ClosestPointOnBounds(gripPos) - gripPos;
            // Squared lengths order the same as lengths and save the root: an offset of (0.3, 0.4,
            // 0) gives 0.25.
            const float magSq = glm::dot(offset, offset);
            if (magSq < closestMagSq) {
                closestMagSq = magSq;
                closestGrabbable = candidate;
                closestGrabbableCollider = collider;
            }
        }
    }
}

void Grabber::HighlightGrabCandidate() {
    Grabbable* closest = nullptr;
    engine::Collider* collider = nullptr;
    FindClosestGrabbable(closest, collider);
    // A destroyed previous candidate reads as null, so with nothing new in reach there is nothing
    // to end.
    if (closest == m_closestGrabbable.get()) return;
    Grabbable* previous = m_closestGrabbable.get();
    if (closest) closest->HighlightBegin();
    if (previous) previous->HighlightEnd();
    m_closestGrabbable = engine::Ref<Grabbable>(closest);
}

void Grabber::GrabBegin() {
    Grabbable* closest = nullptr;
    engine::Collider* closestCollider = nullptr;
    FindClosestGrabbable(closest, closestCollider);
    // Comes after the search because switching off clears the candidates. It happens even when
    // nothing was found, so an empty grip leaves the volumes off until the grip opens and GrabEnd
    // runs.
    GrabVolumeEnable(false);
    if (!closest) return;
    Grabbable& candidate = *closest;
    engine::Collider& grabPoint = *closestCollider;

    // The other hand must let go before this one takes over: its release clears the object's
    // holder and grab point, and would wipe the new ones if it ran later.
    if (Grabber* other = candidate.grabbedBy()) other->OffhandGrabbed(candidate);

    m_grabbedObj = engine::Ref<Grabbable>(candidate);
    candidate.GrabBegin(*this, grabPoint);

    m_lastPos = transform().position();
    m_lastRot = transform().rotation();
    engine::Transform& objectTransform = candidate.transform();

    if (candidate.snapPosition()) {
        // A snapped object ignores where it was and takes its place from the grip, shifted by the
        // optional snap offset.
        m_grabbedObjectPosOff = m_gripTransform->localPosition();
        if (engine::Transform* snapOffset = candidate.snapOffset()) {
            glm::vec3 offset = snapOffset->position();
            // Snap offsets are authored for the right hand; the left one mirrors them.
            if (m_controller == engine::XRController::LeftTouch) offset.x = -offset.x;
            m_grabbedObjectPosOff += offset;
        }
    } else {
        // Stores the object's place in the hand's frame. An unrotated hand at (1, 1, 0) and an
        // object at (1, 1, 0.2) give (0, 0, 0.2); after a 90 degree turn about Y the target
        // becomes (1.2, 1, 0).
        m_grabbedObjectPosOff = glm::inverse(m_lastRot) * (objectTransform.position() - m_lastPos);
    }

    if (candidate.snapOrientation()) {
        m_grabbedObjectRotOff = m_gripTransform->localRotation();
        if (engine::Transform* snapOffset = candidate.snapOffset()) {
            // The grip's rotation is applied first and the snap offset's after it; swapping the
            // factors would give another pose.
            m_grabbedObjectRotOff = snapOffset->rotation() * m_grabbedObjectRotOff;
        }
    } else {
        // Multiplying the hand's rotation by this returns the object's present rotation, so an
        // unsnapped grab does not turn it.
        m_grabbedObjectRotOff = glm::inverse(m_lastRot) * objectTransform.rotation();
    }

    candidate.MoveGrabbedObject(m_lastPos, m_lastRot, m_grabbedObjectPosOff, m_grabbedObjectRotOff,
                                true);
    SetPlayerIgnoreCollision(candidate.gameObject(), true);
    if (m_hideHandOnGrab) m_renderer->SetEnabled(false);
    // Parenting follows the move above, so the object is attached from its grabbed pose.
    if (m_parentHeldObject) objectTransform.SetParent(&transform(), true);
    if (!onGrab.empty()) onGrab(candidate);
    PlayGrabSound();
}

// Also runs with nothing held, when an empty grip opens; then only the hand's visibility and the
// grab volumes are restored.
void Grabber::GrabEnd() {
    if (Grabbable* held = m_grabbedObj.get()) {
        const engine::XRInput& input = engine::XRInput::Current();
        const glm::quat controllerRot = input.LocalRotation(m_controller);
        const glm::quat localRot = controllerRot * m_anchorOffsetRotation;
        // Finds the rotation from tracking space to world by removing the controller's local
        // rotation from the hand's world rotation. If the local part is identity and the hand is
        // turned 90 degrees about Y, a tracked velocity of (0, 0, 1) becomes (1, 0, 0).
        const glm::quat trackingRot = transform().rotation() * glm::inverse(localRot);
        const glm::vec3 linearVelocity = trackingRot * input.LocalVelocity(m_controller);
        const glm::vec3 angularVelocity = -(trackingRot * input.LocalAngularVelocity(m_controller));
        GrabbableRelease(linearVelocity, angularVelocity);
        StartSequence(CollisionTimeOut(engine::Ref<Grabbable>(held)));
        // Reset last, as GrabbableRelease reads this reference.
        m_grabbedObj.Reset();
    }
    if (m_hideHandOnGrab) m_renderer->SetEnabled(true);
    GrabVolumeEnable(true);
}

// Needs a held object, since the reference is used without a check. The grabbable clears its own
// state and restores its kinematic flag before it is unparented.
void Grabber::GrabbableRelease(glm::vec3 linearVelocity, glm::vec3 angularVelocity) {
    m_grabbedObj->GrabEnd(linearVelocity, angularVelocity, true);
    if (m_parentHeldObject) m_grabbedObj->transform().SetParent(nullptr, true);
}

engine::Sequence Grabber::CollisionTimeOut(engine::Ref<Grabbable> grabbedObj) {
    co_await engine::Wait(0.1f);
    // The object may be destroyed during the wait, so the Ref is resolved only afterwards.
    if (Grabbable* released = grabbedObj.get())
        SetPlayerIgnoreCollision(released->gameObject(), false);
}

void Grabber::GrabVolumeEnable(bool enabled) {
    if (m_grabVolumeEnabled == enabled) return;
    m_grabVolumeEnabled = enabled;
    for (const engine::Ref<engine::Collider>& volume : m_grabVolumes) volume->SetEnabled(enabled);
    // Exits are ignored while the volumes are off, so kept counts could no longer fall and would
    // name objects long gone.
    if (!enabled) m_grabCandidates.Clear();
}

void Grabber::OffhandGrabbed(Grabbable& grabbable) {
    if (m_grabbedObj.get() == &grabbable) GrabEnd();
}

void Grabber::ForceRelease(Grabbable& grabbable) {
    if (m_grabbedObj && m_grabbedObj.get() == &grabbable) GrabEnd();
}

void Grabber::PlayGrabSound() {
    audioSource->PlayOneShot(grabSound);
}

void Grabber::SetPlayerIgnoreCollision(engine::GameObject& grabbable, bool ignore) {
    engine::GameObject* player = m_player.get();
    if (!player) return;
    const std::vector<engine::Collider*> playerColliders =
        player->GetComponentsInChildren<engine::Collider>();
    const std::vector<engine::Collider*> objectColliders =
        grabbable.GetComponentsInChildren<engine::Collider>();
    for (engine::Collider* a : playerColliders) {
        // Triggers are left out on both sides, so grab volumes and other sensors keep their
        // overlaps. Three solid player colliders and four solid object colliders make twelve
        // calls.
        if (a->isTrigger()) continue;
        for (engine::Collider* b : objectColliders) {
            if (!b->isTrigger()) engine::Physics::IgnoreCollision(*a, *b, ignore);
        }
    }
}

void Grabber::Fields(engine::FieldVisitor& visit) {
    // Only the settings are visited; the held object, its offsets and the candidates are runtime
    // state and stay out.
    visit("grabBegin", grabBegin)("grabEnd", grabEnd)("m_parentHeldObject", m_parentHeldObject)(
        "m_moveHandPosition", m_moveHandPosition)("m_hideHandOnGrab", m_hideHandOnGrab)(
        "m_renderer", m_renderer)("m_gripTransform", m_gripTransform)(
        "m_grabVolumes", m_grabVolumes)("m_controller", m_controller)(
        "m_parentTransform", m_parentTransform)("m_player", m_player)("audioSource", audioSource)(
        "grabSound", grabSound);
}
