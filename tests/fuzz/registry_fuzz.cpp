// The registry's hive files: whatever a file holds, every key and value it lists can be opened
// and read by the name it is listed under, and a hive saved, loaded and saved again is the same.
#include "platform/registry.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/temp_machine.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace platform;

namespace {

void walk(HKEY key, int depth) {
    DWORD subKeys = 0, maxKey = 0, values = 0, maxName = 0, maxData = 0;
    FUZZ_CHECK(RegQueryInfoKeyA(key, &subKeys, &maxKey, &values, &maxName, &maxData) ==
               ERROR_SUCCESS);
    for (DWORD i = 0; i < values; ++i) {
        std::string name;
        DWORD length = maxName + 1, type = 0;
        FUZZ_CHECK(RegEnumValueA(key, i, name, &length, nullptr, &type, nullptr, nullptr) ==
                   ERROR_SUCCESS);
        DWORD size = 0, queried = 0;
        FUZZ_CHECK(RegQueryValueExA(key, name, nullptr, &queried, nullptr, &size) == ERROR_SUCCESS);
        FUZZ_CHECK(queried == type && size <= maxData);
        std::string data(size, '\0');
        FUZZ_CHECK(RegQueryValueExA(key, name, nullptr, nullptr,
                                    reinterpret_cast<uint8_t *>(data.data()),
                                    &size) == ERROR_SUCCESS);
    }
    if (depth > 8)
        return;
    for (DWORD i = 0; i < subKeys; ++i) {
        std::string name;
        FUZZ_CHECK(RegEnumKeyA(key, i, name, maxKey + 1) == ERROR_SUCCESS);
        HKEY child = 0;
        FUZZ_CHECK(RegOpenKeyExA(key, name, 0, KEY_READ, &child) == ERROR_SUCCESS);
        walk(child, depth + 1);
        RegCloseKey(child);
    }
}

std::string readFile(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    static support::TempMachine machine;
    const auto f = fuzz::fields(fuzz::text(data, size), 2);
    const fs::path folder = machine.root() / "Registry";
    fs::create_directories(folder);
    const fs::path user = folder / "HKEY_CURRENT_USER.txt";
    std::ofstream(user, std::ios::binary) << f[0];
    std::ofstream(folder / "HKEY_LOCAL_MACHINE.txt", std::ios::binary) << f[1];
    resetRegistry(machine.root());
    for (HKEY hive : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
        walk(hive, 0);

    // A change saves the hive; loading that and making the same change saves the same file.
    if (!SaveSetting("Fuzz", "Section", "Name", "value"))
        return 0; // a read-only key in the way
    const std::string saved = readFile(user);
    resetRegistry(machine.root());
    FUZZ_CHECK(GetSetting("Fuzz", "Section", "Name") == "value");
    FUZZ_CHECK(SaveSetting("Fuzz", "Section", "Name", "value"));
    FUZZ_CHECK(readFile(user) == saved);
    return 0;
}
