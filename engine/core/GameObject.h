#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EngineScope.h"
#include "engine/core/Object.h"
#include "engine/core/detail/OverriddenSteps.h"

namespace engine {

class Component;
class Engine;
class Scene;
class Transform;

// A scene object: a name, a tag, an active flag, a transform and a list of components, which it
// owns. Game objects are made by the engine (Engine::CreateGameObject, Instantiate) and owned by
// it; everything else refers to them through Ref<GameObject>.
class GameObject final : public Object {
public:
    GameObject(Engine& engine, Scene& scene, std::string name);
    ~GameObject() override;

    const std::string& name() const override { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const { return *engine_; }
    bool isDestroyPending() const { return destroyPending_; }

    // Adds a component. On an active object in a live scene its Awake and OnEnable run at once;
    // otherwise when the object is first switched on.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // Constructors that reach an engine-wide service (a collider its physics world) reach
        // this object's engine.
        const EngineScope scope(*engine_);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->steps_ = detail::OverriddenSteps<T>();
        T& ref = *component;
        Attach(std::move(component), &MakeComponent<T>);
        return ref;
    }

    // A fresh T that knows which per-frame steps its class overrides: the factory for a type
    // known where it is named (a registry), so components added through it are visited only for
    // those steps, as AddComponent<T>'s are.
    template <class T>
    static std::unique_ptr<Component> MakeComponent() {
        auto component = std::make_unique<T>();
        component->steps_ = detail::OverriddenSteps<T>();
        return component;
    }

    // Adds a component made by `factory`, for a type chosen at run time (a registry, data); as
    // AddComponent<T> otherwise, and copies made by Instantiate use the same factory.
    using ComponentFactory = std::unique_ptr<Component> (*)();
    Component& AddComponent(ComponentFactory factory);

    template <class T>
    T* GetComponent() const;
    // The T that this object cannot do without: a missing one fails as a missing reference
    // (MissingReferenceError), which the engine logs at the component boundary.
    template <class T>
    T& RequireComponent() const {
        if (T* found = GetComponent<T>()) return *found;
        ThrowMissingComponent(typeid(T));
    }
    template <class T>
    std::vector<T*> GetComponents() const;
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Instantiator;
    friend class SceneManager;

    Engine* owningEngine() const override { return engine_; }
    using Factory = ComponentFactory;
    template <class F>
    void Attach(std::unique_ptr<Component> component, F factory) {
        AttachWithFactory(std::move(component), +factory);
    }
    void AttachWithFactory(std::unique_ptr<Component> component, Factory factory);
    [[noreturn]] void ThrowMissingComponent(const std::type_info& type) const;
    // Hierarchy walks for the lookup templates, so they need not see Transform.
    int ChildCount() const;
    GameObject& Child(int index) const;
    GameObject* Parent() const;

    Engine* engine_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set once the object is placed
    bool destroyPending_ = false;
    bool destroyed_ = false;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (c && !c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c && !c->destroyed_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (int i = 0; i < ChildCount(); ++i) {
        if (T* found = Child(i).GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* own : GetComponents<T>()) out.push_back(own);
    for (int i = 0; i < ChildCount(); ++i) {
        for (T* found : Child(i).GetComponentsInChildren<T>(includeInactive)) out.push_back(found);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = go->Parent()) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (T* found = go->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* go = this; go; go = go->Parent()) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        for (T* found : go->GetComponents<T>()) out.push_back(found);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine

// Most users of a game object also use its transform.
#include "engine/core/Transform.h"
