/*
 * Turns a live object and its descendants into a DataNode tree. Object walks the hierarchy and
 * hands each component it keeps a FieldWriting visitor, which passes this ContentDump to the field
 * operations as their writer, so that references, assets, enum values, listeners and nested
 * members are answered here. Those answers come from the ContentStore and from the root list given
 * at construction. A null node stands for an empty reference, while nullopt says that data cannot
 * express the value.
 */
#include "engine/content/detail/ContentDump.h"

#include "engine/content/ContentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine::detail {

namespace {

// Collects visited fields into one object node. Object uses it for a component's fields and
// Members for a nested list, so both drop an unwritable value in the same way. The writer and the
// node are held by reference and must outlive the visit.
class FieldWriting final : public FieldVisitor {
public:
    FieldWriting(FieldWriter& writer, DataNode& out) : writer_(writer), out_(out) {}

protected:
    void Visit(const char* name, FieldRef field) override {
        // A field data cannot hold is left out: loading keeps its default.
        if (auto value = field.ops->write(field.value, writer_)) out_.Add(name, std::move(*value));
    }

private:
    FieldWriter& writer_;
    DataNode& out_;
};

DataNode Vector(const glm::vec3& v) {
    DataNode out = DataNode::Array();
    for (int i = 0; i < 3; ++i) out.Push(DataNode::Single(v[i]));
    return out;
}

}  // namespace

ContentDump::ContentDump(const ContentStore& store, std::vector<GameObject*> roots)
    : store_(store), roots_(std::move(roots)) {}

// Recurses depth first, nesting each child in its parent's node, which is why the pose written is
// the local one.
DataNode ContentDump::Object(GameObject& object) {
    DataNode out = DataNode::Object();
    out.Add("name", DataNode::String(object.name()));
    out.Add("tag", DataNode::String(object.tag()));
    out.Add("layer", DataNode::Integer(object.layer()));
    out.Add("active", DataNode::Bool(object.activeSelf()));
    Transform& t = object.transform();
    out.Add("position", Vector(t.localPosition()));
    // The four numbers follow glm's index order, so a reader must assign them by the same index.
    const glm::quat r = t.localRotation();
    DataNode rotation = DataNode::Array();
    for (int i = 0; i < 4; ++i) rotation.Push(DataNode::Single(r[i]));
    out.Add("rotation", std::move(rotation));
    out.Add("scale", Vector(t.localScale()));

    DataNode components = DataNode::Array();
    for (const auto& c : object.components()) {
        // The transform is left out here because its pose is already written above as position,
        // rotation and scale.
        if (c.get() == static_cast<Component*>(&t) || c->isDestroyPending()) continue;
        // typeid on a reference to a polymorphic object yields its derived class, which is the key
        // the registry is asked for.
        const Component& held = *c;
        const std::string* className = store_.registry->components().NameOf(typeid(held));
        if (!className) continue;  // a class content cannot name
        DataNode component = DataNode::Object();
        component.Add("class", DataNode::String(*className));
        component.Add("enabled", DataNode::Bool(c->enabled()));
        DataNode fields = DataNode::Object();
        FieldWriting writing(*this, fields);
        c->Fields(writing);
        component.Add("fields", std::move(fields));
        components.Push(std::move(component));
    }
    if (components.size()) out.Add("components", std::move(components));

    DataNode children = DataNode::Array();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i).gameObject();
        // Skipping a child also skips everything below it, since its descendants are reached only
        // through this call.
        if (!child.isDestroyPending()) children.Push(Object(child));
    }
    if (children.size()) out.Add("children", std::move(children));
    return out;
}

// Gives a path only if looking it up leads back to one object. Two siblings called "Wheel" under
// "Car" share the path "Car/Wheel", so the search finds two matches and neither can be named.
std::optional<DataNode> ContentDump::Locate(const GameObject& object) {
    const std::string path = PathOf(object);
    const GameObject& root = object.transform().root().gameObject();
    DataNode out = DataNode::Object();
    if (root.scene().kind() == Scene::Kind::Assets) {
        auto it = store_.prefabs.find(root.name());
        // The store must hold this very root under its name; an object under another root of the
        // same name would otherwise be written as part of the wrong prefab.
        if (it == store_.prefabs.end() || it->second.get() != &root) return std::nullopt;
        if (FindByPath({it->second.get()}, path).size() != 1) return std::nullopt;
        out.Add("prefab", DataNode::String(path));
        return out;
    }
    const std::vector<GameObject*> matches = FindByPath(roots_, path);
    // The identity test matters for an object outside roots_: its path may match exactly one
    // object there, but a different one.
    if (matches.size() != 1 || matches.front() != &object) return std::nullopt;
    out.Add("ref", DataNode::String(path));
    return out;
}

namespace {
// An object or component destroyed at the end of this frame is gone already for a dump.
bool Leaving(const engine::Object* target) {
    // A component also counts as leaving when its object is, even if it was not destroyed itself.
    if (const auto* c = dynamic_cast<const Component*>(target))
        return c->isDestroyPending() || c->gameObject().isDestroyPending();
    if (const auto* go = dynamic_cast<const GameObject*>(target)) return go->isDestroyPending();
    return false;
}
}  // namespace

std::optional<DataNode> ContentDump::Reference(const engine::Object* target,
                                               const std::type_info& /*type*/) {
    if (!target || Leaving(target)) return DataNode();
    const auto* component = dynamic_cast<const Component*>(target);
    const auto* object =
        component ? &component->gameObject() : dynamic_cast<const GameObject*>(target);
    if (!object) return std::nullopt;
    std::optional<DataNode> out = Locate(*object);
    // An object and its transform are both written as the bare path; any other component needs its
    // class as well.
    if (!out || !component || component == static_cast<const Component*>(&object->transform()))
        return out;
    // Named by its class always: without it a reader takes the first component of the field's
    // type, which may be another.
    const std::string* className = store_.registry->components().NameOf(typeid(*component));
    if (!className) return std::nullopt;
    out->Add("component", DataNode::String(*className));
    return out;
}

std::optional<DataNode> ContentDump::Asset(const void* asset, const std::type_info& type) {
    if (!asset) return DataNode();
    if (!store_.registry->FindAssetKind(type)) return std::nullopt;
    auto it = store_.assetIds.find(asset);
    // An asset with no id in the store, such as one made in code, has no name to write.
    if (it == store_.assetIds.end()) return std::nullopt;
    return DataNode::String(it->second);
}

std::optional<std::string> ContentDump::EnumName(const std::type_info& type, long long value) {
    return store_.registry->EnumName(type, value);
}

// Unlike Reference, a null or leaving target gives nullopt here and not a null node, because a
// call without a target has nothing to record. A target located by "prefab" is refused too, as
// only a "ref" path fits the "target" member.
std::optional<DataNode> ContentDump::Listener(const engine::Object* target,
                                              const EventBinding& binding) {
    if (!target || Leaving(target)) return std::nullopt;
    const auto* component = dynamic_cast<const Component*>(target);
    const auto* object =
        component ? &component->gameObject() : dynamic_cast<const GameObject*>(target);
    if (!object) return std::nullopt;
    std::optional<DataNode> located = Locate(*object);
    if (!located || !located->Find("ref")) return std::nullopt;
    DataNode out = DataNode::Object();
    out.Add("target", *located->Find("ref"));
    out.Add("operation", DataNode::String(binding.operation));
    if (!binding.argument.isNull()) out.Add("argument", binding.argument);
    return out;
}

// The nested visit uses the same writer, so references and assets inside a nested value are named
// as they are at the top level.
std::optional<DataNode> ContentDump::Members(const MemberList& members) {
    DataNode out = DataNode::Object();
    FieldWriting writing(*this, out);
    members(writing);
    return out;
}

}  // namespace engine::detail
