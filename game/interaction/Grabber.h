#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/events/Delegate.h"
#include "engine/sequence/Sequence.h"
#include "engine/xr/XRInput.h"
#include "game/interaction/GrabCandidates.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class GameObject;
class Renderer;
class Transform;
}  // namespace engine

class Grabbable;

// A hand. Turns the grip axis of its controller into grab and release with hysteresis, counts
// the grabbables inside its grab volumes, highlights the closest one, carries the held object
// after every anchor update and, on release, hands the controller's velocity to the object.
class Grabber : public engine::Component {
public:
    using OnInteract = engine::Delegate<Grabbable&>;

    // Editor fields.
    float grabBegin = 0.55f;  // grip at or above which a grab starts
    float grabEnd = 0.35f;    // grip at or below which a release happens
    bool m_parentHeldObject = false;
    bool m_moveHandPosition = false;
    bool m_hideHandOnGrab = false;
    engine::Ref<engine::Renderer> m_renderer;
    engine::Ref<engine::Transform> m_gripTransform;
    std::vector<engine::Ref<engine::Collider>> m_grabVolumes;
    engine::XRController m_controller = engine::XRController::None;
    engine::Ref<engine::Transform> m_parentTransform;
    engine::Ref<engine::GameObject> m_player;

    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> grabSound;

    OnInteract onGrab;  // after every successful grab, with the grabbed object

    Grabbable* grabbedObject() const { return m_grabbedObj.get(); }
    // The candidate highlighted at present; null when none.
    Grabbable* closestGrabbable() const { return m_closestGrabbable.get(); }
    const GrabCandidates& grabCandidates() const { return m_grabCandidates; }
    bool grabVolumeEnabled() const { return m_grabVolumeEnabled; }
    // True until a camera rig has been found among the hand's ancestors.
    bool operatingWithoutCameraRig() const { return m_operatingWithoutCameraRig; }
    // The held object's offsets in the hand's frame, recorded at grab.
    glm::vec3 grabbedObjectPosOff() const { return m_grabbedObjectPosOff; }
    glm::quat grabbedObjectRotOff() const { return m_grabbedObjectRotOff; }

    // Releases `grabbable` when it is the held object.
    void ForceRelease(Grabbable& grabbable);

    void Update() override;
    virtual void FindClosestGrabbable(Grabbable*& closestGrabbable,
                                      engine::Collider*& closestGrabbableCollider);
    virtual void GrabBegin();
    virtual void GrabVolumeEnable(bool enabled);
    // Called by another hand that takes `grabbable`: this hand lets go of it first.
    virtual void OffhandGrabbed(Grabbable& grabbable);

    void GrabEnd();
    void GrabbableRelease(glm::vec3 linearVelocity, glm::vec3 angularVelocity);
    void HighlightGrabCandidate();
    void CheckForGrabOrRelease(float prevFlex);
    void OnUpdatedAnchors();
    void PlayGrabSound();
    void SetPlayerIgnoreCollision(engine::GameObject& grabbable, bool ignore);
    engine::Sequence CollisionTimeOut(engine::Ref<Grabbable> grabbedObj);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDestroy() override;
    void Fields(engine::FieldVisitor& visit) override;

protected:
    void Awake() override;
    void Start() override;

private:
    bool m_grabVolumeEnabled = true;
    glm::vec3 m_lastPos{
        0.0f};  // hand pose at the first frame, after each anchor update and at grab
    glm::quat m_lastRot{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat m_anchorOffsetRotation{1.0f, 0.0f, 0.0f, 0.0f};  // local pose at creation
    glm::vec3 m_anchorOffsetPosition{0.0f};
    float m_prevFlex = 0.0f;  // the grip read at the latest anchor update
    engine::Ref<Grabbable> m_grabbedObj;
    glm::vec3 m_grabbedObjectPosOff{0.0f};
    glm::quat m_grabbedObjectRotOff{1.0f, 0.0f, 0.0f, 0.0f};
    GrabCandidates m_grabCandidates;
    bool m_operatingWithoutCameraRig = true;
    engine::Ref<Grabbable> m_closestGrabbable;
};
