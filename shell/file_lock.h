#pragma once
// Keeps the open document's file locked against other users while the option is on.
#include <cstdint>

namespace olvek {

extern bool gFileLock;
extern int16_t gFileLockNumber;

void LockFile();
void UnlockFile();

} // namespace olvek
