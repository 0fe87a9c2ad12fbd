/*
 * Routes calls on a body either to its Bullet object or to stored values, depending on whether
 * state_ is set. With state_, velocity and pose are read from Bullet; without it, they come from
 * the fields and the transform. Mass, gravity and kinematic changes are stored first and then make
 * PhysicsWorld rebuild the body, while teleports go through the transform and then the world.
 * OnEnable and OnDisable have the world add and remove the body.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

using physics_detail::ToBt;
using physics_detail::ToGlm;

Rigidbody::Rigidbody() : world_(PhysicsWorld::Acquire()) {}

Rigidbody::~Rigidbody() {
    // Engine shutdown destroys components without lifecycle steps: leave quietly.
    if (state_) world_->RemoveBody(*this, false);
}

void Rigidbody::SetMass(float mass) {
    // RebuildBody receives only the body, so the new value must be in mass_ before the call. An
    // equal value costs no rebuild.
    if (mass_ == mass) return;
    mass_ = mass;
    world_->RebuildBody(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    world_->RebuildBody(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity_ == useGravity) return;
    useGravity_ = useGravity;
    world_->RebuildBody(*this);
}

glm::vec3 Rigidbody::velocity() const {
    return state_ ? ToGlm(state_->rigid->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(glm::vec3 velocity) {
    velocity_ = velocity;
    if (!state_) return;
    state_->rigid->setLinearVelocity(ToBt(velocity));
    // Bullet does not integrate a sleeping body, so without the wake-up the new velocity would
    // wait until something else woke it.
    state_->rigid->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return state_ ? ToGlm(state_->rigid->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(glm::vec3 angularVelocity) {
    angularVelocity_ = angularVelocity;
    if (!state_) return;
    state_->rigid->setAngularVelocity(ToBt(angularVelocity));
    state_->rigid->activate(true);
}

glm::vec3 Rigidbody::position() const {
    return state_ ? ToGlm(state_->rigid->getWorldTransform().getOrigin()) : transform().position();
}

glm::quat Rigidbody::rotation() const {
    return state_ ? ToGlm(state_->rigid->getWorldTransform().getRotation())
                  : transform().rotation();
}

void Rigidbody::SetPosition(glm::vec3 position) {
    transform().SetPosition(position);
    world_->TeleportBody(*this);
}

void Rigidbody::SetRotation(glm::quat rotation) {
    transform().SetRotation(rotation);
    world_->TeleportBody(*this);
}

void Rigidbody::MovePosition(glm::vec3 position) {
    if (!state_) {
        transform().SetPosition(position);
        return;
    }
    // Only the target is recorded, so a second call before the step replaces the first.
    state_->hasMovePosition = true;
    state_->movePosition = position;
}

void Rigidbody::MoveRotation(glm::quat rotation) {
    if (!state_) {
        transform().SetRotation(rotation);
        return;
    }
    state_->hasMoveRotation = true;
    // Stored at unit length: a quaternion with w = 2 and zero x, y, z becomes w = 1.
    state_->moveRotation = glm::normalize(rotation);
}

void Rigidbody::AddForce(glm::vec3 force) {
    if (!state_ || isKinematic_) return;
    state_->rigid->applyCentralForce(ToBt(force));
    state_->rigid->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state_ && !state_->rigid->isActive();
}

void Rigidbody::WakeUp() {
    if (state_) state_->rigid->activate(true);
}

void Rigidbody::Fields(FieldVisitor& visit) {
    visit("mass", mass_)("useGravity", useGravity_)("isKinematic", isKinematic_);
}

void Rigidbody::OnEnable() {
    world_->AddBody(*this);
}
void Rigidbody::OnDisable() {
    world_->RemoveBody(*this, true);
}

}  // namespace engine
