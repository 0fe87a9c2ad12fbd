#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>

#include "engine/core/DataNode.h"

namespace engine {

class FieldVisitor;
class Object;

// Visits the fields of a plain structure held in a field (its `Fields(FieldVisitor&)` member).
using MemberList = std::function<void(FieldVisitor&)>;

// The argument an editor event list hands to an operation bound to it: nothing, or one value.
using OperationArgument = std::variant<std::monostate, bool, int, float, std::string>;

// How an event list entry was bound from data, kept with the entry so that it can be written back:
// the operation's registered name and its fixed argument (null for none), or the list's own.
struct EventBinding {
    std::string operation;
    DataNode argument;
    bool passesEventArgument = false;
};

// One entry of an editor event list, read from data.
struct BoundListener {
    Object* target = nullptr;  // the object or component the operation acts on
    // Calls the operation on the target with the fixed argument, or with the list's own.
    std::function<void(Object& target, const OperationArgument& eventArgument)> call;
    std::shared_ptr<const EventBinding> binding;
};

// What a field needs while it reads itself from data: where faults go and how names in the data
// resolve to objects, assets and operations. The loader implements it; every fault names the
// value being read, which the loader tracks through Enter and Leave.
class FieldReader {
public:
    virtual ~FieldReader() = default;

    virtual void Fault(std::string what) = 0;
    // Descends into an array element or an object member, for the fault's path.
    virtual void Enter(std::size_t index) = 0;
    virtual void Enter(std::string_view key) = 0;
    virtual void Leave() = 0;

    // The object a reference names, checked to be an `accepts`; a null pointer for null, nothing
    // after a fault.
    using Accepts = bool (*)(Object*);
    virtual std::optional<Object*> Reference(const DataNode& value, const std::type_info& type,
                                             Accepts accepts) = 0;
    // The content asset of `type` a value names; a null pointer for null, nothing after a fault.
    virtual std::optional<std::shared_ptr<void>> Asset(const DataNode& value,
                                                       const std::type_info& type) = 0;
    // An enumerator by name, where names of the enumeration are known.
    virtual std::optional<long long> EnumValue(const std::type_info& type,
                                               const std::string& name) = 0;
    // An event list entry; `eventArgument` is the type the list passes, or nullptr for none.
    virtual std::optional<BoundListener> Listener(const DataNode& call,
                                                  const std::type_info* eventArgument) = 0;
    // A structure's fields from an object of them, by their names.
    virtual bool Members(const DataNode& data, const MemberList& members) = 0;
};

// What a field needs while it writes itself to data: names for objects, assets and enumerators.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;

    // A reference to `target` (null for none) by the field's type; nothing for a target that data
    // cannot name.
    virtual std::optional<DataNode> Reference(const Object* target, const std::type_info& type) = 0;
    // An asset by its id; nothing for an asset that is not content.
    virtual std::optional<DataNode> Asset(const void* asset, const std::type_info& type) = 0;
    virtual std::optional<std::string> EnumName(const std::type_info& type, long long value) = 0;
    virtual std::optional<DataNode> Listener(const Object* target, const EventBinding& binding) = 0;
    virtual std::optional<DataNode> Members(const MemberList& members) = 0;
};

}  // namespace engine
