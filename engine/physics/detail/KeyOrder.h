#pragma once

// Included only by the physics layer's own .cpp files and their tests.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace engine::physics_detail {

// The positions of a sequence of keys in key order, positions of equal keys in their own order,
// kept from one call to the next. Bullet leaves its manifolds where they are from one step to the
// next (a new one goes at the end, the last takes a released one's place), so most positions keep
// their key: they keep their order among themselves, and only the positions that changed are
// sorted and merged in. The result is exactly that of sorting everything afresh.
template <class Key>
class KeyOrder {
public:
    struct Entry {
        Key key;
        std::size_t index;
    };

    // Orders the positions 0 .. count-1 of a sequence whose key at position i is keyAt(i).
    template <class KeyAt>
    const std::vector<Entry>& Update(std::size_t count, KeyAt&& keyAt) {
        // Last call's entries whose position still holds the same key keep their order.
        placed_.assign(count, 0);
        std::size_t kept = 0;
        for (const Entry& e : order_) {
            if (e.index < count && keyAt(e.index) == e.key) {
                placed_[e.index] = 1;
                order_[kept++] = e;
            }
        }
        order_.resize(kept);
        fresh_.clear();
        for (std::size_t i = 0; i < count; ++i) {
            if (!placed_[i]) fresh_.push_back(Entry{keyAt(i), i});
        }
        if (fresh_.empty()) return order_;
        std::sort(fresh_.begin(), fresh_.end(), Before);
        merged_.clear();
        std::merge(order_.begin(), order_.end(), fresh_.begin(), fresh_.end(),
                   std::back_inserter(merged_), Before);
        order_.swap(merged_);
        return order_;
    }

    const std::vector<Entry>& entries() const { return order_; }

private:
    static bool Before(const Entry& x, const Entry& y) {
        return x.key != y.key ? x.key < y.key : x.index < y.index;
    }

    std::vector<Entry> order_;
    // Scratch, kept so that a call in steady state allocates nothing.
    std::vector<unsigned char> placed_;
    std::vector<Entry> fresh_;
    std::vector<Entry> merged_;
};

}  // namespace engine::physics_detail
