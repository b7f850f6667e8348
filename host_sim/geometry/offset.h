#pragma once

#include <optional>

#include "host_sim/geometry/chain.h"

// Offsets of pieces and of planar chains, exact: a segment moves sideways, an arc keeps its
// centre and changes its radius.
//
// Side: looking from the tip of the plane's normal n onto the plane, left and right of the
// direction of travel (left is n x tangent). With n = +Z and a chain running along +X, left is
// +Y. A counter-clockwise closed chain grows when offset to the right and shrinks to the left.
namespace hostsim::geo {

enum class Side { Left = 1, Right = 2 };

// How a gap at a convex corner (one that turns away from the offset side) is closed.
enum class CornerJoin {
    Extend, // the neighbours are extended along their carriers to where they meet
    Round,  // an arc of the offset distance around the original corner point
};

// One piece offset by distance (>= 0) to one side within the plane of normal n. An arc whose
// radius would become kLengthEps or less vanishes (none). The piece must lie in the plane (an
// arc's normal parallel to n); otherwise none.
std::optional<Piece> offsetPiece(const Piece &piece, double distance, Side side, Vec3 n);

// The chain offset by distance to one side within its plane of normal n; a negative distance
// offsets to the other side, zero returns the chain unchanged. Open and closed chains.
//
// Rule: every piece is offset (arcs that vanish are dropped). At each corner:
// - pieces that met tangentially meet again and are only joined;
// - at a concave corner (turning towards the offset side) both are trimmed back to the
//   intersection of their carriers nearest the corner;
// - at a convex corner the gap is closed as `join` says; Extend falls back to Round when the
//   two carriers do not meet.
// A piece that trimming would reverse (it lies wholly inside the concave corner, as a short
// piece between two long ones does for a large distance) is removed and its neighbours are
// joined again, through the intersection of their carriers nearest the gap, or by a straight
// piece across the gap when they do not meet. With Round joins and Loops::Remove they are joined
// instead as at a corner: by arcs of the distance around the ends of what lay between (and the
// offsets of those pieces), so that every point of the result lies at the distance from the
// chain. A piece of no length (kLengthEps) is left out first.
// An open chain keeps the offsets of its first start and its last end.
// Last, where distant parts of the chain come closer than twice the distance (a narrow notch,
// a neck), the result crosses itself, and where an open chain's first or last piece vanished
// the result begins or ends within the distance of the chain's end: it is cut at its crossings
// and where it enters or leaves the distance of any piece of the chain (its ends included),
// and every stretch nearer to the chain than the distance (less kJoinEps) is dropped. A closed
// chain then gives its largest remaining loop that runs the same way round as the chain (a neck
// cut through leaves two; the smaller is dropped), started as near as possible to the offset of
// the chain's start; an open chain gives its longest remaining run.
// With Loops::Keep this last step is skipped: the result is the offset pieces joined at their
// corners as above, crossings and loops included, and nothing bridges a removed piece: its
// neighbours meet where their carriers do (or where one runs on along the other's line or
// circle); two that do not meet have passed each other, and the shorter is removed too (both
// when they are equally long), until the rest meets.
// None when the chain is empty, not continuous (kJoinEps), not planar for n (kLengthEps), or
// when nothing is left (a closed chain shrunk past its own size, or of which one piece alone
// is left).
enum class Loops { Remove, Keep };
std::optional<Chain> offsetChain(const Chain &chain, double distance, Side side, Vec3 n,
                                 CornerJoin join = CornerJoin::Extend, Loops loops = Loops::Remove);

} // namespace hostsim::geo
