/*
 * Checks the registry emulation behind the Win32-style registry calls, together with the
 * environment strings and the settings store built on it. Each hive lives in memory and in a text
 * file under the machine's Registry folder, one line per key or value. resetMachine and
 * resetRegistry reload from those files. That is how tests check that data persists, that damaged
 * or cut files load what is whole, and that a failed write leaves both file and memory as before.
 * The helpers stored, create, set, text and subKeys wrap the calls, and each test has its own
 * TempMachine, whose data folder is a separate machine.
 */
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/machine.h"
#include "platform/registry.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A value's type and raw bytes as the registry returns them.
struct Stored {
    DWORD type;
    Bytes data;
};

// Uses the two-call pattern: a query with no buffer gives the type and size, then a buffer of that
// size is filled. A zero-size value skips the second call and keeps empty data. Any failure,
// including a key that cannot be opened, gives nothing, and the key is closed before returning.
std::optional<Stored> stored(HKEY root, const std::string &path, const std::string &name) {
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    Stored s{};
    DWORD size = 0;
    LONG r = RegQueryValueExA(key, name, nullptr, &s.type, nullptr, &size);
    s.data.resize(size);
    if (r == ERROR_SUCCESS && size)
        r = RegQueryValueExA(key, name, nullptr, &s.type, s.data.data(), &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS)
        return std::nullopt;
    return s;
}

// Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value;
// a failed create still marks the test failed.
HKEY create(HKEY root, const std::string &path, REGSAM access = KEY_ALL_ACCESS) {
    HKEY key = 0;
    EXPECT_EQ(
        RegCreateKeyExA(root, path, 0, "", REG_OPTION_NON_VOLATILE, access, nullptr, &key, nullptr),
        ERROR_SUCCESS)
        << path;
    return key;
}

// Takes the size from the vector, so the data includes whatever terminator the caller put in.
LONG set(HKEY key, const std::string &name, DWORD type, const Bytes &data) {
    return RegSetValueExA(key, name, 0, type, data.data(), static_cast<DWORD>(data.size()));
}

// Adds the NUL that REG_SZ data carries, so text("1") is 2 bytes.
Bytes text(const std::string &s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// Lists names by index until the call stops succeeding, normally with ERROR_NO_MORE_ITEMS. 256
// leaves room for 255 characters and the NUL. A key that cannot be opened gives an empty list.
std::vector<std::string> subKeys(HKEY root, const std::string &path) {
    HKEY key;
    std::vector<std::string> names;
    if (RegOpenKeyExA(root, path, 0, KEY_ENUMERATE_SUB_KEYS, &key) != ERROR_SUCCESS)
        return names;
    std::string name;
    for (DWORD i = 0; RegEnumKeyA(key, i, name, 256) == ERROR_SUCCESS; ++i)
        names.push_back(name);
    RegCloseKey(key);
    return names;
}

class RegistryTest : public ::testing::Test {
protected:
    support::TempMachine machine_;
};

// Every type, including type 11 and REG_NONE with no bytes, must come back with its exact type and
// bytes. Reading back through a path in different case also checks case-free lookup.
TEST_F(RegistryTest, TypedValuesKeepTheirTypeAndBytes) {
    struct Case {
        const char *name;
        DWORD type;
        Bytes data;
    };
    const std::vector<Case> cases = {
        {"Text", REG_SZ, text("C:\\Korven\\")},
        {"Expand", REG_EXPAND_SZ, text("%TEMP%\\x")},
        {"Binary", REG_BINARY, {1, 0, 255}},
        {"Number", REG_DWORD, {0x2A, 0, 0, 0}},
        {"BigEndian", REG_DWORD_BIG_ENDIAN, {0, 0, 1, 0}},
        {"Multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
        {"Nothing", REG_NONE, {}},
        {"Eleven", 11, {7}},
    };
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Types");
    for (const auto &c : cases)
        ASSERT_EQ(set(key, c.name, c.type, c.data), ERROR_SUCCESS) << c.name;
    RegCloseKey(key);
    for (const auto &c : cases) {
        auto s = stored(HKEY_CURRENT_USER, "software\\TYPES", c.name);
        ASSERT_TRUE(s) << c.name;
        EXPECT_EQ(s->type, c.type) << c.name;
        EXPECT_EQ(s->data, c.data) << c.name;
    }
}

// The stored path is 10 characters, so with its NUL it is 11 bytes. Both a null buffer and a
// 4-byte one report 11, the second together with ERROR_MORE_DATA.
TEST_F(RegistryTest, QueryWithoutOrWithTooSmallBufferGivesTheSize) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN");
    ASSERT_EQ(set(key, "CurrentPath", REG_SZ, text("C:\\Korven\\")), ERROR_SUCCESS);
    DWORD type = 0, size = 0;
    EXPECT_EQ(RegQueryValueExA(key, "currentpath", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(size, 11u);
    uint8_t small[4];
    size = sizeof small;
    EXPECT_EQ(RegQueryValueExA(key, "CurrentPath", nullptr, &type, small, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 11u);
    EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// ß has no upper-case form of its own, so "GRÖSSE" does not match "Größe" while "GRÖßE" does; Ö
// and ö match each other.
TEST_F(RegistryTest, TextIsKeptInWindows1252AndGivenAsUtf8) {
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Größe");
    ASSERT_EQ(set(key, "Maß", REG_SZ, text("Straße")), ERROR_SUCCESS);
    RegCloseKey(key);
    auto s = stored(HKEY_CURRENT_USER, "SOFTWARE\\GRÖSSE", "Maß");
    EXPECT_FALSE(s) << "ß has no upper-case form of its own";
    s = stored(HKEY_CURRENT_USER, "SOFTWARE\\GRÖßE", "MAß");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->data, text("Straße"));
    // On disk: one byte per character.
    std::ifstream in(machine_.root() / "Registry" / "HKEY_CURRENT_USER.txt");
    std::stringstream file;
    file << in.rdbuf();
    EXPECT_NE(file.str().find("53747261DF6500"), std::string::npos) << file.str();
}

// The first create fixes each key's spelling, so "Software" and the key below it keep the case of
// the first call whatever later calls write. Subkeys come back sorted ignoring case: "Alpha",
// "beta", "Gamma".
TEST_F(RegistryTest, KeysAreFoundWithoutRegardToCaseAndKeepTheirSpelling) {
    RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Olvek\\Profiles\\beta"));
    RegCloseKey(create(HKEY_CURRENT_USER, "SOFTWARE\\OLVEK\\profiles\\Alpha"));
    RegCloseKey(create(HKEY_CURRENT_USER, "software\\olvek\\PROFILES\\Gamma\\"));
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER, ""), std::vector<std::string>{"Software"});
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER, "Software"), std::vector<std::string>{"Olvek"});
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER, "software\\olvek\\profiles"),
              (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
    // Creating a key that exists, even in different case, opens it and reports
    // REG_OPENED_EXISTING_KEY.
    DWORD disposition = 0;
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "SOFTWARE\\olvek", 0, "", 0, KEY_READ, nullptr,
                              &key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    RegCloseKey(key);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Missing", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
}

// Subkeys are sorted, so "B" comes before "LongName", while values keep their creation order,
// "zeta" before "Alpha". The info counts are 2 subkeys, longest subkey name 8 ("LongName"), 2
// values, longest value name 5 ("Alpha"), and largest data 6 bytes.
TEST_F(RegistryTest, EnumerationListsSubKeysAndValuesUntilNoMoreItems) {
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Enum");
    RegCloseKey(create(key, "LongName"));
    RegCloseKey(create(key, "B"));
    ASSERT_EQ(set(key, "zeta", REG_SZ, text("1")), ERROR_SUCCESS);
    ASSERT_EQ(set(key, "Alpha", REG_BINARY, {1, 2, 3, 4, 5, 6}), ERROR_SUCCESS);

    DWORD keys = 0, maxKey = 0, values = 0, maxName = 0, maxData = 0;
    ASSERT_EQ(RegQueryInfoKeyA(key, &keys, &maxKey, &values, &maxName, &maxData), ERROR_SUCCESS);
    EXPECT_EQ(keys, 2u);
    EXPECT_EQ(maxKey, 8u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxName, 5u);
    EXPECT_EQ(maxData, 6u);

    std::string name;
    EXPECT_EQ(RegEnumKeyA(key, 0, name, 256), ERROR_SUCCESS);
    EXPECT_EQ(name, "B");
    EXPECT_EQ(RegEnumKeyA(key, 1, name, 8), ERROR_MORE_DATA) << "no room for the NUL";
    EXPECT_EQ(RegEnumKeyA(key, 1, name, 9), ERROR_SUCCESS);
    EXPECT_EQ(name, "LongName");
    EXPECT_EQ(RegEnumKeyA(key, 2, name, 256), ERROR_NO_MORE_ITEMS);

    // Values in the order they were made.
    DWORD length = maxName + 1, type = 0;
    EXPECT_EQ(RegEnumValueA(key, 0, name, &length, nullptr, &type, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(name, "zeta");
    EXPECT_EQ(length, 4u);
    length = maxName + 1;
    EXPECT_EQ(RegEnumValueA(key, 1, name, &length, nullptr, &type, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(name, "Alpha");
    EXPECT_EQ(type, REG_BINARY);
    length = maxName + 1;
    EXPECT_EQ(RegEnumValueA(key, 2, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_NO_MORE_ITEMS);
    RegCloseKey(key);
}

// A key that has a subkey cannot be deleted. A handle to a deleted key fails with
// ERROR_KEY_DELETED but can still be closed once; a second close finds no handle.
TEST_F(RegistryTest, DeletingAKeyNeedsItToHaveNoSubKeys) {
    RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Del\\Child"));
    HKEY child;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Del\\Child", 0, KEY_READ, &child),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del\\Child"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del\\Child"), ERROR_FILE_NOT_FOUND);
    // A handle that outlives its key.
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(child, "", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(child), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Del"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED) << "a hive stays";

    HKEY key = create(HKEY_CURRENT_USER, "Software\\Values");
    ASSERT_EQ(set(key, "One", REG_SZ, text("1")), ERROR_SUCCESS);
    // Value names also match ignoring case.
    EXPECT_EQ(RegDeleteValueA(key, "ONE"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(key, "One"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// Each handle allows only its own rights. The query handle may read but may not set, enumerate
// subkeys or delete; the set handle may write but may not read.
TEST_F(RegistryTest, AHandleAllowsOnlyTheRightsItWasOpenedWith) {
    RegCloseKey(create(HKEY_CURRENT_USER, "Software\\Rights"));
    HKEY reader, writer;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_QUERY_VALUE, &reader),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_SET_VALUE, &writer),
              ERROR_SUCCESS);
    EXPECT_EQ(set(reader, "x", REG_SZ, text("1")), ERROR_ACCESS_DENIED);
    EXPECT_EQ(set(writer, "x", REG_SZ, text("1")), ERROR_SUCCESS);
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(writer, "x", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExA(reader, "x", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    std::string name;
    EXPECT_EQ(RegEnumKeyA(reader, 0, name, 256), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteValueA(reader, "x"), ERROR_ACCESS_DENIED);
    RegCloseKey(reader);
    RegCloseKey(writer);
}

// The read-only mark on a parent key covers every key below it. Opening below it for writing is
// refused, and a create of two new levels is refused without leaving the first level behind.
// Deleting is also refused, while reading below it still works.
TEST_F(RegistryTest, AReadOnlyKeyRefusesEveryWriteBelowIt) {
    HKEY key = create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN");
    ASSERT_EQ(set(key, "CurrentPath", REG_SZ, text("C:\\Korven\\")), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(setKeyReadOnly(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren", true));

    HKEY h;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN", 0, KEY_SET_VALUE, &h),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN", 0, 0x3F, &h),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\New\\Deeper", 0, "", 0,
                              KEY_READ, nullptr, &h, nullptr),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(subKeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren"), std::vector<std::string>{"KORVEN"})
        << "a refused create leaves no keys behind";
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN"), ERROR_ACCESS_DENIED);
    // The root handle has every right, but the key still refuses.
    EXPECT_EQ(set(HKEY_LOCAL_MACHINE, "Top", REG_SZ, text("ok")), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN", 0, KEY_READ, &h),
              ERROR_SUCCESS);
    RegCloseKey(h);
    EXPECT_TRUE(stored(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN", "CurrentPath"));

    // Clearing the mark makes the delete possible again.
    ASSERT_TRUE(setKeyReadOnly(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren", false));
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN"), ERROR_SUCCESS);
}

// The value name holds a tab and '%', and the data holds bytes 10 and 37, a line feed and '%'; the
// line-based file must carry all of these. An empty key, the unnamed default value and the
// read-only mark must all survive the reload from the same folder.
TEST_F(RegistryTest, HivesSurviveAResetWithTheSameDataFolder) {
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Keep\\Empty");
    RegCloseKey(key);
    key = create(HKEY_CURRENT_USER, "Software\\Keep");
    ASSERT_EQ(set(key, "Name\twith%tab", REG_BINARY, {0, 10, 37}), ERROR_SUCCESS);
    RegCloseKey(key);
    key = create(HKEY_CLASSES_ROOT, ".olv");
    ASSERT_EQ(set(key, "", REG_SZ, text("Olvek.Doc")), ERROR_SUCCESS);
    RegCloseKey(key);
    ASSERT_TRUE(setKeyReadOnly(HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked", true));

    resetMachine(machine_.root());

    auto s = stored(HKEY_CURRENT_USER, "Software\\Keep", "Name\twith%tab");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, REG_BINARY);
    EXPECT_EQ(s->data, (Bytes{0, 10, 37}));
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER, "Software\\Keep"), std::vector<std::string>{"Empty"});
    s = stored(HKEY_CLASSES_ROOT, ".olv", "");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->data, text("Olvek.Doc"));
    EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Locked\\X", 0, "", 0, KEY_READ,
                              nullptr, &key, nullptr),
              ERROR_ACCESS_DENIED);

    // Another data folder is another machine.
    support::TempMachine other;
    EXPECT_FALSE(stored(HKEY_CURRENT_USER, "Software\\Keep", "Name\twith%tab"));
}

// A key line is "key", a tab and a path; a value line is "value", then tab-separated name, type
// number and data as hex pairs. "Bad" has a type that is not a number, "Odd" has an odd count of
// hex digits, "garbage" matches neither form, and the key line with "%Z" is unreadable. Each such
// line is skipped.
TEST_F(RegistryTest, UnreadableLinesOfAHiveFileAreSkipped) {
    const std::string file = "key\tSoftware\\Good\n"
                             "value\tA\t1\t4F4B00\n"
                             "value\tBad\tx\t00\n"
                             "value\tOdd\t3\t0\n"
                             "garbage\n"
                             "\n"
                             "key\tSoftware\\Bad%Z\n"
                             "value\tB\t4\t01000000\n";
    std::filesystem::create_directories(machine_.root() / "Registry");
    std::ofstream(machine_.root() / "Registry" / "HKEY_CURRENT_USER.txt") << file;
    resetMachine(machine_.root());
    ASSERT_TRUE(stored(HKEY_CURRENT_USER, "Software\\Good", "A"));
    EXPECT_FALSE(stored(HKEY_CURRENT_USER, "Software\\Good", "Bad"));
    EXPECT_FALSE(stored(HKEY_CURRENT_USER, "Software\\Good", "Odd"));
    // A value after an unreadable key line still belongs to the last good key.
    EXPECT_TRUE(stored(HKEY_CURRENT_USER, "Software\\Good", "B"));
}

// A hive file cut short at any byte: what it still holds whole loads, and its last line, cut in
// the middle, is not read as another key or value.
TEST_F(RegistryTest, AHiveFileCutShortLoadsNoCutKeyOrValue) {
    // The hive file is written by real calls, then cut at every length from 0 to its full size and
    // reloaded. At each length, every subkey found must be one of the expected names and every
    // value found must have its whole type and data; only the uncut file must hold every value.
    struct Written {
        std::string path, name;
        DWORD type;
        Bytes data;
    };
    const std::vector<Written> written = {
        {"Software\\Olvek-Tools\\Profiles\\Milling", "Toolbar1-Name", REG_SZ, text("Standard")},
        {"Software\\Olvek-Tools\\Profiles\\Milling", "Toolbar1-left", REG_SZ, text("1200")},
        {"Software\\Olvek-Tools\\Profiles\\Milling", "Count", REG_DWORD, {0x34, 0x12, 0, 0}},
        {"Software\\Olvek-Tools\\Profiles\\Turning", "Toolbar1-Name", REG_SZ, text("Drehen")},
        {"Software\\Olvek-Tools\\Profiles\\Turning", "Mask", REG_BINARY, {1, 2, 3, 4, 5, 6}},
    };
    for (const auto &w : written) {
        HKEY key = create(HKEY_CURRENT_USER, w.path);
        ASSERT_EQ(set(key, w.name, w.type, w.data), ERROR_SUCCESS);
        RegCloseKey(key);
    }
    const fs::path file = machine_.root() / "Registry" / "HKEY_CURRENT_USER.txt";
    std::ifstream in(file, std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), {}};
    // The whole file ends with a line feed, so any cut that does not fall at a line end leaves a
    // last line without one.
    ASSERT_EQ(whole.back(), '\n');
    // Each key on the way, with the names below it that were written.
    const std::vector<std::pair<std::string, std::vector<std::string>>> keys = {
        {"", {"Software"}},
        {"Software", {"Olvek-Tools"}},
        {"Software\\Olvek-Tools", {"Profiles"}},
        {"Software\\Olvek-Tools\\Profiles", {"Milling", "Turning"}},
    };
    for (std::size_t length = 0; length <= whole.size(); ++length) {
        SCOPED_TRACE(length);
        // The file is truncated and the registry reloaded each time, so each length is loaded from
        // scratch rather than on top of the previous one.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, length);
        resetRegistry(machine_.root());
        for (const auto &[path, names] : keys)
            for (const auto &name : subKeys(HKEY_CURRENT_USER, path))
                EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
        for (const auto &w : written)
            if (const auto found = stored(HKEY_CURRENT_USER, w.path, w.name)) {
                EXPECT_EQ(found->type, w.type) << w.name;
                EXPECT_EQ(found->data, w.data) << w.name;
            }
        if (length == whole.size()) {
            for (const auto &w : written)
                EXPECT_TRUE(stored(HKEY_CURRENT_USER, w.path, w.name)) << w.name;
        }
    }
}

// An empty machine name returns the same predefined root, while a network name fails with
// ERROR_BAD_NETPATH.
TEST_F(RegistryTest, ThereIsNoRemoteRegistry) {
    HKEY h = 0;
    EXPECT_EQ(RegConnectRegistryA("", HKEY_CURRENT_USER, &h), ERROR_SUCCESS);
    EXPECT_EQ(h, HKEY_CURRENT_USER);
    EXPECT_EQ(RegConnectRegistryA("\\\\SERVER", HKEY_CURRENT_USER, &h), ERROR_BAD_NETPATH);
}

// Settings are text values under an application key and a section key below a settings root in
// HKEY_CURRENT_USER, and they are found ignoring case. A missing setting gives the default, or ""
// when none is passed. Deleting a setting, a section or an application returns false when there is
// nothing to delete, and deleting an application removes its key completely.
TEST_F(RegistryTest, SettingsStoreKeepsTextsPerApplicationAndSection) {
    EXPECT_EQ(GetSetting("QZ-Tools", "Toolbar", "Position", "-2"), "-2");
    ASSERT_TRUE(SaveSetting("QZ-Tools", "Toolbar", "Position", "1"));
    ASSERT_TRUE(SaveSetting("QZ-Tools", "Toolbar", "Left", "120"));
    ASSERT_TRUE(SaveSetting("QZ-Tools", "Other", "X", "y"));
    EXPECT_EQ(GetSetting("qz-tools", "TOOLBAR", "position", "-2"), "1");
    auto s = stored(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings\\QZ-Tools\\Toolbar",
                    "Left");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->type, REG_SZ);
    EXPECT_EQ(s->data, text("120"));

    EXPECT_TRUE(DeleteSetting("QZ-Tools", "Toolbar", "Left"));
    EXPECT_FALSE(DeleteSetting("QZ-Tools", "Toolbar", "Left"));
    EXPECT_EQ(GetSetting("QZ-Tools", "Toolbar", "Left"), "");
    EXPECT_TRUE(DeleteSetting("QZ-Tools", "Toolbar"));
    EXPECT_EQ(GetSetting("QZ-Tools", "Toolbar", "Position", "-2"), "-2");
    EXPECT_EQ(GetSetting("QZ-Tools", "Other", "X"), "y");
    EXPECT_TRUE(DeleteSetting("QZ-Tools"));
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER, "Software\\VB and VBA Program Settings"),
              std::vector<std::string>{});
    EXPECT_FALSE(DeleteSetting("QZ-Tools"));
}

class EnvironmentTest : public ::testing::Test {
protected:
    support::TempMachine machine_;
};

// In "50% off %USERNAME%", the text " off " between the first two '%' is not a known name, so "%
// off " is copied and the second '%' starts "%USERNAME%", giving "User". An empty name, as in
// "%%", and a lone '%' stay as written.
TEST_F(EnvironmentTest, ExpandsKnownNamesWithoutRegardToCase) {
    struct Case {
        const char *source;
        const char *expanded;
    };
    const Case cases[] = {
        {"%SystemRoot%\\Fonts", "C:\\Windows\\Fonts"},
        {"%systemroot%", "C:\\Windows"},
        {"%Unknown%\\x", "%Unknown%\\x"},
        // The closing '%' of an unknown name may open the next reference.
        {"50% off %USERNAME%", "50% off User"},
        {"%%", "%%"},
        {"100%", "100%"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(expandEnvironmentStrings(c.source), c.expanded) << c.source;
}

// The result "C:\x" has 4 characters, so the size of 5 counts its NUL. A buffer that is too small
// is not written at all, not even partly, and the needed size comes back.
TEST_F(EnvironmentTest, SizeIncludesTheNulAndASmallBufferIsLeftAlone) {
    const std::string source = "%SystemDrive%\\x"; // "C:\x"
    EXPECT_EQ(ExpandEnvironmentStringsA(source, nullptr, 0), 5u);
    char small[4] = {'?', '?', '?', '?'};
    EXPECT_EQ(ExpandEnvironmentStringsA(source, small, 4), 5u);
    EXPECT_EQ(small[0], '?');
    char fits[5];
    EXPECT_EQ(ExpandEnvironmentStringsA(source, fits, 5), 5u);
    EXPECT_STREQ(fits, "C:\\x");
}

// Setting an empty text removes the variable, and a machine reset brings back the default TEMP,
// dropping the value that was set.
TEST_F(EnvironmentTest, VariablesCanBeSetRemovedAndReset) {
    setEnvironmentVariable("OlvekHome", "C:\\Olvek Tools");
    EXPECT_EQ(getEnvironmentVariable("OLVEKHOME"), "C:\\Olvek Tools");
    setEnvironmentVariable("temp", "D:\\Tmp");
    EXPECT_EQ(expandEnvironmentStrings("%TEMP%"), "D:\\Tmp");
    setEnvironmentVariable("OLVEKHOME", "");
    EXPECT_FALSE(getEnvironmentVariable("OlvekHome"));
    resetMachine(machine_.root());
    EXPECT_EQ(getEnvironmentVariable("TEMP"), "C:\\Users\\User\\AppData\\Local\\Temp");
}

} // namespace

namespace {

// Reads the hive file as raw bytes, so tests can compare it exactly before and after a change.
std::string hiveFile(const support::TempMachine &machine) {
    std::ifstream in(machine.root() / "Registry" / "HKEY_CURRENT_USER.txt", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    return file.str();
}

// A change that cannot be stored fails and is not made: the hive's file stays whole and what a
// later read finds is the old state.
TEST_F(RegistryTest, AChangeThatCannotBeStoredFailsAndIsUndone) {
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Olvek");
    ASSERT_EQ(set(key, "Kept", REG_SZ, text("old")), ERROR_SUCCESS);
    ASSERT_EQ(set(key, "Gone", REG_SZ, text("x")), ERROR_SUCCESS);
    const std::string before = hiveFile(machine_);
    platform::setFreeSpace(16);

    EXPECT_EQ(set(key, "Kept", REG_SZ, text("new")), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(set(key, "Added", REG_SZ, text("new")), ERROR_REGISTRY_IO_FAILED);
    EXPECT_EQ(RegDeleteValueA(key, "Gone"), ERROR_REGISTRY_IO_FAILED);
    HKEY sub = 0;
    EXPECT_EQ(RegCreateKeyExA(key, "New\\Deeper", 0, "", 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_REGISTRY_IO_FAILED);
    EXPECT_FALSE(platform::SaveSetting("Olvek", "Main", "Name", "x"));

    EXPECT_EQ(hiveFile(machine_), before);
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "Software\\Olvek", "Kept")->data, text("old"));
    EXPECT_FALSE(stored(HKEY_CURRENT_USER, "Software\\Olvek", "Added"));
    EXPECT_TRUE(stored(HKEY_CURRENT_USER, "Software\\Olvek", "Gone"));
    EXPECT_TRUE(subKeys(HKEY_CURRENT_USER, "Software\\Olvek").empty());

    // Once the limit is lifted, the same handle can write again, and a reload shows that the
    // change reached the file.
    platform::setFreeSpace(std::nullopt);
    EXPECT_EQ(set(key, "Kept", REG_SZ, text("new")), ERROR_SUCCESS);
    RegCloseKey(key);
    platform::resetRegistry(machine_.root());
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "Software\\Olvek", "Kept")->data, text("new"));
}

// A transaction's changes reach the hive together at its commit, or not at all.
TEST_F(RegistryTest, ATransactionIsSeenOutsideOnlyWhenItCommits) {
    // Each ending runs the same transacted change: delete "P", create it again and set "V" to
    // "new". A read outside the transaction still sees "old" until the end.
    HKEY key = create(HKEY_CURRENT_USER, "Software\\Olvek\\P");
    ASSERT_EQ(set(key, "V", REG_SZ, text("old")), ERROR_SUCCESS);
    RegCloseKey(key);
    HKEY outside = create(HKEY_CURRENT_USER, "Software\\Olvek");
    const std::string before = hiveFile(machine_);

    // Rolled back, closed unfinished, or the hive changed meanwhile: nothing of it arrives.
    struct Ending {
        const char *what;
        // Returns true when the ending behaved as expected: the rollback or close succeeded, or
        // the commit was refused.
        std::function<bool(HANDLE)> end;
    };
    const Ending endings[] = {
        {"rolled back", [](HANDLE t) { return RollbackTransaction(t); }},
        {"closed", [](HANDLE t) { return CloseHandle(t); }},
        {"changed outside",
         [&](HANDLE t) {
             // Writing through the outside handle changes the hive after the transaction started,
             // so its commit must fail.
             EXPECT_EQ(set(outside, "Outside", REG_SZ, text("x")), ERROR_SUCCESS);
             return !CommitTransaction(t);
         }},
        {"disk full",
         [](HANDLE t) {
             // The space limit is lifted again before returning, so later endings and checks can
             // write.
             setFreeSpace(16);
             const bool failed = !CommitTransaction(t);
             setFreeSpace(std::nullopt);
             return failed;
         }},
    };
    for (const Ending &e : endings) {
        // The file is read again for each ending because "changed outside" writes to it; later
        // endings compare against that newer state.
        const std::string file = hiveFile(machine_);
        HANDLE t = CreateTransaction();
        HKEY root = 0, p = 0;
        ASSERT_EQ(RegOpenKeyTransactedA(HKEY_CURRENT_USER, "Software\\Olvek", 0, KEY_ALL_ACCESS,
                                        &root, t),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegDeleteKeyA(root, "P"), ERROR_SUCCESS);
        ASSERT_EQ(RegCreateKeyExA(root, "P", 0, "", 0, KEY_ALL_ACCESS, nullptr, &p, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(set(p, "V", REG_SZ, text("new")), ERROR_SUCCESS);
        EXPECT_EQ(stored(HKEY_CURRENT_USER, "Software\\Olvek\\P", "V")->data, text("old"));
        EXPECT_TRUE(e.end(t)) << e.what;
        EXPECT_EQ(stored(HKEY_CURRENT_USER, "Software\\Olvek\\P", "V")->data, text("old"))
            << e.what;
        // Only "changed outside" is left out, since its outside write changes the file.
        if (std::string(e.what) != "changed outside") {
            EXPECT_EQ(hiveFile(machine_), file) << e.what;
        }
        // Once the transaction has ended, handles opened in it are no longer valid.
        EXPECT_EQ(set(p, "V", REG_SZ, text("late")), ERROR_INVALID_HANDLE) << e.what;
        RegCloseKey(p);
        RegCloseKey(root);
    }

    // The committed run deletes "P", which holds only a value, and creates "P\Sub" in its place.
    // After the commit, "P" has no "V", "Sub" holds "new", and the file has changed.
    HANDLE t = CreateTransaction();
    HKEY root = 0, p = 0;
    ASSERT_EQ(
        RegOpenKeyTransactedA(HKEY_CURRENT_USER, "Software\\Olvek", 0, KEY_ALL_ACCESS, &root, t),
        ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(root, "P"), ERROR_SUCCESS);
    ASSERT_EQ(RegCreateKeyExA(root, "P\\Sub", 0, "", 0, KEY_ALL_ACCESS, nullptr, &p, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(set(p, "V", REG_SZ, text("new")), ERROR_SUCCESS);
    EXPECT_TRUE(CommitTransaction(t));
    EXPECT_FALSE(stored(HKEY_CURRENT_USER, "Software\\Olvek\\P", "V"));
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "Software\\Olvek\\P\\Sub", "V")->data, text("new"));
    EXPECT_NE(hiveFile(machine_), before);
    // A key opened outside follows into what was committed.
    HKEY sub = 0;
    EXPECT_EQ(RegOpenKeyExA(outside, "P\\Sub", 0, KEY_READ, &sub), ERROR_SUCCESS);
    RegCloseKey(sub);
    RegCloseKey(p);
    RegCloseKey(root);
    RegCloseKey(outside);
    // The reload shows that both the committed keys and the "Outside" value from the third ending
    // reached the file.
    resetRegistry(machine_.root());
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "Software\\Olvek\\P\\Sub", "V")->data, text("new"));
    EXPECT_EQ(stored(HKEY_CURRENT_USER, "Software\\Olvek", "Outside")->data, text("x"));
}

// The limit counts characters, not bytes: 255 two-byte "ä" are accepted, while 256 "k" are refused
// with ERROR_INVALID_PARAMETER. The refused create leaves no "Longer" key, so "Software" still has
// a single subkey.
TEST_F(RegistryTest, AKeyNameHasAtMost255Characters) {
    std::string umlauts; // 255 characters, 510 bytes of UTF-8
    for (int i = 0; i < 255; ++i)
        umlauts += "\xC3\xA4";
    for (const std::string &name : {std::string(255, 'k'), umlauts}) {
        HKEY key = create(HKEY_CURRENT_USER, "Software\\Long\\" + name);
        RegCloseKey(key);
    }
    EXPECT_EQ(subKeys(HKEY_CURRENT_USER, "Software\\Long").size(), 2u);
    HKEY key = 0;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Longer\\" + std::string(256, 'k'), 0,
                              "", 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(subKeys(HKEY_CURRENT_USER, "Software").size() == 1u);
}

// Temporary files of a hive whose writer died are removed when the hives are opened; a writer
// that still runs keeps its own. A writer's number that now belongs to a process started after
// the file was last written is a dead writer's too.
TEST_F(RegistryTest, OpeningTheHivesRemovesWhatADeadWriterLeft) {
    // The child exits at once and is reaped, so its process id belongs to a process that has
    // ended.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    const fs::path folder = machine_.root() / "Registry";
    fs::create_directories(folder);
    // Makes a half-written temporary file named after the hive, the writer's id and a counter.
    auto temporary = [&](long pid, int count = 0) {
        const std::string name =
            "HKEY_CURRENT_USER.txt.~" + std::to_string(pid) + "-" + std::to_string(count);
        std::ofstream(folder / name) << "key\tSoftware\\Half";
        // marked as the writer marks its own
        const std::string number = std::to_string(pid);
        setxattr((folder / name).c_str(), platform::kWriterAttribute, number.data(), number.size(),
                 0);
        return name;
    };
    // dead belongs to the ended child, own to this test process, running to the parent process,
    // and reused carries the parent's id on a file dated before the parent started. dead, own and
    // reused must be removed, and running kept.
    const std::string dead = temporary(child), own = temporary(getpid()),
                      running = temporary(getppid()), reused = temporary(getppid(), 1);
    // Written on 1 January 2000, long before the running parent started.
    const timespec longAgo[2] = {{946684800, 0}, {946684800, 0}};
    // Setting both times far in the past makes the parent's id count as reused for this file.
    ASSERT_EQ(utimensat(AT_FDCWD, (folder / reused).c_str(), longAgo, 0), 0);
    // A file whose name does not belong to a hive is left alone, even though it has the same "~"
    // form.
    std::ofstream(folder / "notes.~1-0") << "not a hive's";
    resetRegistry(machine_.root());
    EXPECT_FALSE(fs::exists(folder / dead));
    EXPECT_FALSE(fs::exists(folder / own));
    EXPECT_TRUE(fs::exists(folder / running));
    EXPECT_FALSE(fs::exists(folder / reused));
    EXPECT_TRUE(fs::exists(folder / "notes.~1-0"));
    // None of the half-written files' content is loaded.
    EXPECT_TRUE(subKeys(HKEY_CURRENT_USER, "Software").empty());
}

} // namespace
