#include "platform/files.h"
#include "platform/files_detail.h"

#include "platform/paths.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

// How a writer puts a file or folder in place so that a kill at any instant leaves the old or the
// new one, and how the next run removes what dead writers left.

namespace fs = std::filesystem;

namespace platform {

using namespace files_detail;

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
