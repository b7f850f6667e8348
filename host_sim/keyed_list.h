#pragma once
// A list of records with keys, in order, whose records keep their place in memory while the
// order changes: a move or a look-up of a place costs a logarithm of the size, and a key finds its
// record in constant time whatever the order. It reads like a std::vector of the records.
#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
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
    // Owned records in order, read and walked like a vector. Between a move and the next walk
    // the order lives in the tree alone, so that a run of moves, each reading a place or two,
    // costs a logarithm per move instead of shifting the pointers behind each one.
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
        reserve(other.size());
        for (const T &item : other)
            push_back(item);
    }
    KeyedList(KeyedList &&other) noexcept { swap(other); }
    KeyedList &operator=(const KeyedList &other) {
        if (this != &other) {
            KeyedList copy(other);
            swap(copy);
        }
        return *this;
    }
    KeyedList &operator=(KeyedList &&other) noexcept {
        if (this != &other) {
            clear();
            swap(other);
        }
        return *this;
    }
    ~KeyedList() { clear(); }

    std::size_t size() const { return sizeOf(root_); }
    bool empty() const { return root_ == nullptr; }
    void reserve(std::size_t n) {
        flat_.reserve(n);
        nodes_.reserve(n);
    }

    T &operator[](std::size_t i) { return *slot(i); }
    const T &operator[](std::size_t i) const { return *slot(i); }
    T &at(std::size_t i) { return *checkedSlot(i); }
    const T &at(std::size_t i) const { return *checkedSlot(i); }
    T &front() { return *slot(0); }
    const T &front() const { return *slot(0); }
    T &back() { return *slot(size() - 1); }
    const T &back() const { return *slot(size() - 1); }

    iterator begin() { return iterator(flat().begin()); }
    iterator end() { return iterator(flat().end()); }
    const_iterator begin() const { return const_iterator(flat().cbegin()); }
    const_iterator end() const { return const_iterator(flat().cend()); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    void push_back(T item) { insertAt(size(), std::move(item)); }
    template <class... Args> T &emplace_back(Args &&...args) {
        push_back(T(std::forward<Args>(args)...));
        return back();
    }
    iterator insert(const_iterator at, T item) {
        const std::size_t i = indexOf(at);
        insertAt(i, std::move(item));
        return begin() + static_cast<std::ptrdiff_t>(i);
    }
    void pop_back() { erase(end() - 1); }
    iterator erase(const_iterator at) { return erase(at, at + 1); }
    iterator erase(const_iterator first, const_iterator last) {
        const std::size_t from = indexOf(first);
        const std::size_t count = indexOf(last) - from;
        auto [before, rest] = split(root_, from);
        auto [gone, after] = split(rest, count);
        root_ = join(before, after);
        flat_.erase(flat_.begin() + static_cast<std::ptrdiff_t>(from),
                    flat_.begin() + static_cast<std::ptrdiff_t>(from + count));
        destroy(gone);
        return begin() + static_cast<std::ptrdiff_t>(from);
    }
    void clear() {
        for (auto &[item, node] : nodes_) {
            delete item;
            delete node;
        }
        nodes_.clear();
        root_ = nullptr;
        flat_.clear();
        flatValid_ = true;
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
            for (T &item : *this)
                if (item.key == key)
                    return &item;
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
    // The position of a record of this list (size() for one it does not hold).
    std::size_t position(const T *item) const {
        auto it = nodes_.find(const_cast<T *>(item));
        return it == nodes_.end() ? size() : rank(it->second);
    }
    // Takes the record at position from out and puts it back in front of the record now at to
    // (both from 0; to counts in the list without the record, so size() - 1 puts it last).
    void move(std::size_t from, std::size_t to) {
        if (from == to)
            return;
        auto [before, rest] = split(root_, from);
        auto [moved, after] = split(rest, 1);
        auto [front, back] = split(join(before, after), to);
        root_ = join(join(front, moved), back);
        flatValid_ = false;
        readsSinceMove_ = 0;
    }

    // After keys were written in place (records numbered after they were added).
    void keysChanged() { reindex(); }

    friend bool operator==(const KeyedList &a, const KeyedList &b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    // A node of a tree in list order (a treap by random priority); size counts its subtree.
    struct Node {
        T *item;
        uint32_t priority;
        std::size_t size = 1;
        Node *left = nullptr, *right = nullptr, *parent = nullptr;
    };

    static std::size_t sizeOf(const Node *n) { return n ? n->size : 0; }
    static void update(Node *n) {
        n->size = 1 + sizeOf(n->left) + sizeOf(n->right);
        if (n->left)
            n->left->parent = n;
        if (n->right)
            n->right->parent = n;
    }
    // The two trees as one, a's records in front; the result has no parent.
    static Node *join(Node *a, Node *b) {
        Node *root = merge(a, b);
        if (root)
            root->parent = nullptr;
        return root;
    }
    static Node *merge(Node *a, Node *b) {
        if (!a)
            return b;
        if (!b)
            return a;
        if (a->priority > b->priority) {
            a->right = merge(a->right, b);
            update(a);
            return a;
        }
        b->left = merge(a, b->left);
        update(b);
        return b;
    }
    // The first k records and the rest, each without a parent.
    static std::pair<Node *, Node *> split(Node *n, std::size_t k) {
        auto parts = cut(n, k);
        if (parts.first)
            parts.first->parent = nullptr;
        if (parts.second)
            parts.second->parent = nullptr;
        return parts;
    }
    static std::pair<Node *, Node *> cut(Node *n, std::size_t k) {
        if (!n)
            return {nullptr, nullptr};
        if (sizeOf(n->left) >= k) {
            auto [l, r] = cut(n->left, k);
            n->left = r;
            update(n);
            return {l, n};
        }
        auto [l, r] = cut(n->right, k - sizeOf(n->left) - 1);
        n->right = l;
        update(n);
        return {n, r};
    }
    Node *select(std::size_t i) const {
        Node *n = root_;
        for (;;) {
            const std::size_t left = sizeOf(n->left);
            if (i < left) {
                n = n->left;
            } else if (i == left) {
                return n;
            } else {
                i -= left + 1;
                n = n->right;
            }
        }
    }
    static std::size_t rank(const Node *n) {
        std::size_t r = sizeOf(n->left);
        for (; n->parent; n = n->parent)
            if (n == n->parent->right)
                r += sizeOf(n->parent->left) + 1;
        return r;
    }

    T *slot(std::size_t i) const {
        if (flatValid_)
            return flat_[i];
        // Reading place after place: walk once and read the walk.
        if (++readsSinceMove_ > size() / 16 + 8)
            return flat()[i];
        return select(i)->item;
    }
    T *checkedSlot(std::size_t i) const {
        if (i >= size())
            throw std::out_of_range("KeyedList::at");
        return slot(i);
    }
    // The records in order, walked again after moves.
    Slots &flat() const {
        if (!flatValid_) {
            flat_.clear();
            std::vector<Node *> path;
            for (Node *n = root_; n || !path.empty(); n = n->right) {
                for (; n; n = n->left)
                    path.push_back(n);
                n = path.back();
                path.pop_back();
                flat_.push_back(n->item);
            }
            flatValid_ = true;
        }
        return flat_;
    }
    std::size_t indexOf(const_iterator at) const {
        return static_cast<std::size_t>(at.base() - flat().cbegin());
    }
    void insertAt(std::size_t i, T item) {
        auto record = std::make_unique<T>(std::move(item));
        auto node = std::make_unique<Node>(Node{record.get(), nextPriority()});
        if (flatValid_ && flat_.size() == flat_.capacity())
            flat_.reserve(std::max<std::size_t>(8, 2 * flat_.capacity()));
        nodes_.emplace(record.get(), node.get());
        if (flatValid_)
            flat_.insert(flat_.begin() + static_cast<std::ptrdiff_t>(i), record.get());
        T *added = record.release();
        Node *n = node.release();
        if (i == size()) {
            root_ = join(root_, n);
        } else {
            auto [before, after] = split(root_, i);
            root_ = join(join(before, n), after);
        }
        if (!byKey_.emplace(added->key, added).second)
            repeated_.insert(added->key);
    }
    void destroy(Node *n) {
        if (!n)
            return;
        destroy(n->left);
        destroy(n->right);
        forget(n->item);
        nodes_.erase(n->item);
        delete n->item;
        delete n;
    }
    uint32_t nextPriority() {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return seed_;
    }
    void swap(KeyedList &other) noexcept {
        std::swap(root_, other.root_);
        std::swap(nodes_, other.nodes_);
        std::swap(flat_, other.flat_);
        std::swap(flatValid_, other.flatValid_);
        std::swap(readsSinceMove_, other.readsSinceMove_);
        std::swap(seed_, other.seed_);
        std::swap(byKey_, other.byKey_);
        std::swap(repeated_, other.repeated_);
    }

    void reindex() {
        byKey_.clear();
        repeated_.clear();
        for (T &item : *this)
            if (!byKey_.emplace(item.key, &item).second)
                repeated_.insert(item.key);
    }
    void forget(const T *item) {
        auto it = byKey_.find(item->key);
        if (it != byKey_.end() && it->second == item)
            byKey_.erase(it);
    }

    Node *root_ = nullptr;
    std::unordered_map<T *, Node *> nodes_; // every record's node
    mutable Slots flat_;                    // the order as last walked
    mutable bool flatValid_ = true;
    mutable std::size_t readsSinceMove_ = 0;
    uint32_t seed_ = 2463534242u;
    std::unordered_map<int32_t, T *> byKey_; // the first record of each key
    std::unordered_set<int32_t> repeated_;   // keys of more than one record: found by a walk
};

} // namespace hostsim
