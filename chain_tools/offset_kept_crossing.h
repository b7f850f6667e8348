#pragma once
// Whether the part a corner keeps beside the stretch crosses the offset the contour keeps: each
// may have crossed the other before the corner was made, and the contour written holds both.
#include "chain_tools/offset_corner_parts.h"

namespace olvek::offset_corner {

// Whether what the corner keeps of the side's part (the neighbour's piece and the elements past
// it) meets what the contour keeps of the offset anywhere but where the two join: the offset
// element's piece, and at the end the offset in front of it up to what the start corner made (at
// the start the offset beyond is the end corner's to cut). The written contour would cross itself
// there, though the host's offset already crossed the part: the neighbour is blamed, to give way
// to an element past that crossing; `why` says the offset is crossed again, and `crossing` is the
// element of the part nearest the corner that meets it (its index in the part). At the end, also
// whether what the start corner kept in front of the stretch, or made, meets that offset: both are
// blamed, and `why` says the start corner is crossed.
Unsound CheckKeptPartCrossesOffset(const Side &side, const CornerElements &e, const Pieces &pieces,
                                   bool replacesF, bool replacesS, CornerRefusal &why,
                                   int32_t &crossing);

// At the start: whether the part after the stretch meets the offset element's piece short of where
// the end corner's trim would cut it. The end corner takes that crossing away only by giving up
// the offset past it.
bool AfterPartCrossesOffset(const Side &side, const CornerElements &e, const Pieces &pieces);

} // namespace olvek::offset_corner
