#include "host_sim/geometry/offset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include "host_sim/geometry/intersect.h"

namespace hostsim::geo {

namespace {

// The boxes of pieces, grown by a margin, in the cells of a uniform grid, so that the pieces near
// a place are found among a few cells instead of among all pieces (the loop removal would
// otherwise compare every piece with every other). A box that would cover very many cells is
// kept aside and offered to every search.
class BoxGrid {
public:
    BoxGrid(const std::vector<Piece> &pieces, double margin) : margin_(margin) {
        double sum = 0.0;
        for (const Piece &p : pieces) {
            const Box3 b = boxOf(p);
            sum += std::max({b.max.x - b.min.x, b.max.y - b.min.y, b.max.z - b.min.z});
        }
        cell_ = std::max(pieces.empty() ? 1.0 : sum / static_cast<double>(pieces.size()), 1e-6) +
                2 * margin;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const auto [lo, hi] = cellsOf(boxOf(pieces[i]));
            if ((hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1) > 64) {
                large_.push_back(i);
                continue;
            }
            forEachCell(lo, hi, [&](uint64_t key) { cells_[key].push_back(i); });
        }
        seen_.assign(pieces.size(), 0);
    }

    // The pieces whose grown boxes may meet box, each once, in their order.
    std::vector<std::size_t> near(const Box3 &box) const {
        ++round_;
        std::vector<std::size_t> found;
        auto take = [&](std::size_t i) {
            if (seen_[i] != round_) {
                seen_[i] = round_;
                found.push_back(i);
            }
        };
        const auto [lo, hi] = cellsOf(box);
        forEachCell(lo, hi, [&](uint64_t key) {
            if (auto it = cells_.find(key); it != cells_.end())
                for (std::size_t i : it->second)
                    take(i);
        });
        for (std::size_t i : large_)
            take(i);
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    using Cell = std::array<int64_t, 3>;
    std::pair<Cell, Cell> cellsOf(const Box3 &b) const {
        auto at = [&](double v) { return static_cast<int64_t>(std::floor(v / cell_)); };
        return {Cell{at(b.min.x - margin_), at(b.min.y - margin_), at(b.min.z - margin_)},
                Cell{at(b.max.x + margin_), at(b.max.y + margin_), at(b.max.z + margin_)}};
    }
    template <class F> static void forEachCell(const Cell &lo, const Cell &hi, F f) {
        for (int64_t x = lo[0]; x <= hi[0]; ++x)
            for (int64_t y = lo[1]; y <= hi[1]; ++y)
                for (int64_t z = lo[2]; z <= hi[2]; ++z)
                    f(static_cast<uint64_t>(x) * 73856093ULL ^
                      static_cast<uint64_t>(y) * 19349663ULL ^
                      static_cast<uint64_t>(z) * 83492791ULL);
    }

    double margin_;
    double cell_ = 1.0;
    std::unordered_map<uint64_t, std::vector<std::size_t>> cells_;
    std::vector<std::size_t> large_;
    mutable std::vector<uint64_t> seen_;
    mutable uint64_t round_ = 0;
};

} // namespace

std::optional<Piece> offsetPiece(const Piece &piece, double distance, Side side, Vec3 n) {
    const Vec3 w = normalise(n);
    if (w == Vec3{})
        return std::nullopt;
    const double signedDistance = side == Side::Left ? distance : -distance;
    if (const auto *s = std::get_if<Segment>(&piece)) {
        const Vec3 t = tangentAt(*s, 0.0);
        if (t == Vec3{} || std::abs(dot(t, w)) > kAngleEps)
            return std::nullopt;
        const Vec3 shift = cross(w, t) * signedDistance;
        return Segment{s->start + shift, s->end + shift};
    }
    Arc a = std::get<Arc>(piece);
    if (!parallel(arcNormal(a), w))
        return std::nullopt;
    // Left of a counter-clockwise arc (seen from w) is towards its centre.
    a.radius -= dot(arcNormal(a), w) > 0 ? signedDistance : -signedDistance;
    if (a.radius <= kLengthEps)
        return std::nullopt;
    return a;
}

namespace {

// A raw offset piece and the index of the piece of the original chain it came from.
struct Work {
    Piece piece;
    std::size_t source = 0;
};

// How two consecutive offset pieces meet: where the first now ends, where the second now
// starts, and what (if anything) fills the gap between.
struct Joint {
    Point3 endOfFirst;
    Point3 startOfSecond;
    std::vector<Piece> fill;
    bool meets = true; // false: the two cannot be joined without inventing a piece
};

std::optional<Point3> nearestOf(const std::vector<Point3> &points, Point3 ref) {
    std::optional<Point3> best;
    for (const Point3 &p : points)
        if (!best || distance(p, ref) < distance(*best, ref))
            best = p;
    return best;
}

struct Setting {
    const Chain &original;
    double distance;
    Side side;
    Vec3 n;
    CornerJoin join;
    Loops loops;
};

double sideSignOf(const Setting &s) {
    return s.side == Side::Left ? 1.0 : -1.0;
}

// Where the offset of piece would start (atEnd: end), whether or not its offset vanishes.
Point3 offsetEnd(const Setting &s, const Piece &piece, bool atEnd) {
    const Point3 p = atEnd ? endPoint(piece) : startPoint(piece);
    const Vec3 t = atEnd ? endTangent(piece) : startTangent(piece);
    return p + normalise(cross(s.n, t)) * (sideSignOf(s) * s.distance);
}

// The arc of the distance around corner from one offset end to the next: away from the offset
// side at a convex corner, the short way towards it at a concave one (which the loop removal then
// cuts away). Nothing when the ends meet.
void addCap(const Setting &s, Point3 corner, Point3 from, Point3 to, const Piece &before,
            const Piece &after, std::vector<Piece> &out) {
    if (samePoint(from, to))
        return;
    const double turn = dot(cross(endTangent(before), startTangent(after)), s.n);
    const bool concave = sideSignOf(s) * turn > 0;
    if (const auto arc =
            arcFromCentre(corner, from, to, s.n * (concave ? 1.0 : -1.0) * sideSignOf(s)))
        out.push_back(*arc);
    else
        out.push_back(Segment{from, to});
}

// Round joins across pieces whose offsets vanished (or were trimmed away) between a and b: every
// point at the distance from them, as a run from the end of a to the start of b. Around each
// corner an arc of the distance; for each piece its offset, an arc that shrank past its centre
// turned inside out. The loop removal keeps of this what is no nearer than the distance.
std::vector<Piece> roundAcross(const Setting &s, const Work &a, const Work &b) {
    const auto &pieces = s.original.pieces;
    const std::size_t count = pieces.size();
    std::vector<Piece> out;
    Point3 at = endPoint(a.piece);
    std::size_t previous = a.source;
    for (std::size_t j = (a.source + 1) % count; j != b.source; j = (j + 1) % count) {
        const Piece &p = pieces[j];
        const Point3 start = offsetEnd(s, p, false), end = offsetEnd(s, p, true);
        addCap(s, startPoint(p), at, start, pieces[previous], p, out);
        if (std::holds_alternative<Segment>(p)) {
            out.push_back(Segment{start, end});
        } else {
            Arc inverted = std::get<Arc>(p);
            const double k = dot(arcNormal(inverted), s.n) > 0 ? 1.0 : -1.0;
            const double radius = inverted.radius - k * sideSignOf(s) * s.distance;
            inverted.radius = std::abs(radius);
            if (radius < 0) {
                inverted.startAngle += kPi;
                inverted.endAngle += kPi;
            }
            if (inverted.radius > kLengthEps)
                out.push_back(inverted);
        }
        at = end;
        previous = j;
    }
    addCap(s, startPoint(pieces[b.source]), at, startPoint(b.piece), pieces[previous],
           pieces[b.source], out);
    return out;
}

// b runs on where a ends, on one line or one circle and the same way.
bool runsOn(const Piece &a, const Piece &b) {
    if (a.index() != b.index())
        return false;
    if (const auto *sa = std::get_if<Segment>(&a)) {
        const Vec3 d = normalise(sa->end - sa->start);
        const Vec3 e = normalise(std::get<Segment>(b).end - std::get<Segment>(b).start);
        return dot(d, e) > 0 && parallel(d, e) &&
               length(cross(d, startPoint(b) - sa->end)) <= kJoinEps;
    }
    const Arc &aa = std::get<Arc>(a), &ab = std::get<Arc>(b);
    return samePoint(aa.centre, ab.centre, kJoinEps) &&
           std::abs(aa.radius - ab.radius) <= kJoinEps && dot(arcNormal(aa), arcNormal(ab)) > 0;
}

// Neighbours of a vanished piece with loops kept: they meet where their carriers do, or where
// one runs on along the other's carrier; a gap they cannot close is no part of the offset.
Joint keptAcross(const Work &a, const Work &b) {
    const Point3 ea = endPoint(a.piece), sb = startPoint(b.piece);
    const bool cusp = dot(endTangent(a.piece), startTangent(b.piece)) < 0 &&
                      parallel(endTangent(a.piece), startTangent(b.piece));
    if (samePoint(ea, sb) && !cusp) {
        const Point3 m = midpoint(ea, sb);
        return {m, m, {}};
    }
    if (const auto x = nearestOf(intersectCarriers(a.piece, b.piece), midpoint(ea, sb)))
        return {*x, *x, {}};
    if (runsOn(a.piece, b.piece)) {
        const Point3 m = midpoint(ea, sb);
        return {m, m, {}};
    }
    return {ea, sb, {}, false};
}

Joint joint(const Setting &s, const Work &a, const Work &b) {
    const Point3 ea = endPoint(a.piece), sb = startPoint(b.piece);
    const std::size_t count = s.original.pieces.size();
    const bool vanished = (a.source + 1) % count != b.source;
    if (vanished && s.loops == Loops::Keep)
        return keptAcross(a, b);
    if (vanished && s.join == CornerJoin::Round)
        return {ea, sb, roundAcross(s, a, b)};
    if (samePoint(ea, sb)) {
        const Point3 m = midpoint(ea, sb);
        return {m, m, {}};
    }
    const auto points = intersectCarriers(a.piece, b.piece);
    if (vanished) {
        // Something between them vanished: meet where the carriers do, or bridge the gap.
        if (const auto x = nearestOf(points, midpoint(ea, sb)))
            return {*x, *x, {}};
        return {ea, sb, {Segment{ea, sb}}};
    }
    const Piece &before = s.original.pieces[a.source];
    const Point3 corner = endPoint(before);
    const double turn =
        dot(cross(endTangent(before), startTangent(s.original.pieces[b.source])), s.n);
    const double sideSign = s.side == Side::Left ? 1.0 : -1.0;
    const bool concave = sideSign * turn > 0;
    if (concave || s.join == CornerJoin::Extend) {
        if (const auto x = nearestOf(points, corner))
            return {*x, *x, {}};
        if (concave)
            return {ea, sb, {Segment{ea, sb}}};
    }
    // Round the convex corner: the path turns away from the offset side around the corner.
    if (const auto arc = arcFromCentre(corner, ea, sb, s.n * -sideSign))
        return {ea, sb, {*arc}};
    return {ea, sb, {Segment{ea, sb}}};
}

// The piece with its ends moved along its carrier to s and e; none when that reverses it or
// leaves less than kLengthEps of it.
std::optional<Piece> withEnds(const Piece &piece, Point3 s, Point3 e) {
    if (const auto *seg = std::get_if<Segment>(&piece)) {
        const Segment r{s, e};
        if (dot(r.end - r.start, seg->end - seg->start) <= 0 || length(r) < kLengthEps)
            return std::nullopt;
        return r;
    }
    Arc a = std::get<Arc>(piece);
    a.startAngle = nearestTurn(angleOf(a, s), a.startAngle);
    a.endAngle = nearestTurn(angleOf(a, e), a.endAngle);
    if (length(a) < kLengthEps)
        return std::nullopt;
    return a;
}

// The pieces cut wherever another piece crosses them or ends on them, so that overlapping
// stretches become equal pieces.
std::vector<Piece> cutAtCrossings(const std::vector<Piece> &pieces) {
    const BoxGrid grid(pieces, kJoinEps);
    std::vector<Piece> out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        std::vector<double> cuts;
        for (std::size_t j : grid.near(boxOf(pieces[i]))) {
            if (j == i)
                continue;
            for (const Crossing &c : intersect(pieces[i], pieces[j]))
                cuts.push_back(c.t1);
            for (const Point3 end : {startPoint(pieces[j]), endPoint(pieces[j])}) {
                const Projection pr = project(pieces[i], end);
                if (pr.distance <= kLengthEps)
                    cuts.push_back(pr.t);
            }
        }
        std::sort(cuts.begin(), cuts.end());
        Piece rest = pieces[i];
        double done = 0.0;
        for (const double t : cuts) {
            if (t <= done)
                continue;
            if (const auto halves = split(rest, (t - done) / (1.0 - done))) {
                out.push_back(halves->first);
                rest = halves->second;
                done = t;
            }
        }
        out.push_back(rest);
    }
    return out;
}

// The stretches of the pieces that lie no nearer to the chain than the distance (less
// kJoinEps). A piece enters or leaves the distance of a piece of the chain only where it crosses
// that piece's offsets to either side or the circles of the distance around its ends; between
// two such crossings its middle tells for all of it.
std::vector<Piece> stretchesAtDistance(const std::vector<Piece> &pieces, const Chain &original,
                                       double offset, Vec3 n) {
    n = normalise(n);
    const BoxGrid nearOriginal(original.pieces, offset);
    std::vector<std::vector<Piece>> bounds;
    for (const Piece &p : original.pieces) {
        std::vector<Piece> &b = bounds.emplace_back();
        for (const Side side : {Side::Left, Side::Right})
            if (const auto o = offsetPiece(p, offset, side, n))
                b.push_back(*o);
        b.push_back(circle(startPoint(p), offset, n));
        b.push_back(circle(endPoint(p), offset, n));
    }
    std::vector<Piece> out;
    for (const Piece &piece : pieces) {
        const std::vector<std::size_t> close = nearOriginal.near(boxOf(piece));
        std::vector<double> cuts{0.0, 1.0};
        for (const std::size_t i : close)
            for (const Piece &bound : bounds[i])
                for (const Crossing &c : intersect(piece, bound))
                    cuts.push_back(c.t1);
        std::sort(cuts.begin(), cuts.end());
        auto tooNear = [&](double t) {
            const Point3 at = pointAt(piece, t);
            return std::any_of(close.begin(), close.end(), [&](std::size_t i) {
                return project(original.pieces[i], at).distance < offset - kJoinEps;
            });
        };
        // Runs of far stretches go out whole: a cut where nothing changes splits nothing.
        double from = -1.0; // where the current run of far stretches began; none below 0
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            if (cuts[k + 1] <= cuts[k])
                continue;
            const bool inside = tooNear((cuts[k] + cuts[k + 1]) / 2);
            if (!inside && from < 0)
                from = cuts[k];
            if (inside && from >= 0) {
                if (const auto kept = trimmed(piece, from, cuts[k]))
                    out.push_back(*kept);
                from = -1.0;
            }
        }
        if (from == 0.0)
            out.push_back(piece);
        else if (from > 0)
            if (const auto kept = trimmed(piece, from, 1.0))
                out.push_back(*kept);
    }
    return out;
}

bool samePiece(const Piece &a, const Piece &b) {
    if (a.index() != b.index() || !samePoint(pointAt(a, 0.5), pointAt(b, 0.5), kJoinEps))
        return false;
    const Point3 sa = startPoint(a), ea = endPoint(a), sb = startPoint(b), eb = endPoint(b);
    return (samePoint(sa, sb, kJoinEps) && samePoint(ea, eb, kJoinEps)) ||
           (samePoint(sa, eb, kJoinEps) && samePoint(ea, sb, kJoinEps));
}

// Cuts away what trimming at the corners could not: stretches of the raw offset nearer to the
// chain than the distance (where distant parts of the chain come close, and around an open
// chain's ends where an end piece vanished) and doubled stretches.
// Of what is left, a closed chain keeps its largest loop running the original way round, an
// open chain its longest run.
std::optional<Chain> clip(const Chain &raw, const Chain &original, double offset, Vec3 n) {
    std::vector<Piece> kept;
    // The kept pieces by the cell of their middle, to find a doubled one among its neighbours.
    const double cell = 4 * kJoinEps;
    std::unordered_map<uint64_t, std::vector<std::size_t>> keptAt;
    auto cellKey = [&](Point3 p, int dx, int dy, int dz) {
        return static_cast<uint64_t>(static_cast<int64_t>(std::floor(p.x / cell)) + dx) *
                   73856093ULL ^
               static_cast<uint64_t>(static_cast<int64_t>(std::floor(p.y / cell)) + dy) *
                   19349663ULL ^
               static_cast<uint64_t>(static_cast<int64_t>(std::floor(p.z / cell)) + dz) *
                   83492791ULL;
    };
    for (const Piece &p : stretchesAtDistance(cutAtCrossings(raw.pieces), original, offset, n)) {
        const Point3 middle = pointAt(p, 0.5);
        bool doubled = false;
        for (int dx = -1; dx <= 1 && !doubled; ++dx)
            for (int dy = -1; dy <= 1 && !doubled; ++dy)
                for (int dz = -1; dz <= 1 && !doubled; ++dz)
                    if (auto it = keptAt.find(cellKey(middle, dx, dy, dz)); it != keptAt.end())
                        doubled = std::any_of(it->second.begin(), it->second.end(),
                                              [&](std::size_t k) { return samePiece(kept[k], p); });
        if (doubled)
            continue;
        keptAt[cellKey(middle, 0, 0, 0)].push_back(kept.size());
        kept.push_back(p);
    }
    const bool closed = isClosed(original);
    const double originalArea = signedArea(original, n);
    std::optional<Chain> best;
    double bestSize = 0.0;
    for (Chain &c : joinPieces(kept)) {
        double size = length(c);
        if (closed) {
            if (!isClosed(c) || signedArea(c, n) * originalArea <= 0)
                continue;
            size = std::abs(signedArea(c, n));
        }
        if (!best || size > bestSize) {
            best = std::move(c);
            bestSize = size;
        }
    }
    if (!best || !closed)
        return best;
    // Start where the raw offset started, as near as is left.
    std::size_t first = 0;
    for (std::size_t i = 1; i < best->pieces.size(); ++i)
        if (distance(startPoint(best->pieces[i]), startPoint(raw)) <
            distance(startPoint(best->pieces[first]), startPoint(raw)))
            first = i;
    return startAtPiece(*best, first);
}

} // namespace

std::optional<Chain> offsetChain(const Chain &given, double distance, Side side, Vec3 n,
                                 CornerJoin join, Loops loops) {
    if (given.pieces.empty() || !isContinuous(given) || !isPlanar(given, n))
        return std::nullopt;
    if (distance == 0.0)
        return given;
    // A piece of no length has no direction to offset along; between its neighbours it would
    // only hide the corner they make.
    Chain chain = given;
    std::erase_if(chain.pieces, [](const Piece &p) { return length(p) < kLengthEps; });
    if (chain.pieces.empty())
        return std::nullopt;
    if (distance < 0) {
        distance = -distance;
        side = side == Side::Left ? Side::Right : Side::Left;
    }
    const Setting setting{chain, distance, side, normalise(n), join, loops};
    const bool closed = isClosed(chain);

    std::vector<Work> work;
    for (std::size_t i = 0; i < chain.pieces.size(); ++i)
        if (auto p = offsetPiece(chain.pieces[i], distance, side, n))
            work.push_back({*p, i});

    for (;;) {
        const std::size_t m = work.size();
        if (m == 0 || (closed && m == 1 && chain.pieces.size() > 1))
            return std::nullopt;
        const std::size_t jointCount = closed ? m : m - 1;
        std::vector<Joint> joints;
        for (std::size_t k = 0; k < jointCount; ++k)
            joints.push_back(joint(setting, work[k], work[(k + 1) % m]));
        if (const auto gap =
                std::find_if(joints.begin(), joints.end(), [](const Joint &j) { return !j.meets; });
            gap != joints.end()) {
            // Neighbours that cannot meet across what vanished have passed each other: the
            // shorter is swallowed by the longer, equal ones by each other.
            const std::size_t k = static_cast<std::size_t>(gap - joints.begin());
            const std::size_t next = (k + 1) % m;
            const double la = length(work[k].piece), lb = length(work[next].piece);
            std::vector<std::size_t> drop;
            if (la <= lb + kLengthEps)
                drop.push_back(k);
            if (lb <= la + kLengthEps)
                drop.push_back(next);
            std::sort(drop.rbegin(), drop.rend());
            for (const std::size_t i : drop)
                work.erase(work.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }

        Chain result;
        std::optional<std::size_t> reversedPiece;
        for (std::size_t k = 0; k < m && !reversedPiece; ++k) {
            const Point3 s = (closed || k > 0) ? joints[(k + m - 1) % m].startOfSecond
                                               : startPoint(work[k].piece);
            const Point3 e = (closed || k + 1 < m) ? joints[k].endOfFirst : endPoint(work[k].piece);
            const auto trimmed = withEnds(work[k].piece, s, e);
            if (!trimmed) {
                reversedPiece = k;
                break;
            }
            result.pieces.push_back(*trimmed);
            if (k < jointCount)
                result.pieces.insert(result.pieces.end(), joints[k].fill.begin(),
                                     joints[k].fill.end());
        }
        if (reversedPiece) {
            work.erase(work.begin() + static_cast<std::ptrdiff_t>(*reversedPiece));
            continue;
        }
        if (loops == Loops::Keep)
            return result;
        return clip(result, chain, distance, n);
    }
}

} // namespace hostsim::geo
