#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "game/interaction/Grabbable.h"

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
        // Where the entry's grab points sit in the flat copy, and the grabbable's grab-point
        // version they were copied at.
        std::uint32_t firstPoint = 0;
        std::uint32_t pointCount = 0;
        std::uint64_t pointsVersion = 0;
    };

    // The count of `grabbable`, 0 when absent.
    std::int32_t CountOf(const Grabbable& grabbable) const;
    bool Contains(const Grabbable& grabbable) const { return Find(grabbable) != nullptr; }
    // Sets the count, adding the entry at the end when absent.
    void Set(Grabbable& grabbable, std::int32_t count);
    void Remove(const Grabbable& grabbable);
    void Clear() {
        entries_.clear();
        pointsStale_ = true;
    }

    // The grab points of every candidate, copied into one array: a search walks it instead of
    // reaching through each grabbable to its own list, which costs a chain of dependent reads per
    // candidate. Brings the copy up to date after changes of the set or of a grab-point list;
    // it allocates only when the copy outgrows its capacity.
    void CopyGrabPoints();
    // The grab points of `entry`, whose grabbable is `grabbable` and alive: the copy while it is
    // up to date, else the grabbable's own list (and the copy is made anew by the next
    // CopyGrabPoints). Either way the same colliders in the same order.
    std::span<const engine::Ref<engine::Collider>> GrabPointsOf(const Entry& entry,
                                                                const Grabbable& grabbable) {
        if (!pointsStale_ && entry.pointsVersion == grabbable.grabPointsVersion())
            return {points_.data() + entry.firstPoint, entry.pointCount};
        pointsStale_ = true;
        return grabbable.grabPoints();
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

private:
    const Entry* Find(const Grabbable& grabbable) const;
    Entry* Find(const Grabbable& grabbable);

    std::vector<Entry> entries_;
    std::vector<engine::Ref<engine::Collider>> points_;
    bool pointsStale_ = true;
};
