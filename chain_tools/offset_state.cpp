#include "chain_tools/offset_state.h"

#include "chain_tools/chain_tools.h"

namespace olvek {

OffsetToolState modOffset;

void ResetChainToolsGlobals() {
    modOffset = OffsetToolState();
}

} // namespace olvek
