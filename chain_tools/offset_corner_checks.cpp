#include "chain_tools/offset_corner_checks.h"

#include "chain_tools/offset_corner_plane.h"
#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_state.h"
#include "korven/host_classes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace olvek::offset_corner {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

// How much nearer than the distance, as a share of it, an offset element extended by a corner
// may pass the stretch: where the host's offset ended at a short element it dropped, or at a
// round of tool blend, the extension passes that place a little nearer.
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
// How far from the stretch what a corner adds may lie: this many times the distance, and the
// corner's own value (a fillet's radius, a chamfer's length) beside. Two lines meet within 3.9
// times the distance of the chain's corner where they turn by 165 degrees.
constexpr double kFarDistances = 4;
// A stretch element's offset longer than this many times the distance is never dropped whole:
// it is what the user asked for. The sound corners that drop one (a round, a short element's)
// drop at most 1.3 times the distance; those that dropped more ran beside the element nearer
// than the distance.
constexpr double kDroppedDistances = 1.5;
// How near an element's far end, as a share of its length, a corner counts as lying at it.
constexpr double kPastFarEnd = 1e-9;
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
        if (!beyond(x, y))
            return HUGE_VAL;
        double nearest = HUGE_VAL;
        for (const PlaneCurve &c : stretch)
            nearest = std::min(nearest, c.distance(x, y));
        return nearest;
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

Unsound CheckCorner(const Side &side, const CornerElements &e, const Pieces &pieces, bool replacesF,
                    bool replacesS, bool newF, bool newS, bool lineForNeighbour, bool &runsAlong) {
    runsAlong = false;
    const CornerSurroundings around = SurroundingsOf(side, e, replacesF, replacesS);
    struct Written {
        Ref<korven::IGeometry> geometry;
        PlaneCurve curve;
        int piece = -1;        // 0 from F, 1 from S, 2 the corner's own
        bool snapshot = false; // only what lies on the input was there
    };
    std::vector<Written> written;
    for (std::size_t i = 0; i < around.before.size(); ++i)
        written.push_back({around.before[i], PlaneCurveOf(around.before[i]), -1,
                           i >= around.snapshotFrom && i < around.snapshotTo});
    for (const int piece : {0, 2, 1}) {
        const auto &g = pieces[static_cast<std::size_t>(piece)];
        PlaneCurve c = PlaneCurveOf(g);
        if (c.size() > kOffsetMinSize)
            written.push_back({g, c, piece});
    }
    const std::size_t firstAfter = written.size();
    for (const auto &g : around.after)
        written.push_back({g, PlaneCurveOf(g)});
    const std::size_t n = written.size();
    const bool closed =
        n > 2 && std::hypot(written.front().curve.ax - written.back().curve.bx,
                            written.front().curve.ay - written.back().curve.by) <= kJoined;
    const PlaneCurve f = PlaneCurveOf(e.f), s = PlaneCurveOf(e.s);
    // A piece that runs against its element's way runs back over it: nothing of it was there.
    const auto sameWay = [](const PlaneCurve &piece, const PlaneCurve &element) {
        if (piece.arc != element.arc)
            return false;
        if (piece.arc)
            return (piece.sweep > 0) == (element.sweep > 0);
        return (piece.bx - piece.ax) * (element.bx - element.ax) +
                   (piece.by - piece.ay) * (element.by - element.ay) >
               0;
    };
    newF = newF || !sameWay(PlaneCurveOf(pieces[0]), f);
    newS = newS || !sameWay(PlaneCurveOf(pieces[1]), s);
    // Where what the start corner left keeps the chain before the stretch or the host's offset.
    const auto onInput = [&](double x, double y) {
        for (const auto *chain : {&modOffset.gOffsetBefore, &modOffset.gOffsetResult})
            for (int32_t i = 1; *chain && i <= CountOf(*chain); ++i)
                if (PlaneCurveOf((*chain)->ElementGeometry(i)).distance(x, y) <= kOnElement)
                    return true;
        return false;
    };
    // F at the end is the snapshot's, which the start corner may have extended.
    const auto wasThere = [&](const Written &w, double x, double y) {
        switch (w.piece) {
        case 0:
            return !newF && f.distance(x, y) <= kOnElement && onInput(x, y);
        case 1:
            return !newS && s.distance(x, y) <= kOnElement;
        case 2:
            return false;
        default:
            return !w.snapshot || onInput(x, y);
        }
    };
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    Unsound unsound;
    const auto blame = [&](int piece) {
        unsound.f = unsound.f || piece != 1;
        unsound.s = unsound.s || piece != 0;
    };
    // The pieces against everything, and the snapshot against the part after the stretch; a
    // meeting of the two is the neighbour's to avoid by giving way.
    const int neighbourPiece = side.start() ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (written[i].piece < 0 && !written[i].snapshot)
            continue;
        for (std::size_t j = written[i].piece < 0 ? firstAfter : 0; j < n; ++j) {
            if (j == i || (written[j].piece >= 0 && j < i))
                continue;
            const Written &p = written[i], &q = written[j];
            std::vector<std::pair<double, double>> joints;
            if (j == i + 1 || (closed && i == n - 1 && j == 0))
                joints.emplace_back(p.curve.bx, p.curve.by);
            if (i == j + 1 || (closed && j == n - 1 && i == 0))
                joints.emplace_back(p.curve.ax, p.curve.ay);
            for (const auto &meeting :
                 MeetingPoints(*utility, p.geometry, p.curve, q.geometry, q.curve)) {
                const double x = meeting.first, y = meeting.second;
                const bool atJoint =
                    std::any_of(joints.begin(), joints.end(), [&](const auto &joint) {
                        return std::hypot(x - joint.first, y - joint.second) <= kJoined;
                    });
                if (atJoint)
                    continue;
                if (!wasThere(p, x, y) || !wasThere(q, x, y)) {
                    blame(p.piece >= 0 ? p.piece : neighbourPiece);
                    if (q.piece >= 0)
                        blame(q.piece);
                    break;
                }
            }
        }
    }
    // Nor may a piece pass through the stretch the offset replaces: the tool would cut into it.
    // Where the neighbour or the offset met the stretch already (at their joint, or the host's
    // offset crossing it) the corner only keeps what was there.
    // Any piece may touch the stretch where the neighbour joins it, as the contour did there: a
    // fillet that reaches the neighbour at their joint touches the stretch's end.
    const auto &joint = side.start() ? e.nearF : e.nearS;
    const double jointX = Obj(joint).X(), jointY = joint->Y();
    bool neighbourJoins = false;
    if (const int32_t count = modOffset.gOffsetArea ? CountOf(modOffset.gOffsetArea) : 0) {
        const PlaneCurve end =
            PlaneCurveOf(modOffset.gOffsetArea->ElementGeometry(side.start() ? 1 : count));
        neighbourJoins = side.start() ? std::hypot(end.ax - jointX, end.ay - jointY) <= kJoined
                                      : std::hypot(end.bx - jointX, end.by - jointY) <= kJoined;
    }
    const auto onElement = [&](const Written &w, double x, double y) {
        return (w.piece == 0 && f.distance(x, y) <= kOnElement) ||
               (w.piece == 1 && s.distance(x, y) <= kOnElement) ||
               (neighbourJoins && std::hypot(x - jointX, y - jointY) <= kJoined);
    };
    for (int32_t i = 1; modOffset.gOffsetArea && i <= CountOf(modOffset.gOffsetArea); ++i) {
        const auto element = modOffset.gOffsetArea->ElementGeometry(i);
        const PlaneCurve curve = PlaneCurveOf(element);
        for (const Written &w : written) {
            if (w.piece < 0)
                continue;
            for (const auto &meeting :
                 MeetingPoints(*utility, w.geometry, w.curve, element, curve)) {
                if (!onElement(w, meeting.first, meeting.second)) {
                    blame(w.piece);
                    break;
                }
            }
        }
    }
    // Nor may a piece cross an element of the chain beside the stretch of which the contour keeps
    // nothing (one the neighbour gave way past, or the neighbour itself where a line stands in
    // for it): the contour would leave the part's side there. Of an element kept in part, the
    // corner replaces what it cuts off, as any chamfer onto an arc cuts a chord. The part after
    // the stretch is the end corner's to keep or give up: that corner judges what the start
    // corner made against it too, and the neighbour gives way for it.
    // A piece on its element's line or circle, meeting the chain where the element did already
    // (at the end, F as the host's offset had it, not as the start corner extended it).
    const auto onOwn = [&](const Written &w, double x, double y) {
        return (w.piece == 0 && OnCarrier(f, w.curve) && f.distance(x, y) <= kOnElement &&
                (side.start() || onInput(x, y))) ||
               (w.piece == 1 && OnCarrier(s, w.curve) && s.distance(x, y) <= kOnElement);
    };
    const auto keepsSome = [&](const PlaneCurve &element) {
        return std::any_of(written.begin(), written.end(),
                           [&](const Written &w) { return Overlaps(element, w.curve); });
    };
    // What the corners added: the pieces, and what the start corner left changed.
    std::vector<const Written *> added;
    for (const Written &w : written)
        if (w.piece >= 0 || w.snapshot)
            added.push_back(&w);
    for (const auto *part : {&modOffset.gOffsetBefore, &modOffset.gOffsetAfter}) {
        if (side.start() && part == &modOffset.gOffsetAfter)
            continue;
        const int32_t count = *part ? CountOf(*part) : 0;
        for (int32_t i = 1; i <= count; ++i) {
            const auto element = (*part)->ElementGeometry(i);
            const PlaneCurve curve = PlaneCurveOf(element);
            std::optional<bool> kept;
            for (const Written *piece : added) {
                const Written &w = *piece;
                if (OnCarrier(curve, w.curve))
                    continue;
                for (const auto &[x, y] :
                     MeetingPoints(*utility, w.geometry, w.curve, element, curve)) {
                    if (std::hypot(x - curve.ax, y - curve.ay) <= kJoined ||
                        std::hypot(x - curve.bx, y - curve.by) <= kJoined || onOwn(w, x, y) ||
                        (w.snapshot && onInput(x, y)))
                        continue;
                    if (!kept)
                        kept = keepsSome(curve);
                    if (!*kept) {
                        blame(w.piece >= 0 ? w.piece : neighbourPiece);
                        break;
                    }
                }
            }
        }
    }
    if (!modOffset.gOffsetLookAhead || !modOffset.gOffsetArea)
        return unsound;
    // The offset element is S at the start, F at the end.
    const int own = side.start() ? 1 : 0;
    const PlaneCurve &original = side.start() ? s : f;
    std::vector<PlaneCurve> stretch;
    for (int32_t i = 1; i <= CountOf(modOffset.gOffsetArea); ++i)
        stretch.push_back(PlaneCurveOf(modOffset.gOffsetArea->ElementGeometry(i)));
    const double clearance = modOffset.gOffsetDistance * (1 - kClearanceShare);
    const auto nearestToStretch = [&](double x, double y) {
        double nearest = HUGE_VAL;
        for (const PlaneCurve &c : stretch)
            nearest = std::min(nearest, c.distance(x, y));
        return nearest;
    };
    // The neighbour leaves the stretch at their joint, so its extension starts inside the
    // distance; walked away from the neighbour, it may not come back nearer than the clearance
    // once it has been further. Where the chosen neighbour joined the stretch's end, the part
    // itself passes that vertex there: an extension carried past a short element given up at
    // the joint passes it no nearer, so a point nearest that vertex is no part of the walk.
    const PlaneCurve &neighbour = side.start() ? f : s;
    const PlaneCurve extended = PlaneCurveOf(pieces[static_cast<std::size_t>(neighbourPiece)]);
    const PlaneCurve &stretchEnd = side.start() ? stretch.front() : stretch.back();
    const double vertexX = side.start() ? stretchEnd.ax : stretchEnd.bx;
    const double vertexY = side.start() ? stretchEnd.ay : stretchEnd.by;
    const PlaneCurve chosen = PlaneCurveOf(Obj(side.part).ElementGeometry(side.index));
    const bool chosenJoins = side.start()
                                 ? std::hypot(chosen.bx - vertexX, chosen.by - vertexY) <= kJoined
                                 : std::hypot(chosen.ax - vertexX, chosen.ay - vertexY) <= kJoined;
    double furthest = 0;
    int along = 0; // samples of the extension within a tenth of the distance of the stretch
    for (int step = 0; !lineForNeighbour && step <= kClearanceSamples; ++step) {
        const int k = side.start() ? step : kClearanceSamples - step;
        double x = 0, y = 0;
        extended.at(static_cast<double>(k) / kClearanceSamples, x, y);
        if (neighbour.distance(x, y) <= kOnElement)
            continue;
        const double nearest = nearestToStretch(x, y);
        if (!chosenJoins || std::hypot(x - vertexX, y - vertexY) > nearest + kJoined) {
            if (nearest < clearance && furthest > nearest + kJoined) {
                blame(neighbourPiece);
                break;
            }
            furthest = std::max(furthest, nearest);
        }
        along += nearest < kAlongShare * modOffset.gOffsetDistance;
    }
    for (const Written &w : written) {
        if (w.piece == own && NearestBeyond(w.curve, original, stretch) < clearance)
            blame(own);
    }
    // Where the offset element gave way (or keeps less than kRemnantShare of the host's), the
    // neighbour carried on past their joint may not run along the stretch: for kAlongLength of the
    // distance or more, the offset asked for is lost over an element whose offset the corner
    // dropped. The caller refuses such a corner once it is otherwise sound, reach included:
    // giving way further only finds the same line or a dome over the stretch.
    const int32_t results = modOffset.gOffsetResult ? CountOf(modOffset.gOffsetResult) : 0;
    if (!unsound && results > 0 && neighbourJoins && !lineForNeighbour &&
        extended.length() * along / kClearanceSamples > kAlongLength * modOffset.gOffsetDistance) {
        // The host's own first (last) offset element: the start corner may have changed the
        // snapshot's.
        const PlaneCurve hostOwn =
            PlaneCurveOf(modOffset.gOffsetResult->ElementGeometry(side.start() ? 1 : results));
        runsAlong = (side.start() ? e.own > 1 : e.own < CountOf(modOffset.gOffsetStartSnapshot)) ||
                    LengthOn(PlaneCurveOf(pieces[static_cast<std::size_t>(own)]), {hostOwn},
                             kOffsetMinSize) < kRemnantShare * hostOwn.length();
    }
    return unsound;
}

Unsound CheckReach(const Side &side, const CornerElements &e, const Pieces &pieces, bool replacesF,
                   bool replacesS, bool lineForNeighbour, double cornerValue) {
    if (!modOffset.gOffsetArea)
        return {};
    Extent chain;
    for (const auto *part :
         {&modOffset.gOffsetBefore, &modOffset.gOffsetArea, &modOffset.gOffsetAfter})
        chain.add(*part);
    std::vector<PlaneCurve> stretch;
    for (int32_t i = 1; i <= CountOf(modOffset.gOffsetArea); ++i)
        stretch.push_back(PlaneCurveOf(modOffset.gOffsetArea->ElementGeometry(i)));
    const auto fromStretch = [&](double x, double y) {
        double nearest = HUGE_VAL;
        for (const PlaneCurve &c : stretch)
            nearest = std::min(nearest, c.distance(x, y));
        return nearest;
    };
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
    const auto blame = [&](int piece) {
        far.f = far.f || piece != 1;
        far.s = far.s || piece != 0;
    };
    const double distance = modOffset.gOffsetDistance;
    const PlaneCurve elements[] = {PlaneCurveOf(e.f), PlaneCurveOf(e.s)};
    const double farthest = kFarDistances * distance + cornerValue;
    // What the corner made or cut of the offset; each offset element is measured along itself,
    // so that a short one is measured as finely as a long one.
    std::vector<PlaneCurve> cut;
    for (const int piece : {0, 2, 1}) {
        const PlaneCurve c = PlaneCurveOf(pieces[static_cast<std::size_t>(piece)]);
        if (c.size() <= kOffsetMinSize)
            continue;
        cut.push_back(c);
        // What the piece adds: what lies on its element, the chain or the host's offset was
        // there before, however far the neighbour runs from the stretch.
        for (int k = 0; k <= kClearanceSamples; ++k) {
            double x = 0, y = 0;
            c.at(static_cast<double>(k) / kClearanceSamples, x, y);
            const auto on = [&](const PlaneCurve &i) { return i.distance(x, y) <= kOnElement; };
            if ((piece != 2 && on(elements[piece])) || std::any_of(input.begin(), input.end(), on))
                continue;
            if (fromStretch(x, y) > farthest) {
                blame(piece);
                break;
            }
        }
        // The offset element is measured against the host's offset: at the end it may be one
        // the start corner extended already.
        const bool neighbour = piece == (side.start() ? 0 : 1);
        if (piece != 2 && !(lineForNeighbour && neighbour) &&
            c.length() - LengthOn(c, neighbour ? std::vector{elements[piece]} : offset) >
                chain.across())
            blame(piece);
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
        keeps[i] += k;
    }
    // Where the chosen neighbour meets the host's first (at the end: last) offset element only at
    // or beyond that element's far end, the corner is made with the next one, as a machinist
    // draws it: that element's offset may go.
    std::vector<bool> left(stretch.size());
    if (!offset.empty()) {
        const PlaneCurve &own = side.start() ? offset.front() : offset.back();
        const PlaneCurve chosen = PlaneCurveOf(Obj(side.part).ElementGeometry(side.index));
        const auto meetings = CarrierMeetings(chosen, own);
        const bool past =
            !meetings.empty() && std::all_of(meetings.begin(), meetings.end(), [&](const auto &m) {
                const double t = ParameterAlong(own, m.first, m.second);
                return side.start() ? t >= 1 - kPastFarEnd : t <= kPastFarEnd;
            });
        for (std::size_t i = 0; past && i < stretch.size(); ++i)
            left[i] = OffsetCarrier(stretch[i], own, distance);
    }
    for (std::size_t i = 0; i < stretch.size(); ++i)
        if (!left[i] && had[i] > 0 && keeps[i] <= 0 && was[i] > kDroppedDistances * distance)
            blame(side.start() ? 0 : 1);
    if (keptLength < kOffsetShareKept * offsetLength)
        blame(side.start() ? 0 : 1);
    return far;
}

} // namespace olvek::offset_corner
