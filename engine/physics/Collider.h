#pragma once

#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/physics/Bounds.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
class ContactTracker;
struct ColliderState;
}  // namespace physics_detail

// Base of the collider shapes. A collider belongs to the nearest Rigidbody on its object or an
// ancestor (one body may gather several colliders from its children); without one it is static.
// The component's enabled flag is the collider's: a disabled collider, or one whose object is
// switched off or destroyed, leaves the simulation and its contacts end with exit notifications.
//
// Trigger and collision notifications are delivered after each physics step to every component
// of the collider's object and, when the collider sits on a child of its body, also to the
// components of the body's object. A trigger pair needs a body on at least one side (kinematic
// counts); collision notifications need a non-kinematic body on at least one side.
class Collider : public Component {
public:
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape in the collider's own object space.
    glm::vec3 center() const { return center_; }
    void SetCenter(glm::vec3 center);

    // The body this collider moves with, or nothing for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The world-space axis-aligned box around the shape, from the object's present pose.
    virtual Bounds bounds() const = 0;
    // bounds(), kept from one call to the next while the transform (and its ancestors) and the
    // shape stay as they are: the hands read it for every candidate in every frame.
    const Bounds& worldBounds() const {
        // Every move of the transform or of an ancestor gives the transform a new version.
        if (boundsTransform_ && boundsTransform_->version() == cachedBoundsVersion_)
            return cachedBounds_;
        return RefreshWorldBounds();
    }
    glm::vec3 ClosestPointOnBounds(glm::vec3 position) const {
        return worldBounds().ClosestPoint(position);
    }

    void Fields(FieldVisitor& visit) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // What the physics world builds for this collider, in world scale.
    struct Shape {
        enum class Kind { Box, Sphere } kind = Kind::Box;
        glm::vec3 halfExtents{0.5f};  // box
        float radius = 0.5f;          // sphere
        bool operator==(const Shape&) const = default;
    };
    virtual Shape WorldShape() const = 0;

protected:
    Collider();
    // Derived setters call this so the simulation rebuilds the shape.
    void ShapeChanged();

private:
    const Bounds& RefreshWorldBounds() const;

    friend class PhysicsWorld;
    friend class physics_detail::ContactTracker;
    std::shared_ptr<PhysicsWorld> world_;
    std::unique_ptr<physics_detail::ColliderState> state_;  // present while in the simulation
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};
    // The transform's version the kept bounds were read at; no version ever has this value.
    static constexpr std::uint64_t kNoBounds = ~std::uint64_t{0};
    mutable const Transform* boundsTransform_ = nullptr;  // its own, which never changes
    mutable std::uint64_t cachedBoundsVersion_ = kNoBounds;
    mutable Bounds cachedBounds_;
};

}  // namespace engine
