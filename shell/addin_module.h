#pragma once
// The add-in module's exports: the host registers the module, asks it for the class factory of
// Connect, and unloads it when no object of it lives.
//
// Module path rule: the module's own file wins when it lies on a drive of the machine; otherwise
// (a build folder, or the add-in linked into a program) the path its installer set is kept.
#include "korven/ref.h"
#include "platform/com.h"

#include <cstdint>

namespace olvek {

inline constexpr const char *kConnectProgId = "OlvekTools.Connect";
inline constexpr platform::CLSID CLSID_Connect = {
    0x7C1E4A52, 0x3B9D, 0x4F06, {0xA8, 0xE1, 0x5D, 0x2C, 0x90, 0xB7, 0xF3, 0xA4}};
// The host finds its add-ins under this machine-wide key, one sub-key per ProgID.
inline constexpr const char *kHostAddinKey =
    "SOFTWARE\\Halvren\\KORVEN\\AddIns\\OlvekTools.Connect";

// Applies the module path rule above to platform::modulePath().
void AdoptModulePath();

// Class factories alive and server locks held: like Connect objects, they keep the module loaded.
int32_t LiveFactories();
int32_t ServerLocks();
void ResetServerLocks();

} // namespace olvek

extern "C" {
platform::HRESULT DllGetClassObject(const platform::CLSID &rclsid, const platform::IID &riid,
                                    korven::Ref<korven::IUnknown> *ppv);
platform::HRESULT DllRegisterServer();
platform::HRESULT DllUnregisterServer();
platform::HRESULT DllCanUnloadNow();
}
