/*
 * Loads add-in modules with dlopen after mapping their Windows path to a host path, and resolves
 * the four exports as soon as a module is opened. installModule copies the built module into place
 * and then loads that copy only long enough to call its DllRegisterServer. loadAddin finds the
 * ProgID's class and module path in the registry, loads the module and creates the add-in object
 * through the module's class factory. A module is closed only when its DllCanUnloadNow reports
 * S_OK, and a LoadedAddin releases its object before its module.
 */
#include "runner/module_loader.h"

#include "platform/paths.h"

#include <cstdio>
#include <dlfcn.h>
#include <system_error>

namespace fs = std::filesystem;

namespace runner {

namespace {

// Throws when the path lies on no drive of the simulated machine.
fs::path realPath(const std::string &windowsPath) {
    auto real = platform::hostPath(windowsPath);
    if (!real)
        throw ModuleError("The module path " + windowsPath + " lies on no drive of this machine.");
    return *real;
}

template <class Fn> Fn exportOf(void *handle, const char *name, const std::string &path) {
    void *symbol = dlsym(handle, name);
    if (!symbol)
        throw ModuleError(path + " does not export " + name + ".");
    return reinterpret_cast<Fn>(symbol);
}

} // namespace

std::string hresultText(platform::HRESULT hr) {
    char buf[16];
    // The cast prints a negative HRESULT as its bit pattern, such as 0x80004005; ten characters
    // and the terminator fit in the buffer.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
    return buf;
}

AddinModule::AddinModule(const std::string &windowsPath) : path_(windowsPath) {
    fs::path real = realPath(windowsPath);
    // RTLD_NOW resolves every symbol at load time, so missing dependencies fail here instead of at
    // the first call. RTLD_LOCAL keeps the module's symbols out of the global namespace.
    handle_ = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char *why = dlerror();
        throw ModuleError("Cannot load " + windowsPath + ": " + (why ? why : "unknown error"));
    }
    // A constructor that throws runs no destructor, so the handle is closed here before the error
    // is passed on.
    try {
        getClassObject_ = exportOf<DllGetClassObjectFn>(handle_, "DllGetClassObject", path_);
        registerServer_ = exportOf<DllRegisterServerFn>(handle_, "DllRegisterServer", path_);
        unregisterServer_ = exportOf<DllUnregisterServerFn>(handle_, "DllUnregisterServer", path_);
        canUnloadNow_ = exportOf<DllCanUnloadNowFn>(handle_, "DllCanUnloadNow", path_);
    } catch (...) {
        dlclose(handle_);
        handle_ = nullptr;
        throw;
    }
}

AddinModule::~AddinModule() {
    unload();
}

platform::HRESULT AddinModule::registerServer() {
    // After unload the handle is null: these calls return E_UNEXPECTED, and canUnloadNow returns
    // S_OK.
    return handle_ ? registerServer_() : platform::E_UNEXPECTED;
}

platform::HRESULT AddinModule::unregisterServer() {
    return handle_ ? unregisterServer_() : platform::E_UNEXPECTED;
}

platform::HRESULT AddinModule::canUnloadNow() {
    return handle_ ? canUnloadNow_() : platform::S_OK;
}

korven::Ref<korven::IDTExtensibility2> AddinModule::createAddin(const platform::CLSID &clsid) {
    if (!handle_)
        throw ModuleError(path_ + " is not loaded.");
    korven::Ref<korven::IUnknown> object;
    platform::HRESULT hr = getClassObject_(clsid, platform::IID_IClassFactory, &object);
    auto factory = korven::query<korven::IClassFactory>(object);
    // A success code still fails when the object has no IClassFactory; the message then shows that
    // success code.
    if (platform::FAILED(hr) || !factory)
        throw ModuleError("DllGetClassObject of " + path_ + " failed with " + hresultText(hr) +
                          ".");
    korven::Ref<korven::IUnknown> instance;
    hr = factory->CreateInstance(nullptr, korven::IDTExtensibility2::IID, instance);
    auto addin = korven::query<korven::IDTExtensibility2>(instance);
    if (platform::FAILED(hr) || !addin)
        throw ModuleError("The class factory of " + path_ + " failed with " + hresultText(hr) +
                          ".");
    return addin;
}

bool AddinModule::unload() {
    // Already unloaded counts as success, so the destructor can call unload after an explicit one.
    if (!handle_)
        return true;
    // Code of objects that are still alive would vanish with the module.
    if (canUnloadNow_() != platform::S_OK)
        return false;
    dlclose(handle_);
    handle_ = nullptr;
    return true;
}

std::string installModule(const fs::path &builtModule) {
    std::error_code ec;
    if (!fs::is_regular_file(builtModule, ec))
        throw ModuleError("The add-in module " + builtModule.string() + " does not exist.");
    fs::path target = realPath(kAddinInstallPath);
    fs::create_directories(target.parent_path(), ec);
    // A copy beside the target renamed over it: a module loaded from the old file keeps its
    // pages, where overwriting the file in place would change code under its feet.
    fs::path partial = target;
    partial += ".partial";
    // The rename runs only if the copy succeeded. Either failure removes the partial file and
    // throws.
    fs::copy_file(builtModule, partial, fs::copy_options::overwrite_existing, ec);
    if (!ec)
        fs::rename(partial, target, ec);
    if (ec) {
        fs::remove(partial, ec);
        throw ModuleError("Cannot install the add-in module as " + std::string(kAddinInstallPath) +
                          ".");
    }
    std::string installed = platform::windowsPathOf(target);
    // The installed copy is loaded only to register it; leaving this function runs the destructor,
    // which unloads it when DllCanUnloadNow allows.
    AddinModule module(installed);
    platform::HRESULT hr = module.registerServer();
    if (platform::FAILED(hr))
        throw ModuleError("DllRegisterServer of " + installed + " failed with " + hresultText(hr) +
                          ".");
    return installed;
}

std::optional<RegisteredClass> findRegisteredClass(const std::string &progId) {
    auto clsid = platform::clsidFromProgId(progId);
    if (!clsid)
        return std::nullopt;
    auto path = platform::inprocServerPath(*clsid);
    if (!path)
        return std::nullopt;
    return RegisteredClass{*clsid, *path};
}

LoadedAddin &LoadedAddin::operator=(LoadedAddin &&other) noexcept {
    if (this != &other) {
        // The current object is released while its module is still loaded, and only then is that
        // module dropped and the other's taken over.
        addin.reset();
        module.reset();
        module = std::move(other.module);
        addin = std::move(other.addin);
    }
    return *this;
}

LoadedAddin loadAddin(const std::string &progId) {
    auto registered = findRegisteredClass(progId);
    if (!registered)
        throw ModuleError(progId + " is not registered.");
    LoadedAddin result;
    // The module is loaded before the object is created, so the object's code is mapped while it
    // lives.
    result.module = std::make_unique<AddinModule>(registered->modulePath);
    result.addin = result.module->createAddin(registered->clsid);
    return result;
}

} // namespace runner
