/*
 * Owns the single offset tool state: forgetObjects drops only its chain and marker references,
 * while ResetChainToolsGlobals restores every field to its default.
 */
#include "chain_tools/offset_state.h"

#include "chain_tools/chain_tools.h"

namespace olvek {

OffsetToolState modOffset;

void OffsetToolState::forgetObjects() {
    for (auto *chain :
         {&gOffsetOriginal, &gOffsetBefore, &gOffsetArea, &gOffsetAfter, &gOffsetResult,
          &gOffsetStartSnapshot, &gOffsetBeforeKept, &gOffsetChain, &gOffsetAfterKept})
        chain->reset();
    gOffsetMarkerIn.reset();
    gOffsetMarkerOut.reset();
}

void ResetChainToolsGlobals() {
    // Unlike forgetObjects, this also zeroes the corner indices, the distance and the display
    // constants.
    modOffset = OffsetToolState();
}

} // namespace olvek
