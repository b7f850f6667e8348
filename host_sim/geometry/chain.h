#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "host_sim/geometry/curve.h"

// Chains: pieces travelled one after the other, each piece's end the next piece's start.
namespace hostsim::geo {

struct Chain {
    std::vector<Piece> pieces;

    friend bool operator==(const Chain &, const Chain &) = default;
};

// Each piece's end meets the next piece's start within tol. An empty chain is continuous.
bool isContinuous(const Chain &c, double tol = kJoinEps);

// Continuous, not empty, and the last end meets the first start within tol. A chain of one
// piece is closed only when the piece is a full circle.
bool isClosed(const Chain &c, double tol = kJoinEps);

double length(const Chain &c);
Point3 startPoint(const Chain &c); // of an empty chain: the origin
Point3 endPoint(const Chain &c);

// The pieces in the opposite order, each reversed.
Chain reversed(const Chain &c);

// Bounds of every piece (exact for arcs, see boxOf(Arc)). Empty for an empty chain.
Box3 boxOf(const Chain &c);

// The normal of the plane holding every piece, within kLengthEps, oriented so that its first
// non-zero component of z, y, x is positive. None when the pieces lie on one line, are not
// planar, or the chain is empty.
std::optional<Vec3> planeNormal(const Chain &c);

// Every piece lies in the plane through the chain's start with this normal (arcs: their normal
// parallel to it), within kLengthEps.
bool isPlanar(const Chain &c, Vec3 normal);

// Signed area of a closed planar chain seen from the tip of `normal`: positive when the chain
// runs counter-clockwise, negative clockwise. Arcs count exactly (their sector, not a chord).
// The chain is taken as closed even when it is not (the gap closed by a straight line).
double signedArea(const Chain &c, Vec3 normal);
inline double area(const Chain &c, Vec3 normal) {
    return std::abs(signedArea(c, normal));
}

enum class Direction { CounterClockwise, Clockwise };

// Direction of a closed planar chain seen from the tip of `normal`. None when the chain is not
// closed or encloses no area (|area| below kLengthEps squared).
std::optional<Direction> direction(const Chain &c, Vec3 normal);

// A closed chain that starts with piece `index` (the pieces rotated). None when the chain is
// not closed or the index is out of range.
std::optional<Chain> startAtPiece(const Chain &c, std::size_t index);

// A closed chain that starts at the point of the chain nearest to p: the piece there is split,
// unless p's foot is within kLengthEps of a piece's end, where the chain is only rotated. None
// when the chain is not closed.
std::optional<Chain> startAtPoint(const Chain &c, Point3 p);

// The piece nearest to p and p's projection on it. Ties go to the first such piece. None for
// an empty chain.
struct Nearest {
    std::size_t index = 0;
    Projection projection;
};
std::optional<Nearest> nearestPiece(const Chain &c, Point3 p);

// The chain parameter of p: the length along the chain from its start to p's foot on the
// nearest piece (nearestPiece). None for an empty chain.
std::optional<double> chainParameter(const Chain &c, Point3 p);

// The point at this length along the chain from its start; lengths beyond the chain are clamped
// to its ends. None for an empty chain.
std::optional<Point3> pointAtChainLength(const Chain &c, double along);

enum class Keep { Start, End };

// The chain cut at the chain parameter `along`: Keep::Start keeps the part from the start up to
// it, Keep::End the part from it to the end; the piece there is split unless the cut falls
// within kLengthEps of a piece's end. None when the kept part would be shorter than kLengthEps
// (the cut at or beyond the kept end) or the chain is empty.
std::optional<Chain> cutAtLength(const Chain &c, double along, Keep keep);

// Loose pieces joined into chains: a chain grows at both ends with any unused piece whose start
// or end (then reversed) meets it within tol, taking pieces in their given order. Each piece
// ends in exactly one chain; the chains come in the order of their first piece. A chain that
// has closed takes no more pieces. A fork (three pieces meeting at a point) is not resolved:
// the first fitting piece wins.
std::vector<Chain> joinPieces(const std::vector<Piece> &pieces, double tol = kJoinEps);

} // namespace hostsim::geo
