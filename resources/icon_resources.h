#pragma once
// The add-in's own resources, compiled into the module.
#include <cstdint>
#include <span>
#include <string>

namespace olvek {

// The bytes of the resource of that name and type, looked up without regard to case; empty when
// there is none. Stored names are upper case ("MASK-16"); the icons are of type "CUSTOM".
std::span<const uint8_t> FindResourceBytes(const std::string &name, const std::string &type);

} // namespace olvek
