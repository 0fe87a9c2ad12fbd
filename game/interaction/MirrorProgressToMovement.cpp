/*
 * Listens to the slider's progressHandler from creation on and turns each report into a position
 * for the follower. Needs a LinearGrabModule on the same object.
 */
#include "game/interaction/MirrorProgressToMovement.h"

#include "engine/core/GameObject.h"
#include "game/interaction/LinearGrabModule.h"

void MirrorProgressToMovement::Awake() {
    if (!_influencedTransform) _influencedTransform = engine::Ref<engine::Transform>(transform());
    // Handlers are never removed, so the handler checks that the follower is still there.
    engine::Ref<LinearGrabModule>(GetComponent<LinearGrabModule>())->progressHandler +=
        [self = engine::Ref<MirrorProgressToMovement>(this)](float progress) {
            if (MirrorProgressToMovement* follower = self.get())
                follower->ProgressHandler(progress);
        };
    initPos_ = _influencedTransform->position();
}

void MirrorProgressToMovement::ProgressHandler(float progress) {
    // The slider counts down from 1, so the value is flipped: a report of 0.25 puts the follower
    // at 0.75 of its travel.
    const float q = 1.0f - progress;
    // Only a strictly smaller fraction is dropped; an equal one still passes.
    if (internalProgress_ > q && singleDir) return;
    internalProgress_ = q;
    engine::Transform& follower = *_influencedTransform;
    // Measured from the position at creation, not the current one, so repeated reports do not add
    // up.
    follower.SetPosition(initPos_ + follower.TransformVector(_movementConstraint * q));
}

void MirrorProgressToMovement::Fields(engine::FieldVisitor& visit) {
    visit("_influencedTransform", _influencedTransform)("_movementConstraint", _movementConstraint)(
        "singleDir", singleDir);
}
