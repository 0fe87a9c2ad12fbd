/*
 * Forwards each setting straight to the object or its transform and returns the builder for
 * chaining. The active flag is the exception: while the batch holds the object, the flag is stored
 * in the batch's entry and applied at the commit.
 */
#include "engine/authoring/ObjectBuilder.h"

#include "engine/authoring/SceneBatch.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace engine {

ObjectBuilder& ObjectBuilder::Tag(std::string tag) {
    object_->SetTag(std::move(tag));
    return *this;
}

ObjectBuilder& ObjectBuilder::Layer(int layer) {
    object_->SetLayer(layer);
    return *this;
}

bool ObjectBuilder::held() const {
    // The index alone can be stale: after a commit the batch fills again from 0, so entry 0 may be
    // another object. Comparing the object itself catches that.
    return held_ != kTemplate && held_ < batch_->held_.size() &&
           batch_->held_[held_].object.get() == object_;
}

ObjectBuilder& ObjectBuilder::Active(bool active) {
    // A held object stays off until the commit; a template's flag is what its copies get.
    if (held()) {
        batch_->held_[held_].active = active;
    } else {
        object_->SetActive(active);
    }
    return *this;
}

ObjectBuilder& ObjectBuilder::LocalPosition(glm::vec3 position) {
    transform().SetLocalPosition(position);
    return *this;
}

ObjectBuilder& ObjectBuilder::LocalRotation(glm::quat rotation) {
    transform().SetLocalRotation(rotation);
    return *this;
}

ObjectBuilder& ObjectBuilder::LocalScale(glm::vec3 scale) {
    transform().SetLocalScale(scale);
    return *this;
}

ObjectBuilder& ObjectBuilder::Position(glm::vec3 position) {
    transform().SetPosition(position);
    return *this;
}

ObjectBuilder& ObjectBuilder::Rotation(glm::quat rotation) {
    transform().SetRotation(rotation);
    return *this;
}

Component& ObjectBuilder::Add(GameObject::ComponentFactory factory) {
    return object_->AddComponent(factory);
}

ObjectBuilder ObjectBuilder::Child(std::string name) const {
    // The object's scene decides, not held_, so a child of a template becomes a template part
    // whichever way the builder was obtained.
    if (object_->scene().kind() == Scene::Kind::Assets) {
        GameObject& part = object_->engine().CreatePrefab(std::move(name));
        part.transform().SetParent(&transform(), false);
        return ObjectBuilder(*batch_, part, kTemplate);
    }
    return batch_->Object(std::move(name), transform());
}

}  // namespace engine
