#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/log/LogContext.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

namespace detail {
// Shared between an object and every Ref to it; outlives the object so a Ref can tell it is gone.
struct ObjectLife {
    bool alive = true;
};
}  // namespace detail

// Base of everything the scene owns (game objects and components). Identity is the address;
// `instanceId` is unique and increasing, so it also gives a stable creation order.
class Object : public LogContext {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint64_t instanceId() const { return instanceId_; }
    // The name shown in logs and dumps: a game object's own name, a component's object's name.
    const std::string& name() const override;
    const std::shared_ptr<detail::ObjectLife>& life() const { return life_; }

    // Destruction happens at the end of the current frame (or after `delaySeconds` of game
    // time); until then the object can still be read.
    static void Destroy(Object& object, float delaySeconds = 0.0f);
    static void Destroy(Object* object, float delaySeconds = 0.0f);

    // Copies `original` with all its children, components and their editor fields; references
    // that point inside the copied hierarchy are remapped to the copies.
    static GameObject& Instantiate(const GameObject& original);
    static GameObject& Instantiate(const GameObject& original, Transform* parent);
    static GameObject& Instantiate(const GameObject& original, glm::vec3 position,
                                   glm::quat rotation, Transform* parent = nullptr);

private:
    // The engine the object belongs to; none for a component not yet on an object.
    virtual Engine* owningEngine() const;

    std::shared_ptr<detail::ObjectLife> life_;
    std::uint64_t instanceId_;
};

}  // namespace engine
