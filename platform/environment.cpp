/*
 * Keeps a process-wide table of variables, copied on first use from a fixed default list. Every
 * lookup goes through find, a linear search that ignores case. Setting a variable therefore
 * overwrites it in place and keeps the first spelling, while a new name is appended and an empty
 * value erases the entry. Expansion looks up each %NAME% pair through the same table.
 */
#include "platform/environment.h"

#include "platform/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

namespace platform {

namespace {

struct Variable {
    std::string name;
    std::string value;
};

const std::vector<Variable> &defaults() {
    static const std::vector<Variable> table = {
        {"ALLUSERSPROFILE", "C:\\ProgramData"},
        {"APPDATA", "C:\\Users\\User\\AppData\\Roaming"},
        {"COMPUTERNAME", "KORVEN-PC"},
        {"HOMEDRIVE", "C:"},
        {"HOMEPATH", "\\Users\\User"},
        {"LOCALAPPDATA", "C:\\Users\\User\\AppData\\Local"},
        {"OS", "Windows_NT"},
        {"Path", "C:\\Windows\\system32;C:\\Windows"},
        {"ProgramData", "C:\\ProgramData"},
        {"ProgramFiles", "C:\\Program Files"},
        {"ProgramFiles(x86)", "C:\\Program Files (x86)"},
        {"SystemDrive", "C:"},
        {"SystemRoot", "C:\\Windows"},
        {"TEMP", "C:\\Users\\User\\AppData\\Local\\Temp"},
        {"TMP", "C:\\Users\\User\\AppData\\Local\\Temp"},
        {"USERNAME", "User"},
        {"USERPROFILE", "C:\\Users\\User"},
        {"windir", "C:\\Windows"},
    };
    return table;
}

std::vector<Variable> &table() {
    // The defaults are copied so that resetEnvironment can restore them after changes.
    static std::vector<Variable> t = defaults();
    return t;
}

std::vector<Variable>::iterator find(const std::string &name) {
    auto &t = table();
    return std::find_if(t.begin(), t.end(),
                        [&](const Variable &v) { return equalNoCase(v.name, name); });
}

} // namespace

std::optional<std::string> getEnvironmentVariable(const std::string &name) {
    auto it = find(name);
    if (it == table().end())
        return std::nullopt;
    return it->value;
}

void setEnvironmentVariable(const std::string &name, const std::string &value) {
    auto it = find(name);
    if (value.empty()) {
        if (it != table().end())
            table().erase(it);
    } else if (it != table().end()) {
        it->value = value;
    } else {
        // A name is appended only when find misses, so the table never holds two spellings of one
        // name.
        table().push_back({name, value});
    }
}

std::string expandEnvironmentStrings(const std::string &source) {
    std::string out;
    std::size_t i = 0;
    while (i < source.size()) {
        if (source[i] != '%') {
            out += source[i++];
            continue;
        }
        std::size_t close = source.find('%', i + 1);
        // An opening '%' with no closing one is copied as it stands, together with the rest of the
        // text.
        if (close == std::string::npos) {
            out.append(source, i, std::string::npos);
            break;
        }
        auto value = getEnvironmentVariable(source.substr(i + 1, close - i - 1));
        // The length test keeps "%%" from ever being replaced, even if a variable with an empty
        // name was set. Example: "%FOO%TEMP%" keeps "%FOO", then expands "%TEMP%" to
        // "C:\Users\User\AppData\Local\Temp".
        if (value && close > i + 1) {
            out += *value;
            i = close + 1;
        } else {
            // Unknown: keep "%NAME" and let the closing '%' open the next reference.
            out.append(source, i, close - i);
            i = close;
        }
    }
    return out;
}

uint32_t ExpandEnvironmentStringsA(const std::string &source, char *buffer, uint32_t bufferSize) {
    std::string expanded = expandEnvironmentStrings(source);
    // "%OS%" expands to "Windows_NT", which is 10 characters, so 11 is returned.
    auto needed = static_cast<uint32_t>(expanded.size() + 1);
    // A buffer that is too small is left untouched, and the same size is returned so the caller
    // can retry with a larger one.
    if (buffer && bufferSize >= needed)
        std::memcpy(buffer, expanded.c_str(), needed);
    return needed;
}

void resetEnvironment() {
    // Variables added since the first use are dropped along with any changes.
    table() = defaults();
}

} // namespace platform
