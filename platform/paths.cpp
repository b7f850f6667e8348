#include "platform/paths.h"

#include "platform/codepage.h"
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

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

// Turns the path into drive letter and components, with "." and ".." resolved.
bool normalise(const std::string &windowsPath, char &drive, std::vector<std::string> &components) {
    std::string_view rest = windowsPath;
    std::string relative; // a path not from the root, after its drive's current folder
    if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
        drive = upper(rest[0]);
        rest.remove_prefix(2);
        if (rest.empty() || (rest[0] != '\\' && rest[0] != '/'))
            relative = platform::currentFolder(drive) + std::string(rest);
    } else if (!rest.empty() && rest[0] == '\\') {
        drive = state().currentDrive;
    } else {
        drive = state().currentDrive;
        relative = platform::currentFolder(drive) + windowsPath;
    }
    if (!relative.empty())
        rest = relative;
    components.clear();
    std::size_t start = 0;
    while (start < rest.size()) {
        std::size_t end = start;
        while (end < rest.size() && rest[end] != '\\' && rest[end] != '/')
            ++end;
        const std::string_view part = rest.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!components.empty())
                components.pop_back();
            continue;
        }
        components.emplace_back(part);
    }
    return true;
}

// Appends name to folder, without doubling a separator.
void append(std::string &folder, const std::string &name) {
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folder += name;
}

// Names compared without regard to case; plain ASCII names, the usual ones, without converting
// them.
bool sameNameNoCase(const std::string &a, const std::string &b) {
    if (platform::plainAscii(a) && platform::plainAscii(b))
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::toupper(static_cast<unsigned char>(x)) ==
                          std::toupper(static_cast<unsigned char>(y));
               });
    return platform::equalNoCase(a, b);
}

// The first entry of folder whose name equals name without regard to case.
std::optional<std::string> entryNoCase(const std::string &folder, const std::string &name) {
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return std::nullopt;
    std::optional<std::string> found;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        if (!found && sameNameNoCase(entryName, name))
            found = entryName;
    }
    ::closedir(dir);
    return found;
}

// Appends to folder its existing entry whose name equals name without regard to case (an exact
// match wins over other spellings) and says true; appends name as given and says false when
// there is none. The file system under the drives tells case apart, so an entry of the exact
// spelling is that entry: only another spelling needs the folder read. Plain system calls on a
// text built in place: every file access resolves its path, component by component.
bool appendEntry(std::string &folder, const std::string &name) {
    const std::size_t folderEnd = folder.size();
    append(folder, name);
    struct stat status;
    if (::lstat(folder.c_str(), &status) == 0)
        return true;
    folder.resize(folderEnd);
    const auto entry = entryNoCase(folder, name);
    append(folder, entry ? *entry : name);
    return entry.has_value();
}

// The folder a drive letter is mapped to, or null.
const fs::path *mappedFolder(char letter) {
    auto it = state().drives.find(upper(letter));
    return it == state().drives.end() ? nullptr : &it->second;
}

} // namespace

void mapDrive(char letter, const fs::path &folder) {
    state().drives[upper(letter)] = folder;
}

void clearDrives() {
    state().drives.clear();
}

std::optional<fs::path> driveFolder(char letter) {
    if (const fs::path *folder = mappedFolder(letter))
        return *folder;
    return std::nullopt;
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
    const fs::path *root = mappedFolder(drive);
    if (!root)
        return std::nullopt;
    std::string result = root->native();
    bool existing = true;
    for (const auto &c : components) {
        if (existing)
            existing = appendEntry(result, c);
        else
            append(result, c);
    }
    return fs::path(std::move(result));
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
    const fs::path *root = mappedFolder(drive);
    std::string out(1, drive);
    out += ":";
    std::string cur = root ? root->native() : std::string();
    bool existing = root != nullptr;
    for (const auto &c : components) {
        out += '\\';
        if (existing) {
            // The name as found starts after the folder and its separator.
            const std::size_t nameStart = cur.size() + (!cur.empty() && cur.back() != '/' ? 1 : 0);
            existing = appendEntry(cur, c);
            if (existing) {
                out.append(cur, nameStart);
                continue;
            }
        }
        out += c;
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
