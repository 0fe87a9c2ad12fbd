#pragma once

// The components one per-frame step visits, in the order they were added, each beside whether
// it runs now. The engine keeps that flag up to date as components and their objects change, so
// the frame loop reads this list alone and touches a component only to call it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {
class Component;
}

namespace engine::detail {

class StepList {
public:
    struct Entry {
        Component* component;
        bool runs;
    };
    // What a component not in the list holds as its slot.
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;

    // Appends `component`; returns its slot, valid until the next Compact.
    std::uint32_t Add(Component& component, bool runs) {
        entries_.push_back(Entry{&component, runs});
        return static_cast<std::uint32_t>(entries_.size() - 1);
    }
    void SetRuns(std::uint32_t slot, bool runs) { entries_[slot].runs = runs; }

    std::size_t size() const { return entries_.size(); }
    const Entry& operator[](std::size_t i) const { return entries_[i]; }

    // Drops the components `dead` picks, keeping the order of the rest, and tells each that stays
    // its new slot: `moved(component, slot)`.
    template <class Dead, class Moved>
    void Compact(Dead&& dead, Moved&& moved) {
        std::size_t kept = 0;
        for (const Entry& e : entries_) {
            if (dead(*e.component)) continue;
            moved(*e.component, static_cast<std::uint32_t>(kept));
            entries_[kept++] = e;
        }
        entries_.resize(kept);
    }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine::detail
