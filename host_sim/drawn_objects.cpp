/*
 * Provides the document's collections of drawn points, segments, arcs, circles, lines and Ptop
 * features. It also holds the line style and property members drawn objects share, and the
 * functions that create drawn objects and pick their host wrappers. The collections hold no
 * objects of their own: Count and Item filter the document's graphics by type through
 * graphicsOfType. Add checks its input, appends a graphic with one of the add builders and returns
 * what doc().graphic gives for the new key. The document hands out a fresh collection on each
 * call.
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

// --- the document's collections

int32_t SimPointList::Count() {
    // The count is the number of graphics of the point type, recomputed from the document on each
    // call.
    core_->enter("IPoints.Count");
    return static_cast<int32_t>(data().graphicsOfType(korven::krvGraphicTypePoint).size());
}

korven::Ref<korven::IPoint> SimPointList::Item(const korven::Variant &index) {
    core_->enter("IPoints.Item", index);
    // The index is 1-based within the points only. With three points, index 2 selects the second
    // position from graphicsOfType, and the object found for that key is cast to IPoint.
    // Non-numeric, fractional or out-of-range indexes raise.
    return itemOfType<korven::IPoint>(doc(), korven::krvGraphicTypePoint, index, "IPoints.Item");
}

korven::Ref<korven::IPoint> SimPointList::Add(double x, double y, double z) {
    core_->enter("IPoints.Add", x, y, z);
    // The coordinates are checked before anything is added, so a non-finite input leaves the
    // document unchanged.
    requireFinite(Xyz{x, y, z}, "IPoints.Add");
    return std::dynamic_pointer_cast<korven::IPoint>(
        doc().graphic(addDrawnPoint(data(), Xyz{x, y, z})));
}

void SimPointList::Remove(int32_t key) {
    core_->enter("IPoints.Remove", key);
    // Remove takes a key, not a position, and only removes a graphic of the point type; a key of
    // another type raises just as an unknown key does.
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
    // Both ends may be any object pointOf accepts. Ends closer than geo::kLengthEps are rejected,
    // so Add never stores a segment of zero length.
    const Xyz a = pointOf(start, "ISegments.Add"), b = pointOf(end, "ISegments.Add");
    requireFinite(segment(a, b), "ISegments.Add");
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
    core_->enter("IArcs.Add", "<point>", radius, startAngle, endAngle);
    const Xyz c = pointOf(centre, "IArcs.Add");
    // Written as !(radius > eps) so that a NaN radius fails too, besides zero, negative and tiny
    // ones.
    if (!(radius > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, "IArcs.Add: the radius must be above 0");
    // The arc spans the two angles counterclockwise whichever is given first; the angles the
    // host reports always have the end above the start.
    if (startAngle > endAngle)
        std::swap(startAngle, endAngle);
    // The arc lies in the active plane: the frame's x and y axes are passed to arcFromAngles with
    // the centre and radius. Add(c, 2, 3, 1) is swapped above and then builds an arc of radius 2
    // from angle 1 to angle 3 in that plane.
    const geo::Frame f = activePlaneFrame(data());
    ChainElement made = arcFromAngles(c, radius, toXyz(f.x), toXyz(f.y), startAngle, endAngle);
    requireFinite(made, "IArcs.Add");
    return std::dynamic_pointer_cast<korven::IArc>(
        doc().graphic(addDrawnCurve(data(), korven::krvGraphicTypeArc, std::move(made))));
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
    core_->enter("ICircles.Add", "<point>", radius);
    const Xyz c = pointOf(centre, "ICircles.Add");
    if (!(radius > geo::kLengthEps))
        raiseHostError(kErrHostInvalidArg, "ICircles.Add: the radius must be above 0");
    const geo::Frame f = activePlaneFrame(data());
    // A circle is built like an arc over the full turn, from 0 to 2π, in the active plane.
    ChainElement made = arcFromAngles(c, radius, toXyz(f.x), toXyz(f.y), 0, 2 * geo::kPi);
    requireFinite(made, "ICircles.Add");
    return std::dynamic_pointer_cast<korven::ICircle>(
        doc().graphic(addDrawnCurve(data(), korven::krvGraphicTypeCircle, std::move(made))));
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
    core_->enter("ILines.Add", "<point>", dx, dy, dz);
    const Xyz p = pointOf(point, "ILines.Add");
    // The direction must be finite and at least geo::kLengthEps long. addDrawnLine stores it as a
    // unit vector, so ILines.Add(p, 0, 0, 5) gives the direction (0, 0, 1).
    const Xyz direction{dx, dy, dz};
    requireFinite(p, "ILines.Add");
    requireFinite(direction, "ILines.Add");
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
    // checkOpen runs before the collection is made. Each call returns a new collection that
    // reaches the document only through the weak pointer from weak_from_this, and it reads the
    // current graphics on every call instead of holding a copy.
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
    requireFinite(p, "IPtopFeatures.Add");
    DocumentData &d = data();
    // The feature starts with an empty name and the given point as its only point.
    const int32_t key = addPtopFeature(d, {}, {p});
    // The new feature is graphics.back(), as in the add builders. It records the active work plane
    // only when findWorkPlane finds it, and 0 otherwise.
    d.graphics.back().wcs.workPlane = d.findWorkPlane(d.activeWorkPlane) ? d.activeWorkPlane : 0;
    return std::dynamic_pointer_cast<korven::IPtopFeature>(doc().graphic(key));
}

void SimPtopFeatureList::Remove(const korven::Variant &index) {
    core_->enter("IPtopFeatures.Remove", index);
    DocumentData &d = data();
    int32_t key = 0;
    // A text index is matched against each feature key written in decimal, so "17" removes the
    // feature of key 17; key 0 marks no match. A numeric index is instead a 1-based position among
    // the features.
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
    // Besides the graphic, the key is removed from the document's selection and from every
    // selection set, so none of them keeps the removed key.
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
    core_->enterPut("IGraphicObject.LineType", value);
    // The value is stored as given, with no range check.
    graphic().lineType = value;
}

int32_t SimGraphicObject::LineWeight() {
    core_->enter("IGraphicObject.LineWeight");
    return graphic().lineWeight;
}

void SimGraphicObject::setLineWeight(int32_t value) {
    core_->enterPut("IGraphicObject.LineWeight", value);
    graphic().lineWeight = value;
}

// --- properties

bool SimProperty::Visible() {
    core_->enter("IProperty.Visible");
    return property().visible;
}

void SimProperty::setVisible(bool value) {
    // The put is recorded with the text that logText gives for the boolean.
    core_->enterPut("IProperty.Visible", logText(value));
    property().visible = value;
}

korven::Ref<korven::IProperty>
SimProperties::AddProperty(const korven::Ref<korven::IProperty> &property) {
    core_->enter("IProperties.AddProperty");
    auto source = std::dynamic_pointer_cast<SimProperty>(property);
    if (!source)
        raiseHostError(kErrHostInvalidArg, "IProperties.AddProperty: no property given");
    // The new property is a copy of the given one's data, and names must be unique in this list.
    // The copy gets a fresh id from data().newKey() before it is appended. The returned object
    // refers to that id in this owner's list, not to the source property, which is left as it was.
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

// --- makers and builders

korven::Ref<SimGraphicObject> makeDrawnObject(std::shared_ptr<HostCore> core,
                                              std::weak_ptr<SimDocument> document, int32_t key,
                                              int32_t type) {
    // Segments and arcs share SimDrawnCurve, whose members tell the two apart by the element's arc
    // flag. Any type without a case returns nullptr.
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
    // The two numbered feature types share the SimChainFeatureObject template, instantiated with
    // their interface and given its name as text. Other types return nullptr.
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

// Each builder appends a graphic through addGraphic, fills in graphics.back() as the new entry and
// returns the key addGraphic gave. None of them checks its input; the collections' Add members do
// that before calling them.
int32_t addDrawnPoint(DocumentData &d, Xyz p) {
    const int32_t key = d.addGraphic(korven::krvGraphicTypePoint);
    d.graphics.back().points = {p};
    return key;
}

int32_t addDrawnLine(DocumentData &d, Xyz p, Xyz direction) {
    const int32_t key = d.addGraphic(korven::krvGraphicTypeLine);
    d.graphics.back().points = {p};
    // Only the unit direction is stored, so the length of the given vector is dropped. Zero
    // vectors are rejected by ILines.Add before this call.
    d.graphics.back().direction = unit(direction);
    return key;
}

int32_t addDrawnCurve(DocumentData &d, int32_t type, ChainElement element) {
    const int32_t key = d.addGraphic(type);
    // A single segment, arc or circle is stored as a chain of one element, which onlyElement later
    // reads.
    d.graphics.back().chain = {std::move(element)};
    return key;
}

int32_t addCompositeCurve(DocumentData &d, std::vector<ChainElement> chain) {
    const int32_t key = d.addGraphic(korven::krvGraphicTypeCompositeCurve);
    // Composite curves and chain features keep their whole chain, in the order given.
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
