// The module's exports called directly (the add-in is linked into this program too), and the
// runner's loader driving the real built module on a temporary machine.
#include "platform/com.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "runner/module_loader.h"
#include "shell/addin_module.h"
#include "shell/connect.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>
#include <optional>
#include <type_traits>
#include <vector>

using namespace platform;

// These fail the build if an export's signature drifts from the pointer type the runner's loader
// casts its looked-up symbols to.
static_assert(std::is_same_v<decltype(&DllGetClassObject), runner::DllGetClassObjectFn>);
static_assert(std::is_same_v<decltype(&DllRegisterServer), runner::DllRegisterServerFn>);
static_assert(std::is_same_v<decltype(&DllUnregisterServer), runner::DllUnregisterServerFn>);
static_assert(std::is_same_v<decltype(&DllCanUnloadNow), runner::DllCanUnloadNowFn>);

namespace {

// guidToString yields the braced upper-case text, as the Guid test shows, so this key matches what
// registration writes.
const std::string kClassKey = "CLSID\\" + guidToString(olvek::CLSID_Connect);

// An empty name reads the key's default value. Returns nullopt when the key cannot be opened or
// the value is missing or not REG_SZ. The first query only learns the size, the second fills the
// buffer, and the string ends at the first NUL in it.
std::optional<std::string> textValue(HKEY root, const std::string &path,
                                     const std::string &name = "") {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    DWORD type = 0, size = 0;
    std::optional<std::string> result;
    if (RegQueryValueExA(key, name, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_SZ) {
        std::vector<uint8_t> data(size);
        RegQueryValueExA(key, name, nullptr, &type, data.data(), &size);
        result = std::string(reinterpret_cast<const char *>(data.data()));
    }
    RegCloseKey(key);
    return result;
}

bool keyExists(HKEY root, const std::string &path) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

// The result code is checked with EXPECT, so a failure is recorded but the test goes on; callers
// assert on the returned factory.
korven::Ref<korven::IClassFactory> connectFactory() {
    korven::Ref<korven::IUnknown> object;
    EXPECT_EQ(DllGetClassObject(olvek::CLSID_Connect, IID_IClassFactory, &object), S_OK);
    return korven::query<korven::IClassFactory>(object);
}

class ModuleExports : public ::testing::Test {
protected:
    // Each test owns its own TempMachine, built before the test body and destroyed after it.
    support::TempMachine machine_;
};

} // namespace

// Parsing takes either case, printing gives upper case, and an interface ID survives the round
// trip. The bad cases show that braces are required, exactly 32 hex digits in 8-4-4-4-12 groups,
// and that empty text is refused.
TEST(Guid, TextRoundTripAndMalformedTexts) {
    auto g = guidFromString("{7c1e4a52-3b9d-4f06-a8e1-5d2c90b7f3a4}");
    ASSERT_TRUE(g);
    EXPECT_EQ(*g, olvek::CLSID_Connect);
    EXPECT_EQ(guidToString(*g), "{7C1E4A52-3B9D-4F06-A8E1-5D2C90B7F3A4}");
    EXPECT_EQ(guidFromString(guidToString(IID_IClassFactory)), IID_IClassFactory);

    struct Case {
        const char *name;
        const char *text;
    } bad[] = {
        {"no braces", "7C1E4A52-3B9D-4F06-A8E1-5D2C90B7F3A4"},
        {"one digit short", "{7C1E4A52-3B9D-4F06-A8E1-5D2C90B7F3A}"},
        {"not a hex digit", "{7C1E4A52-3B9D-4F06-A8E1-5D2C90B7F3AG}"},
        {"dash misplaced", "{7C1E4A523-B9D-4F06-A8E1-5D2C90B7F3A4}"},
        {"empty", ""},
    };
    for (const auto &c : bad)
        EXPECT_FALSE(guidFromString(c.text)) << c.name;
}

TEST_F(ModuleExports, RegistrationWritesClassAndHostKeysAndUnregistrationRemovesThem) {
    ASSERT_EQ(DllRegisterServer(), S_OK);

    // The ProgID key's default value is the ProgID itself, and its CLSID subkey holds the braced
    // class text.
    EXPECT_EQ(textValue(HKEY_CLASSES_ROOT, "OlvekTools.Connect"), "OlvekTools.Connect");
    EXPECT_EQ(textValue(HKEY_CLASSES_ROOT, "OlvekTools.Connect\\CLSID"),
              "{7C1E4A52-3B9D-4F06-A8E1-5D2C90B7F3A4}");
    EXPECT_EQ(textValue(HKEY_CLASSES_ROOT, kClassKey), "OlvekTools.Connect");
    EXPECT_EQ(textValue(HKEY_CLASSES_ROOT, kClassKey + "\\ProgID"), "OlvekTools.Connect");
    // Linked into this program the module lies on no drive, so the installer's path stays.
    EXPECT_EQ(textValue(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32"),
              "C:\\Olvek Tools\\OlvekTools.so");
    EXPECT_EQ(textValue(HKEY_CLASSES_ROOT, kClassKey + "\\InprocServer32", "ThreadingModel"),
              "Apartment");
    // The connection's description write opens this key; it must be there and writable.
    HKEY hostKey;
    // Must open with KEY_SET_VALUE, because later the description is written into it.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                            "SOFTWARE\\Halvren\\KORVEN\\AddIns\\OlvekTools.Connect", 0,
                            KEY_SET_VALUE, &hostKey),
              ERROR_SUCCESS);
    RegCloseKey(hostKey);

    ASSERT_EQ(DllUnregisterServer(), S_OK);
    // After unregistration only the shared "CLSID\" parent stays; the ProgID key and the class key
    // are gone.
    for (const std::string &path :
         {std::string("OlvekTools.Connect"), kClassKey, std::string("CLSID\\")})
        EXPECT_EQ(keyExists(HKEY_CLASSES_ROOT, path), path == "CLSID\\") << path;
    // The add-in's own host key is removed, while its "AddIns" parent stays.
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, olvek::kHostAddinKey));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN\\AddIns"));
    // Nothing left to remove is no failure.
    EXPECT_EQ(DllUnregisterServer(), S_OK);
}

TEST_F(ModuleExports, RegistrationWithoutWriteRightFails) {
    struct Case {
        const char *name;
        HKEY hive;
        const char *readOnly;
    } cases[] = {
        {"classes root", HKEY_CLASSES_ROOT, "CLSID"},
        {"host's add-in keys", HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN\\AddIns"},
    };
    // Each case makes one parent key read-only, expects SELFREG_E_CLASS, then makes it writable
    // again before the next case; a failed reset stops the test with ASSERT.
    for (const auto &c : cases) {
        ASSERT_TRUE(setKeyReadOnly(c.hive, c.readOnly, true)) << c.name;
        EXPECT_EQ(DllRegisterServer(), SELFREG_E_CLASS) << c.name;
        ASSERT_TRUE(setKeyReadOnly(c.hive, c.readOnly, false)) << c.name;
    }
}

TEST_F(ModuleExports, ClassObjectOnlyForConnectAsFactory) {
    const IID extensibility = *guidFromString(korven::IDTExtensibility2::IID);
    const CLSID other = *guidFromString("{00000000-1111-2222-3333-444444444444}");
    struct Case {
        const char *name;
        CLSID clsid;
        IID iid;
        HRESULT expected;
    } cases[] = {
        {"factory", olvek::CLSID_Connect, IID_IClassFactory, S_OK},
        {"unknown", olvek::CLSID_Connect, IID_IUnknown, S_OK},
        {"other class", other, IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
        {"not a factory interface", olvek::CLSID_Connect, extensibility, E_NOINTERFACE},
    };
    for (const auto &c : cases) {
        // Pre-filled with a dummy object, so a failing call that left the output untouched would
        // be caught by the EXPECT_FALSE below.
        korven::Ref<korven::IUnknown> object = std::make_shared<korven::IUnknown>();
        EXPECT_EQ(DllGetClassObject(c.clsid, c.iid, &object), c.expected) << c.name;
        // On success the object must be a class factory whether IClassFactory or IUnknown was
        // asked for.
        EXPECT_EQ(korven::query<korven::IClassFactory>(object) != nullptr, c.expected == S_OK)
            << c.name;
        if (c.expected != S_OK) {
            EXPECT_FALSE(object) << c.name;
        }
    }
    // A null output pointer is refused with E_POINTER before anything is created.
    EXPECT_EQ(DllGetClassObject(olvek::CLSID_Connect, IID_IClassFactory, nullptr), E_POINTER);
}

// CreateInstance takes the interface ID as text. Lower-case text and IUnknown are accepted, while
// another interface or text that is no ID gives E_NOINTERFACE. Any outer object gives
// CLASS_E_NOAGGREGATION. Every success is queryable both as Connect and as IDTExtensibility2.
TEST_F(ModuleExports, FactoryCreatesConnect) {
    auto factory = connectFactory();
    ASSERT_TRUE(factory);
    struct Case {
        const char *name;
        std::string iid;
        bool aggregated;
        HRESULT expected;
    } cases[] = {
        {"connection interface", korven::IDTExtensibility2::IID, false, S_OK},
        {"lower-case IID", "{b65ad801-abaf-11d0-bb8b-00a0c90f2744}", false, S_OK},
        {"unknown", guidToString(IID_IUnknown), false, S_OK},
        {"other interface", korven::IClassFactory::IID, false, E_NOINTERFACE},
        {"not an IID", "IDTExtensibility2", false, E_NOINTERFACE},
        {"aggregated", korven::IDTExtensibility2::IID, true, CLASS_E_NOAGGREGATION},
    };
    for (const auto &c : cases) {
        korven::Ref<korven::IUnknown> outer;
        if (c.aggregated)
            outer = std::make_shared<korven::IUnknown>();
        korven::Ref<korven::IUnknown> object;
        EXPECT_EQ(factory->CreateInstance(outer, c.iid, object), c.expected) << c.name;
        EXPECT_EQ(korven::query<olvek::Connect>(object) != nullptr, c.expected == S_OK) << c.name;
        EXPECT_EQ(korven::query<korven::IDTExtensibility2>(object) != nullptr, c.expected == S_OK)
            << c.name;
    }
}

// DllCanUnloadNow reports S_OK only while no factory, no Connect and no server lock lives. Two
// references to one Connect keep it alive until the last is released.
TEST_F(ModuleExports, UnloadsOnlyWhenNothingOfItLives) {
    ASSERT_EQ(DllCanUnloadNow(), S_OK);
    auto factory = connectFactory();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a factory lives";
    korven::Ref<korven::IUnknown> connect;
    ASSERT_EQ(factory->CreateInstance(nullptr, korven::IDTExtensibility2::IID, connect), S_OK);
    factory.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "a Connect lives";
    auto second = connect;
    connect.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "the Connect is still held";
    second.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);

    factory = connectFactory();
    // The lock outlives the factory that took it. A second factory releases it, and one unlock
    // more than the locks taken gives E_UNEXPECTED.
    EXPECT_EQ(factory->LockServer(true), S_OK);
    factory.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE) << "locked";
    factory = connectFactory();
    EXPECT_EQ(factory->LockServer(false), S_OK);
    EXPECT_EQ(factory->LockServer(false), E_UNEXPECTED) << "more unlocks than locks";
    factory.reset();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ModuleExports, ModuleOutsideTheDrivesKeepsTheInstallersPath) {
    // The add-in is linked into this test program, so with the installer's path already set
    // AdoptModulePath keeps it. Once the path is cleared, it takes a path that starts with '/'.
    olvek::AdoptModulePath();
    EXPECT_EQ(modulePath(), "C:\\Olvek Tools\\OlvekTools.so");
    setModulePath("");
    olvek::AdoptModulePath();
    EXPECT_FALSE(modulePath().empty());
    EXPECT_EQ(modulePath().front(), '/') << modulePath();
}

namespace {

class ModuleLoader : public ::testing::Test {
protected:
    support::TempMachine machine_;
};

} // namespace

// A host sees the four entry points and nothing else of the add-in.
TEST(ModuleSymbols, OnlyTheFourEntryPointsAreExported) {
    // Loads the separately built module with RTLD_LOCAL, so symbol lookups go to that file and not
    // to the copy linked into this program. Internal functions and globals must resolve to null.
    void *module = dlopen(OLVEK_BUILT_MODULE, RTLD_LAZY | RTLD_LOCAL);
    ASSERT_TRUE(module) << dlerror();
    const struct {
        const char *symbol;
        bool exported;
    } cases[] = {
        {"DllGetClassObject", true},
        {"DllRegisterServer", true},
        {"DllUnregisterServer", true},
        {"DllCanUnloadNow", true},
        {"_ZN5olvek19ResetConnectGlobalsEv", false}, // olvek::ResetConnectGlobals()
        {"_ZN5olvek8gHostAppE", false},              // olvek::gHostApp
    };
    for (const auto &c : cases)
        EXPECT_EQ(dlsym(module, c.symbol) != nullptr, c.exported) << c.symbol;
    dlclose(module);
}

TEST_F(ModuleLoader, InstallsRegistersFindsAndLoadsTheBuiltModule) {
    // Wherever an installer claimed it to be, the module's real place wins.
    setModulePath("D:\\Elsewhere\\OlvekTools.so");
    // installModule places the file at the installer's C: path and returns that path, whatever
    // modulePath held before.
    ASSERT_EQ(runner::installModule(OLVEK_BUILT_MODULE), "C:\\Olvek Tools\\OlvekTools.so");
    EXPECT_TRUE(std::filesystem::is_regular_file(machine_.real("C:\\Olvek Tools\\OlvekTools.so")));

    auto registered = runner::findRegisteredClass("OlvekTools.Connect");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->clsid, olvek::CLSID_Connect);
    EXPECT_EQ(registered->modulePath, "C:\\Olvek Tools\\OlvekTools.so");
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, olvek::kHostAddinKey));

    // While the loaded add-in lives, the module refuses to unload. Once the add-in is released,
    // canUnloadNow gives S_OK and unload succeeds.
    runner::LoadedAddin loaded = runner::loadAddin();
    ASSERT_TRUE(loaded.addin);
    EXPECT_EQ(modulePath(), "C:\\Olvek Tools\\OlvekTools.so");
    // The object comes from the loaded module, not from the copy of the add-in in this program.
    EXPECT_EQ(olvek::Connect::LiveObjects(), 0);
    EXPECT_EQ(loaded.module->canUnloadNow(), S_FALSE);
    EXPECT_FALSE(loaded.module->unload());
    EXPECT_TRUE(loaded.module->loaded());

    loaded.addin.reset();
    EXPECT_EQ(loaded.module->canUnloadNow(), S_OK);
    EXPECT_TRUE(loaded.module->unload());
    EXPECT_FALSE(loaded.module->loaded());
}

TEST_F(ModuleLoader, FailuresAreReportedNotCrashed) {
    // Both an install from a missing file and a load with nothing registered throw ModuleError.
    EXPECT_THROW(runner::installModule(machine_.root() / "missing.so"), runner::ModuleError);
    EXPECT_THROW(runner::loadAddin(), runner::ModuleError) << "not registered";

    struct Case {
        const char *name;
        std::string modulePath;
    } cases[] = {
        {"file missing", "C:\\Olvek Tools\\Gone.so"},
        {"not a module", "C:\\Olvek Tools\\Olvektools.ini"},
        {"drive not mapped", "Q:\\OlvekTools.so"},
        {"a folder", "/"},
    };
    // Gives the "not a module" case an existing file that is not a loadable module.
    machine_.write("C:\\Olvek Tools\\Olvektools.ini", "[Parameter]\r\n");
    for (const auto &c : cases) {
        // Each case overwrites the one registration, so loadAddin sees only that case's path.
        // Every failure must carry a non-empty message.
        ASSERT_TRUE(registerInprocServer("OlvekTools.Connect", olvek::CLSID_Connect, c.modulePath));
        try {
            runner::loadAddin();
            ADD_FAILURE() << c.name;
        } catch (const runner::ModuleError &e) {
            EXPECT_NE(std::string(e.what()), "") << c.name;
        }
    }
}
