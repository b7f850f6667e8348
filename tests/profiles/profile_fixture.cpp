/*
 * Helpers the tests use to read and write values under HKEY_CURRENT_USER through the platform
 * registry calls. Key opens a path for reading and closes it when it goes out of scope, so each
 * helper opens its key only for as long as it needs it. registryValues and registrySubKeys list a
 * key's contents in the order the registry enumerates them, and return an empty list when the key
 * cannot be opened. writeRegistryText creates any missing keys on the path before it writes, and
 * registryText looks up one value through registryValues.
 */
#include "tests/profiles/profile_fixture.h"

namespace profiletest {

namespace reg = platform;

namespace {

// Opens the path with read access; open stays false when it fails, and then the handle is never
// closed.
struct Key {
    reg::HKEY h = 0;
    bool open = false;
    explicit Key(const std::string &path) {
        open = reg::RegOpenKeyExA(reg::HKEY_CURRENT_USER, path, 0, reg::KEY_READ, &h) ==
               reg::ERROR_SUCCESS;
    }
    ~Key() {
        if (open)
            reg::RegCloseKey(h);
    }
};

} // namespace

std::vector<RegistryValue> registryValues(const std::string &path) {
    Key key(path);
    std::vector<RegistryValue> values;
    if (!key.open)
        return values;
    // Each index is read twice: first with no buffer to learn the data size, then into a buffer of
    // that size; nameLength is reset because the first call overwrites it. The loop ends at the
    // first call that does not succeed, which includes the end of the list.
    for (reg::DWORD i = 0;; ++i) {
        RegistryValue v;
        reg::DWORD nameLength = 16384, size = 0;
        if (reg::RegEnumValueA(key.h, i, v.name, &nameLength, nullptr, &v.type, nullptr, &size) !=
            reg::ERROR_SUCCESS)
            break;
        std::vector<uint8_t> data(size);
        nameLength = 16384;
        reg::RegEnumValueA(key.h, i, v.name, &nameLength, nullptr, &v.type, data.data(), &size);
        v.text.assign(data.begin(), data.end());
        // Text is stored with its terminating zero, as writeRegistryText writes size()+1 bytes;
        // dropping it makes the text equal what was written.
        if (!v.text.empty() && v.text.back() == '\0')
            v.text.pop_back();
        values.push_back(v);
    }
    return values;
}

std::vector<std::string> registrySubKeys(const std::string &path) {
    Key key(path);
    std::vector<std::string> names;
    std::string name;
    // Names are read with a 256-character buffer, and listing stops at the first index that fails.
    for (reg::DWORD i = 0; key.open && reg::RegEnumKeyA(key.h, i, name, 256) == reg::ERROR_SUCCESS;
         ++i)
        names.push_back(name);
    return names;
}

bool registryKeyExists(const std::string &path) {
    return Key(path).open;
}

void writeRegistryText(const std::string &path, const std::string &name, const std::string &text,
                       platform::DWORD type) {
    reg::HKEY h = 0;
    // Creates any keys on the path that are missing, then writes the text with its terminating
    // zero.
    reg::RegCreateKeyExA(reg::HKEY_CURRENT_USER, path, 0, "", 0, reg::KEY_ALL_ACCESS, nullptr, &h,
                         nullptr);
    reg::RegSetValueExA(h, name, 0, type, reinterpret_cast<const uint8_t *>(text.c_str()),
                        static_cast<reg::DWORD>(text.size() + 1));
    reg::RegCloseKey(h);
}

// Returns the text of the first value with that name, or nullopt when the key or the value is
// missing.
std::optional<std::string> registryText(const std::string &path, const std::string &name) {
    for (const auto &v : registryValues(path))
        if (v.name == name)
            return v.text;
    return std::nullopt;
}

} // namespace profiletest
