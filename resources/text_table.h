#pragma once
// The texts of the add-in in its four languages, compiled into the module.
#include <cstdint>
#include <span>

namespace olvek {

struct TextTableEntry {
    int32_t id;
    const char *german;
    const char *english;
    const char *french;
    const char *italian;
};

// Every text id of the add-in with its four texts (UTF-8, none empty), in id order.
std::span<const TextTableEntry> TextTableEntries();

} // namespace olvek
