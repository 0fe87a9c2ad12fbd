#include "engine/authoring/SceneBatch.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

SceneBatch::SceneBatch(Engine& engine)
    : engine_(&engine), exceptionsAtStart_(std::uncaught_exceptions()) {}

SceneBatch::~SceneBatch() {
    // A scope left by an exception is a build that failed half way: none of it may start running.
    if (std::uncaught_exceptions() > exceptionsAtStart_) {
        Discard();
    } else {
        Commit();
    }
}

ObjectBuilder SceneBatch::Object(std::string name) {
    return Hold(engine_->CreateGameObject(std::move(name)), nullptr);
}

ObjectBuilder SceneBatch::Object(std::string name, Transform& parent) {
    return Hold(engine_->CreateGameObject(std::move(name)), &parent);
}

ObjectBuilder SceneBatch::Prefab(std::string name) {
    return ObjectBuilder(*this, engine_->CreatePrefab(std::move(name)), ObjectBuilder::kTemplate);
}

ObjectBuilder SceneBatch::Instance(const GameObject& prefab, std::string name, Transform* parent) {
    // The copy is made switched off, so none of it runs before the commit; the template is a
    // template, so switching it for the copy runs nothing either.
    auto& original = const_cast<GameObject&>(prefab);
    const bool active = original.activeSelf();
    original.SetActive(false);
    GameObject& copy = Object::Instantiate(original, parent);
    original.SetActive(active);
    copy.SetName(std::move(name));
    ObjectBuilder builder = Hold(copy, nullptr);
    held_.back().active = active;
    return builder;
}

ObjectBuilder SceneBatch::Hold(GameObject& object, Transform* parent) {
    // Switched off while it has no components yet, so nothing runs; Commit switches it on.
    object.SetActive(false);
    if (parent) object.transform().SetParent(parent, false);
    if (object.scene().kind() == Scene::Kind::Assets) {
        // Below a template: a template part, which copies take as it is.
        object.SetActive(true);
        return ObjectBuilder(*this, object, ObjectBuilder::kTemplate);
    }
    held_.push_back(Held{Ref<GameObject>(object), true});
    return ObjectBuilder(*this, object, held_.size() - 1);
}

void SceneBatch::Commit() {
    // Taken first: an Awake may start a batch of its own on this engine, never this one.
    std::vector<Held> held = std::move(held_);
    held_.clear();
    for (const Held& h : held) {
        GameObject* object = h.object.get();
        if (object && h.active && !object->isDestroyPending()) object->SetActive(true);
    }
}

void SceneBatch::Discard() {
    std::vector<Held> held = std::move(held_);
    held_.clear();
    for (const Held& h : held) engine::Object::Destroy(h.object.get());
}

}  // namespace engine
