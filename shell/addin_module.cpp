/*
 * Exports the module's class-object entry points and keeps the counts that decide whether the
 * module may be unloaded. DllGetClassObject hands out a ConnectFactory, whose construction and
 * destruction move gLiveFactories and whose LockServer moves gServerLocks. DllCanUnloadNow reads
 * those counts together with live Connect objects and loaded forms. Registration and class-object
 * requests first call AdoptModulePath, so platform::modulePath() names the module file before it
 * is written to the registry.
 */
#include "shell/addin_module.h"

#include "platform/ui/form.h"

#include "korven/extensibility.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "shell/connect.h"

#include <atomic>
#include <dlfcn.h>
#include <filesystem>
#include <new>

namespace olvek {

namespace {

// Atomic counters read by DllCanUnloadNow through LiveFactories and ServerLocks.
std::atomic<int32_t> gLiveFactories{0};
std::atomic<int32_t> gServerLocks{0};

// dladdr needs an address inside this module.
const char kModuleAnchor = 0;

// A string that does not parse as a GUID matches no interface.
bool isInterface(const std::string &iid, const platform::IID &wanted) {
    auto id = platform::guidFromString(iid);
    return id && *id == wanted;
}

class ConnectFactory : public virtual korven::IClassFactory {
public:
    ConnectFactory() { ++gLiveFactories; }
    ~ConnectFactory() override { --gLiveFactories; }
    ConnectFactory(const ConnectFactory &) = delete;
    ConnectFactory &operator=(const ConnectFactory &) = delete;

    korven::HResult CreateInstance(const korven::Ref<korven::IUnknown> &outer,
                                   const std::string &iid,
                                   korven::Ref<korven::IUnknown> &object) override {
        object.reset();
        // Aggregation is refused: any outer object yields CLASS_E_NOAGGREGATION, and object is
        // left empty.
        if (outer)
            return platform::CLASS_E_NOAGGREGATION;
        auto extensibility = platform::guidFromString(korven::IDTExtensibility2::IID);
        // Only IUnknown or IDTExtensibility2 may be requested from the factory.
        if (!isInterface(iid, platform::IID_IUnknown) && !isInterface(iid, *extensibility))
            return platform::E_NOINTERFACE;
        try {
            object = std::make_shared<Connect>();
        } catch (const std::bad_alloc &) {
            return platform::E_OUTOFMEMORY;
        } catch (...) {
            return platform::E_FAIL;
        }
        return platform::S_OK;
    }

    korven::HResult LockServer(bool lock) override {
        if (lock) {
            ++gServerLocks;
            return platform::S_OK;
        }
        // Unlocking never takes the count below zero. On failure compare_exchange_weak reloads
        // held and the loop retries, and an unlock with no lock held returns E_UNEXPECTED.
        int32_t held = gServerLocks.load();
        while (held > 0 && !gServerLocks.compare_exchange_weak(held, held - 1)) {
        }
        return held > 0 ? platform::S_OK : platform::E_UNEXPECTED;
    }
};

} // namespace

void AdoptModulePath() {
    Dl_info info{};
    if (!dladdr(&kModuleAnchor, &info) || !info.dli_fname || !*info.dli_fname)
        return;
    std::error_code ec;
    std::filesystem::path real = std::filesystem::absolute(info.dli_fname, ec);
    if (ec)
        return;
    std::string own = platform::windowsPathOf(real);
    // A path such as "C:\..." counts as lying on a drive; any other path only fills an empty
    // module path and never replaces one set earlier.
    bool onDrive = own.size() > 2 && own[1] == ':';
    if (onDrive || platform::modulePath().empty())
        platform::setModulePath(own);
}

int32_t LiveFactories() {
    return gLiveFactories.load();
}

int32_t ServerLocks() {
    return gServerLocks.load();
}

void ResetServerLocks() {
    gServerLocks = 0;
}

} // namespace olvek

using namespace platform;

HRESULT DllGetClassObject(const CLSID &rclsid, const IID &riid,
                          korven::Ref<korven::IUnknown> *ppv) {
    if (!ppv)
        return E_POINTER;
    ppv->reset();
    // The class is checked before the interface, so an unknown class reports
    // CLASS_E_CLASSNOTAVAILABLE whatever riid is.
    if (rclsid != olvek::CLSID_Connect)
        return CLASS_E_CLASSNOTAVAILABLE;
    if (riid != IID_IClassFactory && riid != IID_IUnknown)
        return E_NOINTERFACE;
    try {
        olvek::AdoptModulePath();
        *ppv = std::make_shared<olvek::ConnectFactory>();
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT DllRegisterServer() {
    try {
        olvek::AdoptModulePath();
        // The server is registered under the module path just adopted.
        if (!registerInprocServer(olvek::kConnectProgId, olvek::CLSID_Connect, modulePath()))
            return SELFREG_E_CLASS;
        // The connection only writes into the host's key for the add-in; it is made here.
        HKEY key;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, olvek::kHostAddinKey, 0, "",
                            REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return SELFREG_E_CLASS;
        RegCloseKey(key);
    } catch (...) {
        return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT DllUnregisterServer() {
    try {
        bool ok = unregisterInprocServer(olvek::kConnectProgId, olvek::CLSID_Connect);
        LONG r = RegDeleteKeyA(HKEY_LOCAL_MACHINE, olvek::kHostAddinKey);
        // An add-in key that is already missing counts as removed, but a failure to unregister the
        // server still fails the call.
        ok = ok && (r == ERROR_SUCCESS || r == ERROR_FILE_NOT_FOUND);
        return ok ? S_OK : SELFREG_E_CLASS;
    } catch (...) {
        return SELFREG_E_CLASS;
    }
}

HRESULT DllCanUnloadNow() {
    // A form left loaded (the connection keeps the hidden toolbox) still runs the module's code.
    bool inUse = olvek::Connect::LiveObjects() > 0 || olvek::LiveFactories() > 0 ||
                 olvek::ServerLocks() > 0 || !platform::loadedForms().empty();
    return inUse ? S_FALSE : S_OK;
}
