// Chain geometries that belong to no document, the chain utility's start point, parameter and
// trim, and the geometry utility's intersections and corners.
#include "host_sim/drawn_objects.h"
#include "host_sim/geometry/corner_pick.h"
#include "host_sim/geometry/intersect.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"
#include "korven/host_classes.h"

namespace hostsim {

namespace {

korven::Ref<korven::IGeoPoint> newPoint(const std::shared_ptr<HostCore> &core, geo::Point3 p) {
    return std::make_shared<SimGeoPoint>(core, toXyz(p));
}

korven::Ref<korven::IChainGeometry> newChain(const std::shared_ptr<HostCore> &core,
                                             const geo::Chain &chain) {
    return std::make_shared<SimChainGeometry>(core, toElements(chain));
}

void checkExtra(int32_t extra, const std::string &member) {
    if (extra != -1)
        raiseHostError(kErrHostInvalidArg, member + ": the last argument must be -1");
}

std::vector<korven::Ref<korven::IGeometry>> piecesOut(const std::shared_ptr<HostCore> &core,
                                                      const std::optional<geo::CornerPieces> &r,
                                                      const std::string &member) {
    if (!r)
        raiseHostError(kErrHostFail, member + ": the corner cannot be made");
    return {makeCurve(core, r->first), makeCurve(core, r->second), makeCurve(core, r->middle)};
}

} // namespace

// --- chain geometries

std::optional<ChainElement> chainElementOf(const korven::Ref<korven::IUnknown> &object) {
    if (auto s = std::dynamic_pointer_cast<SimChainSegment>(object))
        return s->element();
    if (auto e = std::dynamic_pointer_cast<SimChainElement>(object))
        return e->element();
    if (auto t = std::dynamic_pointer_cast<SimTransientElement>(object))
        return t->element();
    if (auto c = std::dynamic_pointer_cast<PieceSource>(object))
        return toElement(c->piece());
    return std::nullopt;
}

std::vector<ChainElement> chainElementsOf(const korven::Ref<korven::IChainGeometry> &chain,
                                          const std::string &member) {
    if (auto own = std::dynamic_pointer_cast<SimChainGeometry>(chain))
        return own->elements();
    if (auto doc = std::dynamic_pointer_cast<SimGraphicObject>(chain))
        return doc->graphic().chain;
    if (auto live = std::dynamic_pointer_cast<SimDocChainGeometry>(chain))
        return live->elements();
    raiseHostError(kErrHostInvalidArg, member + ": no chain given");
}

void appendElement(std::vector<ChainElement> &chain, ChainElement element,
                   const std::string &member) {
    if (!chain.empty() && length(element.start - chain.back().end) > geo::kJoinEps) {
        if (length(element.end - chain.back().end) > geo::kJoinEps)
            raiseHostError(kErrHostInvalidArg,
                           member + ": the segment does not start where the chain ends");
        element = toElement(geo::reversed(toPiece(element)));
    }
    element.codes.clear();
    chain.push_back(std::move(element));
}

std::pair<double, double> measures(const std::vector<ChainElement> &elements,
                                   const geo::Frame &frame) {
    geo::Box3 box;
    for (const auto &e : elements)
        addToBox(box, e, frame);
    if (box.isEmpty())
        return {0, 0};
    return {box.max.x - box.min.x, box.max.y - box.min.y};
}

void SimChainGeometry::Clear() {
    core_->enter("IChainGeometry.Clear");
    elements_.clear();
}

void SimChainGeometry::Add(const korven::Ref<korven::IUnknown> &segment) {
    core_->enter("IChainGeometry.Add");
    auto e = chainElementOf(segment);
    if (!e)
        raiseHostError(kErrHostInvalidArg, "IChainGeometry.Add: no segment given");
    appendElement(elements_, *e, "IChainGeometry.Add");
}

// The frame of the chain's plane (the world's for a chain along one line).
geo::Frame chainFrame(const std::vector<ChainElement> &elements) {
    const auto n = geo::planeNormal(toChain(elements));
    return n ? geo::frameFromNormal({}, *n) : geo::Frame{};
}

double SimChainGeometry::Measure1() {
    core_->enter("IChainGeometry.Measure1");
    return measures(elements_, chainFrame(elements_)).first;
}

double SimChainGeometry::Measure2() {
    core_->enter("IChainGeometry.Measure2");
    return measures(elements_, chainFrame(elements_)).second;
}

int32_t SimChainGeometry::GeometryType() {
    core_->enter("IGeometry.GeometryType");
    return korven::krvGeometryTypeChain;
}

korven::Ref<korven::IGeometry> SimChainGeometry::Clone() {
    core_->enter("IGeometry.Clone");
    return std::make_shared<SimChainGeometry>(core_, elements_);
}

// --- chain utility

korven::Ref<korven::IChainGeometry>
SimChainUtility::SetStartPoint(const korven::Ref<korven::IChainGeometry> &chain,
                               const korven::Ref<korven::IGeoPoint> &point) {
    core_->enter("IChainUtility.SetStartPoint");
    const geo::Chain c = toChain(chainElementsOf(chain, "IChainUtility.SetStartPoint"));
    const Xyz p = pointOf(point, "IChainUtility.SetStartPoint");
    const auto moved = geo::startAtPoint(c, toPoint(p));
    if (!moved)
        raiseHostError(kErrHostFail, "IChainUtility.SetStartPoint: the chain is not closed");
    return newChain(core_, *moved);
}

double SimChainUtility::ParameterAtPoint(const korven::Ref<korven::IChainGeometry> &chain,
                                         const korven::Ref<korven::IGeoPoint> &point) {
    core_->enter("IChainUtility.ParameterAtPoint");
    const geo::Chain c = toChain(chainElementsOf(chain, "IChainUtility.ParameterAtPoint"));
    const auto t =
        geo::chainParameter(c, toPoint(pointOf(point, "IChainUtility.ParameterAtPoint")));
    if (!t)
        raiseHostError(kErrHostFail, "IChainUtility.ParameterAtPoint: the chain is empty");
    return *t;
}

korven::Ref<korven::IChainGeometry>
SimChainUtility::TrimAtParameter(const korven::Ref<korven::IChainGeometry> &chain, double parameter,
                                 int32_t end) {
    core_->enter("IChainUtility.TrimAtParameter",
                 korven::realToText(parameter) + ", " + std::to_string(end));
    const geo::Chain c = toChain(chainElementsOf(chain, "IChainUtility.TrimAtParameter"));
    if (end != korven::krvCurveExtremityStart && end != korven::krvCurveExtremityEnd)
        raiseHostError(kErrHostInvalidArg,
                       "IChainUtility.TrimAtParameter: no end code " + std::to_string(end));
    // End code 2 moves the end back to the parameter; 1 moves the start up to it.
    const auto part = geo::cutAtLength(
        c, parameter, end == korven::krvCurveExtremityEnd ? geo::Keep::Start : geo::Keep::End);
    if (!part)
        raiseHostError(kErrHostFail, "IChainUtility.TrimAtParameter: nothing is left");
    return newChain(core_, *part);
}

korven::Ref<korven::IChainGeometry>
SimChainUtility::SetStartPoint(const korven::Ref<korven::IChainGeometry> &chain,
                               const korven::Ref<korven::IGeoPoint> &point, int32_t extra) {
    checkExtra(extra, "IChainUtilityEx.SetStartPoint");
    return SetStartPoint(chain, point);
}

double SimChainUtility::ParameterAtPoint(const korven::Ref<korven::IChainGeometry> &chain,
                                         const korven::Ref<korven::IGeoPoint> &point,
                                         int32_t extra) {
    checkExtra(extra, "IChainUtilityEx.ParameterAtPoint");
    return ParameterAtPoint(chain, point);
}

korven::Ref<korven::IChainGeometry>
SimChainUtility::TrimAtParameter(const korven::Ref<korven::IChainGeometry> &chain, double parameter,
                                 int32_t end, int32_t extra) {
    checkExtra(extra, "IChainUtilityEx.TrimAtParameter");
    return TrimAtParameter(chain, parameter, end);
}

// --- geometry utility

std::vector<korven::Ref<korven::IGeoPoint>>
SimGeometryUtility::Intersect(const korven::Ref<korven::IGeometry> &first,
                              const korven::Ref<korven::IGeometry> &second) {
    core_->enter("IGeometryUtility.Intersect");
    const geo::Piece a = pieceOf(first, "IGeometryUtility.Intersect");
    const geo::Piece b = pieceOf(second, "IGeometryUtility.Intersect");
    std::vector<korven::Ref<korven::IGeoPoint>> points;
    for (const auto &c : geo::intersect(a, b))
        points.push_back(newPoint(core_, c.point));
    return points;
}

std::vector<korven::Ref<korven::IGeometry>>
SimGeometryUtility::Fillet(const korven::Ref<korven::IGeometry> &first,
                           const korven::Ref<korven::IGeoPoint> &pointOnFirst,
                           const korven::Ref<korven::IGeometry> &second,
                           const korven::Ref<korven::IGeoPoint> &pointOnSecond, double radius) {
    const std::string member = "IGeometryUtility.Fillet";
    core_->enter(member, korven::realToText(radius));
    if (radius < 0)
        raiseHostError(kErrHostInvalidArg, member + ": the radius is negative");
    return piecesOut(
        core_,
        geo::filletCorner(pieceOf(first, member), toPoint(pointOf(pointOnFirst, member)),
                          pieceOf(second, member), toPoint(pointOf(pointOnSecond, member)), radius),
        member);
}

std::vector<korven::Ref<korven::IGeometry>> SimGeometryUtility::ChamferAngle(
    const korven::Ref<korven::IGeometry> &first, const korven::Ref<korven::IGeoPoint> &pointOnFirst,
    double distance, double angle, const korven::Ref<korven::IGeometry> &second,
    const korven::Ref<korven::IGeoPoint> &pointOnSecond) {
    const std::string member = "IGeometryUtility.ChamferAngle";
    core_->enter(member, korven::realToText(distance) + ", " + korven::realToText(angle));
    return piecesOut(
        core_,
        geo::chamferAngleCorner(pieceOf(first, member), toPoint(pointOf(pointOnFirst, member)),
                                pieceOf(second, member), toPoint(pointOf(pointOnSecond, member)),
                                distance, angle),
        member);
}

std::vector<korven::Ref<korven::IGeometry>> SimGeometryUtility::ChamferDistances(
    const korven::Ref<korven::IGeometry> &first, const korven::Ref<korven::IGeoPoint> &pointOnFirst,
    double distance1, const korven::Ref<korven::IGeometry> &second,
    const korven::Ref<korven::IGeoPoint> &pointOnSecond, double distance2) {
    const std::string member = "IGeometryUtility.ChamferDistances";
    core_->enter(member, korven::realToText(distance1) + ", " + korven::realToText(distance2));
    return piecesOut(
        core_,
        geo::chamferCorner(pieceOf(first, member), toPoint(pointOf(pointOnFirst, member)),
                           pieceOf(second, member), toPoint(pointOf(pointOnSecond, member)),
                           distance1, distance2),
        member);
}

korven::Ref<korven::IGeometry>
SimGeometryUtility::LineAtAngle(const korven::Ref<korven::IGeometry> &reference, double angle,
                                double length, const korven::Ref<korven::IGeoPoint> &start) {
    const std::string member = "IGeometryUtility.LineAtAngle";
    core_->enter(member, korven::realToText(angle) + ", " + korven::realToText(length));
    if (!reference)
        raiseHostError(kErrHostInvalidArg, member + ": no reference given");
    const auto line = geo::lineAtAngle(toPoint(pointOf(start, member)), angle, length,
                                       activePlane_ ? activePlane_() : geo::Frame{});
    if (!line)
        raiseHostError(kErrHostInvalidArg, member + ": the length must be positive");
    return makeCurve(core_, *line);
}

void registerGeometryUtility(const std::shared_ptr<HostCore> &core,
                             std::function<geo::Frame()> activePlane) {
    std::weak_ptr<HostCore> weak = core;
    korven::registerHostClass(korven::kClassGeometryUtility,
                              [weak, activePlane]() -> korven::Ref<korven::IUnknown> {
                                  auto c = weak.lock();
                                  if (!c)
                                      return nullptr;
                                  c->enter(std::string("new ") + korven::kClassGeometryUtility);
                                  return std::make_shared<SimGeometryUtility>(c, activePlane);
                              });
}

} // namespace hostsim
