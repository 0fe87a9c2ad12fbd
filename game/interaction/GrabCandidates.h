#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

class Grabbable;

// A hand's grab candidates: each grabbable touching its grab volumes with its count of trigger
// entries minus exits. Enumerated in insertion order, so that ties in the closest search keep
// the candidate that came first, run after run. Keys are compared by identity; an entry whose
// grabbable has been destroyed reads as absent and never matches a new object at its address.
class GrabCandidates {
public:
    struct Entry {
        engine::Ref<Grabbable> grabbable;
        const Grabbable* key;
        std::int32_t count;
    };

    // The count of `grabbable`, 0 when absent.
    std::int32_t CountOf(const Grabbable& grabbable) const;
    bool Contains(const Grabbable& grabbable) const { return Find(grabbable) != nullptr; }
    // Sets the count, adding the entry at the end when absent.
    void Set(Grabbable& grabbable, std::int32_t count);
    void Remove(const Grabbable& grabbable);
    void Clear() { entries_.clear(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    const Entry* Find(const Grabbable& grabbable) const;
    Entry* Find(const Grabbable& grabbable);

    std::vector<Entry> entries_;
};
