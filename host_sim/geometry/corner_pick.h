#pragma once

#include <optional>

#include "host_sim/geometry/corner.h"

// Corners between two pieces that need not meet, each chosen with a point on it, as a user picks
// them: F comes first along the chain, S follows. The pieces are first brought to meet at C, the
// intersection of their carriers; then one of the corner constructions of corner.h joins them.
//
// Every construction returns exactly three pieces: F cut back or extended to the corner, S cut
// back or extended from it, and the piece between them. A piece that the corner used up comes
// back as a segment of no length at the point where it ended (see kLengthEps), so a caller that
// leaves out pieces of no size keeps a whole chain.
namespace hostsim::geo {

struct CornerPieces {
    Piece first;
    Piece second;
    Piece middle;
};

// F' and S' meeting at C. C is the intersection of the carriers (lines, full circles); of two,
// the one that changes the pieces less: each by the length it is extended by, an arc's weighed
// by 1 + the angle it turns through in radians, and for a point before F's start or after S's
// end by the whole piece as well; between equally good ones the one with the least summed
// distance to F's end and S's start; between ones equal in that too, the first along the line,
// or of two circles the one on the right of the way from F's centre to S's, about F's normal.
// Lengths within kLengthEps of each other count as equal. F' runs along F's carrier from the
// end of F that lies on pickF's side of C to C; S' runs from C to the end of S on pickS's side
// (so either may come out reversed). A pick within kLengthEps of C lies on neither side: F then
// keeps its end and S its start. So with the pick at F's start and C at or beyond it, F' runs
// from F's end back over all of F to C (and S' likewise over all of S). None when the carriers
// do not meet (parallel lines, circles apart) or F' or S' would be shorter than kLengthEps.
struct MeetingPieces {
    Piece first;
    Piece second;
    Point3 corner;
};
std::optional<MeetingPieces> meetAtCorner(const Piece &f, Point3 pickF, const Piece &s,
                                          Point3 pickS);

// F' and S' with a middle piece of no size at C.
std::optional<CornerPieces> trimCorner(const Piece &f, Point3 pickF, const Piece &s, Point3 pickS);

// A round of the radius tangent to F' and S' (fillet of corner.h); radius 0 is the trim.
// None as well when the round does not fit or F' and S' meet without a corner.
std::optional<CornerPieces> filletCorner(const Piece &f, Point3 pickF, const Piece &s, Point3 pickS,
                                         double radius);

// A straight cut from d1 back along F' from C to d2 along S' from C (chamfer of corner.h).
std::optional<CornerPieces> chamferCorner(const Piece &f, Point3 pickF, const Piece &s,
                                          Point3 pickS, double d1, double d2);

// A straight cut from the point A at distance d back along F' from C, leaving A at `degrees`
// from F's direction of travel (at A, towards C), turned towards S, up to its first crossing
// with S' (within kLengthEps of S' counts). None when degrees is outside (0, 180), d is not
// positive or longer than F', F' and S' run along one line, or the cut misses S'.
std::optional<CornerPieces> chamferAngleCorner(const Piece &f, Point3 pickF, const Piece &s,
                                               Point3 pickS, double d, double degrees);

// A segment of the length from p, at `angle` radians from the frame's x axis towards its y axis
// (in the frame's xy plane). None when the length is not above kLengthEps.
std::optional<Segment> lineAtAngle(Point3 p, double angle, double length, const Frame &frame);

} // namespace hostsim::geo
