#pragma once
// Module Utilities_Sync: lookups in the document's operation synchronisation lists.
#include "korven/sync_lists.h"

#include <cstdint>

namespace olvek {

// Two entries are equal when their kinds are: kinds 8 and 9 by their values, every other kind
// when both name the same operation (by key), kind 7 also by its number.
bool SyncEntriesEqual(const korven::SyncEntry &a, const korven::SyncEntry &b);
// True when a list of the active document holds an entry equal to entry; for every kind but 7
// also the lowest and highest Number of the equal entries (written only when one exists).
bool FindMatchingSyncEntries(const korven::SyncEntry &entry, int32_t &lowest, int32_t &highest);

} // namespace olvek
