/*
 * Keeps a small list of counted grabbables beside one flat array of their grab points. Changes to
 * the set only mark the array stale, and CopyGrabPoints rebuilds it in one pass before a search.
 * Each entry then finds its points by start index and length.
 */
#include "game/interaction/GrabCandidates.h"

#include <algorithm>
#include <utility>

#include "game/interaction/Grabbable.h"

const GrabCandidates::Entry* GrabCandidates::Find(const Grabbable& grabbable) const {
    for (const Entry& e : entries_) {
        // A raw address can be reused after destruction; the Ref then reads null, so both tests
        // together reject the old entry.
        if (e.key == &grabbable && e.grabbable.get() == &grabbable) return &e;
    }
    return nullptr;
}

GrabCandidates::Entry* GrabCandidates::Find(const Grabbable& grabbable) {
    return const_cast<Entry*>(std::as_const(*this).Find(grabbable));
}

std::int32_t GrabCandidates::CountOf(const Grabbable& grabbable) const {
    const Entry* e = Find(grabbable);
    return e ? e->count : 0;
}

void GrabCandidates::Set(Grabbable& grabbable, std::int32_t count) {
    if (Entry* e = Find(grabbable)) {
        // A new count leaves membership and grab points as they were, so the flat copy stays
        // valid.
        e->count = count;
        return;
    }
    // Stale entries of destroyed grabbables can never be reached again; drop them here.
    std::erase_if(entries_, [](const Entry& e) { return e.grabbable.get() == nullptr; });
    entries_.push_back(Entry{engine::Ref<Grabbable>(&grabbable), &grabbable, count});
    pointsStale_ = true;
}

void GrabCandidates::Remove(const Grabbable& grabbable) {
    if (std::erase_if(entries_, [&](const Entry& e) {
            return e.key == &grabbable && e.grabbable.get() == &grabbable;
        }) != 0) {
        pointsStale_ = true;
    }
}

void GrabCandidates::CopyGrabPoints() {
    if (!pointsStale_) return;
    points_.clear();
    for (Entry& e : entries_) {
        // Lists of 2 points, a destroyed grabbable and 3 points give starts 0, 2, 2 and counts 2,
        // 0, 3.
        e.firstPoint = static_cast<std::uint32_t>(points_.size());
        e.pointCount = 0;
        const Grabbable* grabbable = e.grabbable.get();
        if (!grabbable) continue;  // destroyed while inside: never searched
        const auto& points = grabbable->grabPoints();
        points_.insert(points_.end(), points.begin(), points.end());
        e.pointCount = static_cast<std::uint32_t>(points.size());
        e.pointsVersion = grabbable->grabPointsVersion();
    }
    pointsStale_ = false;
}
