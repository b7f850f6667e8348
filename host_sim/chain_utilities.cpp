// Chain geometries that belong to no document, the chain utility's start point, parameter and
// trim, and the geometry utility's intersections and corners.
#include "host_sim/drawn_objects.h"
#include "host_sim/geometry/corner_pick.h"
#include "host_sim/geometry/intersect.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"
#include "korven/host_classes.h"

#include <cmath>

namespace hostsim {

namespace {

// Wraps a geo point as a new point that belongs to no document.
korven::Ref<korven::IGeoPoint> newPoint(const std::shared_ptr<HostCore> &core, geo::Point3 p) {
    return std::make_shared<SimGeoPoint>(core, toXyz(p));
}

// The chain's pieces become elements of a new chain geometry that belongs to no document.
korven::Ref<korven::IChainGeometry> newChain(const std::shared_ptr<HostCore> &core,
                                             const geo::Chain &chain) {
    return std::make_shared<SimChainGeometry>(core, toElements(chain));
}

// The IChainUtilityEx overloads accept only -1 as their extra argument; any other value raises
// before anything is logged.
void checkExtra(int32_t extra, const std::string &member) {
    if (extra != -1)
        raiseHostError(kErrHostInvalidArg, member + ": the last argument must be -1");
}

// Returns the corner's curves in the order first, second, middle; a missing result raises
// kErrHostFail with the member's name.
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
    // Tries, in this order, a free chain segment, a document chain element, a transient element,
    // and any object that gives a geometric piece. Anything else, null included, gives nullopt.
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
    // Accepts a free chain, a document graphic or a live document chain. The result is returned by
    // value, so changing it never changes the source.
    if (auto own = std::dynamic_pointer_cast<SimChainGeometry>(chain))
        return own->elements();
    if (auto doc = std::dynamic_pointer_cast<SimGraphicObject>(chain))
        return doc->graphic().chain;
    if (auto live = std::dynamic_pointer_cast<SimDocChainGeometry>(chain))
        return live->elements();
    raiseHostError(kErrHostInvalidArg, member + ": no chain given");
}

// Joins an element to the chain's end. If its start is more than kJoinEps from the end but its own
// end touches it, the element is reversed first; if neither end touches, the call raises. Example:
// for a chain ending at (10,0,0), a segment from (5,5,0) to (10,0,0) is stored running from
// (10,0,0) to (5,5,0). An empty chain takes any element as it is, and the appended element never
// keeps codes.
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

// Returns the width and height of the box that addToBox builds from the elements in the given
// frame; an empty box gives (0, 0).
std::pair<double, double> measures(const std::vector<ChainElement> &elements,
                                   const geo::Frame &frame) {
    geo::Box3 box;
    for (const auto &e : elements)
        addToBox(box, e, frame);
    if (box.isEmpty())
        return {0, 0};
    return {box.max.x - box.min.x, box.max.y - box.min.y};
}

// Each element gets its own shared_ptr, so the list can grow or shrink while Item hands out a
// single element's pointer.
SimChainGeometry::SimChainGeometry(std::shared_ptr<HostCore> core,
                                   const std::vector<ChainElement> &elements)
    : core_(std::move(core)) {
    elements_.reserve(elements.size());
    for (const auto &e : elements)
        elements_.push_back(std::make_shared<ChainElement>(e));
}

// Returns copies, so the stored elements cannot be changed through the result.
std::vector<ChainElement> SimChainGeometry::elements() const {
    std::vector<ChainElement> out;
    out.reserve(elements_.size());
    for (const auto &e : elements_)
        out.push_back(*e);
    return out;
}

int32_t SimChainGeometry::Count() {
    core_->enter("IChainGeometry.Count");
    return static_cast<int32_t>(elements_.size());
}

korven::Ref<korven::IChainSegment> SimChainGeometry::Item(int32_t index) {
    core_->enter("IChainGeometry.Item", index);
    // Indexes are 1-based: with three elements, Item(1) to Item(3) are valid, and 0 or 4 raise.
    // The segment is given the stored element's pointer.
    if (index < 1 || index > static_cast<int32_t>(elements_.size()))
        raiseHostError(kErrHostInvalidArg,
                       "IChainGeometry.Item: no segment " + std::to_string(index));
    return std::make_shared<SimChainSegment>(core_, elements_[index - 1]);
}

korven::Ref<korven::IGeoPoint> SimChainGeometry::ExtremityPoint(int32_t which) {
    core_->enter("IChainGeometry.ExtremityPoint", which);
    if (elements_.empty())
        raiseHostError(kErrHostFail, "The chain is empty");
    // Only the first and last elements are passed on, as only the chain's two ends are asked for.
    return chainExtremityPoint(core_, {*elements_.front(), *elements_.back()}, which);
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
    // Only the last element matters for the joint.
    std::vector<ChainElement> tail;
    if (!elements_.empty())
        tail.push_back(*elements_.back());
    // appendElement may reverse the element, so the stored one is taken back from tail rather than
    // from e.
    appendElement(tail, *e, "IChainGeometry.Add");
    elements_.push_back(std::make_shared<ChainElement>(tail.back()));
}

void SimChainGeometry::Insert(int32_t index, const korven::Ref<korven::IUnknown> &segment) {
    core_->enter("IChainGeometry.Insert", index);
    auto e = chainElementOf(segment);
    if (!e)
        raiseHostError(kErrHostInvalidArg, "IChainGeometry.Insert: no segment given");
    // Valid places run from 1 to Count + 1, where Count + 1 appends. Unlike Add, the element goes
    // in as given, with no joint check or reversal; only its codes are dropped.
    if (index < 1 || index > static_cast<int32_t>(elements_.size()) + 1)
        raiseHostError(kErrHostInvalidArg,
                       "IChainGeometry.Insert: no place " + std::to_string(index));
    e->codes.clear();
    elements_.insert(elements_.begin() + (index - 1), std::make_shared<ChainElement>(*e));
}

bool SimChainGeometry::IsClosed() {
    core_->enter("IChainGeometry.IsClosed");
    // Closedness is judged on a copy of the elements converted to a geo chain.
    return geo::isClosed(toChain(elements()));
}

std::string SimChainGeometry::Name() {
    core_->enter("IChainBase.Name");
    return name_;
}

void SimChainGeometry::setName(const std::string &value) {
    core_->enterPut("IChainBase.Name", value);
    name_ = value;
}

// The frame of the chain's plane (the world's for a chain along one line).
geo::Frame chainFrame(const std::vector<ChainElement> &elements) {
    const auto n = geo::planeNormal(toChain(elements));
    return n ? geo::frameFromNormal({}, *n) : geo::Frame{};
}

double SimChainGeometry::Measure1() {
    core_->enter("IChainGeometry.Measure1");
    // Both measures are computed on each call and one of them is returned.
    const auto all = elements();
    return measures(all, chainFrame(all)).first;
}

double SimChainGeometry::Measure2() {
    core_->enter("IChainGeometry.Measure2");
    const auto all = elements();
    return measures(all, chainFrame(all)).second;
}

int32_t SimChainGeometry::GeometryType() {
    core_->enter("IGeometry.GeometryType");
    return korven::krvGeometryTypeChain;
}

korven::Ref<korven::IGeometry> SimChainGeometry::Clone() {
    core_->enter("IGeometry.Clone");
    // The clone is built from copies of the elements only.
    return std::make_shared<SimChainGeometry>(core_, elements());
}

// --- chain segments

korven::Ref<korven::ICurve> SimChainSegment::Curve() {
    core_->enter("IChainSegment.Curve");
    return makeCurve(core_, toPiece(*element_));
}

// Any object that chainElementOf accepts may be given; the stored element is overwritten with its
// geometry, and its codes are cleared.
void SimChainSegment::setCurve(const korven::Ref<korven::ICurve> &value) {
    core_->enterPut("IChainSegment.Curve", "<curve>");
    auto e = chainElementOf(value);
    if (!e)
        raiseHostError(kErrHostInvalidArg, "IChainSegment.Curve: no curve given");
    e->codes.clear();
    *element_ = *e;
}

korven::Ref<korven::IChainSegment> SimChainSegment::Copy() {
    core_->enter("IChainSegment.Copy");
    // The copy is built from the element's current value.
    return std::make_shared<SimChainSegment>(core_, *element_);
}

// --- geometric lines

korven::Ref<korven::IGeoPoint> SimGeoLine::Point() {
    core_->enter("IGeoLine.Point");
    return std::make_shared<SimGeoPoint>(core_, point_);
}

void SimGeoLine::setPoint(const korven::Ref<korven::IGeoPoint> &value) {
    core_->enterPut("IGeoLine.Point", "<point>");
    point_ = pointOf(value, "IGeoLine.Point");
}

korven::Ref<korven::IVector> SimGeoLine::Direction() {
    core_->enter("IGeoLine.Direction");
    return std::make_shared<SimVector>(core_, direction_);
}

void SimGeoLine::setDirection(const korven::Ref<korven::IVector> &value) {
    core_->enterPut("IGeoLine.Direction", "<vector>");
    auto v = std::dynamic_pointer_cast<SimVector>(value);
    if (!v)
        raiseHostError(kErrHostInvalidArg, "IGeoLine.Direction: no vector given");
    // A direction no longer than kLengthEps is rejected; an accepted one is stored as given,
    // without being made unit length.
    if (length(v->value()) <= geo::kLengthEps)
        raiseHostError(kErrHostInvalidArg, "IGeoLine.Direction: a vector of length zero");
    direction_ = v->value();
}

int32_t SimGeoLine::GeometryType() {
    core_->enter("IGeometry.GeometryType");
    return korven::krvGeometryTypeLine;
}

korven::Ref<korven::IGeometry> SimGeoLine::Clone() {
    core_->enter("IGeometry.Clone");
    // The clone's point and direction are set directly, without the logged setters.
    auto copy = std::make_shared<SimGeoLine>(core_);
    copy->point_ = point_;
    copy->direction_ = direction_;
    return copy;
}

// --- chain utility

korven::Ref<korven::IChainGeometry>
SimChainUtility::SetStartPoint(const korven::Ref<korven::IChainGeometry> &chain,
                               const korven::Ref<korven::IGeoPoint> &point) {
    core_->enter("IChainUtility.SetStartPoint");
    // Works on a copy of the chain and returns a new free chain, leaving the given one unchanged.
    // geo::startAtPoint gives nothing for an open chain, which raises.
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
    // The chain is copied and converted first, so the parameter is measured on the converted geo
    // chain; only an empty chain gives no parameter.
    const auto t =
        geo::chainParameter(c, toPoint(pointOf(point, "IChainUtility.ParameterAtPoint")));
    if (!t)
        raiseHostError(kErrHostFail, "IChainUtility.ParameterAtPoint: the chain is empty");
    return *t;
}

korven::Ref<korven::IChainGeometry>
SimChainUtility::TrimAtParameter(const korven::Ref<korven::IChainGeometry> &chain, double parameter,
                                 int32_t end) {
    core_->enter("IChainUtility.TrimAtParameter", parameter, end);
    const geo::Chain c = toChain(chainElementsOf(chain, "IChainUtility.TrimAtParameter"));
    // Only the two extremity codes are accepted; any other raises before the chain is cut.
    if (end != korven::krvCurveExtremityStart && end != korven::krvCurveExtremityEnd)
        raiseHostError(kErrHostInvalidArg,
                       "IChainUtility.TrimAtParameter: no end code " + std::to_string(end));
    // End code 2 moves the end back to the parameter; 1 moves the start up to it.
    const auto part = geo::cutAtLength(
        c, parameter, end == korven::krvCurveExtremityEnd ? geo::Keep::Start : geo::Keep::End);
    // A cut that leaves nothing raises rather than returning an empty chain.
    if (!part)
        raiseHostError(kErrHostFail, "IChainUtility.TrimAtParameter: nothing is left");
    return newChain(core_, *part);
}

korven::Ref<korven::IChainGeometry>
SimChainUtility::SetStartPoint(const korven::Ref<korven::IChainGeometry> &chain,
                               const korven::Ref<korven::IGeoPoint> &point, int32_t extra) {
    // The extra argument is checked first; the plain overload then logs the call under its
    // IChainUtility name.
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

int32_t SimChainUtility::Direction(const korven::Ref<korven::IChainGeometry> &chain) {
    core_->enter("IChainUtility.Direction");
    const geo::Chain c = toChain(chainElementsOf(chain, "IChainUtility.Direction"));
    // The plane normal fixes the side the turn is judged from. No normal, or no direction about
    // it, raises. geo's Clockwise maps to the clockwise code, and anything else to
    // counter-clockwise.
    const auto normal = geo::planeNormal(c);
    const auto turn = normal ? geo::direction(c, *normal) : std::nullopt;
    if (!turn)
        raiseHostError(kErrHostFail,
                       "IChainUtility.Direction: the chain is not closed or encloses nothing");
    return *turn == geo::Direction::Clockwise ? korven::krvChainDirectionClockwise
                                              : korven::krvChainDirectionCounterClockwise;
}

korven::Ref<korven::IChainGeometry>
SimChainUtility::Reverse(const korven::Ref<korven::IChainGeometry> &chain) {
    core_->enter("IChainUtility.Reverse");
    // Returns a new reversed chain; the given chain is only read.
    return newChain(core_, geo::reversed(toChain(chainElementsOf(chain, "IChainUtility.Reverse"))));
}

// --- geometry utility

namespace {

// Where an unbounded line meets a piece: on the piece within kLengthEps, along the line's
// direction; a piece along the line gives none.
std::vector<geo::Point3> lineMeets(const geo::Line &line, const geo::Piece &piece) {
    std::vector<geo::Point3> found;
    if (const auto *s = std::get_if<geo::Segment>(&piece)) {
        // A segment shorter than kLengthEps gives no carrier line to meet, so it yields nothing.
        if (geo::length(*s) < geo::kLengthEps)
            return found;
        if (const auto p = geo::intersect(line, geo::carrier(*s)))
            found.push_back(*p);
    } else {
        found = geo::intersect(line, geo::carrier(std::get<geo::Arc>(piece)));
    }
    // Meeting points are first found on the unbounded carrier (the segment's line or the arc's
    // circle); only those on the piece itself are kept.
    std::erase_if(found,
                  [&](geo::Point3 p) { return geo::project(piece, p).distance > geo::kLengthEps; });
    return found;
}

geo::Line lineOf(const SimGeoLine &l) {
    return {toPoint(l.point()), toVec(l.direction())};
}

} // namespace

// Two lines meet as unbounded lines, a line and a curve go through lineMeets, and two curves keep
// only the points from geo::intersect. Example: a line through the origin along x and a segment
// from (2,-1,0) to (2,1,0) give one point, (2,0,0).
std::vector<korven::Ref<korven::IGeoPoint>>
SimGeometryUtility::Intersect(const korven::Ref<korven::IGeometry> &first,
                              const korven::Ref<korven::IGeometry> &second) {
    const std::string member = "IGeometryUtility.Intersect";
    core_->enter(member);
    auto lineA = std::dynamic_pointer_cast<SimGeoLine>(first);
    auto lineB = std::dynamic_pointer_cast<SimGeoLine>(second);
    std::vector<geo::Point3> found;
    if (lineA && lineB) {
        if (auto p = geo::intersect(lineOf(*lineA), lineOf(*lineB)))
            found.push_back(*p);
    } else if (lineA) {
        found = lineMeets(lineOf(*lineA), pieceOf(second, member));
    } else if (lineB) {
        found = lineMeets(lineOf(*lineB), pieceOf(first, member));
    } else {
        for (const auto &c : geo::intersect(pieceOf(first, member), pieceOf(second, member)))
            found.push_back(c.point);
    }
    std::vector<korven::Ref<korven::IGeoPoint>> points;
    for (const auto &p : found)
        points.push_back(newPoint(core_, p));
    return points;
}

korven::Ref<korven::ICurve> SimGeometryUtility::TrimCurve(
    const korven::Ref<korven::ICurve> &curve, const korven::Ref<korven::IGeoPoint> &point,
    const korven::Ref<korven::IGeometry> &limit1, const korven::Ref<korven::IGeoPoint> &limitPoint1,
    const korven::Ref<korven::IGeometry> &limit2,
    const korven::Ref<korven::IGeoPoint> &limitPoint2) {
    const std::string member = "IGeometryUtility.TrimCurve";
    core_->enter(member);
    (void)pointOf(limitPoint1, member);
    (void)pointOf(limitPoint2, member);
    // The piece is cut at the positions taken from limit1 and limit2, and the part holding point
    // is returned as a new curve.
    const auto part =
        geo::trimBetween(pieceOf(curve, member), toPoint(pointOf(point, member)),
                         toPoint(pointOf(limit1, member)), toPoint(pointOf(limit2, member)));
    if (!part)
        raiseHostError(kErrHostFail, member + ": no part of the curve between the limits holds "
                                              "the point");
    return makeCurve(core_, *part);
}

// Gives a signed angle in radians. atan2 of the cross product's length and the dot product lies
// from 0 to pi, and a negative z in the cross product makes it negative. Example: u = (1,0,0) and
// v = (0,1,0) give cross (0,0,1) and pi/2; swapping them gives -pi/2. The sign is judged only
// about the z axis.
double SimGeometryUtility::AngleBetween(const korven::Ref<korven::IVector> &first,
                                        const korven::Ref<korven::IVector> &second) {
    const std::string member = "IGeometryUtility.AngleBetween";
    core_->enter(member);
    auto a = std::dynamic_pointer_cast<SimVector>(first);
    auto b = std::dynamic_pointer_cast<SimVector>(second);
    if (!a || !b)
        raiseHostError(kErrHostInvalidArg, member + ": no vector given");
    const geo::Vec3 u = toVec(a->value()), v = toVec(b->value());
    if (geo::length(u) <= geo::kLengthEps || geo::length(v) <= geo::kLengthEps)
        raiseHostError(kErrHostInvalidArg, member + ": a vector of length zero");
    const geo::Vec3 c = geo::cross(u, v);
    const double angle = std::atan2(geo::length(c), geo::dot(u, v));
    return c.z < 0 ? -angle : angle;
}

std::vector<korven::Ref<korven::IGeometry>>
SimGeometryUtility::Fillet(const korven::Ref<korven::IGeometry> &first,
                           const korven::Ref<korven::IGeoPoint> &pointOnFirst,
                           const korven::Ref<korven::IGeometry> &second,
                           const korven::Ref<korven::IGeoPoint> &pointOnSecond, double radius) {
    const std::string member = "IGeometryUtility.Fillet";
    core_->enter(member, radius);
    // A negative radius raises here; zero goes on to geo::filletCorner.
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
    core_->enter(member, distance, angle);
    // Distance and angle are not checked here; geo::chamferAngleCorner decides, and a corner it
    // cannot make raises through piecesOut.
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
    core_->enter(member, distance1, distance2);
    // As with ChamferAngle, the two distances go unchecked to geo::chamferCorner, and a failed
    // corner raises through piecesOut.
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
    core_->enter(member, angle, length);
    if (!reference)
        raiseHostError(kErrHostInvalidArg, member + ": no reference given");
    // The line is laid out in the frame from the callback given at registration, or in the default
    // frame without one. A length that lineAtAngle refuses raises as not positive.
    const auto line = geo::lineAtAngle(toPoint(pointOf(start, member)), angle, length,
                                       activePlane_ ? activePlane_() : geo::Frame{});
    if (!line)
        raiseHostError(kErrHostInvalidArg, member + ": the length must be positive");
    return makeCurve(core_, *line);
}

// The factory holds the core weakly, so once the core is destroyed, creating a geometry utility
// returns null. Each creation is logged as new plus the class name, and every utility shares the
// one active-plane callback.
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
