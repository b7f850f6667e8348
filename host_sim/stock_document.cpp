// The document members that build and edit geometry: solids as a collection, transient points
// and segments at document coordinates, arcs in the active work plane, feature chains built element
// by element, the selection set's offset, translation and deletion, the current group through
// Grouped, and the origin.
#include "host_sim/document.h"
#include "host_sim/feature_recognition.h"
#include "host_sim/geometry/offset.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/lathe_stock.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

namespace hostsim {

namespace {

// 1-based position of a numeric index in a list of size n; raises otherwise.
std::size_t positionIn(const korven::Variant &index, std::size_t n, const std::string &member) {
    // A value that is not numeric becomes 0, which fails the range check.
    const double i = index.isNumeric() ? index.asDouble() : 0;
    // For n = 3, only 1, 2 and 3 pass; 2.5, 0 and 4 all raise.
    if (i < 1 || i > static_cast<double>(n) || i != std::floor(i))
        raiseHostError(kErrHostInvalidArg, member + ": no item " + index.asText());
    return static_cast<std::size_t>(i) - 1;
}

// The key of the drawn object of type that index names: a text is a key in decimal, a number a
// position among the objects of that type; raises naming member otherwise.
int32_t keyOfItem(DocumentData &d, int32_t type, const korven::Variant &index,
                  const std::string &member) {
    // positions holds indices into d.graphics of the graphics of that type, in document order.
    const auto &positions = d.graphicsOfType(type);
    if (!index.isText())
        return d.graphics[positions[positionIn(index, positions.size(), member)]].key;
    // The key is compared as decimal text, so "007" does not name key 7.
    for (std::size_t at : positions)
        if (std::to_string(d.graphics[at].key) == index.asText())
            return d.graphics[at].key;
    raiseHostError(kErrHostInvalidArg, member + ": no object of key " + index.asText());
}

// The planes that name the world's own axes; they do not follow an origin move.
bool isWorldPlane(const WorkPlaneData &p) {
    return p.name == "XYZ" || p.name == "YZX";
}

geo::Frame frameOf(const WorkPlaneData &p) {
    return geo::frameFromAxes(toPoint(p.origin), toVec(p.u), toVec(p.v));
}

// Only points move. A direction such as the normal is unchanged by a translation.
ChainElement movedBy(ChainElement e, Xyz d) {
    e.start = e.start + d;
    e.end = e.end + d;
    e.center = e.center + d;
    return e;
}

void moveGraphic(GraphicData &g, Xyz d) {
    for (auto &e : g.chain)
        e = movedBy(std::move(e), d);
    if (g.chainStart)
        g.chainStart = *g.chainStart + d;
    for (auto &p : g.points)
        p = p + d;
    moveSolid(g.solid, d);
}

// Exposes one code of one chain element as a property. It keeps the element accessor and the code
// rather than the value, so every call reads the live element.
class SimElementProperty : public korven::IProperty {
public:
    SimElementProperty(std::shared_ptr<HostCore> core, korven::Ref<SimChainElement> element,
                       int32_t code)
        : core_(std::move(core)), element_(std::move(element)), code_(code) {}
    std::string Name() override {
        core_->enter("IProperty.Name");
        // Both the name and the caption are the code in decimal.
        return std::to_string(code_);
    }
    std::string Caption() override {
        core_->enter("IProperty.Caption");
        return std::to_string(code_);
    }
    int32_t Type() override {
        core_->enter("IProperty.Type");
        // The type is reported as boolean whatever value is stored.
        return korven::krvPropertyTypeBoolean;
    }
    korven::Variant Value() override {
        core_->enter("IProperty.Value");
        auto &codes = element_->element().codes;
        auto it = codes.find(code_);
        // Fails once the code has been removed from the element after this object was made.
        if (it == codes.end())
            raiseHostError(kErrHostFail, "The element property no longer exists");
        return it->second;
    }
    void setValue(const korven::Variant &value) override {
        core_->enterPut("IProperty.Value", value);
        // Writing through operator[] adds the code again if it was removed.
        element_->element().codes[code_] = value;
    }

private:
    std::shared_ptr<HostCore> core_;
    korven::Ref<SimChainElement> element_;
    int32_t code_;
};

} // namespace

// --- solids, transient geometry, settings

int32_t SimSolids::Count() {
    core_->enter("ISolids.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypeSolid).size());
}

korven::Ref<korven::ISolid> SimSolids::Item(const korven::Variant &index) {
    core_->enter("ISolids.Item", index);
    // The cast yields null if the graphic object is not an ISolid.
    return std::dynamic_pointer_cast<korven::ISolid>(
        doc().graphic(keyOfItem(data(), korven::krvGraphicTypeSolid, index, "ISolids.Item")));
}

korven::Ref<korven::ISolids> SimDocument::Solids() {
    core_->enter("IDocument.Solids");
    checkOpen();
    // The collection holds the document weakly and does not keep it alive.
    return std::make_shared<SimSolids>(core_, weak_from_this());
}

namespace {

geo::Frame activeFrame(DocumentData &d) {
    // With no active work plane found, the arc is built in a default-constructed frame.
    const WorkPlaneData *p = d.findWorkPlane(d.activeWorkPlane);
    return p ? frameOf(*p) : geo::Frame{};
}

} // namespace

korven::Ref<korven::IPoint> SimDocument::GetPoint(double x, double y, double z) {
    core_->enter("IDocument.GetPoint", x, y, z);
    checkOpen();
    requireFinite(Xyz{x, y, z}, "IDocument.GetPoint");
    return std::make_shared<SimPoint>(core_, Xyz{x, y, z});
}

korven::Ref<korven::ISegment> SimDocument::GetSegment(const korven::Ref<korven::IPoint> &start,
                                                      const korven::Ref<korven::IPoint> &end) {
    core_->enter("IDocument.GetSegment");
    checkOpen();
    auto a = positionOf(start), b = positionOf(end);
    if (!a || !b)
        raiseHostError(kErrHostInvalidArg, "IDocument.GetSegment: no point given");
    // Two equal points give a segment of no length: a transient object may be one (a corner
    // construction's piece of no size), a chain does not take it.
    requireFinite(segment(*a, *b), "IDocument.GetSegment");
    return std::make_shared<SimTransientElement>(core_, segment(*a, *b));
}

korven::Ref<korven::IArc> SimDocument::GetArc(const korven::Ref<korven::IPoint> &centre,
                                              double radius, double startAngle, double endAngle) {
    // The centre is logged as a fixed placeholder text rather than its coordinates.
    core_->enter("IDocument.GetArc", "<point>", radius, startAngle, endAngle);
    checkOpen();
    auto c = positionOf(centre);
    if (!c)
        raiseHostError(kErrHostInvalidArg, "IDocument.GetArc: no centre given");
    if (!(radius > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, "IDocument.GetArc: the radius must be above 0");
    const geo::Frame f = activeFrame(data_);
    // The angles run in the active plane, with 0 along its x axis and increasing toward its y
    // axis.
    ChainElement made = arcFromAngles(*c, radius, toXyz(f.x), toXyz(f.y), startAngle, endAngle);
    requireFinite(made, "IDocument.GetArc");
    return std::make_shared<SimTransientElement>(core_, std::move(made));
}

korven::Ref<korven::IFeatureRecognition> SimDocument::FeatureRecognition() {
    core_->enter("IDocument.FeatureRecognition");
    checkOpen();
    return std::make_shared<SimFeatureRecognition>(core_, weak_from_this());
}

korven::Ref<korven::IDisplaySettings> SimDocument::DisplaySettings() {
    core_->enter("IDocument.DisplaySettings");
    checkOpen();
    return std::make_shared<SimDisplaySettings>(core_, weak_from_this());
}

void SimDocument::SetOrigin(const korven::Ref<korven::IPoint> &point) {
    auto p = positionOf(point);
    // The call is logged, with the coordinates or "Nothing", before the open and null checks can
    // raise.
    if (p)
        core_->enter("IDocument.SetOrigin", p->x, p->y, p->z);
    else
        core_->enter("IDocument.SetOrigin", "Nothing");
    checkOpen();
    if (!p)
        raiseHostError(kErrHostInvalidArg, "IDocument.SetOrigin: no point given");
    // Moving the origin to p shifts everything by −p. For p = (10,0,0), a point at (10,5,0)
    // becomes (0,5,0).
    const Xyz d = *p * -1;
    // The graphics are moved on a copy that replaces them only once every one is finite. A failure
    // here leaves the graphics as they were.
    std::vector<GraphicData> moved = data_.graphics;
    for (auto &g : moved) {
        moveGraphic(g, d);
        requireFinite(g, "IDocument.SetOrigin");
    }
    data_.graphics = std::move(moved);
    // Simulation parts move with the geometry: both points and every profile element.
    for (auto &part : data_.simulation.parts) {
        part.point1 = part.point1 + d;
        part.point2 = part.point2 + d;
        for (auto &e : part.profile)
            e = movedBy(std::move(e), d);
    }
    // A profile stock is an outline drawn beside the part, so it goes where the part goes.
    for (auto &e : data_.latheSetup.stock.profile)
        e = movedBy(std::move(e), d);
    // The features stay on their planes and systems; the world planes stay at the new origin.
    for (auto &plane : data_.workPlanes)
        if (!isWorldPlane(plane))
            plane.origin = plane.origin + d;
    // Work coordinate systems keep their axes and only shift their origins.
    for (auto &w : data_.workCoordinates) {
        w.matrix.originX += d.x;
        w.matrix.originY += d.y;
        w.matrix.originZ += d.z;
    }
}

// --- the current group

bool SimGraphicObject::Grouped() {
    core_->enter("IGraphicObject.Grouped");
    graphic();
    // Grouped is membership in the document's selection by this object's key.
    return doc().selection().contains(key_);
}

void SimGraphicObject::setGrouped(bool value) {
    core_->enterPut("IGraphicObject.Grouped", value);
    graphic();
    if (value)
        doc().select({key_});
    else
        doc().deselect({key_});
}

// --- selection sets

bool SimSelectionSet::AddResults() {
    core_->enter("ISelectionSet.AddResults");
    storage();
    return addResults_;
}

void SimSelectionSet::setAddResults(bool value) {
    core_->enterPut("ISelectionSet.AddResults", value);
    storage();
    addResults_ = value;
}

void SimSelectionSet::Offset(double distance, int32_t side, bool blend, int32_t collision,
                             bool flag) {
    core_->enter("ISelectionSet.Offset", distance, side, blend, collision, flag);
    // Only the two side codes and the two collision codes are accepted; anything else raises
    // before any work.
    if (side != korven::krvOffsetSideLeft && side != korven::krvOffsetSideRight)
        raiseHostError(kErrHostInvalidArg,
                       "ISelectionSet.Offset: unknown side " + std::to_string(side));
    if (collision != korven::krvOffsetCollisionOn && collision != korven::krvOffsetCollisionOff)
        raiseHostError(kErrHostInvalidArg,
                       "ISelectionSet.Offset: unknown collision code " + std::to_string(collision));
    auto &d = data();
    std::vector<GraphicData> made;
    // Members that no longer exist or are not feature chains are skipped.
    for (int32_t key : members()) {
        const GraphicData *g = d.findGraphic(key);
        if (!g || g->type != korven::krvGraphicTypeFeatureChain)
            continue;
        const geo::Chain chain = toChain(g->chain);
        const std::optional<geo::Vec3> own = geo::planeNormal(chain);
        // A chain that spans no plane of its own is offset as if it lay in XY, unless the plane
        // test below applies.
        geo::Vec3 n = own.value_or(geo::Vec3{0, 0, 1});
        // Left and right as the feature's own plane sees them: on a plane that faces -Z they
        // are the other way round from above. A chain in line (a single segment) spans no plane
        // of its own: it is offset in the feature's plane where it lies in one parallel to it,
        // so that left of a segment running along the plane's U is its V, in any plane.
        if (const WorkPlaneData *plane = d.findWorkPlane(g->wcs.workPlane);
            plane &&
            (own ? geo::parallel(toVec(plane->w), n) : geo::isPlanar(chain, toVec(plane->w))))
            n = geo::normalise(toVec(plane->w));
        // blend chooses rounded corners over extended ones. Collision on removes self-crossing
        // loops from the result.
        auto offset = geo::offsetChain(
            chain, distance, side == korven::krvOffsetSideLeft ? geo::Side::Left : geo::Side::Right,
            n, blend ? geo::CornerJoin::Round : geo::CornerJoin::Extend,
            collision == korven::krvOffsetCollisionOn ? geo::Loops::Remove : geo::Loops::Keep);
        // One chain that cannot be offset aborts the whole call. The results are only collected so
        // far, so nothing has been added yet.
        if (!offset || offset->pieces.empty())
            raiseHostError(kErrHostFail, "ISelectionSet.Offset: the chain cannot be offset");
        // The copy keeps the chain's type, plane and other settings. It drops the start point,
        // properties and name.
        GraphicData copy = *g;
        copy.chain = toElements(*offset);
        copy.chainStart.reset();
        copy.properties.clear();
        copy.name.clear();
        made.push_back(std::move(copy));
    }
    if (made.empty())
        raiseHostError(kErrHostFail, "ISelectionSet.Offset: no feature chain to offset");
    for (auto &g : made) {
        // Each result gets a fresh key and is appended to the document. With AddResults on, it
        // also joins this set.
        g.key = d.newKey();
        d.graphics.push_back(std::move(g));
        if (addResults_)
            storage().push_back(d.graphics.back().key);
    }
}

namespace {

// Each property, and each property in its nested lists, gets a fresh key, so a copy shares no id
// with its source.
void renumberProperties(std::vector<PropertyData> &list, DocumentData &d) {
    for (auto &p : list) {
        p.id = d.newKey();
        renumberProperties(p.list, d);
    }
}

} // namespace

// copies ≤ 0 moves the members themselves. Otherwise it makes copies numbered k = 1 to copies, and
// move places copy k. For a Translate by (5,0,0) with 3 copies, they land at +5, +10 and +15.
void SimSelectionSet::moveMembers(int32_t copies, bool keepProperties, const std::string &member,
                                  const std::function<bool(GraphicData &, int32_t)> &move,
                                  const std::function<ChainElement(ChainElement)> &carry) {
    auto &d = data();
    const std::vector<int32_t> keys = members();
    std::vector<GraphicData> moved;
    // max(copies, 1) runs the loop once when the members move themselves.
    for (int32_t k = 1; k <= std::max(copies, 1); ++k)
        for (int32_t key : keys) {
            const GraphicData *g = d.findGraphic(key);
            if (!g)
                continue;
            GraphicData copy = *g;
            // move returns false for an object it leaves out, and that object is skipped.
            if (!move(copy, k))
                continue;
            if (copies > 0) {
                copy.key = d.newKey();
                if (keepProperties)
                    renumberProperties(copy.properties, d);
                else
                    copy.properties.clear();
            }
            moved.push_back(std::move(copy));
        }
    for (int32_t key : storeMoved(d, std::move(moved), copies > 0, member))
        if (addResults_)
            storage().push_back(key);
    // The stock profile follows only when the originals move, since copies leave the part where it
    // was.
    if (copies <= 0)
        carryStockProfile(d, keys, carry);
}

void SimSelectionSet::Translate(double dx, double dy, double dz, int32_t copies) {
    core_->enter("ISelectionSet.Translate", dx, dy, dz, copies);
    const Xyz step{dx, dy, dz};
    // A copy is what the object is now: its layer and its custom properties (under ids of their
    // own, since a property's id is unique in the document).
    moveMembers(
        copies, true, "ISelectionSet.Translate",
        [&](GraphicData &g, int32_t k) {
            moveGraphic(g, step * k);
            return true;
        },
        [&](ChainElement e) { return movedBy(std::move(e), step); });
}

void SimSelectionSet::Delete() {
    core_->enter("ISelectionSet.Delete");
    deleteMemberObjects();
}

void GroupMembers::DeleteMembers() {
    core_->enter("IGroup.DeleteMembers");
    deleteMemberObjects();
}

void GroupMembers::deleteMemberObjects() {
    auto &d = data();
    const std::vector<int32_t> members = this->members();
    // A set of the keys lets erase_if drop every graphic with a member key in one pass. The set is
    // then emptied and the change reported.
    const std::unordered_set<int32_t> keys(members.begin(), members.end());
    std::erase_if(d.graphics, [&](const GraphicData &g) { return keys.count(g.key) != 0; });
    storage().clear();
    changed();
}

// --- feature chains

geo::Frame SimFeatureChainObject::planeFrame() {
    // Uses the frame of the chain's own work plane, or a default frame when that plane is not
    // found.
    const WorkPlaneData *p = data().findWorkPlane(graphic().wcs.workPlane);
    return p ? frameOf(*p) : geo::Frame{};
}

void SimFeatureChainObject::Add(const korven::Ref<korven::IUnknown> &element) {
    core_->enter("IFeatureChain.Add");
    GraphicData &g = graphic();
    // A point sets the start, and only while the chain has no elements; it replaces any earlier
    // start.
    if (auto p = positionOf(element)) {
        if (!g.chain.empty())
            raiseHostError(kErrHostInvalidArg,
                           "IFeatureChain.Add: a start point only goes into an empty chain");
        g.chainStart = *p;
        return;
    }
    auto given = chainElementOf(element);
    if (!given)
        raiseHostError(kErrHostInvalidArg, "IFeatureChain.Add: not a point, segment or arc");
    ChainElement e = *given;
    // Only a segment is tested for length; arcs are not.
    if (!e.arc && length(e.end - e.start) < geo::kLengthEps)
        raiseHostError(kErrHostInvalidArg, "IFeatureChain.Add: the segment has no length");
    // The join point is the start point for an empty chain, which may be unset, and the last
    // element's end otherwise.
    const std::optional<Xyz> end = g.chain.empty() ? g.chainStart : g.chain.back().end;
    // For example, with the chain ending at (10,0,0), a segment from (20,0,0) to (10,0,0) is
    // reversed into (10,0,0) to (20,0,0). If neither end is within kJoinEps of the join point, the
    // call raises.
    if (end && length(e.start - *end) > geo::kJoinEps) {
        // An element given the other way round is turned.
        if (length(e.end - *end) > geo::kJoinEps)
            raiseHostError(kErrHostInvalidArg,
                           "IFeatureChain.Add: the element does not start where the chain ends");
        e = toElement(geo::reversed(toPiece(e)));
    }
    // A first element with no start point given makes its own start the chain's start.
    if (!g.chainStart)
        g.chainStart = e.start;
    g.chain.push_back(std::move(e));
}

int32_t SimFeatureChainObject::Count() {
    core_->enter("IFeatureChain.Count");
    return static_cast<int32_t>(graphic().chain.size());
}

void SimFeatureChainObject::Remove(const korven::Variant &index) {
    core_->enter("IFeatureChain.Remove", index);
    GraphicData &g = graphic();
    // With no index, the last element goes, or the start point once no elements are left.
    if (index.isEmpty()) {
        if (!g.chain.empty())
            g.chain.pop_back();
        else if (g.chainStart)
            g.chainStart.reset();
        else
            raiseHostError(kErrHostFail, "IFeatureChain.Remove: the chain is empty");
        return;
    }
    const std::size_t i = positionIn(index, g.chain.size(), "IFeatureChain.Remove");
    g.chain.erase(g.chain.begin() + static_cast<std::ptrdiff_t>(i));
}

double SimFeatureChainObject::Depth() {
    core_->enter("IFeatureChain.Depth");
    return graphic().depth;
}

void SimFeatureChainObject::setDepth(double value) {
    core_->enterPut("IFeatureChain.Depth", value);
    graphic().depth = value;
}

double SimFeatureChainObject::Area() {
    core_->enter("IFeatureChain.Area");
    const geo::Chain chain = toChain(graphic().chain);
    // An open chain has an area of 0.
    if (!geo::isClosed(chain))
        return 0;
    // The chain's own normal is used, and the plane's z axis only when the chain spans no plane.
    return geo::area(chain, geo::planeNormal(chain).value_or(planeFrame().z));
}

double SimFeatureChainObject::Measure1() {
    core_->enter("IFeatureChain.Measure1");
    geo::Box3 box;
    for (const auto &e : graphic().chain)
        addToBox(box, e, planeFrame());
    return box.isEmpty() ? 0 : box.max.x - box.min.x;
}

double SimFeatureChainObject::Measure2() {
    core_->enter("IFeatureChain.Measure2");
    geo::Box3 box;
    for (const auto &e : graphic().chain)
        addToBox(box, e, planeFrame());
    return box.isEmpty() ? 0 : box.max.y - box.min.y;
}

korven::Ref<korven::IChainSegment> SimFeatureChainObject::Item(int32_t index) {
    core_->enter("IChainGeometry.Item", index);
    const std::size_t n = graphic().chain.size();
    // The index is 1-based, so 1 to Count is valid.
    if (index < 1 || index > static_cast<int32_t>(n))
        raiseHostError(kErrHostInvalidArg,
                       "IChainGeometry.Item: no segment " + std::to_string(index));
    // The element refers to the chain by key and position, not by copy, so it follows later edits
    // of the chain.
    return std::make_shared<SimChainElement>(core_, document_, key(),
                                             static_cast<std::size_t>(index) - 1);
}

korven::Ref<korven::IGeoPoint> SimFeatureChainObject::ExtremityPoint(int32_t which) {
    core_->enter("IChainGeometry.ExtremityPoint", which);
    return chainExtremityPoint(core_, graphic().chain, which);
}

ChainElement &SimChainElement::element() const {
    GraphicData *g = data().findGraphic(chain_);
    // Looks the element up on every call. It fails once the chain is gone or has become shorter
    // than the position.
    if (!g || index_ >= g->chain.size())
        raiseHostError(kErrHostFail, "The chain element no longer exists");
    return g->chain[index_];
}

korven::Ref<korven::ICurve> SimChainElement::Curve() {
    core_->enter("IChainSegment.Curve");
    return makeCurve(core_, toPiece(element()));
}

korven::Ref<korven::IChainSegment> SimChainElement::Copy() {
    core_->enter("IChainSegment.Copy");
    ChainElement copy = element();
    // A copy carries the geometry but none of the element's codes.
    copy.codes.clear();
    return std::make_shared<SimChainSegment>(core_, std::move(copy));
}

korven::Ref<korven::IProperties> SimChainElement::Properties() {
    core_->enter("IChainSegment.Properties");
    element();
    // element() is called first so that a missing element raises here rather than later.
    return std::make_shared<SimElementProperties>(
        core_, std::make_shared<SimChainElement>(core_, document_, chain_, index_));
}

int32_t SimElementProperties::Count() {
    core_->enter("IProperties.Count");
    return static_cast<int32_t>(element_->element().codes.size());
}

korven::Ref<korven::IProperty> SimElementProperties::Item(const korven::Variant &index) {
    core_->enter("IProperties.Item", index);
    const auto &codes = element_->element().codes;
    if (index.isText()) {
        // Text is matched to a code written in decimal.
        for (const auto &[code, value] : codes)
            if (std::to_string(code) == index.asText())
                return std::make_shared<SimElementProperty>(core_, element_, code);
        raiseHostError(kErrHostInvalidArg, "IProperties.Item: no property " + index.asText());
    }
    const std::size_t i = positionIn(index, codes.size(), "IProperties.Item");
    // A number is a 1-based position in the iteration order of codes.
    return std::make_shared<SimElementProperty>(
        core_, element_, std::next(codes.begin(), static_cast<std::ptrdiff_t>(i))->first);
}

korven::Ref<korven::IProperty> SimElementProperties::Add(const std::string &name,
                                                         const std::string &, int32_t,
                                                         const korven::Variant &) {
    core_->enter("IProperties.Add", Quoted{name});
    // Always raises: element properties are added only through AddByCode.
    raiseHostError(kErrHostInvalidArg, "Element properties are set by code (AddByCode)");
}

void SimElementProperties::Remove(const korven::Variant &index) {
    core_->enter("IProperties.Remove", index);
    auto &codes = element_->element().codes;
    // Text is read with atoi, so text that is not a number means code 0. A number is truncated.
    const int32_t code = index.isText() ? static_cast<int32_t>(std::atoi(index.asText().c_str()))
                                        : static_cast<int32_t>(index.asDouble());
    if (!codes.erase(code))
        raiseHostError(kErrHostInvalidArg, "IProperties.Remove: no property " + index.asText());
}

korven::Ref<korven::IUnknown> SimElementProperties::Owner() {
    core_->enter("IProperties.Owner");
    return element_;
}

korven::Ref<korven::IProperty> SimElementProperties::AddByCode(int32_t code,
                                                               const korven::Variant &value) {
    core_->enter("IProperties.AddByCode", code, value);
    // An existing code is overwritten with the new value.
    element_->element().codes[code] = value;
    return std::make_shared<SimElementProperty>(core_, element_, code);
}

int32_t SimFeatureChainList::Count() {
    core_->enter("IFeatureChains.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypeFeatureChain).size());
}

korven::Ref<korven::IFeatureChain> SimFeatureChainList::Item(const korven::Variant &index) {
    core_->enter("IFeatureChains.Item", index);
    return std::dynamic_pointer_cast<korven::IFeatureChain>(doc().graphic(
        keyOfItem(data(), korven::krvGraphicTypeFeatureChain, index, "IFeatureChains.Item")));
}

korven::Ref<korven::IFeatureChain>
SimFeatureChainList::Add(const korven::Ref<korven::IUnknown> &startPoint) {
    core_->enter("IFeatureChains.Add");
    auto p = positionOf(startPoint);
    if (!p)
        raiseHostError(kErrHostInvalidArg, "IFeatureChains.Add: no start point given");
    requireFinite(*p, "IFeatureChains.Add");
    auto &d = data();
    const int32_t key = d.addGraphic(korven::krvGraphicTypeFeatureChain);
    GraphicData &g = d.graphics.back();
    g.chainStart = *p;
    // The chain's plane is the active plane when it exists, and 0 otherwise.
    g.wcs.workPlane = d.findWorkPlane(d.activeWorkPlane) ? d.activeWorkPlane : 0;
    return std::dynamic_pointer_cast<korven::IFeatureChain>(doc().graphic(key));
}

void SimFeatureChainList::Remove(const korven::Variant &keyOrName) {
    core_->enter("IFeatureChains.Remove", keyOrName);
    auto &g = data().graphics;
    const bool byName = keyOrName.isText();
    // Text names a chain by name; any other value is taken as a key through clng.
    const int32_t key = byName ? 0 : keyOrName.clng();
    auto it = std::find_if(g.begin(), g.end(), [&](const GraphicData &o) {
        return o.type == korven::krvGraphicTypeFeatureChain &&
               (byName ? o.name == keyOrName.asText() : o.key == key);
    });
    if (it == g.end())
        raiseHostError(kErrHostInvalidArg, "IFeatureChains.Remove: no chain " + keyOrName.asText());
    // Only the first matching chain is removed, even if another chain has the same name.
    g.erase(it);
}

korven::Ref<SimGraphicObject> makeFeatureChainObject(std::shared_ptr<HostCore> core,
                                                     std::weak_ptr<SimDocument> document,
                                                     int32_t key) {
    return std::make_shared<SimFeatureChainObject>(std::move(core), std::move(document), key);
}

korven::Ref<korven::IFeatureChains> makeFeatureChainList(std::shared_ptr<HostCore> core,
                                                         std::weak_ptr<SimDocument> document) {
    return std::make_shared<SimFeatureChainList>(std::move(core), std::move(document));
}

} // namespace hostsim
