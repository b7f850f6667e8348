// The lathe setup's stock, the spindles' stock outlines, the simulation's switch and the sizes of
// point-to-point features.
#include "host_sim/lathe_stock.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/doc_objects.h"
#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_model.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "korven/features.h"

#include <algorithm>
#include <cmath>

namespace hostsim {

namespace {

// Raises the host's invalid-argument error with the given text after a fixed prefix, and never
// returns, so callers can use it where a value would be due.
[[noreturn]] void bad(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

// Reads the named member as a double. An absent member gives fallback, and a present one that is
// not a number raises; for example, at "machineSetup.lathe.stock" with name "length" gives the
// text "machineSetup.lathe.stock.length is not a number".
double numberOf(const Json &j, const char *name, double fallback, const std::string &at) {
    if (!j.contains(name))
        return fallback;
    if (!j.at(name).is_number())
        bad(at + "." + name + " is not a number");
    return j.at(name).get<double>();
}

// The rectangle from x0 back to x1 between the radii r0 and r1, starting at (x0, r0) and
// running up the face first.
std::vector<ChainElement> rectangle(double x0, double x1, double r0, double r1) {
    // The first coordinate is x, the second the radius, and z stays 0. For example, rectangle(10,
    // 0, 2, 5) visits (10,2), (10,5), (0,5), (0,2).
    return polygon({{x0, r0, 0}, {x0, r1, 0}, {x1, r1, 0}, {x1, r0, 0}});
}

// A drawn solid as the user knows it: by its name, or by its key when it has none.
std::string solidCalled(const GraphicData &g) {
    return g.name.empty() ? "the solid of key " + std::to_string(g.key)
                          : "the solid \"" + g.name + "\"";
}

// The silhouette of the part's shape about the turning axis (the X axis), above it. A solid that
// is not turned about the axis, whose silhouette falls into pieces, or that the kernel cannot
// trace has no turning outline. The refusals speak of the user's solid, not of this member.
std::vector<ChainElement> partOutline(const DocumentData &d, const SimulationPartData &p) {
    // A part tied to a solid takes its outline from that drawn solid. Otherwise the outline is a
    // rectangle built from the part's own corner points and sizes.
    if (p.solid) {
        for (const auto &g : d.graphics)
            if (g.key == p.solid) {
                auto profile = turningSilhouette(g.solid, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
                // The checks run in order: no chain at all, then off the axis, then more than one
                // chain. Only a single-piece profile reaches the return of its one chain.
                if (profile.chains.empty())
                    raiseHostError(kErrHostFail, "the turning outline of " + solidCalled(g) +
                                                     " could not be traced");
                if (!profile.onAxis)
                    raiseHostError(kErrHostFail,
                                   solidCalled(g) + " does not lie on the turning axis");
                // Pieces apart (two bodies along the axis) are no one part to hold.
                if (profile.chains.size() > 1)
                    raiseHostError(kErrHostFail,
                                   solidCalled(g) + " is not one turned part: it lies in " +
                                       std::to_string(profile.chains.size()) + " pieces");
                return profile.chains.front();
            }
        // Reached only when no graphic carries the part's solid key, for example after that solid
        // was deleted from the document.
        raiseHostError(kErrHostFail,
                       "the solid of part \"" + p.name + "\" is no longer in the document");
    }
    // x0 takes the larger x, so the rectangle starts at the right face and runs back toward
    // smaller x. Points at x 0 and 50 give x0 = 50 and x1 = 0.
    const double x0 = std::max(p.point1.x, p.point2.x), x1 = std::min(p.point1.x, p.point2.x);
    double r = p.radius;
    // For any stock type but a cylinder, the outer radius is the largest absolute y or z of the
    // two corners. Corners (0,-3,4) and (50,2,-6) give r = 6.
    if (p.stockType != korven::krvSimStockTypeCylinder)
        r = std::max({std::abs(p.point1.y), std::abs(p.point2.y), std::abs(p.point1.z),
                      std::abs(p.point2.z)});
    // Only a cylinder gets a bore, of radius innerSize / 2. Other stock starts at the axis.
    return rectangle(x0, x1, p.stockType == korven::krvSimStockTypeCylinder ? p.innerSize / 2 : 0,
                     r);
}

// Only the two orientation constants tested here count as turned round. Every other value is
// treated as upright.
bool turnedRound(int16_t orientation) {
    return orientation == korven::krvSpindleOrientation2 ||
           orientation == korven::krvSpindleOrientation3;
}

// The one place that names where the lathe stock lives, shared by the JSON readers, writers and
// setters below.
LatheStockData &stockOf(DocumentData &d) {
    return d.latheSetup.stock;
}

} // namespace

std::vector<ChainElement> barStockOutline(const LatheStockData &stock, bool turnedRound) {
    // No outline is returned when the bar has no positive diameter or length, or when the bore is
    // as wide as the bar or wider.
    if (stock.diameter <= 0 || stock.length <= 0 || stock.innerDiameter >= stock.diameter)
        return {};
    // The part is traced as drawn, before it is mirrored into a turned-round spindle, so that
    // spindle's bar lies where an upright spindle's lies.
    const double face = turnedRound ? -stock.zOffset : stock.zOffset;
    // The bar runs from its face back by its length. With zOffset 5, length 40, diameter 30 and
    // bore 10 on an upright spindle, x runs from 5 to -35 and the radii from 5 to 15; turned
    // round, the face sits at -5.
    return rectangle(face, face - stock.length, stock.innerDiameter / 2, stock.diameter / 2);
}

// A profile stock returns its stored profile only when that profile is not empty. Every other case
// falls back to the bar, mirrored by the first spindle's orientation; an empty spindle list counts
// as upright.
std::vector<ChainElement> latheStockOutline(const DocumentData &d) {
    const LatheStockData &s = d.latheSetup.stock;
    if (s.type == korven::krvLatheStockTypeProfile && !s.profile.empty())
        return s.profile;
    const auto &spindles = d.latheSetup.wcs.spindles;
    return barStockOutline(s, !spindles.empty() && turnedRound(spindles[0]));
}

// Missing or non-object machineSetup or lathe sections leave the data as it was. Present members
// of the wrong kind raise an invalid-document error naming their path.
void latheStockFromJson(const Json &j, DocumentData &d) {
    if (!j.contains("machineSetup") || !j.at("machineSetup").is_object())
        return;
    const Json &m = j.at("machineSetup");
    if (!m.contains("lathe") || !m.at("lathe").is_object())
        return;
    const Json &lathe = m.at("lathe");
    const std::string at = "machineSetup.lathe";
    LatheStockData &s = stockOf(d);
    if (lathe.contains("machineName")) {
        if (!lathe.at("machineName").is_string())
            bad(at + ".machineName is not a text");
        s.machineName = lathe.at("machineName").get<std::string>();
    }
    // assemblyPosition is reset to 0 when absent, whereas machineName keeps its old value when
    // absent.
    s.assemblyPosition = numberOf(lathe, "assemblyPosition", 0, at);
    // Without a stock member, all stock fields keep whatever they held before.
    if (!lathe.contains("stock"))
        return;
    const Json &o = lathe.at("stock");
    const std::string where = at + ".stock";
    if (!o.is_object())
        bad(where + " is not an object");
    if (o.contains("type") && !o.at("type").is_number_integer())
        bad(where + ".type is not a whole number");
    // Type and each number default to 0 when absent, so a partial stock object clears what it
    // omits. Only the profile keeps its old elements when absent.
    s.type = o.value("type", 0);
    s.diameter = numberOf(o, "diameter", 0, where);
    s.innerDiameter = numberOf(o, "innerDiameter", 0, where);
    s.length = numberOf(o, "length", 0, where);
    s.zOffset = numberOf(o, "zOffset", 0, where);
    if (o.contains("profile"))
        s.profile = chainFromJson(o.at("profile"), where + ".profile");
    if (o.contains("profileChain") && !o.at("profileChain").is_number_integer())
        bad(where + ".profileChain is not a whole number");
    s.profileChain = o.value("profileChain", 0);
}

void latheStockToJson(const DocumentData &d, Json &j) {
    const LatheStockData &s = d.latheSetup.stock;
    // Nothing is written for stock equal to a default LatheStockData, so an untouched setup adds
    // nothing to the JSON.
    if (s == LatheStockData{})
        return;
    Json &m = j["machineSetup"];
    // An existing machineSetup type is left alone; the document's setup type is filled in only
    // when it is missing.
    if (!m.contains("type"))
        m["type"] = d.machineSetupType;
    Json &lathe = m["lathe"];
    if (!s.machineName.empty())
        lathe["machineName"] = s.machineName;
    if (s.assemblyPosition != 0)
        lathe["assemblyPosition"] = s.assemblyPosition;
    // A copy without name and position tells whether anything of the stock itself is set. When
    // only those two differ from the default, no stock object is written.
    LatheStockData bare = s;
    bare.machineName.clear();
    bare.assemblyPosition = 0;
    if (bare == LatheStockData{})
        return;
    // All five numbers are written whenever the stock object is, zeros included, so reading them
    // back restores the same values.
    Json o = Json{{"type", s.type},
                  {"diameter", s.diameter},
                  {"innerDiameter", s.innerDiameter},
                  {"length", s.length},
                  {"zOffset", s.zOffset}};
    if (!s.profile.empty()) {
        Json chain = Json::array();
        for (const auto &e : s.profile)
            chain.push_back(elementToJson(e));
        o["profile"] = std::move(chain);
    }
    // A profileChain of 0 is left out, matching the reader's default of 0.
    if (s.profileChain != 0)
        o["profileChain"] = s.profileChain;
    lathe["stock"] = std::move(o);
}

// --- ILatheSetup

void SimLatheSetup::setPartLength(double value) {
    // Each member below first calls the core's enter (reads) or enterPut (writes) with its
    // interface property name. This happens before any check, so calls that later raise still pass
    // through it.
    core_->enterPut("ILatheSetup.PartLength", value);
    data().latheSetup.wcs.partLength = value;
}

int32_t SimLatheSetup::StockType() {
    core_->enter("ILatheSetup.StockType");
    return stockOf(data()).type;
}

void SimLatheSetup::setStockType(int32_t value) {
    core_->enterPut("ILatheSetup.StockType", value);
    // Only the bar and profile types are accepted. Any other value raises before the stored type
    // changes.
    if (value != korven::krvLatheStockTypeBar && value != korven::krvLatheStockTypeProfile)
        raiseHostError(kErrHostInvalidArg,
                       "ILatheSetup.StockType: no stock type " + std::to_string(value));
    stockOf(data()).type = value;
}

double SimLatheSetup::StockDiameter() {
    core_->enter("ILatheSetup.StockDiameter");
    return stockOf(data()).diameter;
}

void SimLatheSetup::setStockDiameter(double value) {
    core_->enterPut("ILatheSetup.StockDiameter", value);
    // The sizes are stored unchecked. barStockOutline later yields no outline for a non-positive
    // size or a bore that is not smaller than the bar.
    stockOf(data()).diameter = value;
}

double SimLatheSetup::StockInnerDiameter() {
    core_->enter("ILatheSetup.StockInnerDiameter");
    return stockOf(data()).innerDiameter;
}

void SimLatheSetup::setStockInnerDiameter(double value) {
    core_->enterPut("ILatheSetup.StockInnerDiameter", value);
    stockOf(data()).innerDiameter = value;
}

double SimLatheSetup::StockLength() {
    core_->enter("ILatheSetup.StockLength");
    return stockOf(data()).length;
}

void SimLatheSetup::setStockLength(double value) {
    core_->enterPut("ILatheSetup.StockLength", value);
    stockOf(data()).length = value;
}

double SimLatheSetup::StockZOffset() {
    core_->enter("ILatheSetup.StockZOffset");
    return stockOf(data()).zOffset;
}

void SimLatheSetup::setStockZOffset(double value) {
    core_->enterPut("ILatheSetup.StockZOffset", value);
    stockOf(data()).zOffset = value;
}

void SimLatheSetup::setStockProfile(const korven::Ref<korven::IFeatureChain> &value) {
    core_->enterPut("ILatheSetup.StockProfile", "<chain>");
    DocumentData &d = data();
    // Only a closed feature-chain graphic of this document is accepted. Its elements are copied,
    // and its key is kept so carryStockProfile can follow later changes to that graphic.
    const GraphicData *g = d.findGraphic(keyOfObject(value));
    if (!g || g->type != korven::krvGraphicTypeFeatureChain)
        raiseHostError(kErrHostInvalidArg,
                       "ILatheSetup.StockProfile: no feature chain of the document given");
    if (g->chain.empty() || !geo::isClosed(toChain(g->chain)))
        raiseHostError(kErrHostInvalidArg, "ILatheSetup.StockProfile: the chain is not closed");
    stockOf(d).profile = g->chain;
    stockOf(d).profileChain = g->key;
}

void carryStockProfile(DocumentData &d, const std::vector<int32_t> &changed,
                       const std::function<ChainElement(ChainElement)> &how) {
    LatheStockData &s = stockOf(d);
    // The stored profile is changed only when the chain it was taken from is among the changed
    // keys. A profile with chain key 0 is never touched here.
    if (s.profileChain == 0 ||
        std::find(changed.begin(), changed.end(), s.profileChain) == changed.end())
        return;
    for (auto &e : s.profile)
        e = how(std::move(e));
}

std::string SimLatheSetup::MachineName() {
    core_->enter("ILatheSetup.MachineName");
    return stockOf(data()).machineName;
}

double SimMachineAssembly::Position() {
    core_->enter("IMachineAssembly.Position");
    // Any kind other than 2 raises, in the getter and the setter alike, before the position is
    // read or written.
    if (kind_ != 2)
        raiseHostError(kErrHostFail, "IMachineAssembly.Position: only a lathe's model is placed");
    return stockOf(data()).assemblyPosition;
}

void SimMachineAssembly::setPosition(double value) {
    core_->enterPut("IMachineAssembly.Position", value);
    if (kind_ != 2)
        raiseHostError(kErrHostFail, "IMachineAssembly.Position: only a lathe's model is placed");
    stockOf(data()).assemblyPosition = value;
}

// --- ISpindle

void SimSpindle::setPosition(double value) {
    core_->enterPut("ISpindle.Position", value);
    DocumentData &d = data();
    // The spindle must still exist in the work coordinates and also have a machine-model entry at
    // the same index. Each missing one raises its own error.
    if (index_ >= d.latheSetup.wcs.spindles.size())
        raiseHostError(kErrHostFail, "The spindle no longer exists");
    if (index_ >= d.machineModel.lathe.spindles.size())
        raiseHostError(kErrHostFail, "The spindle has no machine model");
    d.machineModel.lathe.spindles[index_].position = value;
}

korven::Ref<korven::IFeatureChain> SimSpindle::StockProfile() {
    core_->enter("ISpindle.StockProfile");
    DocumentData &d = data();
    if (index_ >= d.latheSetup.wcs.spindles.size())
        raiseHostError(kErrHostFail, "The spindle no longer exists");
    // Parts number spindles from 1, so index 0 is spindle 1.
    const int32_t spindle = static_cast<int32_t>(index_) + 1;
    std::vector<ChainElement> outline;
    // The part the spindle took last is the one it holds.
    const auto &parts = d.simulation.parts;
    auto held = std::find_if(parts.rbegin(), parts.rend(),
                             [&](const SimulationPartData &p) { return p.spindle == spindle; });
    if (held != parts.rend())
        outline = partOutline(d, *held);
    else if (spindle == 1)
        outline = latheStockOutline(d);
    if (outline.empty())
        raiseHostError(kErrHostFail, "ISpindle.StockProfile: the spindle holds no stock");
    // Every call adds a new feature chain named "Stock" and returns it. The new graphic is the
    // document's last, which the next line puts on the active work plane, or on 0 when that plane
    // is not found.
    const int32_t key = d.addFeatureChain("Stock", std::move(outline));
    d.graphics.back().wcs.workPlane = d.findWorkPlane(d.activeWorkPlane) ? d.activeWorkPlane : 0;
    return std::dynamic_pointer_cast<korven::IFeatureChain>(doc().graphic(key));
}

// --- ISimulation, ISimulationSolid

bool SimSimulation::Enabled() {
    core_->enter("ISimulation.Enabled");
    return parts().enabled;
}

void SimSimulation::setEnabled(bool value) {
    core_->enterPut("ISimulation.Enabled", value);
    parts().enabled = value;
}

void SimSimulationSolid::setSpindle(const korven::Ref<korven::ISpindle> &value) {
    core_->enterPut("ISimulationSolid.Spindle", "<spindle>");
    auto spindle = std::dynamic_pointer_cast<SimSpindle>(value);
    // A spindle of another object type, or one whose index is past the document's spindles, is
    // refused. The stored number is index plus 1, the numbering StockProfile searches by.
    if (!spindle || spindle->index() >= data().latheSetup.wcs.spindles.size())
        raiseHostError(kErrHostInvalidArg, "ISimulationSolid.Spindle: no spindle of the document");
    part().spindle = static_cast<int32_t>(spindle->index()) + 1;
}

// --- IPtopFeature

void SimPtopFeatureObject::setDepth(double value) {
    core_->enterPut("IPtopFeature.Depth", value);
    // Depth and diameter are stored unchecked on the feature's graphic.
    graphic().depth = value;
}

void SimPtopFeatureObject::setDiameter(double value) {
    core_->enterPut("IPtopFeature.Diameter", value);
    graphic().diameter = value;
}

} // namespace hostsim
