#pragma once
// How the runner installs, registers, finds and loads the add-in module, as a host does: only
// through the module's four exports and the registry.
#include "korven/extensibility.h"
#include "platform/com.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace runner {

using DllGetClassObjectFn = platform::HRESULT (*)(const platform::CLSID &, const platform::IID &,
                                                  korven::Ref<korven::IUnknown> *);
using DllRegisterServerFn = platform::HRESULT (*)();
using DllUnregisterServerFn = platform::HRESULT (*)();
using DllCanUnloadNowFn = platform::HRESULT (*)();

inline constexpr const char *kAddinProgId = "OlvekTools.Connect";
inline constexpr const char *kAddinInstallPath = "C:\\Olvek Tools\\OlvekTools.so";

class ModuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "0x80040111"
std::string hresultText(platform::HRESULT hr);

// One add-in module loaded into the process. It is unloaded only when it says that none of its
// objects lives any more; otherwise it stays loaded for the rest of the process.
class AddinModule {
public:
    // Loads the module file at a Windows path (a path starting with '/' is taken as it is).
    // Throws ModuleError when the file cannot be loaded or lacks one of the exports.
    explicit AddinModule(const std::string &windowsPath);
    ~AddinModule();
    AddinModule(const AddinModule &) = delete;
    AddinModule &operator=(const AddinModule &) = delete;

    const std::string &path() const { return path_; }
    bool loaded() const { return handle_ != nullptr; }

    platform::HRESULT registerServer();
    platform::HRESULT unregisterServer();
    platform::HRESULT canUnloadNow();
    // DllGetClassObject, then the class factory's CreateInstance for IDTExtensibility2.
    // Throws ModuleError, naming the step and its result code, when either fails.
    korven::Ref<korven::IDTExtensibility2> createAddin(const platform::CLSID &clsid);
    // True when the module is (now) unloaded.
    bool unload();

private:
    std::string path_;
    void *handle_ = nullptr;
    DllGetClassObjectFn getClassObject_ = nullptr;
    DllRegisterServerFn registerServer_ = nullptr;
    DllUnregisterServerFn unregisterServer_ = nullptr;
    DllCanUnloadNowFn canUnloadNow_ = nullptr;
};

// Copies the built module into the add-in's folder on drive C: (kAddinInstallPath) and registers
// it there through its own DllRegisterServer. Returns the installed module's Windows path.
std::string installModule(const std::filesystem::path &builtModule);

struct RegisteredClass {
    platform::CLSID clsid;
    std::string modulePath;
};
// The class of a ProgID and the module that serves it, from the classes root.
std::optional<RegisteredClass> findRegisteredClass(const std::string &progId);

// A connected add-in object with its module. The object is released before the module.
struct LoadedAddin {
    std::unique_ptr<AddinModule> module;
    korven::Ref<korven::IDTExtensibility2> addin;

    LoadedAddin() = default;
    LoadedAddin(LoadedAddin &&) = default;
    LoadedAddin &operator=(LoadedAddin &&other) noexcept;
};
// Finds the ProgID's module through the registry, loads it and creates the add-in object.
LoadedAddin loadAddin(const std::string &progId = kAddinProgId);

} // namespace runner
