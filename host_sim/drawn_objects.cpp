#include "host_sim/drawn_objects.h"

#include "host_sim/document.h"
#include "host_sim/feature_recognition.h"
#include "host_sim/solid_faces.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace hostsim {

namespace {

// The run-time's "Object doesn't support this property or method".
inline constexpr int32_t kErrNoSuchMember = 438;

std::string number(double v) {
    return korven::realToText(v);
}

korven::Ref<korven::IGeoPoint> newGeoPoint(const std::shared_ptr<HostCore> &core, Xyz p) {
    return std::make_shared<SimGeoPoint>(core, p);
}

korven::Ref<korven::IPoint> newPoint(const std::shared_ptr<HostCore> &core, Xyz p) {
    return std::make_shared<SimPoint>(core, p);
}

// 1-based position of a numeric index in a list of size n; raises naming member otherwise.
std::size_t positionIn(const korven::Variant &index, std::size_t n, const std::string &member) {
    const double i = index.isNumeric() ? index.asDouble() : 0;
    if (i < 1 || i > static_cast<double>(n) || i != std::floor(i))
        raiseHostError(kErrHostInvalidArg, member + ": no item " + index.asText());
    return static_cast<std::size_t>(i) - 1;
}

geo::Frame frameOfPlane(const DocumentData &d, int32_t key) {
    for (const auto &p : d.workPlanes)
        if (p.key == key && key != 0)
            return geo::frameFromAxes(toPoint(p.origin), toVec(p.u), toVec(p.v));
    return geo::Frame{};
}

// The key of a work plane of this document; raises naming member for another object.
int32_t planeKeyOf(DocumentData &d, const korven::Ref<korven::IWorkPlane> &plane,
                   const std::string &member) {
    auto sim = std::dynamic_pointer_cast<SimWorkPlane>(plane);
    if (!sim)
        raiseHostError(kErrHostInvalidArg, member + ": not a work plane of this document");
    const std::string name = sim->Name();
    for (const auto &p : d.workPlanes)
        if (p.name == name)
            return p.key;
    raiseHostError(kErrHostInvalidArg, member + ": not a work plane of this document");
}

korven::Ref<korven::IPoint> extremityOf(const std::shared_ptr<HostCore> &core,
                                        const std::vector<ChainElement> &chain,
                                        const std::optional<Xyz> &start, int32_t which,
                                        const std::string &member) {
    if (which != korven::krvExtremityStart && which != korven::krvExtremityEnd)
        raiseHostError(kErrHostInvalidArg, member + ": no extremity " + std::to_string(which));
    if (chain.empty()) {
        if (!start)
            raiseHostError(kErrHostFail, member + ": the chain is empty");
        return newPoint(core, *start);
    }
    return newPoint(core,
                    which == korven::krvExtremityStart ? chain.front().start : chain.back().end);
}

// Removes the drawn object of that key and type; raises naming member when there is none.
void removeOfType(DocumentData &d, int32_t key, int32_t type, const std::string &member) {
    auto &g = d.graphics;
    auto it = std::find_if(g.begin(), g.end(),
                           [&](const GraphicData &o) { return o.key == key && o.type == type; });
    if (it == g.end())
        raiseHostError(kErrHostInvalidArg, member + ": no object " + std::to_string(key));
    g.erase(it);
}

template <class T>
korven::Ref<T> itemOfType(SimDocument &doc, int32_t type, const korven::Variant &index,
                          const std::string &member) {
    DocumentData &d = doc.data();
    const auto &positions = d.graphicsOfType(type);
    return std::dynamic_pointer_cast<T>(
        doc.graphic(d.graphics[positions[positionIn(index, positions.size(), member)]].key));
}

} // namespace

// --- curves of any kind

void editArcElement(const std::shared_ptr<HostCore> &core, ChainElement &element,
                    const std::function<void(SimArcCurve &)> &edit) {
    SimArcCurve curve(core, hostPiece(element));
    edit(curve);
    element = editedElement(element, curve.piece());
}

const ChainElement &DrawnCurve::segmentElement(const char *member) const {
    curveCore_->enter(member);
    const ChainElement &e = curveElement();
    if (e.arc)
        korven::raiseError(kErrNoSuchMember);
    return e;
}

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
    if (!e)
        return makeCurve(curveCore_, piece())->ExtremityPoint(which);
    curveCore_->enter("ICurve.ExtremityPoint", std::to_string(which));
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
    curveCore_->enter(e.arc ? "IArc.Extremity" : "ISegment.Extremity", std::to_string(which));
    if (which == korven::krvExtremityStart)
        return newPoint(curveCore_, drawnEnds(e).first);
    if (which == korven::krvExtremityEnd)
        return newPoint(curveCore_, drawnEnds(e).second);
    raiseHostError(kErrHostInvalidArg, "Extremity: no extremity " + std::to_string(which));
}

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
    editArcElement(curveCore_, arcElement("IArc.CenterPoint"),
                   [&](SimArcCurve &c) { c.setCenterPoint(value); });
}

double DrawnCurve::Radius() {
    const ChainElement &e = arcElement("IArc.Radius");
    curveCore_->enter("IArc.Radius");
    return arcRadius(e);
}

void DrawnCurve::setRadius(double value) {
    editArcElement(curveCore_, arcElement("IGeoArc.Radius"),
                   [&](SimArcCurve &c) { c.setRadius(value); });
}

#define DRAWN_AXIS(Name, axis, component)                                                          \
    double DrawnCurve::Name() {                                                                    \
        const ChainElement &e = arcElement("IArc." #Name);                                         \
        curveCore_->enter("IArc." #Name);                                                          \
        return reportedArcAxis(e, axis).component;                                                 \
    }                                                                                              \
    void DrawnCurve::set##Name(double value) {                                                     \
        ChainElement &e = arcElement("IArc." #Name);                                               \
        curveCore_->enterPut("IArc." #Name, number(value));                                        \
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
    arcCore_->enterPut(member, number(value));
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
    core_->enter("ISegment.Length");
    if (element().arc)
        korven::raiseError(kErrNoSuchMember);
    return length(element().end - element().start);
}

// --- drawn points, lines, circles, segments and arcs

Xyz SimDrawnPoint::position() const {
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

void SimDrawnPoint::put(const char *member, double Xyz::*component, double value) {
    core_->enterPut(member, number(value));
    GraphicData &g = graphic();
    if (g.points.empty())
        raiseHostError(kErrHostFail, "The point has no position");
    g.points.front().*component = value;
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
    return arcRadius(onlyElement(graphic()));
}

double SimDrawnCircle::axis(const char *member, int which, double Xyz::*component) {
    core_->enter(member);
    return reportedArcAxis(onlyElement(graphic()), which).*component;
}

void SimDrawnCircle::setAxis(const char *member, int which, double Xyz::*component, double value) {
    core_->enterPut(member, number(value));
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
    return onlyElement(graphic());
}

// --- chain elements as drawn objects

int32_t SimChainElementObject::Key() {
    core_->enter("IGraphicObject.Key");
    element();
    return 0;
}

int32_t SimChainElementObject::GraphicObjectType() {
    core_->enter("IGraphicObject.GraphicObjectType");
    return element().arc ? korven::krvGraphicTypeArc : korven::krvGraphicTypeSegment;
}

int32_t SimChainElementObject::Color() {
    element();
    return doc().graphic(chain_)->Color();
}

void SimChainElementObject::setColor(int32_t value) {
    core_->enterPut("IGraphicObject.Color", std::to_string(value));
    raiseHostError(kErrHostFail, "An element has the colour of its chain");
}

korven::Ref<korven::ILayer> SimChainElementObject::Layer() {
    element();
    return doc().graphic(chain_)->Layer();
}

void SimChainElementObject::setLayer(const korven::Ref<korven::ILayer> &) {
    core_->enterPut("IGraphicObject.Layer", "<layer>");
    raiseHostError(kErrHostFail, "An element lies on the layer of its chain");
}

korven::Ref<korven::IChainGeometry> SimChainElementObject::ChainGeometry() {
    core_->enter("IGraphicObject.ChainGeometry");
    raiseHostError(kErrNoSuchMember, "Object doesn't support this property or method");
}

// --- a document chain edited in place

GraphicData &SimDocChainGeometry::owner() const {
    GraphicData *g = data().findGraphic(key_);
    if (!g)
        raiseHostError(kErrHostFail, "The chain no longer exists");
    return *g;
}

std::vector<ChainElement> &SimDocChainGeometry::elements() const {
    return owner().chain;
}

std::string SimDocChainGeometry::Name() {
    core_->enter("IChainBase.Name");
    return owner().name;
}

void SimDocChainGeometry::setName(const std::string &value) {
    core_->enterPut("IChainBase.Name", logText(value));
    owner().name = value;
}

int32_t SimDocChainGeometry::Count() {
    core_->enter("IChainGeometry.Count");
    return static_cast<int32_t>(elements().size());
}

korven::Ref<korven::IChainSegment> SimDocChainGeometry::Item(int32_t index) {
    core_->enter("IChainGeometry.Item", index);
    const std::size_t n = elements().size();
    if (index < 1 || index > static_cast<int32_t>(n))
        raiseHostError(kErrHostInvalidArg,
                       "IChainGeometry.Item: no segment " + std::to_string(index));
    return std::make_shared<SimChainElement>(core_, document_, key_,
                                             static_cast<std::size_t>(index) - 1);
}

korven::Ref<korven::IGeoPoint> SimDocChainGeometry::ExtremityPoint(int32_t which) {
    core_->enter("IChainGeometry.ExtremityPoint", which);
    return chainExtremityPoint(core_, elements(), which);
}

void SimDocChainGeometry::Clear() {
    core_->enter("IChainGeometry.Clear");
    GraphicData &g = owner();
    g.chain.clear();
    g.chainStart.reset();
}

void SimDocChainGeometry::Add(const korven::Ref<korven::IUnknown> &segment) {
    core_->enter("IChainGeometry.Add");
    auto e = chainElementOf(segment);
    if (!e)
        raiseHostError(kErrHostInvalidArg, "IChainGeometry.Add: no segment given");
    appendElement(elements(), *e, "IChainGeometry.Add");
}

bool SimDocChainGeometry::IsClosed() {
    core_->enter("IChainGeometry.IsClosed");
    return geo::isClosed(toChain(elements()));
}

double SimDocChainGeometry::Measure1() {
    core_->enter("IChainGeometry.Measure1");
    const GraphicData &g = owner();
    return measures(g.chain, frameOfPlane(data(), g.wcs.workPlane)).first;
}

double SimDocChainGeometry::Measure2() {
    core_->enter("IChainGeometry.Measure2");
    const GraphicData &g = owner();
    return measures(g.chain, frameOfPlane(data(), g.wcs.workPlane)).second;
}

int32_t SimDocChainGeometry::GeometryType() {
    core_->enter("IGeometry.GeometryType");
    return korven::krvGeometryTypeChain;
}

korven::Ref<korven::IGeometry> SimDocChainGeometry::Clone() {
    core_->enter("IGeometry.Clone");
    return std::make_shared<SimChainGeometry>(core_, elements());
}

// --- feature chains: their elements, length and points

korven::Ref<korven::IGraphicObject> SimFeatureChainObject::Item(const korven::Variant &index) {
    core_->enter("IFeatureChain.Item", index);
    const std::size_t i = positionIn(index, graphic().chain.size(), "IFeatureChain.Item");
    return std::make_shared<SimChainElementObject>(core_, document_, key(), i);
}

korven::Ref<korven::IGeometry> SimFeatureChainObject::ElementGeometry(int32_t index) {
    core_->enter("IFeatureChain.ElementGeometry", index);
    const auto &chain = graphic().chain;
    if (index < 1 || index > static_cast<int32_t>(chain.size()))
        raiseHostError(kErrHostInvalidArg,
                       "IFeatureChain.ElementGeometry: no element " + std::to_string(index));
    return makeCurve(core_, hostPiece(chain[static_cast<std::size_t>(index) - 1]));
}

bool SimFeatureChainObject::IsClosed() {
    core_->enter("IFeatureChain.IsClosed");
    return geo::isClosed(toChain(graphic().chain));
}

void SimFeatureChainObject::setWorkPlane(const korven::Ref<korven::IWorkPlane> &value) {
    core_->enterPut("IFeatureChain.WorkPlane", "<plane>");
    graphic().wcs.workPlane = planeKeyOf(data(), value, "IFeatureChain.WorkPlane");
}

namespace {

bool sameCurve(const ChainElement &a, const ChainElement &b) {
    return a.arc == b.arc && a.start == b.start && a.end == b.end && a.center == b.center &&
           a.normal == b.normal;
}

} // namespace

const SimFeatureChainObject::Measured &SimFeatureChainObject::measured() {
    const auto &elements = graphic().chain;
    const bool same = measured_ && measured_->chainChanges == core_->chainChanges() &&
                      measured_->elements == elements.data() &&
                      measured_->count == elements.size() &&
                      (elements.empty() || (sameCurve(elements.front(), measured_->first) &&
                                            sameCurve(elements.back(), measured_->last)));
    if (same)
        return *measured_;
    Measured m;
    m.chainChanges = core_->chainChanges();
    m.elements = elements.data();
    m.count = elements.size();
    if (!elements.empty()) {
        m.first = elements.front();
        m.last = elements.back();
    }
    m.chain = toChain(elements);
    m.starts.reserve(m.chain.pieces.size() + 1);
    double sum = 0.0; // summed in the chain's order, as geo::length does
    for (const geo::Piece &p : m.chain.pieces) {
        m.starts.push_back(sum);
        sum += geo::length(p);
    }
    m.starts.push_back(sum);
    measured_ = std::move(m);
    return *measured_;
}

double SimFeatureChainObject::Length() {
    core_->enterKeepingChains("IFeatureChain.Length");
    return measured().starts.back();
}

korven::Ref<korven::IPoint> SimFeatureChainObject::PointAtDistance(double distance) {
    core_->enterKeepingChains("IFeatureChain.PointAtDistance", number(distance));
    const Measured &m = measured();
    const auto &pieces = m.chain.pieces;
    if (pieces.empty())
        raiseHostError(kErrHostFail, "IFeatureChain.PointAtDistance: the chain is empty");
    const double along = std::min(distance, m.starts.back());
    if (along <= 0.0)
        return newPoint(core_, toXyz(geo::startPoint(m.chain)));
    // The first piece that reaches the distance.
    const auto reach = std::lower_bound(m.starts.begin() + 1, m.starts.end(), along);
    if (reach == m.starts.end() || std::isnan(along))
        return newPoint(core_, toXyz(geo::endPoint(m.chain)));
    const auto i = static_cast<std::size_t>(reach - (m.starts.begin() + 1));
    return newPoint(core_, toXyz(geo::pointAtDistance(pieces[i], along - m.starts[i])));
}

korven::Ref<korven::IPoint> SimFeatureChainObject::Extremity(int32_t which) {
    core_->enter("IFeatureChain.Extremity", which);
    const GraphicData &g = graphic();
    return extremityOf(core_, g.chain, g.chainStart, which, "IFeatureChain.Extremity");
}

void SimFeatureChainObject::Clear() {
    core_->enter("IChainGeometry.Clear");
    GraphicData &g = graphic();
    g.chain.clear();
    g.chainStart.reset();
}

// --- point-to-point features

int32_t SimPtopFeatureObject::Count() {
    core_->enter("IPtopFeature.Count");
    return static_cast<int32_t>(graphic().points.size());
}

korven::Ref<korven::IPoint> SimPtopFeatureObject::Item(int32_t index) {
    core_->enter("IPtopFeature.Item", index);
    const auto &points = graphic().points;
    if (index < 1 || index > static_cast<int32_t>(points.size()))
        raiseHostError(kErrHostInvalidArg, "IPtopFeature.Item: no point " + std::to_string(index));
    return newPoint(core_, points[static_cast<std::size_t>(index) - 1]);
}

void SimPtopFeatureObject::Add(const korven::Ref<korven::IUnknown> &point) {
    core_->enterKeepingChains("IPtopFeature.Add");
    auto p = positionOf(point);
    if (!p)
        raiseHostError(kErrHostInvalidArg, "IPtopFeature.Add: no point given");
    graphic().points.push_back(*p);
}

void SimPtopFeatureObject::Remove(int32_t index) {
    core_->enter("IPtopFeature.Remove", index);
    auto &points = graphic().points;
    if (index < 1 || index > static_cast<int32_t>(points.size()))
        raiseHostError(kErrHostInvalidArg,
                       "IPtopFeature.Remove: no point " + std::to_string(index));
    points.erase(points.begin() + (index - 1));
}

void SimPtopFeatureObject::Reverse() {
    core_->enter("IPtopFeature.Reverse");
    auto &points = graphic().points;
    std::reverse(points.begin(), points.end());
}

void SimPtopFeatureObject::setWorkPlane(const korven::Ref<korven::IWorkPlane> &value) {
    core_->enterPut("IPtopFeature.WorkPlane", "<plane>");
    graphic().wcs.workPlane = planeKeyOf(data(), value, "IPtopFeature.WorkPlane");
}

double SimPtopFeatureObject::Depth() {
    core_->enter("IPtopFeature.Depth");
    return graphic().depth;
}

korven::Ref<korven::IPoint> SimPtopFeatureObject::Extremity(int32_t which) {
    core_->enter("IPtopFeature.Extremity", which);
    const auto &points = graphic().points;
    if (which != korven::krvExtremityStart && which != korven::krvExtremityEnd)
        raiseHostError(kErrHostInvalidArg,
                       "IPtopFeature.Extremity: no extremity " + std::to_string(which));
    if (points.empty())
        raiseHostError(kErrHostFail, "IPtopFeature.Extremity: the feature has no point");
    return newPoint(core_, which == korven::krvExtremityStart ? points.front() : points.back());
}

template <class Kind>
korven::Ref<korven::IPoint> SimChainFeatureObject<Kind>::Extremity(int32_t which) {
    const std::string member = this->interface_ + ".Extremity";
    this->core_->enter(member, which);
    const GraphicData &g = this->graphic();
    return extremityOf(this->core_, g.chain, g.chainStart, which, member);
}

korven::Ref<korven::IPoint> SimCompositeCurve::Extremity(int32_t which) {
    core_->enter("ICompositeCurve.Extremity", which);
    const GraphicData &g = graphic();
    return extremityOf(core_, g.chain, g.chainStart, which, "ICompositeCurve.Extremity");
}

template class SimChainFeatureObject<korven::IFeature1001>;
template class SimChainFeatureObject<korven::IFeature1002>;

// --- the document's collections

int32_t SimPointList::Count() {
    core_->enter("IPoints.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypePoint).size());
}

korven::Ref<korven::IPoint> SimPointList::Item(const korven::Variant &index) {
    core_->enter("IPoints.Item", index);
    return itemOfType<korven::IPoint>(doc(), korven::krvGraphicTypePoint, index, "IPoints.Item");
}

korven::Ref<korven::IPoint> SimPointList::Add(double x, double y, double z) {
    core_->enter("IPoints.Add", number(x) + ", " + number(y) + ", " + number(z));
    return std::dynamic_pointer_cast<korven::IPoint>(
        doc().graphic(addDrawnPoint(data(), Xyz{x, y, z})));
}

void SimPointList::Remove(int32_t key) {
    core_->enter("IPoints.Remove", key);
    removeOfType(data(), key, korven::krvGraphicTypePoint, "IPoints.Remove");
}

int32_t SimSegmentList::Count() {
    core_->enter("ISegments.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypeSegment).size());
}

korven::Ref<korven::ISegment> SimSegmentList::Item(const korven::Variant &index) {
    core_->enter("ISegments.Item", index);
    return itemOfType<korven::ISegment>(doc(), korven::krvGraphicTypeSegment, index,
                                        "ISegments.Item");
}

korven::Ref<korven::ISegment> SimSegmentList::Add(const korven::Ref<korven::IUnknown> &start,
                                                  const korven::Ref<korven::IUnknown> &end) {
    core_->enter("ISegments.Add");
    const Xyz a = pointOf(start, "ISegments.Add"), b = pointOf(end, "ISegments.Add");
    if (length(b - a) < geo::kLengthEps)
        raiseHostError(kErrHostInvalidArg, "ISegments.Add: the segment has no length");
    return std::dynamic_pointer_cast<korven::ISegment>(
        doc().graphic(addDrawnCurve(data(), korven::krvGraphicTypeSegment, segment(a, b))));
}

void SimSegmentList::Remove(int32_t key) {
    core_->enter("ISegments.Remove", key);
    removeOfType(data(), key, korven::krvGraphicTypeSegment, "ISegments.Remove");
}

int32_t SimArcList::Count() {
    core_->enter("IArcs.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypeArc).size());
}

korven::Ref<korven::IArc> SimArcList::Item(const korven::Variant &index) {
    core_->enter("IArcs.Item", index);
    return itemOfType<korven::IArc>(doc(), korven::krvGraphicTypeArc, index, "IArcs.Item");
}

korven::Ref<korven::IArc> SimArcList::Add(const korven::Ref<korven::IUnknown> &centre,
                                          double radius, double startAngle, double endAngle) {
    core_->enter("IArcs.Add", "<point>, " + number(radius) + ", " + number(startAngle) + ", " +
                                  number(endAngle));
    const Xyz c = pointOf(centre, "IArcs.Add");
    if (!(radius > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, "IArcs.Add: the radius must be above 0");
    // The arc spans the two angles counterclockwise whichever is given first; the angles the
    // host reports always have the end above the start.
    if (startAngle > endAngle)
        std::swap(startAngle, endAngle);
    const geo::Frame f = activePlaneFrame(data());
    return std::dynamic_pointer_cast<korven::IArc>(doc().graphic(
        addDrawnCurve(data(), korven::krvGraphicTypeArc,
                      arcFromAngles(c, radius, toXyz(f.x), toXyz(f.y), startAngle, endAngle))));
}

void SimArcList::Remove(int32_t key) {
    core_->enter("IArcs.Remove", key);
    removeOfType(data(), key, korven::krvGraphicTypeArc, "IArcs.Remove");
}

int32_t SimCircleList::Count() {
    core_->enter("ICircles.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypeCircle).size());
}

korven::Ref<korven::ICircle> SimCircleList::Item(const korven::Variant &index) {
    core_->enter("ICircles.Item", index);
    return itemOfType<korven::ICircle>(doc(), korven::krvGraphicTypeCircle, index, "ICircles.Item");
}

korven::Ref<korven::ICircle> SimCircleList::Add(const korven::Ref<korven::IUnknown> &centre,
                                                double radius) {
    core_->enter("ICircles.Add", "<point>, " + number(radius));
    const Xyz c = pointOf(centre, "ICircles.Add");
    if (!(radius > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, "ICircles.Add: the radius must be above 0");
    const geo::Frame f = activePlaneFrame(data());
    return std::dynamic_pointer_cast<korven::ICircle>(doc().graphic(
        addDrawnCurve(data(), korven::krvGraphicTypeCircle,
                      arcFromAngles(c, radius, toXyz(f.x), toXyz(f.y), 0, 2 * geo::kPi))));
}

void SimCircleList::Remove(int32_t key) {
    core_->enter("ICircles.Remove", key);
    removeOfType(data(), key, korven::krvGraphicTypeCircle, "ICircles.Remove");
}

int32_t SimLineList::Count() {
    core_->enter("ILines.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypeLine).size());
}

korven::Ref<korven::ILine> SimLineList::Item(const korven::Variant &index) {
    core_->enter("ILines.Item", index);
    return itemOfType<korven::ILine>(doc(), korven::krvGraphicTypeLine, index, "ILines.Item");
}

korven::Ref<korven::ILine> SimLineList::Add(const korven::Ref<korven::IUnknown> &point, double dx,
                                            double dy, double dz) {
    core_->enter("ILines.Add", "<point>, " + number(dx) + ", " + number(dy) + ", " + number(dz));
    const Xyz p = pointOf(point, "ILines.Add");
    const Xyz direction{dx, dy, dz};
    if (length(direction) < geo::kLengthEps)
        raiseHostError(kErrHostInvalidArg, "ILines.Add: the direction is the zero vector");
    return std::dynamic_pointer_cast<korven::ILine>(
        doc().graphic(addDrawnLine(data(), p, direction)));
}

void SimLineList::Remove(int32_t key) {
    core_->enter("ILines.Remove", key);
    removeOfType(data(), key, korven::krvGraphicTypeLine, "ILines.Remove");
}

korven::Ref<korven::IPoints> SimDocument::Points() {
    core_->enter("IDocument.Points");
    checkOpen();
    return std::make_shared<SimPointList>(core_, weak_from_this());
}

korven::Ref<korven::ISegments> SimDocument::Segments() {
    core_->enter("IDocument.Segments");
    checkOpen();
    return std::make_shared<SimSegmentList>(core_, weak_from_this());
}

korven::Ref<korven::IArcs> SimDocument::Arcs() {
    core_->enter("IDocument.Arcs");
    checkOpen();
    return std::make_shared<SimArcList>(core_, weak_from_this());
}

korven::Ref<korven::ICircles> SimDocument::Circles() {
    core_->enter("IDocument.Circles");
    checkOpen();
    return std::make_shared<SimCircleList>(core_, weak_from_this());
}

korven::Ref<korven::ILines> SimDocument::Lines() {
    core_->enter("IDocument.Lines");
    checkOpen();
    return std::make_shared<SimLineList>(core_, weak_from_this());
}

int32_t SimPtopFeatureList::Count() {
    core_->enter("IPtopFeatures.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypePtopFeature).size());
}

korven::Ref<korven::IPtopFeature> SimPtopFeatureList::Item(const korven::Variant &index) {
    core_->enter("IPtopFeatures.Item", index);
    return itemOfType<korven::IPtopFeature>(doc(), korven::krvGraphicTypePtopFeature, index,
                                            "IPtopFeatures.Item");
}

korven::Ref<korven::IPtopFeature>
SimPtopFeatureList::Add(const korven::Ref<korven::IUnknown> &firstPoint) {
    core_->enter("IPtopFeatures.Add");
    const Xyz p = pointOf(firstPoint, "IPtopFeatures.Add");
    DocumentData &d = data();
    const int32_t key = addPtopFeature(d, {}, {p});
    d.graphics.back().wcs.workPlane = d.findWorkPlane(d.activeWorkPlane) ? d.activeWorkPlane : 0;
    return std::dynamic_pointer_cast<korven::IPtopFeature>(doc().graphic(key));
}

void SimPtopFeatureList::Remove(const korven::Variant &index) {
    core_->enter("IPtopFeatures.Remove", index);
    DocumentData &d = data();
    int32_t key = 0;
    if (index.isText()) {
        for (std::size_t at : d.graphicsOfType(korven::krvGraphicTypePtopFeature))
            if (std::to_string(d.graphics[at].key) == index.asText())
                key = d.graphics[at].key;
        if (key == 0)
            raiseHostError(kErrHostInvalidArg,
                           "IPtopFeatures.Remove: no feature of key " + index.asText());
    } else {
        const auto &positions = d.graphicsOfType(korven::krvGraphicTypePtopFeature);
        key =
            d.graphics[positions[positionIn(index, positions.size(), "IPtopFeatures.Remove")]].key;
    }
    std::erase_if(data().graphics, [key](const GraphicData &g) { return g.key == key; });
    erase_if(doc().selection(), [key](int32_t k) { return k == key; });
    for (auto &set : data().selectionSets)
        erase_if(set.members, [key](int32_t k) { return k == key; });
}

// --- what every drawn object has

int32_t SimGraphicObject::LineType() {
    core_->enter("IGraphicObject.LineType");
    return graphic().lineType;
}

void SimGraphicObject::setLineType(int32_t value) {
    core_->enterPut("IGraphicObject.LineType", std::to_string(value));
    graphic().lineType = value;
}

int32_t SimGraphicObject::LineWeight() {
    core_->enter("IGraphicObject.LineWeight");
    return graphic().lineWeight;
}

void SimGraphicObject::setLineWeight(int32_t value) {
    core_->enterPut("IGraphicObject.LineWeight", std::to_string(value));
    graphic().lineWeight = value;
}

// --- properties

bool SimProperty::Visible() {
    core_->enter("IProperty.Visible");
    return property().visible;
}

void SimProperty::setVisible(bool value) {
    core_->enterPut("IProperty.Visible", logText(value));
    property().visible = value;
}

korven::Ref<korven::IProperty>
SimProperties::AddProperty(const korven::Ref<korven::IProperty> &property) {
    core_->enter("IProperties.AddProperty");
    auto source = std::dynamic_pointer_cast<SimProperty>(property);
    if (!source)
        raiseHostError(kErrHostInvalidArg, "IProperties.AddProperty: no property given");
    PropertyData copy = source->property();
    auto &props = list();
    for (const auto &p : props)
        if (p.name == copy.name)
            raiseHostError(kErrHostInvalidArg, "IProperties.AddProperty: a property \"" +
                                                   copy.name + "\" exists already");
    copy.id = data().newKey();
    props.push_back(copy);
    return std::make_shared<SimProperty>(core_, document_, owner_, copy.id);
}

// --- chains of loose pieces

korven::HostArray<korven::Ref<korven::IFeatureChain>>
SimFeatureRecognition::CreateFeatureChains(const korven::Ref<korven::ISelectionSet> &selection) {
    core_->enter("IFeatureRecognition.CreateFeatureChains", "<set>");
    auto set = std::dynamic_pointer_cast<SimSelectionSet>(selection);
    if (!set)
        raiseHostError(kErrHostInvalidArg,
                       "IFeatureRecognition.CreateFeatureChains: no selection set given");
    DocumentData &d = data();
    std::vector<geo::Piece> pieces;
    // Read before anything is added, which may move the solids' data.
    std::vector<FaceBoundary> faces;
    for (int32_t key : set->members()) {
        if (const GraphicData *g = d.findGraphic(key)) {
            if (!g->chain.empty() &&
                (g->type == korven::krvGraphicTypeSegment || g->type == korven::krvGraphicTypeArc ||
                 g->type == korven::krvGraphicTypeCircle))
                for (geo::Piece &piece :
                     hostPieces(g->chain.front(), core_->approximationTolerance()))
                    pieces.push_back(std::move(piece));
        } else if (auto at = findFace(d, key)) {
            if (auto boundary = planarFaceBoundary(at->solid->solid, at->index))
                faces.push_back(std::move(*boundary));
        }
    }
    korven::HostArray<korven::Ref<korven::IFeatureChain>> out;
    out.lowerBound = 1;
    std::vector<int32_t> made = addJoinedChains(d, pieces);
    for (const FaceBoundary &face : faces)
        made.push_back(addFaceChain(d, face));
    for (int32_t key : made)
        out.items.push_back(std::dynamic_pointer_cast<korven::IFeatureChain>(doc().graphic(key)));
    return out;
}

namespace {

// "Chain" and the first number that no feature chain of the document has.
std::string freeChainName(DocumentData &d) {
    std::set<std::string> taken;
    for (std::size_t position : d.graphicsOfType(korven::krvGraphicTypeFeatureChain))
        taken.insert(d.graphics[position].name);
    for (int number = 1;; ++number)
        if (std::string name = "Chain" + std::to_string(number); !taken.count(name))
            return name;
}

// The document's plane with the frame's origin and axes, or a new one named "Plane" and the
// first free number, so that asking again for the same face adds no plane.
int32_t planeOfFrame(DocumentData &d, const geo::Frame &f) {
    const auto near = [](Xyz a, geo::Vec3 b, double tol) { return length(a - toXyz(b)) <= tol; };
    for (const WorkPlaneData &p : d.workPlanes)
        if (length(p.origin - toXyz(f.origin)) <= 1e-6 && near(unit(p.u), f.x, 1e-9) &&
            near(unit(p.v), f.y, 1e-9) && near(unit(p.w), f.z, 1e-9))
            return p.key;
    std::string name;
    int number = 0;
    do
        name = "Plane" + std::to_string(++number);
    while (d.findWorkPlaneNamed(name));
    return d.addWorkPlane(name, toXyz(f.x), toXyz(f.y), toXyz(f.z), toXyz(f.origin));
}

} // namespace

int32_t addFaceChain(DocumentData &d, const FaceBoundary &face) {
    const int32_t plane = planeOfFrame(d, face.frame);
    const int32_t key = d.addFeatureChain(freeChainName(d), face.chain);
    d.graphics.back().wcs.workPlane = plane;
    return key;
}

std::vector<int32_t> addJoinedChains(DocumentData &d, const std::vector<geo::Piece> &pieces) {
    // Each chain is named "Chain" and a number not yet taken by a chain of the document, so that
    // it can be found by its name.
    std::set<std::string> taken;
    for (std::size_t position : d.graphicsOfType(korven::krvGraphicTypeFeatureChain))
        taken.insert(d.graphics[position].name);
    const int32_t plane = d.findWorkPlane(d.activeWorkPlane) ? d.activeWorkPlane : 0;
    std::vector<int32_t> made;
    int number = 0;
    for (const geo::Chain &chain : geo::joinPieces(pieces)) {
        std::string name;
        do
            name = "Chain" + std::to_string(++number);
        while (taken.count(name));
        made.push_back(d.addFeatureChain(name, toElements(chain)));
        d.graphics.back().wcs.workPlane = plane;
    }
    return made;
}

// --- makers and builders

korven::Ref<SimGraphicObject> makeDrawnObject(std::shared_ptr<HostCore> core,
                                              std::weak_ptr<SimDocument> document, int32_t key,
                                              int32_t type) {
    switch (type) {
    case korven::krvGraphicTypePoint:
        return std::make_shared<SimDrawnPoint>(core, document, key);
    case korven::krvGraphicTypeLine:
        return std::make_shared<SimDrawnLine>(core, document, key);
    case korven::krvGraphicTypeCircle:
        return std::make_shared<SimDrawnCircle>(core, document, key);
    case korven::krvGraphicTypeSegment:
    case korven::krvGraphicTypeArc:
        return std::make_shared<SimDrawnCurve>(core, document, key);
    case korven::krvGraphicTypeCompositeCurve:
        return std::make_shared<SimCompositeCurve>(core, document, key);
    default:
        return nullptr;
    }
}

korven::Ref<SimGraphicObject> makeChainFeatureObject(std::shared_ptr<HostCore> core,
                                                     std::weak_ptr<SimDocument> document,
                                                     int32_t key, int32_t type) {
    switch (type) {
    case korven::krvGraphicTypePtopFeature:
        return std::make_shared<SimPtopFeatureObject>(core, document, key);
    case korven::krvGraphicType1001:
        return std::make_shared<SimChainFeatureObject<korven::IFeature1001>>(core, document, key,
                                                                             "IFeature1001");
    case korven::krvGraphicType1002:
        return std::make_shared<SimChainFeatureObject<korven::IFeature1002>>(core, document, key,
                                                                             "IFeature1002");
    default:
        return nullptr;
    }
}

int32_t addDrawnPoint(DocumentData &d, Xyz p) {
    const int32_t key = d.addGraphic(korven::krvGraphicTypePoint);
    d.graphics.back().points = {p};
    return key;
}

int32_t addDrawnLine(DocumentData &d, Xyz p, Xyz direction) {
    const int32_t key = d.addGraphic(korven::krvGraphicTypeLine);
    d.graphics.back().points = {p};
    d.graphics.back().direction = unit(direction);
    return key;
}

int32_t addDrawnCurve(DocumentData &d, int32_t type, ChainElement element) {
    const int32_t key = d.addGraphic(type);
    d.graphics.back().chain = {std::move(element)};
    return key;
}

int32_t addCompositeCurve(DocumentData &d, std::vector<ChainElement> chain) {
    const int32_t key = d.addGraphic(korven::krvGraphicTypeCompositeCurve);
    d.graphics.back().chain = std::move(chain);
    return key;
}

int32_t addPtopFeature(DocumentData &d, std::string name, std::vector<Xyz> points) {
    const int32_t key = d.addGraphic(korven::krvGraphicTypePtopFeature, std::move(name));
    d.graphics.back().points = std::move(points);
    return key;
}

int32_t addChainFeature(DocumentData &d, int32_t type, std::string name,
                        std::vector<ChainElement> chain) {
    const int32_t key = d.addGraphic(type, std::move(name));
    d.graphics.back().chain = std::move(chain);
    return key;
}

} // namespace hostsim
