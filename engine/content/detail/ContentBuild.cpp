/*
 * Turns parsed `DataNode` trees into live objects, components, assets and event listeners,
 * recording each problem as a fault and carrying on, so that one run can report many.
 * `CreateObject` walks an object and its children and queues the components' field data;
 * `ConfigureComponents` must run afterwards, once `referenceRoots` is filled, to read that data.
 * Component, asset and nested entry fields go through `ReadFields`, which matches members of the
 * data to the fields a visit lists. Those reads call back into `Reference`, `Asset` and
 * `Listener`, which look names up in the store, the pending maps and the object tree. The shared
 * `pointer_` stack says where reading stands, so `Enter` and `Leave` must stay paired on each way
 * out.
 */
#include "engine/content/detail/ContentBuild.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/authoring/SceneBatch.h"
#include "engine/content/ContentRegistry.h"
#include "engine/content/detail/JsonData.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/QuotedText.h"
#include "engine/core/Transform.h"

namespace engine::detail {

namespace {

// The fields one visit lists, with their second names.
class FieldIndex final : public FieldVisitor {
public:
    // `field` refers to the live value inside the visited component or asset, so an entry is only
    // usable while that owner exists.
    struct Entry {
        std::string name;
        std::vector<std::string> aliases;
        FieldRef field;
    };
    std::vector<Entry> entries;

    // The first entry that matches wins, in the order the visit listed them. The pointer returned
    // goes into `entries`, so it stays valid only while no further field is visited.
    const Entry* Find(std::string_view name) const {
        for (const Entry& e : entries) {
            if (e.name == name) return &e;
            for (const std::string& a : e.aliases)
                if (a == name) return &e;
        }
        return nullptr;
    }

protected:
    void Visit(const char* name, FieldRef field) override {
        entries.push_back(Entry{name, {}, field});
    }
    // An alias belongs to the field listed just before it. One that comes before any field is
    // dropped.
    void VisitAlias(const char* name) override {
        if (!entries.empty()) entries.back().aliases.emplace_back(name);
    }
};

// Gives the words that complete faults such as "needs a bool" or "takes an integer, the list
// passes a number".
const char* ArgumentName(const std::type_info& type) {
    if (type == typeid(bool)) return "a bool";
    if (type == typeid(int)) return "an integer";
    if (type == typeid(float)) return "a number";
    if (type == typeid(std::string)) return "a string";
    return "a value";
}

}  // namespace

// Walks the path one name at a time, keeping all objects that match so far, since siblings may
// share a name. With a root "Car" that has two children "Wheel", "Car/Wheel" gives both; callers
// that need a single object check the count. An empty path doesn't mean the roots: it looks for a
// root whose name is empty.
std::vector<GameObject*> FindByPath(const std::vector<GameObject*>& roots, std::string_view path) {
    std::vector<GameObject*> level;
    bool first = true;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find('/', start);
        const std::string_view name =
            path.substr(start, end == path.npos ? path.npos : end - start);
        std::vector<GameObject*> next;
        if (first) {
            // Null roots are passed over. Unlike children below, roots are not tested for a
            // pending destroy.
            for (GameObject* r : roots)
                if (r && r->name() == name) next.push_back(r);
        } else {
            for (GameObject* o : level) {
                Transform& t = o->transform();
                for (int i = 0; i < t.childCount(); ++i) {
                    GameObject& child = t.GetChild(i).gameObject();
                    if (child.name() == name && !child.isDestroyPending()) next.push_back(&child);
                }
            }
        }
        level = std::move(next);
        first = false;
        // Stops after the last name, or as soon as a name matches nothing, in which case the empty
        // level is the result.
        if (end == path.npos || level.empty()) break;
        // Steps past the "/". A path ending in "/" leaves an empty last name, which `substr`
        // allows at the very end of the string.
        start = end + 1;
    }
    return level;
}

// Builds the path from the object upwards, putting each parent's name in front. The result need
// not be unique: siblings of the same name give the same path.
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (Transform* p = object.transform().parent(); p; p = p->parent())
        path = p->gameObject().name() + "/" + path;
    return path;
}

// The fault list belongs to the caller and may already hold entries. Its size at this moment is
// kept so that `faultCount()` counts only what was added since.
ContentBuild::ContentBuild(ContentStore& store, std::string file, std::vector<ContentFault>& faults)
    : store_(store), file_(std::move(file)), faults_(faults), faultsAtStart_(faults.size()) {}

// The tokens "children", "2", "name" give "/children/2/name". With no tokens the pointer is empty,
// which stands for the whole document.
std::string ContentBuild::Pointer() const {
    std::string out;
    for (const std::string& token : pointer_) out += "/" + token;
    return out;
}

// The pointer is taken at the time of the call, so a fault about a member has to be raised between
// its `Enter` and `Leave`.
void ContentBuild::Fault(std::string what) {
    faults_.push_back(ContentFault{file_, Pointer(), std::move(what)});
}

void ContentBuild::Enter(std::size_t index) {
    pointer_.push_back(std::to_string(index));
}
void ContentBuild::Enter(std::string_view key) {
    // A key is quoted in the pointer like any text of the file: cut when it is long.
    pointer_.push_back(PointerToken(ShortText(key)));
}
// Must match an earlier `Enter`: popping an empty stack is undefined behaviour, and a missed call
// would shift the pointer of later faults.
void ContentBuild::Leave() {
    pointer_.pop_back();
}

void ContentBuild::CheckKeys(const DataNode& object,
                             std::initializer_list<std::string_view> known) {
    for (const std::string& key : object.keys()) {
        bool found = false;
        for (std::string_view k : known) found = found || k == key;
        if (!found) {
            // The key is entered so that the fault points at the stray member and not at the
            // object around it.
            Enter(key);
            Fault("unknown key " + QuotedText(key));
            Leave();
        }
    }
}

// Returns null when the value is an object, otherwise the description of what it is, ready for the
// "got ..." part of a fault.
const char* ContentBuild::ExpectObject(const DataNode& value) {
    return value.kind() == DataNode::Kind::Object ? nullptr : value.describe();
}

// Only a node that isn't an object ends the work early. After other faults the object is still
// made, so that its components and children are checked in the same run; a non-null result
// therefore doesn't mean the node was free of faults.
GameObject* ContentBuild::CreateObject(SceneBatch& batch, const DataNode& node, Transform* parent,
                                       bool prefab) {
    if (const char* got = ExpectObject(node)) {
        Fault(std::string("expected an object, got ") + got);
        return nullptr;
    }
    CheckKeys(node, {"name", "tag", "layer", "active", "position", "rotation", "euler", "scale",
                     "instance", "components", "children"});
    std::string name;
    const DataNode* nameNode = node.Find("name");
    if (!nameNode) {
        // `ReadMember` counts an absent member as success, so a required one has to be tested for
        // on its own. The object is then made with an empty name.
        Fault("an object needs a name");
    } else if (ReadMember(node, "name", name) && name.find('/') != std::string::npos) {
        // "/" separates the names in a path, so `FindByPath` could never match an object with one
        // in its name.
        Enter("name");
        Fault("an object's name may not hold \"/\": " + QuotedText(name));
        Leave();
    }

    // An instance is a copy of a prefab; it may add components and children of its own.
    std::optional<ObjectBuilder> built;
    if (const DataNode* instance = node.Find("instance")) {
        Enter("instance");
        GameObject* original = nullptr;
        // `ResolveObject` would also take {"ref": path}, so the prefab form is insisted on before
        // it is called.
        if (!instance->Find("prefab")) {
            Fault("expected {\"prefab\": name}");
        } else if (auto resolved = ResolveObject(*instance)) {
            original = *resolved;
        }
        Leave();
        if (original) {
            if (prefab) {
                Enter("instance");
                Fault("a prefab cannot hold an instance");
                Leave();
            } else {
                built = batch.Instance(*original, name, parent);
            }
        }
    }
    // Also reached when an instance could not be made: a plain object takes its place, which lets
    // the rest of the node be read and checked.
    if (!built) {
        if (prefab) {
            built = batch.Prefab(name);
            if (parent) built->transform().SetParent(parent, false);
        } else {
            built = parent ? batch.Object(name, *parent) : batch.Object(name);
        }
    }
    ObjectBuilder& object = *built;

    // Each of these values starts from what the object already has. An absent member leaves it as
    // it was and `ReadMember` returns true, so the setter writes the same value back and an
    // instance keeps its prefab's setting.
    std::string tag = object.gameObject().tag();
    if (ReadMember(node, "tag", tag)) object.Tag(tag);
    int layer = object.gameObject().layer();
    if (ReadMember(node, "layer", layer)) object.Layer(layer);
    bool active = true;
    // `active` starts from a plain true, not from the object's own state, so the member's presence
    // is tested first. Otherwise an absent member would switch the object on.
    if (node.Find("active") && ReadMember(node, "active", active)) object.Active(active);
    glm::vec3 position = object.transform().localPosition();
    if (ReadMember(node, "position", position)) object.LocalPosition(position);
    glm::quat rotation = object.transform().localRotation();
    // When both are given neither is applied, and the rotation stays as it was.
    if (node.Find("rotation") && node.Find("euler")) {
        Enter("euler");
        Fault("give either \"rotation\" or \"euler\", not both");
        Leave();
    } else if (node.Find("euler")) {
        // The angles are in degrees. {0, 90, 0} becomes about 1.5708 radians around y, a
        // quaternion with w and y near 0.7071 and x and z at 0.
        glm::vec3 euler{};
        if (ReadMember(node, "euler", euler)) object.LocalRotation(glm::quat(glm::radians(euler)));
    } else if (ReadMember(node, "rotation", rotation)) {
        // As written: a dump's unit quaternion loads back bit for bit.
        object.transform().RestoreLocalRotation(rotation);
    }
    glm::vec3 scale = object.transform().localScale();
    if (ReadMember(node, "scale", scale)) object.LocalScale(scale);

    if (const DataNode* components = node.Find("components")) {
        Enter("components");
        if (components->kind() != DataNode::Kind::Array) {
            Fault(std::string("expected an array, got ") + components->describe());
        } else {
            for (std::size_t i = 0; i < components->size(); ++i) {
                Enter(i);
                CreateComponent(object, components->items()[i]);
                Leave();
            }
        }
        Leave();
    }

    if (const DataNode* children = node.Find("children")) {
        Enter("children");
        if (children->kind() != DataNode::Kind::Array) {
            Fault(std::string("expected an array, got ") + children->describe());
        } else {
            for (std::size_t i = 0; i < children->size(); ++i) {
                Enter(i);
                // Recurses with this object as parent. The result is not needed here: a child that
                // could not be made has left its fault, and its siblings are still read.
                CreateObject(batch, children->items()[i], &object.transform(), prefab);
                Leave();
            }
        }
        Leave();
    }
    return &object.gameObject();
}

// Each early return leaves the object without this component, and nothing is queued for the second
// pass.
void ContentBuild::CreateComponent(ObjectBuilder& object, const DataNode& node) {
    if (const char* got = ExpectObject(node)) {
        Fault(std::string("expected an object, got ") + got);
        return;
    }
    CheckKeys(node, {"class", "enabled", "fields"});
    std::string className;
    if (!node.Find("class")) {
        Fault("a component needs a class");
        return;
    }
    if (!ReadMember(node, "class", className)) return;
    // The name is checked before the factory is asked for, so that an unknown class ends as a
    // fault at "class".
    if (!store_.registry->components().Contains(className)) {
        Enter("class");
        Fault("unknown component class " + QuotedText(className));
        Leave();
        return;
    }
    Component& made = object.Add(store_.registry->components().Factory(className));
    bool enabled = true;
    if (ReadMember(node, "enabled", enabled)) made.SetEnabled(enabled);
    // Its fields are read once every object of the file is made, so references can resolve.
    if (const DataNode* fields = node.Find("fields")) {
        // By the second pass `pointer_` has moved on, so the place is copied now, for example
        // ".../components/1/fields".
        std::vector<std::string> at = pointer_;
        at.push_back("fields");
        // Keeps bare pointers to the component and to the parsed data. Both must outlive the call
        // to `ConfigureComponents`.
        components_.push_back(PendingComponent{&made, fields, std::move(at)});
    }
}

void ContentBuild::ConfigureComponents() {
    // The queue is taken over and emptied before reading, so calling this again doesn't read the
    // same fields twice.
    std::vector<PendingComponent> pending = std::move(components_);
    components_.clear();
    for (const PendingComponent& p : pending) {
        // `pointer_` is swapped for the place recorded in the first pass, so faults name the
        // component's fields, and put back afterwards.
        const std::vector<std::string> saved = std::move(pointer_);
        pointer_ = p.pointer;
        // `typeid` on the dereferenced component gives its actual class, not `Component`. A class
        // with no registered name falls back to a readable type name.
        const std::string* className = store_.registry->components().NameOf(typeid(*p.component));
        Component& component = *p.component;
        ReadFields(*p.fields, [&component](FieldVisitor& v) { component.Fields(v); },
                   className ? *className : ReadableTypeName(typeid(component)), {});
        pointer_ = saved;
    }
}

// `asset` is untyped here; `kind.fields` must be the visit for the type it really points to. "id"
// is skipped because it names the entry and is not a field.
void ContentBuild::ReadAsset(const ContentRegistry::AssetKind& kind, void* asset,
                             const DataNode& entry) {
    ReadFields(entry, [&kind, asset](FieldVisitor& v) { kind.fields(asset, v); }, "a " + kind.noun,
               {"id"});
}

// Returns true only if each member that wasn't skipped was known, given once and read
// successfully. A failure doesn't stop the loop, and fields read before or after it keep their new
// values. Fields the data doesn't mention are left alone.
bool ContentBuild::ReadFields(const DataNode& data, const MemberList& members,
                              const std::string& owner,
                              std::initializer_list<std::string_view> skip) {
    if (const char* got = ExpectObject(data)) {
        Fault(std::string("expected an object of fields, got ") + got);
        return false;
    }
    FieldIndex index;
    // Fills the index in one go. It must not grow after this, because `seen` holds pointers into
    // it.
    members(index);
    bool ok = true;
    std::vector<const FieldIndex::Entry*> seen;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const std::string& key = data.keys()[i];
        bool skipped = false;
        for (std::string_view s : skip) skipped = skipped || s == key;
        if (skipped) continue;
        Enter(key);
        const FieldIndex::Entry* entry = index.Find(key);
        if (!entry) {
            Fault(owner + " has no field " + QuotedText(key));
            // Unknown members are faults here, so `CheckKeys` isn't needed for field data.
            ok = false;
        } else if (std::find(seen.begin(), seen.end(), entry) != seen.end()) {
            Fault("the field " + QuotedText(entry->name) + " is given twice");
            ok = false;
        } else {
            seen.push_back(entry);
            // The read stands to the left of `&&` so that it runs even after an earlier failure.
            // Passing `*this` lets it enter deeper values and resolve references through this
            // reader.
            ok = entry->field.ops->read(entry->field.value, data.items()[i], *this) && ok;
        }
        Leave();
    }
    return ok;
}

// Adds nothing to the pointer, so the caller must already have entered the place where `data`
// stands.
bool ContentBuild::Members(const DataNode& data, const MemberList& members) {
    return ReadFields(data, members, "the entry", {});
}

GameObject* ContentBuild::FindPrefabPath(std::string_view path) {
    std::vector<GameObject*> roots;
    const std::string_view rootName = path.substr(0, path.find('/'));
    // A prefab of the file being read hides one of the same name in the store. At most one root is
    // searched, and with none the search finds nothing and ends in the "no prefab part" fault.
    if (auto it = pendingPrefabs.find(rootName); it != pendingPrefabs.end()) {
        roots.push_back(it->second);
    } else if (auto found = store_.prefabs.find(rootName); found != store_.prefabs.end()) {
        roots.push_back(found->second.get());
    }
    const std::vector<GameObject*> matches = FindByPath(roots, path);
    if (matches.empty()) {
        Fault("no prefab part at " + QuotedText(path));
        return nullptr;
    }
    // Two parts of the same name under one parent make the path ambiguous, and this is refused
    // instead of taking the first.
    if (matches.size() > 1) {
        Fault(QuotedText(path) + " names " + std::to_string(matches.size()) + " prefab parts");
        return nullptr;
    }
    return matches.front();
}

// {"ref": path} or {"prefab": path}: the object, or nothing after a fault.
std::optional<GameObject*> ContentBuild::ResolveObject(const DataNode& value) {
    const DataNode* ref = value.Find("ref");
    const DataNode* prefab = value.Find("prefab");
    // The comparison is true when neither key is given and also when both are, so exactly one gets
    // through.
    if (value.kind() != DataNode::Kind::Object || (ref != nullptr) == (prefab != nullptr)) {
        Fault(std::string("expected a reference ({\"ref\": path} or {\"prefab\": path}), got ") +
              (value.kind() == DataNode::Kind::Object ? "another object" : value.describe()));
        return std::nullopt;
    }
    const std::string key = ref ? "ref" : "prefab";
    const DataNode& path = ref ? *ref : *prefab;
    Enter(key);
    std::optional<GameObject*> result;
    if (path.kind() != DataNode::Kind::String) {
        Fault(std::string("expected a path, got ") + path.describe());
    } else if (prefab) {
        if (GameObject* part = FindPrefabPath(path.string())) result = part;
    } else {
        // Only the objects in `referenceRoots` are searched, so the roots have to be set before
        // anything with a "ref" is read.
        const std::vector<GameObject*> matches = FindByPath(referenceRoots, path.string());
        if (matches.empty()) {
            Fault("no object at " + QuotedText(path.string()));
        } else if (matches.size() > 1) {
            Fault(QuotedText(path.string()) + " names " + std::to_string(matches.size()) +
                  " objects");
        } else {
            result = matches.front();
        }
    }
    Leave();
    return result;
}

// The two empty results differ: an optional holding null means the data says null, which is valid,
// while `nullopt` means a fault was recorded.
std::optional<Object*> ContentBuild::Reference(const DataNode& value, const std::type_info& type,
                                               Accepts accepts) {
    if (value.isNull()) return nullptr;
    if (value.kind() == DataNode::Kind::Object) CheckKeys(value, {"ref", "prefab", "component"});
    const std::optional<GameObject*> object = ResolveObject(value);
    if (!object) return std::nullopt;
    GameObject& go = **object;
    // The name of the type the field wants, used only in the faults below.
    const std::string wanted = [&] {
        const std::string* n = store_.registry->components().NameOf(type);
        return n ? *n : ReadableTypeName(type);
    }();
    if (value.Find("component")) {
        Enter("component");
        std::string className;
        std::optional<Object*> result;
        if (ReadMember(value, "component", className)) {
            if (!store_.registry->components().Contains(className)) {
                Fault("unknown component class " + QuotedText(className));
            } else {
                // Takes the first component whose registered class name is exactly the one
                // written. A component of a derived class has its own name and doesn't match its
                // base's.
                for (const auto& c : go.components()) {
                    const Component& candidate = *c;
                    const std::string* n = store_.registry->components().NameOf(typeid(candidate));
                    if (n && *n == className) {
                        result = c.get();
                        break;
                    }
                }
                if (!result) {
                    Fault("object " + QuotedText(PathOf(go)) + " has no " + className);
                } else if (!accepts(*result)) {
                    // The class was found but doesn't fit the field's type. The result is cleared
                    // so that the caller sees a failure.
                    Fault(className + " is not a " + wanted);
                    result.reset();
                }
            }
        }
        Leave();
        return result;
    }
    // Without "component" the object itself is tried first, then its components in order, and the
    // first that fits is taken. When several fit, only the "component" form can name another class
    // among them.
    if (accepts(&go)) return &go;
    for (const auto& c : go.components())
        if (accepts(c.get())) return c.get();
    Fault("object " + QuotedText(PathOf(go)) + " has no " + wanted);
    return std::nullopt;
}

std::optional<std::shared_ptr<void>> ContentBuild::Asset(const DataNode& value,
                                                         const std::type_info& type) {
    // An optional holding an empty pointer: null in the data clears the field, whereas `nullopt`
    // reports a failure.
    if (value.isNull()) return std::shared_ptr<void>();
    const ContentRegistry::AssetKind* kind = store_.registry->FindAssetKind(type);
    if (!kind) {
        Fault("a field of type " + ReadableTypeName(type) + " cannot be read from data");
        return std::nullopt;
    }
    // Both forms end up in `id`: a bare string, or the string inside {"asset": id}. `entered`
    // remembers which it was, so that `Leave` runs only if "asset" was entered.
    const DataNode* id = &value;
    bool entered = false;
    if (value.kind() == DataNode::Kind::Object) {
        CheckKeys(value, {"asset"});
        id = value.Find("asset");
        if (!id) {
            Fault("expected an id or {\"asset\": id}, got another object");
            return std::nullopt;
        }
        Enter("asset");
        entered = true;
    }
    std::optional<std::shared_ptr<void>> result;
    if (id->kind() != DataNode::Kind::String) {
        Fault(std::string("expected a ") + kind->noun + " id, got " + id->describe());
    } else {
        // The key pairs the asset's type with its id, so assets of different kinds may share an
        // id.
        const ContentStore::AssetKey key{kind->type, id->string()};
        // Assets of the file being read come before those in the store.
        if (auto it = pendingAssets.find(key); it != pendingAssets.end()) {
            result = it->second;
        } else if (auto found = store_.assets.find(key); found != store_.assets.end()) {
            result = found->second;
        } else {
            Fault("unknown " + kind->noun + " " + QuotedText(id->string()));
        }
    }
    if (entered) Leave();
    return result;
}

std::optional<long long> ContentBuild::EnumValue(const std::type_info& type,
                                                 const std::string& name) {
    return store_.registry->EnumValue(type, name);
}

// Checks target, operation and argument separately, so that one call can report faults in all
// three. A listener is returned only if none was found.
std::optional<BoundListener> ContentBuild::Listener(const DataNode& call,
                                                    const std::type_info* eventArgument) {
    if (const char* got = ExpectObject(call)) {
        Fault(std::string("expected a call {\"target\", \"operation\", \"argument\"}, got ") + got);
        return std::nullopt;
    }
    // Compared with the count at the end to tell whether this call added any fault.
    const std::size_t before = faults_.size();
    CheckKeys(call, {"target", "operation", "argument"});
    std::string targetPath;
    std::string operationName;
    if (!call.Find("target")) Fault("a call needs a target");
    if (!call.Find("operation")) Fault("a call needs an operation");
    ReadMember(call, "target", targetPath);
    // An absent member also reads as success, hence the second test: without it an empty name
    // would be looked up and a second fault raised.
    const bool named = ReadMember(call, "operation", operationName) && call.Find("operation");
    const ContentRegistry::BindableOperation* op = nullptr;
    if (named) {
        op = store_.registry->FindOperation(operationName);
        if (!op) {
            Enter("operation");
            Fault("unknown operation " + QuotedText(operationName));
            Leave();
        }
    }
    GameObject* target = nullptr;
    // A target that isn't a string is not looked up, so it doesn't also raise a misleading "no
    // object" fault.
    if (call.Find("target") && call.Find("target")->kind() == DataNode::Kind::String) {
        Enter("target");
        const std::vector<GameObject*> matches = FindByPath(referenceRoots, targetPath);
        if (matches.empty()) {
            Fault("no object at " + QuotedText(targetPath));
        } else if (matches.size() > 1) {
            Fault(QuotedText(targetPath) + " names " + std::to_string(matches.size()) + " objects");
        } else {
            target = matches.front();
        }
        Leave();
    }
    Object* acting = nullptr;
    if (op && target) {
        // Gets from the object to what the operation acts on; null means the object has nothing of
        // the class required.
        acting = op->target(*target);
        if (!acting) {
            Enter("target");
            Fault("object " + QuotedText(targetPath) + " has no " + op->targetClass + " for " +
                  op->name);
            Leave();
        }
    }

    auto binding = std::make_shared<EventBinding>();
    OperationArgument fixed;
    const DataNode* argument = call.Find("argument");
    if (op) {
        binding->operation = op->name;
        Enter("argument");
        if (!op->argument) {
            if (argument) Fault(op->name + " takes no argument");
        } else if (!argument) {
            // With no argument there is nothing to point at, so the fault is raised on the call
            // itself. "argument" is entered again to match the shared `Leave` below.
            Leave();
            Fault(op->name + " needs " + ArgumentName(*op->argument));
            Enter("argument");
        } else if (argument->kind() == DataNode::Kind::String && argument->string() == "$event") {
            if (!eventArgument) {
                Fault("this list passes no argument for \"$event\"");
            } else if (*eventArgument != *op->argument) {
                Fault(op->name + " takes " + ArgumentName(*op->argument) + ", the list passes " +
                      ArgumentName(*eventArgument));
            } else {
                binding->passesEventArgument = true;
                binding->argument = *argument;
            }
        } else if (*op->argument == typeid(bool)) {
            bool v = false;
            if (ReadPlain(v, *argument, *this)) fixed = v;
        } else if (*op->argument == typeid(int)) {
            int v = 0;
            if (ReadPlain(v, *argument, *this)) fixed = v;
        } else if (*op->argument == typeid(float)) {
            float v = 0;
            if (ReadPlain(v, *argument, *this)) fixed = v;
        } else if (*op->argument == typeid(std::string)) {
            std::string v;
            if (ReadPlain(v, *argument, *this)) fixed = v;
        }
        // The binding keeps the argument as it was written, next to the converted value in
        // `fixed`. The "$event" case has already stored it.
        if (argument && !binding->passesEventArgument) binding->argument = *argument;
        Leave();
    }
    if (faults_.size() != before || !acting) return std::nullopt;

    BoundListener listener;
    listener.target = acting;
    listener.binding = binding;
    const bool passes = binding->passesEventArgument;
    // The lambda copies `invoke`, `fixed` and `passes`, so it depends neither on `op` nor on this
    // reader later. With a fixed argument, whatever the event passes is ignored.
    listener.call = [invoke = op->invoke, fixed, passes](Object& o,
                                                         const OperationArgument& event) {
        invoke(o, passes ? event : fixed);
    };
    return listener;
}

}  // namespace engine::detail
