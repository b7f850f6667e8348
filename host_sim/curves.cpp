// Geometric curves: segments and arcs that belong to no document.
#include "host_sim/geometry_objects.h"
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"

#include <algorithm>
#include <cmath>

namespace hostsim {

namespace {

// Each call builds a fresh SimGeoPoint on the same core from the point's coordinates.
korven::Ref<korven::IGeoPoint> newPoint(const std::shared_ptr<HostCore> &core, geo::Point3 p) {
    return std::make_shared<SimGeoPoint>(core, toXyz(p));
}

korven::Ref<korven::IVector> newVector(const std::shared_ptr<HostCore> &core, geo::Vec3 v) {
    return std::make_shared<SimVector>(core, toXyz(v));
}

// Only the simulator's own SimVector is accepted. Any other IVector, or a null reference, fails
// the cast and raises invalid argument naming the member.
geo::Vec3 vectorOf(const korven::Ref<korven::IVector> &v, const std::string &member) {
    auto sim = std::dynamic_pointer_cast<SimVector>(v);
    if (!sim)
        raiseHostError(kErrHostInvalidArg, member + ": no vector given");
    return toVec(sim->value());
}

// The sweep counterclockwise from angle `from` to angle `to`, in (0, 2 pi]: an arc always runs
// counterclockwise, and equal angles (modulo a turn) make a full circle.
double counterclockwiseSweep(double from, double to) {
    // fmod keeps the sign of its dividend, hence the correction. From 5.5 to 0.5, fmod gives -5.0,
    // and adding a turn gives about 1.283, the short counterclockwise way across zero.
    double sweep = std::fmod(to - from, geo::kTwoPi);
    if (sweep < 0)
        sweep += geo::kTwoPi;
    // Ends that coincide within kAngleEps make a full turn, not an empty arc.
    if (sweep < geo::kAngleEps)
        sweep = geo::kTwoPi;
    return sweep;
}

} // namespace

geo::Piece pieceOf(const korven::Ref<korven::IUnknown> &geometry, const std::string &member) {
    // A PieceSource gives its own piece, and a SimTransientElement is converted from its chain
    // element. Anything else, null included, raises invalid argument.
    if (auto source = std::dynamic_pointer_cast<PieceSource>(geometry))
        return source->piece();
    if (auto transient = std::dynamic_pointer_cast<SimTransientElement>(geometry))
        return toPiece(transient->element());
    raiseHostError(kErrHostInvalidArg, member + ": no segment or arc given");
}

Xyz pointOf(const korven::Ref<korven::IUnknown> &point, const std::string &member) {
    const auto p = positionOf(point);
    if (!p)
        raiseHostError(kErrHostInvalidArg, member + ": no point given");
    return *p;
}

// An arc piece, full circles included, gets the arc class with its axis and angle accessors;
// anything else becomes a segment curve.
korven::Ref<SimCurve> makeCurve(const std::shared_ptr<HostCore> &core, const geo::Piece &piece) {
    if (std::holds_alternative<geo::Arc>(piece))
        return std::make_shared<SimArcCurve>(core, piece);
    return std::make_shared<SimSegmentCurve>(core, piece);
}

SimCurve::SimCurve(std::shared_ptr<HostCore> core, const ChainElement &element)
    : core_(std::move(core)), piece_(toPiece(element)) {}

void SimCurve::GetExtremityPoints(korven::Ref<korven::IGeoPoint> &start,
                                  korven::Ref<korven::IGeoPoint> &end) {
    // Each method first calls core_->enter (setters call enterPut) with its qualified name and
    // arguments, before any check can raise.
    core_->enter("ICurve.GetExtremityPoints");
    start = newPoint(core_, geo::startPoint(piece_));
    end = newPoint(core_, geo::endPoint(piece_));
}

korven::Ref<korven::IGeoPoint> SimCurve::ExtremityPoint(int32_t which) {
    core_->enter("ICurve.ExtremityPoint", which);
    switch (which) {
    case korven::krvCurveExtremityStart:
        return newPoint(core_, geo::startPoint(piece_));
    case korven::krvCurveExtremityEnd:
        return newPoint(core_, geo::endPoint(piece_));
    case korven::krvCurveExtremityMiddle:
        return newPoint(core_, geo::pointAt(piece_, 0.5));
    default:
        raiseHostError(kErrHostInvalidArg,
                       "ICurve.ExtremityPoint: no extremity " + std::to_string(which));
    }
}

void SimCurve::SetExtremityPoint(const korven::Ref<korven::IGeoPoint> &point, int32_t which) {
    core_->enter("ICurve.SetExtremityPoint", which);
    const geo::Point3 p = toPoint(pointOf(point, "ICurve.SetExtremityPoint"));
    // The point is checked before the extremity, and only start and end can be moved; middle
    // raises.
    if (which != korven::krvCurveExtremityStart && which != korven::krvCurveExtremityEnd)
        raiseHostError(kErrHostInvalidArg,
                       "ICurve.SetExtremityPoint: no extremity " + std::to_string(which));
    const auto moved = geo::extendTo(
        piece_, which == korven::krvCurveExtremityStart ? geo::End::Start : geo::End::End, p);
    // piece_ is replaced only when extendTo succeeds, so a failed move leaves the curve as it was.
    if (!moved)
        raiseHostError(kErrHostFail, "ICurve.SetExtremityPoint: the curve would have no length");
    piece_ = *moved;
}

double SimCurve::ParameterAtPoint(const korven::Ref<korven::IGeoPoint> &point) {
    core_->enter("ICurve.ParameterAtPoint");
    const geo::Point3 p = toPoint(pointOf(point, "ICurve.ParameterAtPoint"));
    // The parameter is a length along the curve: a point projecting to t = 0.25 on a 20-long
    // segment gives 5. PointAtParameter divides by the length to invert this.
    return geo::project(piece_, p).t * geo::length(piece_);
}

korven::Ref<korven::IGeoPoint> SimCurve::PointAtParameter(double parameter) {
    core_->enter("ICurve.PointAtParameter", parameter);
    // Dividing by a zero length is avoided by answering the start point for any parameter. Other
    // parameters go to pointAt unclamped.
    const double len = geo::length(piece_);
    return newPoint(core_,
                    len > 0 ? geo::pointAt(piece_, parameter / len) : geo::startPoint(piece_));
}

double SimCurve::Length() {
    core_->enter("ICurve.Length");
    return geo::length(piece_);
}

bool SimCurve::ProjectPoint(const korven::Ref<korven::IGeoPoint> &point, double tolerance1,
                            double tolerance2, korven::Ref<korven::IGeoPoint> &projection) {
    core_->enter("ICurve.ProjectPoint", tolerance1, tolerance2);
    const geo::Point3 p = toPoint(pointOf(point, "ICurve.ProjectPoint"));
    const double len = geo::length(piece_);
    const double t = geo::parameterAt(piece_, p);
    // beyond is positive only when t lies outside 0..1: t = 1.02 on a 50-long curve is 1.0 past
    // the end. tolerance1 bounds this overhang and is never taken below kLengthEps. tolerance2
    // bounds the distance from the foot to the point.
    const double beyond = std::max(-t, t - 1.0) * len;
    if (beyond > std::max(tolerance1, geo::kLengthEps))
        return false;
    const geo::Projection foot = geo::project(piece_, p);
    if (foot.distance > tolerance2)
        return false;
    projection = newPoint(core_, foot.point);
    return true;
}

int32_t SimCurve::GeometryType() {
    core_->enter("IGeometry.GeometryType");
    // A full-circle arc reports Circle and any other arc reports Arc, though both use the arc
    // class.
    if (const auto *a = std::get_if<geo::Arc>(&piece_))
        return geo::isFullCircle(*a) ? korven::krvGeometryTypeCircle : korven::krvGeometryTypeArc;
    return korven::krvGeometryTypeSegment;
}

korven::Ref<korven::IGeometry> SimCurve::Clone() {
    core_->enter("IGeometry.Clone");
    return makeCurve(core_, piece_);
}

korven::Ref<korven::IGeoPoint> SimSegmentCurve::StartPoint() {
    core_->enter("IGeoSegment.StartPoint");
    return newPoint(core_, geo::startPoint(piece_));
}

korven::Ref<korven::IGeoPoint> SimSegmentCurve::EndPoint() {
    core_->enter("IGeoSegment.EndPoint");
    return newPoint(core_, geo::endPoint(piece_));
}

double SimArcCurve::Radius() {
    core_->enter("IArc.Radius");
    // arc() is the arc held in piece_; the setters below assign through it in place.
    return arc().radius;
}

double SimArcCurve::Ux() {
    core_->enter("IArc.Ux");
    return arc().u.x;
}

double SimArcCurve::Uy() {
    core_->enter("IArc.Uy");
    return arc().u.y;
}

double SimArcCurve::Uz() {
    core_->enter("IArc.Uz");
    return arc().u.z;
}

double SimArcCurve::Vx() {
    core_->enter("IArc.Vx");
    return arc().v.x;
}

double SimArcCurve::Vy() {
    core_->enter("IArc.Vy");
    return arc().v.y;
}

double SimArcCurve::Vz() {
    core_->enter("IArc.Vz");
    return arc().v.z;
}

korven::Ref<korven::IGeoPoint> SimArcCurve::CenterPoint() {
    core_->enter("IGeoArc.CenterPoint");
    return newPoint(core_, arc().centre);
}

void SimArcCurve::setCenterPoint(const korven::Ref<korven::IGeoPoint> &value) {
    core_->enterPut("IGeoArc.CenterPoint", "<point>");
    arc().centre = toPoint(pointOf(value, "IGeoArc.CenterPoint"));
}

void SimArcCurve::setRadius(double value) {
    core_->enterPut("IGeoArc.Radius", value);
    // The negated comparison also rejects NaN, which fails every comparison.
    if (!(value > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, "IGeoArc.Radius: the radius must be positive");
    arc().radius = value;
}

korven::Ref<korven::IVector> SimArcCurve::UAxis() {
    core_->enter("IGeoArc.UAxis");
    return newVector(core_, arc().u);
}

void SimArcCurve::setUAxis(const korven::Ref<korven::IVector> &value) {
    core_->enterPut("IGeoArc.UAxis", "<vector>");
    const geo::Vec3 u = geo::normalise(vectorOf(value, "IGeoArc.UAxis"));
    // frameFromAxes rebuilds the frame from the new U and the current V, and both stored axes are
    // taken from it, so V may change as well.
    if (u == geo::Vec3{} || geo::parallel(u, geo::normalise(arc().v)))
        raiseHostError(kErrHostInvalidArg, "IGeoArc.UAxis: no axis in the arc's plane");
    const geo::Frame f = geo::frameFromAxes({}, u, arc().v);
    arc().u = f.x;
    arc().v = f.y;
}

korven::Ref<korven::IVector> SimArcCurve::VAxis() {
    core_->enter("IGeoArc.VAxis");
    return newVector(core_, arc().v);
}

void SimArcCurve::setVAxis(const korven::Ref<korven::IVector> &value) {
    core_->enterPut("IGeoArc.VAxis", "<vector>");
    const geo::Vec3 v = geo::normalise(vectorOf(value, "IGeoArc.VAxis"));
    if (v == geo::Vec3{} || geo::parallel(v, arc().u))
        raiseHostError(kErrHostInvalidArg, "IGeoArc.VAxis: the axis is parallel to U");
    // U is kept, and only the frame's Y axis is stored as the new V.
    arc().v = geo::frameFromAxes({}, arc().u, v).y;
}

double SimArcCurve::StartAngle() {
    core_->enter("IGeoArc.StartAngle");
    return arc().startAngle;
}

void SimArcCurve::setStartAngle(double value) {
    core_->enterPut("IGeoArc.StartAngle", value);
    arc().startAngle = value;
    // The end is renormalised to a sweep in (0, 2 pi] from the new start. With end 4, start 1
    // gives end 4, while start 4 gives end 4 + (2pi - 3), about 7.28.
    arc().endAngle = value + counterclockwiseSweep(value, arc().endAngle);
}

double SimArcCurve::EndAngle() {
    core_->enter("IGeoArc.EndAngle");
    return arc().endAngle;
}

void SimArcCurve::setEndAngle(double value) {
    core_->enterPut("IGeoArc.EndAngle", value);
    // After this setter endAngle exceeds startAngle. An end equal to the start, modulo a turn,
    // makes a full circle.
    arc().endAngle = arc().startAngle + counterclockwiseSweep(arc().startAngle, value);
}

} // namespace hostsim
