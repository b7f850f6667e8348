#include "platform/paths.h"

#include "platform/text.h"

#include <array>
#include <cctype>
#include <map>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform {

namespace {

struct PathState {
    std::map<char, fs::path> drives;
    std::map<char, std::string> currentFolders;
    char currentDrive = 'C';
    fs::path dataFolder;
    std::string modulePath;
};

PathState &state() {
    static PathState s;
    return s;
}

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

std::vector<std::string> splitComponents(const std::string &rest) {
    std::vector<std::string> parts;
    std::string cur;
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            if (!cur.empty())
                parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty())
        parts.push_back(cur);
    return parts;
}

// Turns the path into drive letter and components, with "." and ".." resolved.
bool normalise(const std::string &windowsPath, char &drive, std::vector<std::string> &components) {
    std::string p = windowsPath;
    if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
        drive = upper(p[0]);
        p = p.substr(2);
        if (p.empty() || (p[0] != '\\' && p[0] != '/'))
            p = platform::currentFolder(drive) + p;
    } else if (!p.empty() && (p[0] == '\\')) {
        drive = state().currentDrive;
    } else {
        drive = state().currentDrive;
        p = platform::currentFolder(drive) + p;
    }
    components.clear();
    for (auto &part : splitComponents(p)) {
        if (part == ".")
            continue;
        if (part == "..") {
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.push_back(part);
    }
    return true;
}

// Finds the existing entry of folder whose name equals name without regard to case; an exact
// match wins over other spellings.
std::optional<std::string> findEntry(const fs::path &folder, const std::string &name) {
    std::error_code ec;
    if (fs::exists(folder / name, ec)) {
        // Exact spelling may still differ on a case-insensitive file system; look it up anyway.
    }
    std::optional<std::string> found;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry == name)
            return entry;
        if (!found && platform::equalNoCase(entry, name))
            found = entry;
    }
    return found;
}

} // namespace

void mapDrive(char letter, const fs::path &folder) {
    state().drives[upper(letter)] = folder;
}

void clearDrives() {
    state().drives.clear();
}

std::optional<fs::path> driveFolder(char letter) {
    auto it = state().drives.find(upper(letter));
    if (it == state().drives.end())
        return std::nullopt;
    return it->second;
}

void setDataFolder(const fs::path &folder) {
    state().dataFolder = folder;
    std::error_code ec;
    fs::create_directories(folder / "C", ec);
    mapDrive('C', folder / "C");
}

const fs::path &dataFolder() {
    return state().dataFolder;
}

std::optional<fs::path> hostPath(const std::string &windowsPath) {
    if (windowsPath.empty())
        return std::nullopt;
    if (windowsPath[0] == '/')
        return fs::path(windowsPath);
    char drive;
    std::vector<std::string> components;
    if (!normalise(windowsPath, drive, components))
        return std::nullopt;
    auto root = driveFolder(drive);
    if (!root)
        return std::nullopt;
    fs::path result = *root;
    bool existing = true;
    for (auto &c : components) {
        if (existing) {
            if (auto entry = findEntry(result, c)) {
                result /= *entry;
                continue;
            }
            existing = false;
        }
        result /= c;
    }
    return result;
}

std::string windowsPathOf(const fs::path &real) {
    fs::path norm = real.lexically_normal();
    for (auto &[letter, folder] : state().drives) {
        fs::path base = folder.lexically_normal();
        auto rel = norm.lexically_relative(base);
        if (!rel.empty() && *rel.begin() != "..") {
            std::string out(1, letter);
            out += ":";
            if (rel == ".")
                return out + "\\";
            for (auto &part : rel)
                out += "\\" + part.string();
            return out;
        }
    }
    return norm.generic_string();
}

std::string exactPath(const std::string &windowsPath) {
    if (windowsPath.empty() || windowsPath[0] == '/')
        return windowsPath;
    char drive;
    std::vector<std::string> components;
    normalise(windowsPath, drive, components);
    auto root = driveFolder(drive);
    std::string out(1, drive);
    out += ":";
    fs::path cur = root ? *root : fs::path();
    bool existing = static_cast<bool>(root);
    for (auto &c : components) {
        std::string name = c;
        if (existing) {
            if (auto entry = findEntry(cur, c)) {
                name = *entry;
                cur /= *entry;
            } else {
                existing = false;
            }
        }
        out += "\\" + name;
    }
    if (components.empty() || windowsPath.back() == '\\')
        out += "\\";
    return out;
}

char currentDrive() {
    return state().currentDrive;
}

void setCurrentDrive(char letter) {
    state().currentDrive = upper(letter);
}

std::string currentFolder(char letter) {
    auto it = state().currentFolders.find(upper(letter));
    return it == state().currentFolders.end() ? std::string("\\") : it->second;
}

void setCurrentFolder(const std::string &windowsFolder) {
    std::string f = windowsFolder;
    char drive = state().currentDrive;
    if (f.size() >= 2 && f[1] == ':') {
        drive = upper(f[0]);
        f = f.substr(2);
    }
    if (f.empty() || f.back() != '\\')
        f += '\\';
    if (f[0] != '\\')
        f = "\\" + f;
    state().currentFolders[drive] = f;
    state().currentDrive = drive;
}

void setModulePath(const std::string &windowsPath) {
    state().modulePath = windowsPath;
}

const std::string &modulePath() {
    return state().modulePath;
}

void resetPaths() {
    state() = PathState{};
}

} // namespace platform
