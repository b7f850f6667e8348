#include "shell/vb_registry.h"

#include "platform/registry.h"

namespace olvek {

void WriteRegistryString(const std::string &keyPath, const std::string &valueName,
                         const std::string &data) {
    platform::HKEY key = 0;
    if (platform::RegOpenKeyExA(platform::HKEY_LOCAL_MACHINE, keyPath, 0, platform::KEY_SET_VALUE,
                                &key) != platform::ERROR_SUCCESS)
        return;
    // The data goes with its terminating zero, as a REG_SZ value is stored.
    const auto *bytes = reinterpret_cast<const uint8_t *>(data.c_str());
    platform::RegSetValueExA(key, valueName, 0, platform::REG_SZ, bytes,
                             static_cast<platform::DWORD>(data.size() + 1));
    platform::RegCloseKey(key);
}

} // namespace olvek
