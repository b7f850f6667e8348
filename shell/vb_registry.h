#pragma once
// Writing one text value under HKEY_LOCAL_MACHINE.
#include <string>

namespace olvek {

// Sets the value as REG_SZ in an existing key; a key that is missing or that the user may not
// write is skipped without a message.
void WriteRegistryString(const std::string &keyPath, const std::string &valueName,
                         const std::string &data);

} // namespace olvek
