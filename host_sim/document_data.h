#pragma once
// The content of a document as plain values: what an edit block snapshots and restores, and
// what is loaded from and saved to JSON.
#include "host_sim/key_group.h"
#include "host_sim/keyed_list.h"
#include "host_sim/work_coordinates_data.h"
#include "korven/variant.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace hostsim {

using Json = nlohmann::ordered_json;

// The same kind and value. A document keeps the kind of what was written (Long 1 is not the text
// "1"), where the host's own comparison of values converts.
inline bool sameValue(const korven::Variant &a, const korven::Variant &b) {
    return a.type() == b.type() && a == b;
}

struct TechParameter {
    TechParameter() = default;
    TechParameter(int32_t number_, std::string name_, korven::Variant value_ = {})
        : number(number_), name(std::move(name_)), value(std::move(value_)) {}

    int32_t number = 0;
    std::string name;
    korven::Variant value; // Long, Double, String or Boolean
    std::string caption;   // the name when empty
    int32_t type = 0;      // KrvTechnologyCode; 0 for none
    bool hidden = false;
    int32_t mode = 0;

    const std::string &shownCaption() const { return caption.empty() ? name : caption; }
    friend bool operator==(const TechParameter &a, const TechParameter &b) {
        return a.number == b.number && a.name == b.name && sameValue(a.value, b.value) &&
               a.caption == b.caption && a.type == b.type && a.hidden == b.hidden &&
               a.mode == b.mode;
    }
};

struct TechnologyData {
    int32_t type = 0;          // technology type
    int32_t operationType = 0; // KrvOperationType
    std::vector<TechParameter> parameters;
    std::string text; // the free text of a custom operation (types 283 and 316)

    const TechParameter *find(int32_t number) const;
    // As ITechnology.Item looks a parameter up (host_sim/technology.cpp): a whole number by its
    // position from 1; a text that is a whole number by the parameter's number, any other text
    // by its caption, else its name (exact). Nothing when there is none.
    const TechParameter *item(const korven::Variant &index) const;
    friend bool operator==(const TechnologyData &, const TechnologyData &) = default;
};

struct PropertyData {
    int32_t id = 0; // unique in the document, so that a property object finds its entry
    std::string name;
    std::string caption;
    int32_t type = 8; // KrvPropertyType
    korven::Variant value;
    bool readOnly = false;          // for the user; code may still set the value
    bool visible = true;            // shown on the host's property page
    std::vector<PropertyData> list; // the entries of a property list (type 30)

    friend bool operator==(const PropertyData &a, const PropertyData &b) {
        return a.id == b.id && a.name == b.name && a.caption == b.caption && a.type == b.type &&
               sameValue(a.value, b.value) && a.readOnly == b.readOnly && a.visible == b.visible &&
               a.list == b.list;
    }
};

// One move of an operation's simulation: the machine model's component named axis goes to value.
struct AxisMove {
    std::string axis;
    double value = 0;
    friend bool operator==(const AxisMove &, const AxisMove &) = default;
};

struct ToolpathData; // after ChainElement

struct OperationData {
    int32_t key = 0;
    std::string name;
    TechnologyData technology;
    int32_t feature = 0; // the key of the feature it machines; 0 for none
    OperationWcsData wcs;
    std::vector<AxisMove> moves; // what the machine model does while the operation is simulated
    // Axes held at one value for the whole operation, in the host's order (a re-fixed axis goes
    // to the end), and the operation's own properties.
    std::vector<std::pair<std::string, double>> fixedAxes;
    std::vector<PropertyData> properties;
    bool rebuild = false;
    bool rebuildFlag = false;
    bool marked = false;
    std::vector<ToolpathData> toolpath; // the computed toolpath, in order (host_sim/toolpath.cpp)
    double measure = 0;                 // IOperation.Measure
    friend bool operator==(const OperationData &, const OperationData &) = default;
};

// A point or a vector of the document.
struct Xyz {
    double x = 0, y = 0, z = 0;
    friend bool operator==(const Xyz &, const Xyz &) = default;
};

// A segment, or an arc that runs counterclockwise about normal from start to end around center;
// an arc whose start and end coincide is a full circle.
struct ChainElement {
    bool arc = false;
    Xyz start, end;
    Xyz center;
    Xyz normal{0, 0, 1};
    // Element properties by code (IProperties.AddByCode).
    std::map<int32_t, korven::Variant> codes;
    // An arc's U and V axes as last set through IArc or ICircle, kept as given, and the unit
    // direction in its plane its angles count from (U made unit length the last time the axes
    // spanned a plane); unset, the host chooses them (hostArcOf).
    std::optional<Xyz> axisU, axisV, angleZero;

    friend bool operator==(const ChainElement &a, const ChainElement &b) {
        return a.arc == b.arc && a.start == b.start && a.end == b.end && a.center == b.center &&
               a.normal == b.normal &&
               std::equal(a.codes.begin(), a.codes.end(), b.codes.begin(), b.codes.end(),
                          [](const auto &x, const auto &y) {
                              return x.first == y.first && sameValue(x.second, y.second);
                          }) &&
               a.axisU == b.axisU && a.axisV == b.axisV && a.angleZero == b.angleZero;
    }
};

// A solid's boundary as the kernel gives it: faces with their surface and loops of edge handles,
// edges shared by the faces they bound. Handles are unique in the document; a face's Id is its
// position in the solid, counted from 1.
// The whole curve of an edge of kind ellipse or elliptic arc (centre, unit axes u along the
// major radius and v, the radii, the angles from first to last counterclockwise about u x v)
// or spline (a B-spline: poles, weights, knots with their multiplicities, degree).
struct EdgeCurve {
    Xyz center, u, v;
    double major = 0, minor = 0, first = 0, last = 0;
    std::vector<Xyz> poles;
    std::vector<double> weights, knots;
    std::vector<int32_t> multiplicities;
    int32_t degree = 0;
    bool periodic = false;
    friend bool operator==(const EdgeCurve &, const EdgeCurve &) = default;
};

struct BrepEdge {
    int32_t handle = 0;
    // "line", "circle", "arc", "ellipse", "ellipticArc" or "spline"; a line, circle or arc is
    // exact in curve, any other kind has its start and end there and its curve in whole.
    std::string kind = "line";
    ChainElement curve;
    std::optional<EdgeCurve> whole;
    std::vector<int32_t> faces; // the handles of the faces it bounds
    friend bool operator==(const BrepEdge &, const BrepEdge &) = default;
};

struct BrepFace {
    int32_t handle = 0;
    // "plane", "cylinder", "cone", "torus", "sphere" or "other".
    std::string surface = "plane";
    Xyz normal;        // the outward normal of a plane, the axis of any other surface
    Xyz origin;        // a point of a plane, the surface's origin on its axis otherwise
    double radius = 0; // of a cylinder, cone (at its origin), torus (major) or sphere
    std::vector<std::vector<int32_t>> loops; // edge handles, the outer loop first
    int32_t color = -1;                      // its own colour; -1 for the solid's
    friend bool operator==(const BrepFace &, const BrepFace &) = default;
};

// The kernel's shape of a solid (host_sim/solid_*.cpp); shared by the copies of the solid.
struct SolidShape;

struct SolidData {
    std::vector<BrepFace> faces;
    std::vector<BrepEdge> edges;
    // How the solid was described (a primitive, a boolean, a STEP file), saved back in its place;
    // empty for a solid written as its faces and edges.
    Json primitive;
    std::shared_ptr<const SolidShape> shape;

    const BrepEdge *edge(int32_t handle) const;
    friend bool operator==(const SolidData &, const SolidData &) = default;
};

// A drawn object: geometry, a feature, a solid.
struct GraphicData {
    int32_t key = 0;
    int32_t type = 0; // KrvGraphicType
    std::string name; // the name of a feature or a solid
    int32_t color = 7;
    // The key of its layer, so that renaming a layer costs the layer alone; 0: the document's
    // default layer.
    int32_t layer = 0;
    std::vector<PropertyData> properties;
    std::vector<ChainElement> chain; // of a feature chain
    // A feature chain's start point while it has no element, and its depth.
    std::optional<Xyz> chainStart;
    double depth = 0;
    int32_t lineType = 0, lineWeight = 1;
    // The position of a point, the point of a line, the points of a point-to-point feature.
    std::vector<Xyz> points;
    Xyz direction{0, 0, 1}; // of a line, unit length
    // A drawn segment, arc or circle is the one element of chain.
    SolidData solid;     // of a solid
    FeatureWcsData wcs;  // of a feature
    double radius = 0;   // of a feature chain (IFeatureChain.Radius)
    double diameter = 0; // of a point-to-point feature (IPtopFeature.Diameter)
    // The items of a freeform feature, in order: a face's handle or a solid's key, with the role.
    struct FreeformItem {
        int32_t item = 0;
        int32_t role = 0;
        friend bool operator==(const FreeformItem &, const FreeformItem &) = default;
    };
    std::vector<FreeformItem> freeformItems;
    // A feature chain's machining settings (IFeatureChain.NumberSetting ...), not saved.
    int32_t numberSetting = 0;
    double realSetting = 0;
    int16_t shortSetting = 0;
    korven::Ref<korven::IUnknown> objectSettingA, objectSettingB;

    bool isFeature() const;
    friend bool operator==(const GraphicData &, const GraphicData &) = default;
};

// One record of an operation's toolpath: a KrvToolpathRecord kind with a move (a line or an arc)
// or a point (the start and the end point); a record of another kind carries neither.
struct ToolpathData {
    int32_t kind = 0;
    std::optional<ChainElement> move;
    std::optional<Xyz> point;
    friend bool operator==(const ToolpathData &, const ToolpathData &) = default;
};

struct LayerData {
    int32_t key = 0;
    std::string name;
    bool visible = true;
    int32_t number = 0; // ILayer.Number
    friend bool operator==(const LayerData &, const LayerData &) = default;
};

struct WorkPlaneData {
    int32_t key = 0;
    std::string name;
    Xyz origin;
    Xyz u{1, 0, 0}, v{0, 1, 0}, w{0, 0, 1};
    bool visible = true;
    bool planeFlag = true;
    friend bool operator==(const WorkPlaneData &, const WorkPlaneData &) = default;
};

struct SelectionSetData {
    int32_t key = 0;
    std::string name;
    KeyGroup members; // keys of drawn objects and operations
    friend bool operator==(const SelectionSetData &, const SelectionSetData &) = default;
};

// One entry of a machine setup's NC settings.
struct NcSettingsData {
    std::vector<std::string> postFiles; // element 0 is the post file
    bool active = false;
    std::string outputDirectory, fileName, fileExtension;
    friend bool operator==(const NcSettingsData &, const NcSettingsData &) = default;
};

// The lathe setup's stock (host_sim/lathe_stock.cpp): a KrvLatheStockType, the bar's sizes and
// the place of its face on the turning axis, and the outline a profile stock was given (a copy
// of the chain as it stood then) with the key of that chain, whose moves the copy follows. Also
// the machine model's name and placement.
struct LatheStockData {
    int32_t type = 0;
    double diameter = 0, innerDiameter = 0, length = 0, zOffset = 0;
    std::vector<ChainElement> profile;
    int32_t profileChain = 0;
    std::string machineName;
    double assemblyPosition = 0;
    friend bool operator==(const LatheStockData &, const LatheStockData &) = default;
};

struct MachineSetupData {
    std::vector<PropertyData> properties;
    // The custom numbers MSS1 to MSS20 and texts MST1 to MST10 (host_sim/setup_fields.cpp); the
    // text MST10 is wcs.mst10, and the lathe setup's MST1 the machine model's.
    std::array<double, 20> mss{};
    std::array<std::string, 10> mst;
    std::vector<NcSettingsData> ncSettings;
    std::vector<std::string> components; // the machine model's components (mill and lathe)
    SetupWcsData wcs;
    // The NC program's name; the lathe's programs (names, one per channel) and the angles of its
    // spindles (radians, by the spindles' order; a missing one is 0).
    std::string programName;
    std::vector<std::string> programs;
    std::vector<double> spindleAngles;
    LatheStockData stock; // of the lathe setup
    friend bool operator==(const MachineSetupData &, const MachineSetupData &) = default;
};

// The document's summary texts.
struct SummaryData {
    std::string author, company, title, notes;
    friend bool operator==(const SummaryData &, const SummaryData &) = default;
};

// A part of the simulation (host_sim/simulation_parts.cpp), by the shape it was made with.
struct SimulationPartData {
    int32_t key = 0;
    std::string name;
    int32_t kind = 1;                  // KrvSimPartType
    int32_t stockType = 4;             // KrvSimStockType
    Xyz point1, point2;                // block corners as given; cylinder axis ends
    double radius = 0;                 // cylinder
    std::vector<ChainElement> profile; // extrusion: the closed chain, extruded along normal
    Xyz normal{0, 0, 1};
    double length = 0, bottom = 0; // extrusion: along normal, and the other way
    int32_t solid = 0;             // key of the drawn solid of a part made from one
    int32_t source = 0;            // key of the drawn chain an extrusion was made from
    double offset = 0;             // extrusion: the source chain's offset, and its side
    int32_t offsetSide = 0;
    double innerSize = 0;                              // cylinder
    std::optional<std::pair<Xyz, Xyz>> revolutionAxis; // a revolved part's axis
    std::string stlFile;                               // the STL file a part was read from
    int32_t linked = 0;                                // key of the part it refers to
    int32_t color = 0;
    int32_t displayMode = 0;
    bool transparent = false;
    double tolerance = 0;
    int32_t spindle = 0; // the lathe spindle that holds the part, from 1; 0 for none
    friend bool operator==(const SimulationPartData &, const SimulationPartData &) = default;
};

struct SimulationData {
    std::vector<SimulationPartData> parts;
    int32_t solidColor = 12632256; // grey
    int32_t stockColor = 8421631;  // light red
    int32_t targetColor = 8454016; // light green
    int32_t displayMode = 1;
    bool enabled = true; // ISimulation.Enabled

    SimulationPartData *find(int32_t key);
    friend bool operator==(const SimulationData &, const SimulationData &) = default;
};

// Positions of a list's items by their keys, for look-ups in constant time. The lists are
// changed in many places, so a position is checked against its item's key when it is used and
// the index is built anew on a miss: it is never wrong, only rebuilt after a change. A copy starts
// empty, since its positions would belong to another list.
class KeyIndex {
public:
    // Derived from its list: two documents with the same lists are the same whatever it holds.
    friend bool operator==(const KeyIndex &, const KeyIndex &) { return true; }

    KeyIndex() = default;
    KeyIndex(const KeyIndex &) {}
    KeyIndex(KeyIndex &&) noexcept {}
    KeyIndex &operator=(const KeyIndex &) {
        forget();
        return *this;
    }
    KeyIndex &operator=(KeyIndex &&) noexcept {
        forget();
        return *this;
    }
    ~KeyIndex() = default;

    // lastKey is the last key the document has handed out: a key up to it that the list did not
    // hold when the index was built cannot have joined it since.
    template <class T> T *find(std::vector<T> &list, int32_t key, int32_t lastKey) const {
        if (key <= 0) // keys count from 1
            return nullptr;
        if (T *hit = lookup(list, key))
            return hit;
        // A key that is not there, asked of an unchanged list, needs no new scan: the list only
        // changes by moving its objects, removing one (size) or adding one (a new, higher key).
        if (!positions_.count(key) && list.size() == builtSize_ && key <= builtLastKey_)
            return nullptr;
        // Most lists only grow at the end: the new objects are indexed alone, as long as the last
        // object indexed is still where it was (else something before it went). A hit is checked
        // against the list, so a list that changed otherwise is still scanned afresh below.
        if (builtSize_ != SIZE_MAX && list.size() > builtSize_ &&
            (builtSize_ == 0 || list[builtSize_ - 1].key == builtTailKey_)) {
            for (std::size_t i = builtSize_; i < list.size(); ++i)
                indexAt(list, i);
            built(list, lastKey);
            if (T *hit = lookup(list, key))
                return hit;
        }
        positions_.clear();
        positions_.reserve(list.size());
        builtLastKey_ = 0;
        for (std::size_t i = 0; i < list.size(); ++i)
            indexAt(list, i);
        built(list, lastKey);
        return lookup(list, key);
    }

private:
    template <class T> T *lookup(std::vector<T> &list, int32_t key) const {
        auto it = positions_.find(key);
        if (it == positions_.end() || it->second >= list.size() || list[it->second].key != key)
            return nullptr;
        return &list[it->second];
    }
    template <class T> void indexAt(const std::vector<T> &list, std::size_t i) const {
        positions_.emplace(list[i].key, i); // the first of a repeated key, as a scan finds
        // A document read from a file may hold keys beyond its last key.
        builtLastKey_ = std::max(builtLastKey_, list[i].key);
    }
    template <class T> void built(const std::vector<T> &list, int32_t lastKey) const {
        builtSize_ = list.size();
        builtTailKey_ = list.empty() ? 0 : list.back().key;
        builtLastKey_ = std::max(builtLastKey_, lastKey);
    }
    void forget() {
        positions_.clear();
        builtSize_ = SIZE_MAX;
    }
    mutable std::unordered_map<int32_t, std::size_t> positions_;
    mutable std::size_t builtSize_ = SIZE_MAX;
    mutable int32_t builtTailKey_ = 0, builtLastKey_ = 0;
};

// The positions of the drawn objects of each type, in the host's order. Every change of the list
// adds or removes an object, and an added one takes a new key, so the list's size and the last
// key handed out tell when the positions must be found anew.
class TypeIndex {
public:
    // Derived from its list: two documents with the same lists are the same whatever it holds.
    friend bool operator==(const TypeIndex &, const TypeIndex &) { return true; }

    TypeIndex() = default;
    TypeIndex(const TypeIndex &) {}
    TypeIndex(TypeIndex &&) noexcept {}
    TypeIndex &operator=(const TypeIndex &) {
        byType_.clear();
        return *this;
    }
    TypeIndex &operator=(TypeIndex &&) noexcept {
        byType_.clear();
        return *this;
    }
    ~TypeIndex() = default;

    template <class T>
    const std::vector<std::size_t> &positions(const std::vector<T> &list, int32_t type,
                                              int32_t lastKey) const {
        if (list.size() != size_ || lastKey != lastKey_) {
            byType_.clear();
            size_ = list.size();
            lastKey_ = lastKey;
        }
        auto [it, added] = byType_.try_emplace(type);
        if (added)
            for (std::size_t i = 0; i < list.size(); ++i)
                if (list[i].type == type)
                    it->second.push_back(i);
        return it->second;
    }

private:
    mutable std::unordered_map<int32_t, std::vector<std::size_t>> byType_;
    mutable std::size_t size_ = 0;
    mutable int32_t lastKey_ = -1;
};

// The position of the first item of each name (exactly, with case). Items come and go with new
// keys, and a rename bumps the document's count of renames, so the list's size, the last key and
// that count tell when the index must be built anew.
class NameIndex {
public:
    // Derived from its list: two documents with the same lists are the same whatever it holds.
    friend bool operator==(const NameIndex &, const NameIndex &) { return true; }

    NameIndex() = default;
    NameIndex(const NameIndex &) {}
    NameIndex(NameIndex &&) noexcept {}
    NameIndex &operator=(const NameIndex &) {
        built_ = false;
        return *this;
    }
    NameIndex &operator=(NameIndex &&) noexcept {
        built_ = false;
        return *this;
    }
    ~NameIndex() = default;

    template <class T>
    T *find(std::vector<T> &list, const std::string &name, int32_t lastKey, int32_t renames) const {
        if (!built_ || list.size() != size_ || lastKey != lastKey_ || renames != renames_) {
            positions_.clear();
            for (std::size_t i = 0; i < list.size(); ++i)
                positions_.emplace(list[i].name, i);
            built_ = true;
            size_ = list.size();
            lastKey_ = lastKey;
            renames_ = renames;
        }
        auto it = positions_.find(name);
        return it == positions_.end() ? nullptr : &list[it->second];
    }

private:
    mutable std::unordered_map<std::string, std::size_t> positions_;
    mutable bool built_ = false;
    mutable std::size_t size_ = 0;
    mutable int32_t lastKey_ = 0, renames_ = 0;
};

// The position of the first property of each name in one property list. Every change of a list
// changes its size or hands out a new key, so the two tell when the index must be built anew;
// an addition the index is told of keeps it (a list that grows one property at a time is not
// read again for each).
class PropertyNameIndex {
public:
    // Derived from its list: two documents with the same lists are the same whatever it holds.
    friend bool operator==(const PropertyNameIndex &, const PropertyNameIndex &) { return true; }

    PropertyData *find(std::vector<PropertyData> &list, const std::string &name, int32_t lastKey) {
        if (!built_ || list.size() != size_ || lastKey != lastKey_) {
            positions_.clear();
            for (std::size_t i = 0; i < list.size(); ++i)
                positions_.emplace(list[i].name, i);
            built_ = true;
            size_ = list.size();
            lastKey_ = lastKey;
        }
        auto it = positions_.find(name);
        return it == positions_.end() ? nullptr : &list[it->second];
    }
    // The list has grown by its last property, and lastKey is the document's key after it; the
    // index is kept when it was current before.
    void added(const std::vector<PropertyData> &list, int32_t keyBefore, int32_t lastKey) {
        if (!built_ || list.size() != size_ + 1 || keyBefore != lastKey_) {
            built_ = false;
            return;
        }
        positions_.emplace(list.back().name, list.size() - 1);
        size_ = list.size();
        lastKey_ = lastKey;
    }

private:
    std::unordered_map<std::string, std::size_t> positions_;
    bool built_ = false;
    std::size_t size_ = 0;
    int32_t lastKey_ = 0;
};

// What an index derives from a document's lists, kept beside them: a copy starts empty (its
// positions would belong to other lists), and any two compare equal, so that documents with the
// same lists are the same whatever their indices hold.
template <class State> class DerivedState {
public:
    DerivedState() = default;
    DerivedState(const DerivedState &) {}
    DerivedState(DerivedState &&) noexcept {}
    DerivedState &operator=(const DerivedState &) {
        state = State{};
        return *this;
    }
    DerivedState &operator=(DerivedState &&) noexcept {
        state = State{};
        return *this;
    }
    ~DerivedState() = default;
    friend bool operator==(const DerivedState &, const DerivedState &) { return true; }

    State state;
};

// How a list of keyed items has changed since an index of it was marked. Items join at the end
// under new keys and leave (the size falls, or another key stands where the last item marked
// was), so the size and the last key marked tell items that joined from any other change.
struct ListMark {
    enum Change { kSame, kGrown, kOther };
    bool built = false;
    std::size_t size = 0;
    int32_t tail = 0;

    template <class T> Change since(const std::vector<T> &list) const {
        if (!built || list.size() < size || (size > 0 && list[size - 1].key != tail))
            return kOther;
        return list.size() == size ? kSame : kGrown;
    }
    template <class T> void mark(const std::vector<T> &list) {
        built = true;
        size = list.size();
        tail = list.empty() ? 0 : list.back().key;
    }
};

// The positions of the layers by name without regard to case, as the host compares layer names
// (each name folded to upper case). Renames go through DocumentData::renameLayer, which keeps
// the index; a position found is checked against the list.
class LayerNameIndex {
public:
    friend bool operator==(const LayerNameIndex &, const LayerNameIndex &) = default;

    // The positions, in order, of the layers of that name.
    const std::vector<std::size_t> &find(const std::vector<LayerData> &layers,
                                         const std::string &name) const;
    // layers[position] was called before until now.
    void renamed(const std::vector<LayerData> &layers, std::size_t position,
                 const std::string &before);

private:
    struct State {
        std::unordered_map<std::string, std::vector<std::size_t>> positions;
        ListMark mark;
    };
    void update(const std::vector<LayerData> &layers, bool anew) const;
    mutable DerivedState<State> index_;
};

// Where the faces and the edges of the document's solids are by their handles: the position of
// the solid among the drawn objects and the position in its list, the first solid in order for
// a handle that copies of a solid share. A solid's handles come and go with the solid (a
// transform keeps them, not necessarily in their order), so the index follows the drawn objects
// (ListMark); a position found is checked against the lists.
class SolidPartIndex {
public:
    friend bool operator==(const SolidPartIndex &, const SolidPartIndex &) = default;

    struct At {
        std::size_t graphic = 0, index = 0;
    };
    std::optional<At> face(const std::vector<GraphicData> &graphics, int32_t handle) const;
    std::optional<At> edge(const std::vector<GraphicData> &graphics, int32_t handle) const;

private:
    struct State {
        std::unordered_map<int32_t, At> faces, edges;
        ListMark mark;
    };
    std::optional<At> find(const std::vector<GraphicData> &graphics, int32_t handle,
                           bool faces) const;
    void update(const std::vector<GraphicData> &graphics, bool anew) const;
    mutable DerivedState<State> index_;
};

// The key after lastKey, which it becomes; raises HostError when the highest key is taken, rather
// than wrapping round to a negative one.
int32_t nextKey(int32_t &lastKey);

// The first n characters of a UTF-8 text (a name the host cuts to its length), never half of one.
std::string firstCharacters(const std::string &utf8, std::size_t n);

} // namespace hostsim

#include "host_sim/machine_model_data.h"

namespace hostsim {

// A feature of the CAD model the solids came with: its faces (handles of the document's faces)
// and, for a pattern, the names of the features it repeats besides its sub-features.
struct ModelFeatureData {
    std::string typeName, name, displayName;
    bool isPattern = false;
    std::vector<int32_t> faces;
    std::vector<std::string> repeats;
    std::vector<ModelFeatureData> sub;
    friend bool operator==(const ModelFeatureData &, const ModelFeatureData &) = default;
};

struct DocumentData {
    int32_t machineType = 2;             // KrvMachiningMode
    int32_t unit = 71;                   // KrvUnit
    KeyedList<OperationData> operations; // in the host's order
    std::vector<GraphicData> graphics;   // in the host's order
    std::vector<LayerData> layers;
    std::vector<WorkPlaneData> workPlanes;
    int32_t activeWorkPlane = 0; // key; 0 for none
    std::vector<WorkCoordinateData> workCoordinates;
    std::vector<SelectionSetData> selectionSets;
    int32_t machineSetupType = 1; // KrvMachineSetupType
    MachineSetupData millSetup, latheSetup, otherSetup;
    SimulationData simulation;
    MachineModelData machineModel;
    std::vector<SyncListData> syncLists;
    double displayTolerance = 0.01;
    // The document's custom part properties and summary (host_sim/nc_code.cpp).
    std::vector<PropertyData> partProperties;
    SummaryData summary;
    // The top level of the CAD model's feature tree (host_sim/model_features.cpp).
    std::vector<ModelFeatureData> modelFeatures;
    // Sections of kinds this host does not model yet, kept as they were read.
    Json otherSections = Json::object();
    // The last key handed out; keys are unique within the document.
    int32_t lastKey = 0;
    // Look-ups by key of the lists above.
    KeyIndex graphicIndex, layerIndex, workPlaneIndex, workCoordinateIndex, selectionSetIndex;
    TypeIndex graphicTypeIndex;
    LayerNameIndex layerNames;
    SolidPartIndex solidParts;
    // Renames of work coordinate systems and work planes so far.
    int32_t renames = 0;
    NameIndex workPlaneNames, workCoordinateNames;
    WorkPlaneData *findWorkPlaneNamed(const std::string &name) {
        return workPlaneNames.find(workPlanes, name, lastKey, renames);
    }
    WorkCoordinateData *findWorkCoordinateNamed(const std::string &name) {
        return workCoordinateNames.find(workCoordinates, name, lastKey, renames);
    }
    // What loading noticed without refusing the document (keys it does not know, repeated keys).
    std::vector<std::string> warnings;

    int32_t newKey() { return nextKey(lastKey); }
    OperationData *findOperation(int32_t key);
    GraphicData *findGraphic(int32_t key);
    LayerData *findLayer(int32_t key);
    // The key of the layer of that name, without regard to case; 0 when there is none.
    int32_t layerNamed(const std::string &name) const;
    // Whether a layer other than the one of key except has that name, without regard to case.
    bool layerNameTaken(const std::string &name, std::optional<int32_t> except = {}) const;
    void renameLayer(LayerData &layer, std::string name);
    WorkPlaneData *findWorkPlane(int32_t key);
    SelectionSetData *findSelectionSet(int32_t key);
    // The positions in graphics of the drawn objects of a KrvGraphicType, in order.
    const std::vector<std::size_t> &graphicsOfType(int32_t type) const {
        return graphicTypeIndex.positions(graphics, type, lastKey);
    }
    // The setup of a KrvMachineSetupType; nothing for another code.
    MachineSetupData *machineSetup(int32_t kind);
    // Appends an operation with a new key and returns that key.
    int32_t addOperation(std::string name, TechnologyData technology = {}, int32_t feature = 0);

    // Builders; each returns the new key.
    int32_t addLayer(std::string name);
    int32_t addWorkPlane(std::string name, Xyz u = {1, 0, 0}, Xyz v = {0, 1, 0}, Xyz w = {0, 0, 1},
                         Xyz origin = {});
    int32_t addFeatureChain(std::string name, std::vector<ChainElement> chain);
    // A drawn object without a chain or a solid (a point, a line, a point-to-point feature).
    int32_t addGraphic(int32_t type, std::string name = {});
    int32_t addSolid(std::string name, SolidData solid);
    int32_t addSelectionSet(std::string name, std::vector<int32_t> members = {});
    // Appends a custom property with a new id to list (of a drawn object or a machine setup).
    int32_t addProperty(std::vector<PropertyData> &list, std::string name, int32_t type,
                        korven::Variant value);
    // Equal documents save alike, so an unchanged document needs no saving to tell. A field
    // added to any of these structs takes part by itself.
    friend bool operator==(const DocumentData &, const DocumentData &) = default;
};

// Chains and solids for builders.
ChainElement segment(Xyz start, Xyz end);
ChainElement arc(Xyz center, Xyz start, Xyz end, Xyz normal = {0, 0, 1});
ChainElement circle(Xyz center, double radius, Xyz normal = {0, 0, 1});
// A closed chain through the corners, in order.
std::vector<ChainElement> polygon(const std::vector<Xyz> &corners);
// An open chain through the points, in order.
std::vector<ChainElement> polyline(const std::vector<Xyz> &points);
// Solids built on the kernel with new edge and face handles from lastKey (host_sim/solid_model.h
// has the other shapes).
SolidData makeBox(Xyz minimum, Xyz maximum, int32_t &lastKey);
SolidData makeCylinder(Xyz baseCenter, Xyz axis, double radius, double height, int32_t &lastKey);
// The closed chain swept along direction (its length is the height).
SolidData makeExtrusion(const std::vector<ChainElement> &profile, Xyz direction, int32_t &lastKey);

// JSON text of a document and back. Reading raises HostError with a message naming what is
// wrong (not JSON, a section of the wrong kind, a value of the wrong type).
std::string documentToJson(const DocumentData &data);
// Points and chain elements of the document format; reading raises as documentFromJson does.
Xyz xyzFromJson(const Json &j, const std::string &where);
ChainElement elementFromJson(const Json &j, const std::string &where);
Json elementToJson(const ChainElement &e);
std::vector<ChainElement> chainFromJson(const Json &list, const std::string &where);
// A technology or property value of the document format and back.
Json valueToJson(const korven::Variant &v);
korven::Variant valueFromJson(const Json &j, const std::string &where);

// The operations' toolpaths of the document format and back (host_sim/toolpath.cpp).
void toolpathsFromJson(const Json &j, DocumentData &d);
void toolpathsToJson(const DocumentData &d, Json &j);
// The part properties, the summary, operation measures, feature radii and diameters, program
// names and spindle angles (host_sim/nc_code.cpp).
void ncOutputFromJson(const Json &j, DocumentData &d);
// A list of custom properties of the document format, and back.
std::vector<PropertyData> propertiesFromJson(const Json &list, const std::string &where);
Json propertiesToJson(const std::vector<PropertyData> &list);
void ncOutputToJson(const DocumentData &d, Json &j);

// folder is where the STEP files of its solids are (empty: the current folder).
DocumentData documentFromJson(const std::string &text, const std::string &folder = {});

} // namespace hostsim
