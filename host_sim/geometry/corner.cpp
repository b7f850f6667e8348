/*
 * Fillets and chamfers the corner where two pieces meet end to start. Both first check the corner
 * with cornerTurn. The fillet offsets each piece by the radius to the inside of the turn, takes
 * the offsets' crossing nearest the corner as the centre, and trims each piece at the centre's
 * foot on it. The chamfer turns its distances into parameters and joins the two points with a
 * segment.
 */
#include "host_sim/geometry/corner.h"

#include <algorithm>

#include "host_sim/geometry/intersect.h"
#include "host_sim/geometry/offset.h"

namespace hostsim::geo {

namespace {

// The plane normal of the corner and how it turns there (positive: to the left about it).
struct Turn {
    Vec3 normal;
    double turn = 0.0;
};

// None unless the pieces join within kJoinEps and their directions there are neither parallel nor
// opposed within kAngleEps. With two segments the normal is the bend itself, so the turn equals
// its length and is positive; taking an arc's own normal (the first piece's when both are arcs)
// can make the turn negative.
std::optional<Turn> cornerTurn(const Piece &first, const Piece &second) {
    if (!samePoint(endPoint(first), startPoint(second), kJoinEps))
        return std::nullopt;
    const Vec3 t1 = endTangent(first), t2 = startTangent(second);
    const Vec3 bend = cross(t1, t2);
    if (length(bend) <= kAngleEps)
        return std::nullopt;
    Vec3 n = normalise(bend);
    if (const auto *a = std::get_if<Arc>(&first))
        n = arcNormal(*a);
    else if (const auto *b = std::get_if<Arc>(&second))
        n = arcNormal(*b);
    const double turn = dot(bend, n);
    if (std::abs(turn) <= kAngleEps)
        return std::nullopt; // the directions leave the arc's plane
    return Turn{n, turn};
}

// t lies on the piece, allowing kLengthEps beyond either end.
bool within(const Piece &piece, double t) {
    const double len = length(piece);
    // Both checks scale t by the length, so the allowance is kLengthEps of distance whatever the
    // piece's size.
    return t * len >= -kLengthEps && (t - 1.0) * len <= kLengthEps;
}

} // namespace

std::optional<CornerResult> fillet(const Piece &first, const Piece &second, double radius) {
    const auto turn = cornerTurn(first, second);
    if (!turn || radius <= 0)
        return std::nullopt;
    // The centre is at the radius from both, on the inside of the turn.
    const Side inside = turn->turn > 0 ? Side::Left : Side::Right;
    const auto o1 = offsetPiece(first, radius, inside, turn->normal);
    const auto o2 = offsetPiece(second, radius, inside, turn->normal);
    if (!o1 || !o2)
        return std::nullopt;
    const Point3 corner = endPoint(first);
    std::optional<Point3> centre;
    // The offset carriers (lines or circles) can cross twice; the crossing nearest the shared
    // corner point is the centre.
    for (const Point3 &p : intersectCarriers(*o1, *o2))
        if (!centre || distance(p, corner) < distance(*centre, corner))
            centre = p;
    if (!centre)
        return std::nullopt;
    // The round touches each piece at the foot of its centre, so these parameters mark the tangent
    // points.
    const double t1 = parameterAt(first, *centre), t2 = parameterAt(second, *centre);
    if (!within(first, t1) || !within(second, t2))
        return std::nullopt;
    const Point3 touch1 = pointAt(first, t1), touch2 = pointAt(second, t2);
    // arcFromCentre sweeps counter-clockwise about its normal, so a negative turn flips the normal
    // to keep the round running from touch1 to touch2 the way the corner turns.
    const Vec3 around = turn->turn > 0 ? turn->normal : -turn->normal;
    const auto round = arcFromCentre(*centre, touch1, touch2, around);
    if (!round)
        return std::nullopt;
    // within lets t1 exceed 1 and t2 fall below 0 by up to kLengthEps of length; the clamps keep
    // both trims inside their pieces.
    return CornerResult{trimmed(first, 0.0, std::min(t1, 1.0)), *round,
                        trimmed(second, std::max(t2, 0.0), 1.0)};
}

std::optional<CornerResult> chamfer(const Piece &first, const Piece &second, double firstDistance,
                                    double secondDistance) {
    if (!cornerTurn(first, second) || firstDistance <= 0 || secondDistance <= 0)
        return std::nullopt;
    const double len1 = length(first), len2 = length(second);
    if (firstDistance > len1 + kLengthEps || secondDistance > len2 + kLengthEps)
        return std::nullopt;
    // Distances become parameters linearly: with length 10 and firstDistance 3, t1 = 1 - 0.3 =
    // 0.7. The clamps absorb the kLengthEps overshoot allowed above.
    const double t1 = std::max(0.0, 1.0 - firstDistance / len1);
    const double t2 = std::min(1.0, secondDistance / len2);
    return CornerResult{trimmed(first, 0.0, t1), Segment{pointAt(first, t1), pointAt(second, t2)},
                        trimmed(second, t2, 1.0)};
}

} // namespace hostsim::geo
