/*
 * Drives cRegistry and the registry setting helpers against a temporary machine's registry, and
 * checks results by reading and writing raw values through the platform Reg functions, apart from
 * the class. A cRegistry is pointed at a value by its root, section path and value name, and
 * ValueType chooses how setValue stores a Variant. Value reads by the stored type and updates
 * ValueType. Failures arrive as HostError, whose number, source and description the tests compare
 * exactly. GetRegSetting, SaveRegSetting and RegSettingIsText work on one fixed settings key under
 * the current user.
 */
#include "korven/host_error.h"
#include "platform/registry.h"
#include "shell/registry.h"
#include "shell/registry_setting.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using korven::HostError;
using korven::Variant;
using olvek::cRegistry;
using platform::HKEY;

namespace {

using Bytes = std::vector<uint8_t>;

// A raw value as the platform stores it: its registry type and its bytes.
struct Stored {
    platform::DWORD type;
    Bytes data;
};

// Queries twice: first with no buffer to learn the size, then into a buffer of that size. A zero
// size skips the second call and leaves data empty, and a missing key or value gives nullopt.
std::optional<Stored> stored(HKEY root, const std::string &path, const std::string &name) {
    HKEY key;
    if (platform::RegOpenKeyExA(root, path, 0, platform::KEY_QUERY_VALUE, &key) != 0)
        return std::nullopt;
    Stored s{};
    platform::DWORD size = 0;
    auto r = platform::RegQueryValueExA(key, name, nullptr, &s.type, nullptr, &size);
    s.data.resize(size);
    if (r == 0 && size)
        r = platform::RegQueryValueExA(key, name, nullptr, &s.type, s.data.data(), &size);
    platform::RegCloseKey(key);
    if (r != 0)
        return std::nullopt;
    return s;
}

// Creates the key, with any missing parents the tests rely on, then writes the bytes exactly as
// given. It returns void because ASSERT_EQ may only be used in functions returning void.
void store(HKEY root, const std::string &path, const std::string &name, platform::DWORD type,
           const Bytes &data) {
    HKEY key;
    ASSERT_EQ(platform::RegCreateKeyExA(root, path, 0, "", 0, platform::KEY_ALL_ACCESS, nullptr,
                                        &key, nullptr),
              0);
    ASSERT_EQ(platform::RegSetValueExA(key, name, 0, type, data.data(),
                                       static_cast<platform::DWORD>(data.size())),
              0);
    platform::RegCloseKey(key);
}

bool keyExists(HKEY root, const std::string &path) {
    HKEY key;
    if (platform::RegOpenKeyExA(root, path, 0, platform::KEY_QUERY_VALUE, &key) != 0)
        return false;
    platform::RegCloseKey(key);
    return true;
}

// Adds the terminating NUL, the form in which a string value's bytes are expected to be stored.
Bytes text(const std::string &s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// Returns the HostError the action raises. When none is raised the test is marked failed, and an
// error with number 0 and empty texts is returned so the following checks can still run.
HostError errorOf(const std::function<void()> &action) {
    try {
        action();
    } catch (const HostError &e) {
        return e;
    }
    ADD_FAILURE() << "no error raised";
    return HostError(0, "", "");
}

// The ValueType codes passed to setValueType in these tests.
constexpr int32_t kSz = 1, kExpandSz = 2, kBinary = 3, kDword = 4, kDwordBigEndian = 5,
                  kMultiSz = 7;
const std::string kKey = "Software\\Olvek\\Test";

class RegistryClassTest : public ::testing::Test {
protected:
    // Every test in this fixture starts pointed at the value Item under the test key of the
    // current user.
    RegistryClassTest() {
        reg_.setClassKey(platform::HKEY_CURRENT_USER);
        reg_.setSectionKey(kKey);
        reg_.setValueKey("Item");
    }
    support::TempMachine machine_;
    cRegistry reg_;
};

// The stored type follows the value as well as ValueType. Text with a pair of percent signs around
// a name is stored as an expandable string. Text without such a pair is stored as a plain string,
// even when the expandable type is asked for. Numbers are stored little-endian: -2 becomes FE FF
// FF FF, and the 16-bit 258 under the big-endian code becomes the ordinary DWORD bytes 2, 1, 0, 0.
TEST_F(RegistryClassTest, WritesStoreTheTypeTheValueCallsFor) {
    struct Case {
        const char *name;
        int32_t valueType;
        Variant value;
        platform::DWORD storedType;
        Bytes data;
    };
    const std::vector<Case> cases = {
        {"plain text", kSz, Variant("abc"), platform::REG_SZ, text("abc")},
        {"one percent sign", kSz, Variant("50%"), platform::REG_SZ, text("50%")},
        {"a variable", kSz, Variant("%a%"), platform::REG_EXPAND_SZ, text("%a%")},
        {"adjacent percent signs", kSz, Variant("100%%"), platform::REG_SZ, text("100%%")},
        {"expand type without variable", kExpandSz, Variant("x"), platform::REG_SZ, text("x")},
        {"Windows-1252 text", kSz, Variant("Maß"), platform::REG_SZ, text("Maß")},
        {"number as text", kSz, Variant(int32_t{7}), platform::REG_SZ, text("7")},
        {"32-bit", kDword, Variant(int32_t{-2}), platform::REG_DWORD, {0xFE, 0xFF, 0xFF, 0xFF}},
        {"16-bit as big-endian type",
         kDwordBigEndian,
         Variant(int16_t{258}),
         platform::REG_DWORD,
         {2, 1, 0, 0}},
        {"bytes", kBinary, Variant(Bytes{9, 0, 8}), platform::REG_BINARY, {9, 0, 8}},
    };
    for (const auto &c : cases) {
        reg_.setValueType(c.valueType);
        reg_.setValue(c.value);
        auto s = stored(platform::HKEY_CURRENT_USER, kKey, "Item");
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->type, c.storedType) << c.name;
        EXPECT_EQ(s->data, c.data) << c.name;
    }
}

// The stored type decides the Variant, whatever ValueType was set, and the read sets ValueType to
// the stored type. DWORD bytes read little-endian, 0x2A + 1 x 256 = 298, and big-endian ones the
// other way round, 1 x 256 = 256. Expandable text has known variables replaced and unknown ones
// left. Multi-string text keeps its inner NULs but loses the last one, and unknown types come back
// as bytes.
TEST_F(RegistryClassTest, ReadsGiveTextNumbersOrBytesByStoredType) {
    struct Case {
        const char *name;
        platform::DWORD type;
        Bytes data;
        Variant expected;
    };
    const std::vector<Case> cases = {
        {"text", platform::REG_SZ, text("C:\\Korven\\"), Variant("C:\\Korven\\")},
        {"no bytes at all", platform::REG_SZ, {}, Variant("")},
        {"text without its NUL", platform::REG_SZ, {'3'}, Variant("3")},
        {"expanded", platform::REG_EXPAND_SZ, text("%SystemRoot%\\Fonts;%Nope%"),
         Variant("C:\\Windows\\Fonts;%Nope%")},
        {"multi", platform::REG_MULTI_SZ, {'a', 0, 'b', 0, 0}, Variant(std::string("a\0b\0", 4))},
        {"number", platform::REG_DWORD, {0x2A, 1, 0, 0}, Variant(int32_t{298})},
        {"big-endian", platform::REG_DWORD_BIG_ENDIAN, {0, 0, 1, 0}, Variant(int32_t{256})},
        {"binary", platform::REG_BINARY, {1, 2, 3}, Variant(Bytes{1, 2, 3})},
        {"none", platform::REG_NONE, {5}, Variant(Bytes{5})},
        {"type above 7", 11, {}, Variant(Bytes{})},
    };
    for (const auto &c : cases) {
        store(platform::HKEY_CURRENT_USER, kKey, "Item", c.type, c.data);
        reg_.setValueType(kSz);
        Variant v = reg_.Value();
        EXPECT_EQ(v.type(), c.expected.type()) << c.name;
        EXPECT_TRUE(v == c.expected) << c.name << ": " << v.asText();
        EXPECT_EQ(reg_.ValueType(), static_cast<int32_t>(c.type)) << c.name;
    }
}

// The read sets ValueType to the binary type, so writing the same Variant to another name stores
// identical bytes and type.
TEST_F(RegistryClassTest, BinaryValueReadsAndWritesBackUnchanged) {
    store(platform::HKEY_CURRENT_USER, kKey, "Item", platform::REG_BINARY, {0, 200, 7});
    Variant v = reg_.Value();
    ASSERT_TRUE(v.isBytes());
    EXPECT_EQ(v.bytes().size(), 3u);
    reg_.setValueKey("Copy");
    reg_.setValue(v);
    auto s = stored(platform::HKEY_CURRENT_USER, kKey, "Copy");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, platform::REG_BINARY);
    EXPECT_EQ(s->data, (Bytes{0, 200, 7}));
}

// Without a Default, the failed read gives an empty Variant, which also compares equal to empty
// text. A missing key and a missing value both give the Default.
TEST_F(RegistryClassTest, UnreadableValueGivesDefault) {
    EXPECT_TRUE(reg_.Value() == Variant("")) << "no Default set";
    EXPECT_TRUE(reg_.Value().isEmpty());
    reg_.setDefault(Variant("fallback"));
    EXPECT_TRUE(reg_.Value() == Variant("fallback")) << "missing key";
    store(platform::HKEY_CURRENT_USER, kKey, "Other", platform::REG_SZ, text("x"));
    EXPECT_TRUE(reg_.Value() == Variant("fallback")) << "missing value";
    reg_.setValueType(kSz);
    EXPECT_EQ(reg_.ValueType(), kSz) << "a failed read keeps the type";
}

// Each case uses its own cRegistry, so no last written value carries over and the value in each
// description stays empty. The description gives the root key as a signed number, then the section
// path and the value name. The last check shows the refused write under the read-only key left no
// key behind.
TEST_F(RegistryClassTest, ErrorsNameRootKeyPathAndValue) {
    platform::setKeyReadOnly(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked", true);
    store(platform::HKEY_CURRENT_USER, kKey + "\\Sub", "v", platform::REG_SZ, text("1"));
    const std::string locked = "Failed to set registry value Key: '-2147483646',Section: "
                               "'SOFTWARE\\Locked\\Olvek',Key: 'Item' to value: ''";
    struct Case {
        const char *name;
        int32_t root;
        std::string path;
        std::function<void(cRegistry &)> action;
        int32_t number;
        std::string description;
    };
    const std::vector<Case> cases = {
        {"write under a read-only key", platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked\\Olvek",
         [](cRegistry &r) {
             r.setValueType(kSz);
             r.setValue(Variant("x"));
         },
         26001, locked},
        {"create under a read-only key", platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked\\New",
         [](cRegistry &r) { r.CreateKey(); }, 26001,
         "Failed to create registry Key: 'SOFTWARE\\Locked\\New"},
        {"delete a read-only key", platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked",
         [](cRegistry &r) { r.DeleteKeyOld(); }, 26001,
         "Failed to delete registry Key: '-2147483646',Section: 'SOFTWARE\\Locked"},
        {"delete a key with sub-keys", platform::HKEY_CURRENT_USER, kKey,
         [](cRegistry &r) { r.DeleteKeyOld(); }, 26001,
         "Failed to delete registry Key: '-2147483647',Section: 'Software\\Olvek\\Test"},
        {"delete a value under a read-only key", platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked",
         [](cRegistry &r) { r.DeleteValue(); }, 26001,
         "Failed to open key '-2147483646',Section: 'SOFTWARE\\Locked' for delete access"},
        {"delete a missing value", platform::HKEY_CURRENT_USER, kKey,
         [](cRegistry &r) { r.DeleteValue(); }, 26001,
         "Failed to delete registry Key: '-2147483647',Section: 'Software\\Olvek\\Test',Key: "
         "'Item"},
        {"write of a type it cannot write", platform::HKEY_CURRENT_USER, kKey,
         [](cRegistry &r) {
             r.setValueType(kMultiSz);
             r.setValue(Variant("x"));
         },
         -2147194455,
         "Failed to set registry value Key: '-2147483647',Section: 'Software\\Olvek\\Test',Key: "
         "'Item' to value: ''"},
    };
    for (const auto &c : cases) {
        cRegistry r;
        r.setClassKey(c.root);
        r.setSectionKey(c.path);
        r.setValueKey("Item");
        HostError e = errorOf([&] { c.action(r); });
        EXPECT_EQ(e.number(), c.number) << c.name;
        EXPECT_EQ(e.source(), "OlvekTools.cRegistry") << c.name;
        EXPECT_EQ(e.description(), c.description) << c.name;
    }
    EXPECT_FALSE(keyExists(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked\\Olvek"));
}

// The type-0 write is refused, and its description quotes 12, the last value written successfully,
// not the refused text.
TEST_F(RegistryClassTest, WriteFailureShowsTheLastValueWritten) {
    reg_.setValueType(kSz);
    reg_.setValue(Variant("first"));
    reg_.setValueType(kDword);
    reg_.setValue(Variant(int32_t{12}));
    reg_.setValueType(0);
    HostError e = errorOf([&] { reg_.setValue(Variant("third")); });
    EXPECT_EQ(e.number(), olvek::kErrRegistryWrite);
    EXPECT_NE(e.description().find("' to value: '12'"), std::string::npos) << e.description();
}

// A value that a DWORD or binary value cannot hold is refused the same way, and is not taken as
// the last value written.
TEST_F(RegistryClassTest, ValueThatDoesNotFitTheTypeIsRefused) {
    struct Case {
        const char *name;
        int32_t valueType;
        Variant value;
    };
    const std::vector<Case> cases = {
        {"real as DWORD", kDword, Variant(1.5)},
        {"numeric text as DWORD", kDword, Variant("7")},
        {"Boolean as big-endian DWORD", kDwordBigEndian, Variant(true)},
        {"empty as DWORD", kDword, Variant()},
        {"text as binary", kBinary, Variant("abc")},
        {"number as binary", kBinary, Variant(int32_t{3})},
    };
    // A value written before the loop must survive each refused write unchanged.
    reg_.setValueType(kSz);
    reg_.setValue(Variant("kept"));
    for (const auto &c : cases) {
        reg_.setValueType(c.valueType);
        HostError e = errorOf([&] { reg_.setValue(c.value); });
        // These refusals use the runtime's own source and its default description for 26001,
        // unlike the errors the class raises itself.
        EXPECT_EQ(e.number(), 26001) << c.name;
        EXPECT_EQ(e.source(), korven::kRuntimeSource) << c.name;
        EXPECT_EQ(e.description(), korven::defaultErrorDescription(26001)) << c.name;
        auto s = stored(platform::HKEY_CURRENT_USER, kKey, "Item");
        ASSERT_TRUE(s);
        EXPECT_EQ(s->data, text("kept")) << c.name;
    }
    reg_.setValueType(0);
    HostError e = errorOf([&] { reg_.setValue(Variant("x")); });
    EXPECT_NE(e.description().find("to value: 'kept'"), std::string::npos) << e.description();
}

// A name shorter than three characters, or only the two backslashes, clears the machine; a
// rejected name does not keep the previous one. Any other name gains a leading double backslash
// unless it already starts with one, so a single leading backslash ends up as three.
TEST_F(RegistryClassTest, MachineNamesNeedTwoBackslashesAndThreeCharacters) {
    struct Case {
        const char *given;
        const char *kept;
    };
    const Case cases[] = {{"", ""},
                          {"ab", ""},
                          {"\\\\", ""},
                          {"SRV", "\\\\SRV"},
                          {"\\\\SERVER", "\\\\SERVER"},
                          {"\\\\S", "\\\\S"},
                          {"\\Srv", "\\\\\\Srv"}};
    for (const auto &c : cases) {
        reg_.setMachine("PREVIOUS");
        reg_.setMachine(c.given);
        EXPECT_EQ(reg_.Machine(), c.kept) << c.given;
    }
}

// While a remote machine is set, every member raises 26001 with the machine named in the
// description. The stored value stays untouched, and clearing the machine restores local access.
TEST_F(RegistryClassTest, ARemoteComputerIsRefusedByEveryMemberThatTouchesTheRegistry) {
    store(platform::HKEY_CURRENT_USER, kKey, "Item", platform::REG_SZ, text("local"));
    reg_.setDefault(Variant("fallback"));
    reg_.setValueType(kSz);
    reg_.setMachine("SERVER");
    std::vector<int32_t> count(1);
    std::vector<std::string> names;
    const std::vector<std::pair<const char *, std::function<void()>>> members = {
        {"Value read", [&] { reg_.Value(); }},
        {"Value write", [&] { reg_.setValue(Variant("remote")); }},
        {"KeyExists", [&] { reg_.KeyExists(); }},
        {"CreateKey", [&] { reg_.CreateKey(); }},
        {"DeleteKeyOld", [&] { reg_.DeleteKeyOld(); }},
        {"DeleteKey", [&] { reg_.DeleteKey(); }},
        {"DeleteValue", [&] { reg_.DeleteValue(); }},
        {"EnumerateValues", [&] { reg_.EnumerateValues(names, count[0]); }},
        {"EnumerateSections", [&] { reg_.EnumerateSections(names, count[0]); }},
        {"ValueEx", [&] { reg_.ValueEx(platform::HKEY_CURRENT_USER, kKey, "Item", kSz, {}); }},
        {"CreateEXEAssociation",
         [&] {
             reg_.CreateEXEAssociation("C:\\a.exe", "A.Doc", "A", "a", "", false, "", false, "",
                                       false, "", -1);
         }},
        {"CreateAdditionalEXEAssociations", [&] { reg_.CreateAdditionalEXEAssociations("A", {}); }},
    };
    for (const auto &[name, member] : members) {
        HostError e = errorOf(member);
        EXPECT_EQ(e.number(), 26001) << name;
        EXPECT_EQ(e.source(), "OlvekTools.cRegistry") << name;
        EXPECT_NE(e.description().find("'\\\\SERVER'"), std::string::npos) << e.description();
    }
    auto s = stored(platform::HKEY_CURRENT_USER, kKey, "Item");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->data, text("local")) << "nothing reached the local registry";
    reg_.setMachine("");
    EXPECT_TRUE(reg_.Value() == Variant("local"));
}

// DeleteKey removes a key with all its descendants, accepts a trailing backslash, leaves siblings
// alone and does nothing for a missing key. Paths made only of backslashes delete nothing.
TEST_F(RegistryClassTest, DeleteKeyRemovesTheWholeSubTree) {
    store(platform::HKEY_CURRENT_USER, kKey + "\\A\\Deep\\Deeper", "v", platform::REG_SZ,
          text("1"));
    store(platform::HKEY_CURRENT_USER, kKey + "\\B", "v", platform::REG_SZ, text("1"));
    store(platform::HKEY_CURRENT_USER, "Software\\Olvek\\Sibling", "v", platform::REG_SZ,
          text("1"));
    reg_.setSectionKey(kKey + "\\");
    reg_.DeleteKey();
    EXPECT_FALSE(keyExists(platform::HKEY_CURRENT_USER, kKey));
    EXPECT_TRUE(keyExists(platform::HKEY_CURRENT_USER, "Software\\Olvek\\Sibling"));
    reg_.DeleteKey(); // missing: nothing happens

    // A key directly under the root.
    store(platform::HKEY_CURRENT_USER, "Top\\Child", "v", platform::REG_SZ, text("1"));
    reg_.setSectionKey("Top");
    reg_.DeleteKey();
    EXPECT_FALSE(keyExists(platform::HKEY_CURRENT_USER, "Top"));

    // An empty path, or one of separators only, would name the whole hive.
    for (const char *root : {"\\", "\\\\", "\\\\\\"}) {
        reg_.setSectionKey(root);
        reg_.DeleteKey();
        EXPECT_TRUE(keyExists(platform::HKEY_CURRENT_USER, "Software\\Olvek\\Sibling")) << root;
    }
}

// A sub-key the user may not delete stays while its deletable sibling goes, and no error is raised
// for it.
TEST_F(RegistryClassTest, DeleteKeyLeavesWhatTheUserMayNotDelete) {
    store(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Olvek\\Locked", "v", platform::REG_SZ,
          text("1"));
    store(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Olvek\\Free", "v", platform::REG_SZ, text("1"));
    platform::setKeyReadOnly(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Olvek\\Locked", true);
    reg_.setClassKey(platform::HKEY_LOCAL_MACHINE);
    reg_.setSectionKey("SOFTWARE\\Olvek");
    reg_.DeleteKey();
    EXPECT_TRUE(keyExists(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Olvek\\Locked"));
    EXPECT_FALSE(keyExists(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Olvek\\Free"));
}

// A missing key lists as success, with a count of 0 and an emptied list. Sub-keys are expected in
// name order regardless of case, and values in the order they were written. Delete matches value
// names without regard to case, and DeleteKeyOld removes a key that has no sub-keys.
TEST_F(RegistryClassTest, KeysAndValuesAreListedAndDeleted) {
    std::vector<std::string> names{"stale"};
    int32_t count = 5;
    EXPECT_TRUE(reg_.EnumerateSections(names, count));
    EXPECT_EQ(count, 0) << "missing key";
    EXPECT_TRUE(names.empty());
    EXPECT_FALSE(reg_.KeyExists());

    EXPECT_TRUE(reg_.CreateKey());
    EXPECT_TRUE(reg_.KeyExists());
    store(platform::HKEY_CURRENT_USER, kKey + "\\Profile B", "x", platform::REG_SZ, text("1"));
    store(platform::HKEY_CURRENT_USER, kKey + "\\profile a", "x", platform::REG_SZ, text("1"));
    store(platform::HKEY_CURRENT_USER, kKey, "Second", platform::REG_SZ, text("2"));
    store(platform::HKEY_CURRENT_USER, kKey, "First", platform::REG_DWORD, {1, 0, 0, 0});
    EXPECT_TRUE(reg_.EnumerateSections(names, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"profile a", "Profile B"}));
    EXPECT_TRUE(reg_.EnumerateValues(names, count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"Second", "First"}));

    reg_.setValueKey("second");
    EXPECT_TRUE(reg_.DeleteValue());
    EXPECT_TRUE(reg_.EnumerateValues(names, count));
    EXPECT_EQ(names, std::vector<std::string>{"First"});

    reg_.setSectionKey(kKey + "\\Profile B");
    EXPECT_TRUE(reg_.DeleteKeyOld());
    EXPECT_FALSE(reg_.KeyExists());
    reg_.setSectionKey("Software\\Missing");
    EXPECT_TRUE(reg_.EnumerateValues(names, count));
    EXPECT_EQ(count, 0);
}

// setValueEx writes the default when the value is empty text, and leaves SectionKey set to the
// path it used. ValueEx ignores the type it is given, reads by the stored type, and returns its
// default for a missing value.
TEST_F(RegistryClassTest, ValueExAddressesAndWritesDefaultForEmptyText) {
    reg_.setValueEx(platform::HKEY_CURRENT_USER, "Software\\Ex", "Name", kSz, Variant("dflt"),
                    Variant(""));
    auto s = stored(platform::HKEY_CURRENT_USER, "Software\\Ex", "Name");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->data, text("dflt"));
    EXPECT_EQ(reg_.SectionKey(), "Software\\Ex");
    reg_.setValueEx(platform::HKEY_CURRENT_USER, "Software\\Ex", "Name", kSz, Variant("dflt"),
                    Variant("given"));
    EXPECT_TRUE(reg_.ValueEx(platform::HKEY_CURRENT_USER, "Software\\Ex", "Name", kDword,
                             Variant("unused")) == Variant("given"));
    EXPECT_EQ(reg_.ValueType(), kSz);
    EXPECT_TRUE(reg_.ValueEx(platform::HKEY_CURRENT_USER, "Software\\Ex", "Missing", kSz,
                             Variant("d")) == Variant("d"));
}

// The executable path is trimmed and quoted, and each key below is written both under the classes
// root and under the machine's software classes key. With these arguments the open, print and add
// verbs are written, but no new verb.
TEST_F(RegistryClassTest, FileAssociationIsWrittenToBothClassTrees) {
    reg_.CreateEXEAssociation("  C:\\Olvek Tools\\Viewer.exe ", "Olvek.Doc", "Olvek document",
                              "olv", "", true, "", false, "", true, "", 0);
    const std::string exe = "\"C:\\Olvek Tools\\Viewer.exe\"";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {".olv", "Olvek.Doc"},
        {"Olvek.Doc", "Olvek document"},
        {"Olvek.Doc\\shell\\open", "&Open"},
        {"Olvek.Doc\\shell\\open\\command", exe + " \"%1\""},
        {"Olvek.Doc\\shell\\print", "&Print"},
        {"Olvek.Doc\\shell\\print\\command", exe + " /p \"%1\""},
        {"Olvek.Doc\\shell\\add", "&Install olv"},
        {"Olvek.Doc\\shell\\add\\command", exe + " /a \"%1\""},
        {"Olvek.Doc\\DefaultIcon", exe + ",0"},
    };
    for (const auto &[path, value] : expected) {
        for (auto [root, prefix] :
             {std::pair{platform::HKEY_CLASSES_ROOT, ""},
              std::pair{platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\"}}) {
            auto s = stored(root, prefix + path, "");
            ASSERT_TRUE(s) << prefix << path;
            EXPECT_EQ(s->type, platform::REG_SZ) << path;
            EXPECT_EQ(s->data, text(value)) << path;
        }
    }
    EXPECT_FALSE(keyExists(platform::HKEY_CLASSES_ROOT, "Olvek.Doc\\shell\\new"));

    // With only a verb and a caption, or for a class that does not exist,
    // CreateAdditionalEXEAssociations writes nothing; the third item supplies the command.
    reg_.setClassKey(platform::HKEY_CLASSES_ROOT);
    reg_.CreateAdditionalEXEAssociations("Olvek.Doc", {Variant("edit"), Variant("&Edit")});
    EXPECT_FALSE(keyExists(platform::HKEY_CLASSES_ROOT, "Olvek.Doc\\shell\\edit"));
    reg_.CreateAdditionalEXEAssociations("Missing.Doc",
                                         {Variant("edit"), Variant("&Edit"), Variant("e.exe")});
    EXPECT_FALSE(keyExists(platform::HKEY_CLASSES_ROOT, "Missing.Doc"));
    reg_.setClassKey(platform::HKEY_CLASSES_ROOT);
    reg_.CreateAdditionalEXEAssociations("Olvek.Doc",
                                         {Variant("edit"), Variant("&Edit"), Variant("e.exe %1")});
    // The command is read back from the machine's classes key, where the class was also written.
    auto s = stored(platform::HKEY_LOCAL_MACHINE,
                    "SOFTWARE\\Classes\\Olvek.Doc\\shell\\edit\\command", "");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->data, text("e.exe %1"));
}

class RegSettingTest : public ::testing::Test {
protected:
    support::TempMachine machine_;
};

// Reading a missing setting returns the default without creating keys. Saving creates the settings
// key and stores text, and later reads match the name without regard to case.
TEST_F(RegSettingTest, MissingSettingGivesDefaultAndSavingCreatesTheKey) {
    EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", "1"), "1");
    EXPECT_FALSE(keyExists(platform::HKEY_CURRENT_USER, "Software\\Halvren"));
    olvek::SaveRegSetting("WCAutoRun", "3");
    auto s = stored(platform::HKEY_CURRENT_USER,
                    "Software\\Halvren\\korven\\OlvekToolbox\\Settings", "WCAutoRun");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, platform::REG_SZ);
    EXPECT_EQ(s->data, text("3"));
    EXPECT_EQ(olvek::GetRegSetting("wcautorun", "1"), "3");
    EXPECT_EQ(olvek::GetRegSetting("Other", "0"), "0");
}

// Another program's write or a restored backup may leave the value in a form that is no text:
// a read gives the default rather than failing every reader.
TEST_F(RegSettingTest, AValueThatIsNoTextGivesTheDefault) {
    const std::string key = "Software\\Halvren\\korven\\OlvekToolbox\\Settings";
    const struct {
        const char *name;
        platform::DWORD type;
        Bytes data;
        const char *read;
        bool isText;
    } cases[] = {
        {"binary", platform::REG_BINARY, {'3', 0}, "1", false},
        {"none", platform::REG_NONE, {}, "1", false},
        {"link", 6, text("x"), "1", false},
        {"number", platform::REG_DWORD, {3, 0, 0, 0}, "3", true},
        {"text", platform::REG_SZ, text("2"), "2", true},
    };
    // A DWORD is read as its number in text and counts as text. The binary, none and type-6 forms
    // give the default and do not count as text, nor does a missing setting.
    for (const auto &c : cases) {
        store(platform::HKEY_CURRENT_USER, key, "WCAutoRun", c.type, c.data);
        EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", "1"), c.read) << c.name;
        EXPECT_EQ(olvek::RegSettingIsText("WCAutoRun"), c.isText) << c.name;
    }
    EXPECT_FALSE(olvek::RegSettingIsText("Missing"));
}

} // namespace
