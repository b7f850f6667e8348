/*
 * Implements the Windows-style file services over real host paths. Each public call first resolves
 * its Windows path through resolve, which checks the name and maps it with hostPath. It then
 * checks existence, folder-ness, locks held in this program and the stored read-only bit, does the
 * host operation, and records the outcome in the shared FileState through fail or succeed, which
 * lastFileError reads. Stored attributes and locks are maps in that state keyed by keyOf of the
 * real path. Locks are also mirrored in lockedPaths (handle to key), so every change must update
 * both maps. Byte writes pass through writeAll, which applies the simulated free space and counts
 * steps for the kill switch.
 */
#include "platform/files.h"
#include "platform/files_detail.h"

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

using namespace files_detail;

namespace {

// The only bits setFileAttributes keeps (0x27); directory and normal are derived when read, so
// storing 0xA1 keeps 0x21.
constexpr uint32_t kStoredBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// A step by which a writer changed the disk.

std::string keyOf(const fs::path &real) {
    // Purely textual normalisation with no disk access: "/d/./a" and "/d/a" share a key, but links
    // are not followed.
    return real.lexically_normal().string();
}

std::size_t lastSeparator(const std::string &path) {
    // Either separator counts; npos when the path has none.
    return path.find_last_of("\\/");
}

// Characters Windows refuses in a name; wildcards only where a listing allows them.
bool validName(const std::string &path, bool wildcardsInLast) {
    // Skips a "C:" drive prefix so its colon is not rejected; any later colon is. With
    // wildcardsInLast, "C:\x\*.txt" passes, while "C:\*\y" fails because a separator follows the
    // wildcard.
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
    // Takes the parent as the text before the last '/', keeping "/" when the slash is first:
    // "/a/b/c" gives "/a/b", "/c" gives "/". With no slash the folder is empty and the result is
    // PathNotFound.
    const std::string &text = p.native();
    const std::size_t slash = text.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : text.substr(0, slash == 0 ? 1 : slash);
    struct stat status;
    // A plain stat, so a link to a folder counts as a folder.
    const bool folderThere =
        !folder.empty() && ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    return folderThere ? FileError::FileNotFound : FileError::PathNotFound;
}

// The stored bits of a path. Stored bits and locks are few, usually none: a path is normalised
// into its key only when there is something to look up.
std::map<std::string, uint32_t>::iterator storedEntry(const fs::path &real) {
    auto &attributes = state().attributes;
    // The empty check spares the normalisation in the common case of an empty store.
    return attributes.empty() ? attributes.end() : attributes.find(keyOf(real));
}

std::map<std::string, LockHandle>::iterator lockEntry(const fs::path &real) {
    auto &locks = state().locks;
    return locks.empty() ? locks.end() : locks.find(keyOf(real));
}

uint32_t storedBits(const fs::path &real) {
    auto it = storedEntry(real);
    // A path with no entry reports archive only; an entry replaces it entirely.
    return it == state().attributes.end() ? kAttrArchive : it->second;
}

// A file with no entry gives 0x20, one stored as 0 gives 0x80 (normal), and a folder with no entry
// gives 0x10, because folders do not inherit the archive default.
uint32_t attributesOf(const fs::path &real) {
    uint32_t bits = storedBits(real);
    if (isDir(real)) {
        // A folder has no entry by default and is not "archive".
        auto it = storedEntry(real);
        bits = (it == state().attributes.end() ? 0 : it->second) | kAttrDirectory;
    }
    return bits == 0 ? kAttrNormal : bits;
}

// True only when someone holds the path and via is not that holder's handle; an unheld path never
// refuses.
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
        // Matches the key itself or a path beneath it at a component boundary: key "/d/a" matches
        // "/d/a/b" but not "/d/ab". A key already ending in '/' (such as "/") needs no extra
        // separator.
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

// Case-insensitive matching. On a mismatch after a star, the star absorbs one more name character
// and matching resumes. For "a*c" against "abxc", the star takes "b", then "bx", and then "c"
// matches.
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
    // Trailing stars match the empty rest of a name.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

// "x.*" is retried as "x", so it matches "x"; "*.*" falls back to "*" and matches every name.
bool matchesPattern(const std::string &pattern, const std::string &name) {
    if (wildcardMatch(pattern.c_str(), name.c_str()))
        return true;
    // As on Windows, "x.*" also finds "x" (and "*.*" every name).
    if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0)
        return wildcardMatch(pattern.substr(0, pattern.size() - 2).c_str(), name.c_str());
    return false;
}

// The checks run in this order: existence, then folder, then lock. So a missing path reports
// FileNotFound or PathNotFound, never a sharing violation. resolve has already set the error when
// it fails.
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
    // read fails on the short last block, but gcount still holds its bytes, so they are appended;
    // the loop ends when a read yields nothing.
    while (in.read(block, sizeof block) || in.gcount() > 0)
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    succeed();
    return bytes;
}

// Why a call on the disk failed, as Windows tells it.

// Writes all of bytes to an open descriptor, as far as the disk's free space allows.

FileError appendReal(const fs::path &real, const std::string &bytes) {
    // Appends in place with O_APPEND and creates the file as 0644 when it is absent; unlike a
    // replacement, a cut-short append leaves the bytes that were written.
    int fd = ::open(real.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return FileError::AccessDenied;
    FileError e = writeAll(fd, bytes);
    // A close failure is reported only when writing succeeded, so DiskFull from writeAll is not
    // masked.
    if (::close(fd) != 0 && e == FileError::None)
        e = FileError::AccessDenied;
    return e;
}

// The parent folder is checked first, so a missing folder reports PathNotFound. Locks and
// read-only only matter when the file already exists. After success, a stored entry gains archive;
// a file without an entry already reports it.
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
    // Moves entries at fromKey or beneath it (boundary '/'): from "/d/a" to "/d/z", "/d/a/f"
    // becomes "/d/z/f". New keys are gathered apart and inserted after the scan so that they are
    // never visited by the loop. insert leaves any entry already stored under a target key
    // unchanged.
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
    // Counts code points by skipping continuation bytes (10xxxxxx): for "éab" (C3 A9 61 62) and
    // n=2, i ends at 3, giving "éa".
    std::size_t i = 0;
    for (std::size_t count = 0; i < text.size() && count < n; ++count) {
        ++i;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            ++i;
    }
    return text.substr(0, i);
}

} // namespace

namespace files_detail {

FileState &state() {
    // One state for the whole process, created on first use.
    static FileState s;
    return s;
}

// Returns false so that callers can write return fail(...).
bool fail(FileError error) {
    state().last = error;
    return false;
}

bool succeed() {
    state().last = FileError::None;
    return true;
}

// killAtStep counts down once per step; the call that brings it from 1 to 0 raises SIGKILL. With
// n=3, the third step kills the process, and 0 or less never does.
void stepDone() {
    long &left = state().killAtStep;
    if (left > 0 && --left == 0)
        ::raise(SIGKILL);
}

std::string withBackslash(std::string folder) {
    // An empty folder becomes "\".
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

// Every failure sets the error, but a success leaves it untouched, so the caller must call succeed
// or fail afterwards. Wildcards are rejected here.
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

FileError errnoError() {
    // Only ENOSPC is told apart; this must be read right after the failing call, before anything
    // else changes errno.
    return errno == ENOSPC ? FileError::DiskFull : FileError::AccessDenied;
}

// Writes only what the simulated free space allows, then reports DiskFull: with 10 bytes free and
// 25 to write, 10 are written, free space drops to 0 and DiskFull is returned. A write returning 0
// counts as a failure, and EINTR is retried. Each successful write() is one kill step.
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

} // namespace files_detail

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
    // Overwrites any entry, for folders too; storing 0 makes a file report normal instead of the
    // archive default.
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
    // "C:\dir\*.txt" splits into "C:\dir\" and "*.txt", "C:*.txt" into "C:" and "*.txt", and a
    // bare "*.txt" looks in "." for "*.txt".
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
    // A pattern ending in a separator lists everything.
    if (namePattern.empty())
        namePattern = "*";
    auto real = hostPath(folder);
    if (!real) {
        fail(FileError::InvalidDrive);
        return std::nullopt;
    }
    std::vector<DirEntry> entries;
    // A missing folder still returns an empty list rather than nothing, with PathNotFound
    // recorded.
    if (!isDir(*real)) {
        fail(FileError::PathNotFound);
        return entries;
    }
    std::error_code ec;
    // An error ends the listing quietly with what was gathered; the iterator never yields "." or
    // "..".
    for (fs::directory_iterator it(*real, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (matchesPattern(namePattern, name))
            entries.push_back({name, attributesOf(it->path())});
    }
    // The order ignores case; names that differ only in case keep no defined order among
    // themselves.
    std::sort(entries.begin(), entries.end(), [](const DirEntry &a, const DirEntry &b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(),
                                            b.name.end(),
                                            [](char x, char y) { return lower(x) < lower(y); });
    });
    // An empty result records FileNotFound even though a list is returned.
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
    // Dropping both the stored bits and the lock (in both maps) keeps a later file of the same
    // path from inheriting them.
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
    // Passing handle 0 means only an unheld source or target gets through.
    if (lockedAgainst(*source, 0))
        return fail(FileError::SharingViolation);
    if (!isDir(target->parent_path()))
        return fail(FileError::PathNotFound);
    if (present(*target)) {
        // Copying a file onto itself is refused before failIfExists is considered.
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
    // The whole source is read into memory before the target is touched.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Reaching end of file is the normal finish; any other stream failure is a refusal.
    if (!in.good() && !in.eof())
        return fail(FileError::AccessDenied);
    if (FileError e = replaceRealFile(*target, bytes); e != FileError::None)
        return fail(e);
    // The target takes the source's stored bits, or loses its own so that it reports the default
    // archive.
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
    // Both names resolve to the same real path, so the target is rebuilt from the source's folder
    // and the last component of to as written.
    if (keyOf(*source) == keyOf(*target)) {
        // Only the spelling changes: keep the folder, take the new name as written.
        std::size_t sep = lastSeparator(to);
        target = source->parent_path() / (sep == std::string::npos ? to : to.substr(sep + 1));
    } else if (present(*target)) {
        return fail(FileError::AlreadyExists);
    }
    if (!isDir(target->parent_path()))
        return fail(FileError::PathNotFound);
    // Checks the source and everything beneath it, so a folder holding a locked file cannot move.
    if (lockedWithin(*source))
        return fail(FileError::SharingViolation);
    std::error_code ec;
    fs::rename(*source, *target, ec);
    if (ec)
        return fail(FileError::AccessDenied);
    // Attributes follow only after the host rename succeeded.
    moveAttributes(*source, *target);
    return succeed();
}

bool createFolder(const std::string &path, bool withParents) {
    auto real = resolve(path);
    if (!real)
        return false;
    // Anything already at the path, a file included, gives AlreadyExists.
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
    // ENOENT is told apart into a missing folder itself or a missing parent by missing.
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
    // Refusals are checked in this order: missing, folder, then already held (by anyone, including
    // the caller).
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
    // Both maps are filled together; unlockFile and deleteFile rely on them matching.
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
    // The key is erased from locks before the iterator that holds it is erased.
    state().locks.erase(it->second);
    state().lockedPaths.erase(it);
    return succeed();
}

std::string tempFolder() {
    // Creation is attempted and its errors are ignored; the Windows path is returned either way.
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
    // The prefix is cut to three code points, not three bytes.
    std::string start = firstChars(prefix, 3);
    for (uint32_t tries = 0; tries < 0xFFFF; ++tries) {
        // The counter runs from 1 to 0xFFFF and persists across calls; after 0xFFFF it wraps to 1,
        // never 0. So the loop tries each value once, and with prefix "report" and counter 0x1A
        // the name is "rep1A.TMP".
        state().tempCounter = state().tempCounter % 0xFFFF + 1;
        char unique[8];
        // Uppercase hex without leading zeros: at most four digits plus the terminator, which fits
        // in the buffer.
        std::snprintf(unique, sizeof unique, "%X", static_cast<unsigned>(state().tempCounter));
        std::string name = start + unique + ".TMP";
        auto candidate = hostPath(dir + name);
        // Names that do not map, or are taken, are skipped.
        if (!candidate || present(*candidate))
            continue;
        // The empty file claims the name so that the next call moves past it.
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
    // Nothing disables the limit; a value counts down as writeAll writes.
    state().freeSpace = bytes;
}

} // namespace platform
