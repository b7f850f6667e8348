/*
 * Implements the host's value objects that belong to no document: points, vectors, coordinate
 * frames, the arc members of chain elements, the chain offset, the solid bounding box and the
 * creatable classes. Every public member first reports itself to the shared HostCore through enter
 * or enterPut and only then reads or changes state. Points and vectors hold a plain Xyz. A frame
 * owns four shared SimVector and SimGeoPoint objects that its getters hand out, and frame() reads
 * them back into a geo::Frame when measuring. Offset converts host elements to a geo::Chain, runs
 * geo::offsetChain and wraps the result in a new SimChainGeometry.
 */
#include "host_sim/geometry_objects.h"

#include "host_sim/geometry/offset.h"
#include "host_sim/nc_settings.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_model.h"
#include "host_sim/sort_utility.h"
#include "korven/constants.h"
#include "korven/host_classes.h"
#include <cmath>

namespace hostsim {

namespace {

// Each call makes a new point bound to core, so the caller can edit it without touching the
// geometry it came from.
korven::Ref<korven::IGeoPoint> newPoint(const std::shared_ptr<HostCore> &core, Xyz p) {
    return std::make_shared<SimGeoPoint>(core, p);
}

} // namespace

// --- points and vectors

double SimGeoPoint::X() {
    core_->enter("IGeoPoint.X");
    return p_.x;
}
void SimGeoPoint::setX(double value) {
    // enterPut passes the new value to the core with the member name; no value is rejected here.
    core_->enterPut("IGeoPoint.X", value);
    p_.x = value;
}
double SimGeoPoint::Y() {
    core_->enter("IGeoPoint.Y");
    return p_.y;
}
void SimGeoPoint::setY(double value) {
    core_->enterPut("IGeoPoint.Y", value);
    p_.y = value;
}
double SimGeoPoint::Z() {
    core_->enter("IGeoPoint.Z");
    return p_.z;
}
void SimGeoPoint::setZ(double value) {
    core_->enterPut("IGeoPoint.Z", value);
    p_.z = value;
}
int32_t SimGeoPoint::GeometryType() {
    core_->enter("IGeometry.GeometryType");
    return korven::krvGeometryTypePoint;
}
// p_ is held by value, so the clone and the original change independently afterwards.
korven::Ref<korven::IGeometry> SimGeoPoint::Clone() {
    core_->enter("IGeometry.Clone");
    return std::make_shared<SimGeoPoint>(core_, p_);
}
void SimGeoPoint::SetXYZ(double x, double y, double z) {
    core_->enter("IGeoPoint.SetXYZ", x, y, z);
    p_ = {x, y, z};
}
bool SimGeoPoint::IsCoincident(const korven::Ref<korven::IGeoPoint> &other) {
    core_->enter("IGeoPoint.IsCoincident");
    // Uses kJoinEps (1e-6), not kLengthEps, so points 5e-7 apart count as coincident; pointOf
    // raises E_INVALIDARG when other is not a point of this host.
    return length(pointOf(other, "IGeoPoint.IsCoincident") - p_) <= geo::kJoinEps;
}

double SimVector::X() {
    core_->enter("IVector.X");
    return v_.x;
}
void SimVector::setX(double value) {
    core_->enterPut("IVector.X", value);
    v_.x = value;
}
double SimVector::Y() {
    core_->enter("IVector.Y");
    return v_.y;
}
void SimVector::setY(double value) {
    core_->enterPut("IVector.Y", value);
    v_.y = value;
}
double SimVector::Z() {
    core_->enter("IVector.Z");
    return v_.z;
}
void SimVector::setZ(double value) {
    core_->enterPut("IVector.Z", value);
    v_.z = value;
}

void SimVector::SetXYZ(double x, double y, double z) {
    core_->enter("IVector.SetXYZ", x, y, z);
    v_ = {x, y, z};
}

// tolerance is in radians and compares lines, not directions, so the sense is ignored.
bool SimVector::IsParallel(const korven::Ref<korven::IVector> &other, double tolerance) {
    core_->enter("IVector.IsParallel", tolerance);
    auto o = std::dynamic_pointer_cast<SimVector>(other);
    if (!o)
        raiseHostError(kErrHostInvalidArg, "IVector.IsParallel: no vector given");
    const geo::Vec3 a = geo::normalise(toVec(v_)), b = geo::normalise(toVec(o->v_));
    if (a == geo::Vec3{} || b == geo::Vec3{})
        raiseHostError(kErrHostInvalidArg, "IVector.IsParallel: a vector of length zero");
    // The angle between the lines, 0 to pi/2.
    const double angle = std::atan2(geo::length(geo::cross(a, b)), std::abs(geo::dot(a, b)));
    return angle <= tolerance;
}

void SimVector::Reverse() {
    core_->enter("IVector.Reverse");
    v_ = v_ * -1.0;
}

void SimVector::Normalize() {
    core_->enter("IVector.Normalize");
    const double n = length(v_);
    // The test is inclusive, so a length of exactly kLengthEps also raises; v_ is left unchanged
    // when it does.
    if (n <= geo::kLengthEps)
        raiseHostError(kErrHostInvalidArg, "IVector.Normalize: a vector of length zero");
    v_ = v_ * (1.0 / n);
}

bool SimVector::IsEqual(const korven::Ref<korven::IVector> &other) {
    core_->enter("IVector.IsEqual");
    auto o = std::dynamic_pointer_cast<SimVector>(other);
    if (!o)
        raiseHostError(kErrHostInvalidArg, "IVector.IsEqual: no vector given");
    // Compares components with kLengthEps, so opposite or merely parallel vectors are not equal.
    return length(v_ - o->v_) <= geo::kLengthEps;
}

// --- coordinate frames

SimCoordinateFrame::SimCoordinateFrame(std::shared_ptr<HostCore> core)
    : core_(std::move(core)), x_(std::make_shared<SimVector>(core_, Xyz{1, 0, 0})),
      y_(std::make_shared<SimVector>(core_, Xyz{0, 1, 0})),
      z_(std::make_shared<SimVector>(core_, Xyz{0, 0, 1})),
      origin_(std::make_shared<SimGeoPoint>(core_, Xyz{})) {}

// The axes are stored as given, without normalising or orthogonalising; frame() normalises them
// only when the frame is measured.
SimCoordinateFrame::SimCoordinateFrame(std::shared_ptr<HostCore> core, Xyz x, Xyz y, Xyz z,
                                       Xyz origin)
    : core_(std::move(core)), x_(std::make_shared<SimVector>(core_, x)),
      y_(std::make_shared<SimVector>(core_, y)), z_(std::make_shared<SimVector>(core_, z)),
      origin_(std::make_shared<SimGeoPoint>(core_, origin)) {}

// Returns the frame's own vector, so setting its components through the returned reference changes
// this frame.
korven::Ref<korven::IVector> SimCoordinateFrame::XAxis() {
    core_->enter("ICoordinateFrame.XAxis");
    return x_;
}
korven::Ref<korven::IVector> SimCoordinateFrame::YAxis() {
    core_->enter("ICoordinateFrame.YAxis");
    return y_;
}
korven::Ref<korven::IVector> SimCoordinateFrame::ZAxis() {
    core_->enter("ICoordinateFrame.ZAxis");
    return z_;
}
korven::Ref<korven::IGeoPoint> SimCoordinateFrame::Origin() {
    core_->enter("ICoordinateFrame.Origin");
    return origin_;
}

// Each axis is normalised on its own and not made orthogonal to the others, so skewed axes are
// used as given. An axis shorter than kLengthEps normalises to zero and raises below.
geo::Frame SimCoordinateFrame::frame() const {
    geo::Frame f;
    f.origin = toPoint(origin_->value());
    f.x = geo::normalise(toVec(x_->value()));
    f.y = geo::normalise(toVec(y_->value()));
    f.z = geo::normalise(toVec(z_->value()));
    if (f.x == geo::Vec3{} || f.y == geo::Vec3{} || f.z == geo::Vec3{})
        raiseHostError(kErrHostInvalidArg, "The coordinate frame has an axis of length zero");
    return f;
}

// --- chain geometry

HostArc SimArc::arc(const char *member) const {
    arcCore_->enter(member);
    // Error 438 is raised for an element that holds no arc, such as a segment.
    if (!arcElement_.arc)
        korven::raiseError(438);
    return hostArcOf(arcElement_);
}

korven::Ref<korven::IGeoPoint> SimArc::CenterPoint() {
    return newPoint(arcCore_, arc("IArc.CenterPoint").centre);
}

double SimArc::Radius() {
    return arc("IArc.Radius").radius;
}

double SimArc::Ux() {
    // Called only for its logging and its segment check; the axis comes from reportedArcAxis, with
    // index 0 for the U members and 1 for the V members.
    arc("IArc.Ux");
    return reportedArcAxis(arcElement_, 0).x;
}

double SimArc::Uy() {
    arc("IArc.Uy");
    return reportedArcAxis(arcElement_, 0).y;
}

double SimArc::Uz() {
    arc("IArc.Uz");
    return reportedArcAxis(arcElement_, 0).z;
}

double SimArc::Vx() {
    arc("IArc.Vx");
    return reportedArcAxis(arcElement_, 1).x;
}

double SimArc::Vy() {
    arc("IArc.Vy");
    return reportedArcAxis(arcElement_, 1).y;
}

double SimArc::Vz() {
    arc("IArc.Vz");
    return reportedArcAxis(arcElement_, 1).z;
}

double SimArc::StartAngle() {
    return arc("IArc.StartAngle").startAngle;
}

double SimArc::EndAngle() {
    return arc("IArc.EndAngle").endAngle;
}

korven::Ref<korven::IGeoPoint> chainExtremityPoint(const std::shared_ptr<HostCore> &core,
                                                   const std::vector<ChainElement> &elements,
                                                   int32_t which) {
    if (elements.empty())
        raiseHostError(kErrHostFail, "The chain is empty");
    if (which == korven::krvCurveExtremityStart)
        return newPoint(core, elements.front().start);
    if (which == korven::krvCurveExtremityEnd)
        return newPoint(core, elements.back().end);
    raiseHostError(kErrHostInvalidArg,
                   "IChainGeometry.ExtremityPoint: no extremity " + std::to_string(which));
}

korven::Ref<korven::IChainGeometry>
SimChainUtility::Offset(const korven::Ref<korven::IChainGeometry> &chain, double distance,
                        int32_t side, int32_t option1, int32_t option2) {
    core_->enter("IChainUtility.Offset", "<chain>", distance, side, option1, option2);
    // The elements are read before the side is checked, so a foreign chain raises for the chain
    // first.
    const std::vector<ChainElement> elements = chainElementsOf(chain, "IChainUtility.Offset");
    if (side != korven::krvOffsetSideLeft && side != korven::krvOffsetSideRight)
        raiseHostError(kErrHostInvalidArg,
                       "IChainUtility.Offset: unknown side " + std::to_string(side));
    const geo::Chain pieces = toChain(elements);
    // When planeNormal finds no plane normal, +Z is used; offsetChain still returns none for a
    // chain that is not planar for that normal.
    const geo::Vec3 normal = geo::planeNormal(pieces).value_or(geo::Vec3{0, 0, 1});
    // Left with normal +Z on a chain running along +X offsets towards +Y. option1 equal to 1
    // selects round joins and any other value extends; option2 is only logged; loops are removed
    // by default.
    auto offset = geo::offsetChain(
        pieces, distance, side == korven::krvOffsetSideLeft ? geo::Side::Left : geo::Side::Right,
        normal, option1 == 1 ? geo::CornerJoin::Round : geo::CornerJoin::Extend);
    // Both none and an empty piece list raise kErrHostFail, so the caller never receives an empty
    // chain.
    if (!offset || offset->pieces.empty())
        raiseHostError(kErrHostFail, "IChainUtility.Offset: the chain cannot be offset");
    return std::make_shared<SimChainGeometry>(core_, toElements(*offset));
}

// --- solids

void SimSolidBody::GetBoundingBox(const korven::Ref<korven::ICoordinateFrame> &frame,
                                  korven::Ref<korven::IGeoPoint> &minimum,
                                  korven::Ref<korven::IGeoPoint> &maximum) {
    core_->enter("ISolidBody.GetBoundingBox");
    // Only a frame of this host is accepted; frame() raises when it has a zero-length axis.
    auto f = std::dynamic_pointer_cast<SimCoordinateFrame>(frame);
    if (!f)
        raiseHostError(kErrHostInvalidArg, "ISolidBody.GetBoundingBox: no frame given");
    const geo::Frame inFrame = f->frame();
    // The box is in the frame's coordinates, not the world's.
    const auto found = solidBox(shape_, inFrame);
    if (!found || found->isEmpty())
        raiseHostError(kErrHostFail, "The solid has no geometry");
    writeBox(core_, *found, minimum, maximum);
}

void writeBox(const std::shared_ptr<HostCore> &core, const geo::Box3 &box,
              korven::Ref<korven::IGeoPoint> &minimum, korven::Ref<korven::IGeoPoint> &maximum) {
    auto fill = [&](korven::Ref<korven::IGeoPoint> &target, geo::Point3 p) {
        // A null target receives a new point.
        if (!target)
            target = newPoint(core, toXyz(p));
        else if (auto sim = std::dynamic_pointer_cast<SimGeoPoint>(target))
            sim->set(toXyz(p));
        else {
            // A foreign point is written through its three setters.
            target->setX(p.x);
            target->setY(p.y);
            target->setZ(p.z);
        }
    };
    fill(minimum, box.min);
    fill(maximum, box.max);
}

// --- technologies

int32_t SimTechnology::TechnologyType() {
    techCore_->enter("ITechnology.TechnologyType");
    return data_.type;
}

TechnologyData latheCustomTechnology(const std::string &caption631,
                                     const std::string &caption1800) {
    TechnologyData t;
    t.type = korven::krvTechTypeLatheCustom;
    // Parameter 631 starts numeric at 0.0 and 1800 starts as an empty text, each with the caption
    // given.
    t.parameters.push_back({631, caption631, korven::Variant(0.0)});
    t.parameters.push_back({1800, caption1800, korven::Variant(std::string())});
    return t;
}

void registerHostClasses(const std::shared_ptr<HostCore> &core,
                         std::function<TechnologyData()> latheCustom) {
    // The factories hold only a weak reference, so registration does not keep the core alive;
    // after the core is gone each factory returns null.
    std::weak_ptr<HostCore> weak = core;
    auto maker = [weak](const char *name, auto make) {
        korven::registerHostClass(name, [weak, name, make]() -> korven::Ref<korven::IUnknown> {
            auto c = weak.lock();
            if (!c)
                return nullptr;
            // The creation is reported before the object is made, so a failure raised there
            // prevents creation.
            c->enter(std::string("new ") + name);
            return make(c);
        });
    };
    maker(korven::kClassChainUtility,
          [](const std::shared_ptr<HostCore> &c) { return std::make_shared<SimChainUtility>(c); });
    maker(korven::kClassCoordinateFrame, [](const std::shared_ptr<HostCore> &c) {
        return std::make_shared<SimCoordinateFrame>(c);
    });
    maker(korven::kClassGeoPoint, [](const std::shared_ptr<HostCore> &c) {
        return std::make_shared<SimGeoPoint>(c, Xyz{});
    });
    maker(korven::kClassVector,
          [](const std::shared_ptr<HostCore> &c) { return std::make_shared<SimVector>(c, Xyz{}); });
    maker(korven::kClassGeoLine,
          [](const std::shared_ptr<HostCore> &c) { return std::make_shared<SimGeoLine>(c); });
    maker(korven::kClassPostCompiler,
          [](const std::shared_ptr<HostCore> &c) { return std::make_shared<SimPostCompiler>(c); });
    maker(korven::kClassSortUtility,
          [](const std::shared_ptr<HostCore> &c) { return std::make_shared<SimSortUtility>(c); });
    // latheCustom is called on each creation, so every new technology gets its own parameter data.
    maker(korven::kClassLatheCustomTechnology, [latheCustom](const std::shared_ptr<HostCore> &c) {
        return std::make_shared<SimTechnology>(c, latheCustom());
    });
}

} // namespace hostsim
