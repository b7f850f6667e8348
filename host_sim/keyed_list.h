#pragma once
// A list of records with keys, in order, whose records keep their place in memory while the
// order changes: moving one shifts pointers, not records, and a key finds its record in constant
// time whatever the order. It reads like a std::vector of the records.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace hostsim {

template <class T> class KeyedList {
    // Owned records; plain pointers, so that a move shifts them with one memmove.
    using Slots = std::vector<T *>;

public:
    template <bool Const> class Iter {
        using Base =
            std::conditional_t<Const, typename Slots::const_iterator, typename Slots::iterator>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using iterator_concept = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T &, T &>;
        using pointer = std::conditional_t<Const, const T *, T *>;

        Iter() = default;
        explicit Iter(Base base) : base_(base) {}
        template <bool C>
        requires(Const && !C) Iter(const Iter<C> &other) : base_(other.base()) {}

        reference operator*() const { return **base_; }
        pointer operator->() const { return *base_; }
        reference operator[](difference_type n) const { return *base_[n]; }
        Iter &operator++() {
            ++base_;
            return *this;
        }
        Iter operator++(int) { return Iter(base_++); }
        Iter &operator--() {
            --base_;
            return *this;
        }
        Iter operator--(int) { return Iter(base_--); }
        Iter &operator+=(difference_type n) {
            base_ += n;
            return *this;
        }
        Iter &operator-=(difference_type n) {
            base_ -= n;
            return *this;
        }
        friend Iter operator+(Iter it, difference_type n) { return it += n; }
        friend Iter operator+(difference_type n, Iter it) { return it += n; }
        friend Iter operator-(Iter it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iter &a, const Iter &b) { return a.base_ - b.base_; }
        friend bool operator==(const Iter &a, const Iter &b) { return a.base_ == b.base_; }
        friend auto operator<=>(const Iter &a, const Iter &b) { return a.base_ <=> b.base_; }

        Base base() const { return base_; }

    private:
        Base base_{};
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;
    using value_type = T;
    using size_type = std::size_t;

    KeyedList() = default;
    KeyedList(const KeyedList &other) {
        slots_.reserve(other.size());
        for (const T &item : other)
            push_back(item);
    }
    KeyedList(KeyedList &&other) noexcept
        : slots_(std::move(other.slots_)), byKey_(std::move(other.byKey_)),
          repeated_(std::move(other.repeated_)) {
        other.slots_.clear();
        other.byKey_.clear();
        other.repeated_.clear();
    }
    KeyedList &operator=(const KeyedList &other) {
        if (this != &other) {
            KeyedList copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    KeyedList &operator=(KeyedList &&other) noexcept {
        if (this != &other) {
            clear();
            std::swap(slots_, other.slots_);
            std::swap(byKey_, other.byKey_);
            std::swap(repeated_, other.repeated_);
        }
        return *this;
    }
    ~KeyedList() { clear(); }

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    void reserve(std::size_t n) { slots_.reserve(n); }

    T &operator[](std::size_t i) { return *slots_[i]; }
    const T &operator[](std::size_t i) const { return *slots_[i]; }
    T &at(std::size_t i) { return *slots_.at(i); }
    const T &at(std::size_t i) const { return *slots_.at(i); }
    T &front() { return *slots_.front(); }
    const T &front() const { return *slots_.front(); }
    T &back() { return *slots_.back(); }
    const T &back() const { return *slots_.back(); }

    iterator begin() { return iterator(slots_.begin()); }
    iterator end() { return iterator(slots_.end()); }
    const_iterator begin() const { return const_iterator(slots_.begin()); }
    const_iterator end() const { return const_iterator(slots_.end()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void push_back(T item) { insert(end(), std::move(item)); }
    template <class... Args> T &emplace_back(Args &&...args) {
        push_back(T(std::forward<Args>(args)...));
        return back();
    }
    iterator insert(const_iterator at, T item) {
        auto slot = std::make_unique<T>(std::move(item));
        T *added = slot.get();
        auto it = slots_.insert(at.base(), added);
        slot.release();
        if (!byKey_.emplace(added->key, added).second)
            repeated_.insert(added->key);
        return iterator(it);
    }
    void pop_back() { erase(end() - 1); }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        for (auto it = first.base(); it != last.base(); ++it) {
            forget(*it);
            delete *it;
        }
        return iterator(slots_.erase(first.base(), last.base()));
    }
    void clear() {
        for (T *item : slots_)
            delete item;
        slots_.clear();
        byKey_.clear();
        repeated_.clear();
    }
    template <class Pred> friend std::size_t erase_if(KeyedList &list, Pred pred) {
        const std::size_t before = list.size();
        for (std::size_t i = list.size(); i-- > 0;)
            if (pred(list[i]))
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return before - list.size();
    }

    // The record of the key (the first in order when a key is repeated), or nullptr.
    T *find(int32_t key) {
        if (repeated_.count(key)) {
            for (T *item : slots_)
                if (item->key == key)
                    return item;
            return nullptr;
        }
        auto it = byKey_.find(key);
        if (it == byKey_.end())
            return nullptr;
        if (it->second->key != key) { // records swapped or a key written over: index again
            reindex();
            return find(key);
        }
        return it->second;
    }
    // The position of a record of this list.
    std::size_t position(const T *item) const {
        return static_cast<std::size_t>(std::find(slots_.begin(), slots_.end(), item) -
                                        slots_.begin());
    }
    // Takes the record at position from out and puts it back in front of the record now at to
    // (both from 0; to counts in the list without the record, so size() - 1 puts it last).
    void move(std::size_t from, std::size_t to) {
        T **slots = slots_.data();
        T *moved = slots[from];
        if (from < to)
            std::memmove(slots + from, slots + from + 1, (to - from) * sizeof(T *));
        else if (to < from)
            std::memmove(slots + to + 1, slots + to, (from - to) * sizeof(T *));
        slots[to] = moved;
    }

    // After keys were written in place (records numbered after they were added).
    void keysChanged() { reindex(); }

    friend bool operator==(const KeyedList &a, const KeyedList &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void reindex() {
        byKey_.clear();
        repeated_.clear();
        for (T *item : slots_)
            if (!byKey_.emplace(item->key, item).second)
                repeated_.insert(item->key);
    }
    void forget(const T *item) {
        auto it = byKey_.find(item->key);
        if (it != byKey_.end() && it->second == item)
            byKey_.erase(it);
    }

    Slots slots_;
    std::unordered_map<int32_t, T *> byKey_; // the first record of each key
    std::unordered_set<int32_t> repeated_;   // keys of more than one record: found by a walk
};

} // namespace hostsim
