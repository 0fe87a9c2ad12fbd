/*
 * Checks FastList, a growable array whose store, `array`, and live count, `size`, are public. Many
 * tests turn on the difference between live items, below `size`, and slots, below the capacity:
 * the indexer reaches any slot, while searching, enumerating and sorting stop at `size`. Removals
 * reset the slot they free, but Clear() only sets the count to zero. The sort tests are
 * parameterised and run once for each of the two stable sorts. The helpers at the top build lists
 * and read them back.
 */
#include "game/util/FastList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Sorted by key; the tag records the original position so stability is visible.
struct Keyed {
    int key = 0;
    int tag = 0;
    // Compares the tag as well as the key, so two items with equal keys in the wrong order do not
    // pass as equal.
    bool operator==(const Keyed&) const = default;
};

// Gives 1, 0 or -1 from two comparisons, which cannot overflow as a subtraction of keys could. For
// keys 1 and 2 it is 0 - 1 = -1, meaning left comes first.
int32_t ByKey(const Keyed& left, const Keyed& right) {
    return (left.key > right.key) - (left.key < right.key);
}

// The list starts without a store, so one to 32 items leave it with a capacity of 32. Several
// tests rely on those spare slots.
FastList<int> ListOf(std::initializer_list<int> items) {
    FastList<int> list;
    for (int item : items) list.Add(item);
    return list;
}

// Reads the store directly up to `size`, so that checks of the contents do not depend on the
// indexer or the enumerator.
std::vector<int> Items(const FastList<int>& list) {
    std::vector<int> items;
    for (int32_t i = 0; i < list.size; ++i) items.push_back(list.array[i]);
    return items;
}

// ---- construction and growth

TEST(FastList, DefaultHasNoArray) {
    FastList<int> list;
    EXPECT_FALSE(list.array);
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Count(), 0);
}

// A negative request is treated like zero: no store is made and nothing is thrown.
TEST(FastList, SizedConstructor) {
    struct Case {
        int32_t requested;
        int32_t capacity;
        bool hasArray;
    };
    const Case cases[] = {{-3, 0, false}, {0, 0, false}, {1, 1, true}, {10, 10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        FastList<int> list(c.requested);
        EXPECT_EQ(static_cast<bool>(list.array), c.hasArray);
        EXPECT_EQ(list.Capacity(), c.capacity);
        EXPECT_EQ(list.Count(), 0);
    }
}

// A full list doubles its capacity, but to no less than 32. From 10 the eleventh add gives 32
// because 20 is too small, from 40 the next add gives 80, and from nothing 65 adds go through 32
// and 64 to 128.
TEST(FastList, GrowthDoublesWithMinimumOf32) {
    struct Case {
        int32_t initialCapacity;
        int adds;
        int32_t capacity;
    };
    const Case cases[] = {
        {0, 1, 32},   {0, 32, 32}, {0, 33, 64},  {0, 65, 128}, {10, 10, 10},
        {10, 11, 32}, {1, 2, 32},  {40, 40, 40}, {40, 41, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.initialCapacity << " then " << c.adds << " adds");
        FastList<int> list(c.initialCapacity);
        for (int i = 0; i < c.adds; ++i) list.Add(i * 7);
        EXPECT_EQ(list.Capacity(), c.capacity);
        ASSERT_EQ(list.Count(), c.adds);
        for (int i = 0; i < c.adds; ++i) EXPECT_EQ(list[i], i * 7);
    }
}

TEST(FastList, GrowthOnlyWhenFull) {
    FastList<int> list(10);
    // The address of the store serves as the sign of a reallocation: it must hold for the ten adds
    // that fit and change on the eleventh.
    int* store = list.array.data();
    for (int i = 0; i < 10; ++i) list.Add(i);
    EXPECT_EQ(list.array.data(), store);
    list.Add(10);
    EXPECT_NE(list.array.data(), store);
}

TEST(FastList, MovedFromListIsEmpty) {
    FastList<int> list = ListOf({1, 2, 3});
    FastList<int> moved(std::move(list));
    EXPECT_EQ(Items(moved), (std::vector<int>{1, 2, 3}));
    // The count has to be reset with the array. A leftover size of 3 over no store would be
    // outside the capacity, and the Add below would throw.
    EXPECT_EQ(list.Count(), 0);  // NOLINT(bugprone-use-after-move): checking the moved-from state
    EXPECT_FALSE(list.array);
    list.Add(4);
    EXPECT_EQ(Items(list), std::vector<int>{4});
}

// ---- indexer

TEST(FastList, IndexerReachesSlotsBeyondSize) {
    FastList<int> list = ListOf({1, 2});
    // The store has 32 slots, so slot 20 exists although only two items are live. Writing it does
    // not change the count.
    list[20] = 99;
    EXPECT_EQ(list[20], 99);
    EXPECT_EQ(list.array[20], 99);
    EXPECT_EQ(list.Count(), 2);
}

TEST(FastList, IndexerOutsideCapacityThrows) {
    struct Case {
        int32_t capacity;
        int32_t index;
    };
    // Valid indexes run from 0 to capacity - 1, so an index equal to the capacity is refused, and
    // a list with no store refuses even 0.
    const Case cases[] = {{0, 0}, {0, -1}, {32, 32}, {32, -1}, {32, 1000}, {5, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " index " << c.index);
        FastList<int> list(c.capacity);
        EXPECT_THROW(list[c.index], std::out_of_range);
        // The const indexer is a separate overload and needs the same bounds check.
        const FastList<int>& view = list;
        EXPECT_THROW(view[c.index], std::out_of_range);
    }
}

TEST(FastList, OperationsRefuseSizeOutsideCapacity) {
    FastList<int> list = ListOf({1, 2, 3});
    // `size` is a public field that callers can set to anything. Here it becomes 33 on 32 slots,
    // and each operation must notice before it touches the store.
    list.size = list.Capacity() + 1;
    EXPECT_THROW(list.Add(4), std::out_of_range);
    EXPECT_THROW(list.Contains(4), std::out_of_range);
    EXPECT_THROW(list.Pop(), std::out_of_range);
    EXPECT_THROW(list.Sort([](const int& a, const int& b) { return a - b; }), std::out_of_range);
    list.size = -1;
    EXPECT_THROW(list.Add(4), std::out_of_range);
    EXPECT_THROW(list.RemoveAtFast(0), std::out_of_range);
    // With a valid size restored, the items are intact, which shows that the refused calls wrote
    // nothing over them.
    list.size = 3;
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
}

// ---- adding

TEST(FastList, AddUniqueSkipsPresentItems) {
    FastList<int> list = ListOf({1, 2});
    list.AddUnique(2);
    list.AddUnique(3);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
}

// Room is made before the search, so adding 2 to a full list grows the store from 3 to 32 even
// though 2 is already there and is not added.
TEST(FastList, AddUniqueOnFullListGrowsEvenWhenPresent) {
    FastList<int> list(3);
    list.Add(1);
    list.Add(2);
    list.Add(3);
    list.AddUnique(2);
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3}));
}

TEST(FastList, AddRangeKeepsOrder) {
    FastList<int> list = ListOf({1});
    const std::vector<int> more{2, 3, 4};
    list.AddRange(more);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 4}));
}

TEST(FastList, AddRangeOfItselfAddsEachItemOnce) {
    FastList<int> list(3);
    list.AddRange(std::vector<int>{1, 2, 3});
    // The list is full, so this call must grow while reading from itself. The number of items to
    // add has to be fixed beforehand; a loop up to the live count would chase its own end.
    list.AddRange(list);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2, 3, 1, 2, 3}));
}

TEST(FastList, AddRangeOfOwnArraySurvivesGrowth) {
    FastList<std::string> list;
    for (int i = 0; i < 40; ++i) list.Add("item " + std::to_string(i));
    // ToArray() first trims the capacity from 64 to 40, so the list is exactly full and the very
    // next item forces growth.
    list.AddRange(list.ToArray());  // the view is the store that growth replaces
    ASSERT_EQ(list.Count(), 80);
    for (int i = 0; i < 80; ++i) EXPECT_EQ(list[i], "item " + std::to_string(i % 40));
}

TEST(FastList, AddOfOwnSlotSurvivesGrowth) {
    FastList<std::string> list;
    // Fills all 32 slots, so the next Add must reallocate. The letters wrap after 'z', and slot 0
    // holds 40 times 'a'.
    for (int i = 0; i < 32; ++i) list.Add(std::string(40, static_cast<char>('a' + i % 26)));
    // The argument is a reference into the store being replaced, so its value must be secured
    // before the old store goes away.
    list.Add(list[0]);
    EXPECT_EQ(list[32], std::string(40, 'a'));
}

// An index past the end appends: with three items, 3, 4 and 100 all give {1, 2, 3, 9}, and no gap
// is left.
TEST(FastList, InsertPlacesAndShifts) {
    struct Case {
        int32_t index;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {9, 1, 2, 3}}, {1, {1, 9, 2, 3}}, {2, {1, 2, 9, 3}},
        {3, {1, 2, 3, 9}}, {4, {1, 2, 3, 9}}, {100, {1, 2, 3, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FastList<int> list = ListOf({1, 2, 3});
        list.Insert(c.index, 9);
        EXPECT_EQ(Items(list), c.expected);
    }
}

TEST(FastList, InsertGrowsFullListAndFirstInsertCreatesArray) {
    FastList<int> empty;
    // Index 5 on an empty list is brought down to 0, and this first insert creates the store.
    empty.Insert(5, 1);
    EXPECT_EQ(empty.Capacity(), 32);
    EXPECT_EQ(Items(empty), std::vector<int>{1});

    FastList<int> full(2);
    full.Add(1);
    full.Add(2);
    full.Insert(1, 7);
    EXPECT_EQ(full.Capacity(), 32);
    EXPECT_EQ(Items(full), (std::vector<int>{1, 7, 2}));
}

// The index is checked before room is made: the list is full, yet its capacity is still 2 after
// the throw.
TEST(FastList, InsertNegativeIndexThrowsAndLeavesListAlone) {
    FastList<int> list(2);
    list.Add(1);
    list.Add(2);
    EXPECT_THROW(list.Insert(-1, 9), std::out_of_range);
    EXPECT_EQ(list.Capacity(), 2);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 2}));
}

// ---- removing

TEST(FastList, RemoveKeepsOrder) {
    // The value 2 occurs twice; one call removes the first occurrence and leaves the other.
    FastList<int> list = ListOf({1, 2, 3, 2});
    EXPECT_TRUE(list.Remove(2));
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 2}));
    EXPECT_FALSE(list.Remove(7));
    EXPECT_EQ(Items(list), (std::vector<int>{1, 3, 2}));
}

// Out-of-range indexes are ignored here, while Insert throws on a negative one. Index 31 is a real
// slot in the store of 32 but lies past the live items, so it is ignored too.
TEST(FastList, RemoveAtKeepsOrder) {
    struct Case {
        int32_t index;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {2, 3, 4}},     {1, {1, 3, 4}},    {3, {1, 2, 3}},
        {-1, {1, 2, 3, 4}}, {4, {1, 2, 3, 4}}, {31, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FastList<int> list = ListOf({1, 2, 3, 4});
        list.RemoveAt(c.index);
        EXPECT_EQ(Items(list), c.expected);
    }
}

// The last item fills the gap, so nothing is shifted but the order changes: removing index 1 from
// {1, 2, 3, 4} gives {1, 4, 3}. Removing the last index just drops that item.
TEST(FastList, RemoveAtFastMovesLastIntoGap) {
    struct Case {
        int32_t index;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {0, {4, 2, 3}},     {1, {1, 4, 3}},    {3, {1, 2, 3}},
        {-1, {1, 2, 3, 4}}, {4, {1, 2, 3, 4}}, {31, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        FastList<int> list = ListOf({1, 2, 3, 4});
        list.RemoveAtFast(c.index);
        EXPECT_EQ(Items(list), c.expected);
    }
}

TEST(FastList, RemoveFastOfFirstOfFourLeavesOldLastInSlotZero) {
    FastList<int> list = ListOf({10, 20, 30, 40});
    EXPECT_TRUE(list.RemoveFast(10));
    EXPECT_EQ(list[0], 40);
    EXPECT_EQ(Items(list), (std::vector<int>{40, 20, 30}));
    EXPECT_FALSE(list.RemoveFast(10));
    EXPECT_EQ(list.Count(), 3);
}

// A list that never had a store must not gain one through a removal.
TEST(FastList, RemovalsOnEmptyListDoNothing) {
    FastList<int> list;
    EXPECT_FALSE(list.Remove(1));
    EXPECT_FALSE(list.RemoveFast(1));
    list.RemoveAt(0);
    list.RemoveAtFast(0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.array);
}

// Every removal must clear the slot it frees, or the store keeps the item alive.
TEST(FastList, RemovalsClearTheFreedSlot) {
    using Removal = void (*)(FastList<std::shared_ptr<int>>&, const std::shared_ptr<int>&);
    struct Case {
        const char* name;
        Removal remove;
        // Removing one of three items frees slot 2 whichever index was given, because the rest
        // closes up or the last item moves.
        int32_t freedSlot;
    };
    const Case cases[] = {
        {"Remove", [](auto& l, const auto& p) { ASSERT_TRUE(l.Remove(p)); }, 2},
        {"RemoveAt", [](auto& l, const auto&) { l.RemoveAt(0); }, 2},
        {"RemoveFast", [](auto& l, const auto& p) { ASSERT_TRUE(l.RemoveFast(p)); }, 2},
        {"RemoveAtFast", [](auto& l, const auto&) { l.RemoveAtFast(0); }, 2},
        {"RemoveAtFast last", [](auto& l, const auto&) { l.RemoveAtFast(2); }, 2},
        {"Pop", [](auto& l, const auto&) { (void)l.Pop(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FastList<std::shared_ptr<int>> list;
        std::weak_ptr<int> watched;
        {
            // These pointers must go out of scope before the checks, so that the list's store is
            // the only thing that could still keep the item alive.
            auto first = std::make_shared<int>(1);
            auto last = std::make_shared<int>(3);
            list.Add(first);
            list.Add(std::make_shared<int>(2));
            list.Add(last);
            // The removed item is the last one for Pop and "RemoveAtFast last", the first
            // otherwise.
            const bool removesLast =
                std::string(c.name) == "Pop" || std::string(c.name) == "RemoveAtFast last";
            // A weak pointer observes the removed item without owning it, so it expires as soon as
            // the store lets go.
            watched = removesLast ? std::weak_ptr<int>(last) : std::weak_ptr<int>(first);
            c.remove(list, first);
        }
        EXPECT_EQ(list.Count(), 2);
        EXPECT_TRUE(watched.expired());
        EXPECT_EQ(list[c.freedSlot], nullptr);
    }
}

// With a copyable item the shift or fill leaves the old value behind unless the slot is cleared.
TEST(FastList, RemovalsResetTheFreedSlotToDefault) {
    using Removal = void (*)(FastList<int>&);
    struct Case {
        const char* name;
        Removal remove;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"Remove", [](FastList<int>& l) { ASSERT_TRUE(l.Remove(2)); }, {1, 3, 4}},
        {"RemoveAt", [](FastList<int>& l) { l.RemoveAt(0); }, {2, 3, 4}},
        {"RemoveFast", [](FastList<int>& l) { ASSERT_TRUE(l.RemoveFast(2)); }, {1, 4, 3}},
        {"RemoveAtFast", [](FastList<int>& l) { l.RemoveAtFast(0); }, {4, 2, 3}},
        {"RemoveAtFast last", [](FastList<int>& l) { l.RemoveAtFast(3); }, {1, 2, 3}},
        {"Pop", [](FastList<int>& l) { EXPECT_EQ(l.Pop(), 4); }, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FastList<int> list = ListOf({1, 2, 3, 4});
        c.remove(list);
        EXPECT_EQ(Items(list), c.expected);
        // Slot 3 held 4 before the removal and lies past the new count of 3, so it is read through
        // the indexer and must be back to 0.
        EXPECT_EQ(list[3], 0);
    }
}

TEST(FastList, PopReturnsLastItem) {
    FastList<int> list = ListOf({1, 2, 3});
    EXPECT_EQ(list.Pop(), 3);
    EXPECT_EQ(list.Pop(), 2);
    EXPECT_EQ(Items(list), std::vector<int>{1});
    EXPECT_EQ(list[1], 0);
}

TEST(FastList, PopOnEmptyReturnsDefault) {
    FastList<std::string> none;
    EXPECT_EQ(none.Pop(), "");
    FastList<std::string> cleared;
    cleared.Add("kept in the slot");
    cleared.Clear();
    // Clear() left the string in slot 0. Pop() has to go by the count, give a default value and
    // leave that slot untouched.
    EXPECT_EQ(cleared.Pop(), "");
    EXPECT_EQ(cleared.Count(), 0);
    EXPECT_EQ(cleared[0], "kept in the slot");
}

// ---- searching

TEST(FastList, ContainsAndIndexOfLookOnlyAtLiveItems) {
    FastList<int> list = ListOf({5, 6, 5});
    EXPECT_EQ(list.IndexOf(5), 0);
    EXPECT_EQ(list.IndexOf(6), 1);
    EXPECT_EQ(list.IndexOf(7), -1);
    EXPECT_TRUE(list.Contains(6));
    list.RemoveAt(2);
    // Lowering the field by hand bypasses the clearing that removals do, so a search that ran past
    // the count would still find 6.
    list.size = 1;  // slot 1 still holds 6
    EXPECT_FALSE(list.Contains(6));
    EXPECT_EQ(list.IndexOf(6), -1);
}

TEST(FastList, FindReturnsFirstMatch) {
    FastList<Keyed> list;
    list.AddRange(std::vector<Keyed>{{1, 0}, {2, 1}, {2, 2}});
    // Two items have key 2; the tag shows that the one at position 1 was returned, not the later
    // one.
    EXPECT_EQ(list.Find([](const Keyed& k) { return k.key == 2; }), (Keyed{2, 1}));
    // No match gives a default item, which a caller cannot tell apart from a stored item with the
    // same value.
    EXPECT_EQ(list.Find([](const Keyed& k) { return k.key == 9; }), Keyed{});
}

// An empty Predicate, nullptr and a null function pointer each count as having no predicate:
// nothing matches and the default 0 comes back, with no exception.
TEST(FastList, FindWithoutPredicateOrItemsGivesDefault) {
    FastList<int> list = ListOf({4, 5});
    EXPECT_EQ(list.Find(FastList<int>::Predicate{}), 0);
    EXPECT_EQ(list.Find(nullptr), 0);
    bool (*none)(const int&) = nullptr;
    EXPECT_EQ(list.Find(none), 0);
    EXPECT_EQ(list.Find(FastList<int>::Predicate([](const int& v) { return v == 5; })), 5);

    FastList<int> empty;
    EXPECT_EQ(empty.Find([](const int&) { return true; }), 0);
    // The slots still hold 4 and 5 after this, so a predicate that accepts everything shows
    // whether Find stops at the count.
    list.Clear();
    EXPECT_EQ(list.Find([](const int&) { return true; }), 0);
}

// ---- ToArray, Clear, Release

TEST(FastList, ToArrayOfEmptyListGivesNoArray) {
    FastList<int> fresh;
    EXPECT_TRUE(fresh.ToArray().empty());
    EXPECT_FALSE(fresh.array);

    FastList<int> cleared = ListOf({1, 2});
    cleared.Clear();
    const std::span<int> none = cleared.ToArray();
    // With no live items ToArray() gives up the store altogether, so the 32 slots that Clear() had
    // kept are gone as well.
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none.data(), nullptr);
    EXPECT_FALSE(cleared.array);
    EXPECT_EQ(cleared.Capacity(), 0);
}

TEST(FastList, ToArrayTrimsAndReturnsOwnArray) {
    FastList<int> list = ListOf({1, 2, 3});
    ASSERT_EQ(list.Capacity(), 32);
    const std::span<int> items = list.ToArray();
    // ToArray() changes the list itself: the spare slots are cut away, and the span it returns
    // points straight at the trimmed store.
    EXPECT_EQ(list.Capacity(), 3);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items.data(), list.array.data());
    EXPECT_EQ(std::vector<int>(items.begin(), items.end()), (std::vector<int>{1, 2, 3}));
    items[1] = 20;  // a view of the store, not a copy
    EXPECT_EQ(list[1], 20);
    // The next add regrows from the trimmed capacity.
    list.Add(4);
    // Doubling 3 gives only 6, so the minimum of 32 applies. The growth replaced the store, so the
    // span in `items` must not be used any more.
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(Items(list), (std::vector<int>{1, 20, 3, 4}));
}

TEST(FastList, ToArrayOfExactlyFullListKeepsStore) {
    FastList<int> list(2);
    list.Add(1);
    list.Add(2);
    // Capacity already equals the count here, so there is nothing to trim and the store stays in
    // place.
    int* store = list.array.data();
    EXPECT_EQ(list.ToArray().data(), store);
}

// Clear() resets the count and nothing else. Old items remain reachable through the indexer, and
// stay alive, until an add overwrites their slots one at a time.
TEST(FastList, ClearKeepsSlotsAndCapacity) {
    FastList<std::string> list;
    list.Add("first");
    list.Add("second");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(list[0], "first");
    EXPECT_EQ(list[1], "second");
    list.Add("third");
    EXPECT_EQ(list[0], "third");
    EXPECT_EQ(list[1], "second");
}

TEST(FastList, ReleaseDropsArray) {
    FastList<int> list = ListOf({1, 2, 3});
    list.Release();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(list.array);
    // Unlike after Clear(), there is no store left, so even slot 0 is out of range.
    EXPECT_THROW(list[0], std::out_of_range);
    list.Add(7);
    EXPECT_EQ(list.Capacity(), 32);
    EXPECT_EQ(Items(list), std::vector<int>{7});
}

// ---- enumeration

TEST(FastList, EnumeratesLiveItems) {
    FastList<int> list = ListOf({1, 2, 3});
    list[5] = 50;  // beyond size: never yielded
    std::vector<int> seen;
    for (int v : list) seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    seen.clear();
    for (int v : list.GetEnumerator()) seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    // The const list has its own enumeration path, which must stop at the count as well.
    const FastList<int>& view = list;
    seen.clear();
    for (const int& v : view) seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));

    FastList<int> empty;
    for (int v : empty) ADD_FAILURE() << v;
}

// The enumerator compares its position with the current count at each step. From six items the
// count falls to 5, 4 and 3 while 1, 2 and 3 are seen; position 3 is then no longer below 3 and
// the loop ends.
TEST(FastList, EnumeratorStopsWhenListShrinks) {
    FastList<int> list = ListOf({1, 2, 3, 4, 5, 6});
    std::vector<int> seen;
    for (int v : list) {
        seen.push_back(v);
        (void)list.Pop();  // one gone from the end for every one seen
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(list.Count(), 3);
}

TEST(FastList, EnumeratorSeesFastRemovalFill) {
    FastList<int> list = ListOf({1, 2, 3, 4});
    std::vector<int> seen;
    for (auto it = list.begin(); it != list.end(); ++it) {
        seen.push_back(*it);
        if (*it == 2) list.RemoveAtFast(1);  // slot 1 now holds 4, slot 3 is gone
    }
    // The 4 moved into slot 1 after that slot had been visited, so it is never seen. Code that
    // removes this way while enumerating skips the item that fills the gap.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Items(list), (std::vector<int>{1, 4, 3}));
}

// The enumerator must find its item through the list and its position; a pointer into the old
// store would dangle after the first growth. The 32 original values each add one more, and those
// from 32 up add nothing, so the loop ends after 64.
TEST(FastList, EnumeratorFollowsGrowthDuringIteration) {
    FastList<int> list;
    for (int i = 0; i < 32; ++i) list.Add(i);
    std::vector<int> seen;
    for (int v : list) {
        seen.push_back(v);
        if (v < 32) list.Add(v + 32);  // the first of these replaces the store
    }
    ASSERT_EQ(seen.size(), 64u);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(seen[static_cast<std::size_t>(i)], i);
}

// A forward range may be walked more than once, which the two algorithm calls on the same list do.
TEST(FastList, EnumeratorModelsForwardRange) {
    static_assert(std::ranges::forward_range<FastList<int>>);
    static_assert(std::ranges::forward_range<const FastList<int>>);
    FastList<int> list = ListOf({3, 1, 2});
    EXPECT_EQ(std::ranges::distance(list), 3);
    EXPECT_EQ(*std::ranges::max_element(list), 3);
}

// ---- sorting

enum class SortKind { Bubble, Insertion };

// Lets one test body run against either sort. The comparer stays a template parameter, so lambdas
// and CompareFunc objects reach the list in their own type.
template <typename Compare>
void SortWith(SortKind kind, FastList<Keyed>& list, Compare&& comparer) {
    if (kind == SortKind::Bubble) {
        list.Sort(std::forward<Compare>(comparer));
    } else {
        list.InsertionSort(std::forward<Compare>(comparer));
    }
}

class FastListSort : public testing::TestWithParam<SortKind> {};

// Three items share key 1 and three share key 2. The expected tags rise within each key, 1, 3, 6
// and 0, 2, 5, which only a stable sort gives.
TEST_P(FastListSort, KeepsEqualItemsInOrder) {
    const std::vector<Keyed> input{{2, 0}, {1, 1}, {2, 2}, {1, 3}, {0, 4}, {2, 5}, {1, 6}};
    const std::vector<Keyed> expected{{0, 4}, {1, 1}, {1, 3}, {1, 6}, {2, 0}, {2, 2}, {2, 5}};
    FastList<Keyed> list;
    list.AddRange(input);
    SortWith(GetParam(), list, ByKey);
    ASSERT_EQ(list.Count(), 7);
    for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(list[i], expected[static_cast<std::size_t>(i)]) << i;
}

TEST_P(FastListSort, MatchesStableSortOnRandomData) {
    std::mt19937 random(12345);
    // Covers the empty and single-item lists, where there is nothing to compare, as well as odd
    // and larger sizes.
    for (int n : {0, 1, 2, 3, 5, 17, 64, 200}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "n " << n << " round " << round);
            // Even rounds draw keys from 0 to 5, so longer lists have many ties that test
            // stability; odd rounds spread the keys up to 1000.
            std::uniform_int_distribution<int> key(0, round % 2 == 0 ? 5 : 1000);
            std::vector<Keyed> input;
            for (int i = 0; i < n; ++i) input.push_back({key(random), i});

            FastList<Keyed> list;
            list.AddRange(input);
            SortWith(GetParam(), list, ByKey);

            std::vector<Keyed> expected = input;
            std::stable_sort(expected.begin(), expected.end(),
                             [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
            ASSERT_EQ(list.Count(), n);
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(list[i], expected[static_cast<std::size_t>(i)]) << "at " << i;
            }
        }
    }
}

TEST_P(FastListSort, HandlesReversedAndSortedInput) {
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        FastList<Keyed> list;
        // The reversed run has keys 49 down to 0, so every pair starts out of order.
        for (int i = 0; i < 50; ++i) list.Add({reversed ? 49 - i : i, i});
        SortWith(GetParam(), list, ByKey);
        for (int i = 0; i < 50; ++i) EXPECT_EQ(list[i].key, i);
    }
}

// On sorted input both sorts must stop after comparing the 39 neighbouring pairs of 40 items. The
// keys i / 3 come in runs of equal values, so ties must not count as out of order and cause more
// work.
TEST_P(FastListSort, SortedInputCostsOnePass) {
    FastList<Keyed> list;
    for (int i = 0; i < 40; ++i) list.Add({i / 3, i});
    int calls = 0;
    SortWith(GetParam(), list, [&calls](const Keyed& a, const Keyed& b) {
        ++calls;
        return ByKey(a, b);
    });
    EXPECT_EQ(calls, 39);
}

TEST_P(FastListSort, LeavesSlotsBeyondSizeAlone) {
    FastList<Keyed> list;
    list.AddRange(std::vector<Keyed>{{9, 0}, {8, 1}, {0, 2}, {1, 3}});
    // The four old items stay in their slots, and the two adds below overwrite slots 0 and 1.
    // Slots 2 and 3 still hold keys 0 and 1, smaller than the live 5 and 4, so a sort that ran
    // past the count would pull them forward.
    list.Clear();
    list.Add({5, 4});
    list.Add({4, 5});
    SortWith(GetParam(), list, ByKey);
    EXPECT_EQ(list[0], (Keyed{4, 5}));
    EXPECT_EQ(list[1], (Keyed{5, 4}));
    EXPECT_EQ(list[2], (Keyed{0, 2}));
    EXPECT_EQ(list[3], (Keyed{1, 3}));
}

TEST_P(FastListSort, AcceptsCompareFunc) {
    FastList<Keyed> list;
    list.AddRange(std::vector<Keyed>{{3, 0}, {1, 1}, {2, 2}});
    // Swapping the arguments reverses the order without a second comparison function.
    const FastList<Keyed>::CompareFunc descending = [](const Keyed& a, const Keyed& b) {
        return ByKey(b, a);
    };
    SortWith(GetParam(), list, descending);
    EXPECT_EQ(list[0].key, 3);
    EXPECT_EQ(list[1].key, 2);
    EXPECT_EQ(list[2].key, 1);
}

TEST_P(FastListSort, ThrowingComparerLosesNoItem) {
    for (int failAt : {1, 5, 20, 60}) {
        SCOPED_TRACE(failAt);
        FastList<Keyed> list;
        // 7 and 20 have no common factor, so the keys are the numbers 0 to 19, once each, in mixed
        // order.
        for (int i = 0; i < 20; ++i) list.Add({(i * 7) % 20, i});
        int calls = 0;
        EXPECT_THROW(SortWith(GetParam(), list,
                              [&](const Keyed& a, const Keyed& b) {
                                  if (++calls == failAt) throw std::runtime_error("comparer");
                                  return ByKey(a, b);
                              }),
                     std::runtime_error);
        // After an exception the order may be anything, but every item must still be there once.
        // Sorting the tags and expecting 0 to 19 would reveal an item lost or doubled while it was
        // being moved.
        std::vector<int> tags;
        for (const Keyed& k : list) tags.push_back(k.tag);
        std::sort(tags.begin(), tags.end());
        for (int i = 0; i < 20; ++i) EXPECT_EQ(tags[static_cast<std::size_t>(i)], i);
    }
}

// One item needs no comparison, so an empty comparer goes unnoticed. With two, the first
// comparison throws std::bad_function_call before anything moves, and both items keep their
// places.
TEST_P(FastListSort, EmptyCompareFuncThrowsOnlyWhenItWouldBeCalled) {
    FastList<Keyed> one;
    one.Add({1, 0});
    EXPECT_NO_THROW(SortWith(GetParam(), one, FastList<Keyed>::CompareFunc{}));
    FastList<Keyed> two;
    two.AddRange(std::vector<Keyed>{{2, 0}, {1, 1}});
    EXPECT_THROW(SortWith(GetParam(), two, FastList<Keyed>::CompareFunc{}), std::bad_function_call);
    EXPECT_EQ(two[0], (Keyed{2, 0}));
    EXPECT_EQ(two[1], (Keyed{1, 1}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FastListSort,
                         testing::Values(SortKind::Bubble, SortKind::Insertion),
                         [](const testing::TestParamInfo<SortKind>& kind) {
                             // Names the runs by sort, so a failure shows which of the two caused
                             // it.
                             return kind.param == SortKind::Bubble ? "Bubble" : "Insertion";
                         });

}  // namespace
