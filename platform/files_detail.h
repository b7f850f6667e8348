#pragma once
// What the file functions share between their sources: the run's file state, and the steps a
// writer takes on the disk. Not for callers outside platform/.
#include "platform/files.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace platform::files_detail {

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

FileState &state();
// Records the call's error (fail) or its success (succeed) for lastFileError.
bool fail(FileError error);
bool succeed();
// A step by which a writer changed the disk: where a test asked, the process kills itself there.
void stepDone();
std::string withBackslash(std::string folder);
// The real path of a Windows path; nothing for a name Windows would refuse.
std::optional<std::filesystem::path> resolve(const std::string &path);
// Why a call on the disk failed, as Windows tells it.
FileError errnoError();
// Writes all of bytes to an open descriptor, as far as the disk's free space allows.
FileError writeAll(int fd, const std::string &bytes);

} // namespace platform::files_detail
