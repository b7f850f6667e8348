#pragma once
// An ordered collection whose items may carry a key: items stay in the order they were added,
// keys are compared without regard to case, and an item is found by its key or by its position
// counted from 1. A failed lookup raises, as the host's collections do, so CollectionHasKey
// works on it.
#include "custom_settings/definition_fields.h"
#include "korven/host_error.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace olvek {

template <class T> class KeyedCollection {
public:
    // An empty key adds the item without one. A key that is taken raises 457.
    void Add(T item, const std::string &key = {}) {
        if (!key.empty()) {
            auto [it, added] = index_.emplace(UpperText(key), items_.size());
            if (!added)
                korven::raiseError(kErrKeyTaken, korven::kRuntimeSource,
                                   "This key is already associated with an element of this "
                                   "collection");
        }
        items_.push_back(std::move(item));
    }
    // Raises 5 (invalid procedure call) for a key that names no item.
    T &Item(const std::string &key) {
        auto it = index_.find(UpperText(key));
        if (it == index_.end())
            korven::raiseError(korven::kErrInvalidProcedureCall);
        return items_[it->second];
    }
    // Raises 9 (subscript out of range) outside 1 to Count.
    T &Item(int32_t position) {
        if (position < 1 || static_cast<std::size_t>(position) > items_.size())
            korven::raiseError(korven::kErrSubscriptOutOfRange);
        return items_[static_cast<std::size_t>(position - 1)];
    }
    bool Contains(const std::string &key) const { return index_.contains(UpperText(key)); }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }

private:
    static constexpr int32_t kErrKeyTaken = 457;
    std::vector<T> items_;
    std::unordered_map<std::string, std::size_t> index_;
};

} // namespace olvek
