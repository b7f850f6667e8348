/*
 * Implements the members of drawn curves, arcs, transient chain elements, points, lines and
 * circles by reading and writing the ChainElement or GraphicData each refers to. DrawnCurve serves
 * both kinds of element: segment members raise error 438 on an arc element, and arc members raise
 * it on a segment. For elliptical elements, the extremities and the length are computed here;
 * other geometry questions go to a curve that makeCurve builds from the element's piece. Arc edits
 * go through editArcElement. Circles, lines and points read the first chain element or first point
 * of their graphic and raise when it is missing.
 */
#include "host_sim/drawn_objects.h"

#include "host_sim/document.h"
#include "host_sim/drawn_helpers.h"
#include "host_sim/feature_recognition.h"
#include "host_sim/solid_faces.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hostsim {

using namespace drawn;

// --- curves of any kind

void editArcElement(const std::shared_ptr<HostCore> &core, ChainElement &element,
                    const std::function<void(SimArcCurve &)> &edit) {
    // Works on a SimArcCurve built from the element's piece and lets the caller's lambda change
    // it. It then rebuilds a ChainElement from the changed piece with editedElement. The stored
    // element is overwritten only after requireFinite has checked the rebuilt one, so if that
    // check raises, the element keeps its previous value.
    SimArcCurve curve(core, hostPiece(element));
    edit(curve);
    ChainElement edited = editedElement(element, curve.piece());
    requireFinite(edited, "IArc");
    element = std::move(edited);
}

// Enters the member before fetching the element, so the call is recorded even when it then raises
// 438 because the element is an arc. The element is returned only for segments.
const ChainElement &DrawnCurve::segmentElement(const char *member) const {
    curveCore_->enter(member);
    const ChainElement &e = curveElement();
    if (e.arc)
        korven::raiseError(kErrNoSuchMember);
    return e;
}

// Counterpart of segmentElement for arcs, but it calls enter only on the failing path, just before
// raising 438 for a segment. Callers that succeed must enter the member themselves, as
// CenterPoint, Radius, StartAngle and the axis getters do. It returns a mutable reference although
// the method is const, which lets the setters edit the element in place.
ChainElement &DrawnCurve::arcElement(const char *member) const {
    ChainElement &e = curveElement();
    if (!e.arc) {
        curveCore_->enter(member);
        korven::raiseError(kErrNoSuchMember);
    }
    return e;
}

void DrawnCurve::GetExtremityPoints(korven::Ref<korven::IGeoPoint> &start,
                                    korven::Ref<korven::IGeoPoint> &end) {
    // Elliptical elements are answered from their own start and end angles; any other element is
    // turned into a curve by makeCurve, and that curve is asked instead.
    if (auto e = hostEllipseOf(curveElement())) {
        curveCore_->enter("ICurve.GetExtremityPoints");
        start = newGeoPoint(curveCore_, ellipsePoint(*e, e->startAngle));
        end = newGeoPoint(curveCore_, ellipsePoint(*e, e->endAngle));
        return;
    }
    makeCurve(curveCore_, piece())->GetExtremityPoints(start, end);
}

korven::Ref<korven::IGeoPoint> DrawnCurve::ExtremityPoint(int32_t which) {
    auto e = hostEllipseOf(curveElement());
    // A non-elliptical element is passed on before any enter, so enter is called here only on the
    // ellipse path.
    if (!e)
        return makeCurve(curveCore_, piece())->ExtremityPoint(which);
    curveCore_->enter("ICurve.ExtremityPoint", which);
    // Middle is the point at the mean of the two angles: start 0 and end π give the point at π/2.
    // Any other value of which raises an invalid-argument error.
    switch (which) {
    case korven::krvCurveExtremityStart:
        return newGeoPoint(curveCore_, ellipsePoint(*e, e->startAngle));
    case korven::krvCurveExtremityEnd:
        return newGeoPoint(curveCore_, ellipsePoint(*e, e->endAngle));
    case korven::krvCurveExtremityMiddle:
        return newGeoPoint(curveCore_, ellipsePoint(*e, (e->startAngle + e->endAngle) / 2));
    default:
        raiseHostError(kErrHostInvalidArg,
                       "ICurve.ExtremityPoint: no extremity " + std::to_string(which));
    }
}

// Builds a curve from hostPiece of the element and moves the requested extremity on it. It then
// replaces the stored element in place with one rebuilt from the curve's changed piece.
void DrawnCurve::SetExtremityPoint(const korven::Ref<korven::IGeoPoint> &point, int32_t which) {
    ChainElement &e = curveElement();
    auto curve = makeCurve(curveCore_, hostPiece(e));
    curve->SetExtremityPoint(point, which);
    e = editedElement(e, curve->piece());
}

double DrawnCurve::ParameterAtPoint(const korven::Ref<korven::IGeoPoint> &point) {
    return makeCurve(curveCore_, piece())->ParameterAtPoint(point);
}

double DrawnCurve::Length() {
    // Ellipses use ellipseLength; for other elements the length comes from the curve that
    // makeCurve builds.
    if (auto e = hostEllipseOf(curveElement())) {
        curveCore_->enter("ICurve.Length");
        return ellipseLength(*e);
    }
    return makeCurve(curveCore_, piece())->Length();
}

bool DrawnCurve::ProjectPoint(const korven::Ref<korven::IGeoPoint> &point, double tolerance1,
                              double tolerance2, korven::Ref<korven::IGeoPoint> &projection) {
    return makeCurve(curveCore_, piece())->ProjectPoint(point, tolerance1, tolerance2, projection);
}

int32_t DrawnCurve::GeometryType() {
    return makeCurve(curveCore_, piece())->GeometryType();
}

korven::Ref<korven::IGeometry> DrawnCurve::Clone() {
    return makeCurve(curveCore_, piece())->Clone();
}

korven::Ref<korven::IPoint> DrawnCurve::Extremity(int32_t which) {
    const ChainElement &e = curveElement();
    // The recorded member name follows the element kind: IArc.Extremity for arcs,
    // ISegment.Extremity otherwise. Start and end come from the pair that drawnEnds returns, and
    // any other which raises.
    curveCore_->enter(e.arc ? "IArc.Extremity" : "ISegment.Extremity", which);
    if (which == korven::krvExtremityStart)
        return newPoint(curveCore_, drawnEnds(e).first);
    if (which == korven::krvExtremityEnd)
        return newPoint(curveCore_, drawnEnds(e).second);
    raiseHostError(kErrHostInvalidArg, "Extremity: no extremity " + std::to_string(which));
}

// The six coordinate getters read the stored start or end point of a segment directly; on an arc,
// segmentElement raises 438 first.
double DrawnCurve::StartX() {
    return segmentElement("ISegment.StartX").start.x;
}
double DrawnCurve::StartY() {
    return segmentElement("ISegment.StartY").start.y;
}
double DrawnCurve::StartZ() {
    return segmentElement("ISegment.StartZ").start.z;
}
double DrawnCurve::EndX() {
    return segmentElement("ISegment.EndX").end.x;
}
double DrawnCurve::EndY() {
    return segmentElement("ISegment.EndY").end.y;
}
double DrawnCurve::EndZ() {
    return segmentElement("ISegment.EndZ").end.z;
}

korven::Ref<korven::IGeoPoint> DrawnCurve::StartPoint() {
    return newGeoPoint(curveCore_, segmentElement("IGeoSegment.StartPoint").start);
}

korven::Ref<korven::IGeoPoint> DrawnCurve::EndPoint() {
    return newGeoPoint(curveCore_, segmentElement("IGeoSegment.EndPoint").end);
}

korven::Ref<korven::IGeoPoint> DrawnCurve::CenterPoint() {
    const ChainElement &e = arcElement("IArc.CenterPoint");
    curveCore_->enter("IArc.CenterPoint");
    return newGeoPoint(curveCore_, e.center);
}

void DrawnCurve::setCenterPoint(const korven::Ref<korven::IGeoPoint> &value) {
    // The setters use arcElement only to reject segments and to obtain the element; the change
    // itself happens inside editArcElement, which writes it back.
    editArcElement(curveCore_, arcElement("IArc.CenterPoint"),
                   [&](SimArcCurve &c) { c.setCenterPoint(value); });
}

double DrawnCurve::Radius() {
    const ChainElement &e = arcElement("IArc.Radius");
    curveCore_->enter("IArc.Radius");
    return arcRadius(e);
}

void DrawnCurve::setRadius(double value) {
    // The failure path of this setter names IGeoArc.Radius, where the getter names IArc.Radius.
    editArcElement(curveCore_, arcElement("IGeoArc.Radius"),
                   [&](SimArcCurve &c) { c.setRadius(value); });
}

// Each expansion defines a getter and a setter for one component of one arc axis, with axis 0 for
// U and 1 for V. DRAWN_AXIS(Vy, 1, y) gives Vy(), which returns reportedArcAxis(e, 1).y. It also
// gives setVy(v), which records the put and passes &Xyz::y to setArcAxisComponent to change the
// element in place.
#define DRAWN_AXIS(Name, axis, component)                                                          \
    double DrawnCurve::Name() {                                                                    \
        const ChainElement &e = arcElement("IArc." #Name);                                         \
        curveCore_->enter("IArc." #Name);                                                          \
        return reportedArcAxis(e, axis).component;                                                 \
    }                                                                                              \
    void DrawnCurve::set##Name(double value) {                                                     \
        ChainElement &e = arcElement("IArc." #Name);                                               \
        curveCore_->enterPut("IArc." #Name, value);                                                \
        setArcAxisComponent(e, axis, &Xyz::component, value);                                      \
    }
DRAWN_AXIS(Ux, 0, x)
DRAWN_AXIS(Uy, 0, y)
DRAWN_AXIS(Uz, 0, z)
DRAWN_AXIS(Vx, 1, x)
DRAWN_AXIS(Vy, 1, y)
DRAWN_AXIS(Vz, 1, z)
#undef DRAWN_AXIS

korven::Ref<korven::IVector> DrawnCurve::UAxis() {
    // Reads the axis from a temporary SimArcCurve; nothing is written back, so the element is
    // unchanged.
    return SimArcCurve(curveCore_, hostPiece(arcElement("IGeoArc.UAxis"))).UAxis();
}

void DrawnCurve::setUAxis(const korven::Ref<korven::IVector> &value) {
    editArcElement(curveCore_, arcElement("IGeoArc.UAxis"),
                   [&](SimArcCurve &c) { c.setUAxis(value); });
}

korven::Ref<korven::IVector> DrawnCurve::VAxis() {
    return SimArcCurve(curveCore_, hostPiece(arcElement("IGeoArc.VAxis"))).VAxis();
}

void DrawnCurve::setVAxis(const korven::Ref<korven::IVector> &value) {
    editArcElement(curveCore_, arcElement("IGeoArc.VAxis"),
                   [&](SimArcCurve &c) { c.setVAxis(value); });
}

double DrawnCurve::StartAngle() {
    const ChainElement &e = arcElement("IArc.StartAngle");
    curveCore_->enter("IArc.StartAngle");
    return hostArcOf(e).startAngle;
}

void DrawnCurve::setStartAngle(double value) {
    editArcElement(curveCore_, arcElement("IArc.StartAngle"),
                   [&](SimArcCurve &c) { c.setStartAngle(value); });
}

double DrawnCurve::EndAngle() {
    const ChainElement &e = arcElement("IArc.EndAngle");
    curveCore_->enter("IArc.EndAngle");
    return hostArcOf(e).endAngle;
}

void DrawnCurve::setEndAngle(double value) {
    editArcElement(curveCore_, arcElement("IArc.EndAngle"),
                   [&](SimArcCurve &c) { c.setEndAngle(value); });
}

// --- the arcs and segments a document hands out

void SimArc::setAxis(const char *member, int axis, double Xyz::*component, double value) {
    // SimArc records the put before checking the element kind, so a write to a segment is logged
    // and then raises 438. On an arc, the component is changed in arcElement_ in place.
    arcCore_->enterPut(member, value);
    if (!arcElement_.arc)
        korven::raiseError(kErrNoSuchMember);
    setArcAxisComponent(arcElement_, axis, component, value);
}

void SimArc::setUx(double value) {
    setAxis("IArc.Ux", 0, &Xyz::x, value);
}
void SimArc::setUy(double value) {
    setAxis("IArc.Uy", 0, &Xyz::y, value);
}
void SimArc::setUz(double value) {
    setAxis("IArc.Uz", 0, &Xyz::z, value);
}
void SimArc::setVx(double value) {
    setAxis("IArc.Vx", 1, &Xyz::x, value);
}
void SimArc::setVy(double value) {
    setAxis("IArc.Vy", 1, &Xyz::y, value);
}
void SimArc::setVz(double value) {
    setAxis("IArc.Vz", 1, &Xyz::z, value);
}

void SimArc::setCenterPoint(const korven::Ref<korven::IGeoPoint> &value) {
    // arc() is called with the member name before the edit; the edit itself runs through
    // editArcElement on arcElement_.
    arc("IArc.CenterPoint");
    editArcElement(arcCore_, arcElement_, [&](SimArcCurve &c) { c.setCenterPoint(value); });
}

void SimArc::setStartAngle(double value) {
    arc("IArc.StartAngle");
    editArcElement(arcCore_, arcElement_, [&](SimArcCurve &c) { c.setStartAngle(value); });
}

void SimArc::setEndAngle(double value) {
    arc("IArc.EndAngle");
    editArcElement(arcCore_, arcElement_, [&](SimArcCurve &c) { c.setEndAngle(value); });
}

// Each expansion defines one segment coordinate getter on the transient element.
// TRANSIENT_END(EndZ, end, z) enters ISegment.EndZ, raises 438 for an arc and returns
// element().end.z.
#define TRANSIENT_END(Name, end, component)                                                        \
    double SimTransientElement::Name() {                                                           \
        core_->enter("ISegment." #Name);                                                           \
        if (element().arc)                                                                         \
            korven::raiseError(kErrNoSuchMember);                                                  \
        return element().end.component;                                                            \
    }
TRANSIENT_END(StartX, start, x)
TRANSIENT_END(StartY, start, y)
TRANSIENT_END(StartZ, start, z)
TRANSIENT_END(EndX, end, x)
TRANSIENT_END(EndY, end, y)
TRANSIENT_END(EndZ, end, z)
#undef TRANSIENT_END

double SimTransientElement::Length() {
    // Segment length is the Euclidean distance from start to end: (0,0,0) to (3,4,0) gives 5. Arcs
    // raise 438 after the call has been entered.
    core_->enter("ISegment.Length");
    if (element().arc)
        korven::raiseError(kErrNoSuchMember);
    return length(element().end - element().start);
}

// --- drawn points, lines, circles, segments and arcs

Xyz SimDrawnPoint::position() const {
    // The position of a drawn point is the first entry of its points list; an empty list raises a
    // host failure rather than reading past the end.
    const GraphicData &g = graphic();
    if (g.points.empty())
        raiseHostError(kErrHostFail, "The point has no position");
    return g.points.front();
}

double SimDrawnPoint::X() {
    core_->enter("IPoint.X");
    return position().x;
}
double SimDrawnPoint::Y() {
    core_->enter("IPoint.Y");
    return position().y;
}
double SimDrawnPoint::Z() {
    core_->enter("IPoint.Z");
    return position().z;
}

// Shared by the three setters. It copies the current position, changes the one component chosen by
// the pointer to member, checks the result with requireFinite and only then stores it. Setting Y
// to 5 on (1, 2, 3) stores (1, 5, 3); if the check raises, the point stays (1, 2, 3).
void SimDrawnPoint::put(const char *member, double Xyz::*component, double value) {
    core_->enterPut(member, value);
    GraphicData &g = graphic();
    if (g.points.empty())
        raiseHostError(kErrHostFail, "The point has no position");
    Xyz moved = g.points.front();
    moved.*component = value;
    requireFinite(moved, member);
    g.points.front() = moved;
}
void SimDrawnPoint::setX(double value) {
    put("IGeoPoint.X", &Xyz::x, value);
}
void SimDrawnPoint::setY(double value) {
    put("IGeoPoint.Y", &Xyz::y, value);
}
void SimDrawnPoint::setZ(double value) {
    put("IGeoPoint.Z", &Xyz::z, value);
}

// Each expansion is a read-only line getter. X, Y and Z come from the first stored point and the
// Direction members from g.direction, yet all six raise when the points list is empty.
#define LINE_MEMBER(Name, expression)                                                              \
    double SimDrawnLine::Name() {                                                                  \
        core_->enter("ILine." #Name);                                                              \
        const GraphicData &g = graphic();                                                          \
        if (g.points.empty())                                                                      \
            raiseHostError(kErrHostFail, "The line has no point");                                 \
        return expression;                                                                         \
    }
LINE_MEMBER(X, g.points.front().x)
LINE_MEMBER(Y, g.points.front().y)
LINE_MEMBER(Z, g.points.front().z)
LINE_MEMBER(DirectionX, g.direction.x)
LINE_MEMBER(DirectionY, g.direction.y)
LINE_MEMBER(DirectionZ, g.direction.z)
#undef LINE_MEMBER

namespace {

// Circles and single curves keep their geometry as the first chain element. An empty chain raises
// a host failure for every member that goes through here.
ChainElement &onlyElement(GraphicData &g) {
    if (g.chain.empty())
        raiseHostError(kErrHostFail, "The object has no geometry");
    return g.chain.front();
}

} // namespace

korven::Ref<korven::IGeoPoint> SimDrawnCircle::CenterPoint() {
    core_->enter("ICircle.CenterPoint");
    return newGeoPoint(core_, onlyElement(graphic()).center);
}

double SimDrawnCircle::Radius() {
    core_->enter("ICircle.Radius");
    // The radius comes from arcRadius on the circle's one chain element, the same helper
    // DrawnCurve uses for arcs.
    return arcRadius(onlyElement(graphic()));
}

// Shared by the six circle axis getters: which selects U (0) or V (1) from reportedArcAxis, and
// the pointer to member picks the component.
double SimDrawnCircle::axis(const char *member, int which, double Xyz::*component) {
    core_->enter(member);
    return reportedArcAxis(onlyElement(graphic()), which).*component;
}

// After recording the put, the component is changed on the stored element in place through
// setArcAxisComponent.
void SimDrawnCircle::setAxis(const char *member, int which, double Xyz::*component, double value) {
    core_->enterPut(member, value);
    setArcAxisComponent(onlyElement(graphic()), which, component, value);
}

#define CIRCLE_AXIS(Name, which, component)                                                        \
    double SimDrawnCircle::Name() {                                                                \
        return axis("ICircle." #Name, which, &Xyz::component);                                     \
    }                                                                                              \
    void SimDrawnCircle::set##Name(double value) {                                                 \
        setAxis("ICircle." #Name, which, &Xyz::component, value);                                  \
    }
CIRCLE_AXIS(Ux, 0, x)
CIRCLE_AXIS(Uy, 0, y)
CIRCLE_AXIS(Uz, 0, z)
CIRCLE_AXIS(Vx, 1, x)
CIRCLE_AXIS(Vy, 1, y)
CIRCLE_AXIS(Vz, 1, z)
#undef CIRCLE_AXIS

ChainElement &SimDrawnCurve::curveElement() const {
    // A SimDrawnCurve's element is the first chain element of its graphic, found through
    // onlyElement, so an empty chain raises instead of returning a reference.
    return onlyElement(graphic());
}

} // namespace hostsim
