/*
 * Implements the scripting side of a simulated document's simulation parts, with the transient
 * points and elements it hands out and a few display settings. A SimSimulationSolid keeps only a
 * part key and looks the part up in the document's simulation list on every call, so a removed
 * part raises an error instead of being read through a stale pointer. SimSimulation is the
 * collection: it checks its arguments, then calls the add*Part builders, which go through addPart
 * for a fresh key and a default color. Removing a part clears every link that pointed at it. Each
 * interface method logs its call through the core's enter or enterPut before it reads or changes a
 * part, so calls that then raise are still recorded. partBox derives world bounds for each stock
 * type and also serves Point1 and Point2 of extrusions and solids.
 */
#include "host_sim/simulation_parts.h"

#include "host_sim/addin_services.h"
#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"

#include <cmath>

namespace hostsim {

namespace {

// Formats a real for the call log with the library's own text conversion, so logged numbers read
// the same as elsewhere.
std::string number(double v) {
    return korven::realToText(v);
}

// Resolves a point argument through positionOf; a null or foreign object raises invalid-argument,
// and the message starts with the calling member so the log shows which call rejected it.
Xyz required(const korven::Ref<korven::IUnknown> &point, const std::string &member) {
    auto p = positionOf(point);
    if (!p)
        raiseHostError(kErrHostInvalidArg, member + ": no point given");
    return *p;
}

// The Add methods accept only these four part kinds; any other number raises before the document
// is touched.
bool validKind(int32_t kind) {
    return kind == korven::krvSimPartTypeStock || kind == korven::krvSimPartTypeTarget ||
           kind == korven::krvSimPartType7 || kind == korven::krvSimPartType8;
}

// Overwrites any key the caller set with a fresh document key. A color of 0 means unset: target
// parts take the simulation's target color and every other kind takes the stock color. The color
// is copied at add time, so a later change to the defaults does not recolor parts that already
// exist.
int32_t addPart(DocumentData &d, SimulationPartData part) {
    part.key = d.newKey();
    if (!part.color)
        part.color = part.kind == korven::krvSimPartTypeTarget ? d.simulation.targetColor
                                                               : d.simulation.stockColor;
    d.simulation.parts.push_back(std::move(part));
    // The key is read back from the stored element, because part has already been moved from.
    return d.simulation.parts.back().key;
}

} // namespace

// --- transient geometry

double SimPoint::X() {
    // Each accessor logs, then returns the stored coordinate; the point is a value snapshot and is
    // not tied to any document object.
    core_->enter("IPoint.X");
    return p_.x;
}

double SimPoint::Y() {
    core_->enter("IPoint.Y");
    return p_.y;
}

double SimPoint::Z() {
    core_->enter("IPoint.Z");
    return p_.z;
}

// Tries the three point classes of this host in turn; a null reference fails every cast and gives
// nothing, like any foreign object.
std::optional<Xyz> positionOf(const korven::Ref<korven::IUnknown> &object) {
    if (auto p = std::dynamic_pointer_cast<SimPoint>(object))
        return p->value();
    if (auto g = std::dynamic_pointer_cast<SimGeoPoint>(object))
        return g->value();
    if (auto d = std::dynamic_pointer_cast<SimDrawnPoint>(object))
        return d->position();
    return std::nullopt;
}

korven::Ref<korven::IPoint> SimTransientElement::Extremity(int32_t which) {
    // The logged member name follows the element's arc flag, so the log shows the interface the
    // caller was using.
    core_->enter(element().arc ? "IArc.Extremity" : "ISegment.Extremity", std::to_string(which));
    // Each call builds a new, independent SimPoint from drawnEnds; later changes to the returned
    // point do not affect the element.
    if (which == korven::krvExtremityStart)
        return std::make_shared<SimPoint>(core_, drawnEnds(element()).first);
    if (which == korven::krvExtremityEnd)
        return std::make_shared<SimPoint>(core_, drawnEnds(element()).second);
    // Reached for any value other than the start or end constant.
    raiseHostError(kErrHostInvalidArg, "Extremity: no extremity " + std::to_string(which));
}

// --- parts

SimulationPartData *SimulationData::find(int32_t key) {
    // Linear search by key. The returned pointer points into the parts vector, so any push_back or
    // erase on that vector invalidates it; do not keep it across adds or removes.
    for (auto &p : parts)
        if (p.key == key)
            return &p;
    return nullptr;
}

SimulationPartData &SimSimulationSolid::part() const {
    // The key is looked up again on every call instead of being cached. This lets the object
    // survive reallocation of the vector and report a removed part as an error.
    SimulationPartData *p = data().simulation.find(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The simulation part no longer exists");
    return *p;
}

std::string SimSimulationSolid::Name() {
    core_->enter("ISimulationSolid.Name");
    return part().name;
}

void SimSimulationSolid::setName(const std::string &value) {
    core_->enterPut("ISimulationSolid.Name", logText(value));
    part().name = value;
}

int32_t SimSimulationSolid::SolidType() {
    core_->enter("ISimulationSolid.SolidType");
    return part().kind;
}

int32_t SimSimulationSolid::StockType() {
    core_->enter("ISimulationSolid.StockType");
    return part().stockType;
}

double SimSimulationSolid::Length() {
    core_->enter("ISimulationSolid.Length");
    const auto &p = part();
    // Corners are stored as given, so the extent can be negative: point1 x=10 and point2 x=0 give
    // a Length of -10. Any stock type other than a block gives 0.
    return p.stockType == korven::krvSimStockTypeBlock ? p.point2.x - p.point1.x : 0;
}

double SimSimulationSolid::Width() {
    core_->enter("ISimulationSolid.Width");
    const auto &p = part();
    return p.stockType == korven::krvSimStockTypeBlock ? p.point2.y - p.point1.y : 0;
}

double SimSimulationSolid::Height() {
    core_->enter("ISimulationSolid.Height");
    const auto &p = part();
    // A block gives its z extent. A cylinder gives the distance between its two ends: (0,0,0) to
    // (0,0,30) gives 30. An extrusion gives its whole sweep, length + bottom: 20 and 5 give 25.
    // Any other stock type gives 0.
    switch (p.stockType) {
    case korven::krvSimStockTypeBlock:
        return p.point2.z - p.point1.z;
    case korven::krvSimStockTypeCylinder:
        return length(p.point2 - p.point1);
    case korven::krvSimStockTypeExtrusion:
        return p.length + p.bottom;
    default:
        return 0;
    }
}

double SimSimulationSolid::Radius() {
    core_->enter("ISimulationSolid.Radius");
    const auto &p = part();
    return p.stockType == korven::krvSimStockTypeCylinder ? p.radius : 0;
}

korven::Ref<korven::IPoint> SimSimulationSolid::Point1() {
    core_->enter("ISimulationSolid.Point1");
    const auto &p = part();
    // Blocks and cylinders return their stored points. Extrusions and solids return partBox's min
    // corner, which is recomputed on every call.
    if (p.stockType == korven::krvSimStockTypeBlock ||
        p.stockType == korven::krvSimStockTypeCylinder)
        return std::make_shared<SimPoint>(core_, p.point1);
    return std::make_shared<SimPoint>(core_, toXyz(partBox(data(), p).min));
}

korven::Ref<korven::IPoint> SimSimulationSolid::Point2() {
    core_->enter("ISimulationSolid.Point2");
    const auto &p = part();
    if (p.stockType == korven::krvSimStockTypeBlock ||
        p.stockType == korven::krvSimStockTypeCylinder)
        return std::make_shared<SimPoint>(core_, p.point2);
    return std::make_shared<SimPoint>(core_, toXyz(partBox(data(), p).max));
}

korven::Ref<korven::ISimulationSolid> SimSimulationSolid::LinkedSolid() {
    core_->enter("ISimulationSolid.LinkedSolid");
    const int32_t linked = part().linked;
    // A link of 0 means none. A link whose part no longer exists also returns nothing instead of
    // raising.
    if (!linked || !data().simulation.find(linked))
        return nullptr;
    return std::make_shared<SimSimulationSolid>(core_, document_, linked);
}

void SimSimulationSolid::setLinkedSolid(const korven::Ref<korven::ISimulationSolid> &value) {
    auto sim = std::dynamic_pointer_cast<SimSimulationSolid>(value);
    // The key, or "Nothing" for null, is logged before validation. A null value clears the link to
    // 0; a non-null value that is not one of this host's solids, or whose key is not in this
    // simulation, raises.
    core_->enterPut("ISimulationSolid.LinkedSolid", sim ? std::to_string(sim->key()) : "Nothing");
    if (value && (!sim || !data().simulation.find(sim->key())))
        raiseHostError(kErrHostInvalidArg, "Not a part of this simulation");
    part().linked = sim ? sim->key() : 0;
}

int32_t SimSimulationSolid::Color() {
    core_->enter("ISimulationSolid.Color");
    return part().color;
}

void SimSimulationSolid::setColor(int32_t value) {
    core_->enterPut("ISimulationSolid.Color", std::to_string(value));
    part().color = value;
}

int32_t SimSimulationSolid::DisplayMode() {
    core_->enter("ISimulationSolid.DisplayMode");
    return part().displayMode;
}

void SimSimulationSolid::setDisplayMode(int32_t value) {
    core_->enterPut("ISimulationSolid.DisplayMode", std::to_string(value));
    part().displayMode = value;
}

bool SimSimulationSolid::Transparent() {
    core_->enter("ISimulationSolid.Transparent");
    return part().transparent;
}

void SimSimulationSolid::setTransparent(bool value) {
    core_->enterPut("ISimulationSolid.Transparent", logText(value));
    part().transparent = value;
}

double SimSimulationSolid::Tolerance() {
    core_->enter("ISimulationSolid.Tolerance");
    return part().tolerance;
}

void SimSimulationSolid::setTolerance(double value) {
    core_->enterPut("ISimulationSolid.Tolerance", number(value));
    // Written as !(value > 0) so that NaN is rejected along with zero and negatives. The check
    // runs before part(), so a bad value raises invalid-argument even when the part is gone.
    if (!(value > 0))
        raiseHostError(kErrHostInvalidArg, "The tolerance must be above 0");
    part().tolerance = value;
}

double SimSimulationSolid::InnerSize() {
    core_->enter("ISimulationSolid.InnerSize");
    const auto &p = part();
    return p.stockType == korven::krvSimStockTypeCylinder ? p.innerSize : 0;
}

double SimSimulationSolid::ExtrusionStart() {
    core_->enter("ISimulationSolid.ExtrusionStart");
    const auto &p = part();
    // The extrusion reaches bottom below the profile plane, so it starts at -bottom: bottom 5
    // gives -5, and ExtrusionEnd - ExtrusionStart equals Height.
    return p.stockType == korven::krvSimStockTypeExtrusion ? -p.bottom : 0;
}

double SimSimulationSolid::ExtrusionEnd() {
    core_->enter("ISimulationSolid.ExtrusionEnd");
    const auto &p = part();
    return p.stockType == korven::krvSimStockTypeExtrusion ? p.length : 0;
}

korven::Ref<korven::ISegment> SimSimulationSolid::RevolutionAxis() {
    core_->enter("ISimulationSolid.RevolutionAxis");
    const auto &p = part();
    // The axis is an optional pair of points; when present, a new transient segment is built from
    // it on each call.
    if (!p.revolutionAxis)
        return nullptr;
    return std::make_shared<SimTransientElement>(
        core_, segment(p.revolutionAxis->first, p.revolutionAxis->second));
}

std::string SimSimulationSolid::StlFileName() {
    core_->enter("ISimulationSolid.StlFileName");
    return part().stlFile;
}

korven::Ref<korven::IGraphicObject> SimSimulationSolid::SourceObject() {
    core_->enter("ISimulationSolid.SourceObject");
    const auto &p = part();
    // Solid stock points at its solid graphic and an extrusion at the chain it was built from;
    // every other stock type has no source.
    const int32_t key = p.stockType == korven::krvSimStockTypeSolid       ? p.solid
                        : p.stockType == korven::krvSimStockTypeExtrusion ? p.source
                                                                          : 0;
    if (!key)
        return nullptr;
    // A nonzero source whose graphic has since been deleted raises, naming the part and the
    // missing key.
    if (!data().findGraphic(key))
        raiseHostError(kErrHostFail, "The object stock \"" + p.name + "\" was made from (key " +
                                         std::to_string(key) + ") no longer exists");
    return doc().graphic(key);
}

double SimSimulationSolid::Offset() {
    core_->enter("ISimulationSolid.Offset");
    const auto &p = part();
    return p.stockType == korven::krvSimStockTypeExtrusion ? p.offset : 0;
}

int32_t SimSimulationSolid::OffsetSide() {
    core_->enter("ISimulationSolid.OffsetSide");
    const auto &p = part();
    return p.stockType == korven::krvSimStockTypeExtrusion ? p.offsetSide : 0;
}

// --- the simulation

SimulationData &SimSimulation::parts() const {
    // The document is held weakly, so every SimSimulation call that reaches the list passes this
    // check and checkOpen first.
    auto d = document_.lock();
    if (!d)
        raiseHostError(kErrHostFail, "The document no longer exists");
    d->checkOpen();
    return d->data().simulation;
}

int32_t SimSimulation::Count() {
    core_->enter("ISimulation.Count");
    return static_cast<int32_t>(parts().parts.size());
}

korven::Ref<korven::ISimulationSolid> SimSimulation::Item(const korven::Variant &index) {
    core_->enter("ISimulation.Item", index);
    const auto &list = parts().parts;
    // A text index matches by name, and the first part in list order wins.
    if (index.isText()) {
        for (const auto &p : list)
            if (p.name == index.asText())
                return std::make_shared<SimSimulationSolid>(core_, document_, p.key);
        raiseHostError(kErrHostInvalidArg, "ISimulation.Item: no part " + index.asText());
    }
    const double i = index.asDouble();
    // Otherwise the index must be a whole number from 1 to the count: 2 selects list[1], while 0,
    // 2.5 and count+1 raise. NaN fails the floor comparison and raises as well.
    if (i < 1 || i > static_cast<double>(list.size()) || i != std::floor(i))
        raiseHostError(kErrHostInvalidArg, "ISimulation.Item: no part " + index.asText());
    return std::make_shared<SimSimulationSolid>(core_, document_,
                                                list[static_cast<std::size_t>(i) - 1].key);
}

korven::Ref<korven::ISimulationSolid>
SimSimulation::AddBlockSolid(const std::string &name, int32_t kind,
                             const korven::Ref<korven::IPoint> &point1,
                             const korven::Ref<korven::IPoint> &point2, const korven::Variant &) {
    const std::string member = "ISimulation.AddBlockSolid";
    core_->enter(member, logText(name) + ", " + std::to_string(kind));
    // Both points are resolved before the kind check, so a missing point is reported before a bad
    // kind.
    const Xyz a = required(point1, member), b = required(point2, member);
    if (!validKind(kind))
        raiseHostError(kErrHostInvalidArg, member + ": unknown kind " + std::to_string(kind));
    // Each axis extent must be at least kLengthEps, so a block whose corners share an x, y or z is
    // rejected. The corners are not reordered.
    if (std::abs(a.x - b.x) < geo::kLengthEps || std::abs(a.y - b.y) < geo::kLengthEps ||
        std::abs(a.z - b.z) < geo::kLengthEps)
        raiseHostError(kErrHostInvalidArg, member + ": the block is flat");
    auto d = document_.lock();
    const int32_t key = addBlockPart(d->data(), name, kind, a, b);
    return std::make_shared<SimSimulationSolid>(core_, document_, key);
}

korven::Ref<korven::ISimulationSolid>
SimSimulation::AddExtrudedSolid(const std::string &name, int32_t kind,
                                const korven::Ref<korven::IFeatureChain> &chain, double length,
                                double bottom, const korven::Variant &) {
    const std::string member = "ISimulation.AddExtrudedSolid";
    core_->enter(member, logText(name) + ", " + std::to_string(kind) + ", <chain>, " +
                             number(length) + ", " + number(bottom));
    // Called only for its checks: it raises when the document is gone or closed, so the lock below
    // yields a live document.
    parts();
    auto object = std::dynamic_pointer_cast<SimGraphicObject>(chain);
    auto d = document_.lock();
    const GraphicData *g = object ? d->data().findGraphic(object->key()) : nullptr;
    // The chain must be a graphic of this document whose type is feature chain; other objects, or
    // keys not found, raise.
    if (!g || g->type != korven::krvGraphicTypeFeatureChain)
        raiseHostError(kErrHostInvalidArg, member + ": no feature chain given");
    if (!validKind(kind))
        raiseHostError(kErrHostInvalidArg, member + ": unknown kind " + std::to_string(kind));
    if (!geo::isClosed(toChain(g->chain)))
        raiseHostError(kErrHostInvalidArg, member + ": the chain is not closed");
    // Only the total sweep is checked, so a negative bottom is accepted while length + bottom
    // exceeds kLengthEps: 10 and -4 pass with 6. NaN fails too.
    if (!(length + bottom > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, member + ": the extrusion has no height");
    // The chain's elements are copied into the part, and its key is stored as the source that
    // SourceObject later returns.
    const int32_t key = addExtrudedPart(d->data(), name, kind, g->chain, length, bottom, g->key);
    return std::make_shared<SimSimulationSolid>(core_, document_, key);
}

korven::Ref<korven::ISimulationSolid>
SimSimulation::AddSolid(const std::string &name, int32_t kind,
                        const korven::Ref<korven::ISolid> &solid,
                        const korven::Ref<korven::ISimulationSolid> &linked) {
    const std::string member = "ISimulation.AddSolid";
    core_->enter(member, logText(name) + ", " + std::to_string(kind));
    parts();
    auto d = document_.lock();
    auto object = std::dynamic_pointer_cast<SimGraphicObject>(solid);
    const GraphicData *g = object ? d->data().findGraphic(object->key()) : nullptr;
    if (!g || g->type != korven::krvGraphicTypeSolid)
        raiseHostError(kErrHostInvalidArg, member + ": no solid given");
    if (!validKind(kind))
        raiseHostError(kErrHostInvalidArg, member + ": unknown kind " + std::to_string(kind));
    auto link = std::dynamic_pointer_cast<SimSimulationSolid>(linked);
    // A null link means none. A non-null link must be one of this host's solids whose key is still
    // in the simulation.
    if (linked && (!link || !d->data().simulation.find(link->key())))
        raiseHostError(kErrHostInvalidArg, member + ": the linked part is not in the simulation");
    const int32_t key = addSolidPart(d->data(), name, kind, g->key, link ? link->key() : 0);
    return std::make_shared<SimSimulationSolid>(core_, document_, key);
}

void SimSimulation::Remove(const korven::Variant &index) {
    core_->enter("ISimulation.Remove", index);
    auto &list = parts().parts;
    // at == size marks "not found". The text search stops at the first name that matches.
    std::size_t at = list.size();
    if (index.isText()) {
        for (std::size_t i = 0; i < list.size() && at == list.size(); ++i)
            if (list[i].name == index.asText())
                at = i;
    } else {
        const double i = index.asDouble();
        // Numeric indexes follow the same 1-based, whole-number rule as Item.
        if (i >= 1 && i <= static_cast<double>(list.size()) && i == std::floor(i))
            at = static_cast<std::size_t>(i) - 1;
    }
    if (at == list.size())
        raiseHostError(kErrHostInvalidArg, "ISimulation.Remove: no part " + index.asText());
    // The key is saved before erase so that the links to it can be found afterwards. Every
    // remaining part linked to the removed one is unlinked, so no stale key remains in the list.
    const int32_t key = list[at].key;
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto &p : list)
        if (p.linked == key)
            p.linked = 0;
}

int32_t SimSimulation::SolidColor() {
    core_->enter("ISimulation.SolidColor");
    return parts().solidColor;
}

void SimSimulation::setSolidColor(int32_t value) {
    core_->enterPut("ISimulation.SolidColor", std::to_string(value));
    // Changing the simulation's default colors only affects parts added later with color 0;
    // existing parts keep their own color.
    parts().solidColor = value;
}

int32_t SimSimulation::StockColor() {
    core_->enter("ISimulation.StockColor");
    return parts().stockColor;
}

void SimSimulation::setStockColor(int32_t value) {
    core_->enterPut("ISimulation.StockColor", std::to_string(value));
    parts().stockColor = value;
}

int32_t SimSimulation::TargetColor() {
    core_->enter("ISimulation.TargetColor");
    return parts().targetColor;
}

void SimSimulation::setTargetColor(int32_t value) {
    core_->enterPut("ISimulation.TargetColor", std::to_string(value));
    parts().targetColor = value;
}

int32_t SimSimulation::DisplayMode() {
    core_->enter("ISimulation.DisplayMode");
    return parts().displayMode;
}

void SimSimulation::setDisplayMode(int32_t value) {
    core_->enterPut("ISimulation.DisplayMode", std::to_string(value));
    parts().displayMode = value;
}

// --- display

double SimDisplaySettings::DisplayTolerance() {
    core_->enter("IDisplaySettings.DisplayTolerance");
    return data().displayTolerance;
}

void SimDisplaySettings::setDisplayTolerance(double value) {
    core_->enterPut("IDisplaySettings.DisplayTolerance", number(value));
    // Rejects zero, negatives and NaN, the same rule as a part's tolerance.
    if (!(value > 0))
        raiseHostError(kErrHostInvalidArg, "The display tolerance must be above 0");
    data().displayTolerance = value;
}

int32_t SimDisplayStyle::Color() {
    core_->enter("IDisplayStyle.Color");
    return color_;
}

void SimDisplayStyle::setColor(int32_t value) {
    core_->enterPut("IDisplayStyle.Color", std::to_string(value));
    // Style values live only in this object, not in the document data.
    color_ = value;
}

int32_t SimDisplayStyle::LineType() {
    core_->enter("IDisplayStyle.LineType");
    return lineType_;
}

void SimDisplayStyle::setLineType(int32_t value) {
    core_->enterPut("IDisplayStyle.LineType", std::to_string(value));
    lineType_ = value;
}

int32_t SimDisplayStyle::LineWeight() {
    core_->enter("IDisplayStyle.LineWeight");
    return lineWeight_;
}

void SimDisplayStyle::setLineWeight(int32_t value) {
    core_->enterPut("IDisplayStyle.LineWeight", std::to_string(value));
    lineWeight_ = value;
}

korven::Ref<korven::IDisplayStyle> SimConfiguration::CFeatureChains() {
    core_->enter("IConfiguration.CFeatureChains");
    // Created on the first call and cached, so later calls return the same object and its changes
    // persist between calls.
    if (!featureChains_)
        featureChains_ = std::make_shared<SimDisplayStyle>(core_, "CFeatureChains", 16711680);
    return featureChains_;
}

// --- builders and measures

int32_t addBlockPart(DocumentData &d, std::string name, int32_t kind, Xyz corner1, Xyz corner2) {
    // The builders do no validation; the Add methods check kind and geometry before calling them,
    // while direct callers get their values stored as given.
    SimulationPartData p;
    p.name = std::move(name);
    p.kind = kind;
    p.stockType = korven::krvSimStockTypeBlock;
    p.point1 = corner1;
    p.point2 = corner2;
    return addPart(d, std::move(p));
}

int32_t addCylinderPart(DocumentData &d, std::string name, int32_t kind, Xyz end1, Xyz end2,
                        double radius) {
    SimulationPartData p;
    p.name = std::move(name);
    p.kind = kind;
    p.stockType = korven::krvSimStockTypeCylinder;
    p.point1 = end1;
    p.point2 = end2;
    // Height later takes the cylinder's length from the distance between its ends; only the radius
    // is stored separately.
    p.radius = radius;
    return addPart(d, std::move(p));
}

int32_t addExtrudedPart(DocumentData &d, std::string name, int32_t kind,
                        std::vector<ChainElement> profile, double length, double bottom,
                        int32_t source) {
    SimulationPartData p;
    p.name = std::move(name);
    p.kind = kind;
    p.stockType = korven::krvSimStockTypeExtrusion;
    const geo::Chain chain = toChain(profile);
    // The sweep direction is the profile's plane normal, falling back to +Z when planeNormal finds
    // none. partBox moves the profile along it by length and against it by bottom.
    p.normal = toXyz(geo::planeNormal(chain).value_or(geo::Vec3{0, 0, 1}));
    // Element codes are cleared, so the stored profile carries geometry only.
    for (auto &e : profile)
        e.codes.clear();
    p.profile = std::move(profile);
    p.length = length;
    p.bottom = bottom;
    p.source = source;
    return addPart(d, std::move(p));
}

int32_t addSolidPart(DocumentData &d, std::string name, int32_t kind, int32_t solid,
                     int32_t linked) {
    SimulationPartData p;
    p.name = std::move(name);
    p.kind = kind;
    p.stockType = korven::krvSimStockTypeSolid;
    p.solid = solid;
    p.linked = linked;
    return addPart(d, std::move(p));
}

geo::Box3 partBox(const DocumentData &d, const SimulationPartData &part) {
    // Starts from a default box and grows it for each stock type. When nothing is added, for
    // example a solid whose graphic is missing, the default box is returned unchanged.
    geo::Box3 box;
    const geo::Frame world;
    switch (part.stockType) {
    case korven::krvSimStockTypeBlock:
        box.add(toPoint(part.point1));
        box.add(toPoint(part.point2));
        break;
    case korven::krvSimStockTypeCylinder: {
        // Adding the circle at each end around the axis direction covers the rims, not just the
        // two centers.
        const Xyz axis = part.point2 - part.point1;
        for (Xyz end : {part.point1, part.point2})
            addToBox(box, circle(end, part.radius, axis), world);
        break;
    }
    case korven::krvSimStockTypeExtrusion:
        // Each element is added twice: once moved up by normal*length and once moved down by
        // normal*bottom, centers included so arcs keep their shape. With normal +Z, length 20 and
        // bottom 5, a profile at z=0 gives z from -5 to 20.
        for (const auto &e : part.profile) {
            ChainElement up = e, down = e;
            for (Xyz *p : {&up.start, &up.end, &up.center})
                *p = *p + part.normal * part.length;
            for (Xyz *p : {&down.start, &down.end, &down.center})
                *p = *p - part.normal * part.bottom;
            addToBox(box, up, world);
            addToBox(box, down, world);
        }
        break;
    default:
        // Any other stock type takes the box of the graphic whose key equals part.solid, when
        // solidBox can measure it.
        for (const auto &g : d.graphics)
            if (g.key == part.solid)
                if (auto found = solidBox(g.solid, world))
                    box.add(*found);
        break;
    }
    return box;
}

} // namespace hostsim
