/*
 * Compares operation synchronisation entries and searches all of the active document's sync lists
 * for entries equal to a given one. When the entry is not of kind 7, the search also reports the
 * range of Number values the equal entries hold.
 */
#include "machine_sim/utilities_sync.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/operations.h"
#include "shell/commands.h"
#include "shell/public_document.h"

namespace olvek {

using namespace korven;

namespace {

int32_t OperationKey(const Ref<IOperation> &operation) {
    return Obj(query<IGraphicObject>(operation)).Key();
}

} // namespace

bool SyncEntriesEqual(const SyncEntry &a, const SyncEntry &b) {
    if (a.Kind != b.Kind)
        return false;
    if (a.Kind == krvSyncType8 || a.Kind == krvSyncType9)
        return a.Value == b.Value;
    // Every kind except 8 and 9 needs an operation on both sides; a null operation on either side
    // never counts as equal.
    if (!a.Operation || !b.Operation)
        return false;
    if (OperationKey(a.Operation) != OperationKey(b.Operation))
        return false;
    return a.Kind != krvSyncType7 || a.Number == b.Number;
}

bool FindMatchingSyncEntries(const SyncEntry &entry, int32_t &lowest, int32_t &highest) {
    auto lists = Obj(ActiveDocument()).SyncLists();
    bool found = false;
    for (const auto &list : items<ISyncList>(Obj(lists))) {
        for (const auto &other : Obj(list).Entries()) {
            if (!SyncEntriesEqual(other, entry))
                continue;
            // For kind 7, equality already fixes Number, so the first match ends the search and
            // lowest and highest are left untouched.
            if (entry.Kind == krvSyncType7)
                return true;
            // Example: equal entries with Numbers 5, 2, 9 give 5/5, then lowest 2, then highest 9.
            // Since lowest never exceeds highest, one else-if branch is enough.
            if (!found) {
                lowest = other.Number;
                highest = other.Number;
            } else if (other.Number < lowest) {
                lowest = other.Number;
            } else if (other.Number > highest) {
                highest = other.Number;
            }
            found = true;
        }
    }
    return found;
}

} // namespace olvek
