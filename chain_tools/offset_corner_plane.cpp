/*
 * Works out the plane a chain lies in and flattens host curves into PlaneCurve records in that
 * frame, so the corner checks can intersect, compare and measure them in two dimensions.
 * CornerPlaneOf gives the frame, PlaneCurveOf reads each curve in it, and the rest work on the
 * flat records alone, except MeetingPoints, which takes the host's own intersections and reads
 * them in gCornerPlane. A failed frame comes back default-built, and ArcPlane gives an arc's own
 * frame instead.
 */
#include "chain_tools/offset_corner_plane.h"

#include "chain_tools/offset_corner_parts.h"
#include "korven/constants.h"
#include "korven/drawn_objects.h"
#include "korven/host_error.h"
#include "korven/work_planes.h"

namespace olvek::offset_corner {

using korven::Obj;
using korven::query;
using korven::Ref;

// The frame MeetingPoints reads host intersection points in, so the PlaneCurves passed to it must
// be read in this same frame.
PlaneFrame gCornerPlane;

// Falls back to a default frame (return {}) where the chain is empty, its plane cannot be read, an
// axis has zero length, or any element end lies farther than kJoined from the first end's level
// along the plane's normal.
PlaneFrame CornerPlaneOf(const Ref<korven::IFeatureChain> &chain) {
    if (!chain || CountOf(chain) == 0)
        return {};
    PlaneFrame frame;
    try {
        auto plane = Obj(chain).WorkPlane();
        const double u[3] = {Obj(plane).Ux(), plane->Uy(), plane->Uz()};
        const double v[3] = {plane->Vx(), plane->Vy(), plane->Vz()};
        // Each axis is scaled to unit length below, so a zero-length axis cannot give a frame.
        const double lu = std::hypot(u[0], u[1], u[2]), lv = std::hypot(v[0], v[1], v[2]);
        if (!(lu > 0 && lv > 0))
            return {};
        frame.world = false;
        frame.o[0] = plane->X();
        frame.o[1] = plane->Y();
        frame.o[2] = plane->Z();
        for (int k = 0; k < 3; ++k) {
            frame.u[k] = u[k] / lu;
            frame.v[k] = v[k] / lv;
        }
    } catch (const korven::HostError &) {
        return {}; // a chain without a plane that can be read
    }
    // Its elements lie parallel to the plane: their ends lie equally far along its normal.
    const double n[3] = {frame.u[1] * frame.v[2] - frame.u[2] * frame.v[1],
                         frame.u[2] * frame.v[0] - frame.u[0] * frame.v[2],
                         frame.u[0] * frame.v[1] - frame.u[1] * frame.v[0]};
    // Level of the first end met along the normal; every later end of every element is held within
    // kJoined of it.
    std::optional<double> level;
    for (int32_t i = 1; i <= CountOf(chain); ++i) {
        // Held here: the host may hand out a geometry no one else keeps.
        const auto geometry = query<korven::ICurve>(chain->ElementGeometry(i));
        auto &curve = Obj(geometry);
        for (const int32_t end : {korven::krvCurveExtremityStart, korven::krvCurveExtremityEnd}) {
            auto p = curve.ExtremityPoint(end);
            const double along = Obj(p).X() * n[0] + p->Y() * n[1] + p->Z() * n[2];
            if (!level)
                level = along;
            else if (std::abs(along - *level) > kJoined)
                return {};
        }
    }
    return frame;
}

// Lines keep only their two ends. Arcs and circles also get centre, radius, start angle a0 and a
// signed sweep: positive counterclockwise, negative clockwise.
PlaneCurve PlaneCurveOf(const Ref<korven::IGeometry> &geometry, const PlaneFrame &frame) {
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
    // Counterclockwise turn from start to end, in (0, 2π]; a full circle, whose ends coincide,
    // gets 2π.
    double ccw = std::atan2(c.by - c.cy, c.bx - c.cx) - c.a0;
    while (ccw <= 0)
        ccw += 2 * kPi;
    // The middle point tells which way round the arc runs.
    double turn = std::atan2(my - c.cy, mx - c.cx) - c.a0;
    while (turn < 0)
        turn += 2 * kPi;
    // Example: start at angle 0, end at π/2, so ccw is π/2. A middle at π/4 lies within that turn,
    // giving a sweep of π/2. A middle at −3π/4 gives a turn of 5π/4, so the sweep is π/2 − 2π =
    // −3π/2, clockwise.
    c.sweep = turn <= ccw ? ccw : ccw - 2 * kPi;
    return c;
}

// Points where a and b meet within kOnElement of both. Besides the host's intersections, it adds
// each curve's ends that lie on the other, so touching ends still count. The same point can be
// listed more than once, since no duplicates are removed.
std::vector<std::pair<double, double>>
MeetingPoints(korven::IGeometryUtility &utility, const Ref<korven::IGeometry> &a,
              const PlaneCurve &curveA, const Ref<korven::IGeometry> &b, const PlaneCurve &curveB) {
    std::vector<std::pair<double, double>> found;
    for (const auto &x : utility.Intersect(a, b)) {
        double px = 0, py = 0;
        gCornerPlane.read(x, px, py);
        found.emplace_back(px, py);
    }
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

// Whether c lies on carrier's whole line or circle, not only its extent: c's start, middle and end
// must each be within kJoined of it. A zero-length carrier line is measured as its single point.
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

// Whether c lies on element's line or circle moved by distance: concentric with a radius differing
// by distance, or a line whose two ends are each distance from element's line. Zero-length element
// lines never qualify.
bool OffsetCarrier(const PlaneCurve &element, const PlaneCurve &c, double distance) {
    if (element.arc != c.arc)
        return false;
    if (element.arc)
        return std::hypot(element.cx - c.cx, element.cy - c.cy) <= kJoined &&
               std::abs(std::abs(element.r - c.r) - distance) <= kJoined;
    const double length = element.length();
    if (length <= 0)
        return false;
    const auto off = [&](double x, double y) {
        return std::abs((element.bx - element.ax) * (y - element.ay) -
                        (element.by - element.ay) * (x - element.ax)) /
               length;
    };
    return std::abs(off(c.ax, c.ay) - distance) <= kJoined &&
           std::abs(off(c.bx, c.by) - distance) <= kJoined;
}

// Whether the two share a run of nonzero length. Example: element from (0,0) to (10,0), c from
// (5,0) to (15,0). c's start lies on element (0), element's end lies on c (0.5), and c at 0.25 is
// (7.5,0), which is on element. Two pieces that only meet end to end give one point twice, and the
// pair is skipped as shorter than kJoined.
bool Overlaps(const PlaneCurve &element, const PlaneCurve &c) {
    if (!OnCarrier(element, c))
        return false;
    // What the two share on their line or circle runs between ends of theirs that lie on the
    // other; halfway along c between two such ends it lies on both, however short it is.
    std::vector<double> along; // on c, from its start
    if (element.distance(c.ax, c.ay) <= kJoined)
        along.push_back(0);
    if (element.distance(c.bx, c.by) <= kJoined)
        along.push_back(1);
    for (const auto &[x, y] :
         {std::pair{element.ax, element.ay}, std::pair{element.bx, element.by}})
        if (c.distance(x, y) <= kJoined)
            along.push_back(std::clamp(ParameterAlong(c, x, y), 0.0, 1.0));
    for (std::size_t i = 0; i < along.size(); ++i)
        for (std::size_t j = i + 1; j < along.size(); ++j) {
            if (std::abs(along[i] - along[j]) * c.length() <= kJoined)
                continue;
            double x = 0, y = 0;
            c.at((along[i] + along[j]) / 2, x, y);
            if (element.distance(x, y) <= kJoined)
                return true;
        }
    return false;
}

// The frame of whichever of a, b is first found to be an arc or circle: origin at its centre, axes
// its U and V as the host gives them, without scaling. The result is nullopt when neither is one.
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

namespace {

// Where a line and a circle, or two circles, meet: their crossings, and where `touching`, a touch
// within kOnElement (as two points that nearly coincide).
std::vector<std::pair<double, double>> CircleMeetings(const PlaneCurve &p, const PlaneCurve &q,
                                                      bool touching) {
    if (p.arc != q.arc) {
        // The line is taken as unbounded: the foot of the perpendicular from the centre and the
        // half chord w give crossings that may lie beyond the line's ends.
        const PlaneCurve &line = p.arc ? q : p, &circle = p.arc ? p : q;
        const double len = line.length();
        if (len <= 0)
            return {};
        const double ux = (line.bx - line.ax) / len, uy = (line.by - line.ay) / len;
        const double along = (circle.cx - line.ax) * ux + (circle.cy - line.ay) * uy;
        const double fx = line.ax + ux * along, fy = line.ay + uy * along;
        const double h = std::hypot(circle.cx - fx, circle.cy - fy);
        if (touching ? h > circle.r + kOnElement : h >= circle.r)
            return {};
        // Clamped at zero because a touch within kOnElement can have h slightly above r; the two
        // points then coincide at the foot.
        const double w = std::sqrt(std::max(0.0, circle.r * circle.r - h * h));
        return {{fx + ux * w, fy + uy * w}, {fx - ux * w, fy - uy * w}};
    }
    const double d = std::hypot(q.cx - p.cx, q.cy - p.cy);
    const bool apart =
        touching ? d < 1e-12 || d > p.r + q.r + kOnElement || d < std::abs(p.r - q.r) - kOnElement
                 : d <= 0 || d >= p.r + q.r || d <= std::abs(p.r - q.r);
    if (apart)
        return {};
    const double ux = (q.cx - p.cx) / d, uy = (q.cy - p.cy) / d;
    // Distance from p's centre to the common chord. Example: both radii 5, centres 6 apart, so
    // along = (36 + 25 − 25) / 12 = 3 and h = 4, giving (3,4) and (3,−4) with p at the origin.
    const double along = (d * d + p.r * p.r - q.r * q.r) / (2 * d);
    const double h = std::sqrt(std::max(0.0, p.r * p.r - along * along));
    const double mx = p.cx + ux * along, my = p.cy + uy * along;
    return {{mx - uy * h, my + ux * h}, {mx + uy * h, my - ux * h}};
}

} // namespace

// Strict crossings of the carriers of a line and a circle or of two circles; two lines give none.
std::vector<std::pair<double, double>> TwoCrossings(const PlaneCurve &p, const PlaneCurve &q) {
    if (!p.arc && !q.arc)
        return {};
    return CircleMeetings(p, q, false);
}

// Meetings of the unbounded carriers, touches included. For two lines, the one point comes from t
// along p, which may lie outside 0..1.
std::vector<std::pair<double, double>> CarrierMeetings(const PlaneCurve &p, const PlaneCurve &q) {
    if (p.arc || q.arc)
        return CircleMeetings(p, q, true);
    const double d1x = p.bx - p.ax, d1y = p.by - p.ay, d2x = q.bx - q.ax, d2y = q.by - q.ay;
    const double den = d1x * d2y - d1y * d2x;
    // Parallel when the directions part by no more than kDirectionKnown over the shorter one:
    // its ends, rounded where the part lies, tell its direction no better. A fixed angle would
    // make nearly parallel pieces meet far off, or not, by where the part is drawn.
    const double sine = std::abs(den) / (p.length() * q.length());
    // Example: lengths 10 and 100 with sine 0.001 put the shorter line's ends 0.01 off the other's
    // direction over its length; they count as crossing only if that exceeds kDirectionKnown.
    if (!(sine * std::min(p.length(), q.length()) > kDirectionKnown))
        return {};
    const double t = ((q.ax - p.ax) * d2y - (q.ay - p.ay) * d2x) / den;
    return {{p.ax + d1x * t, p.ay + d1y * t}};
}

// Position along c: 0 at its start, 1 at its end. Lines use the projection onto the carrier, which
// is not clamped.
double ParameterAlong(const PlaneCurve &c, double x, double y) {
    if (!c.arc) {
        const double dx = c.bx - c.ax, dy = c.by - c.ay;
        return ((x - c.ax) * dx + (y - c.ay) * dy) / (dx * dx + dy * dy);
    }
    const double sweep = std::abs(c.sweep);
    double turn = c.turn(x, y);
    // Past the end, a point nearer the start going back is given a negative turn. Example: sweep
    // π/2 and turn 3π/2 give π beyond the end against π/2 back, so the turn becomes −π/2 and the
    // result −1.
    if (turn > sweep && turn - sweep > 2 * kPi - turn)
        turn -= 2 * kPi;
    return turn / sweep;
}

} // namespace olvek::offset_corner
