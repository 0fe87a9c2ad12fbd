#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/FieldData.h"
#include "engine/core/ObjectRemap.h"
#include "engine/core/Ref.h"

namespace engine {

// An editor event list: an ordered list of callbacks configured with the scene and raised in
// order. An entry bound to an object is skipped once that object is destroyed, and when the
// list is copied with its hierarchy (Instantiate) the entry follows the copy of its target.
template <class... Args>
class EventList {
    static_assert(sizeof...(Args) <= 1, "an editor event list passes at most one argument");

public:
    // A call on `target`; the list keeps only a weak reference to it.
    template <class T>
    EventList& AddListener(T& target, void (T::*method)(Args...)) {
        entries_.push_back(
            Entry{Ref<Object>(static_cast<Object*>(&target)),
                  [method](Object& o, Args... a) { (dynamic_cast<T&>(o).*method)(a...); }, nullptr,
                  nullptr});
        return *this;
    }
    // A call on `target` through a function, e.g. to bind a fixed argument.
    template <class T, class F>
    requires std::is_invocable_v<F, T&, Args...> EventList& AddListener(T& target, F call) {
        entries_.push_back(Entry{
            Ref<Object>(static_cast<Object*>(&target)),
            [call = std::move(call)](Object& o, Args... a) { call(dynamic_cast<T&>(o), a...); },
            nullptr, nullptr});
        return *this;
    }
    // A call bound to no object.
    EventList& AddListener(std::function<void(Args...)> call) {
        entries_.push_back(Entry{Ref<Object>(), nullptr, std::move(call), nullptr});
        return *this;
    }

    void Invoke(Args... args) const {
        // Walk a copy: a callback may edit this list or destroy its owner.
        const std::vector<Entry> entries = entries_;
        for (const Entry& e : entries) {
            if (e.unboundCall) {
                e.unboundCall(args...);
            } else if (Object* target = e.target.get()) {
                e.call(*target, args...);
            }
        }
    }

    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    void RemapReferences(const ObjectRemap& remap) {
        for (Entry& e : entries_) {
            if (Object* copy = remap.Find(e.target.get())) e.target = Ref<Object>(copy);
        }
    }
    std::string Describe() const { return "EventList(" + std::to_string(entries_.size()) + ")"; }

    // Content files hold a list as an array of calls (FieldReader::Listener); the list is replaced
    // only when every call reads.
    bool ReadData(const DataNode& data, FieldReader& reader) {
        if (data.kind() != DataNode::Kind::Array) {
            reader.Fault(std::string("expected an array of calls, got ") + data.describe());
            return false;
        }
        std::vector<Entry> read;
        bool ok = true;
        for (std::size_t i = 0; i < data.size(); ++i) {
            reader.Enter(i);
            std::optional<BoundListener> listener = reader.Listener(data.items()[i], EventType());
            reader.Leave();
            if (!listener) {
                ok = false;
                continue;
            }
            read.push_back(Entry{Ref<Object>(listener->target),
                                 [call = std::move(listener->call)](Object& o, Args... a) {
                                     call(o, ToArgument(a...));
                                 },
                                 nullptr, std::move(listener->binding)});
        }
        if (ok) entries_ = std::move(read);
        return ok;
    }
    // The entries that were read from data; those added in code have no data form and are left
    // out.
    std::optional<DataNode> WriteData(FieldWriter& writer) const {
        DataNode out = DataNode::Array();
        for (const Entry& e : entries_) {
            if (!e.binding) continue;
            std::optional<DataNode> call = writer.Listener(e.target.get(), *e.binding);
            if (call) out.Push(std::move(*call));
        }
        return out;
    }

private:
    static OperationArgument ToArgument(Args... a) {
        if constexpr (sizeof...(Args) == 0) {
            return {};
        } else {
            return OperationArgument(
                std::in_place_type<std::decay_t<std::tuple_element_t<0, std::tuple<Args...>>>>,
                a...);
        }
    }
    static const std::type_info* EventType() {
        if constexpr (sizeof...(Args) == 0) {
            return nullptr;
        } else {
            return &typeid(std::tuple_element_t<0, std::tuple<Args...>>);
        }
    }
    struct Entry {
        Ref<Object> target;
        std::function<void(Object&, Args...)> call;
        std::function<void(Args...)> unboundCall;
        std::shared_ptr<const EventBinding> binding;  // set for entries read from data
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
