// The kept key order against a fresh sort, through the changes Bullet's manifold list goes
// through from one step to the next.

#include "engine/physics/detail/KeyOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Key = std::pair<std::uint64_t, std::uint64_t>;
using Order = engine::physics_detail::KeyOrder<Key>;

// What the order must be: the positions sorted by key, equal keys by position.
std::vector<std::size_t> Sorted(const std::vector<Key>& keys) {
    std::vector<std::size_t> positions(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) positions[i] = i;
    // The positions start in ascending order and the sort is stable, so equal keys stay ordered by
    // position: keys (2,1), (1,1), (2,1) give 1, 0, 2.
    std::stable_sort(positions.begin(), positions.end(),
                     [&](std::size_t x, std::size_t y) { return keys[x] < keys[y]; });
    return positions;
}

// Runs one Update and describes the first difference from the fresh sort. The order keeps its
// state between calls, so each call also counts as one step in its history.
std::string Check(Order& order, const std::vector<Key>& keys) {
    const auto& entries = order.Update(keys.size(), [&](std::size_t i) { return keys[i]; });
    const std::vector<std::size_t> expected = Sorted(keys);
    // Compared first, so that the loop can index both lists by the same i.
    if (entries.size() != expected.size()) return "size";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (entries[i].index != expected[i]) return "position " + std::to_string(i);
        if (entries[i].key != keys[expected[i]]) return "key at " + std::to_string(i);
    }
    return "";
}

using Change = void (*)(std::vector<Key>&, std::mt19937&);

Key RandomKey(std::mt19937& rng) {
    // Few distinct ids, so that equal keys (one pair's several runs) are common.
    std::uniform_int_distribution<std::uint64_t> id(1, 12);
    // Two ids from 1 to 12 make 144 possible keys, so among 40 keys some repeats are to be
    // expected. Braces evaluate left to right, which keeps the draws in a fixed order.
    return {id(rng), id(rng)};
}

struct Case {
    const char* name;
    Change change;
};

const Case kCases[] = {
    {"nothing changes", [](std::vector<Key>&, std::mt19937&) {}},
    {"a run is added at the end",
     [](std::vector<Key>& k, std::mt19937& rng) { k.push_back(RandomKey(rng)); }},
    {"the last takes a released one's place",
     [](std::vector<Key>& k, std::mt19937& rng) {
         // Guards the remainder below against a size of zero.
         if (k.empty()) return;
         const std::size_t i = rng() % k.size();
         // Removing index 1 of {a, b, c, d} leaves {a, d, c}. If the last one is picked, it is
         // copied onto itself and simply dropped.
         k[i] = k.back();
         k.pop_back();
     }},
    {"a run changes its pair",
     [](std::vector<Key>& k, std::mt19937& rng) {
         if (!k.empty()) k[rng() % k.size()] = RandomKey(rng);
     }},
    {"two runs trade places",
     [](std::vector<Key>& k, std::mt19937& rng) {
         // The two picks may be the same index, which leaves the list as it was. The order in
         // which the arguments are drawn does not matter, as a swap is symmetric.
         if (k.size() > 1) std::swap(k[rng() % k.size()], k[rng() % k.size()]);
     }},
    {"everything goes", [](std::vector<Key>& k, std::mt19937&) { k.clear(); }},
    {"everything is new",
     [](std::vector<Key>& k, std::mt19937& rng) {
         for (Key& key : k) key = RandomKey(rng);
         k.push_back(RandomKey(rng));
     }},
};

TEST(KeyOrder, EveryUpdateOrdersAsAFreshSortWould) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Seeded anew for each case, so each one starts from the same 40 keys.
        std::mt19937 rng(11);
        std::vector<Key> keys;
        for (int i = 0; i < 40; ++i) keys.push_back(RandomKey(rng));
        // One order lives through all the steps of a case; a new one per step would test only the
        // first sort.
        Order order;
        ASSERT_EQ(Check(order, keys), "") << "first update";
        // The removing case empties its 40 keys after 40 steps, so its last 20 updates run on an
        // empty list.
        for (int step = 0; step < 60; ++step) {
            c.change(keys, rng);
            ASSERT_EQ(Check(order, keys), "") << "after change " << step;
        }
    }
}

TEST(KeyOrder, MixedChangesOverManySteps) {
    std::mt19937 rng(3);
    std::vector<Key> keys;
    Order order;
    for (int step = 0; step < 500; ++step) {
        const Case& c = kCases[rng() % std::size(kCases)];
        c.change(keys, rng);
        // One key is put back whenever fewer than 5 remain, so the list grows again after
        // everything goes instead of staying empty.
        if (keys.size() < 5) keys.push_back(RandomKey(rng));
        ASSERT_EQ(Check(order, keys), "") << "step " << step << " after: " << c.name;
    }
}

}  // namespace
