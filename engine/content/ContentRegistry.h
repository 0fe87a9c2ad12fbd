#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/authoring/ComponentRegistry.h"
#include "engine/core/FieldData.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"

namespace engine {

class AssetFiles;

// What content files may name: component classes, the operations editor event lists may call,
// the kinds of content asset and the names of enumerators. The game fills one at start; the
// engine knows only what it is given.
class ContentRegistry {
public:
    // An operation an editor event list may call, by its name "Class.Method".
    struct BindableOperation {
        std::string name;
        std::string targetClass;                     // for faults: what the target must carry
        std::function<Object*(GameObject&)> target;  // the object or component it acts on
        const std::type_info* argument = nullptr;    // bool, int, float, std::string or none
        std::function<void(Object&, const OperationArgument&)> invoke;
    };

    // A kind of content asset, listed in asset files under `key` ("recipes").
    struct AssetKind {
        std::string key;
        std::string noun;  // for faults: "recipe", "recipe collection"
        std::type_index type = typeid(void);
        std::function<std::shared_ptr<void>()> make;
        // The fields are those of the asset itself, or of a record that `apply` then hands to it
        // (for an asset that keeps its state behind setters).
        std::function<void(void* record, FieldVisitor&)> fields;
        // Faults of a whole asset, once its fields are read: each message in turn.
        std::function<void(const void* record, const std::function<void(std::string)>& fault)>
            check;
        std::function<std::shared_ptr<void>()> makeRecord;           // none: the asset itself
        std::function<void(const void* record, void* asset)> apply;  // with makeRecord
        // Reads the files the record names (a mesh's model) into it, once its fields are read
        // and checked without fault, before `apply`; faults go through `files`.
        std::function<void(void* record, AssetFiles& files)> load;
    };

    // Components by class name (see ComponentRegistry).
    template <class T>
    void Component(std::string name) {
        components_.Register<T>(std::move(name));
    }
    const ComponentRegistry& components() const { return components_; }

    // `method` as the operation `name`, on the T of the target object (GameObject: the object).
    template <class T, class... A>
    void Operation(std::string name, void (T::*method)(A...));

    template <class T>
    using Check = std::function<void(const T&, const std::function<void(std::string)>&)>;
    template <class T, class Fields>
    void Asset(std::string key, std::string noun, Fields fields, Check<T> check = nullptr);

    // An asset read through a record of type R: `fields` lists the record's, `apply` sets them on
    // the asset once they are read (its id is known before, so others may refer to it); `load`,
    // when given, reads the files the record names between the two.
    template <class R>
    using Load = std::function<void(R&, AssetFiles&)>;
    template <class T, class R, class Fields, class Apply>
    void AssetThrough(std::string key, std::string noun, Fields fields, Apply apply,
                      Load<R> load = nullptr);

    template <class E>
    requires std::is_enum_v<E>
    void Enum(std::vector<std::pair<std::string, E>> names);

    const BindableOperation* FindOperation(std::string_view name) const;
    const AssetKind* FindAssetKind(std::string_view key) const;
    const AssetKind* FindAssetKind(const std::type_info& type) const;
    const std::vector<AssetKind>& assetKinds() const { return assetKinds_; }
    const std::map<std::string, BindableOperation, std::less<>>& operations() const {
        return operations_;
    }
    std::optional<long long> EnumValue(const std::type_info& type, const std::string& name) const;
    std::optional<std::string> EnumName(const std::type_info& type, long long value) const;

private:
    void Add(BindableOperation operation);
    void Add(AssetKind kind);

    ComponentRegistry components_;
    std::map<std::string, BindableOperation, std::less<>> operations_;
    std::vector<AssetKind> assetKinds_;
    std::map<std::type_index, std::vector<std::pair<std::string, long long>>> enums_;
};

template <class T, class... A>
void ContentRegistry::Operation(std::string name, void (T::*method)(A...)) {
    static_assert(sizeof...(A) <= 1, "an editor event list passes at most one argument");
    BindableOperation op;
    op.name = std::move(name);
    if constexpr (std::is_same_v<T, GameObject>) {
        op.targetClass = "GameObject";
        op.target = [](GameObject& object) -> Object* { return &object; };
    } else {
        const std::string* registered = components_.NameOf(typeid(T));
        op.targetClass = registered ? *registered : detail::ReadableTypeName(typeid(T));
        op.target = [](GameObject& object) -> Object* { return object.GetComponent<T>(); };
    }
    if constexpr (sizeof...(A) == 1) {
        using Argument = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
        static_assert(std::is_same_v<Argument, bool> || std::is_same_v<Argument, int> ||
                          std::is_same_v<Argument, float> || std::is_same_v<Argument, std::string>,
                      "an operation takes a bool, an int, a float or a string");
        op.argument = &typeid(Argument);
        op.invoke = [method](Object& target, const OperationArgument& argument) {
            (dynamic_cast<T&>(target).*method)(std::get<Argument>(argument));
        };
    } else {
        op.invoke = [method](Object& target, const OperationArgument&) {
            (dynamic_cast<T&>(target).*method)();
        };
    }
    Add(std::move(op));
}

template <class T, class Fields>
void ContentRegistry::Asset(std::string key, std::string noun, Fields fields, Check<T> check) {
    AssetKind kind;
    kind.key = std::move(key);
    kind.noun = std::move(noun);
    kind.type = typeid(T);
    kind.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    kind.fields = [fields](void* asset, FieldVisitor& visit) {
        fields(*static_cast<T*>(asset), visit);
    };
    if (check) {
        kind.check = [check](const void* asset, const std::function<void(std::string)>& fault) {
            check(*static_cast<const T*>(asset), fault);
        };
    }
    Add(std::move(kind));
}

template <class T, class R, class Fields, class Apply>
void ContentRegistry::AssetThrough(std::string key, std::string noun, Fields fields, Apply apply,
                                   Load<R> load) {
    AssetKind kind;
    kind.key = std::move(key);
    kind.noun = std::move(noun);
    kind.type = typeid(T);
    kind.make = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
    kind.makeRecord = [] { return std::static_pointer_cast<void>(std::make_shared<R>()); };
    kind.fields = [fields](void* record, FieldVisitor& visit) {
        fields(*static_cast<R*>(record), visit);
    };
    kind.apply = [apply](const void* record, void* asset) {
        apply(*static_cast<const R*>(record), *static_cast<T*>(asset));
    };
    if (load) {
        kind.load = [load](void* record, AssetFiles& files) {
            load(*static_cast<R*>(record), files);
        };
    }
    Add(std::move(kind));
}

template <class E>
requires std::is_enum_v<E>
void ContentRegistry::Enum(std::vector<std::pair<std::string, E>> names) {
    auto& list = enums_[std::type_index(typeid(E))];
    for (auto& [name, value] : names) list.emplace_back(name, static_cast<long long>(value));
}

}  // namespace engine
