#pragma once
// The attributes of one property list by name, for a caller that gets or creates many names in
// the same list without asking the host for each one (a name that is missing would make the host
// raise an error for every look-up).
#include "korven/graphics.h"

#include <optional>
#include <string>
#include <unordered_map>

namespace olvek {

class AttributeIndex {
public:
    // Reads the names of the list in one walk. When the walk fails, every look-up asks the host
    // by name, ignoring its failure, as a single GetOrCreateAttribute does.
    explicit AttributeIndex(korven::Ref<korven::IProperties> list);
    // GetOrCreateAttribute on the list; the attributes it removes and adds are kept in the index.
    // Only this index's own changes are seen: the list must not change behind it.
    korven::Ref<korven::IProperty> getOrCreate(const std::string &name, int32_t type);

private:
    korven::Ref<korven::IProperty> find(const std::string &name);

    korven::Ref<korven::IProperties> list_;
    // The first property of each name, as the host's look-up by name (with case) finds it.
    std::optional<std::unordered_map<std::string, korven::Ref<korven::IProperty>>> byName_;
};

} // namespace olvek
