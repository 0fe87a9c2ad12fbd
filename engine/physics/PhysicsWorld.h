#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Engine;
class Rigidbody;

// One engine's simulation; every engine has its own, and bodies of different engines never
// meet. It exists while any physics component of its engine exists: each one holds it, so it is
// made with the first and goes with the last (after every component, on engine shutdown). It
// hooks into the engine's fixed step: before each step it picks up transforms moved directly and
// pending moves, steps Bullet, writes dynamic poses back to their transforms and collects the
// touching collider pairs; after the step it dispatches the changes.
class PhysicsWorld {
public:
    // The engine's world, made on first use.
    static std::shared_ptr<PhysicsWorld> Acquire(Engine& engine);
    // The same for the current engine (a physics component's constructor has no object yet).
    static std::shared_ptr<PhysicsWorld> Acquire();
    // The engine's world, if one exists.
    static PhysicsWorld* Of(Engine& engine);
    // The current engine's world, if one exists.
    static PhysicsWorld* Current();

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity() const;
    void SetGravity(glm::vec3 gravity);
    void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool IsIgnoring(const Collider& a, const Collider& b) const;

    // Observations for tests and benchmarks.
    std::size_t touchingPairCount() const;
    std::size_t bodyCount() const;
    std::size_t colliderCount() const;

    // Called by the components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider, bool notify);
    void RebuildCollider(Collider& collider);
    void FlushExits(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body, bool reattach);
    void RebuildBody(Rigidbody& body);
    void TeleportBody(Rigidbody& body);

    // The two halves of a fixed step; the engine's hooks call them.
    void Step(float deltaTime);
    void Dispatch();

    struct Impl;

private:
    Engine& engine_;
    std::unique_ptr<Impl> impl_;
    std::uint64_t stepHook_ = 0;
    std::uint64_t dispatchHook_ = 0;
};

}  // namespace engine
