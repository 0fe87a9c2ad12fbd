#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

// Moves a second transform along its own axis in step with the LinearGrabModule on the same
// object, optionally only forward.
class MirrorProgressToMovement : public engine::Component {
public:
    // Editor fields. An unset transform means this component's own.
    engine::Ref<engine::Transform> _influencedTransform;
    // Full travel of the follower, in the local axes of `_influencedTransform`, scaled by its
    // scale.
    glm::vec3 _movementConstraint{0.0f};
    bool singleDir = false;  // a one-way follower never moves back

    // World position of `_influencedTransform` at creation.
    glm::vec3 initPos() const { return initPos_; }
    // 0 at the follower's start, 1 at its end; set from outside (to 0) to rearm a one-way follower.
    float internalProgress() const { return internalProgress_; }
    void SetInternalProgress(float progress) { internalProgress_ = progress; }
    // `progress` is the slider's: 1 at its start, 0 at its far end.
    void ProgressHandler(float progress);

    void Awake() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    glm::vec3 initPos_{0.0f};
    float internalProgress_ = 0.0f;
};
