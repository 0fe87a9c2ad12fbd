#pragma once

#include <memory>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {

class PhysicsWorld;
namespace physics_detail {
class ContactTracker;
struct BodyState;
}  // namespace physics_detail

// A simulated body. It gathers the colliders on its object and on descendants that have no
// body of their own. The body's frame is its object's transform: a transform moved directly
// moves the body at the next physics step, and a dynamic body's simulated pose is written back
// to the transform after every step.
//
// A kinematic body is moved only by game code, ideally through MovePosition/MoveRotation so the
// move happens inside the step and pushes dynamic bodies with the right velocity.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);

    // World-space linear velocity and angular velocity (radians per second).
    glm::vec3 velocity() const;
    void SetVelocity(glm::vec3 velocity);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(glm::vec3 angularVelocity);

    // The body's pose. Setting it teleports the body and its transform at once.
    glm::vec3 position() const;
    void SetPosition(glm::vec3 position);
    glm::quat rotation() const;
    void SetRotation(glm::quat rotation);

    // Moves the body to a pose during the next physics step. A kinematic body sweeps there and
    // carries the velocity of the move; a dynamic body is placed there.
    void MovePosition(glm::vec3 position);
    void MoveRotation(glm::quat rotation);

    // A continuous force for the next step: the velocity changes by force * step / mass.
    void AddForce(glm::vec3 force);

    bool IsSleeping() const;
    void WakeUp();

    void Fields(FieldVisitor& visit) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class physics_detail::ContactTracker;
    std::shared_ptr<PhysicsWorld> world_;
    std::unique_ptr<physics_detail::BodyState> state_;  // present while in the simulation
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    // Kept while the body is out of the simulation, handed over when it enters.
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
};

}  // namespace engine
