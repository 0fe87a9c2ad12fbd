#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <ranges>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

// A growable list that trades order and checks for speed. The backing store and the item count
// are public: callers may index `array` directly, `Clear` only resets the count, and the fast
// removals fill the gap with the last item instead of shifting.
//
// What stays checked: the list indexer compares with the capacity (never with `size`) and throws
// std::out_of_range outside it, and every operation that touches slots throws std::out_of_range
// when `size` has been set outside 0..capacity, so a misused public field fails loudly instead of
// writing past the store.
//
// Move-only: a copy would be a hidden allocation.
template <typename T>
class FastList {
public:
    // Fixed-length owning store; its length is the list's capacity and an empty one is the
    // absent array. Indexing it is unchecked, which is the point of exposing it.
    class Array {
    public:
        Array() = default;
        explicit Array(int32_t length)
            : items_(length > 0 ? std::make_unique<T[]>(static_cast<std::size_t>(length))
                                : nullptr),
              length_(length > 0 ? length : 0) {}

        Array(Array&& other) noexcept
            : items_(std::move(other.items_)), length_(std::exchange(other.length_, 0)) {}
        Array& operator=(Array&& other) noexcept {
            items_ = std::move(other.items_);
            length_ = std::exchange(other.length_, 0);
            return *this;
        }

        int32_t Length() const noexcept { return length_; }
        explicit operator bool() const noexcept { return items_ != nullptr; }

        T& operator[](int32_t i) noexcept { return items_[i]; }
        const T& operator[](int32_t i) const noexcept { return items_[i]; }

        T* data() noexcept { return items_.get(); }
        const T* data() const noexcept { return items_.get(); }
        T* begin() noexcept { return items_.get(); }
        T* end() noexcept { return items_.get() + length_; }
        const T* begin() const noexcept { return items_.get(); }
        const T* end() const noexcept { return items_.get() + length_; }

    private:
        std::unique_ptr<T[]> items_;
        int32_t length_ = 0;
    };

    // Greater than 0 when `left` belongs after `right`.
    using CompareFunc = std::function<int32_t(const T&, const T&)>;
    using Predicate = std::function<bool(const T&)>;

    struct Sentinel {};

    // Reads the list's `array` and `size` anew at every step, so it survives growth and stops
    // early when the list shrinks under it.
    template <bool Const>
    class BasicIterator {
        using List = std::conditional_t<Const, const FastList, FastList>;

    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;
        using iterator_concept = std::forward_iterator_tag;

        BasicIterator() = default;
        BasicIterator(List* list, int32_t index) : list_(list), index_(index) {}

        reference operator*() const { return (*list_)[index_]; }
        BasicIterator& operator++() {
            ++index_;
            return *this;
        }
        BasicIterator operator++(int) {
            BasicIterator before = *this;
            ++index_;
            return before;
        }

        friend bool operator==(const BasicIterator& a, const BasicIterator& b) {
            return a.list_ == b.list_ && a.index_ == b.index_;
        }
        friend bool operator==(const BasicIterator& it, Sentinel) {
            return it.index_ >= it.list_->size;
        }

    private:
        List* list_ = nullptr;
        int32_t index_ = 0;
    };

    using Iterator = BasicIterator<false>;
    using ConstIterator = BasicIterator<true>;

    Array array;
    int32_t size = 0;

    FastList() = default;
    explicit FastList(int32_t capacity) {
        if (capacity > 0) array = Array(capacity);
    }

    FastList(const FastList&) = delete;
    FastList& operator=(const FastList&) = delete;
    FastList(FastList&& other) noexcept
        : array(std::move(other.array)), size(std::exchange(other.size, 0)) {}
    FastList& operator=(FastList&& other) noexcept {
        array = std::move(other.array);
        size = std::exchange(other.size, 0);
        return *this;
    }

    int32_t Count() const noexcept { return size; }
    int32_t Capacity() const noexcept { return array.Length(); }

    // Compared with the capacity only: slots at and beyond `size` stay reachable.
    T& operator[](int32_t i) {
        CheckSlot(i);
        return array[i];
    }
    const T& operator[](int32_t i) const {
        CheckSlot(i);
        return array[i];
    }

    // Items are taken by value so that adding one of the list's own slots stays valid across
    // growth.
    void Add(T item) {
        CheckSize();
        if (size == Capacity()) Allocate();
        array[size++] = std::move(item);
    }

    // Grows even when the item turns out to be present, so a full list always gains room.
    void AddUnique(T item) {
        CheckSize();
        if (size == Capacity()) Allocate();
        if (!Contains(item)) array[size++] = std::move(item);
    }

    template <std::ranges::input_range R>
    requires std::convertible_to<std::ranges::range_reference_t<R>, T>
    void AddRange(R&& items) {
        if constexpr (std::is_same_v<std::remove_cvref_t<R>, FastList>) {
            if (&items == this) {
                // Walking our own live size while adding would never end: take the count once.
                CheckSize();
                const int32_t count = size;
                for (int32_t i = 0; i < count; ++i) Add(array[i]);
                return;
            }
        }
        if constexpr (std::ranges::contiguous_range<R> && std::ranges::sized_range<R> &&
                      std::is_same_v<std::ranges::range_value_t<R>, T>) {
            if (Overlaps(std::ranges::data(items), std::ranges::size(items))) {
                // A view of our own store (ToArray) would dangle once Add grows: copy it first.
                std::vector<T> snapshot(std::ranges::begin(items), std::ranges::end(items));
                for (T& item : snapshot) Add(std::move(item));
                return;
            }
        }
        for (auto&& item : items) Add(std::forward<decltype(item)>(item));
    }

    // A negative index has no slot to go to: throws std::out_of_range and leaves the list as is.
    void Insert(int32_t index, T item) {
        if (index < 0) throw std::out_of_range("FastList::Insert: negative index");
        CheckSize();
        if (size == Capacity()) Allocate();
        if (index >= size) {
            array[size++] = std::move(item);
            return;
        }
        for (int32_t i = size; i > index; --i) array[i] = std::move(array[i - 1]);
        array[index] = std::move(item);
        ++size;
    }

    bool Remove(const T& item) {
        const int32_t index = IndexOf(item);
        if (index < 0) return false;
        RemoveAt(index);
        return true;
    }

    void RemoveAt(int32_t index) {
        CheckSize();
        if (index < 0 || index >= size) return;
        --size;
        for (int32_t i = index; i < size; ++i) array[i] = std::move(array[i + 1]);
        // Cleared so the store does not keep the item alive.
        array[size] = T{};
    }

    bool RemoveFast(const T& item) {
        const int32_t index = IndexOf(item);
        if (index < 0) return false;
        RemoveAtFast(index);
        return true;
    }

    void RemoveAtFast(int32_t index) {
        CheckSize();
        if (index < 0 || index >= size) return;
        const int32_t last = size - 1;
        if (index != last) array[index] = std::move(array[last]);
        array[last] = T{};
        --size;
    }

    bool Contains(const T& item) const { return IndexOf(item) >= 0; }

    int32_t IndexOf(const T& item) const {
        CheckSize();
        for (int32_t i = 0; i < size; ++i) {
            if (array[i] == item) return i;
        }
        return -1;
    }

    T Pop() {
        CheckSize();
        if (size == 0) return T{};
        --size;
        T item = std::move(array[size]);
        array[size] = T{};
        return item;
    }

    // The list's own store, trimmed to `size`, not a copy: it stays valid until the list next
    // grows, trims or is released. Empty (null data) for an empty list.
    std::span<T> ToArray() {
        Trim();
        return std::span<T>(array.data(), static_cast<std::size_t>(array.Length()));
    }

    // Stable bubble sort; each pass starts just before the first disorder of the previous one,
    // so nearly sorted lists cost close to one pass. `comparer` must not change the list.
    template <typename Compare = CompareFunc>
    requires std::is_invocable_r_v<int32_t, Compare&, const T&, const T&>
    void Sort(Compare&& comparer) {
        CheckSize();
        const int32_t n = size;
        int32_t start = 0;
        while (start < n - 1) {
            int32_t next = start;
            bool exchanged = false;
            for (int32_t i = start; i < n - 1; ++i) {
                if (std::invoke(comparer, std::as_const(array[i]), std::as_const(array[i + 1])) >
                    0) {
                    std::swap(array[i], array[i + 1]);
                    exchanged = true;
                } else if (!exchanged) {
                    next = i == 0 ? 0 : i - 1;
                }
            }
            if (!exchanged) break;
            start = next;
        }
    }

    // Stable insertion sort. `comparer` must not change the list.
    template <typename Compare = CompareFunc>
    requires std::is_invocable_r_v<int32_t, Compare&, const T&, const T&>
    void InsertionSort(Compare&& comparer) {
        CheckSize();
        if (size < 2) return;
        for (int32_t k = 1; k < size; ++k) {
            T value = std::move(array[k]);
            int32_t hole = k;
            try {
                while (hole > 0 && std::invoke(comparer, std::as_const(array[hole - 1]),
                                               std::as_const(value)) > 0) {
                    array[hole] = std::move(array[hole - 1]);
                    --hole;
                }
            } catch (...) {
                // Put the item being placed back into the gap so a throwing comparer loses nothing.
                array[hole] = std::move(value);
                throw;
            }
            array[hole] = std::move(value);
        }
    }

    // A null or empty predicate finds nothing.
    template <typename Match = Predicate>
    T Find(Match&& match) const {
        if constexpr (std::is_null_pointer_v<std::remove_cvref_t<Match>>) {
            return T{};
        } else {
            static_assert(std::is_invocable_r_v<bool, Match&, const T&>,
                          "FastList::Find needs a predicate over const T&");
            if constexpr (!std::is_function_v<std::remove_reference_t<Match>> &&
                          std::is_constructible_v<bool, Match&>) {
                if (!static_cast<bool>(match)) return T{};
            }
            CheckSize();
            for (int32_t i = 0; i < size; ++i) {
                if (std::invoke(match, array[i])) return array[i];
            }
            return T{};
        }
    }

    Iterator begin() { return Iterator(this, 0); }
    Sentinel end() { return {}; }
    ConstIterator begin() const { return ConstIterator(this, 0); }
    Sentinel end() const { return {}; }

    std::ranges::subrange<Iterator, Sentinel> GetEnumerator() { return {begin(), end()}; }
    std::ranges::subrange<ConstIterator, Sentinel> GetEnumerator() const {
        return {begin(), end()};
    }

    // Constant time: the slots keep their items and the capacity stays.
    void Clear() noexcept { size = 0; }

    void Release() noexcept {
        Clear();
        array = Array();
    }

private:
    void CheckSlot(int32_t i) const {
        if (i < 0 || i >= Capacity()) throw std::out_of_range("FastList: index outside capacity");
    }

    void CheckSize() const {
        if (size < 0 || size > Capacity()) {
            throw std::out_of_range("FastList: size outside 0..capacity");
        }
    }

    bool Overlaps(const T* p, std::size_t count) const {
        if (!array || count == 0) return false;
        // std::less gives a total order even across unrelated allocations.
        std::less<const T*> less;
        return less(p, array.end()) && less(array.begin(), p + count);
    }

    // Doubles, but to at least 32 slots, so small lists do not regrow step by step.
    void Allocate() {
        constexpr int32_t kMinimum = 32;
        constexpr int32_t kMaximum = std::numeric_limits<int32_t>::max();
        const int32_t old = Capacity();
        if (old == kMaximum) throw std::length_error("FastList: capacity exhausted");
        int32_t capacity = old > kMaximum / 2 ? kMaximum : old * 2;
        if (capacity < kMinimum) capacity = kMinimum;
        Array grown(capacity);
        // All old slots move, not only the first `size`: cleared slots stay readable by index.
        if (size >= 1) {
            for (int32_t i = 0; i < old; ++i) grown[i] = std::move(array[i]);
        }
        array = std::move(grown);
    }

    void Trim() {
        if (size <= 0) {
            array = Array();
            return;
        }
        CheckSize();
        // Already exact: the store is kept rather than replaced by an equal one.
        if (size == Capacity()) return;
        Array trimmed(size);
        for (int32_t i = 0; i < size; ++i) trimmed[i] = std::move(array[i]);
        array = std::move(trimmed);
    }
};
