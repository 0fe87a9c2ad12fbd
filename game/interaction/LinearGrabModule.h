#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/events/Delegate.h"
#include "game/interaction/InteractBaseModule.h"

class Grabber;

// Slides a transform along one straight, world-fixed axis while a hand holds the object. The
// hand's motion is followed along the axis only and clamped to the travel, and after every move
// the progress is reported: 1 at the start of the travel (the rest, or closed, position), 0 at
// the far end.
class LinearGrabModule : public InteractBaseModule {
public:
    using Progress = engine::Delegate<float /*progress*/>;

    // Editor fields. An unset transform means this module's own.
    engine::Ref<engine::Transform> _influencedTransform;
    // In the editor: the full travel in the axes of `_influencedTransform`. From the first frame
    // on: half the travel, in world space, so the axis no longer turns with the transform.
    glm::vec3 _movementConstraint{0.0f};
    float defaultState = 0.0f;  // where the first frame places it: 0 start, 1 far end

    // After every move while held, at the grab and at every anchor update; never on release.
    Progress progressHandler;

    // Places the slider at fraction `progress` of the travel from its start; not clamped.
    void SetProgress(float progress);
    // 1 at the start, 0 at the far end.
    float GetProgress() const;
    // The world midpoint of the travel, from the first frame on.
    glm::vec3 initPos() const { return _initPos; }

    void OnGrabBegin(Grabber& hand);
    void OnMove(glm::vec3 pos);

    void Awake() override;
    void Start() override;
    void Fields(engine::FieldVisitor& visit) override;

private:
    glm::vec3 _initPos{0.0f};
    glm::vec3 _offset{0.0f};  // along-axis offset of the hand from the slider at grab time
};
