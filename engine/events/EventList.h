#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/ObjectRemap.h"
#include "engine/core/Ref.h"

namespace engine {

// An editor event list: an ordered list of callbacks configured with the scene and raised in
// order. An entry bound to an object is skipped once that object is destroyed, and when the
// list is copied with its hierarchy (Instantiate) the entry follows the copy of its target.
template <class... Args>
class EventList {
public:
    // A call on `target`; the list keeps only a weak reference to it.
    template <class T>
    EventList& AddListener(T& target, void (T::*method)(Args...)) {
        entries_.push_back(Entry{
            Ref<Object>(static_cast<Object*>(&target)),
            [method](Object& o, Args... a) { (dynamic_cast<T&>(o).*method)(a...); }, nullptr});
        return *this;
    }
    // A call on `target` through a function, e.g. to bind a fixed argument.
    template <class T, class F>
    requires std::is_invocable_v<F, T&, Args...> EventList& AddListener(T& target, F call) {
        entries_.push_back(Entry{
            Ref<Object>(static_cast<Object*>(&target)),
            [call = std::move(call)](Object& o, Args... a) { call(dynamic_cast<T&>(o), a...); },
            nullptr});
        return *this;
    }
    // A call bound to no object.
    EventList& AddListener(std::function<void(Args...)> call) {
        entries_.push_back(Entry{Ref<Object>(), nullptr, std::move(call)});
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

private:
    struct Entry {
        Ref<Object> target;
        std::function<void(Object&, Args...)> call;
        std::function<void(Args...)> unboundCall;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
