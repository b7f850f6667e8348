/*
 * Implements the host's work coordinate systems, the placing of features in planes and systems,
 * operations' machining frames, and the setup and spindle readers. Each Sim object keeps only a
 * key or index into DocumentData and looks its record up again on every call, raising a host error
 * when that record is gone. Most members report themselves to core_ through enter or enterPut
 * before reading or writing. New systems take a work plane's frame through planeFrame. Features
 * and operations refer to systems by key (0 for none), and an operation on a feature is machined
 * in its feature's system. Feature sets count and index only those members that still exist in the
 * document.
 */
#include "host_sim/work_coordinates.h"

#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"

#include <algorithm>

namespace hostsim {

using korven::Ref;

namespace {

// Raised by noSuchMember for the members these objects refuse, such as an operation's Color, Layer
// and ChainGeometry.
constexpr int32_t kErrNoSuchMember = 438;

// A 1-based position within count; raises E_INVALIDARG otherwise.
std::size_t position(const korven::Variant &index, std::size_t count, const std::string &member) {
    if (!index.isNumeric())
        raiseHostError(kErrHostInvalidArg, member + ": the index is not a number");
    const double i = index.asDouble();
    // Comparing i with its int32_t cast rejects fractions such as 1.5 before the cast to size_t
    // could silently truncate them.
    if (i < 1 || i > static_cast<double>(count) || i != static_cast<int32_t>(i))
        raiseHostError(kErrHostInvalidArg, member + ": no item " + index.asText());
    return static_cast<std::size_t>(i) - 1;
}

// Being noreturn lets the unsupported members below end with this call and no return statement.
[[noreturn]] void noSuchMember(const std::string &member) {
    raiseHostError(kErrNoSuchMember, "Object doesn't support this property or method: " + member);
}

// Only the origin reaches the log, as "x, y, z"; the frame's three axes are left out of the put's
// record.
std::string frameText(const korven::WcsFrame &f) {
    return korven::realToText(f.originX) + ", " + korven::realToText(f.originY) + ", " +
           korven::realToText(f.originZ);
}

} // namespace

// Null when no system has this key. Callers turn null into Nothing or into an error, depending on
// the member.
WorkCoordinateData *findWorkCoordinate(DocumentData &d, int32_t key) {
    return d.workCoordinateIndex.find(d.workCoordinates, key, d.lastKey);
}

// Lays the plane out as the frame's twelve values in the order origin, u, v, w, each as x, y, z.
korven::WcsFrame planeFrame(const WorkPlaneData &p) {
    return {p.origin.x, p.origin.y, p.origin.z, p.u.x, p.u.y, p.u.z,
            p.v.x,      p.v.y,      p.v.z,      p.w.x, p.w.y, p.w.z};
}

// Unlike IWorkCoordinates.Add, this stores the name as given, with no truncation and no uniqueness
// check, and logs nothing. A plane key that finds no plane leaves the matrix at
// WorkCoordinateData's default.
int32_t addWorkCoordinate(DocumentData &d, std::string name, int32_t plane, int32_t rotateType,
                          int32_t standardNumber, int32_t additionalNumber) {
    WorkCoordinateData w;
    w.key = d.newKey();
    w.name = std::move(name);
    if (const WorkPlaneData *p = d.findWorkPlane(plane))
        w.matrix = planeFrame(*p);
    w.rotateType = rotateType;
    w.standardNumber = standardNumber;
    w.additionalNumber = additionalNumber;
    d.workCoordinates.push_back(std::move(w));
    return d.workCoordinates.back().key;
}

int32_t addFeature(DocumentData &d, int32_t type, std::string name, int32_t plane,
                   int32_t workCoordinate, int32_t featureType, std::vector<int32_t> members) {
    // addGraphic appends the new graphic, so graphics.back() is it; the reference is taken at
    // once, before anything else is added to graphics.
    const int32_t key = d.addGraphic(type, std::move(name));
    FeatureWcsData &f = d.graphics.back().wcs;
    f.workPlane = plane;
    f.workCoordinate = workCoordinate;
    f.featureType = featureType;
    f.members = std::move(members);
    return key;
}

// Nothing maps to key 0, the value feature and operation records use for no system. Any object
// that is not a SimWorkCoordinate raises E_INVALIDARG.
int32_t workCoordinateKey(const Ref<korven::IWorkCoordinate> &wcs) {
    if (!wcs)
        return 0;
    auto own = std::dynamic_pointer_cast<SimWorkCoordinate>(wcs);
    if (!own)
        raiseHostError(kErrHostInvalidArg, "Not a work coordinate system of this document");
    return own->key();
}

// --- SimWorkCoordinate

WorkCoordinateData &SimWorkCoordinate::wcs() const {
    // Resolving the key on each call means a system deleted after this object was handed out
    // raises kErrHostFail instead of reading a stale record.
    WorkCoordinateData *w = findWorkCoordinate(data(), key_);
    if (!w)
        raiseHostError(kErrHostFail, "The work coordinate system no longer exists");
    return *w;
}

// Each expansion defines a getter that logs "IWorkCoordinate.<Name>" and returns the field, and a
// setter that logs the new value and stores it without any range check.
#define WCS_PROPERTY(Type, Name, setter, field)                                                    \
    Type SimWorkCoordinate::Name() {                                                               \
        core_->enter("IWorkCoordinate." #Name);                                                    \
        return wcs().field;                                                                        \
    }                                                                                              \
    void SimWorkCoordinate::setter(Type value) {                                                   \
        core_->enterPut("IWorkCoordinate." #Name, korven::Variant(value));                         \
        wcs().field = value;                                                                       \
    }

WCS_PROPERTY(int32_t, StandardNumber, setStandardNumber, standardNumber)
WCS_PROPERTY(int32_t, AdditionalNumber, setAdditionalNumber, additionalNumber)
WCS_PROPERTY(double, RotaryClearance, setRotaryClearance, rotaryClearance)
WCS_PROPERTY(int32_t, RotateType, setRotateType, rotateType)
WCS_PROPERTY(double, ShiftX, setShiftX, shiftX)
WCS_PROPERTY(double, ShiftY, setShiftY, shiftY)
WCS_PROPERTY(double, ShiftZ, setShiftZ, shiftZ)
WCS_PROPERTY(double, AuxiliaryValue, setAuxiliaryValue, auxiliaryValue)
#undef WCS_PROPERTY

std::string SimWorkCoordinate::Name() {
    core_->enter("IWorkCoordinate.Name");
    return wcs().name;
}

// Cuts the name to kWcsNameLength but, unlike Add, does not check it against other systems' names.
// The document's renames count grows on every put, even one that leaves the name unchanged.
void SimWorkCoordinate::setName(const std::string &value) {
    core_->enterPut("IWorkCoordinate.Name", logText(value));
    wcs().name = firstCharacters(value, kWcsNameLength);
    ++data().renames;
}

korven::WcsFrame SimWorkCoordinate::Matrix() {
    core_->enter("IWorkCoordinate.Matrix");
    return wcs().matrix;
}

void SimWorkCoordinate::setMatrix(const korven::WcsFrame &value) {
    core_->enterPut("IWorkCoordinate.Matrix", frameText(value));
    wcs().matrix = value;
}

// Matrix with the shifts added to the origin only; the axes are untouched and the stored matrix is
// not changed. For example, origin (10, 0, 5) with shift (1, 2, -5) gives origin (11, 2, 0).
korven::WcsFrame SimWorkCoordinate::Placement() {
    core_->enter("IWorkCoordinate.Placement");
    const WorkCoordinateData &w = wcs();
    korven::WcsFrame f = w.matrix;
    f.originX += w.shiftX;
    f.originY += w.shiftY;
    f.originZ += w.shiftZ;
    return f;
}

// --- SimWorkCoordinates

int32_t SimWorkCoordinates::Count() {
    core_->enter("IWorkCoordinates.Count");
    return static_cast<int32_t>(data().workCoordinates.size());
}

// A text index is a name even when it reads like a number, so "1" is looked up as a name. Any
// other index is a 1-based position. Each call returns a new wrapper around the same key.
Ref<korven::IWorkCoordinate> SimWorkCoordinates::Item(const korven::Variant &index) {
    core_->enter("IWorkCoordinates.Item", index);
    const auto &list = data().workCoordinates;
    if (index.isText()) {
        if (const WorkCoordinateData *w = data().findWorkCoordinateNamed(index.asText()))
            return std::make_shared<SimWorkCoordinate>(core_, document_, w->key);
        raiseHostError(kErrHostInvalidArg, "IWorkCoordinates.Item: no system " + index.asText());
    }
    const std::size_t i = position(index, list.size(), "IWorkCoordinates.Item");
    return std::make_shared<SimWorkCoordinate>(core_, document_, list[i].key);
}

// Requires an active work plane, whose frame becomes the matrix. The name is cut to
// kWcsNameLength; if it is empty or already taken, the smallest unused "WCS<n>" is used instead,
// so with WCS1 and WCS3 present the new system is named WCS2.
Ref<korven::IWorkCoordinate> SimWorkCoordinates::Add(const std::string &name) {
    core_->enter("IWorkCoordinates.Add", Quoted{name});
    DocumentData &d = data();
    const WorkPlaneData *plane = d.findWorkPlane(d.activeWorkPlane);
    if (!plane)
        raiseHostError(kErrHostFail, "IWorkCoordinates.Add: no work plane is active");
    auto taken = [&](const std::string &n) { return d.findWorkCoordinateNamed(n) != nullptr; };
    std::string given = firstCharacters(name, kWcsNameLength);
    if (given.empty() || taken(given)) {
        int n = 1;
        while (taken("WCS" + std::to_string(n)))
            ++n;
        given = "WCS" + std::to_string(n);
    }
    WorkCoordinateData w;
    w.key = d.newKey();
    w.name = given;
    w.matrix = planeFrame(*plane);
    // w is copied into the list, and its key stays valid to read afterwards for the returned
    // wrapper.
    d.workCoordinates.push_back(w);
    return std::make_shared<SimWorkCoordinate>(core_, document_, w.key);
}

// --- Features

int32_t SimPlacedFeature::FeatureType() {
    core_->enter("IFeature.FeatureType");
    return graphic().wcs.featureType;
}

Ref<korven::IWorkPlane> SimPlacedFeature::plane() {
    core_->enterOf(interface_, "WorkPlane");
    // No plane (one read from a file without it, or since deleted) is Nothing, as no system
    // is: only a read that fails raises.
    const int32_t key = graphic().wcs.workPlane;
    if (!key || !data().findWorkPlane(key))
        return nullptr;
    return doc().workPlane(key);
}

// Key 0, or a key whose system was deleted, reads as Nothing rather than raising.
Ref<korven::IWorkCoordinate> SimPlacedFeature::system() {
    core_->enterOf(interface_, "WorkCoordinate");
    const int32_t key = graphic().wcs.workCoordinate;
    if (!key || !findWorkCoordinate(data(), key))
        return nullptr;
    return std::make_shared<SimWorkCoordinate>(core_, document_, key);
}

void SimPlacedFeature::putSystem(const Ref<korven::IWorkCoordinate> &value) {
    // The key is computed before logging, so a foreign object raises before anything is recorded;
    // the put is logged only while recording or failing.
    const int32_t key = workCoordinateKey(value);
    if (core_->recording() || core_->failing())
        core_->enterPut(interface_ + ".WorkCoordinate", value ? std::to_string(key) : "Nothing");
    // A set that this feature heads and that dictates its system keeps the put from taking.
    DocumentData &d = data();
    // Ignores the put when some other feature set dictates its members and this feature is that
    // set's first still-existing member. For example, members {7, 4} with 7 deleted make 4 the
    // first, so a put on 4 does not take. The key comparison keeps a set from blocking puts to
    // itself.
    for (std::size_t position : d.graphicsOfType(korven::krvGraphicTypeFeatureSet))
        if (const GraphicData &g = d.graphics[position];
            g.wcs.dictatesMembers && g.key != SimGraphicObject::key()) {
            auto first = std::find_if(g.wcs.members.begin(), g.wcs.members.end(),
                                      [&](int32_t k) { return data().findGraphic(k) != nullptr; });
            if (first != g.wcs.members.end() && *first == SimGraphicObject::key())
                return;
        }
    graphic().wcs.workCoordinate = key;
}

// Deleted members keep their keys in members but are skipped here, so Count can be smaller than
// members.size().
int32_t SimFeatureSet::Count() {
    core_->enter("IFeatureSet.Count");
    auto &members = graphic().wcs.members;
    return static_cast<int32_t>(std::count_if(members.begin(), members.end(), [&](int32_t k) {
        return data().findGraphic(k) != nullptr;
    }));
}

// Builds the surviving members in stored order, the same filter Count uses, so that positions 1 to
// Count match: index 1 is the first member that still exists.
Ref<korven::IUnknown> SimFeatureSet::Item(const korven::Variant &index) {
    core_->enter("IFeatureSet.Item", index);
    std::vector<int32_t> live;
    for (int32_t k : graphic().wcs.members)
        if (data().findGraphic(k))
            live.push_back(k);
    const std::size_t i = position(index, live.size(), "IFeatureSet.Item");
    return doc().graphic(live[i]);
}

// Picks the wrapper for a feature graphic type. Three types share the chain feature object, which
// is passed the type; any unlisted type gives nullptr, which callers must handle.
Ref<SimGraphicObject> makeFeatureObject(std::shared_ptr<HostCore> core,
                                        std::weak_ptr<SimDocument> document, int32_t key,
                                        int32_t type) {
    switch (type) {
    case korven::krvGraphicTypeFeatureChain:
        return makeFeatureChainObject(core, document, key); // host_sim/stock_document.cpp
    case korven::krvGraphicTypePtopFeature:
    case korven::krvGraphicType1001:
    case korven::krvGraphicType1002:
        return makeChainFeatureObject(core, document, key, type); // host_sim/drawn_objects.cpp
    case korven::krvGraphicTypeFeatureSet:
        return std::make_shared<SimFeatureSet>(core, document, key);
    case korven::krvGraphicTypeFreeformFeature:
        return std::make_shared<SimFreeformFeatureObject>(core, document, key);
    default:
        return nullptr;
    }
}

// Counts every graphic of type_, in document order.
template <class Collection, class Element> int32_t SimFeatureList<Collection, Element>::Count() {
    core_->enterOf(name_, "Count");
    return static_cast<int32_t>(data().graphicsOfType(type_).size());
}

// Positions index into graphicsOfType, which in turn gives positions in graphics. The document's
// own wrapper is then cast to Element, which yields null if that wrapper is not an Element.
template <class Collection, class Element>
Ref<Element> SimFeatureList<Collection, Element>::Item(const korven::Variant &index) {
    core_->enter(name_ + ".Item", logText(index));
    DocumentData &d = data();
    const auto &positions = d.graphicsOfType(type_);
    const std::size_t i = position(index, positions.size(), name_ + ".Item");
    return std::dynamic_pointer_cast<Element>(doc().graphic(d.graphics[positions[i]].key));
}

// The freeform features' list adds a member of its own (host_sim/solid_features.cpp).
template class SimFeatureList<korven::IFreeformFeatures, korven::IFreeformFeature>;

// --- The document's members

Ref<korven::IWorkCoordinates> SimDocument::WorkCoordinates() {
    // enter comes before checkOpen, so the call is logged even when a closed document makes it
    // raise. Each call creates a new collection object.
    core_->enter("IDocument.WorkCoordinates");
    checkOpen();
    return std::make_shared<SimWorkCoordinates>(core_, weak_from_this());
}

Ref<korven::IFeatureSets> SimDocument::FeatureSets() {
    core_->enter("IDocument.FeatureSets");
    checkOpen();
    return std::make_shared<SimFeatureList<korven::IFeatureSets, korven::IFeatureSet>>(
        core_, weak_from_this(), korven::krvGraphicTypeFeatureSet, "IFeatureSets");
}

Ref<korven::IFeatureChains> SimDocument::FeatureChains() {
    core_->enter("IDocument.FeatureChains");
    checkOpen();
    return makeFeatureChainList(core_, weak_from_this()); // host_sim/stock_document.cpp
}

Ref<korven::IPtopFeatures> SimDocument::PtopFeatures() {
    core_->enter("IDocument.PtopFeatures");
    checkOpen();
    return std::make_shared<SimPtopFeatureList>(core_, weak_from_this());
}

Ref<korven::IFreeformFeatures> SimDocument::FreeformFeatures() {
    core_->enter("IDocument.FreeformFeatures");
    checkOpen();
    return std::make_shared<SimFreeformFeatureList>(core_, weak_from_this());
}

// Nothing when no plane is active (key 0) or when the active key no longer names a plane.
Ref<korven::IWorkPlane> SimDocument::ActiveWorkPlane() {
    core_->enter("IDocument.ActiveWorkPlane");
    checkOpen();
    if (!data_.findWorkPlane(data_.activeWorkPlane))
        return nullptr;
    return workPlane(data_.activeWorkPlane);
}

// Nothing clears the active plane to 0. Otherwise the plane is matched by its Name, and this
// document's plane of that name becomes active.
void SimDocument::setActiveWorkPlane(const Ref<korven::IWorkPlane> &value) {
    core_->enterPut("IDocument.ActiveWorkPlane", value ? "<plane>" : "Nothing");
    checkOpen();
    if (!value) {
        data_.activeWorkPlane = 0;
        return;
    }
    // Plane names are unique in a document.
    if (const WorkPlaneData *p = data_.findWorkPlaneNamed(value->Name())) {
        data_.activeWorkPlane = p->key;
        return;
    }
    raiseHostError(kErrHostInvalidArg, "Not a work plane of this document");
}

// --- Operations

Ref<korven::ITechnology> SimOperation::Technology() {
    core_->enter("IOperation.Technology");
    // The data() call exists only to raise if the operation is gone, before a wrapper is made;
    // Key, GraphicObjectType, Properties and Spindles do the same.
    data();
    return std::make_shared<SimOperationTechnology>(core_, document_, key_);
}

// Whenever the feature record exists, its system is used, even when that system is 0. For example,
// with feature 12 in place and no system on it, the result is Nothing even if the operation's own
// system is 5. The operation's own key is read only when it has no feature or its feature was
// deleted.
Ref<korven::IWorkCoordinate> SimOperation::WorkCoordinate() {
    core_->enter("IOperation.WorkCoordinate");
    // An operation on a feature is machined in its feature's system; only one without a
    // feature has a system of its own.
    const OperationData &op = data();
    auto doc = document_.lock();
    const GraphicData *feature = op.feature ? doc->data().findGraphic(op.feature) : nullptr;
    const int32_t key = feature ? feature->wcs.workCoordinate : op.wcs.workCoordinate;
    if (!key || !findWorkCoordinate(doc->data(), key))
        return nullptr;
    return std::make_shared<SimWorkCoordinate>(core_, document_, key);
}

// Stores into the operation's own record, which WorkCoordinate ignores as long as the operation's
// feature exists.
void SimOperation::setWorkCoordinate(const Ref<korven::IWorkCoordinate> &value) {
    const int32_t key = workCoordinateKey(value);
    core_->enterPut("IOperation.WorkCoordinate", value ? std::to_string(key) : "Nothing");
    data().wcs.workCoordinate = key;
}

bool SimOperation::Suppressed() {
    core_->enter("IOperation.Suppressed");
    return data().wcs.suppressed;
}

std::vector<Ref<korven::IMachineAxis>> SimOperation::GetAxes() {
    core_->enter("IOperation.GetAxes");
    std::vector<Ref<korven::IMachineAxis>> axes;
    // One new axis wrapper per stored name and value pair; the values are read back through
    // AxisValue.
    for (const auto &a : data().wcs.axes)
        axes.push_back(std::make_shared<SimMachineAxis>(core_, a.first));
    return axes;
}

// Matches stored axes by the given axis's Name, so any axis object with that name works; when
// names repeat, the first stored pair wins.
double SimOperation::AxisValue(const Ref<korven::IMachineAxis> &axis) {
    core_->enter("IOperation.AxisValue");
    if (!axis)
        raiseHostError(kErrHostInvalidArg, "IOperation.AxisValue: no axis");
    const std::string name = axis->Name();
    for (const auto &a : data().wcs.axes)
        if (a.first == name)
            return a.second;
    raiseHostError(kErrHostInvalidArg, "IOperation.AxisValue: the operation has no axis " + name);
}

// The first two rotary names fill the out references, any missing one is set to null, and names
// beyond the second are ignored.
void SimOperation::GetRotaryAxes(Ref<korven::IMachineAxis> &first,
                                 Ref<korven::IMachineAxis> &second) {
    core_->enter("IOperation.GetRotaryAxes");
    const auto &names = data().wcs.rotaryAxes;
    first = names.size() > 0 ? std::make_shared<SimMachineAxis>(core_, names[0]) : nullptr;
    second = names.size() > 1 ? std::make_shared<SimMachineAxis>(core_, names[1]) : nullptr;
}

double SimOperation::RotaryAngle1() {
    core_->enter("IOperation.RotaryAngle1");
    return data().wcs.rotaryAngle1;
}

double SimOperation::RotaryAngle2() {
    core_->enter("IOperation.RotaryAngle2");
    return data().wcs.rotaryAngle2;
}

int32_t SimOperation::Key() {
    core_->enter("IGraphicObject.Key");
    data();
    return key_;
}

int32_t SimOperation::GraphicObjectType() {
    core_->enter("IGraphicObject.GraphicObjectType");
    data();
    return korven::krvGraphicTypeOperation;
}

// This member and the other refused ones raise 438 without calling enter, so they are not logged.
int32_t SimOperation::Color() {
    noSuchMember("IGraphicObject.Color");
}

void SimOperation::setColor(int32_t) {
    noSuchMember("IGraphicObject.Color");
}

Ref<korven::ILayer> SimOperation::Layer() {
    noSuchMember("IGraphicObject.Layer");
}

void SimOperation::setLayer(const Ref<korven::ILayer> &) {
    noSuchMember("IGraphicObject.Layer");
}

Ref<korven::IProperties> SimOperation::Properties() {
    core_->enter("IGraphicObject.Properties");
    data();
    return std::make_shared<SimProperties>(core_, document_, PropertyOwner{0, 0, key_, 0});
}

Ref<korven::IChainGeometry> SimOperation::ChainGeometry() {
    noSuchMember("IGraphicObject.ChainGeometry");
}

// --- Technologies, axes, planes, setups

TechnologyData &SimOperationTechnology::technology() const {
    // Resolves the operation by key on every call; once the operation is deleted, every technology
    // member raises kErrHostFail.
    OperationData *op = data().findOperation(operation_);
    if (!op)
        raiseHostError(kErrHostFail, "The operation no longer exists");
    return op->technology;
}

int32_t SimOperationTechnology::TechnologyType() {
    core_->enter("ITechnology.TechnologyType");
    return technology().type;
}

int32_t SimOperationTechnology::OperationType() {
    core_->enter("ITechnology.OperationType");
    return technology().operationType;
}

korven::EventSinks<korven::ITechnologyEvents> &SimOperationTechnology::modifySinks() {
    // Sinks are keyed by the text "operation <key>", such as "operation 42", so every technology
    // wrapper of one operation shares the same sinks.
    return doc().technologyUtility().modifySinks("operation " + std::to_string(operation_));
}

std::string SimOperationTechnology::Text() {
    core_->enter("ICustomTechnology.Text");
    const TechnologyData &t = technology();
    // Only custom lathe and mill technologies have Text; any other type raises 438 after the call
    // has been logged.
    if (t.type != korven::krvTechTypeLatheCustom && t.type != korven::krvTechTypeMillCustom)
        noSuchMember("ICustomTechnology.Text");
    return t.text;
}

std::string SimMachineAxis::Name() {
    core_->enter("IMachineAxis.Name");
    return name_;
}

bool SimWorkPlane::Visible() {
    core_->enter("IWorkPlane.Visible");
    // Each work plane accessor looks the plane up again and raises kErrHostFail once the plane has
    // been deleted.
    const WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    return p->visible;
}

bool SimWorkPlane::PlaneFlag() {
    core_->enter("IWorkPlane.PlaneFlag");
    const WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    return p->planeFlag;
}

void SimWorkPlane::setPlaneFlag(bool value) {
    core_->enterPut("IWorkPlane.PlaneFlag", korven::Variant(value));
    WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    p->planeFlag = value;
}

std::string SimMillSetup::MST10() {
    core_->enter("IMillSetup.MST10");
    return data().millSetup.wcs.mst10;
}

double SimMillSetup::RotaryClearance() {
    core_->enter("IMillSetup.RotaryClearance");
    return data().millSetup.wcs.rotaryClearance;
}

std::string SimLatheSetup::MST10() {
    core_->enter("ILatheSetup.MST10");
    return data().latheSetup.wcs.mst10;
}

double SimLatheSetup::RotaryClearance() {
    core_->enter("ILatheSetup.RotaryClearance");
    return data().latheSetup.wcs.rotaryClearance;
}

Ref<korven::ISpindles> SimLatheSetup::Spindles() {
    core_->enter("ILatheSetup.Spindles");
    data();
    return std::make_shared<SimSpindles>(core_, document_);
}

double SimLatheSetup::PartLength() {
    core_->enter("ILatheSetup.PartLength");
    return data().latheSetup.wcs.partLength;
}

int16_t SimSpindle::Orientation() {
    core_->enter("ISpindle.Orientation");
    const auto &spindles = data().latheSetup.wcs.spindles;
    // The spindle holds a position in the spindles list, not a key; once the list shrinks below
    // that position it raises.
    if (index_ >= spindles.size())
        raiseHostError(kErrHostFail, "The spindle no longer exists");
    return spindles[index_];
}

int32_t SimSpindles::Count() {
    core_->enter("ISpindles.Count");
    return static_cast<int32_t>(data().latheSetup.wcs.spindles.size());
}

Ref<korven::ISpindle> SimSpindles::Item(const korven::Variant &index) {
    core_->enter("ISpindles.Item", index);
    // position returns the 0-based index that the new SimSpindle keeps.
    const std::size_t i = position(index, data().latheSetup.wcs.spindles.size(), "ISpindles.Item");
    return std::make_shared<SimSpindle>(core_, document_, i);
}

} // namespace hostsim
