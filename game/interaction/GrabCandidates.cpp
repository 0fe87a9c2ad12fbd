#include "game/interaction/GrabCandidates.h"

#include <algorithm>
#include <utility>

#include "game/interaction/Grabbable.h"

const GrabCandidates::Entry* GrabCandidates::Find(const Grabbable& grabbable) const {
    for (const Entry& e : entries_) {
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
        e->count = count;
        return;
    }
    // Stale entries of destroyed grabbables can never be reached again; drop them here.
    std::erase_if(entries_, [](const Entry& e) { return e.grabbable.get() == nullptr; });
    entries_.push_back(Entry{engine::Ref<Grabbable>(&grabbable), &grabbable, count});
}

void GrabCandidates::Remove(const Grabbable& grabbable) {
    std::erase_if(entries_, [&](const Entry& e) {
        return e.key == &grabbable && e.grabbable.get() == &grabbable;
    });
}
