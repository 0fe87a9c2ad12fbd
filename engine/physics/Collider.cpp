/*
 * Ties a collider to the shared physics world: enabling adds it, disabling removes it, and shape
 * changes rebuild it while it has state there. World bounds are cached against the transform's
 * version, so they are recomputed only after a move or a shape change.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsState.h"

namespace engine {

Collider::Collider() : world_(PhysicsWorld::Acquire()) {}

Collider::~Collider() {
    // Engine shutdown destroys components without lifecycle steps: leave quietly.
    if (state_) world_->RemoveCollider(*this, false);
}

void Collider::SetTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    ShapeChanged();
}

void Collider::SetCenter(glm::vec3 center) {
    center_ = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    // A new size or center leaves the transform's version alone, so the cache has to be
    // invalidated by hand, even when there is no state to rebuild.
    cachedBoundsVersion_ = kNoBounds;
    if (state_) world_->RebuildCollider(*this);
}

const Bounds& Collider::RefreshWorldBounds() const {
    if (!boundsTransform_) boundsTransform_ = &transform();
    const std::uint64_t version = boundsTransform_->version();
    // kNoBounds in the cached version forces this branch, which is how ShapeChanged and OnEnable
    // request fresh bounds.
    if (version != cachedBoundsVersion_) {
        cachedBounds_ = bounds();
        cachedBoundsVersion_ = version;
    }
    return cachedBounds_;
}

Rigidbody* Collider::attachedRigidbody() const {
    return GetComponentInParent<Rigidbody>(true);
}

void Collider::Fields(FieldVisitor& visit) {
    visit("isTrigger", isTrigger_)("center", center_);
}

void Collider::OnEnable() {
    cachedBoundsVersion_ = kNoBounds;  // fields may have been set directly while it was off
    world_->AddCollider(*this);
}
void Collider::OnDisable() {
    world_->RemoveCollider(*this, true);
}
void Collider::OnDestroy() {
    world_->FlushExits(*this);
}

}  // namespace engine
