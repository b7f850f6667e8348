#pragma once
// Elements of the part beside the stretch drawn one after another on one line or circle are one
// edge of the part cut in pieces: a corner made with one of them is the one the whole edge takes.
#include "chain_tools/offset_corner_parts.h"

#include <cstdint>

namespace olvek::offset_corner {

// The element of the side's part nearest the stretch, from the chosen one out to `index`, from
// which every element up to `index` lies on the line or circle of element `index`, running its
// way; `index` itself where the element before it does not.
int32_t InLineFrom(const Side &side, int32_t index);

// Whether element `other` of the side's part, given up on the way out to `index`, is a piece of
// the same edge as element `index`.
bool InLineWith(const Side &side, int32_t index, int32_t other);

} // namespace olvek::offset_corner
