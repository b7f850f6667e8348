#pragma once
// The texts of the add-in in its four languages, compiled into the module.
#include <cstdint>
#include <span>
#include <string_view>

namespace olvek {

// Views with their lengths known when compiled: a connection fills the text table from them.
struct TextTableEntry {
    int32_t id;
    std::string_view german;
    std::string_view english;
    std::string_view french;
    std::string_view italian;
};

// Every text id of the add-in with its four texts (UTF-8, none empty), in id order.
std::span<const TextTableEntry> TextTableEntries();

} // namespace olvek
