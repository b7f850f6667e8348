#include "platform/files.h"

#include "platform/codepage.h"
#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr uint32_t kStoredBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

struct FileState {
    std::map<std::string, uint32_t> attributes; // real path -> stored bits
    std::map<std::string, LockHandle> locks;    // real path -> holder
    std::map<LockHandle, std::string> lockedPaths;
    LockHandle nextHandle = 1;
    std::string tempFolder = "C:\\Windows\\Temp\\";
    std::string windowsFolder = "C:\\Windows\\";
    uint32_t tempCounter = 0;
    std::optional<std::uintmax_t> freeSpace; // nothing: the disk never fills
    // the folders the run has written into, cleared of what dead writers left there
    std::set<std::string, std::less<>> sweptFolders;
    long killAtStep = 0;            // steps to go before the process kills itself; 0: never
    bool unnamedTemporaries = true; // where the file system makes them
    FileError last = FileError::None;
};

FileState &state() {
    static FileState s;
    return s;
}

bool fail(FileError error) {
    state().last = error;
    return false;
}

bool succeed() {
    state().last = FileError::None;
    return true;
}

// A step by which a writer changed the disk.
void stepDone() {
    long &left = state().killAtStep;
    if (left > 0 && --left == 0)
        ::raise(SIGKILL);
}

std::string keyOf(const fs::path &real) {
    return real.lexically_normal().string();
}

std::string withBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

std::size_t lastSeparator(const std::string &path) {
    return path.find_last_of("\\/");
}

// Characters Windows refuses in a name; wildcards only where a listing allows them.
bool validName(const std::string &path, bool wildcardsInLast) {
    std::size_t start =
        (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
            ? 2
            : 0;
    // A wildcard is allowed only when no separator follows it.
    bool wildcard = false;
    for (std::size_t i = start; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c < 32 || c == '<' || c == '>' || c == '"' || c == '|' || c == ':')
            return false;
        if (c == '*' || c == '?')
            wildcard = true;
        else if (c == '\\' || c == '/')
            if (wildcard)
                return false;
    }
    return !wildcard || wildcardsInLast;
}

// The real path of a Windows path that names a file or folder (no wildcards).
std::optional<fs::path> resolve(const std::string &path) {
    if (path.empty()) {
        fail(FileError::PathNotFound);
        return std::nullopt;
    }
    if (!validName(path, false)) {
        fail(FileError::InvalidName);
        return std::nullopt;
    }
    auto real = hostPath(path);
    if (!real)
        fail(FileError::InvalidDrive);
    return real;
}

bool isDir(const fs::path &p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

bool present(const fs::path &p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

// Why a missing entry is missing: its file, or the folder that should hold it (looked at by its
// text: a missing file is asked about again and again).
FileError missing(const fs::path &p) {
    const std::string &text = p.native();
    const std::size_t slash = text.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : text.substr(0, slash == 0 ? 1 : slash);
    struct stat status;
    const bool folderThere =
        !folder.empty() && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    return folderThere ? FileError::FileNotFound : FileError::PathNotFound;
}

// The stored bits of a path. Stored bits and locks are few, usually none: a path is normalised
// into its key only when there is something to look up.
std::map<std::string, uint32_t>::iterator storedEntry(const fs::path &real) {
    auto &attributes = state().attributes;
    return attributes.empty() ? attributes.end() : attributes.find(keyOf(real));
}

std::map<std::string, LockHandle>::iterator lockEntry(const fs::path &real) {
    auto &locks = state().locks;
    return locks.empty() ? locks.end() : locks.find(keyOf(real));
}

uint32_t storedBits(const fs::path &real) {
    auto it = storedEntry(real);
    return it == state().attributes.end() ? kAttrArchive : it->second;
}

uint32_t attributesOf(const fs::path &real) {
    uint32_t bits = storedBits(real);
    if (isDir(real)) {
        // A folder has no entry by default and is not "archive".
        auto it = storedEntry(real);
        bits = (it == state().attributes.end() ? 0 : it->second) | kAttrDirectory;
    }
    return bits == 0 ? kAttrNormal : bits;
}

bool lockedAgainst(const fs::path &real, LockHandle via) {
    auto it = lockEntry(real);
    return it != state().locks.end() && it->second != via;
}

// A lock on the path itself or on anything beneath it (for a folder).
bool lockedWithin(const fs::path &real) {
    if (state().locks.empty())
        return false;
    std::string key = keyOf(real);
    for (auto &[path, holder] : state().locks) {
        (void)holder;
        if (path == key || (path.size() > key.size() && path.compare(0, key.size(), key) == 0 &&
                            (path[key.size()] == '/' || key.back() == '/')))
            return true;
    }
    return false;
}

bool readOnly(const fs::path &real) {
    return (storedBits(real) & kAttrReadOnly) != 0;
}

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool wildcardMatch(const char *pattern, const char *name) {
    // Iterative * / ? matching with one backtrack point.
    const char *starP = nullptr;
    const char *starN = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starP = ++pattern;
            starN = name;
        } else if (*pattern == '?' || (*pattern && lower(*pattern) == lower(*name))) {
            ++pattern;
            ++name;
        } else if (starP) {
            pattern = starP;
            name = ++starN;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool matchesPattern(const std::string &pattern, const std::string &name) {
    if (wildcardMatch(pattern.c_str(), name.c_str()))
        return true;
    // As on Windows, "x.*" also finds "x" (and "*.*" every name).
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
        return wildcardMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

std::optional<std::string> readBytes(const std::string &path, LockHandle via) {
    auto real = resolve(path);
    if (!real)
        return std::nullopt;
    if (!present(*real)) {
        fail(missing(*real));
        return std::nullopt;
    }
    if (isDir(*real)) {
        fail(FileError::AccessDenied);
        return std::nullopt;
    }
    if (lockedAgainst(*real, via)) {
        fail(FileError::SharingViolation);
        return std::nullopt;
    }
    std::ifstream in(*real, std::ios::binary);
    if (!in) {
        fail(FileError::AccessDenied);
        return std::nullopt;
    }
    // In blocks: the settings files are read again and again, and a character at a time costs.
    std::string bytes;
    char block[4096];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    succeed();
    return bytes;
}

// Why a call on the disk failed, as Windows tells it.
FileError errnoError() {
    return errno == ENOSPC ? FileError::DiskFull : FileError::AccessDenied;
}

// Writes all of bytes to an open descriptor, as far as the disk's free space allows.
FileError writeAll(int fd, const std::string &bytes) {
    auto &space = state().freeSpace;
    std::size_t fits =
        space ? static_cast<std::size_t>(std::min<std::uintmax_t>(*space, bytes.size()))
              : bytes.size();
    std::size_t done = 0;
    while (done < fits) {
        ssize_t n = ::write(fd, bytes.data() + done, fits - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return errnoError();
        done += static_cast<std::size_t>(n);
        stepDone();
    }
    if (space)
        *space -= done;
    return done < bytes.size() ? FileError::DiskFull : FileError::None;
}

FileError appendReal(const fs::path &real, const std::string &bytes) {
    int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return FileError::AccessDenied;
    FileError e = writeAll(fd, bytes);
    if (::close(fd) != 0 && e == FileError::None)
        e = FileError::AccessDenied;
    return e;
}

bool writeBytes(const std::string &path, const std::string &bytes, LockHandle via, bool append) {
    auto real = resolve(path);
    if (!real)
        return false;
    if (!isDir(real->parent_path()))
        return fail(FileError::PathNotFound);
    if (isDir(*real))
        return fail(FileError::AccessDenied);
    bool existed = present(*real);
    if (existed && lockedAgainst(*real, via))
        return fail(FileError::SharingViolation);
    if (existed && readOnly(*real))
        return fail(FileError::AccessDenied);
    if (FileError e = append ? appendReal(*real, bytes) : replaceRealFile(*real, bytes);
        e != FileError::None)
        return fail(e);
    auto it = storedEntry(*real);
    if (it != state().attributes.end())
        it->second |= kAttrArchive;
    return succeed();
}

// Moves the stored attributes of a path and of everything beneath it.
void moveAttributes(const fs::path &from, const fs::path &to) {
    std::string fromKey = keyOf(from);
    std::string toKey = keyOf(to);
    std::map<std::string, uint32_t> moved;
    auto &attrs = state().attributes;
    for (auto it = attrs.begin(); it != attrs.end();) {
        const std::string &k = it->first;
        if (k == fromKey ||
            (k.size() > fromKey.size() && k.compare(0, fromKey.size(), fromKey) == 0 &&
             k[fromKey.size()] == '/')) {
            moved[toKey + k.substr(fromKey.size())] = it->second;
            it = attrs.erase(it);
        } else {
            ++it;
        }
    }
    attrs.insert(moved.begin(), moved.end());
}

// The first n characters of a UTF-8 text.
std::string firstChars(const std::string &text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

} // namespace

FileError lastFileError() {
    return state().last;
}

std::optional<uint32_t> fileAttributes(const std::string &path) {
    auto real = resolve(path);
    if (!real)
        return std::nullopt;
    if (!present(*real)) {
        fail(missing(*real));
        return std::nullopt;
    }
    succeed();
    return attributesOf(*real);
}

bool setFileAttributes(const std::string &path, uint32_t attributes) {
    auto real = resolve(path);
    if (!real)
        return false;
    if (!present(*real))
        return fail(missing(*real));
    state().attributes[keyOf(*real)] = attributes & kStoredBits;
    return succeed();
}

std::optional<std::vector<DirEntry>> findFiles(const std::string &pattern) {
    if (pattern.empty() || !validName(pattern, true)) {
        fail(FileError::InvalidName);
        return std::nullopt;
    }
    // Split into the folder and the name pattern of the last component.
    std::string folder;
    std::string namePattern;
    std::size_t sep = lastSeparator(pattern);
    if (sep != std::string::npos) {
        folder = pattern.substr(0, sep + 1);
        namePattern = pattern.substr(sep + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        folder = pattern.substr(0, 2);
        namePattern = pattern.substr(2);
    } else {
        folder = ".";
        namePattern = pattern;
    }
    if (namePattern.empty())
        namePattern = "*";
    auto real = hostPath(folder);
    if (!real) {
        fail(FileError::InvalidDrive);
        return std::nullopt;
    }
    std::vector<DirEntry> entries;
    if (!isDir(*real)) {
        fail(FileError::PathNotFound);
        return entries;
    }
    std::error_code ec;
    for (fs::directory_iterator it(*real, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (matchesPattern(namePattern, name))
            entries.push_back({name, attributesOf(it->path())});
    }
    std::sort(entries.begin(), entries.end(), [](const DirEntry &a, const DirEntry &b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(),
                                            b.name.end(),
                                            [](char x, char y) { return lower(x) < lower(y); });
    });
    state().last = entries.empty() ? FileError::FileNotFound : FileError::None;
    return entries;
}

bool fileExists(const std::string &path) {
    auto real = resolve(path);
    if (!real)
        return false;
    if (!present(*real))
        return fail(missing(*real));
    return succeed();
}

std::optional<std::string> readTextFile(const std::string &path, LockHandle via) {
    auto bytes = readBytes(path, via);
    if (!bytes)
        return std::nullopt;
    return ansiToUtf8(*bytes);
}

std::optional<std::string> readBinaryFile(const std::string &path, LockHandle via) {
    return readBytes(path, via);
}

bool writeTextFile(const std::string &path, const std::string &text, LockHandle via) {
    return writeBytes(path, utf8ToAnsi(text), via, false);
}

bool writeBinaryFile(const std::string &path, const std::string &bytes, LockHandle via) {
    return writeBytes(path, bytes, via, false);
}

bool appendTextFile(const std::string &path, const std::string &text, LockHandle via) {
    return writeBytes(path, utf8ToAnsi(text), via, true);
}

bool appendBinaryFile(const std::string &path, const std::string &bytes, LockHandle via) {
    return writeBytes(path, bytes, via, true);
}

bool deleteFile(const std::string &path, LockHandle via) {
    auto real = resolve(path);
    if (!real)
        return false;
    if (!present(*real))
        return fail(missing(*real));
    if (isDir(*real))
        return fail(FileError::AccessDenied);
    if (lockedAgainst(*real, via))
        return fail(FileError::SharingViolation);
    if (readOnly(*real))
        return fail(FileError::AccessDenied);
    std::error_code ec;
    if (!fs::remove(*real, ec))
        return fail(FileError::AccessDenied);
    if (auto it = storedEntry(*real); it != state().attributes.end())
        state().attributes.erase(it);
    // A holder that deletes its own file gives up the lock with it.
    auto lock = lockEntry(*real);
    if (lock != state().locks.end()) {
        state().lockedPaths.erase(lock->second);
        state().locks.erase(lock);
    }
    return succeed();
}

bool copyFile(const std::string &from, const std::string &to, bool failIfExists) {
    auto source = resolve(from);
    if (!source)
        return false;
    auto target = resolve(to);
    if (!target)
        return false;
    if (!present(*source))
        return fail(missing(*source));
    if (isDir(*source))
        return fail(FileError::AccessDenied);
    if (lockedAgainst(*source, 0))
        return fail(FileError::SharingViolation);
    if (!isDir(target->parent_path()))
        return fail(FileError::PathNotFound);
    if (present(*target)) {
        if (keyOf(*source) == keyOf(*target))
            return fail(FileError::SharingViolation);
        if (failIfExists)
            return fail(FileError::FileExists);
        if (isDir(*target))
            return fail(FileError::AccessDenied);
        if (lockedAgainst(*target, 0))
            return fail(FileError::SharingViolation);
        if (readOnly(*target))
            return fail(FileError::AccessDenied);
    }
    // Through a temporary file, as every write: a copy cut short leaves the old target whole.
    std::ifstream in(*source, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return fail(FileError::AccessDenied);
    if (FileError e = replaceRealFile(*target, bytes); e != FileError::None)
        return fail(e);
    auto it = state().attributes.find(keyOf(*source));
    if (it != state().attributes.end())
        state().attributes[keyOf(*target)] = it->second;
    else
        state().attributes.erase(keyOf(*target));
    return succeed();
}

bool renameFile(const std::string &from, const std::string &to) {
    auto source = resolve(from);
    if (!source)
        return false;
    auto target = resolve(to);
    if (!target)
        return false;
    if (!present(*source))
        return fail(missing(*source));
    if (keyOf(*source) == keyOf(*target)) {
        // Only the spelling changes: keep the folder, take the new name as written.
        std::size_t sep = lastSeparator(to);
        target = source->parent_path() / (sep == std::string::npos ? to : to.substr(sep + 1));
    } else if (present(*target)) {
        return fail(FileError::AlreadyExists);
    }
    if (!isDir(target->parent_path()))
        return fail(FileError::PathNotFound);
    if (lockedWithin(*source))
        return fail(FileError::SharingViolation);
    std::error_code ec;
    fs::rename(*source, *target, ec);
    if (ec)
        return fail(FileError::AccessDenied);
    moveAttributes(*source, *target);
    return succeed();
}

bool createFolder(const std::string &path, bool withParents) {
    auto real = resolve(path);
    if (!real)
        return false;
    if (present(*real))
        return fail(FileError::AlreadyExists);
    std::error_code ec;
    if (withParents) {
        fs::create_directories(*real, ec);
    } else {
        if (!isDir(real->parent_path()))
            return fail(FileError::PathNotFound);
        fs::create_directory(*real, ec);
    }
    if (ec)
        return fail(FileError::AccessDenied);
    return succeed();
}

bool removeFolder(const std::string &path) {
    auto real = resolve(path);
    if (!real)
        return false;
    // One call where it succeeds: an icon's folder is removed at each connection.
    if (::rmdir(real->c_str()) == 0)
        return succeed();
    if (errno == ENOENT)
        return fail(missing(*real));
    if (errno == ENOTDIR)
        return fail(FileError::InvalidName);
    if (errno == ENOTEMPTY || errno == EEXIST)
        return fail(FileError::DirNotEmpty);
    return fail(FileError::AccessDenied);
}

LockHandle lockFile(const std::string &path) {
    auto real = resolve(path);
    if (!real)
        return 0;
    FileError refusal = FileError::None;
    std::string key = keyOf(*real);
    if (!present(*real))
        refusal = missing(*real);
    else if (isDir(*real))
        refusal = FileError::AccessDenied;
    else if (state().locks.count(key))
        refusal = FileError::SharingViolation;
    if (refusal != FileError::None) {
        fail(refusal);
        return 0;
    }
    LockHandle handle = state().nextHandle++;
    state().locks[key] = handle;
    state().lockedPaths[handle] = key;
    succeed();
    return handle;
}

bool unlockFile(LockHandle handle) {
    auto it = state().lockedPaths.find(handle);
    if (it == state().lockedPaths.end())
        return fail(FileError::AccessDenied);
    state().locks.erase(it->second);
    state().lockedPaths.erase(it);
    return succeed();
}

std::string tempFolder() {
    if (auto real = hostPath(state().tempFolder)) {
        std::error_code ec;
        fs::create_directories(*real, ec);
    }
    return state().tempFolder;
}

void setTempFolder(const std::string &windowsFolder) {
    state().tempFolder = withBackslash(windowsFolder);
}

std::optional<std::string> tempFileName(const std::string &prefix, const std::string &folder) {
    std::string dir = withBackslash(folder.empty() ? tempFolder() : folder);
    auto real = resolve(dir);
    if (!real)
        return std::nullopt;
    if (!isDir(*real)) {
        fail(FileError::PathNotFound);
        return std::nullopt;
    }
    std::string start = firstChars(prefix, 3);
    for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
        state().tempCounter = state().tempCounter % 0xFFFF + 1;
        char unique[8];
        std::snprintf(unique, sizeof unique, "%X", static_cast<unsigned>(state().tempCounter));
        std::string name = start + unique + ".TMP";
        auto candidate = hostPath(dir + name);
        if (!candidate || present(*candidate))
            continue;
        std::ofstream out(*candidate, std::ios::binary);
        if (!out) {
            fail(FileError::AccessDenied);
            return std::nullopt;
        }
        succeed();
        return dir + name;
    }
    fail(FileError::FileExists);
    return std::nullopt;
}

std::string windowsFolder() {
    return state().windowsFolder;
}

void setWindowsFolder(const std::string &folder) {
    state().windowsFolder = withBackslash(folder);
}

void setFreeSpace(std::optional<std::uintmax_t> bytes) {
    state().freeSpace = bytes;
}

// The temporary file of a replacement: the target's name, ".~", the writer's process id, "-" and
// a number.
const char *const kTemporaryMark = ".~";
// What an own folder's name carries while it is made, before it is marked.
const char *const kMakingMark = ".new";
extern const char *const kWriterAttribute = "user.olvek.writer";

namespace {

// The writer tries this many counts before it gives up.
constexpr int kWriterCounts = 100;

// A number as the writer writes it: decimal digits without a sign or a leading zero.
std::optional<long> writtenNumber(std::string_view text, long below) {
    if (text.empty() || text.size() > 9 || (text.size() > 1 && text[0] == '0') ||
        !std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    long value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    if (value >= below)
        return std::nullopt;
    return value;
}

// The file a temporary's name belongs to and the number of its writer: the file's name, the
// mark, the number, "-" and a count, each as the writer writes it, nothing after it.
std::optional<std::pair<std::string, long>> temporaryOf(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (mark == std::string_view::npos || mark == 0)
        return std::nullopt;
    const std::string_view rest = name.substr(mark + std::strlen(kTemporaryMark));
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    const auto pid = writtenNumber(rest.substr(0, dash), 1'000'000'000);
    if (!pid || *pid <= 0 || !writtenNumber(rest.substr(dash + 1), kWriterCounts))
        return std::nullopt;
    return std::make_pair(std::string(name.substr(0, mark)), *pid);
}

// Marks what a writer makes as its own, so that only its own is ever taken for a dead writer's:
// a user's file or folder may carry the same name. Where the file system keeps no such mark,
// what a killed writer leaves stays.
void markAsWriters(const std::string &path) {
    const std::string pid = std::to_string(::getpid());
    (void)::setxattr(path.c_str(), kWriterAttribute, pid.data(), pid.size(), 0);
}

void markAsWriters(int fd) {
    const std::string pid = std::to_string(::getpid());
    (void)::fsetxattr(fd, kWriterAttribute, pid.data(), pid.size(), 0);
}

// Whether this user's file or folder of that kind.
bool ownedBy(const fs::path &path, bool folderOnly) {
    struct stat made {};
    return ::lstat(path.c_str(), &made) == 0 && made.st_uid == ::geteuid() &&
           (S_ISDIR(made.st_mode) || (!folderOnly && S_ISREG(made.st_mode)));
}

// Whether the file or folder was made by a writer of this user with that process number.
bool madeByWriter(const fs::path &path, long pid) {
    if (!ownedBy(path, false))
        return false;
    char mark[16];
    const ssize_t length = ::lgetxattr(path.c_str(), kWriterAttribute, mark, sizeof mark);
    return length > 0 &&
           std::string_view(mark, static_cast<std::size_t>(length)) == std::to_string(pid);
}

// When the process of that number started, in seconds of the real-time clock; nothing when it
// cannot be told (no such process, or no /proc to ask).
std::optional<double> processStart(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat))
        return std::nullopt;
    // The command's name, in parentheses, may hold blanks; the fields after it do not. The 22nd
    // field is the start in clock ticks after the boot.
    const auto name = stat.rfind(')');
    if (name == std::string::npos)
        return std::nullopt;
    std::istringstream fields(stat.substr(name + 1));
    std::string field;
    for (int i = 3; i <= 22; ++i)
        if (!(fields >> field))
            return std::nullopt;
    char *end = nullptr;
    const double ticks = std::strtod(field.c_str(), &end);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec sinceBoot{}, now{};
    if (*end != '\0' || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0 ||
        ::clock_gettime(CLOCK_REALTIME, &now) != 0)
        return std::nullopt;
    const double booted = static_cast<double>(now.tv_sec - sinceBoot.tv_sec) +
                          static_cast<double>(now.tv_nsec - sinceBoot.tv_nsec) * 1e-9;
    return booted + ticks / static_cast<double>(perSecond);
}

// Whether a temporary file may still be written by its writer, the process whose number its
// name carries (the real file's name, ".~", the number, "-" and a count). A number alone
// may by now belong to another process: a file last written before that process started is a
// dead writer's.
bool writerMayRun(const fs::path &temporary, long pid) {
    // This process writes nothing while it looks.
    if (pid == ::getpid())
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
        return false;
    struct stat written {};
    const auto started = processStart(pid);
    if (!started || ::stat(temporary.c_str(), &written) != 0)
        return true;
    const double writtenAt = static_cast<double>(written.st_mtim.tv_sec) +
                             static_cast<double>(written.st_mtim.tv_nsec) * 1e-9;
    // The clocks behind the two times differ by their rounding, well within a second.
    return writtenAt >= *started - 1;
}

// Removes the temporary files (or folders) in folder that writers that died made and left: those
// of the file named of, or, without a name, those of every file.
void removeDeadWriters(const fs::path &folder, const std::optional<std::string> &of) {
    std::error_code ec;
    std::vector<fs::path> stale, making;
    const std::string_view makingMark = kMakingMark;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        // An own folder a writer died making may not carry its mark yet; it goes only empty,
        // marked or not, so nothing is lost should it be a user's.
        const bool beingMade = name.ends_with(makingMark);
        if (beingMade)
            name.resize(name.size() - makingMark.size());
        const auto temporary = temporaryOf(name);
        if (temporary && (!of || temporary->first == *of) &&
            (beingMade ? ownedBy(it->path(), true) : madeByWriter(it->path(), temporary->second)) &&
            !writerMayRun(it->path(), temporary->second))
            (beingMade ? making : stale).push_back(it->path());
    }
    for (const auto &path : stale) {
        fs::remove_all(path, ec);
        stepDone();
    }
    for (const auto &path : making)
        if (::rmdir(path.c_str()) == 0)
            stepDone();
}

// Removes what dead writers left in real's folder the first time a run writes into it. The
// folder is cleared once a run, so that writing many files into one folder stays linear; what
// another process killed meanwhile leaves there waits for the next run. The folder is known by
// the text the real path holds: every write asks, so the question costs no path of its own, and a
// folder written under two spellings is only cleared twice.
void sweepFor(const std::string &real) {
    const std::size_t slash = real.rfind('/');
    const std::string_view text = real;
    const std::string_view folder =
        slash == std::string::npos ? std::string_view(".") : text.substr(0, slash == 0 ? 1 : slash);
    auto &swept = state().sweptFolders;
    if (swept.find(folder) != swept.end())
        return;
    const std::string name(folder);
    swept.insert(name);
    removeDeadWriters(fs::path(name), std::nullopt);
}

// What this process's temporaries carry after the name they stand for, before their count.
std::string writerMark() {
    return kTemporaryMark + std::to_string(::getpid()) + "-";
}

// Closes a temporary written so far with the outcome e and, when all went well, gives it real's
// name; a temporary that does not take it goes.
FileError putInPlace(int fd, const std::string &temp, const std::string &real, FileError e) {
    if (::close(fd) != 0 && e == FileError::None)
        e = FileError::AccessDenied;
    if (e == FileError::None && ::rename(temp.c_str(), real.c_str()) != 0)
        e = FileError::AccessDenied;
    stepDone();
    if (e != FileError::None)
        ::unlink(temp.c_str());
    return e;
}

// Puts bytes in real's place through a file that gets a name only once it is marked and
// written, so that a writer killed before leaves nothing. Nothing where the file system makes no
// unnamed files or cannot name one: the caller then goes the named way.
std::optional<FileError> replaceThroughUnnamed(const fs::path &real, const std::string &bytes) {
    const std::string &text = real.native();
    const std::size_t slash = text.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string(".") : text.substr(0, slash == 0 ? 1 : slash);
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EOPNOTSUPP || errno == EISDIR)
            return std::nullopt;
        return errnoError();
    }
    stepDone();
    markAsWriters(fd);
    stepDone();
    const auto spaceBefore = state().freeSpace;
    FileError e = writeAll(fd, bytes);
    if (e == FileError::None && ::fsync(fd) != 0)
        e = errnoError();
    if (e != FileError::None) {
        ::close(fd);
        return e;
    }
    stepDone();
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const std::string writer = writerMark();
    std::string temp;
    int linked = -1;
    for (int n = 0; n < kWriterCounts; ++n) {
        temp = text + writer + std::to_string(n);
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW);
        if (linked != 0 && errno == ENOENT) // no /proc to name it by
            linked = ::linkat(fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH);
        if (linked == 0 || errno != EEXIST)
            break;
    }
    if (linked != 0) {
        const bool taken = errno == EEXIST;
        ::close(fd);
        if (taken)
            return FileError::AccessDenied;
        state().freeSpace = spaceBefore; // written again the named way
        return std::nullopt;
    }
    stepDone();
    return putInPlace(fd, temp, text, e);
}

// Renames a folder without taking the place of one that is there.
int renameNoReplace(const std::string &from, const std::string &to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    struct stat there {};
    if (::lstat(to.c_str(), &there) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.c_str(), to.c_str());
}

} // namespace

FileError replaceRealFile(const fs::path &real, const std::string &bytes) {
    sweepFor(real.native());
    if (state().unnamedTemporaries)
        if (const auto done = replaceThroughUnnamed(real, bytes))
            return *done;
    // Named before it is marked: a writer killed in between leaves an empty temporary that is
    // not known for its own.
    std::string temp;
    const std::string writer = writerMark();
    int fd = -1;
    for (int n = 0; fd < 0 && n < kWriterCounts; ++n) {
        temp = real.native() + writer + std::to_string(n);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return errnoError();
    }
    if (fd < 0)
        return FileError::AccessDenied;
    stepDone();
    markAsWriters(temp);
    stepDone();
    FileError e = writeAll(fd, bytes);
    if (e == FileError::None && ::fsync(fd) != 0)
        e = errnoError();
    stepDone();
    return putInPlace(fd, temp, real.native(), e);
}

void removeStaleTemporaries(const fs::path &real) {
    removeDeadWriters(real.parent_path(), real.filename().string());
}

std::optional<std::string> createOwnFolder(const std::string &folder, const std::string &name) {
    const std::string parent = withBackslash(folder);
    auto real = resolve(parent + name);
    if (!real)
        return std::nullopt;
    sweepFor(real->native());
    const std::string writer = writerMark();
    for (int n = 0; n < kWriterCounts; ++n) {
        // Made under a name of its own and marked before it takes its name.
        const std::string own = writer + std::to_string(n);
        const std::string made = real->native() + own, making = made + kMakingMark;
        if (::mkdir(making.c_str(), 0755) != 0) {
            if (errno == EEXIST)
                continue;
            fail(errno == ENOENT || errno == ENOTDIR ? FileError::PathNotFound : errnoError());
            return std::nullopt;
        }
        stepDone();
        markAsWriters(making);
        stepDone();
        if (renameNoReplace(making, made) == 0) {
            stepDone();
            succeed();
            return parent + name + own + "\\";
        }
        const bool taken = errno == EEXIST || errno == ENOTEMPTY;
        ::rmdir(making.c_str());
        if (!taken) {
            fail(FileError::AccessDenied);
            return std::nullopt;
        }
    }
    fail(FileError::AccessDenied);
    return std::nullopt;
}

void resetFiles() {
    state() = FileState{};
}

void killAtWriteStep(long n) {
    state().killAtStep = n;
}

void setUnnamedTemporaries(bool on) {
    state().unnamedTemporaries = on;
}

} // namespace platform
