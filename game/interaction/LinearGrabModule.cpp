#include "game/interaction/LinearGrabModule.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/interaction/Grabber.h"

namespace {

// The part of `v` along `axis`; nothing when the axis has no length.
glm::vec3 AlongAxis(glm::vec3 v, glm::vec3 axis) {
    const float lengthSq = glm::dot(axis, axis);
    if (lengthSq <= 0.0f) return glm::vec3(0.0f);
    return axis * (glm::dot(v, axis) / lengthSq);
}

}  // namespace

void LinearGrabModule::Awake() {
    InteractBaseModule::Awake();
    if (!_influencedTransform) _influencedTransform = engine::Ref<engine::Transform>(transform());
}

void LinearGrabModule::Start() {
    // Handlers are never removed, so they check that the module is still there.
    const engine::Ref<LinearGrabModule> self(this);
    modularInteract()->onGrabBegin += [self](Grabber& hand, engine::Collider&) {
        if (LinearGrabModule* module = self.get()) module->OnGrabBegin(hand);
    };
    modularInteract()->onMoveGrabbedObject +=
        [self](glm::vec3 pos, glm::quat, glm::vec3, glm::quat, bool) {
            if (LinearGrabModule* module = self.get()) module->OnMove(pos);
        };

    engine::Transform& slider = *_influencedTransform;
    _movementConstraint = 0.5f * slider.TransformDirection(_movementConstraint);
    _initPos = slider.position() + _movementConstraint;
    SetProgress(defaultState);
}

void LinearGrabModule::SetProgress(float progress) {
    _influencedTransform->SetPosition(_initPos + _movementConstraint * (2.0f * progress - 1.0f));
}

float LinearGrabModule::GetProgress() const {
    const float travel = 2.0f * glm::length(_movementConstraint);
    // A slider without travel stands at its start; 0/0 would hand NaN to every subscriber.
    if (travel <= 0.0f) return 1.0f;
    return glm::length(_influencedTransform->position() - (_initPos + _movementConstraint)) /
           travel;
}

void LinearGrabModule::OnGrabBegin(Grabber& hand) {
    _offset = AlongAxis(hand.transform().position() - _influencedTransform->position(),
                        _movementConstraint);
}

void LinearGrabModule::OnMove(glm::vec3 pos) {
    glm::vec3 along = AlongAxis(pos - _initPos, _movementConstraint) - _offset;
    const float limit = glm::length(_movementConstraint);
    const float length = glm::length(along);
    if (length > limit) along *= limit / length;
    // Set directly, not through physics: the slider is exactly where the module says.
    _influencedTransform->SetPosition(_initPos + along);
    if (!progressHandler.empty()) progressHandler(GetProgress());
}

void LinearGrabModule::Fields(engine::FieldVisitor& visit) {
    visit("_influencedTransform", _influencedTransform)("_movementConstraint", _movementConstraint)(
        "defaultState", defaultState);
}
