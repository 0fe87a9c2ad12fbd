/*
 * Creates a game object around its transform, then passes later components and changes of the
 * active flag on to the engine. Components added by type or by run-time factory both end in
 * AttachWithFactory, which stores the component before the engine hears of it.
 */
#include "engine/core/GameObject.h"

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/MissingReferenceError.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/EngineInternals.h"

namespace engine {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), name_(std::move(name)) {
    auto transform = std::make_unique<Transform>();
    transform->gameObject_ = this;
    transform_ = transform.get();
    // components_ takes ownership; transform_ stays a plain pointer into it, which is why it is
    // set before the move.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    // Setting the current value again does not notify the engine; Instantiator::Copy has to allow
    // for this.
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    detail::EngineInternals::OnActiveChanged(*engine_, *this);
}

void GameObject::AttachWithFactory(std::unique_ptr<Component> component, Factory factory) {
    Component& c = *component;
    // Owner and factory are set before the engine is told, because Awake may run inside that call.
    c.gameObject_ = this;
    c.factory_ = factory;
    components_.push_back(std::move(component));
    detail::EngineInternals::OnComponentAttached(*engine_, c);
}

Component& GameObject::AddComponent(ComponentFactory factory) {
    const EngineScope scope(*engine_);  // as AddComponent<T>: a constructor reaches this engine
    std::unique_ptr<Component> component = factory ? factory() : nullptr;
    // A null factory and a factory that returns null both end here, before the object has changed.
    if (!component) throw std::invalid_argument("AddComponent: the factory made no component");
    Component& ref = *component;
    AttachWithFactory(std::move(component), factory);
    return ref;
}

void GameObject::ThrowMissingComponent(const std::type_info& type) const {
    throw MissingReferenceError(std::string("No ") + type.name() + " on " + name());
}

int GameObject::ChildCount() const {
    return transform_->childCount();
}
GameObject& GameObject::Child(int index) const {
    return transform_->GetChild(index).gameObject();
}
GameObject* GameObject::Parent() const {
    return transform_->parent() ? &transform_->parent()->gameObject() : nullptr;
}

}  // namespace engine
