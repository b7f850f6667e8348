#pragma once

#include <optional>

#include "host_sim/geometry/curve.h"

// Corner operations on two pieces that meet: the end of `first` is the start of `second`
// within kJoinEps, and the two lie in one plane (an arc's plane, or the plane of the two
// directions at the corner). Both return the pieces that replace the two: the trimmed first
// piece, the new corner piece between them, the trimmed second piece. A trimmed piece that
// would be shorter than kLengthEps was used up by the corner and is absent.
// None when the pieces do not meet, are not coplanar, or meet without a corner (tangent or
// turning straight back within kAngleEps).
namespace hostsim::geo {

struct CornerResult {
    std::optional<Piece> first;  // absent: used up
    Piece corner;                // the fillet arc or the chamfer segment
    std::optional<Piece> second; // absent: used up
};

// A round of this radius tangent to both pieces, on the inside of the corner. None as well
// when the radius is not positive, when the round would not touch both pieces within them
// (radius too large for them), or when an arc is too small to hold it.
std::optional<CornerResult> fillet(const Piece &first, const Piece &second, double radius);

// A straight cut from the point firstDistance back along the first piece from the corner to
// the point secondDistance along the second. None as well when a distance is not positive or
// is longer than its piece (by more than kLengthEps).
std::optional<CornerResult> chamfer(const Piece &first, const Piece &second, double firstDistance,
                                    double secondDistance);

} // namespace hostsim::geo
