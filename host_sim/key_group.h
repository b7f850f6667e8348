#pragma once
// The keys of a group (the current group, a selection set) in the order they joined, with the
// number of times each key stands in it, so that asking whether an object is a member is a hash
// look-up rather than a walk over the group. It reads like a std::vector of the keys.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace hostsim {

class KeyGroup {
public:
    using value_type = int32_t;
    using const_iterator = std::vector<int32_t>::const_iterator;
    using iterator = const_iterator;

    KeyGroup() = default;
    KeyGroup(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys)
            push_back(key);
    }
    KeyGroup(const std::vector<int32_t> &keys) {
        for (int32_t key : keys)
            push_back(key);
    }

    const_iterator begin() const { return keys_.begin(); }
    const_iterator end() const { return keys_.end(); }
    std::size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    int32_t operator[](std::size_t i) const { return keys_[i]; }
    const int32_t *data() const { return keys_.data(); }
    const std::vector<int32_t> &keys() const { return keys_; }
    operator const std::vector<int32_t> &() const { return keys_; }

    bool contains(int32_t key) const { return counts_.count(key) != 0; }

    void push_back(int32_t key) {
        keys_.push_back(key);
        ++counts_[key];
    }
    const_iterator erase(const_iterator at) {
        drop(*at);
        return keys_.erase(at);
    }
    void clear() {
        keys_.clear();
        counts_.clear();
    }
    template <class Pred> friend std::size_t erase_if(KeyGroup &group, Pred pred) {
        const std::size_t before = group.keys_.size();
        std::erase_if(group.keys_, [&](int32_t key) {
            if (!pred(key))
                return false;
            group.drop(key);
            return true;
        });
        return before - group.keys_.size();
    }

    friend bool operator==(const KeyGroup &a, const KeyGroup &b) { return a.keys_ == b.keys_; }
    friend bool operator==(const KeyGroup &a, const std::vector<int32_t> &b) {
        return a.keys_ == b;
    }

private:
    void drop(int32_t key) {
        auto it = counts_.find(key);
        if (it != counts_.end() && --it->second == 0)
            counts_.erase(it);
    }

    std::vector<int32_t> keys_;
    std::unordered_map<int32_t, uint32_t> counts_;
};

} // namespace hostsim
