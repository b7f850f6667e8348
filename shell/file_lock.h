#pragma once
// Keeps the open document's file locked against other users while the option is on.
#include <cstdint>

namespace olvek {

extern bool gFileLock;
extern int16_t gFileLockNumber;

// Holds the active document's file open against every other opener; gFileLockNumber is 0 when
// that failed (no file name, no such file, held elsewhere, read-only).
void LockFile();
// Releases the lock; gFileLockNumber keeps its value.
void UnlockFile();

// Releases every lock and clears the switches, as a fresh load of the add-in has them.
void ReleaseFileLocks();

} // namespace olvek
