#pragma once
// A copy of a registry key with everything below it, kept in memory, so that a profile that a
// failed save has half-written can be put back exactly as it was (value types included).
#include "platform/registry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

class RegistryKeyCopy {
public:
    // Copies hive\path; a missing key is remembered as missing.
    RegistryKeyCopy(platform::HKEY hive, std::string path);
    // Deletes the key as it is now and writes the copy back (nothing when it was missing).
    void restore() const;

private:
    struct Value {
        std::string name;
        platform::DWORD type = 0;
        std::vector<uint8_t> data;
    };
    struct Key {
        std::string name;
        std::vector<Value> values;
        std::vector<Key> keys;
    };
    static bool read(platform::HKEY parent, const std::string &path, Key &key);
    static void write(platform::HKEY parent, const std::string &path, const Key &key);

    platform::HKEY hive_;
    std::string path_;
    bool existed_ = false;
    Key top_;
};

} // namespace olvek
