#pragma once
// Whether a corner the host made of two elements leaves a sound contour: what its pieces meet,
// how near the stretch they come, and how far from it they reach.
#include "chain_tools/offset_corner_parts.h"

namespace olvek::offset_corner {

// Which element makes the corner's contour unsound, by these checks (each a function of its
// own in the source):
// - its pieces cross, touch or run back over another element of the contour it writes. A
//   meeting on what the element already was (the host's offset crossing itself or the chain
//   beside it) is not the corner's doing, unless it lies on what the start corner added, its
//   pieces or its extension of the offset element: the start corner never saw the part after
//   the stretch, so the end corner also holds what it added against that part;
// - a piece passes through the stretch the offset replaces;
// - a piece, or what the start corner left changed, crosses an element of the chain beside the
//   stretch of which nothing is kept;
// and after an offset with Look Ahead, the clearance being the distance less kClearanceShare of
// it:
// - the neighbour's extension comes back nearer the stretch than the clearance once it has left
//   it (but where it passes the stretch's end, where the chosen neighbour joined it; not where
//   the chamfer's line stands in for the neighbour);
// - the offset element extended by the corner comes nearer the stretch than the clearance.
// newF, newS: F or S is not the element as it was (a copy taken on to the other crossing, the
// chamfer's line); lineForNeighbour: the chamfer's line stands in for the neighbour.
// runsAlong: the offset element gave way (or keeps less than kRemnantShare of the host's) and the
// neighbour carried on past their joint runs along the stretch; set only where the corner is
// otherwise sound, for the caller to refuse once its distance from the stretch is judged.
// why: the offset lost where only the clearance made it unsound; the start corner crossed where a
// meeting that makes it unsound lies on what the start corner added; else none where anything
// crosses.
Unsound CheckCorner(const Side &side, const CornerElements &e, const Pieces &pieces, bool replacesF,
                    bool replacesS, bool newF, bool newS, bool lineForNeighbour, bool &runsAlong,
                    CornerRefusal &why);

// Whether a piece of the corner, made of the elements as they are, passes through the stretch the
// offset replaces: that one of CheckCorner's reasons on its own.
bool PassesThroughStretch(const Side &side, const CornerElements &e, const Pieces &pieces,
                          bool replacesF, bool replacesS);

// Whether the corner lands far from the part the result keeps or loses the offset: what a piece
// adds (off the chain and the host's offset) farther than the corner's own geometry needs from
// the stretch and the neighbour it trims or extends, or the one a chamfer's line standing in for
// it joins at its near end (the neighbour's extension from the stretch alone, kFarDistances times
// the distance; the offset element's extension and the corner's own piece kNearDistances times it;
// cornerValue, its fillet radius or chamfer length, beside), an element extended by more than the
// chain is across, where an element gave way the neighbour's extension farther from the part than
// the trim of the two elements reaches at their angle, a stretch element's offset dropped whole
// that the corner does not consume (cut off by the neighbour's line or circle, or under the
// corner's own piece; where no trim tells, longer than kDroppedDistances times the distance), the
// neighbour carried on nearer than the distance beside such an element, or less than
// kOffsetShareKept of the host's offset left once the corner is made. The neighbour is blamed for
// what it cuts off the offset. Without a stretch (a corner step opened on chains of its own) there
// is nothing to be far from. `why` says which of the two made it unsound: the reach, or the offset
// lost (the reach where both did).
Unsound CheckFarFromStretch(const Side &side, const CornerElements &e, const Pieces &pieces,
                            bool replacesF, bool replacesS, bool lineForNeighbour,
                            double cornerValue, CornerRefusal &why);

// Whether the contour the corner writes comes round on itself: from the heading where it leaves
// an element as that was to the heading where it rejoins the other, it turns farther than half
// a turn, where any corner turns the lesser way round as the chain does at its vertex; where the
// chamfer's line stands in for the neighbour, from the neighbour's heading where the line leaves
// it. The element whose piece turns it round is blamed.
Unsound CheckTurn(const CornerElements &e, const Pieces &pieces);

// Where the chamfer's line stands in for the neighbour: whether the contour turns back on itself
// where the line meets the offset, the offset heading off nearly straight back along the line, as
// where the line only grazes an offset arc's circle and the arc is carried back round to it. No
// other element mends that: both are blamed.
Unsound CheckLineMeeting(const Side &side, const Pieces &pieces);

// Where the chamfer's line stands in for the neighbour: whether the line meets the offset
// element's line or circle only past the element's far end, so that none of the element lies
// between the line and the rest of the offset: the next offset element is the line's to meet.
bool LinePassesOffsetElement(const Side &side, const CornerElements &e, const Pieces &pieces);

// Where the chamfer's line stands in for the neighbour, which the contour keeps whole: whether the
// offset the contour keeps beyond the line crosses or touches that neighbour, but for passing
// through the vertex where the line leaves it. Its trim would have cut the offset there; the line
// does not, and the contour would cross itself.
bool OffsetCrossesNeighbour(const Side &side, const CornerElements &e, const Pieces &pieces,
                            bool replacesF, bool replacesS);

// Where the chamfer's line passed offset elements to meet a later one: whether it runs beside a
// stretch element whose offset it so drops, nearer than the distance to a point of it farther than
// the distance from the stretch's end (nearer the end, any corner there comes as near). There the
// offset asked for is lost, not cut off by the corner.
bool LineRunsBesideDropped(const Side &side, const CornerElements &e, const Pieces &pieces);

} // namespace olvek::offset_corner
