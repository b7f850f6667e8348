#include "chain_tools/offset_corner_checks.h"

#include "chain_tools/offset_corner_plane.h"
#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_row_in_line.h"
#include "chain_tools/offset_short_elements.h"
#include "chain_tools/offset_state.h"
#include "korven/host_classes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace olvek::offset_corner {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

// How much nearer than the distance, as a share of it, an extension may pass the stretch where
// the host's offset does too: beside a short element it dropped.
constexpr double kClearanceShare = 0.05;
// Points of a piece looked at for its clearance and for the length it shares with other elements.
constexpr int kClearanceSamples = 64;
// Steps that narrow the search for the point of a piece nearest the stretch.
constexpr int kRefineSteps = 40;
// An extension runs along the stretch where it lies within kAlongShare of the distance of it; a
// neighbour that crosses the offset's band at 15 degrees or more, even past a short element at
// the joint, does so for well under kAlongLength of the distance.
constexpr double kAlongShare = 0.1;
constexpr double kAlongLength = 0.75;
// How far from the part the result keeps (the stretch and the neighbour the corner trims or
// extends) what a corner adds may lie, beside the corner's own value (a fillet's radius, a
// chamfer's length). The neighbour carried on past the stretch's end: this many times the
// distance, as two lines meet within 3.9 times the distance of the chain's corner where they
// turn by 165 degrees; farther it is a spike.
constexpr double kFarDistances = 4;
// The offset element's extension and the corner's own piece: this many times the distance. The
// extension leaves the host's offset within the distance of the stretch's end and runs to the
// neighbour it meets, so along a straight neighbour it stays within the distance of it, and a
// fillet or chamfer lies within its value of the two; an arc of the neighbour bows away from the
// extension's line, by less than the distance again where the corner is sound. Farther the
// extension is a chord across the part, or runs along a neighbour given up.
constexpr double kNearDistances = 2;
// Where no trim tells what a corner cuts off the offset, a stretch element's offset longer than
// this many times the distance is never dropped whole: it is what the user asked for. The sound
// corners that drop one (a round, a short element's) drop at most 1.3 times the distance.
constexpr double kDroppedDistances = 1.5;
// The least share of the host's offset a corner keeps: the offset is what the user asked for.
// Results that kept less than a fifth ran a chord across the offset; sound ones where the
// neighbours cut a long offset back keep a quarter and more.
constexpr double kOffsetShareKept = 0.2;
// An offset element that keeps less than this share of itself counts as dropped where the
// neighbour is carried on past it.
constexpr double kRemnantShare = 0.1;

// What of the contour the corner writes lies next to it: the elements before its pieces and
// after them, in order.
struct CornerSurroundings {
    std::vector<Ref<korven::IGeometry>> before, after;
    // The elements of `before` from snapshotFrom on, snapshotTo excluded, are what the start
    // corner left changed in the snapshot: its pieces and the offset element it cut or extended.
    // The snapshot's elements after them are the host's offset as it was.
    std::size_t snapshotFrom = SIZE_MAX, snapshotTo = SIZE_MAX;
};

void AddElements(std::vector<Ref<korven::IGeometry>> &to, const Ref<korven::IFeatureChain> &chain,
                 int32_t first, int32_t last) {
    for (int32_t i = first; chain && i <= last; ++i)
        to.push_back(Obj(chain).ElementGeometry(i));
}

CornerSurroundings SurroundingsOf(const Side &side, const CornerElements &e, bool replacesF,
                                  bool replacesS) {
    CornerSurroundings around;
    if (side.start()) {
        AddElements(around.before, modOffset.gOffsetBefore, 1, e.index - replacesF);
        AddElements(around.after, modOffset.gOffsetResult, e.own + replacesS,
                    CountOf(modOffset.gOffsetResult));
    } else {
        if (modOffset.gOffsetBeforeKept)
            AddElements(around.before, modOffset.gOffsetBeforeKept, 1,
                        CountOf(modOffset.gOffsetBeforeKept));
        around.snapshotFrom = around.before.size();
        around.snapshotTo =
            around.snapshotFrom + static_cast<std::size_t>(gSnapshotCornerElements) + 1;
        AddElements(around.before, modOffset.gOffsetStartSnapshot, 1, e.own - replacesF);
        AddElements(around.after, modOffset.gOffsetAfter, e.index + replacesS,
                    CountOf(modOffset.gOffsetAfter));
    }
    return around;
}

// How near the stretch a piece comes where it runs beyond its element: the least of its samples'
// distances, refined about the nearest sample, and of its distances from the stretch elements'
// ends, where a straight piece passing a corner of the stretch comes nearest.
double NearestBeyond(const PlaneCurve &piece, const PlaneCurve &element,
                     const std::vector<PlaneCurve> &stretch) {
    const auto beyond = [&](double x, double y) { return element.distance(x, y) > kOnElement; };
    const auto nearestAt = [&](double t) {
        double x = 0, y = 0;
        piece.at(t, x, y);
        return beyond(x, y) ? NearestOf(stretch, x, y) : HUGE_VAL;
    };
    double least = HUGE_VAL;
    int best = -1;
    for (int k = 0; k <= kClearanceSamples; ++k) {
        const double d = nearestAt(static_cast<double>(k) / kClearanceSamples);
        if (d < least) {
            least = d;
            best = k;
        }
    }
    if (best >= 0) {
        double lo = std::max(0, best - 1) / static_cast<double>(kClearanceSamples);
        double hi = std::min(kClearanceSamples, best + 1) / static_cast<double>(kClearanceSamples);
        for (int i = 0; i < kRefineSteps; ++i) {
            const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
            if (nearestAt(m1) < nearestAt(m2))
                hi = m2;
            else
                lo = m1;
        }
        least = std::min(least, nearestAt((lo + hi) / 2));
    }
    for (const PlaneCurve &c : stretch)
        for (const auto &[x, y] : {std::pair{c.ax, c.ay}, std::pair{c.bx, c.by}}) {
            double px = 0, py = 0;
            piece.nearest(x, y, px, py);
            if (beyond(px, py))
                least = std::min(least, std::hypot(x - px, y - py));
        }
    return least;
}

// Contours come to the wizard from exchange files written to three decimals, which cannot tell
// apart two curves nearer each other than this all along: the one is the other's path.
constexpr double kSamePath = 0.001;

// Whether all of c, ends and all, lies within `within` of the curves.
bool AllWithin(const PlaneCurve &c, const std::vector<PlaneCurve> &on, double within) {
    for (int k = 0; k <= kClearanceSamples; ++k) {
        double x = 0, y = 0;
        c.at(static_cast<double>(k) / kClearanceSamples, x, y);
        if (std::none_of(on.begin(), on.end(),
                         [&](const PlaneCurve &o) { return o.distance(x, y) <= within; }))
            return false;
    }
    return true;
}

// The length of c that lies on one of the curves (within `within` of it).
double LengthOn(const PlaneCurve &c, const std::vector<PlaneCurve> &on,
                double within = kOnElement) {
    int count = 0;
    for (int k = 0; k < kClearanceSamples; ++k) {
        double x = 0, y = 0;
        c.at((k + 0.5) / kClearanceSamples, x, y);
        count += std::any_of(on.begin(), on.end(),
                             [&](const PlaneCurve &o) { return o.distance(x, y) <= within; });
    }
    return c.length() * count / kClearanceSamples;
}

// The convex hull round curves in the work plane: how far it is across does not depend on where
// the part is drawn or how it is turned (a box's would).
class Extent {
public:
    void add(const PlaneCurve &c) {
        const int samples = c.arc ? kClearanceSamples : 1;
        for (int k = 0; k <= samples; ++k) {
            double x = 0, y = 0;
            c.at(static_cast<double>(k) / samples, x, y);
            points_.emplace_back(x, y);
        }
        hull_.clear();
    }
    void add(const Ref<korven::IFeatureChain> &chain) {
        for (int32_t i = 1; chain && i <= CountOf(chain); ++i)
            add(PlaneCurveOf(chain->ElementGeometry(i)));
    }
    // The greatest distance between two of its points (rotating calipers).
    double across() {
        const auto &h = hull();
        const std::size_t n = h.size();
        const auto length = [&](std::size_t i, std::size_t j) {
            return std::hypot(h[i].first - h[j].first, h[i].second - h[j].second);
        };
        if (n < 3)
            return n == 2 ? length(0, 1) : 0;
        const auto area = [&](std::size_t i, std::size_t j, std::size_t k) {
            return std::abs((h[j].first - h[i].first) * (h[k].second - h[i].second) -
                            (h[j].second - h[i].second) * (h[k].first - h[i].first));
        };
        double best = 0;
        for (std::size_t i = 0, j = 1; i < n; ++i) {
            const std::size_t next = (i + 1) % n;
            while (area(i, next, (j + 1) % n) > area(i, next, j))
                j = (j + 1) % n;
            best = std::max({best, length(i, j), length(next, j)});
        }
        return best;
    }

private:
    std::vector<std::pair<double, double>> points_, hull_;

    // Counter-clockwise, without points in line (Andrew's monotone chain).
    const std::vector<std::pair<double, double>> &hull() {
        if (!hull_.empty() || points_.empty())
            return hull_;
        auto p = points_;
        std::sort(p.begin(), p.end());
        p.erase(std::unique(p.begin(), p.end()), p.end());
        if (p.size() < 3)
            return hull_ = p;
        const auto turn = [](const auto &o, const auto &a, const auto &b) {
            return (a.first - o.first) * (b.second - o.second) -
                   (a.second - o.second) * (b.first - o.first);
        };
        std::vector<std::pair<double, double>> h(2 * p.size());
        std::size_t k = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0)
                --k;
            h[k++] = p[i];
        }
        for (std::size_t i = p.size() - 1, lower = k + 1; i-- > 0;) {
            while (k >= lower && turn(h[k - 2], h[k - 1], p[i]) <= 0)
                --k;
            h[k++] = p[i];
        }
        h.resize(k - 1);
        return hull_ = h;
    }
};

} // namespace

namespace {

// One element of the contour a corner writes, read once.
struct Written {
    Ref<korven::IGeometry> geometry;
    PlaneCurve curve;
    std::optional<CornerPiece> piece; // none where the element is not the corner's
    bool snapshot = false;            // what the start corner left changed: only what lies on
                                      // the input was there
    bool neighbour = false;           // the corner's neighbour, kept whole
};

// What the checks of one corner look at, each curve read from the host once.
struct CornerView {
    CornerView(const Side &ofSide, const CornerElements &elements, const Pieces &made)
        : side(ofSide), e(elements), pieces(made) {}

    const Side &side;
    const CornerElements &e;
    const Pieces &pieces;
    bool newF = false, newS = false, lineForNeighbour = false;
    PlaneCurve f, s;
    std::vector<Written> written; // in the order of the contour
    std::size_t firstAfter = 0;   // the first of `written` after the pieces
    bool closed = false;
    // The chain before the stretch and the host's offset, read at the first meeting that needs
    // them.
    mutable std::optional<std::vector<PlaneCurve>> input;
    std::vector<Ref<korven::IGeometry>> stretchGeometry;
    std::vector<PlaneCurve> stretch;
    // The chain's parts beside the stretch that the corner may give up elements of: the part
    // before at the start; at the end the part after as well.
    std::vector<Ref<korven::IGeometry>> besideGeometry;
    std::vector<PlaneCurve> beside;
    double jointX = 0, jointY = 0; // where the neighbour joins the stretch
    bool neighbourJoins = false;   // ... and does so at the stretch's own end
    korven::Ref<korven::IGeometryUtility> utility;

    CornerPiece neighbourPiece() const { return side.start() ? PieceF : PieceS; }
    CornerPiece ownPiece() const { return side.start() ? PieceS : PieceF; }
    // Whether a point lies on the chain before the stretch or on the host's offset.
    bool onInput(double x, double y) const;
};

void ReadChain(const Ref<korven::IFeatureChain> &chain, std::vector<Ref<korven::IGeometry>> *to,
               std::vector<PlaneCurve> &curves) {
    for (int32_t i = 1; chain && i <= CountOf(chain); ++i) {
        auto g = chain->ElementGeometry(i);
        curves.push_back(PlaneCurveOf(g));
        if (to)
            to->push_back(g);
    }
}

bool CornerView::onInput(double x, double y) const {
    if (!input) {
        input.emplace();
        ReadChain(modOffset.gOffsetBefore, nullptr, *input);
        ReadChain(modOffset.gOffsetResult, nullptr, *input);
    }
    return std::any_of(input->begin(), input->end(),
                       [&](const PlaneCurve &c) { return c.distance(x, y) <= kOnElement; });
}

// A piece that runs against its element's way runs back over it: nothing of it was there.
bool SameWay(const PlaneCurve &piece, const PlaneCurve &element) {
    if (piece.arc != element.arc)
        return false;
    if (piece.arc)
        return (piece.sweep > 0) == (element.sweep > 0);
    return (piece.bx - piece.ax) * (element.bx - element.ax) +
               (piece.by - piece.ay) * (element.by - element.ay) >
           0;
}

CornerView ViewOf(const Side &side, const CornerElements &e, const Pieces &pieces, bool replacesF,
                  bool replacesS, bool newF, bool newS, bool lineForNeighbour) {
    CornerView v(side, e, pieces);
    v.lineForNeighbour = lineForNeighbour;
    const CornerSurroundings around = SurroundingsOf(side, e, replacesF, replacesS);
    for (std::size_t i = 0; i < around.before.size(); ++i)
        v.written.push_back({around.before[i], PlaneCurveOf(around.before[i]), std::nullopt,
                             i >= around.snapshotFrom && i < around.snapshotTo});
    for (const CornerPiece piece : kWriteOrder) {
        const auto &g = pieces[piece];
        PlaneCurve c = PlaneCurveOf(g);
        if (c.size() > kOffsetMinSize)
            v.written.push_back({g, c, piece});
    }
    v.firstAfter = v.written.size();
    for (const auto &g : around.after)
        v.written.push_back({g, PlaneCurveOf(g), std::nullopt, false});
    // Where a line stands in for the neighbour, the neighbour stays whole up to the line.
    if (side.start() && !replacesF && !around.before.empty())
        v.written[around.before.size() - 1].neighbour = true;
    if (!side.start() && !replacesS && !around.after.empty())
        v.written[v.firstAfter].neighbour = true;
    const std::size_t n = v.written.size();
    v.closed =
        n > 2 && std::hypot(v.written.front().curve.ax - v.written.back().curve.bx,
                            v.written.front().curve.ay - v.written.back().curve.by) <= kJoined;
    v.f = PlaneCurveOf(e.f);
    v.s = PlaneCurveOf(e.s);
    v.newF = newF || !SameWay(PlaneCurveOf(pieces[PieceF]), v.f);
    v.newS = newS || !SameWay(PlaneCurveOf(pieces[PieceS]), v.s);
    ReadChain(modOffset.gOffsetArea, &v.stretchGeometry, v.stretch);
    ReadChain(modOffset.gOffsetBefore, &v.besideGeometry, v.beside);
    if (!side.start())
        ReadChain(modOffset.gOffsetAfter, &v.besideGeometry, v.beside);
    const auto &joint = side.start() ? e.nearF : e.nearS;
    gCornerPlane.read(joint, v.jointX, v.jointY);
    if (!v.stretch.empty()) {
        const PlaneCurve &end = side.start() ? v.stretch.front() : v.stretch.back();
        const double endX = side.start() ? end.ax : end.bx, endY = side.start() ? end.ay : end.by;
        // A piece of an edge drawn in line joins the stretch where the edge does: the pieces
        // given up between lie on the neighbour carried back.
        if (!lineForNeighbour && InLineToStretch(side, e.index)) {
            v.jointX = endX;
            v.jointY = endY;
        }
        v.neighbourJoins = std::hypot(endX - v.jointX, endY - v.jointY) <= kJoined;
    }
    v.utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    return v;
}

// Whether a meeting at (x, y) on w lies where w was before the corner: on F as the host's offset
// had it (at the end the snapshot's F may be the start corner's extension of it), on S, or on an
// element the corner left as it was.
bool WasThere(const CornerView &v, const Written &w, double x, double y) {
    if (!w.piece)
        return !w.snapshot || v.onInput(x, y);
    switch (*w.piece) {
    case PieceF:
        return !v.newF && v.f.distance(x, y) <= kOnElement && v.onInput(x, y);
    case PieceS:
        return !v.newS && v.s.distance(x, y) <= kOnElement;
    default:
        return false;
    }
}

// The pieces meet no other element of the contour but their neighbours at their joints, unless
// both already met there; nor does what the start corner left changed meet the part after the
// stretch, which is the neighbour's to avoid by giving way. True where a meeting that makes it
// unsound lies on what the start corner left changed.
bool CheckMeetings(const CornerView &v, Unsound &unsound) {
    bool startCorner = false;
    const auto &written = v.written;
    const std::size_t n = written.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!written[i].piece && !written[i].snapshot)
            continue;
        for (std::size_t j = written[i].piece ? 0 : v.firstAfter; j < n; ++j) {
            if (j == i || (written[j].piece && j < i))
                continue;
            const Written &p = written[i], &q = written[j];
            std::vector<std::pair<double, double>> joints;
            if (j == i + 1 || (v.closed && i == n - 1 && j == 0))
                joints.emplace_back(p.curve.bx, p.curve.by);
            if (i == j + 1 || (v.closed && j == n - 1 && i == 0))
                joints.emplace_back(p.curve.ax, p.curve.ay);
            for (const auto &meeting :
                 MeetingPoints(*v.utility, p.geometry, p.curve, q.geometry, q.curve)) {
                const double x = meeting.first, y = meeting.second;
                const bool atJoint =
                    std::any_of(joints.begin(), joints.end(), [&](const auto &joint) {
                        return std::hypot(x - joint.first, y - joint.second) <= kJoined;
                    });
                if (atJoint)
                    continue;
                // The line meets the neighbour it stands in for at their joint, and nothing
                // else of the corner meets it: the neighbour stays whole.
                const bool neighbourMet = v.lineForNeighbour && (p.neighbour || q.neighbour);
                if (neighbourMet || !WasThere(v, p, x, y) || !WasThere(v, q, x, y)) {
                    unsound.blame(p.piece.value_or(v.neighbourPiece()));
                    if (q.piece)
                        unsound.blame(*q.piece);
                    startCorner = startCorner || (p.snapshot && !WasThere(v, p, x, y)) ||
                                  (q.snapshot && !WasThere(v, q, x, y));
                    break;
                }
            }
        }
    }
    return startCorner;
}

// No piece passes through the stretch the offset replaces: the tool would cut into it. Where the
// neighbour or the offset met the stretch already (at their joint, or the host's offset crossing
// it) the corner only keeps what was there. Any piece may touch the stretch where the neighbour
// joins it, as the contour did there: a fillet that reaches the neighbour at their joint touches
// the stretch's end.
void CheckThroughStretch(const CornerView &v, Unsound &unsound) {
    const auto onElement = [&](const Written &w, double x, double y) {
        return (w.piece == PieceF && v.f.distance(x, y) <= kOnElement) ||
               (w.piece == PieceS && v.s.distance(x, y) <= kOnElement) ||
               (v.neighbourJoins && std::hypot(x - v.jointX, y - v.jointY) <= kJoined);
    };
    for (std::size_t i = 0; i < v.stretch.size(); ++i)
        for (const Written &w : v.written) {
            if (!w.piece)
                continue;
            for (const auto &[x, y] :
                 MeetingPoints(*v.utility, w.geometry, w.curve, v.stretchGeometry[i], v.stretch[i]))
                if (!onElement(w, x, y)) {
                    unsound.blame(*w.piece);
                    break;
                }
        }
}

// No piece crosses an element of the chain beside the stretch of which the contour keeps nothing
// (one the neighbour gave way past, or the neighbour itself where a line stands in for it): the
// contour would leave the part's side there. Of an element kept in part, the corner replaces
// what it cuts off, as any chamfer onto an arc cuts a chord. The part after the stretch is the
// end corner's to keep or give up: that corner judges what the start corner made against it
// too, and the neighbour gives way for it. A piece on its element's line or circle may meet the
// chain where the element did already (at the end, F as the host's offset had it, not as the
// start corner extended it). The offset element is no such excuse: where the host's offset
// crossed an element the corner gives up, what is kept of it lies beyond the part, and the
// neighbour that gave way past the element is blamed. Returns whether that is what is unsound.
bool CheckGivenUp(const CornerView &v, Unsound &unsound) {
    const auto onOwn = [&](const Written &w, double x, double y) {
        return (w.piece == PieceF && OnCarrier(v.f, w.curve) && v.f.distance(x, y) <= kOnElement &&
                (v.side.start() || v.onInput(x, y))) ||
               (w.piece == PieceS && OnCarrier(v.s, w.curve) && v.s.distance(x, y) <= kOnElement);
    };
    bool beyondPart = false;
    const auto keepsSome = [&](const PlaneCurve &element) {
        return std::any_of(v.written.begin(), v.written.end(),
                           [&](const Written &w) { return Overlaps(element, w.curve); });
    };
    // What the corners added: the pieces, and what the start corner left changed.
    std::vector<const Written *> added;
    for (const Written &w : v.written)
        if (w.piece || w.snapshot)
            added.push_back(&w);
    // A piece of the neighbour's own edge, given up on the way out to it, is cut off as the
    // corner cuts off the rest of the neighbour.
    const PlaneCurve &neighbour = v.side.start() ? v.f : v.s;
    const auto firstOfPart = static_cast<std::size_t>(
        v.side.start() || !modOffset.gOffsetBefore ? 0 : CountOf(modOffset.gOffsetBefore));
    const auto ofNeighboursEdge = [&](std::size_t i) {
        return i >= firstOfPart &&
               InLineWith(v.side, v.e.index, static_cast<int32_t>(i - firstOfPart) + 1);
    };
    for (std::size_t i = 0; i < v.beside.size(); ++i) {
        const PlaneCurve &curve = v.beside[i];
        std::optional<bool> kept;
        for (const Written *piece : added) {
            const Written &w = *piece;
            if (OnCarrier(curve, w.curve))
                continue;
            for (const auto &[x, y] :
                 MeetingPoints(*v.utility, w.geometry, w.curve, v.besideGeometry[i], curve)) {
                if (std::hypot(x - curve.ax, y - curve.ay) <= kJoined ||
                    std::hypot(x - curve.bx, y - curve.by) <= kJoined ||
                    (w.snapshot && v.onInput(x, y)))
                    continue;
                const bool offset = w.piece == v.ownPiece() && onOwn(w, x, y);
                if (!offset && onOwn(w, x, y))
                    continue;
                if (!kept)
                    kept = keepsSome(curve) || (ofNeighboursEdge(i) && keepsSome(neighbour));
                if (!*kept) {
                    unsound.blame(offset ? v.neighbourPiece()
                                         : w.piece.value_or(v.neighbourPiece()));
                    beyondPart = beyondPart || offset;
                    break;
                }
            }
        }
    }
    return beyondPart;
}

// With Look Ahead: the neighbour leaves the stretch at their joint, so its extension starts
// inside the distance; walked away from the neighbour, it may not come back nearer than the
// clearance once it has been further. Where the chosen neighbour joined the stretch's end, the
// part itself passes that vertex there: an extension carried past a short element given up at
// the joint passes it no nearer, so a point nearest that vertex is no part of the walk.
// Returns the length of the extension within kAlongShare of the distance of the stretch.
double CheckComesBack(const CornerView &v, double clearance, Unsound &unsound) {
    const PlaneCurve &neighbour = v.side.start() ? v.f : v.s;
    const PlaneCurve extended = PlaneCurveOf(v.pieces[v.neighbourPiece()]);
    const PlaneCurve &stretchEnd = v.side.start() ? v.stretch.front() : v.stretch.back();
    const double vertexX = v.side.start() ? stretchEnd.ax : stretchEnd.bx;
    const double vertexY = v.side.start() ? stretchEnd.ay : stretchEnd.by;
    const PlaneCurve chosen = PlaneCurveOf(Obj(v.side.part).ElementGeometry(v.side.index));
    const bool chosenJoins = v.side.start()
                                 ? std::hypot(chosen.bx - vertexX, chosen.by - vertexY) <= kJoined
                                 : std::hypot(chosen.ax - vertexX, chosen.ay - vertexY) <= kJoined;
    // The extension is the piece beyond the neighbour's end at the joint, sampled along itself:
    // a short extension of a long neighbour is walked as finely as a long one.
    const double joint = std::clamp(ParameterAlong(extended, v.jointX, v.jointY), 0.0, 1.0);
    const double from = v.side.start() ? joint : 0, to = v.side.start() ? 1 : joint;
    double furthest = 0;
    int along = 0; // samples of the extension within kAlongShare of the distance of the stretch
    for (int step = 0; !v.lineForNeighbour && step <= kClearanceSamples; ++step) {
        const double share = static_cast<double>(step) / kClearanceSamples;
        double x = 0, y = 0;
        extended.at(v.side.start() ? from + (to - from) * share : to - (to - from) * share, x, y);
        if (neighbour.distance(x, y) <= kOnElement)
            continue;
        const double nearest = NearestOf(v.stretch, x, y);
        if (!chosenJoins || std::hypot(x - vertexX, y - vertexY) > nearest + kJoined) {
            if (nearest < clearance && furthest > nearest + kJoined) {
                unsound.blame(v.neighbourPiece());
                break;
            }
            furthest = std::max(furthest, nearest);
        }
        along += nearest < kAlongShare * modOffset.gOffsetDistance;
    }
    return extended.length() * (to - from) * along / (kClearanceSamples + 1);
}

// With Look Ahead: the offset element, where the corner extends it, keeps the distance from each
// stretch element the host kept an offset of (a round of tool blend carried past its vertex would
// pass the next element nearer by up to that element's length); the clearance only beside one
// the host's offset dropped.
void CheckOffsetClearance(const CornerView &v, double clearance, Unsound &unsound) {
    const double distance = modOffset.gOffsetDistance;
    std::vector<PlaneCurve> offset, kept, dropped;
    ReadChain(modOffset.gOffsetResult, nullptr, offset);
    for (const PlaneCurve &c : v.stretch) {
        const bool has = std::any_of(offset.begin(), offset.end(), [&](const PlaneCurve &o) {
            return OffsetCarrier(c, o, distance);
        });
        (has ? kept : dropped).push_back(c);
    }
    const PlaneCurve &original = v.side.start() ? v.s : v.f;
    for (const Written &w : v.written)
        if (w.piece == v.ownPiece() &&
            (NearestBeyond(w.curve, original, kept) < distance - kJoined ||
             NearestBeyond(w.curve, original, dropped) < clearance))
            unsound.blame(v.ownPiece());
}

// With Look Ahead, where the offset element gave way (or keeps less than kRemnantShare of the
// host's), the neighbour carried on past their joint may not run along the stretch: for
// kAlongLength of the distance or more (`along`), the offset asked for is lost over an element
// whose offset the corner dropped.
bool RunsAlong(const CornerView &v, double along) {
    const int32_t results = modOffset.gOffsetResult ? CountOf(modOffset.gOffsetResult) : 0;
    if (results == 0 || !v.neighbourJoins || v.lineForNeighbour ||
        along <= kAlongLength * modOffset.gOffsetDistance)
        return false;
    // The host's own first (last) offset element: the start corner may have changed the
    // snapshot's.
    const PlaneCurve hostOwn =
        PlaneCurveOf(modOffset.gOffsetResult->ElementGeometry(v.side.start() ? 1 : results));
    return (v.side.start() ? v.e.own > 1 : v.e.own < CountOf(modOffset.gOffsetStartSnapshot)) ||
           LengthOn(PlaneCurveOf(v.pieces[v.ownPiece()]), {hostOwn}, kOffsetMinSize) <
               kRemnantShare * hostOwn.length();
}

// Whether the corner consumes what it drops of the offset at p: p lies within the corner's own
// piece's reach of where the two elements' lines or circles cross (`x`, `reach`), or the
// neighbour's line or circle cuts it off: p lies on its other side from the offset the corner
// goes on along (`keptSide`, the sign of the side the offset leaves the crossing to). A
// neighbour nearly in line with the offset that runs on to a later element leaves what it skips
// on the kept side, where its offset was asked for.
bool Consumed(const PlaneCurve &neighbour, double x, double y, double reach, double keptSide,
              double px, double py) {
    if (std::hypot(px - x, py - y) <= reach + kJoined)
        return true;
    const double side = neighbour.arc
                            ? std::hypot(px - neighbour.cx, py - neighbour.cy) - neighbour.r
                            : ((neighbour.bx - neighbour.ax) * (py - neighbour.ay) -
                               (neighbour.by - neighbour.ay) * (px - neighbour.ax)) /
                                  neighbour.length();
    return side * keptSide < 0 && std::abs(side) > kOnElement;
}

} // namespace

Unsound CheckCorner(const Side &side, const CornerElements &e, const Pieces &pieces, bool replacesF,
                    bool replacesS, bool newF, bool newS, bool lineForNeighbour, bool &runsAlong,
                    CornerRefusal &why) {
    runsAlong = false;
    why = CornerRefusal::None;
    const CornerView v =
        ViewOf(side, e, pieces, replacesF, replacesS, newF, newS, lineForNeighbour);
    Unsound unsound;
    // A crossing of what the start corner added is told as such: the user may mend it there.
    if (CheckMeetings(v, unsound))
        why = CornerRefusal::CrossesStartCorner;
    CheckThroughStretch(v, unsound);
    if (CheckGivenUp(v, unsound) && why == CornerRefusal::None)
        why = CornerRefusal::TooFar;
    if (!modOffset.gOffsetLookAhead || !modOffset.gOffsetArea)
        return unsound;
    const double clearance = modOffset.gOffsetDistance * (1 - kClearanceShare);
    // A contour that crosses itself, the stretch or what it gives up says no more than that it
    // cannot be made; one unsound only by coming nearer the stretch than the distance loses the
    // offset asked for there.
    const bool crosses = static_cast<bool>(unsound);
    const double along = CheckComesBack(v, clearance, unsound);
    CheckOffsetClearance(v, clearance, unsound);
    if (unsound && !crosses)
        why = CornerRefusal::OffsetLost;
    // Judged once the corner is otherwise sound: the caller refuses it once its distance from the
    // stretch is judged.
    runsAlong = !unsound && RunsAlong(v, along);
    return unsound;
}

bool PassesThroughStretch(const Side &side, const CornerElements &e, const Pieces &pieces,
                          bool replacesF, bool replacesS) {
    Unsound unsound;
    CheckThroughStretch(ViewOf(side, e, pieces, replacesF, replacesS, false, false, false),
                        unsound);
    return static_cast<bool>(unsound);
}

Unsound CheckFarFromStretch(const Side &side, const CornerElements &e, const Pieces &pieces,
                            bool replacesF, bool replacesS, bool lineForNeighbour,
                            double cornerValue, CornerRefusal &why) {
    why = CornerRefusal::None;
    if (!modOffset.gOffsetArea)
        return {};
    Extent chain;
    for (const auto *part :
         {&modOffset.gOffsetBefore, &modOffset.gOffsetArea, &modOffset.gOffsetAfter})
        chain.add(*part);
    std::vector<PlaneCurve> stretch;
    for (int32_t i = 1; i <= CountOf(modOffset.gOffsetArea); ++i)
        stretch.push_back(PlaneCurveOf(modOffset.gOffsetArea->ElementGeometry(i)));
    std::vector<PlaneCurve> offset;
    double offsetLength = 0;
    for (int32_t i = 1; i <= CountOf(modOffset.gOffsetResult); ++i) {
        offset.push_back(PlaneCurveOf(modOffset.gOffsetResult->ElementGeometry(i)));
        offsetLength += offset.back().length();
    }
    std::vector<PlaneCurve> input = offset;
    for (const auto *part : {&modOffset.gOffsetBefore, &modOffset.gOffsetAfter})
        for (int32_t i = 1; *part && i <= CountOf(*part); ++i)
            input.push_back(PlaneCurveOf((*part)->ElementGeometry(i)));
    input.insert(input.end(), stretch.begin(), stretch.end());
    Unsound far;
    const double distance = modOffset.gOffsetDistance;
    const PlaneCurve elements[] = {PlaneCurveOf(e.f), PlaneCurveOf(e.s)};
    const double farthest = kFarDistances * distance + cornerValue;
    const CornerPiece neighbourPiece = side.start() ? PieceF : PieceS;
    // The part the result keeps: the stretch and the neighbour the corner trims or extends, whole:
    // a trim replaces what it cuts off the neighbour by the offset element carried on beside it;
    // and the neighbour's extension, which is judged as a spike from the stretch, and from which
    // the other pieces carry on. A line standing in for the neighbour is the corner's own piece:
    // the neighbour is kept whole from its near end, where the line joins it, and none of it
    // where the line runs to its far end.
    std::vector<PlaneCurve> keptPart = stretch;
    if (!lineForNeighbour || !(side.start() ? replacesF : replacesS))
        keptPart.push_back(elements[neighbourPiece]);
    if (!lineForNeighbour)
        keptPart.push_back(PlaneCurveOf(pieces[neighbourPiece]));
    // A neighbour cut from an edge drawn in pieces keeps the edge: the pieces given up on the way.
    const int32_t towardsStretch = side.start() ? 1 : -1;
    for (int32_t i = InLineFrom(side, e.index); i != e.index; i -= towardsStretch)
        keptPart.push_back(PlaneCurveOf(Obj(side.part).ElementGeometry(i)));
    // What the corner made or cut of the offset; each offset element is measured along itself,
    // so that a short one is measured as finely as a long one.
    std::vector<PlaneCurve> cut;
    for (const CornerPiece piece : kWriteOrder) {
        const PlaneCurve c = PlaneCurveOf(pieces[piece]);
        if (c.size() <= kOffsetMinSize)
            continue;
        cut.push_back(c);
        // What the piece adds: what lies on its element, the chain or the host's offset was
        // there before, however far the neighbour runs from the stretch.
        for (int k = 0; k <= kClearanceSamples; ++k) {
            double x = 0, y = 0;
            c.at(static_cast<double>(k) / kClearanceSamples, x, y);
            const auto on = [&](const PlaneCurve &i) { return i.distance(x, y) <= kOnElement; };
            if ((piece != PieceCorner && on(elements[piece])) ||
                std::any_of(input.begin(), input.end(), on))
                continue;
            // The neighbour's extension leaves its element: where the element joins the stretch
            // it leaves from the stretch's end, and past elements given up it is measured from
            // the stretch as well.
            if (piece == neighbourPiece
                    ? NearestOf(stretch, x, y) > farthest
                    : NearestOf(keptPart, x, y) > kNearDistances * distance + cornerValue) {
                far.blame(piece);
                why = CornerRefusal::TooFar;
                break;
            }
        }
        // The offset element is measured against the host's offset: at the end it may be one
        // the start corner extended already.
        const bool neighbour = piece == neighbourPiece;
        if (piece != PieceCorner && !(lineForNeighbour && neighbour) &&
            c.length() - LengthOn(c, neighbour ? std::vector{elements[piece]} : offset) >
                chain.across()) {
            far.blame(piece);
            why = CornerRefusal::TooFar;
        }
    }
    // What stays of the offset beside the pieces: at the start the offset's elements after the
    // cut one; at the end the snapshot's offset elements before it, of which the first may be
    // one the start corner cut. What there was of it: the host's offset at the start, the
    // snapshot's offset elements at the end.
    std::vector<PlaneCurve> whole, source;
    if (side.start()) {
        for (int32_t i = e.own + replacesS; i <= CountOf(modOffset.gOffsetResult); ++i)
            whole.push_back(offset[static_cast<std::size_t>(i - 1)]);
        source = offset;
    } else {
        for (int32_t i = gSnapshotCornerElements + 1; i <= CountOf(modOffset.gOffsetStartSnapshot);
             ++i) {
            const PlaneCurve c = PlaneCurveOf(modOffset.gOffsetStartSnapshot->ElementGeometry(i));
            source.push_back(c);
            if (i > e.own - replacesF)
                continue;
            if (i == gSnapshotCornerElements + 1)
                cut.push_back(c);
            else
                whole.push_back(c);
        }
    }
    std::vector<PlaneCurve> kept = cut;
    kept.insert(kept.end(), whole.begin(), whole.end());
    // The offset of each stretch element, as there was of it and as the corner keeps it: an
    // offset element belongs to the stretch element whose line or circle it runs along at the
    // distance (a round of tool blend to none).
    std::vector<double> was(stretch.size()), had(stretch.size()), keeps(stretch.size());
    double keptLength = 0;
    for (const PlaneCurve &o : offset) {
        const double k = LengthOn(o, kept);
        keptLength += k;
        const auto of = std::find_if(stretch.begin(), stretch.end(), [&](const PlaneCurve &c) {
            return OffsetCarrier(c, o, distance);
        });
        if (of == stretch.end())
            continue;
        const auto i = static_cast<std::size_t>(of - stretch.begin());
        was[i] += o.length();
        had[i] += LengthOn(o, source);
        // Only what runs along o's own line or circle keeps any of it: the next offset element
        // carried back past their joint touches o there, tangent to it, and keeps none, unless
        // it runs within the same path as all of o.
        std::vector<PlaneCurve> along;
        std::copy_if(kept.begin(), kept.end(), std::back_inserter(along),
                     [&](const PlaneCurve &c) { return OnCarrier(o, c); });
        keeps[i] += AllWithin(o, kept, kSamePath) ? o.length() : LengthOn(o, along);
    }
    // An offset element dropped whole is one the corner consumes: cut off by the neighbour's line
    // or circle, or under the corner's own piece. The crossing the corner is made at: of the
    // neighbour's and the offset element's lines or circles, the one nearest the corner's piece.
    const CornerPiece ownPiece = side.start() ? PieceS : PieceF;
    const PlaneCurve corner = PlaneCurveOf(pieces[PieceCorner]);
    // Where the neighbour's piece meets the corner: the crossing itself at a trim.
    const PlaneCurve neighbourCut = PlaneCurveOf(pieces[neighbourPiece]);
    const double cornerX = side.start() ? neighbourCut.bx : neighbourCut.ax;
    const double cornerY = side.start() ? neighbourCut.by : neighbourCut.ay;
    // The way the offset goes on from (at, aty) where the neighbour's line or circle n cuts it,
    // against n's normal there.
    const auto keptSideOf = [&](const PlaneCurve &n, double atx, double aty) {
        const PlaneCurve &own = elements[ownPiece];
        double ox = 0, oy = 0;
        if (own.arc) {
            const double rx = (atx - own.cx) / own.r, ry = (aty - own.cy) / own.r;
            ox = own.sweep > 0 ? -ry : ry;
            oy = own.sweep > 0 ? rx : -rx;
        } else {
            ox = (own.bx - own.ax) / own.length();
            oy = (own.by - own.ay) / own.length();
        }
        if (!side.start()) {
            ox = -ox;
            oy = -oy;
        }
        const double nx = n.arc ? (atx - n.cx) / n.r : -(n.by - n.ay) / n.length();
        const double ny = n.arc ? (aty - n.cy) / n.r : (n.bx - n.ax) / n.length();
        return ox * nx + oy * ny;
    };
    double x = cornerX, y = cornerY, reach = 0, keptSide = 0;
    bool crossed = false, reachesFar = false;
    for (const auto &[mx, my] : CarrierMeetings(elements[neighbourPiece], elements[ownPiece]))
        if (!crossed ||
            std::hypot(mx - cornerX, my - cornerY) < std::hypot(x - cornerX, y - cornerY)) {
            x = mx;
            y = my;
            crossed = true;
        }
    if (crossed) {
        if (corner.size() > kOffsetMinSize)
            reach = std::max(std::hypot(corner.ax - x, corner.ay - y),
                             std::hypot(corner.bx - x, corner.by - y));
        keptSide = keptSideOf(elements[neighbourPiece], x, y);
        // Where the neighbour or the offset element gave way, the neighbour's extension reaches
        // no farther from the part than the trim of the two elements does: their crossing lies
        // distance / sin(phi) along the neighbour from where that crosses the stretch's line,
        // phi the angle they cross at, and the elements given up between the stretch's end and
        // the neighbour, or between it and the offset element (those whose offset goes), move
        // that line by their length at most; the corner's own piece beyond.
        const bool gaveWay =
            e.index != side.index || e.own != (side.start() ? 1 : CountOf(side.source));
        const double sinPhi = std::abs(keptSide);
        if (gaveWay && sinPhi > kDirectionKnown) {
            std::vector<PlaneCurve> around = stretch;
            if (!lineForNeighbour)
                around.push_back(elements[neighbourPiece]);
            double gap = 0;
            if (e.index != side.index) {
                around.push_back(PlaneCurveOf(Obj(side.part).ElementGeometry(side.index)));
                gap = around.back().length();
            }
            for (std::size_t step = 0; step < stretch.size(); ++step) {
                const std::size_t i = side.start() ? step : stretch.size() - 1 - step;
                if (keeps[i] > 0)
                    break;
                gap += stretch[i].length();
            }
            const double need = (distance + gap) / sinPhi + reach;
            const PlaneCurve piece = PlaneCurveOf(pieces[neighbourPiece]);
            for (int k = 0; k <= kClearanceSamples; ++k) {
                double px = 0, py = 0;
                piece.at(static_cast<double>(k) / kClearanceSamples, px, py);
                if (elements[neighbourPiece].distance(px, py) <= kOnElement)
                    continue;
                if (NearestOf(around, px, py) > need + kJoined) {
                    reachesFar = true;
                    break;
                }
            }
        }
    }
    const bool tooFar = static_cast<bool>(far);
    // The chamfer's line, where it stands in for the neighbour, cuts off what lies across it from
    // the offset it meets at the corner: what lies on that offset's side it passes by.
    const double lineKeptSide = lineForNeighbour && neighbourCut.size() > kOffsetMinSize
                                    ? keptSideOf(neighbourCut, cornerX, cornerY)
                                    : 0;
    const auto consumed = [&](const PlaneCurve &o) {
        if (std::abs(lineKeptSide) > kDirectionKnown) {
            for (int k = 0; k <= kClearanceSamples; ++k) {
                double px = 0, py = 0;
                o.at(static_cast<double>(k) / kClearanceSamples, px, py);
                if (!Consumed(neighbourCut, cornerX, cornerY, 0, lineKeptSide, px, py))
                    return false;
            }
            return true;
        }
        // Where the two never cross (an arc's circle beside the offset), or run on in line, no
        // trim tells what is cut off: a round's or a short element's offset, no longer than
        // kDroppedDistances times the distance, may go.
        if (!crossed || lineForNeighbour || std::abs(keptSide) <= kDirectionKnown)
            return o.length() <= kDroppedDistances * distance;
        for (int k = 0; k <= kClearanceSamples; ++k) {
            double px = 0, py = 0;
            o.at(static_cast<double>(k) / kClearanceSamples, px, py);
            if (!Consumed(elements[neighbourPiece], x, y, reach, keptSide, px, py))
                return false;
        }
        return true;
    };
    // The neighbour carried on beside a stretch element whose offset the corner drops whole runs
    // where that offset was asked for: nearer than the distance to a point of it farther than the
    // distance from the stretch's end (nearer the end, the contour passing the end itself comes
    // nearer whatever the corner). A neighbour nearly in line with the element cuts its offset
    // off and is refused here, by how near it runs, not by its angle: past a short element it
    // stays within the distance of the end, as any corner there does.
    const double vertexX = stretch.empty() ? 0
                           : side.start()  ? stretch.front().ax
                                           : stretch.back().bx;
    const double vertexY = stretch.empty() ? 0
                           : side.start()  ? stretch.front().ay
                                           : stretch.back().by;
    const PlaneCurve extension = PlaneCurveOf(pieces[neighbourPiece]);
    const auto runsBeside = [&](const PlaneCurve &element) {
        if (lineForNeighbour)
            return false;
        for (int k = 0; k <= kClearanceSamples; ++k) {
            double px = 0, py = 0, qx = 0, qy = 0;
            extension.at(static_cast<double>(k) / kClearanceSamples, px, py);
            if (elements[neighbourPiece].distance(px, py) <= kOnElement)
                continue;
            element.nearest(px, py, qx, qy);
            if (std::hypot(qx - vertexX, qy - vertexY) > distance &&
                std::hypot(px - qx, py - qy) < distance - kJoined)
                return true;
        }
        return false;
    };
    for (std::size_t step = 0; step < stretch.size(); ++step) {
        const std::size_t i = side.start() ? step : stretch.size() - 1 - step;
        if (keeps[i] > 0)
            break;
        if (had[i] <= 0)
            continue;
        if (runsBeside(stretch[i]))
            far.blame(neighbourPiece);
    }
    for (std::size_t i = 0; i < stretch.size(); ++i) {
        if (had[i] <= 0 || keeps[i] > 0)
            continue;
        for (const PlaneCurve &o : source)
            if (OffsetCarrier(stretch[i], o, distance) && !consumed(o)) {
                far.blame(neighbourPiece);
                break;
            }
    }
    if (keptLength < kOffsetShareKept * offsetLength)
        far.blame(neighbourPiece);
    if (far && !tooFar)
        why = CornerRefusal::OffsetLost;
    if (reachesFar) {
        far.blame(neighbourPiece);
        if (why == CornerRefusal::None)
            why = CornerRefusal::TooFar;
    }
    return far;
}

} // namespace olvek::offset_corner
