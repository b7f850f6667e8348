#include "chain_tools/offset_corners.h"

#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_state.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/simulation_parts.h"
#include "platform/com.h"
#include "platform/ui/ui_driver.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;
using korven::Variant;

namespace {

constexpr int32_t kNewEndElementText = 303;
constexpr int32_t kNewStartElementText = 304;
constexpr int32_t kPickBeforeText = 306;
constexpr int32_t kPickAfterText = 307;
constexpr int32_t kErrorTitleText = 308;
constexpr const char *kSnapshotName = "TempS";

// What tells the two corners apart. The part is the piece of the picked chain the corner joins
// (before the stretch at the start, after it at the end); its element index meets the stretch;
// the kept chain is what stays of the part beside the corner; the source is what the working
// chain is rebuilt from.
struct Side {
    CornerSide which;
    Ref<korven::IFeatureChain> &part;
    Ref<korven::IFeatureChain> &kept;
    int32_t &index;
    Ref<korven::IFeatureChain> &source;
    int32_t keptColor;
    bool start() const { return which == CornerSide::Start; }
};

Side SideOf(CornerSide which) {
    if (which == CornerSide::Start)
        return {which,
                modOffset.gOffsetBefore,
                modOffset.gOffsetBeforeKept,
                modOffset.gOffsetStartIndex,
                modOffset.gOffsetResult,
                modOffset.gOffsetColorBefore};
    return {which,
            modOffset.gOffsetAfter,
            modOffset.gOffsetAfterKept,
            modOffset.gOffsetEndIndex,
            modOffset.gOffsetStartSnapshot,
            modOffset.gOffsetColorAfter};
}

void Refresh() {
    Obj(ActiveDocument()).Refresh();
}

int32_t CountOf(const Ref<korven::IFeatureChain> &chain) {
    return Obj(chain).Count();
}

Ref<korven::IGraphicObject> ElementOf(const Ref<korven::IFeatureChain> &chain, int32_t index) {
    return Obj(chain).Item(Variant(index));
}

// Elements first .. last of from, appended to chain (made at the first one's start when needed).
void AppendElements(Ref<korven::IFeatureChain> &chain, const Ref<korven::IFeatureChain> &from,
                    int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i)
        AppendToWorkingChain(chain, ElementOf(from, i));
}

Ref<korven::IFeatureChain> NewChainAt(const Ref<korven::IPoint> &start) {
    return Obj(Obj(ActiveDocument()).FeatureChains()).Add(start);
}

void ColorCorner(const Side &side) {
    if (side.kept)
        Obj(query<korven::IGraphicObject>(side.kept)).setColor(side.keptColor);
    if (modOffset.gOffsetChain) {
        auto &chain = Obj(query<korven::IGraphicObject>(modOffset.gOffsetChain));
        chain.setLineType(modOffset.gOffsetLineTypeOffset);
        chain.setColor(modOffset.gOffsetColorArea);
    }
}

Ref<korven::IGraphicObject> MakeMarker(const Ref<korven::IGraphicObject> &element, int32_t weight) {
    auto marker = CopyGraphicObject(element);
    Obj(marker).setColor(modOffset.gOffsetColorMarker);
    marker->setLineWeight(weight);
    return marker;
}

// A transient segment between two points of the document.
Ref<korven::ISegment> TransientSegment(const Ref<korven::IPoint> &from,
                                       const Ref<korven::IPoint> &to) {
    auto &document = Obj(ActiveDocument());
    auto start = document.GetPoint(Obj(from).X(), from->Y(), from->Z());
    auto end = document.GetPoint(Obj(to).X(), to->Y(), to->Z());
    return document.GetSegment(start, end);
}

// The two elements of a corner, F first along the chain and S after it, each with the point
// that says which part of it to keep and its far point (its end away from the corner); the index
// in the side's part of the one of them that belongs to it (the neighbour), and the index in the
// side's source of the offset element (the stretch's first at the start, its last at the end).
struct CornerElements {
    Ref<korven::IGeometry> f, s;
    Ref<korven::IGeoPoint> onF, onS;
    Ref<korven::IPoint> farF, farS;
    Ref<korven::IPoint> nearF, nearS; // F's end and S's start
    int32_t index = 0;
    int32_t own = 0;
};

CornerElements TakeCornerElements(const Side &side, int32_t index, int32_t own) {
    CornerElements e;
    e.index = index;
    e.own = own;
    Ref<korven::IGraphicObject> drawnF, drawnS;
    if (side.start()) {
        drawnF = ElementOf(modOffset.gOffsetBefore, index);
        e.f = Obj(modOffset.gOffsetBefore).ElementGeometry(index);
        drawnS = ElementOf(modOffset.gOffsetResult, own);
        e.s = Obj(modOffset.gOffsetResult).ElementGeometry(own);
    } else {
        drawnF = ElementOf(modOffset.gOffsetStartSnapshot, own);
        e.f = Obj(modOffset.gOffsetStartSnapshot).ElementGeometry(own);
        drawnS = ElementOf(modOffset.gOffsetAfter, index);
        e.s = query<korven::IGeometry>(drawnS);
    }
    // The point given with each element tells the host which part of it stays: its far end,
    // so that the corner cuts it back (or extends it) from there. Its middle would lie on the
    // part cut away once the corner lies in the element's far half.
    e.onF = GetGeoExtremity(e.f, korven::krvCurveExtremityStart);
    e.onS = GetGeoExtremity(e.s, korven::krvCurveExtremityEnd);
    e.farF = GetObjectExtremity(drawnF, korven::krvExtremityStart);
    e.farS = GetObjectExtremity(drawnS, korven::krvExtremityEnd);
    e.nearF = GetObjectExtremity(drawnF, korven::krvExtremityEnd);
    e.nearS = GetObjectExtremity(drawnS, korven::krvExtremityStart);
    return e;
}

using Pieces = std::vector<Ref<korven::IGeometry>>;

// The utility refuses a corner it cannot make of these elements and values (E_FAIL), or whose
// values it cannot take (E_INVALIDARG); any other error is a fault of the host.
bool CornerRefused(const korven::HostError &error) {
    return error.number() == platform::E_FAIL || error.number() == platform::E_INVALIDARG;
}

// A chamfer by angle the host cannot build becomes a trim against a long line at that angle,
// which takes the place of the element beyond the stretch: it starts where that element faces
// the stretch.
Pieces ChamferAngleFallback(korven::IGeometryUtility &utility, const Side &side, CornerElements &e,
                            double angle) {
    auto &replaced = side.start() ? e.f : e.s;
    auto &pointOn = side.start() ? e.onF : e.onS;
    auto p = GetGeoExtremity(replaced, side.start() ? korven::krvCurveExtremityEnd
                                                    : korven::krvCurveExtremityStart);
    replaced =
        utility.LineAtAngle(query<korven::IGeometry>(p), DegToRad(angle), kChamferAuxLength, p);
    pointOn = GetGeoExtremity(replaced, korven::krvCurveExtremityStart);
    return utility.Fillet(e.f, e.onF, e.s, e.onS, 0);
}

Pieces CornerPieces(const Side &side, CornerElements &e, int16_t mode, double value1, double value2,
                    bool fallback) {
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    switch (mode) {
    case eCornerFillet:
        return utility->Fillet(e.f, e.onF, e.s, e.onS, value1);
    case eCornerChamferAngle:
        try {
            return utility->ChamferAngle(e.f, e.onF, value1, value2, e.s, e.onS);
        } catch (const korven::HostError &error) {
            if (error.number() != platform::E_FAIL || !fallback)
                throw;
        }
        return ChamferAngleFallback(*utility, side, e, value2);
    case eCornerChamferDistance:
        return utility->ChamferDistances(e.f, e.onF, value1, e.s, e.onS, value2);
    default:
        return utility->Fillet(e.f, e.onF, e.s, e.onS, 0);
    }
}

// A corner piece takes the place of its element when it leaves from the element's far point
// (piece 0 starts there, piece 1 ends there) and is of the same kind, or has no size there: the
// corner used the element up, and the host hands back a segment of no length, an arc's too. A
// piece that only arrives at the far point has run back over the whole element.
bool Replaces(const Ref<korven::IGeometry> &piece, int32_t farExtremity,
              const Ref<korven::IGeometry> &element, const Ref<korven::IPoint> &farPoint) {
    if (DistanceToPoint(GetGeoExtremity(piece, farExtremity), farPoint) >= kOffsetMinSize)
        return false;
    if (Obj(piece).GeometryType() == Obj(element).GeometryType())
        return true;
    const int32_t otherExtremity = farExtremity == korven::krvCurveExtremityStart
                                       ? korven::krvCurveExtremityEnd
                                       : korven::krvCurveExtremityStart;
    return piece->GeometryType() == korven::krvGeometryTypeSegment &&
           DistanceToPoint(GetGeoExtremity(piece, otherExtremity), farPoint) < kOffsetMinSize;
}

// How a trim of the two elements leaves each: cut back, or extended, from its far end. When the
// corner lies at or beyond an element's far end, the trim keeps that element from its other end
// and runs back over all of it. None where not even the trim can be made: the corner itself then
// says why.
struct TrimReach {
    bool neighbour = true; // the element of the side's part
    bool own = true;       // the offset element
    Ref<korven::IGeoPoint> corner;
};

std::optional<TrimReach> ReachOfTrim(const Side &side, const CornerElements &e) {
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    Pieces trim;
    try {
        trim = Obj(utility).Fillet(e.f, e.onF, e.s, e.onS, 0);
    } catch (const korven::HostError &error) {
        if (!CornerRefused(error))
            throw;
        return std::nullopt;
    }
    if (trim.size() < 3)
        return std::nullopt;
    const bool f = Replaces(trim[0], korven::krvCurveExtremityStart, e.f, e.farF);
    const bool s = Replaces(trim[1], korven::krvCurveExtremityEnd, e.s, e.farS);
    auto corner = GetGeoExtremity(trim[0], korven::krvCurveExtremityEnd);
    return side.start() ? TrimReach{f, s, corner} : TrimReach{s, f, corner};
}

bool gCornerBeyondElement = false;
bool gCornerElementsApart = false;

// How many elements at the front of the snapshot the start corner made (its pieces or its
// connecting segment): the end corner may drop offset elements from the snapshot's end, never
// these.
int32_t gSnapshotCornerElements = 0;

// How far a corner may look for other elements: the neighbour may give way to the one element
// beyond it, the offset element to the next ones of the stretch (at the end, never to what the
// start corner made).
struct CornerRange {
    int32_t beyond = 0, step = 0, firstOwn = 0, lastOwn = 0;

    explicit CornerRange(const Side &side) {
        const int32_t sourceCount = CountOf(side.source);
        beyond = side.start() ? side.index - 1 : side.index + 1;
        step = side.start() ? 1 : -1;
        firstOwn = side.start() ? 1 : sourceCount;
        lastOwn = side.start() ? sourceCount : std::min(gSnapshotCornerElements + 1, sourceCount);
        if (beyond < 1 || beyond > CountOf(side.part))
            beyond = 0;
    }
    // False where no element is left to take.
    bool nextNeighbour(int32_t &index) const {
        if (index == beyond || beyond == 0)
            return false;
        index = beyond;
        return true;
    }
    bool nextOwn(int32_t &own) const {
        if (own == lastOwn)
            return false;
        own += step;
        return true;
    }
};

// ---- whether a corner leaves a sound contour

// A segment or arc in the work plane, read from the host once for the corner's checks.
struct PlaneCurve {
    bool arc = false;
    double ax = 0, ay = 0, bx = 0, by = 0; // its ends
    double cx = 0, cy = 0, r = 0, a0 = 0, sweep = 0;

    void at(double t, double &x, double &y) const {
        if (arc) {
            x = cx + r * std::cos(a0 + sweep * t);
            y = cy + r * std::sin(a0 + sweep * t);
        } else {
            x = ax + (bx - ax) * t;
            y = ay + (by - ay) * t;
        }
    }
    double size() const { return arc ? r : std::hypot(bx - ax, by - ay); }
    double length() const { return arc ? std::abs(sweep) * r : std::hypot(bx - ax, by - ay); }
    double distance(double x, double y) const {
        double px = 0, py = 0;
        nearest(x, y, px, py);
        return std::hypot(x - px, y - py);
    }
    // The point of the curve nearest (x, y).
    void nearest(double x, double y, double &px, double &py) const {
        if (!arc) {
            const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
            const double t =
                l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0, 1.0) : 0.0;
            px = ax + dx * t;
            py = ay + dy * t;
            return;
        }
        const double angle = std::atan2(y - cy, x - cx);
        double turn = std::fmod((sweep > 0 ? 1 : -1) * (angle - a0), 2 * kPi);
        if (turn < 0)
            turn += 2 * kPi;
        if (turn <= std::abs(sweep)) {
            px = cx + r * std::cos(angle);
            py = cy + r * std::sin(angle);
        } else if (std::hypot(x - ax, y - ay) <= std::hypot(x - bx, y - by)) {
            px = ax;
            py = ay;
        } else {
            px = bx;
            py = by;
        }
    }
};

// The plane the curves are read in: a point and two unit axes. The default is the world's XY,
// read without the points' Z.
struct PlaneFrame {
    bool world = true;
    double o[3] = {0, 0, 0};
    double u[3] = {1, 0, 0};
    double v[3] = {0, 1, 0};

    void read(const Ref<korven::IGeoPoint> &p, double &x, double &y) const {
        if (world) {
            x = Obj(p).X();
            y = p->Y();
            return;
        }
        const double d[3] = {Obj(p).X() - o[0], p->Y() - o[1], p->Z() - o[2]};
        x = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        y = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
    }
    void place(double x, double y, double (&p)[3]) const {
        for (int k = 0; k < 3; ++k)
            p[k] = o[k] + u[k] * x + v[k] * y;
    }
};

PlaneCurve PlaneCurveOf(const Ref<korven::IGeometry> &geometry, const PlaneFrame &frame = {}) {
    PlaneCurve c;
    auto &curve = Obj(query<korven::ICurve>(geometry));
    const auto point = [&](int32_t which, double &x, double &y) {
        frame.read(curve.ExtremityPoint(which), x, y);
    };
    point(korven::krvCurveExtremityStart, c.ax, c.ay);
    point(korven::krvCurveExtremityEnd, c.bx, c.by);
    if (const int32_t type = Obj(geometry).GeometryType();
        type != korven::krvGeometryTypeArc && type != korven::krvGeometryTypeCircle)
        return c;
    auto arc = query<korven::IGeoArc>(geometry);
    double mx = 0, my = 0;
    point(korven::krvCurveExtremityMiddle, mx, my);
    c.arc = true;
    frame.read(Obj(arc).CenterPoint(), c.cx, c.cy);
    c.r = arc->Radius();
    c.a0 = std::atan2(c.ay - c.cy, c.ax - c.cx);
    double ccw = std::atan2(c.by - c.cy, c.bx - c.cx) - c.a0;
    while (ccw <= 0)
        ccw += 2 * kPi;
    // The middle point tells which way round the arc runs.
    double turn = std::atan2(my - c.cy, mx - c.cx) - c.a0;
    while (turn < 0)
        turn += 2 * kPi;
    c.sweep = turn <= ccw ? ccw : ccw - 2 * kPi;
    return c;
}

// A point lies on an element this near, and ends this near are joined.
constexpr double kOnElement = 1e-7;
constexpr double kJoined = 1e-6;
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
// How far a corner may reach from what it joins: beyond the extent of the chain and its offset
// by no more than this many times the distance. Two lines meet within 3.9 times the distance of
// the chain's corner where they turn by 165 degrees.
constexpr double kReachDistances = 4;
// The least share of the host's offset a corner keeps: the offset is what the user asked for.
constexpr double kOffsetShareKept = 0.1;
// Points of a piece looked at for whether it runs along an element.
constexpr int kOverlapSamples = 8;

// Where two curves meet: their crossings and touches, and the ends of either that lie on the
// other (so an overlap shows by its ends).
std::vector<std::pair<double, double>>
MeetingPoints(korven::IGeometryUtility &utility, const Ref<korven::IGeometry> &a,
              const PlaneCurve &curveA, const Ref<korven::IGeometry> &b, const PlaneCurve &curveB) {
    std::vector<std::pair<double, double>> found;
    for (const auto &x : utility.Intersect(a, b))
        found.emplace_back(Obj(x).X(), x->Y());
    for (const auto &[from, to] : {std::pair{&curveA, &curveB}, std::pair{&curveB, &curveA}})
        for (const double t : {0.0, 1.0}) {
            double x = 0, y = 0;
            from->at(t, x, y);
            if (to->distance(x, y) <= kOnElement)
                found.emplace_back(x, y);
        }
    std::vector<std::pair<double, double>> meetings;
    for (const auto &point : found)
        if (curveA.distance(point.first, point.second) <= kOnElement &&
            curveB.distance(point.first, point.second) <= kOnElement)
            meetings.push_back(point);
    return meetings;
}

// Whether c lies on the line or circle of carrier.
bool OnCarrier(const PlaneCurve &carrier, const PlaneCurve &c) {
    if (carrier.arc != c.arc)
        return false;
    const double length = carrier.length();
    for (const double t : {0.0, 0.5, 1.0}) {
        double x = 0, y = 0;
        c.at(t, x, y);
        const double off = carrier.arc
                               ? std::abs(std::hypot(x - carrier.cx, y - carrier.cy) - carrier.r)
                           : length > 0 ? std::abs((carrier.bx - carrier.ax) * (y - carrier.ay) -
                                                   (carrier.by - carrier.ay) * (x - carrier.ax)) /
                                              length
                                        : std::hypot(x - carrier.ax, y - carrier.ay);
        if (off > kJoined)
            return false;
    }
    return true;
}

// Whether c runs along a stretch of element, not only touching it.
bool Overlaps(const PlaneCurve &element, const PlaneCurve &c) {
    if (!OnCarrier(element, c))
        return false;
    for (int k = 0; k < kOverlapSamples; ++k) {
        double x = 0, y = 0;
        c.at((k + 0.5) / kOverlapSamples, x, y);
        if (element.distance(x, y) <= kJoined)
            return true;
    }
    return false;
}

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

// Which of the corner's two elements makes it unsound, F or S; both where it is the corner's own
// piece.
struct Unsound {
    bool f = false, s = false;
    explicit operator bool() const { return f || s; }
};

// Whether the corner's pieces cross, touch or run back over another element of the contour it
// writes, and, where Look Ahead kept the offset clear of the stretch, whether the offset element
// extended by the corner comes nearer the stretch than the distance. A meeting on what the
// element already was (the host's offset crossing itself or the chain beside it) is not the
// corner's doing, unless it lies on what the start corner added, its pieces or its extension of
// the offset element: the start corner never saw the part after the stretch, so the end corner
// also holds what it added against that part.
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
    // once it has been further.
    const PlaneCurve &neighbour = side.start() ? f : s;
    const PlaneCurve extended = PlaneCurveOf(pieces[static_cast<std::size_t>(neighbourPiece)]);
    double furthest = 0;
    int along = 0; // samples of the extension within a tenth of the distance of the stretch
    for (int step = 0; !lineForNeighbour && step <= kClearanceSamples; ++step) {
        const int k = side.start() ? step : kClearanceSamples - step;
        double x = 0, y = 0;
        extended.at(static_cast<double>(k) / kClearanceSamples, x, y);
        if (neighbour.distance(x, y) <= kOnElement)
            continue;
        const double nearest = nearestToStretch(x, y);
        if (nearest < clearance && furthest > nearest + kJoined) {
            blame(neighbourPiece);
            break;
        }
        along += nearest < kAlongShare * modOffset.gOffsetDistance;
        furthest = std::max(furthest, nearest);
    }
    for (const Written &w : written) {
        if (w.piece == own && NearestBeyond(w.curve, original, stretch) < clearance)
            blame(own);
    }
    // Where the offset element gave way (or keeps less than kOffsetShareKept of the host's), the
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
                             kOffsetMinSize) < kOffsetShareKept * hostOwn.length();
    }
    return unsound;
}

// The convex hull round curves in the work plane: how far a point lies beyond it, and how far
// it is across, do not depend on where the part is drawn or how it is turned (a box's would).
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
    // 0 inside the hull.
    double outside(double x, double y) {
        const auto &h = hull();
        if (h.empty())
            return 0;
        bool inside = h.size() > 2;
        double nearest = HUGE_VAL;
        for (std::size_t i = 0; i < h.size(); ++i) {
            const auto &[ax, ay] = h[i];
            const auto &[bx, by] = h[(i + 1) % h.size()];
            inside = inside && (bx - ax) * (y - ay) - (by - ay) * (x - ax) >= 0;
            PlaneCurve edge;
            edge.ax = ax;
            edge.ay = ay;
            edge.bx = bx;
            edge.by = by;
            nearest = std::min(nearest, edge.distance(x, y));
        }
        return inside ? 0 : nearest;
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

// Whether the corner lands far from the stretch it joins: a piece beyond the extent of the chain
// and the host's offset by more than kReachDistances times the distance, an element extended by
// more than the chain is across, or less than kOffsetShareKept of the host's offset left once
// the corner is made. The neighbour is blamed for what it cuts off the offset. Without a stretch
// (a corner step opened on chains of its own) there is nothing to be far from.
Unsound CheckReach(const Side &side, const CornerElements &e, const Pieces &pieces, bool replacesF,
                   bool replacesS, bool lineForNeighbour) {
    if (!modOffset.gOffsetArea)
        return {};
    Extent chain;
    for (const auto *part :
         {&modOffset.gOffsetBefore, &modOffset.gOffsetArea, &modOffset.gOffsetAfter})
        chain.add(*part);
    Extent all = chain;
    all.add(modOffset.gOffsetResult);
    std::vector<PlaneCurve> offset;
    double offsetLength = 0;
    for (int32_t i = 1; i <= CountOf(modOffset.gOffsetResult); ++i) {
        offset.push_back(PlaneCurveOf(modOffset.gOffsetResult->ElementGeometry(i)));
        offsetLength += offset.back().length();
    }
    Unsound far;
    const auto blame = [&](int piece) {
        far.f = far.f || piece != 1;
        far.s = far.s || piece != 0;
    };
    const PlaneCurve elements[] = {PlaneCurveOf(e.f), PlaneCurveOf(e.s)};
    const double reach = kReachDistances * modOffset.gOffsetDistance;
    // What the corner made or cut of the offset; each offset element is measured along itself,
    // so that a short one is measured as finely as a long one.
    std::vector<PlaneCurve> cut;
    for (const int piece : {0, 2, 1}) {
        const PlaneCurve c = PlaneCurveOf(pieces[static_cast<std::size_t>(piece)]);
        if (c.size() <= kOffsetMinSize)
            continue;
        cut.push_back(c);
        for (int k = 0; k <= kClearanceSamples; ++k) {
            double x = 0, y = 0;
            c.at(static_cast<double>(k) / kClearanceSamples, x, y);
            if (all.outside(x, y) > reach) {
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
    // one the start corner cut.
    double kept = 0;
    if (side.start()) {
        for (int32_t i = e.own + replacesS; i <= CountOf(modOffset.gOffsetResult); ++i)
            kept += offset[static_cast<std::size_t>(i - 1)].length();
    } else {
        for (int32_t i = gSnapshotCornerElements + 1; i <= e.own - replacesF; ++i) {
            const PlaneCurve c = PlaneCurveOf(modOffset.gOffsetStartSnapshot->ElementGeometry(i));
            if (i == gSnapshotCornerElements + 1)
                cut.push_back(c);
            else
                kept += c.length();
        }
    }
    for (const PlaneCurve &o : offset)
        kept += LengthOn(o, cut);
    if (kept < kOffsetShareKept * offsetLength)
        blame(side.start() ? 0 : 1);
    return far;
}

// ---- the other crossing of the two elements' lines or circles

// The plane of an arc among the two elements, about its centre; none where both are segments,
// whose lines cross once at most.
std::optional<PlaneFrame> ArcPlane(const Ref<korven::IGeometry> &a,
                                   const Ref<korven::IGeometry> &b) {
    for (const auto &g : {a, b}) {
        if (const int32_t type = Obj(g).GeometryType();
            type != korven::krvGeometryTypeArc && type != korven::krvGeometryTypeCircle)
            continue;
        auto arc = query<korven::IGeoArc>(g);
        PlaneFrame frame;
        frame.world = false;
        auto centre = Obj(arc).CenterPoint();
        auto u = arc->UAxis(), v = arc->VAxis();
        frame.o[0] = Obj(centre).X();
        frame.o[1] = centre->Y();
        frame.o[2] = centre->Z();
        frame.u[0] = Obj(u).X();
        frame.u[1] = u->Y();
        frame.u[2] = u->Z();
        frame.v[0] = Obj(v).X();
        frame.v[1] = v->Y();
        frame.v[2] = v->Z();
        return frame;
    }
    return std::nullopt;
}

// The two points where a line and a circle, or two circles, cross; none where they only touch
// or never meet.
std::vector<std::pair<double, double>> TwoCrossings(const PlaneCurve &p, const PlaneCurve &q) {
    if (p.arc != q.arc) {
        const PlaneCurve &line = p.arc ? q : p, &circle = p.arc ? p : q;
        const double len = line.length();
        if (len <= 0)
            return {};
        const double ux = (line.bx - line.ax) / len, uy = (line.by - line.ay) / len;
        const double along = (circle.cx - line.ax) * ux + (circle.cy - line.ay) * uy;
        const double fx = line.ax + ux * along, fy = line.ay + uy * along;
        const double h = std::hypot(circle.cx - fx, circle.cy - fy);
        if (h >= circle.r)
            return {};
        const double w = std::sqrt(circle.r * circle.r - h * h);
        return {{fx + ux * w, fy + uy * w}, {fx - ux * w, fy - uy * w}};
    }
    if (!p.arc)
        return {};
    const double d = std::hypot(q.cx - p.cx, q.cy - p.cy);
    if (d <= 0 || d >= p.r + q.r || d <= std::abs(p.r - q.r))
        return {};
    const double ux = (q.cx - p.cx) / d, uy = (q.cy - p.cy) / d;
    const double along = (d * d + p.r * p.r - q.r * q.r) / (2 * d);
    const double h = std::sqrt(std::max(0.0, p.r * p.r - along * along));
    const double mx = p.cx + ux * along, my = p.cy + uy * along;
    return {{mx - uy * h, my + ux * h}, {mx + uy * h, my - ux * h}};
}

// Where a point of the curve's line or circle lies along the curve: 0 at its start, 1 at its
// end; a point off an arc counts from the nearer of its ends.
double ParameterAlong(const PlaneCurve &c, double x, double y) {
    if (!c.arc) {
        const double dx = c.bx - c.ax, dy = c.by - c.ay;
        return ((x - c.ax) * dx + (y - c.ay) * dy) / (dx * dx + dy * dy);
    }
    const double sweep = std::abs(c.sweep);
    double turn =
        std::fmod((c.sweep > 0 ? 1 : -1) * (std::atan2(y - c.cy, x - c.cx) - c.a0), 2 * kPi);
    if (turn < 0)
        turn += 2 * kPi;
    if (turn > sweep && turn - sweep > 2 * kPi - turn)
        turn -= 2 * kPi;
    return turn / sweep;
}

// A new copy of F's or S's geometry, to be changed without changing the element.
Ref<korven::IGeometry> CopyOfElement(const Side &side, const CornerElements &e, bool first) {
    if (side.start())
        return first ? Obj(modOffset.gOffsetBefore).ElementGeometry(e.index)
                     : Obj(modOffset.gOffsetResult).ElementGeometry(e.own);
    return first ? Obj(modOffset.gOffsetStartSnapshot).ElementGeometry(e.own)
                 : Obj(modOffset.gOffsetAfter).ElementGeometry(e.index);
}

// F and S as the host is to have them for a corner at the other crossing of their lines or
// circles: where it lies beyond F's end or before S's start, a copy taken on to it, so that
// the host meets there. None where the lines or circles cross once or not at all, where the
// crossing the host took (`corner`) is neither of the two, or where the other lies at or beyond
// F's start or S's end, or half a turn or more round an arc.
struct CrossingElements {
    Ref<korven::IGeometry> f, s;
};

std::optional<CrossingElements> AtOtherCrossing(const Side &side, const CornerElements &e,
                                                const Ref<korven::IGeoPoint> &corner) {
    const auto plane = ArcPlane(e.f, e.s);
    if (!plane)
        return std::nullopt;
    const PlaneCurve f = PlaneCurveOf(e.f, *plane), s = PlaneCurveOf(e.s, *plane);
    double cx = 0, cy = 0;
    plane->read(corner, cx, cy);
    const auto crossings = TwoCrossings(f, s);
    std::optional<std::pair<double, double>> other;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const auto &[x, y] = crossings[k];
        if (std::hypot(x - cx, y - cy) <= kJoined)
            other = crossings[1 - k];
    }
    if (!other)
        return std::nullopt;
    const double tF = ParameterAlong(f, other->first, other->second);
    const double tS = ParameterAlong(s, other->first, other->second);
    const double lengthF = f.length(), lengthS = s.length();
    if (tF * lengthF <= kOffsetMinSize || (1 - tS) * lengthS <= kOffsetMinSize)
        return std::nullopt;
    const auto halfTurn = [](const PlaneCurve &c, double beyond) {
        return c.arc && beyond * std::abs(c.sweep) >= kPi;
    };
    if (halfTurn(f, tF - 1) || halfTurn(s, -tS))
        return std::nullopt;
    double at[3];
    plane->place(other->first, other->second, at);
    const auto takenOn = [&](bool first, int32_t end) {
        auto copy = CopyOfElement(side, e, first);
        auto point = GetGeoExtremity(copy, end);
        Obj(point).SetXYZ(at[0], at[1], at[2]);
        Obj(query<korven::ICurve>(copy)).SetExtremityPoint(point, end);
        return copy;
    };
    return CrossingElements{
        (tF - 1) * lengthF > kOffsetMinSize ? takenOn(true, korven::krvCurveExtremityEnd) : e.f,
        -tS * lengthS > kOffsetMinSize ? takenOn(false, korven::krvCurveExtremityStart) : e.s};
}

// Whether the pieces join what stays of the chain: piece 0 leaves from where the part before the
// corner ends (F's far point when it takes F's place, else F's end), and piece 1 arrives where
// the part after it starts. A chamfer by angle that falls back on its line misses that where the
// line meets the other element only behind its own start.
bool PiecesJoin(const Pieces &pieces, const CornerElements &e, bool replacesF, bool replacesS) {
    return DistanceToPoint(GetGeoExtremity(pieces[0], korven::krvCurveExtremityStart),
                           replacesF ? e.farF : e.nearF) < kOffsetMinSize &&
           DistanceToPoint(GetGeoExtremity(pieces[1], korven::krvCurveExtremityEnd),
                           replacesS ? e.farS : e.nearS) < kOffsetMinSize;
}

// The corner built into the working chain, with F and S handed to the host as `at` has them
// (none: as they are); otherwise, with nothing changed, none where its pieces cannot be made or
// would leave a gap, or the element to give up where they would make an unsound contour.
Unsound ApplyCorner(const Side &side, const CornerElements &e, const CrossingElements *at,
                    int16_t mode, double value1, double value2, bool &built) {
    built = false;
    CornerElements call = e;
    if (at) {
        call.f = at->f;
        call.s = at->s;
    }
    const auto givenF = call.f, givenS = call.s;
    Pieces pieces;
    try {
        // A chamfer by angle falls back on its line only where the host takes the crossing.
        pieces = CornerPieces(side, call, mode, value1, value2, !at);
    } catch (const korven::HostError &error) {
        if (!CornerRefused(error))
            throw;
        return {};
    }
    if (pieces.size() < 3)
        return {};
    const bool replacesF = Replaces(pieces[0], korven::krvCurveExtremityStart, e.f, e.farF);
    const bool replacesS = Replaces(pieces[1], korven::krvCurveExtremityEnd, e.s, e.farS);
    if (!PiecesJoin(pieces, e, replacesF, replacesS))
        return {};
    // A chamfer by angle made against its line: the line is new, nothing of it was there before.
    // At the other crossing no meeting is excused as the elements' own: the host's crossing
    // leaves another corner to make.
    // The chamfer by angle's line, where it stands for the neighbour, extends nothing.
    const bool lineForNeighbour = side.start() ? call.f != givenF : call.s != givenS;
    bool runsAlong = false;
    if (const Unsound unsound =
            CheckCorner(side, e, pieces, replacesF, replacesS, at || call.f != givenF,
                        at || call.s != givenS, lineForNeighbour, runsAlong))
        return unsound;
    if (const Unsound far = CheckReach(side, e, pieces, replacesF, replacesS, lineForNeighbour))
        return far;
    if (runsAlong)
        return {true, true};

    DeleteWorkingChain(side.kept);
    DeleteWorkingChain(modOffset.gOffsetChain);
    Ref<korven::IPoint> startPoint;
    if (side.start()) {
        AppendElements(modOffset.gOffsetBeforeKept, modOffset.gOffsetBefore, 1,
                       e.index - replacesF);
        startPoint = modOffset.gOffsetBeforeKept
                         ? GetObjectExtremity(ElementOf(modOffset.gOffsetBeforeKept,
                                                        CountOf(modOffset.gOffsetBeforeKept)),
                                              korven::krvExtremityEnd)
                         : GetObjectExtremity(ElementOf(modOffset.gOffsetBefore, 1),
                                              korven::krvExtremityStart);
    } else {
        AppendElements(modOffset.gOffsetAfterKept, modOffset.gOffsetAfter, e.index + replacesS,
                       CountOf(modOffset.gOffsetAfter));
        AppendElements(modOffset.gOffsetChain, modOffset.gOffsetStartSnapshot, 1,
                       e.own - replacesF);
        startPoint = modOffset.gOffsetChain
                         ? GetObjectExtremity(
                               ElementOf(modOffset.gOffsetChain, CountOf(modOffset.gOffsetChain)),
                               korven::krvExtremityEnd)
                         : GetObjectExtremity(ElementOf(modOffset.gOffsetStartSnapshot, 1),
                                              korven::krvExtremityStart);
    }
    AppendCornerPiece(0, pieces, startPoint);
    AppendCornerPiece(2, pieces, startPoint);
    // What the start corner made in front of the stretch: piece 1 too, unless it is the offset
    // element cut back.
    int32_t made = modOffset.gOffsetChain ? CountOf(modOffset.gOffsetChain) : 0;
    AppendCornerPiece(1, pieces, startPoint);
    if (!replacesS && modOffset.gOffsetChain)
        made = CountOf(modOffset.gOffsetChain);
    if (side.start())
        AppendElements(modOffset.gOffsetChain, modOffset.gOffsetResult, e.own + replacesS,
                       CountOf(modOffset.gOffsetResult));
    ColorCorner(side);
    Refresh();
    if (side.start()) {
        SnapshotOffsetChain();
        gSnapshotCornerElements = made;
    }
    built = true;
    return {};
}

} // namespace

void ResetCorner(CornerSide which) {
    const Side side = SideOf(which);
    DeleteWorkingChain(side.kept);
    // The working chain loses the end corner too when it starts again before the stretch, so
    // what was kept after the end corner goes with it.
    if (side.start())
        DeleteWorkingChain(modOffset.gOffsetAfterKept);
    DeleteWorkingChain(modOffset.gOffsetChain);
    AppendElements(modOffset.gOffsetChain, side.source, 1, CountOf(side.source));
    Refresh();
}

bool CornerBeyondElement() {
    return gCornerBeyondElement;
}

bool CornerElementsApart() {
    return gCornerElementsApart;
}

bool BuildCorner(CornerSide which, int16_t mode, double value1, double value2) {
    const Side side = SideOf(which);
    gCornerBeyondElement = false;
    gCornerElementsApart = false;
    ResetCorner(which);
    try {
        // A corner that cannot be made, or is unsound, gives up the element that makes it so
        // and tries the next one.
        const CornerRange range(side);
        int32_t index = side.index;
        int32_t own = range.firstOwn;
        // The neighbour the next offset element is tried with first: the chosen one, until it
        // is ruled out.
        int32_t neighbourFirst = index;
        bool apart = false; // the chosen elements never meet
        for (;;) {
            const CornerElements e = TakeCornerElements(side, index, own);
            const auto reach = ReachOfTrim(side, e);
            const bool beyond = reach && !(reach->neighbour && reach->own);
            bool built = false;
            Unsound unsound;
            if (!beyond) {
                unsound = ApplyCorner(side, e, nullptr, mode, value1, value2, built);
                if (built)
                    break;
            }
            // Where the crossing the host took lies at or beyond a far end, or the corner cannot
            // be made there, the other crossing of the two elements' lines or circles.
            if (reach && !unsound) {
                if (const auto at = AtOtherCrossing(side, e, reach->corner)) {
                    (void)ApplyCorner(side, e, &*at, mode, value1, value2, built);
                    if (built)
                        break;
                }
            }
            if (beyond) {
                // A corner at or beyond the far end of the chosen neighbour is made with the
                // element beyond it; one at or beyond the far end of the offset element with
                // the next element of the stretch.
                if (!reach->neighbour && !range.nextNeighbour(index)) {
                    gCornerBeyondElement = true;
                    return false;
                }
                if (!reach->own && !range.nextOwn(own))
                    return false;
                if (!reach->neighbour)
                    neighbourFirst = index;
                continue;
            }
            if (!unsound) {
                // The two never meet, or no corner of them can be made at either crossing: the
                // element beyond the neighbour, else the next element of the stretch with the
                // neighbour tried first.
                apart = apart || (!reach && index == side.index && own == range.firstOwn);
                if (index == neighbourFirst && range.nextNeighbour(index))
                    continue;
                if (range.nextOwn(own)) {
                    index = neighbourFirst;
                    continue;
                }
                gCornerElementsApart = apart;
                return false;
            }
            const bool neighbour = side.start() ? unsound.f : unsound.s;
            const bool offset = side.start() ? unsound.s : unsound.f;
            if ((neighbour && offset) || (neighbour && !range.nextNeighbour(index)) ||
                (offset && !range.nextOwn(own)))
                return false;
            if (neighbour)
                neighbourFirst = index;
        }
    } catch (const korven::HostError &) {
        // A fault of the host, not of the values: it goes on in the host's words.
        korven::resumeNext([which] { ResetCorner(which); });
        throw;
    }
    return true;
}

bool ConnectCorner(CornerSide which) {
    const Side side = SideOf(which);
    ResetCorner(which);
    // The open end before the gap and the open end after it.
    auto before = side.start() ? ElementOf(modOffset.gOffsetBefore, modOffset.gOffsetStartIndex)
                               : ElementOf(modOffset.gOffsetChain, CountOf(modOffset.gOffsetChain));
    auto after = side.start() ? ElementOf(modOffset.gOffsetChain, 1)
                              : ElementOf(modOffset.gOffsetAfter, modOffset.gOffsetEndIndex);
    if (GeometriesIntersect(query<korven::IGeometry>(before), query<korven::IGeometry>(after)))
        return false;
    auto from = GetObjectExtremity(before, korven::krvExtremityEnd);
    auto segment = TransientSegment(from, GetObjectExtremity(after, korven::krvExtremityStart));

    DeleteWorkingChain(side.kept);
    DeleteWorkingChain(modOffset.gOffsetChain);
    if (side.start()) {
        AppendElements(modOffset.gOffsetBeforeKept, modOffset.gOffsetBefore, 1,
                       modOffset.gOffsetStartIndex);
        modOffset.gOffsetChain = NewChainAt(segment->Extremity(korven::krvExtremityStart));
        modOffset.gOffsetChain->Add(segment);
        AppendElements(modOffset.gOffsetChain, modOffset.gOffsetResult, 1,
                       CountOf(modOffset.gOffsetResult));
    } else {
        AppendElements(modOffset.gOffsetAfterKept, modOffset.gOffsetAfter,
                       modOffset.gOffsetEndIndex, CountOf(modOffset.gOffsetAfter));
        AppendElements(modOffset.gOffsetChain, modOffset.gOffsetStartSnapshot, 1,
                       CountOf(modOffset.gOffsetStartSnapshot));
        if (!modOffset.gOffsetChain)
            modOffset.gOffsetChain = NewChainAt(segment->Extremity(korven::krvExtremityStart));
        modOffset.gOffsetChain->Add(segment);
    }
    ColorCorner(side);
    Refresh();
    if (side.start()) {
        SnapshotOffsetChain();
        gSnapshotCornerElements = 1;
    }
    return true;
}

void ShowCorner(CornerSide which) {
    const Side side = SideOf(which);
    if (!side.part)
        return;
    if (!side.start() && !modOffset.gOffsetStartSnapshot)
        SnapshotOffsetChain();
    ResetCorner(which);
    DeleteMarker(modOffset.gOffsetMarkerIn);
    DeleteMarker(modOffset.gOffsetMarkerOut);
    if (side.start()) {
        modOffset.gOffsetStartIndex = CountOf(modOffset.gOffsetBefore);
        modOffset.gOffsetMarkerIn = MakeMarker(
            ElementOf(modOffset.gOffsetBefore, modOffset.gOffsetStartIndex), kCornerMarkerWeight);
        modOffset.gOffsetMarkerOut =
            MakeMarker(ElementOf(modOffset.gOffsetChain, 1), kCornerMarkerWeight);
    } else {
        modOffset.gOffsetEndIndex = 1;
        modOffset.gOffsetMarkerOut =
            MakeMarker(ElementOf(modOffset.gOffsetAfter, 1), kCornerMarkerWeight);
        modOffset.gOffsetMarkerIn =
            MakeMarker(ElementOf(modOffset.gOffsetChain, CountOf(modOffset.gOffsetChain)),
                       kCornerMarkerWeight);
    }
    Refresh();
}

void ChangeCornerElement(CornerSide which) {
    const Side side = SideOf(which);
    ResetCorner(which);
    int32_t index = 0;
    Ref<korven::IUnknown> picked;
    korven::resumeNext([&] {
        Obj(ActiveDocument())
            .PickElement(GetText(side.start() ? kNewEndElementText : kNewStartElementText), index,
                         {korven::krvGraphicTypeFeatureChain}, picked);
    });
    if (!picked)
        return;
    if (!IsSameObject(query<korven::IGraphicObject>(picked),
                      query<korven::IGraphicObject>(side.part))) {
        platform::MsgBox(GetText(side.start() ? kPickBeforeText : kPickAfterText),
                         platform::vbOKCancel, GetText(kErrorTitleText));
        return;
    }
    side.index = index;
    auto &marker = side.start() ? modOffset.gOffsetMarkerIn : modOffset.gOffsetMarkerOut;
    DeleteMarker(marker);
    marker = MakeMarker(ElementOf(side.part, index), modOffset.gOffsetMarkerWeight);
    Refresh();
}

void SnapshotOffsetChain() {
    DeleteWorkingChain(modOffset.gOffsetStartSnapshot);
    AppendElements(modOffset.gOffsetStartSnapshot, modOffset.gOffsetChain, 1,
                   CountOf(modOffset.gOffsetChain));
    gSnapshotCornerElements = 0;
    HideOriginal(query<korven::IGraphicObject>(modOffset.gOffsetStartSnapshot),
                 modOffset.gOffsetHideLayer);
    Obj(query<korven::IFeature>(modOffset.gOffsetStartSnapshot)).setName(kSnapshotName);
}

void AppendCornerPiece(int32_t index, const std::vector<Ref<korven::IGeometry>> &pieces,
                       const Ref<korven::IPoint> &startPoint) {
    const auto &piece = pieces.at(static_cast<std::size_t>(index));
    Ref<korven::IUnknown> made;
    double size = 0;
    if (const int32_t type = Obj(piece).GeometryType();
        type == korven::krvGeometryTypeArc || type == korven::krvGeometryTypeCircle) {
        auto arc = CreateArc(query<korven::IGeoArc>(piece), true);
        size = Obj(arc).Radius();
        made = arc;
    } else {
        auto segment = CreateSegment(query<korven::IGeoSegment>(piece), true);
        size = Obj(segment).Length();
        made = segment;
    }
    if (size <= kOffsetMinSize)
        return;
    if (!modOffset.gOffsetChain)
        modOffset.gOffsetChain = NewChainAt(startPoint);
    modOffset.gOffsetChain->Add(made);
}

bool StartTrim() {
    return BuildStartCorner(eCornerTrim, 0, 0);
}
bool StartFillet(double radius) {
    return BuildStartCorner(eCornerFillet, radius, 0);
}
bool StartChamferAngle(double distance, double angle) {
    return BuildStartCorner(eCornerChamferAngle, distance, angle);
}
bool StartChamferDistance(double distance1, double distance2) {
    return BuildStartCorner(eCornerChamferDistance, distance1, distance2);
}
bool EndTrim() {
    return BuildEndCorner(eCornerTrim, 0, 0);
}
bool EndFillet(double radius) {
    return BuildEndCorner(eCornerFillet, radius, 0);
}
bool EndChamferAngle(double distance, double angle) {
    return BuildEndCorner(eCornerChamferAngle, distance, angle);
}
bool EndChamferDistance(double distance1, double distance2) {
    return BuildEndCorner(eCornerChamferDistance, distance1, distance2);
}

} // namespace olvek
