#pragma once

#include <cstddef>
#include <string>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"

namespace engine {

class SceneBatch;

// A handle on one object being built by a SceneBatch, or on a template (prefab) object: sets its
// tag, layer, active flag and pose, adds its configured components and makes its children. Until
// the batch commits, nothing it adds runs a lifecycle step (see SceneBatch). Cheap to copy; use it
// while the batch lives.
class ObjectBuilder {
public:
    ObjectBuilder& Tag(std::string tag);
    ObjectBuilder& Layer(int layer);
    // Whether the object is switched on when the batch commits (a template: in its copies).
    ObjectBuilder& Active(bool active);

    // The pose relative to the parent (the world for a root), and the world pose.
    ObjectBuilder& LocalPosition(glm::vec3 position);
    ObjectBuilder& LocalRotation(glm::quat rotation);
    ObjectBuilder& LocalScale(glm::vec3 scale);
    ObjectBuilder& Position(glm::vec3 position);
    ObjectBuilder& Rotation(glm::quat rotation);

    // Adds a T and lets `configure(T&)` set its fields before any of its lifecycle steps.
    template <class T>
    T& Add() {
        return object_->AddComponent<T>();
    }
    template <class T, class Configure>
    requires std::is_invocable_v<Configure&, T&> T& Add(Configure&& configure) {
        T& component = object_->AddComponent<T>();
        configure(component);
        return component;
    }
    // A component of a type chosen at run time (see ComponentRegistry).
    Component& Add(GameObject::ComponentFactory factory);

    // A new child at the parent's local origin: held by the same batch, or a template part of a
    // template.
    ObjectBuilder Child(std::string name) const;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    // Still held by its batch (false once committed, and for a template part).
    bool held() const;

private:
    friend class SceneBatch;
    static constexpr std::size_t kTemplate = static_cast<std::size_t>(-1);
    ObjectBuilder(SceneBatch& batch, GameObject& object, std::size_t held)
        : batch_(&batch), object_(&object), held_(held) {}

    SceneBatch* batch_;
    GameObject* object_;
    std::size_t held_;  // index among the batch's held objects, or kTemplate
};

}  // namespace engine
