// The profile (INI) functions and the settings-file class on any file: the lists and values read
// keep within the buffer's size, and a value written is read back while the other sections stay
// as they were.
#include "korven/host_error.h"
#include "platform/codepage.h"
#include "platform/profile.h"
#include "shell/ini_file.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/support/temp_machine.h"

#include <algorithm>
#include <vector>

namespace {

const std::string kFile = "C:\\Fuzz\\settings.ini";

// A name or value the functions keep as written: printable ASCII, no blank at either end, and
// none of the characters that make a line a header, a comment or an entry.
bool plain(const std::string &s, bool name) {
    if (s.empty() || s.size() > 200 || s.front() == ' ' || s.back() == ' ')
        return false;
    if (!name && (s.front() == '"' || s.front() == '\''))
        return false;
    return std::all_of(s.begin(), s.end(), [&](char c) {
        return c >= ' ' && c <= '~' && (!name || (c != '=' && c != '[' && c != ']' && c != ';'));
    });
}

std::string section(const std::string &name, uint32_t size) {
    std::string buffer;
    const uint32_t count = platform::getPrivateProfileSection(name, buffer, size, kFile);
    FUZZ_CHECK(size == 0 || count < size);
    return buffer;
}

// The names of the sections, from the list getPrivateProfileString gives.
std::vector<std::string> sectionNames() {
    std::string buffer;
    platform::getPrivateProfileString(std::nullopt, std::nullopt, std::nullopt, buffer, 65536,
                                      kFile);
    std::vector<std::string> names;
    for (std::size_t at = 0; at < buffer.size() && buffer[at] != '\0';) {
        const std::size_t end = buffer.find('\0', at);
        names.push_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    static support::TempMachine machine;
    const auto f = fuzz::fields(fuzz::text(data, size), 5);
    const std::string &sect = f[1], &key = f[2], &value = f[3];
    const uint32_t bufferSize = f[4].empty() ? 256 : static_cast<uint32_t>(f[4][0] & 0x3F);
    machine.write(kFile, f[0]);

    std::string buffer;
    for (const platform::ProfileArg &s : {platform::ProfileArg(sect), platform::ProfileArg()}) {
        for (const platform::ProfileArg &k : {platform::ProfileArg(key), platform::ProfileArg()}) {
            const uint32_t count =
                platform::getPrivateProfileString(s, k, value, buffer, bufferSize, kFile);
            FUZZ_CHECK(bufferSize == 0 || count < bufferSize);
            FUZZ_CHECK(buffer.size() >= count);
        }
    }
    platform::getPrivateProfileInt(sect, key, 7, kFile);
    section(sect, bufferSize);

    olvek::clsIniFile ini;
    ini.setFullPath(kFile);
    ini.setSectionName(sect.empty() ? "General" : sect);
    FUZZ_CHECK(ini.GetString(key, "").size() <= 254);
    korven::resumeNext([&] { ini.GetInt(key, 3); });
    olvek::IniEntryColumns columns;
    ini.GetSectEntriesEx(columns);
    std::vector<std::string> listed;
    korven::resumeNext([&] { ini.GetSectionsEx(listed); });

    if (!plain(sect, true) || !plain(key, true) || !plain(value, false))
        return 0;
    // Every other section, before the write.
    std::vector<std::pair<std::string, std::string>> others;
    for (const auto &name : sectionNames())
        if (!platform::ansiEqualNoCase(name, sect))
            others.emplace_back(name, section(name, 65536));
    FUZZ_CHECK(platform::writePrivateProfileString(sect, key, value, kFile));
    platform::getPrivateProfileString(sect, key, std::nullopt, buffer, 65536, kFile);
    FUZZ_CHECK(buffer.substr(0, buffer.find('\0')) == value);
    for (const auto &[name, lines] : others)
        FUZZ_CHECK(section(name, 65536) == lines);
    return 0;
}
