#pragma once
// Elements of the part beside the stretch drawn one after another on one line or circle are one
// edge of the part cut in pieces: a corner made with one of them is the one the whole edge takes.
// So is the offset of a stretch drawn so.
#include "chain_tools/offset_corner_parts.h"

#include <cstdint>

namespace olvek::offset_corner {

// The element of the side's part nearest the stretch, from the chosen one out to `index`, from
// which every element up to `index` lies on the line or circle of element `index`, running its
// way; `index` itself where the element before it does not.
int32_t InLineFrom(const Side &side, int32_t index);

// Whether every element of the side's part from `index` in to the one that meets the stretch lies
// on the line or circle of element `index`, running its way: the edge it is a piece of joins the
// stretch where the part does.
bool InLineToStretch(const Side &side, int32_t index);

// Whether element `other` of the side's part, given up on the way out to `index`, is a piece of
// the same edge as element `index`.
bool InLineWith(const Side &side, int32_t index, int32_t other);

// The element of the side's source farthest from the corner, from `own` out to `last` (`step`
// at a time), up to which every element lies on the line or circle of element `own`, running
// its way; `own` itself where the next does not.
int32_t OwnInLineTo(const Side &side, int32_t own, int32_t step, int32_t last);

// Element `own` of the side's source taken on over the elements in line beyond it out to `to`:
// the edge the stretch's offset was cut from, as a new geometry.
korven::Ref<korven::IGeometry> OwnInLineTakenOn(const Side &side, int32_t own, int32_t to);

// The element of the side's part farthest from the stretch, from `index` out, up to which every
// element lies on the line or circle of element `index`, running its way; `index` itself where
// the one beyond it does not.
int32_t NeighbourInLineTo(const Side &side, int32_t index);

// Element `index` of the side's part taken on at its far end over the elements in line beyond it
// out to `to`: the edge it was cut from, as a new geometry.
korven::Ref<korven::IGeometry> NeighbourInLineTakenOn(const Side &side, int32_t index, int32_t to);

// Whether a corner, of which the host kept `kept` of `row` (element `element` of `chain` taken
// on) out to the row's far end, lies at or past the element's own far end.
bool PastFarEnd(const korven::Ref<korven::IFeatureChain> &chain, int32_t element,
                const korven::Ref<korven::IGeometry> &row,
                const korven::Ref<korven::IGeometry> &kept);

} // namespace olvek::offset_corner
