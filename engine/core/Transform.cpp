/*
 * Keeps each game object's pose as local position, rotation and scale, and works out world values
 * on demand by walking up the parent chain. No world pose is cached, so a setter only writes local
 * fields and then calls Touch, which stamps the transform and its whole subtree with a fresh
 * version. World setters first convert their input into the parent's space. SetParent ties the
 * hierarchy together: it relinks the child lists, carries the subtree into the new parent's scene,
 * rebuilds the local pose if asked, and only then notifies components and the engine.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Scene.h"
#include "engine/core/detail/EngineInternals.h"

namespace engine {

namespace {
// Shared by the transforms of all engines in the process. It starts at 1, so a stamped transform
// always differs from the initial version_ of 0.
std::atomic<std::uint64_t> poseVersion{1};

// How far from 1 the squared length of a unit quaternion in floats may be: normalising in floats
// leaves it within about 3e-7.
constexpr double kUnitTolerance = 1e-6;

// Summed in doubles because float squares overflow early: a component of 1e20 squares to 1e40,
// past the float maximum of about 3.4e38.
double SquaredLength(const glm::quat& q) {
    double sum = 0.0;
    for (int i = 0; i < 4; ++i) sum += static_cast<double>(q[i]) * static_cast<double>(q[i]);
    return sum;
}
}  // namespace

Transform::Transform() {
    isTransform_ = true;
}

// Call after the pose fields are written. The subtree shares one new number, since moving a parent
// also moves its descendants in the world.
void Transform::Touch() {
    Stamp(poseVersion.fetch_add(1, std::memory_order_relaxed));
}

void Transform::Stamp(std::uint64_t version) {
    // Recursion, not a work list: this runs on every move and must not allocate.
    version_ = version;
    for (Transform* c : children_) c->Stamp(version);
}

void Transform::SetLocalPosition(glm::vec3 position) {
    localPosition_ = position;
    Touch();
}
void Transform::SetLocalRotation(glm::quat rotation) {
    localRotation_ = glm::normalize(rotation);
    Touch();
}
void Transform::RestoreLocalRotation(glm::quat rotation) {
    const double squared = SquaredLength(rotation);
    if (std::abs(squared - 1.0) <= kUnitTolerance) {
        localRotation_ = rotation;
    } else {
        localRotation_ = glm::normalize(rotation);
        // The float normalisation overflows or underflows for lengths far from 1.
        if (std::abs(SquaredLength(localRotation_) - 1.0) > kUnitTolerance) {
            const double length = std::sqrt(squared);
            // Identity remains when the length is not a positive finite number. Otherwise each
            // component is divided in double: for (1e20, 0, 0, 0) the float length is infinite,
            // but 1e20 / 1e20 still gives 1.
            localRotation_ = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            if (length > 0.0 && std::isfinite(length)) {
                for (int i = 0; i < 4; ++i)
                    localRotation_[i] = static_cast<float>(rotation[i] / length);
            }
        }
    }
    Touch();
}
void Transform::SetLocalScale(glm::vec3 scale) {
    localScale_ = scale;
    Touch();
}
glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(localRotation_);
}
void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}
glm::quat Transform::rotation() const {
    // Renormalised at each level so rounding errors do not build up down a deep hierarchy.
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}
// A plain per-axis product that ignores rotation, so it is only approximate when a rotated child
// sits under a non-uniformly scaled parent.
glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}
void Transform::SetPosition(glm::vec3 position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}
void Transform::SetRotation(glm::quat rotation) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}
void Transform::SetPositionAndRotation(glm::vec3 position, glm::quat rotation) {
    if (parent_) {
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * rotation);
        localPosition_ = parent_->InverseTransformPoint(position);
    } else {
        localRotation_ = glm::normalize(rotation);
        localPosition_ = position;
    }
    // A single stamp covers both changes, where calling the two setters would walk the subtree
    // twice.
    Touch();
}
glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(EulerToQuat(degrees));
}
void Transform::Rotate(glm::vec3 axis, float degrees) {
    // Multiplying on the left applies the turn after the current rotation, which makes the axis a
    // world one.
    SetRotation(AngleAxis(degrees, axis) * rotation());
}

glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}
glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}

glm::mat4 Transform::localToWorldMatrix() const {
    // Read right to left: scale, then rotate, then translate. With scale 2, no rotation and
    // position (5, 0, 0), the local point (1, 0, 0) lands at (7, 0, 0).
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                      glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
    return parent_ ? parent_->localToWorldMatrix() * local : local;
}
glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 Transform::TransformDirection(glm::vec3 d) const {
    return rotation() * d;
}
glm::vec3 Transform::InverseTransformDirection(glm::vec3 d) const {
    return glm::inverse(rotation()) * d;
}
glm::vec3 Transform::TransformVector(glm::vec3 v) const {
    // A w of 0 drops the translation that TransformPoint keeps with its w of 1.
    return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0.0f));
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) throw std::out_of_range("child index out of range");
    return *children_[static_cast<std::size_t>(index)];
}

// A transform counts as a child of itself, which SetParent relies on to refuse self-parenting.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Looks at direct children only; the first match in child order wins.
Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == childName) return c;
    return nullptr;
}

// Leaves the child's parent_ untouched; the caller must reset it.
void Transform::RemoveChild(Transform& child) {
    children_.erase(std::remove(children_.begin(), children_.end(), &child), children_.end());
}

namespace {
void NotifyChildrenChanged(Transform& t) {
    GameObject& go = t.gameObject();
    if (!go.scene().isLive() || go.isDestroyPending()) return;
    // Indexed, with the size read again each round, because a callback may add components and
    // reallocate the list.
    for (std::size_t i = 0; i < go.components().size(); ++i) {
        Component* c = go.components()[i].get();
        if (c->isActiveAndEnabled() || c->enabled()) {
            Engine::Guard(c, [c] { c->OnTransformChildrenChanged(); });
        }
    }
}
}  // namespace

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A cycle would make the walks up to the root and down through the children endless.
    if (parent && parent->IsChildOf(*this)) {
        throw std::invalid_argument("cannot parent a transform under its own descendant");
    }
    // The world pose must be read before parent_ changes, as it is derived through the old parent.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    Transform* old = parent_;
    if (old) old->RemoveChild(*this);
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        if (&parent->gameObject().scene() != &gameObject().scene()) {
            MoveSubtreeToScene(*this, parent->gameObject().scene());
        }
    }
    if (worldPositionStays) {
        localRotation_ =
            parent ? glm::normalize(glm::inverse(parent->rotation()) * worldRot) : worldRot;
        localPosition_ = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
        // Division undoes the parent's scale: world 6 under a parent scale of 2 gives local 3. An
        // axis the parent scales to 0 gets 0 instead of a division by zero.
        const glm::vec3 ps = parent ? parent->lossyScale() : glm::vec3(1.0f);
        localScale_ = glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0.0f,
                                ps.y != 0 ? worldScale.y / ps.y : 0.0f,
                                ps.z != 0 ? worldScale.z / ps.z : 0.0f);
    }
    Touch();
    if (old) NotifyChildrenChanged(*old);
    if (parent) NotifyChildrenChanged(*parent);
    detail::EngineInternals::OnActiveChanged(gameObject().engine(), gameObject());
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Each object stores its own scene pointer, so every descendant has to be updated too.
void Transform::MoveSubtreeToScene(Transform& t, Scene& scene) {
    t.gameObject().scene_ = &scene;
    for (Transform* c : t.children_) MoveSubtreeToScene(*c, scene);
}

}  // namespace engine
