/*
 * Copies a game object hierarchy in two passes. The first walks the originals, creates bare
 * objects and components, and records each original with its copy in one remap table; the second
 * copies the editor fields and redirects their references through that table. Only then is the
 * root named, linked to its parent, posed and activated, so lifecycle steps see finished objects.
 */
#include "engine/core/Instantiator.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectRemap.h"
#include "engine/core/Transform.h"
#include "engine/core/detail/EngineInternals.h"

namespace engine {

namespace {

// Gathers pointers into the original's own fields, so the original must stay in place until
// FieldCopier has read them.
class FieldCollector final : public FieldVisitor {
public:
    std::vector<FieldRef> fields;

protected:
    void Visit(const char*, FieldRef field) override { fields.push_back(field); }
};

class FieldCopier final : public FieldVisitor {
public:
    FieldCopier(const std::vector<FieldRef>& source, const ObjectRemap& remap)
        : source_(source), remap_(remap) {}

protected:
    void Visit(const char*, FieldRef field) override {
        // Both sides are the same type, so the lists line up; the type check is a guard only.
        if (index_ < source_.size() && source_[index_].ops->type == field.ops->type) {
            // Copying comes first: the copied value still refers to the original's objects, and
            // remap then redirects it.
            field.ops->copy(field.value, source_[index_].value);
            field.ops->remap(field.value, remap_);
        }
        // Advances even when a field is skipped, so one mismatch does not shift the fields after
        // it.
        ++index_;
    }

private:
    const std::vector<FieldRef>& source_;
    const ObjectRemap& remap_;
    std::size_t index_ = 0;
};

struct Pair {
    Component* original;
    Component* copy;
};

}  // namespace

GameObject& Instantiator::Copy(const GameObject& original, Transform* parent, glm::vec3 position,
                               glm::quat rotation, bool localPose) {
    Engine& engine = original.engine();
    // The copies' constructors and creation steps belong to the original's engine.
    const Engine::Scope scope(engine);
    Scene& scene =
        parent ? parent->gameObject().scene() : detail::EngineInternals::TargetScene(engine);
    ObjectRemap remap;
    std::vector<Pair> pairs;

    // Build the copy switched off so no lifecycle step runs before its fields are in place.
    GameObject* root = nullptr;
    struct Item {
        const GameObject* original;
        Transform* copyParent;
    };
    std::vector<Item> stack{{&original, nullptr}};
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        const GameObject& src = *item.original;
        GameObject& dst = detail::EngineInternals::CreateIn(engine, scene, src.name());
        dst.tag_ = src.tag_;
        dst.layer_ = src.layer_;
        // A null copyParent marks the root, which stays off whatever the original's flag;
        // descendants keep their own flags.
        dst.activeSelf_ = item.copyParent ? src.activeSelf_ : false;
        dst.activeInHierarchy_ = false;  // its components join the frame when it is switched on
        remap.Add(&src, &dst);
        remap.Add(src.transform_, dst.transform_);
        dst.transform_->localPosition_ = src.transform_->localPosition_;
        dst.transform_->localRotation_ = src.transform_->localRotation_;
        dst.transform_->localScale_ = src.transform_->localScale_;
        if (item.copyParent) {
            dst.transform_->parent_ = item.copyParent;
            item.copyParent->children_.push_back(dst.transform_);
        } else {
            root = &dst;
        }
        for (const auto& c : src.components_) {
            // The new object already has a transform from its constructor, and a component without
            // a factory cannot be made again.
            if (c->isTransform_ || c->destroyed_ || !c->factory_) continue;
            std::unique_ptr<Component> fresh = c->factory_();
            Component* copy = fresh.get();
            copy->enabled_ = c->enabled_;
            copy->steps_ = c->steps_;  // the same class
            dst.AttachWithFactory(std::move(fresh), c->factory_);
            remap.Add(c.get(), copy);
            pairs.push_back(Pair{c.get(), copy});
        }
        const auto& children = src.transform_->children_;
        // Pushed in reverse because the stack pops the last entry first: children A, B, C go on as
        // C, B, A, so A is created and linked first and sibling order is kept.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(Item{(*it)->gameObject_, dst.transform_});
    }

    // Runs after the whole walk, since a field may refer to an object that is copied later than
    // its own component.
    for (const Pair& p : pairs) {
        FieldCollector collect;
        p.original->Fields(collect);
        FieldCopier apply(collect.fields, remap);
        p.copy->Fields(apply);
    }

    root->name_ = original.name_ + "(Clone)";
    // Linked only after the walk: if parent lies inside the original, an earlier link could make
    // the copy part of what is being copied.
    if (parent) {
        root->transform_->parent_ = parent;
        parent->children_.push_back(root->transform_);
    }
    // The pose is set after linking, because a world pose depends on the parent above it.
    if (localPose) {
        root->transform_->SetLocalRotation(rotation);
        root->transform_->SetLocalPosition(position);
    } else {
        root->transform_->SetPositionAndRotation(position, rotation);
    }
    root->SetActive(original.activeSelf_);
    // The root is already off, so for an inactive original SetActive returns early and the engine
    // has to be notified directly.
    if (!original.activeSelf_) detail::EngineInternals::OnActiveChanged(engine, *root);
    if (parent) {
        GameObject& p = parent->gameObject();
        // Goes by index and rereads the size, because a callback may add components and reallocate
        // the list.
        for (std::size_t i = 0; i < p.components_.size(); ++i) {
            Component* c = p.components_[i].get();
            if (c->awoken_ && !c->destroyed_)
                Engine::Guard(c, [c] { c->OnTransformChildrenChanged(); });
        }
    }
    return *root;
}

}  // namespace engine
