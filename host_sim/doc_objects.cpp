/*
 * Implements the script-visible objects of a simulated host document: drawn graphics, their nested
 * property lists, layers, work planes, groups and selection sets, and machine setups. Each object
 * holds a weak reference to the document plus a key, owner, kind or index, and looks its data up
 * again on each call through doc() and data(), raising a host error once the document or the item
 * is gone. Public members pass their name to the core's enter or enterPut, which logs the call and
 * can make it fail. Collections resolve a text index by name and any other index as a whole
 * position from 1, mostly through find. Groups drop keys of vanished objects lazily, keeping a
 * mark of the document's state so that the scan is skipped while nothing changed.
 */
#include "host_sim/doc_objects.h"

#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "host_sim/geometry_objects.h"
#include "host_sim/solid_faces.h"
#include "korven/constants.h"
#include "platform/text.h"

#include <algorithm>
#include <cctype>

namespace hostsim {

namespace {

// The run-time's "Object doesn't support this property or method".
inline constexpr int32_t kErrNoSuchMember = 438;

// A position from 1 in a list of size n, or -1 when index is not a whole number.
int64_t position(const korven::Variant &index) {
    // A non-numeric index gives -1. A numeric one must be whole: 3.0 gives 3, while 2.5 truncates
    // to 2, differs from 2.5 and so gives -1.
    if (!index.isNumeric())
        return -1;
    const double d = index.asDouble();
    return d == static_cast<int64_t>(d) ? static_cast<int64_t>(d) : -1;
}

// Resolves a collection index to a zero-based slot. Text is compared by match in list order and
// the first hit wins; otherwise the position must lie in 1..size, so index 2 in a list of 3 gives
// slot 1, and 0, 4 or 1.5 raise. An empty list raises for every index.
template <class List, class Match>
std::size_t find(List &list, const korven::Variant &index, Match match, const std::string &what) {
    if (index.isText()) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (match(list[i], index.asText()))
                return i;
        raiseHostError(kErrHostInvalidArg, what + ": no item named \"" + index.asText() + "\"");
    }
    const int64_t n = position(index);
    if (n < 1 || n > static_cast<int64_t>(list.size()))
        raiseHostError(kErrHostInvalidArg, what + ": no item " + index.asText());
    return static_cast<std::size_t>(n - 1);
}

} // namespace

// Locks the weak reference on every call, so each member raises a host error once the document is
// destroyed instead of touching freed data; checkOpen is then applied to the live document.
SimDocument &DocumentBound::doc() const {
    auto d = document_.lock();
    if (!d)
        raiseHostError(kErrHostFail, "The document no longer exists");
    d->checkOpen();
    return *d; // the application keeps the document alive while its objects are in use
}

DocumentData &DocumentBound::data() const {
    return doc().data();
}

// Tries a drawn object, then an operation, then a solid part. Group Add and Contains read a result
// of 0 as "not an object of this document".
int32_t keyOfObject(const korven::Ref<korven::IUnknown> &object) {
    if (auto g = std::dynamic_pointer_cast<SimGraphicObject>(object))
        return g->key();
    if (auto op = std::dynamic_pointer_cast<SimOperation>(object))
        return op->key();
    return keyOfSolidPart(object);
}

// --- drawn objects

GraphicData &SimGraphicObject::graphic() const {
    // Found again by key each time, so a graphic removed through RemoveById makes every member of
    // its wrappers raise.
    GraphicData *g = data().findGraphic(key_);
    if (!g)
        raiseHostError(kErrHostFail, "The object no longer exists");
    return *g;
}

int32_t SimGraphicObject::Key() {
    core_->enter("IGraphicObject.Key");
    return graphic().key;
}

int32_t SimGraphicObject::GraphicObjectType() {
    core_->enter("IGraphicObject.GraphicObjectType");
    return graphic().type;
}

int32_t SimGraphicObject::Color() {
    core_->enter("IGraphicObject.Color");
    return graphic().color;
}

void SimGraphicObject::setColor(int32_t value) {
    core_->enterPut("IGraphicObject.Color", value);
    graphic().color = value;
}

korven::Ref<korven::ILayer> SimGraphicObject::Layer() {
    core_->enter("IGraphicObject.Layer");
    // A layer key of 0 or one no longer in the document is reported as Nothing.
    const LayerData *l = data().findLayer(graphic().layer);
    return l ? doc().layer(l->key) : nullptr;
}

void SimGraphicObject::setLayer(const korven::Ref<korven::ILayer> &layer) {
    core_->enterPut("IGraphicObject.Layer", layer ? "<layer>" : "Nothing");
    // Nothing clears the layer to 0. Any other value must be a layer wrapper whose key this
    // document still knows, or the call raises and the graphic keeps its layer.
    auto sim = std::dynamic_pointer_cast<SimLayer>(layer);
    const LayerData *l = sim ? data().findLayer(sim->key()) : nullptr;
    if (layer && !l)
        raiseHostError(kErrHostInvalidArg, "The layer is not one of this document");
    graphic().layer = l ? l->key : 0;
}

korven::Ref<korven::IProperties> SimGraphicObject::Properties() {
    core_->enter("IGraphicObject.Properties");
    // Called only to raise for a vanished graphic before a properties object is made for it.
    graphic();
    return std::make_shared<SimProperties>(core_, document_, PropertyOwner{key_, 0});
}

korven::Ref<korven::IChainGeometry> SimGraphicObject::ChainGeometry() {
    core_->enter("IGraphicObject.ChainGeometry");
    const GraphicData &g = graphic();
    // Only the chain-like graphic types listed here expose ChainGeometry; any other type raises
    // error 438, as the run-time does for a missing member.
    if (g.type != korven::krvGraphicTypeFeatureChain && g.type != korven::krvGraphicType1001 &&
        g.type != korven::krvGraphicType1002)
        raiseHostError(kErrNoSuchMember, "Object doesn't support this property or method");
    return std::make_shared<SimDocChainGeometry>(core_, document_, key_);
}

std::string SimFeature::Name() {
    core_->enter("IFeature.Name");
    return graphic().name;
}

void SimFeature::setName(const std::string &value) {
    core_->enterPut("IFeature.Name", logText(value));
    graphic().name = value;
}

korven::Ref<korven::ISolidBody> SimSolid::Body() {
    core_->enter("ISolid.Body");
    return std::make_shared<SimSolidBody>(core_, graphic().solid, document_);
}

int32_t SimGraphicObjects::Count() {
    core_->enter("IGraphicObjects.Count");
    return static_cast<int32_t>(data().graphics.size());
}

korven::Ref<korven::IGraphicObject> SimGraphicObjects::Item(int32_t index) {
    core_->enter("IGraphicObjects.Item", index);
    auto &list = data().graphics;
    // Positions count from 1; the wrapper is fetched from the document by the graphic's key rather
    // than by its slot.
    if (index < 1 || index > static_cast<int32_t>(list.size()))
        raiseHostError(kErrHostInvalidArg,
                       "IGraphicObjects.Item: no object " + std::to_string(index));
    return doc().graphic(list[index - 1].key);
}

// --- properties

std::vector<PropertyData> &SimProperties::ownerList() const {
    // The owner is chosen in a fixed order: a graphic key wins, then an operation key, then the
    // part-properties kind, and any other kind selects that machine setup's list.
    if (owner_.graphic) {
        GraphicData *g = data().findGraphic(owner_.graphic);
        if (!g)
            raiseHostError(kErrHostFail, "The object no longer exists");
        return g->properties;
    }
    if (owner_.operation) {
        OperationData *o = data().findOperation(owner_.operation);
        if (!o)
            raiseHostError(kErrHostFail, "The operation no longer exists");
        return o->properties;
    }
    if (owner_.setupKind == kPartPropertiesOwner)
        return data().partProperties;
    return data().machineSetup(owner_.setupKind)->properties;
}

namespace {

// Searches depth-first, each entry's nested list included, and stops at the first entry with the
// id: it is returned only when it is a property list (krvPropertySetKind30), otherwise the result
// is null without searching further.
PropertyData *findPropertyList(std::vector<PropertyData> &list, int32_t id) {
    for (auto &p : list) {
        if (p.id == id)
            return p.type == korven::krvPropertySetKind30 ? &p : nullptr;
        if (PropertyData *inner = findPropertyList(p.list, id))
            return inner;
    }
    return nullptr;
}

} // namespace

// A parent of 0 means the owner's top-level list; otherwise the nested list of that parent id,
// which raises once that entry is removed or found not to be a list.
std::vector<PropertyData> &SimProperties::list() const {
    std::vector<PropertyData> &top = ownerList();
    if (!owner_.parent)
        return top;
    PropertyData *parent = findPropertyList(top, owner_.parent);
    if (!parent)
        raiseHostError(kErrHostFail, "The property list no longer exists");
    return parent->list;
}

// Entries of the list kind are wrapped as SimPropertyList, which also exposes their entries; all
// others as SimProperty. Both keep the id and the current position.
korven::Ref<korven::IProperty> SimProperties::property(std::shared_ptr<HostCore> core,
                                                       std::weak_ptr<SimDocument> document,
                                                       PropertyOwner owner,
                                                       const std::vector<PropertyData> &list,
                                                       std::size_t position) {
    const PropertyData &p = list[position];
    if (p.type == korven::krvPropertySetKind30)
        return std::make_shared<SimPropertyList>(std::move(core), std::move(document), owner, p.id,
                                                 position);
    return std::make_shared<SimProperty>(std::move(core), std::move(document), owner, p.id,
                                         position);
}

PropertyNameIndex &SimProperties::names() const {
    return doc().propertyNames({owner_.graphic, owner_.setupKind, owner_.operation, owner_.parent});
}

// Looks the name up through the document's name index for this owner and level, handing it the
// list and the document's lastKey; the result points into the list or is null.
PropertyData *SimProperties::named(const std::string &name) const {
    auto &props = list();
    return names().find(props, name, data().lastKey);
}

SimPropertyList::SimPropertyList(std::shared_ptr<HostCore> core,
                                 std::weak_ptr<SimDocument> document, PropertyOwner owner,
                                 int32_t id, std::size_t position)
    : SimProperty(core, document, owner, id, position) {
    // The base is built with the owner unchanged, since the list entry itself lives in that
    // owner's list; only the entries' owner gets this id as parent, which makes their list() reach
    // the nested list.
    owner.parent = id;
    entries_ = std::make_shared<SimProperties>(std::move(core), std::move(document), owner);
}

std::size_t SimProperties::indexOf(const korven::Variant &index, const char *member) const {
    // Names go through the name index, and the slot is the entry's offset in the same vector that
    // list() resolves again.
    if (index.isText()) {
        if (const PropertyData *p = named(index.asText()))
            return static_cast<std::size_t>(p - list().data());
        raiseHostError(kErrHostInvalidArg,
                       std::string(member) + ": no item named \"" + index.asText() + "\"");
    }
    // Only positions reach find here, since text was handled above, so its match callback is never
    // used on this path.
    return find(
        list(), index, [](const PropertyData &p, const std::string &n) { return p.name == n; },
        member);
}

int32_t SimProperties::Count() {
    core_->enter("IProperties.Count");
    return static_cast<int32_t>(list().size());
}

korven::Ref<korven::IProperty> SimProperties::Item(const korven::Variant &index) {
    core_->enter("IProperties.Item", index);
    const std::size_t i = indexOf(index, "IProperties.Item");
    return property(core_, document_, owner_, list(), i);
}

korven::Ref<korven::IProperty> SimProperties::ItemOrNothing(const korven::Variant &index) {
    // Non-text indexes use the interface's default. For a name, any host error raised while
    // logging or resolving is swallowed and Nothing returned.
    if (!index.isText())
        return IProperties::ItemOrNothing(index);
    // A name that is missing is answered without raising: the call is logged and can be made to
    // fail as Item.
    try {
        core_->enter("IProperties.Item", index);
        if (const PropertyData *p = named(index.asText()))
            return property(core_, document_, owner_, list(),
                            static_cast<std::size_t>(p - list().data()));
    } catch (const korven::HostError &) {
    }
    return nullptr;
}

korven::Ref<korven::IProperty> SimProperties::Add(const std::string &name,
                                                  const std::string &caption, int32_t type,
                                                  const korven::Variant &value) {
    core_->enter("IProperties.Add", logText(name) + ", " + logText(caption) + ", " +
                                        std::to_string(type) + ", " + logText(value));
    // Resolved first, so a vanished owner or parent raises before the arguments are checked.
    auto &props = list();
    if (name.empty())
        raiseHostError(kErrHostInvalidArg, "IProperties.Add: a property needs a name");
    // Besides list entries (krvPropertySetKind30), only the long, double, string and boolean types
    // are accepted.
    if (type != korven::krvPropertyTypeLong && type != korven::krvPropertyTypeDouble &&
        type != korven::krvPropertyTypeString && type != korven::krvPropertyTypeBoolean &&
        type != korven::krvPropertySetKind30)
        raiseHostError(kErrHostInvalidArg,
                       "IProperties.Add: unknown property type " + std::to_string(type));
    // Duplicates are found through the same name index that Item uses.
    if (named(name))
        raiseHostError(kErrHostInvalidArg,
                       "IProperties.Add: a property \"" + name + "\" exists already");
    // The value is kept in the property's own type.
    korven::Variant stored;
    switch (type) {
    case korven::krvPropertyTypeLong:
    // A list entry stores a long value, the same conversion as a long property; the default branch
    // can only be a boolean, since the type was checked above.
    case korven::krvPropertySetKind30:
        stored = korven::Variant(value.asLong());
        break;
    case korven::krvPropertyTypeDouble:
        stored = korven::Variant(value.asDouble());
        break;
    case korven::krvPropertyTypeString:
        stored = korven::Variant(value.asText());
        break;
    default:
        stored = korven::Variant(value.asBool());
        break;
    }
    // The keys before and after the addition are handed to the name index with the list, so the
    // new entry can be found by name afterwards.
    const int32_t keyBefore = data().lastKey;
    data().addProperty(props, name, type, stored);
    // The new entry is taken as the last of the list, both for its caption and for the object
    // returned.
    props.back().caption = caption;
    names().added(props, keyBefore, data().lastKey);
    return property(core_, document_, owner_, props, props.size() - 1);
}

void SimProperties::Remove(const korven::Variant &index) {
    core_->enter("IProperties.Remove", index);
    const std::size_t i = indexOf(index, "IProperties.Remove");
    auto &props = list();
    // Erasing shifts later entries down by one; their wrappers still find them, because
    // SimProperty looks up by id when its cached position no longer matches.
    props.erase(props.begin() + static_cast<std::ptrdiff_t>(i));
}

korven::Ref<korven::IUnknown> SimProperties::Owner() {
    core_->enter("IProperties.Owner");
    // A property list's entries belong to the object that holds the list.
    list();
    if (owner_.graphic)
        return doc().graphic(owner_.graphic);
    if (owner_.operation)
        return doc().operation(owner_.operation);
    // The kind decides which setup object answers; any kind other than mill, lathe or part
    // properties is answered by the other machine setup.
    switch (owner_.setupKind) {
    case korven::krvMachineSetupTypeMill:
        return doc().MillMachineSetup();
    case korven::krvMachineSetupTypeLathe:
        return doc().LatheMachineSetup();
    case kPartPropertiesOwner:
        return doc().shared_from_this();
    default:
        return doc().OtherMachineSetup();
    }
}

PropertyData &SimProperty::property() const {
    // A temporary SimProperties with the same owner reaches the current list.
    SimProperties owner(core_, document_, owner_);
    auto &props = owner.list();
    // Fast path: the cached position still holds this id. If an earlier entry was removed, say the
    // property moved from slot 2 to 1, the scan below finds it at 1 and caches that.
    if (position_ < props.size() && props[position_].id == id_)
        return props[position_];
    for (std::size_t i = 0; i < props.size(); ++i)
        if (props[i].id == id_) {
            position_ = i;
            return props[i];
        }
    raiseHostError(kErrHostFail, "The property no longer exists");
}

std::string SimProperty::Name() {
    core_->enter("IProperty.Name");
    return property().name;
}

std::string SimProperty::Caption() {
    core_->enter("IProperty.Caption");
    return property().caption;
}

void SimProperty::setCaption(const std::string &value) {
    core_->enterPut("IProperty.Caption", logText(value));
    property().caption = value;
}

bool SimProperty::ReadOnly() {
    core_->enter("IProperty.ReadOnly");
    return property().readOnly;
}

void SimProperty::setReadOnly(bool value) {
    core_->enterPut("IProperty.ReadOnly", korven::Variant(value));
    property().readOnly = value;
}

int32_t SimProperty::Type() {
    core_->enter("IProperty.Type");
    return property().type;
}

korven::Variant SimProperty::Value() {
    core_->enter("IProperty.Value");
    return property().value;
}

void SimProperty::setValue(const korven::Variant &value) {
    core_->enterPut("IProperty.Value", logText(value));
    PropertyData &p = property();
    // The value is converted to the property's stored type; string properties take the default
    // branch.
    switch (p.type) {
    case korven::krvPropertyTypeLong:
    case korven::krvPropertySetKind30:
        p.value = korven::Variant(value.clng());
        break;
    case korven::krvPropertyTypeDouble:
        p.value = korven::Variant(value.cdbl());
        break;
    case korven::krvPropertyTypeBoolean:
        p.value = korven::Variant(value.cbool());
        break;
    default:
        p.value = korven::Variant(value.cstr());
        break;
    }
}

// Removes one graphic by key and raises when none has it; groups holding that key drop it on their
// next access, since the count of graphics is part of their prune mark.
void SimGraphicObjects::RemoveById(int32_t id) {
    core_->enter("IGraphicObjects.RemoveById", id);
    auto &graphics = data().graphics;
    const auto it = std::find_if(graphics.begin(), graphics.end(),
                                 [id](const GraphicData &g) { return g.key == id; });
    if (it == graphics.end())
        raiseHostError(kErrHostInvalidArg,
                       "IGraphicObjects.RemoveById: no object " + std::to_string(id));
    graphics.erase(it);
}

// --- layers

std::string SimLayer::Name() {
    core_->enter("ILayer.Name");
    const LayerData *l = data().findLayer(key_);
    if (!l)
        raiseHostError(kErrHostFail, "The layer no longer exists");
    return l->name;
}

void SimLayer::setName(const std::string &value) {
    core_->enterPut("ILayer.Name", Quoted{value});
    // Looked up first, so a vanished layer raises before the name is checked.
    LayerData &renamed = layer();
    if (value.empty())
        raiseHostError(kErrHostInvalidArg, "ILayer.Name: a layer needs a name");
    if (data().layerNameTaken(value, key_))
        raiseHostError(kErrHostInvalidArg, "ILayer.Name: a layer \"" + value + "\" exists");
    data().renameLayer(renamed, value);
}

int32_t SimLayer::Number() {
    core_->enter("ILayer.Number");
    return layer().number;
}

int32_t SimLayers::Count() {
    core_->enter("ILayers.Count");
    return static_cast<int32_t>(data().layers.size());
}

// Layer names are matched without regard to case, unlike work planes and selection sets, whose
// names must match exactly.
korven::Ref<korven::ILayer> SimLayers::Item(const korven::Variant &index) {
    core_->enter("ILayers.Item", index);
    auto &layers = data().layers;
    const std::size_t i = find(
        layers, index,
        [](const LayerData &l, const std::string &n) { return platform::equalNoCase(l.name, n); },
        "ILayers.Item");
    return doc().layer(layers[i].key);
}

korven::Ref<korven::ILayer> SimLayers::Add(const std::string &name) {
    core_->enter("ILayers.Add", Quoted{name});
    if (name.empty())
        raiseHostError(kErrHostInvalidArg, "ILayers.Add: a layer needs a name");
    if (data().layerNameTaken(name))
        raiseHostError(kErrHostInvalidArg, "ILayers.Add: a layer \"" + name + "\" exists");
    return doc().layer(data().addLayer(name));
}

void SimLayers::Remove(const korven::Variant &index) {
    core_->enter("ILayers.Remove", logText(index));
    auto &d = data();
    const std::size_t i = find(
        d.layers, index,
        [](const LayerData &l, const std::string &n) { return platform::equalNoCase(l.name, n); },
        "ILayers.Remove");
    // Graphics on the removed layer get layer 0, the same value setLayer stores for Nothing.
    const int32_t key = d.layers[i].key;
    for (auto &g : d.graphics)
        if (g.layer == key)
            g.layer = 0;
    d.layers.erase(d.layers.begin() + static_cast<std::ptrdiff_t>(i));
}

LayerData &SimLayer::layer() const {
    LayerData *l = data().findLayer(key_);
    if (!l)
        raiseHostError(kErrHostFail, "The layer no longer exists");
    return *l;
}

bool SimLayer::Visible() {
    core_->enter("ILayer.Visible");
    return layer().visible;
}

void SimLayer::setVisible(bool value) {
    core_->enterPut("ILayer.Visible", logText(value));
    layer().visible = value;
}

// --- work planes

double SimWorkPlane::get(const char *member, double Xyz::*axis, Xyz WorkPlaneData::*vector) {
    core_->enter(member);
    WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    return (*p).*vector.*axis;
}

void SimWorkPlane::put(const char *member, double Xyz::*axis, Xyz WorkPlaneData::*vector,
                       double value) {
    // Stores the component as given; the other components of the vector are not adjusted to keep
    // it unit or orthogonal.
    core_->enterPut(member, value);
    WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    (*p).*vector.*axis = value;
}

void SimWorkPlane::setVisible(bool value) {
    core_->enterPut("IWorkPlane.Visible", logText(value));
    WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    p->visible = value;
}

void SimWorkPlane::Rotate(double aboutU, double aboutV, double aboutW) {
    core_->enter("IWorkPlane.Rotate", aboutU, aboutV, aboutW);
    WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    // The origin is only passed in; just the three axes from the turned frame are written back.
    const geo::Frame f = geo::turned({toPoint(p->origin), toVec(p->u), toVec(p->v), toVec(p->w)},
                                     aboutU, aboutV, aboutW);
    p->u = toXyz(f.x);
    p->v = toXyz(f.y);
    p->w = toXyz(f.z);
}

std::string SimWorkPlane::Name() {
    core_->enter("IWorkPlane.Name");
    WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    return p->name;
}

// Each use defines a getter and a setter for one coordinate: HOSTSIM_PLANE_MEMBER(Ux, x, u) gives
// Ux() reading u.x and setUx storing it, both logged as IWorkPlane.Ux.
#define HOSTSIM_PLANE_MEMBER(NAME, AXIS, VECTOR)                                                   \
    double SimWorkPlane::NAME() {                                                                  \
        return get("IWorkPlane." #NAME, &Xyz::AXIS, &WorkPlaneData::VECTOR);                       \
    }                                                                                              \
    void SimWorkPlane::set##NAME(double value) {                                                   \
        put("IWorkPlane." #NAME, &Xyz::AXIS, &WorkPlaneData::VECTOR, value);                       \
    }
HOSTSIM_PLANE_MEMBER(X, x, origin)
HOSTSIM_PLANE_MEMBER(Y, y, origin)
HOSTSIM_PLANE_MEMBER(Z, z, origin)
HOSTSIM_PLANE_MEMBER(Ux, x, u)
HOSTSIM_PLANE_MEMBER(Uy, y, u)
HOSTSIM_PLANE_MEMBER(Uz, z, u)
HOSTSIM_PLANE_MEMBER(Vx, x, v)
HOSTSIM_PLANE_MEMBER(Vy, y, v)
HOSTSIM_PLANE_MEMBER(Vz, z, v)
HOSTSIM_PLANE_MEMBER(Wx, x, w)
HOSTSIM_PLANE_MEMBER(Wy, y, w)
HOSTSIM_PLANE_MEMBER(Wz, z, w)
#undef HOSTSIM_PLANE_MEMBER

void SimWorkPlane::Activate() {
    core_->enter("IWorkPlane.Activate");
    // Raises for a removed plane instead of activating a key that resolves to nothing.
    if (!data().findWorkPlane(key_))
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    data().activeWorkPlane = key_;
}

int32_t SimWorkPlanes::Count() {
    core_->enter("IWorkPlanes.Count");
    return static_cast<int32_t>(data().workPlanes.size());
}

korven::Ref<korven::IWorkPlane> SimWorkPlanes::Item(const korven::Variant &index) {
    core_->enter("IWorkPlanes.Item", index);
    // A name the named lookup misses still goes through find, which scans the plane names exactly
    // once more and raises naming the text.
    if (index.isText())
        if (const WorkPlaneData *p = data().findWorkPlaneNamed(index.asText()))
            return doc().workPlane(p->key);
    auto &planes = data().workPlanes;
    const std::size_t i = find(
        planes, index, [](const WorkPlaneData &p, const std::string &n) { return p.name == n; },
        "IWorkPlanes.Item");
    return doc().workPlane(planes[i].key);
}

korven::Ref<korven::IWorkPlane> SimWorkPlanes::Add(const std::string &name) {
    core_->enter("IWorkPlanes.Add", Quoted{name});
    if (name.empty())
        raiseHostError(kErrHostInvalidArg, "IWorkPlanes.Add: a work plane needs a name");
    // Duplicate names are checked by exact comparison.
    for (const auto &p : data().workPlanes)
        if (p.name == name)
            raiseHostError(kErrHostInvalidArg,
                           "IWorkPlanes.Add: a work plane \"" + name + "\" exists");
    return doc().workPlane(data().addWorkPlane(name));
}

// --- groups and selection sets

GroupMembers::PruneMark GroupMembers::markNow() const {
    // The mark records which document and key buffer it was taken on, the buffer's size and the
    // counts of graphics and operations and lastKey; while all still match, no pruning is needed.
    const auto &keys = storage();
    const DocumentData &d = data();
    return {&d, keys.data(), keys.size(), d.graphics.size(), d.operations.size(), d.lastKey};
}

void GroupMembers::keepPruned() const {
    pruned_ = markNow();
}

KeyGroup &GroupMembers::members() const {
    auto &keys = storage();
    if (markNow() == pruned_)
        return keys;
    DocumentData &d = data();
    // Keeps only keys that still resolve to a graphic, an operation or a solid part, then re-marks
    // so the next access skips the scan.
    erase_if(keys, [&](int32_t k) {
        return !d.findGraphic(k) && !d.findOperation(k) && !isSolidPartKey(d, k);
    });
    keepPruned();
    return keys;
}

int32_t GroupMembers::Count() {
    core_->enter("IGroup.Count");
    return static_cast<int32_t>(members().size());
}

korven::Ref<korven::IUnknown> GroupMembers::Item(int32_t index) {
    core_->enter("IGroup.Item", index);
    auto &keys = members();
    if (index < 1 || index > static_cast<int32_t>(keys.size()))
        raiseHostError(kErrHostInvalidArg, "IGroup.Item: no member " + std::to_string(index));
    return doc().objectByKey(keys[index - 1]);
}

void GroupMembers::Add(const korven::Ref<korven::IUnknown> &object, const korven::Variant &option) {
    core_->enter("IGroup.Add",
                 std::string(object ? "<object>" : "Nothing") + ", " + logText(option));
    const int32_t key = keyOfObject(object);
    // Nothing or an object of another kind gives key 0; a key the document cannot resolve also
    // raises.
    if (!key || !doc().objectByKey(key))
        raiseHostError(kErrHostInvalidArg, "IGroup.Add: not an object of this document");
    auto &keys = members();
    // Adding a member already present does nothing and fires no change.
    if (keys.contains(key))
        return;
    keys.push_back(key);
    // Re-marked because the addition itself changed the buffer's size, which would otherwise force
    // a needless rescan on the next access.
    keepPruned();
    changed();
}

void GroupMembers::Remove(int32_t index) {
    core_->enter("IGroup.Remove", index);
    auto &keys = members();
    if (index < 1 || index > static_cast<int32_t>(keys.size()))
        raiseHostError(kErrHostInvalidArg, "IGroup.Remove: no member " + std::to_string(index));
    keys.erase(keys.begin() + (index - 1));
    keepPruned();
    changed();
}

bool GroupMembers::Contains(const korven::Ref<korven::IUnknown> &object) {
    core_->enter("IGroup.Contains");
    const int32_t key = keyOfObject(object);
    // Resolved even for key 0, so stale members are pruned; Nothing or a foreign object gives
    // false.
    auto &keys = members();
    return key && keys.contains(key);
}

void GroupMembers::RemoveAll() {
    core_->enter(removeAllName());
    auto &keys = members();
    // Clearing an empty group fires no change.
    if (keys.empty())
        return;
    keys.clear();
    changed();
}

KeyGroup &SimGroup::storage() const {
    // The group is the document's current selection.
    return doc().selection();
}

void SimGroup::changed() {
    core_->raise(sinks_, "IGroupEvents.OnChanged", [](auto &s) { s.OnChanged(); });
}

KeyGroup &SimSelectionSet::storage() const {
    // The set is found again by key on each access and raises once it is removed.
    SelectionSetData *s = data().findSelectionSet(key_);
    if (!s)
        raiseHostError(kErrHostFail, "The selection set no longer exists");
    return s->members;
}

std::string SimSelectionSet::Name() {
    core_->enter("ISelectionSet.Name");
    // Called to raise for a removed set, so the lookup below finds it.
    storage();
    return data().findSelectionSet(key_)->name;
}

void SimSelectionSet::SetColor(int32_t color, bool flag) {
    core_->enter("ISelectionSet.SetColor", std::to_string(color) + ", " + logText(flag));
    DocumentData &d = data();
    // Only drawn members are recoloured; operations and solid parts in the set are skipped, and
    // flag is only logged.
    for (int32_t key : members())
        if (GraphicData *g = d.findGraphic(key))
            g->color = color;
}

int32_t SimSelectionSets::Count() {
    core_->enter("ISelectionSets.Count");
    return static_cast<int32_t>(data().selectionSets.size());
}

korven::Ref<korven::ISelectionSet> SimSelectionSets::Item(const korven::Variant &index) {
    core_->enter("ISelectionSets.Item", index);
    auto &sets = data().selectionSets;
    const std::size_t i = find(
        sets, index, [](const SelectionSetData &s, const std::string &n) { return s.name == n; },
        "ISelectionSets.Item");
    return doc().selectionSet(sets[i].key);
}

korven::Ref<korven::ISelectionSet> SimSelectionSets::Add(const std::string &name) {
    core_->enter("ISelectionSets.Add", Quoted{name});
    if (name.empty())
        raiseHostError(kErrHostInvalidArg, "ISelectionSets.Add: a selection set needs a name");
    for (const auto &s : data().selectionSets)
        if (s.name == name)
            raiseHostError(kErrHostInvalidArg,
                           "ISelectionSets.Add: a selection set \"" + name + "\" exists");
    return doc().selectionSet(data().addSelectionSet(name));
}

void SimSelectionSets::Remove(const korven::Variant &index) {
    core_->enter("ISelectionSets.Remove", logText(index));
    auto &sets = data().selectionSets;
    const std::size_t i = find(
        sets, index, [](const SelectionSetData &s, const std::string &n) { return s.name == n; },
        "ISelectionSets.Remove");
    // Removes the set itself; the objects it held stay in the document.
    sets.erase(sets.begin() + static_cast<std::ptrdiff_t>(i));
}

// --- machine setups

std::string SimMachineComponent::Name() {
    core_->enter("IMachineComponent.Name");
    // Components are addressed by a zero-based index into the setup's list of names, which raises
    // once the list has shrunk below it.
    auto &components = data().machineSetup(kind_)->components;
    if (index_ >= components.size())
        raiseHostError(kErrHostFail, "The machine component no longer exists");
    return components[index_];
}

int32_t SimMachineComponents::Count() {
    core_->enter("IMachineComponents.Count");
    return static_cast<int32_t>(data().machineSetup(kind_)->components.size());
}

korven::Ref<korven::IMachineComponent> SimMachineComponents::Item(int32_t index) {
    core_->enter("IMachineComponents.Item", index);
    // Position counts from 1 and becomes the component's zero-based index.
    if (index < 1 || index > static_cast<int32_t>(data().machineSetup(kind_)->components.size()))
        raiseHostError(kErrHostInvalidArg,
                       "IMachineComponents.Item: no component " + std::to_string(index));
    return std::make_shared<SimMachineComponent>(core_, document_, kind_,
                                                 static_cast<std::size_t>(index - 1));
}

korven::Ref<korven::IMachineComponents> SimMachineAssembly::Components() {
    core_->enter("IMachineAssembly.Components");
    // Called only to raise for a gone document before a new wrapper is handed out.
    data();
    return std::make_shared<SimMachineComponents>(core_, document_, kind_);
}

korven::Ref<korven::IProperties> SimSetupBase::properties(const char *member) {
    core_->enter(member);
    data();
    // Owner with no graphic and this kind selects the setup's own properties, or the part
    // properties when the kind is kPartPropertiesOwner.
    return std::make_shared<SimProperties>(core_, document_, PropertyOwner{0, kind_});
}

korven::Ref<korven::IMachineAssembly> SimSetupBase::assembly(const char *member) {
    core_->enter(member);
    data();
    return std::make_shared<SimMachineAssembly>(core_, document_, kind_);
}

korven::Ref<korven::IProperties> SimMillSetup::Properties() {
    return properties("IMillSetup.Properties");
}
korven::Ref<korven::IMachineAssembly> SimMillSetup::MachineAssembly() {
    return assembly("IMillSetup.MachineAssembly");
}
korven::Ref<korven::IProperties> SimLatheSetup::Properties() {
    return properties("ILatheSetup.Properties");
}
korven::Ref<korven::IMachineAssembly> SimLatheSetup::MachineAssembly() {
    return assembly("ILatheSetup.MachineAssembly");
}
korven::Ref<korven::IProperties> SimOtherSetup::Properties() {
    return properties("IOtherMachineSetup.Properties");
}

} // namespace hostsim
