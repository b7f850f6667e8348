#include "shell/file_lock.h"

#include "korven/document.h"
#include "korven/host_error.h"
#include "platform/files.h"
#include "shell/globals.h"

#include <map>

namespace olvek {

bool gFileLock = false;
int16_t gFileLockNumber = 0;

namespace {

// The files this module holds open, by file number.
std::map<int16_t, platform::LockHandle> &openFiles() {
    static std::map<int16_t, platform::LockHandle> files;
    return files;
}

int16_t nextFreeFileNumber() {
    int16_t n = 1;
    while (openFiles().count(n))
        ++n;
    return n;
}

void closeFileNumber(int16_t number) {
    auto it = openFiles().find(number);
    if (it == openFiles().end())
        return;
    platform::unlockFile(it->second);
    openFiles().erase(it);
}

} // namespace

void LockFile() {
    closeFileNumber(gFileLockNumber);
    gFileLockNumber = nextFreeFileNumber();
    std::string path;
    try {
        auto doc = gHostApp ? gHostApp->ActiveDocument() : nullptr;
        if (doc)
            path = doc->FullName();
    } catch (const korven::HostError &) {
        path.clear();
    }
    // Only an existing file is locked: opening a missing one for writing would create it. A
    // read-only file refuses the write access the lock needs.
    platform::LockHandle handle = 0;
    if (!path.empty()) {
        const auto attributes = platform::fileAttributes(path);
        if (attributes && !(*attributes & (platform::kAttrReadOnly | platform::kAttrDirectory)))
            handle = platform::lockFile(path);
    }
    if (!handle) {
        gFileLockNumber = 0;
        return;
    }
    openFiles()[gFileLockNumber] = handle;
}

void UnlockFile() {
    closeFileNumber(gFileLockNumber);
}

void ReleaseFileLocks() {
    while (!openFiles().empty())
        closeFileNumber(openFiles().begin()->first);
    gFileLock = false;
    gFileLockNumber = 0;
}

} // namespace olvek
