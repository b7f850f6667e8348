/*
 * Copies a registry key tree into memory when constructed and writes it back on restore. read
 * recurses through a key's values and subkeys, and write recreates them parent first. restore
 * deletes the current key through cRegistry before writing. A small owning handle closes each key
 * it opened when its scope ends, whether the function returns or raises.
 */
#include "profiles/profile_backup.h"

#include "korven/host_error.h"
#include "shell/registry.h"

namespace olvek {

namespace reg = platform;

namespace {

// Closes the key only when the open reported success, so a failed open never closes the zero
// handle.
class Handle {
public:
    Handle() = default;
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    ~Handle() {
        if (open_)
            reg::RegCloseKey(handle_);
    }
    reg::HKEY *out() { return &handle_; }
    reg::HKEY get() const { return handle_; }
    bool opened(reg::LONG result) {
        open_ = result == reg::ERROR_SUCCESS;
        return open_;
    }

private:
    reg::HKEY handle_ = 0;
    bool open_ = false;
};

constexpr reg::DWORD kNameCapacity = 16384; // the longest name the registry allows

} // namespace

RegistryKeyCopy::RegistryKeyCopy(platform::HKEY hive, std::string path)
    : hive_(hive), path_(std::move(path)) {
    // A key that cannot be opened for reading is recorded as missing, and restore then only
    // deletes.
    existed_ = read(hive_, path_, top_);
}

bool RegistryKeyCopy::read(platform::HKEY parent, const std::string &path, Key &key) {
    Handle h;
    if (!h.opened(reg::RegOpenKeyExA(parent, path, 0, reg::KEY_READ, h.out())))
        return false;
    // Each value is enumerated twice: first without a data buffer to learn its size, then again
    // into a buffer of that size. A zero-size value skips the second call. The loop stops at the
    // first index the enumeration does not accept.
    for (reg::DWORD index = 0;; ++index) {
        Value value;
        reg::DWORD nameLength = kNameCapacity, size = 0;
        if (reg::RegEnumValueA(h.get(), index, value.name, &nameLength, nullptr, &value.type,
                               nullptr, &size) != reg::ERROR_SUCCESS)
            break;
        value.data.resize(size);
        // The name length is an in-out count, so it is reset to the full capacity before the
        // second call.
        nameLength = kNameCapacity;
        if (size && reg::RegEnumValueA(h.get(), index, value.name, &nameLength, nullptr,
                                       &value.type, value.data.data(), &size) != reg::ERROR_SUCCESS)
            break;
        key.values.push_back(std::move(value));
    }
    std::string name;
    // Subkeys are read recursively, each opened relative to this key. A child that cannot be
    // opened is left out rather than failing its parent.
    for (reg::DWORD index = 0;
         reg::RegEnumKeyA(h.get(), index, name, kNameCapacity) == reg::ERROR_SUCCESS; ++index) {
        Key child;
        child.name = name;
        if (read(h.get(), name, child))
            key.keys.push_back(std::move(child));
    }
    return true;
}

void RegistryKeyCopy::write(platform::HKEY parent, const std::string &path, const Key &key) {
    Handle h;
    if (!h.opened(reg::RegCreateKeyExA(parent, path, 0, "", reg::REG_OPTION_NON_VOLATILE,
                                       reg::KEY_ALL_ACCESS, nullptr, h.out(), nullptr)))
        korven::raiseError(kErrRegistry, "cRegistry", "Cannot restore the registry key " + path);
    for (const Value &v : key.values)
        if (reg::RegSetValueExA(h.get(), v.name, 0, v.type, v.data.data(),
                                static_cast<reg::DWORD>(v.data.size())) != reg::ERROR_SUCCESS)
            korven::raiseError(kErrRegistryWrite, "cRegistry",
                               "Cannot restore the registry value " + v.name);
    // Children are written after the parent's values, each created below the parent's open handle.
    for (const Key &child : key.keys)
        write(h.get(), child.name, child);
}

void RegistryKeyCopy::restore() const {
    cRegistry registry;
    registry.setClassKey(hive_);
    registry.setSectionKey(path_);
    // The present key is deleted first, so values and subkeys added since the copy do not survive
    // the restore.
    registry.DeleteKey();
    if (existed_)
        write(hive_, path_, top_);
}

} // namespace olvek
