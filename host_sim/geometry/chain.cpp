/*
 * Works on a chain, an ordered list of segment and arc pieces laid end to end. Closure, planarity
 * and a sign-normalised normal feed the signed area, which gives a closed chain's direction.
 * Closed chains can be restarted at a piece or at a point, which splits a piece in two. Positions
 * along a chain are measured as summed piece lengths, which lets a point be found or the chain be
 * cut at a distance. joinPieces builds chains from loose pieces, finding neighbouring ends through
 * a hash grid of cells.
 */
#include "host_sim/geometry/chain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace hostsim::geo {

// An empty or single-piece chain has no joints to test, so it counts as continuous.
bool isContinuous(const Chain &c, double tol) {
    for (std::size_t i = 1; i < c.pieces.size(); ++i)
        if (!samePoint(endPoint(c.pieces[i - 1]), startPoint(c.pieces[i]), tol))
            return false;
    return true;
}

bool isClosed(const Chain &c, double tol) {
    // One piece closes only as a full circle: a segment or an arc shorter than tol is a short
    // open piece, not a loop.
    if (c.pieces.size() == 1) {
        const auto *arc = std::get_if<Arc>(&c.pieces.front());
        return arc && isFullCircle(*arc);
    }
    // An empty chain is never closed; a longer one must be continuous and its last end must meet
    // its first start.
    return !c.pieces.empty() && isContinuous(c, tol) &&
           samePoint(endPoint(c.pieces.back()), startPoint(c.pieces.front()), tol);
}

double length(const Chain &c) {
    double sum = 0.0;
    for (const Piece &p : c.pieces)
        sum += length(p);
    return sum;
}

// An empty chain gives a default-constructed point rather than failing.
Point3 startPoint(const Chain &c) {
    return c.pieces.empty() ? Point3{} : startPoint(c.pieces.front());
}
Point3 endPoint(const Chain &c) {
    return c.pieces.empty() ? Point3{} : endPoint(c.pieces.back());
}

// Both the piece order and each piece are reversed, so the old end becomes the new start.
Chain reversed(const Chain &c) {
    Chain r;
    for (auto it = c.pieces.rbegin(); it != c.pieces.rend(); ++it)
        r.pieces.push_back(reversed(*it));
    return r;
}

Box3 boxOf(const Chain &c) {
    Box3 b;
    for (const Piece &p : c.pieces)
        b.add(boxOf(p));
    return b;
}

std::optional<Vec3> planeNormal(const Chain &c) {
    if (c.pieces.empty())
        return std::nullopt;
    std::optional<Vec3> n;
    // With several arcs, the normal of the last one is used; isPlanar below then rejects the chain
    // if the other arcs disagree.
    for (const Piece &p : c.pieces)
        if (const auto *a = std::get_if<Arc>(&p))
            n = arcNormal(*a);
    if (!n) {
        // The largest cross product of two piece directions, measured from the start.
        const Point3 o = startPoint(c);
        Vec3 best;
        for (const Piece &p : c.pieces) {
            // Collinear pieces give near-zero products, so a straight chain has no normal and
            // returns nullopt.
            const Vec3 candidate = cross(startPoint(p) - o, endPoint(p) - o);
            if (lengthSquared(candidate) > lengthSquared(best))
                best = candidate;
        }
        if (length(best) < kLengthEps)
            return std::nullopt;
        n = normalise(best);
    }
    Vec3 w = *n;
    // The sign is fixed so that the result does not depend on the chain's orientation. For
    // example, (0,0,-1) becomes (0,0,1), and (0,-1,0) becomes (0,1,0).
    if (w.z < 0 || (w.z == 0 && (w.y < 0 || (w.y == 0 && w.x < 0))))
        w = -w;
    if (!isPlanar(c, w))
        return std::nullopt;
    return w;
}

bool isPlanar(const Chain &c, Vec3 normal) {
    const Vec3 n = normalise(normal);
    // A zero normal cannot be normalised into a direction, so no chain counts as planar against
    // it.
    if (n == Vec3{})
        return false;
    const Point3 o = startPoint(c);
    auto onPlane = [&](Point3 p) { return std::abs(dot(p - o, n)) <= kLengthEps; };
    for (const Piece &p : c.pieces) {
        if (const auto *a = std::get_if<Arc>(&p)) {
            // An arc lies in the plane when its normal is parallel to n and its centre is on the
            // plane; its ends then follow.
            if (!parallel(arcNormal(*a), n) || !onPlane(a->centre))
                return false;
        } else if (!onPlane(startPoint(p)) || !onPlane(endPoint(p))) {
            return false;
        }
    }
    return true;
}

// Worked example: a unit square (0,0)→(1,0)→(1,1)→(0,1)→(0,0) with n=+z. The pieces add 0, 1, 1
// and 0 to twice, giving area 1. The result is positive when the chain runs counter-clockwise seen
// along n.
double signedArea(const Chain &c, Vec3 normal) {
    const Vec3 n = normalise(normal);
    if (c.pieces.empty())
        return 0.0;
    // Green's theorem: twice the area is the integral of (p x dp) . n, taken from the start to
    // keep the numbers small. A straight piece gives (a x b); an arc gives
    // (c x (b - a)) + r^2 sweep w, with c its centre and w its normal.
    const Point3 o = startPoint(c);
    double twice = 0.0;
    for (const Piece &p : c.pieces) {
        const Vec3 a = startPoint(p) - o, b = endPoint(p) - o;
        if (const auto *arc = std::get_if<Arc>(&p)) {
            twice += dot(cross(arc->centre - o, b - a), n) +
                     arc->radius * arc->radius * arcSweep(*arc) * dot(arcNormal(*arc), n);
        } else {
            twice += dot(cross(a, b), n);
        }
    }
    // The closing chord, when there is a gap, passes through o and adds nothing.
    return 0.5 * twice;
}

std::optional<Direction> direction(const Chain &c, Vec3 normal) {
    if (!isClosed(c))
        return std::nullopt;
    const double a = signedArea(c, normal);
    // Open chains and those whose area is below kLengthEps squared have no direction.
    if (std::abs(a) < kLengthEps * kLengthEps)
        return std::nullopt;
    return a > 0 ? Direction::CounterClockwise : Direction::Clockwise;
}

std::optional<Chain> startAtPiece(const Chain &c, std::size_t index) {
    if (!isClosed(c) || index >= c.pieces.size())
        return std::nullopt;
    Chain r = c;
    // For example, index 2 of pieces A,B,C,D gives C,D,A,B. The result is still closed, because it
    // was closed before.
    std::rotate(r.pieces.begin(), r.pieces.begin() + static_cast<std::ptrdiff_t>(index),
                r.pieces.end());
    return r;
}

std::optional<Chain> startAtPoint(const Chain &c, Point3 p) {
    if (!isClosed(c))
        return std::nullopt;
    // Dereferencing here is sound because a closed chain has at least one piece.
    const Nearest near = *nearestPiece(c, p);
    const Piece &piece = c.pieces[near.index];
    const double along = near.projection.t * length(piece);
    // A point within kLengthEps of a piece's start or end only rotates the chain; no piece is
    // split.
    if (along < kLengthEps)
        return startAtPiece(c, near.index);
    if (length(piece) - along < kLengthEps)
        return startAtPiece(c, (near.index + 1) % c.pieces.size());
    // Otherwise the piece is cut in two. For example, with four pieces and the point inside piece
    // 2, the result is 2b,3,0,1,2a, with five pieces.
    const auto halves = split(piece, near.projection.t);
    // If the split fails, the chain starts at that piece instead.
    if (!halves)
        return startAtPiece(c, near.index);
    Chain r;
    r.pieces.push_back(halves->second);
    for (std::size_t k = 1; k < c.pieces.size(); ++k)
        r.pieces.push_back(c.pieces[(near.index + k) % c.pieces.size()]);
    r.pieces.push_back(halves->first);
    return r;
}

std::optional<Nearest> nearestPiece(const Chain &c, Point3 p) {
    std::optional<Nearest> best;
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
        const Projection pr = project(c.pieces[i], p);
        // On equal distances the lower index is kept; an empty chain gives nullopt.
        if (!best || pr.distance < best->projection.distance)
            best = Nearest{i, pr};
    }
    return best;
}

namespace {

// The pieces' ends in cells of a grid a little wider than the tolerance, so that the ends near a
// point are found among a few cells instead of all pieces.
class EndGrid {
public:
    // Cells are at least twice the tolerance wide, so any end within tol of a point lies in that
    // point's cell or one of its neighbours.
    EndGrid(const std::vector<Piece> &pieces, double tol) : cell_(std::max(tol, kLengthEps) * 2) {
        for (std::size_t i = 0; i < pieces.size(); ++i)
            for (Point3 p : {startPoint(pieces[i]), endPoint(pieces[i])})
                cells_[keyOf(p)].push_back(i);
    }

    // The smallest index among the unused pieces with an end in the cells around p or q.
    std::optional<std::size_t> firstNear(Point3 p, Point3 q, const std::vector<bool> &used) const {
        std::optional<std::size_t> best;
        for (Point3 at : {p, q}) {
            // The search looks at the 27 cells around each of p and q.
            const auto [x, y, z] = cellOf(at);
            for (int64_t dx = -1; dx <= 1; ++dx)
                for (int64_t dy = -1; dy <= 1; ++dy)
                    for (int64_t dz = -1; dz <= 1; ++dz) {
                        auto it = cells_.find(key(x + dx, y + dy, z + dz));
                        if (it == cells_.end())
                            continue;
                        for (std::size_t i : it->second)
                            if (!used[i] && (!best || i < *best))
                                best = i;
                    }
        }
        return best;
    }

private:
    std::tuple<int64_t, int64_t, int64_t> cellOf(Point3 p) const {
        return {static_cast<int64_t>(std::floor(p.x / cell_)),
                static_cast<int64_t>(std::floor(p.y / cell_)),
                static_cast<int64_t>(std::floor(p.z / cell_))};
    }
    // Different cells can share a key. A shared key only adds candidates, which the samePoint
    // tests in joinPieces reject.
    static uint64_t key(int64_t x, int64_t y, int64_t z) {
        const auto mix = [](int64_t v) { return static_cast<uint64_t>(v) * 0x9E3779B97F4A7C15ULL; };
        return mix(x) ^ (mix(y) >> 21) ^ (mix(z) << 21) ^ static_cast<uint64_t>(y * 31 + z);
    }
    uint64_t keyOf(Point3 p) const {
        const auto [x, y, z] = cellOf(p);
        return key(x, y, z);
    }

    double cell_;
    std::unordered_map<uint64_t, std::vector<std::size_t>> cells_;
};

} // namespace

// Each unused piece, in input order, starts a run. The run grows at its tail or head with the
// lowest-index unused piece that fits, reversing that piece when needed, until its ends meet or
// nothing fits. Every piece ends up in exactly one chain.
std::vector<Chain> joinPieces(const std::vector<Piece> &pieces, double tol) {
    const EndGrid grid(pieces, tol);
    std::vector<bool> used(pieces.size(), false);
    std::vector<Chain> chains;
    for (std::size_t first = 0; first < pieces.size(); ++first) {
        if (used[first])
            continue;
        used[first] = true;
        std::deque<Piece> run{pieces[first]};
        // Non-fitting candidates are marked used for a moment, so that firstNear moves on to the
        // next index.
        std::vector<std::size_t> skipped; // near an end of the run, but not within tol
        while (true) {
            const Point3 tail = endPoint(run.back()), head = startPoint(run.front());
            // A full circle, or a single piece shorter than tol, closes at once.
            if (samePoint(tail, head, tol))
                break; // closed: nothing more belongs to this loop
            // The first fitting piece in the given order, as a scan of them all would find it.
            std::optional<std::size_t> found;
            while (auto i = grid.firstNear(tail, head, used)) {
                const Piece &p = pieces[*i];
                if (samePoint(startPoint(p), tail, tol) || samePoint(endPoint(p), tail, tol) ||
                    samePoint(endPoint(p), head, tol) || samePoint(startPoint(p), head, tol)) {
                    found = i;
                    break;
                }
                used[*i] = true; // looked at and not fitting: hidden from this search only
                skipped.push_back(*i);
            }
            // The skipped pieces are released so that later searches, and later runs, can still
            // take them.
            for (std::size_t i : skipped)
                used[i] = false;
            skipped.clear();
            if (!found)
                break;
            const Piece &p = pieces[*found];
            // When a piece fits both ends, the tail is preferred, and a match at its start is
            // preferred over one at its end.
            if (samePoint(startPoint(p), tail, tol))
                run.push_back(p);
            else if (samePoint(endPoint(p), tail, tol))
                run.push_back(reversed(p));
            else if (samePoint(endPoint(p), head, tol))
                run.push_front(p);
            else
                run.push_front(reversed(p));
            used[*found] = true;
        }
        chains.push_back(Chain{{run.begin(), run.end()}});
    }
    return chains;
}

} // namespace hostsim::geo

namespace hostsim::geo {

// For example, with pieces of length 3 and 4 and the nearest point at t=0.5 on the second, the
// result is 3+2=5.
std::optional<double> chainParameter(const Chain &c, Point3 p) {
    const auto near = nearestPiece(c, p);
    if (!near)
        return std::nullopt;
    double along = 0.0;
    for (std::size_t i = 0; i < near->index; ++i)
        along += length(c.pieces[i]);
    return along + near->projection.t * length(c.pieces[near->index]);
}

std::optional<Point3> pointAtChainLength(const Chain &c, double along) {
    if (c.pieces.empty())
        return std::nullopt;
    // Distances at or below 0 clamp to the start, and those past the total clamp to the end. For
    // example, 5 on lengths 3,4 lands 2 along the second piece.
    if (along <= 0.0)
        return startPoint(c);
    for (const Piece &p : c.pieces) {
        const double len = length(p);
        if (along <= len)
            return pointAtDistance(p, along);
        along -= len;
    }
    return endPoint(c);
}

std::optional<Chain> cutAtLength(const Chain &c, double along, Keep keep) {
    const double total = length(c);
    if (c.pieces.empty())
        return std::nullopt;
    // Keep::Start keeps the part before along; otherwise the part after is kept. If the kept part
    // would be shorter than kLengthEps there is nothing to return, and if the cut is within
    // kLengthEps of the far end the whole chain is returned.
    if (keep == Keep::Start ? along < kLengthEps : total - along < kLengthEps)
        return std::nullopt;
    if (keep == Keep::Start ? along > total - kLengthEps : along < kLengthEps)
        return c;
    Chain before, after;
    double from = 0.0;
    for (const Piece &p : c.pieces) {
        const double len = length(p);
        const double to = from + len;
        // Pieces ending by the cut go before it, and pieces starting at or after it go after it. A
        // straddling piece is split at its fraction: for lengths 3,4 and along 5, the second piece
        // is split at (5-3)/4=0.5.
        if (to <= along + kLengthEps) {
            before.pieces.push_back(p);
        } else if (from >= along - kLengthEps) {
            after.pieces.push_back(p);
        } else if (const auto halves = split(p, (along - from) / len)) {
            before.pieces.push_back(halves->first);
            after.pieces.push_back(halves->second);
        }
        from = to;
    }
    return keep == Keep::Start ? before : after;
}

} // namespace hostsim::geo
