/*
 * Presents chain elements, document chains, feature chains and point-to-point features as host
 * objects, and builds new feature chains from a selection. Each object keeps only the document and
 * a graphic key, and looks up its graphic data on every call, so edits made through one object are
 * seen by all others. Feature chain lengths are cached and rebuilt whenever the core's
 * chain-change count, the element buffer, the element count or the end elements differ.
 * CreateFeatureChains collects pieces and planar face boundaries first, then addJoinedChains and
 * addFaceChain append the new chains under free names on a found or new work plane.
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

// --- chain elements as drawn objects

int32_t SimChainElementObject::Key() {
    // element() is called and its result discarded; an element's key is always 0.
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
    // Colour and layer are read from the chain that owns the element.
    return doc().graphic(chain_)->Color();
}

void SimChainElementObject::setColor(int32_t value) {
    core_->enterPut("IGraphicObject.Color", value);
    // Logs the put, then always raises.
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
    // Looked up by key on every call, so no pointer can go stale. If the chain has been deleted,
    // the call raises.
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
    // Indexes are 1-based: with 3 elements, Item(3) is position 2, and Item(0) or Item(4) raises.
    if (index < 1 || index > static_cast<int32_t>(n))
        raiseHostError(kErrHostInvalidArg,
                       "IChainGeometry.Item: no segment " + std::to_string(index));
    // The element refers to its chain by key and position.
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
    // The chain's start is cleared along with the elements.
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
    // Both measures are taken in the frame of the graphic's work plane.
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
    // 1-based, as in Item.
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

// Exact comparison with no tolerance.
bool sameCurve(const ChainElement &a, const ChainElement &b) {
    return a.arc == b.arc && a.start == b.start && a.end == b.end && a.center == b.center &&
           a.normal == b.normal;
}

} // namespace

// starts[i] is the distance at which piece i begins, and its last entry is the total length.
// Pieces of length 3 and 4 give {0, 3, 7}.
const SimFeatureChainObject::Measured &SimFeatureChainObject::measured() {
    const auto &elements = graphic().chain;
    // The cache is reused only if the core's chain-change count, the buffer address, the count and
    // the end elements all match. Comparing the ends catches in-place edits that keep the buffer
    // and the count.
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
    core_->enterKeepingChains("IFeatureChain.PointAtDistance", distance);
    const Measured &m = measured();
    const auto &pieces = m.chain.pieces;
    if (pieces.empty())
        raiseHostError(kErrHostFail, "IFeatureChain.PointAtDistance: the chain is empty");
    // Clamped to the total length; a distance of zero or less gives the start point.
    const double along = std::min(distance, m.starts.back());
    if (along <= 0.0)
        return newPoint(core_, toXyz(geo::startPoint(m.chain)));
    // The first piece that reaches the distance.
    const auto reach = std::lower_bound(m.starts.begin() + 1, m.starts.end(), along);
    // A NaN distance passes through std::min and fails the <= 0 test, so it is sent to the end
    // point here.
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
    // 1-based.
    return newPoint(core_, points[static_cast<std::size_t>(index) - 1]);
}

void SimPtopFeatureObject::Add(const korven::Ref<korven::IUnknown> &point) {
    core_->enterKeepingChains("IPtopFeature.Add");
    auto p = positionOf(point);
    if (!p)
        raiseHostError(kErrHostInvalidArg, "IPtopFeature.Add: no point given");
    // Only finite points are stored.
    requireFinite(*p, "IPtopFeature.Add");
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
    // The extremity kind is checked before emptiness, so a bad value raises even on an empty
    // feature.
    if (which != korven::krvExtremityStart && which != korven::krvExtremityEnd)
        raiseHostError(kErrHostInvalidArg,
                       "IPtopFeature.Extremity: no extremity " + std::to_string(which));
    if (points.empty())
        raiseHostError(kErrHostFail, "IPtopFeature.Extremity: the feature has no point");
    return newPoint(core_, which == korven::krvExtremityStart ? points.front() : points.back());
}

template <class Kind>
korven::Ref<korven::IPoint> SimChainFeatureObject<Kind>::Extremity(int32_t which) {
    // The member name comes from interface_, so each instantiation logs under its own interface.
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

// Explicit instantiations, because the template's members are defined in this file.
template class SimChainFeatureObject<korven::IFeature1001>;
template class SimChainFeatureObject<korven::IFeature1002>;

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
            // Only segments, arcs and circles with a non-empty chain contribute, and only through
            // their first element, split into pieces at the core's tolerance. Keys that are not
            // graphics are tried as faces. Non-planar faces, and keys that are neither, are
            // skipped.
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
    // Joined chains come first, then one chain per face, and the array is 1-based in that order.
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
    // Takes the smallest free number: with Chain1 and Chain3 taken, the result is Chain2.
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
    // Counts up from 1 until no plane has the name.
    do
        name = "Plane" + std::to_string(++number);
    while (d.findWorkPlaneNamed(name));
    return d.addWorkPlane(name, toXyz(f.x), toXyz(f.y), toXyz(f.z), toXyz(f.origin));
}

} // namespace

int32_t addFaceChain(DocumentData &d, const FaceBoundary &face) {
    const int32_t plane = planeOfFrame(d, face.frame);
    const int32_t key = d.addFeatureChain(freeChainName(d), face.chain);
    // The new chain is taken to be the last graphic, right after addFeatureChain.
    d.graphics.back().wcs.workPlane = plane;
    return key;
}

std::vector<int32_t> addJoinedChains(DocumentData &d, const std::vector<geo::Piece> &pieces) {
    // Each chain is named "Chain" and a number not yet taken by a chain of the document, so that
    // it can be found by its name.
    std::set<std::string> taken;
    // The set is built once and not updated. The rising counter keeps names from this call
    // distinct: with Chain1 and Chain2 taken, the new chains get Chain3, then Chain4.
    for (std::size_t position : d.graphicsOfType(korven::krvGraphicTypeFeatureChain))
        taken.insert(d.graphics[position].name);
    // The active work plane if it exists, otherwise 0.
    const int32_t plane = d.findWorkPlane(d.activeWorkPlane) ? d.activeWorkPlane : 0;
    std::vector<int32_t> made;
    int number = 0;
    // joinPieces groups the loose pieces into chains, and each chain becomes one feature chain.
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

} // namespace hostsim
