// The pass over the operations: which take part, and the scans that give each kind of feature
// its work coordinate system.
#include "wcs_stock/aks.h"
#include "wcs_stock/wcs_shared.h"

#include "wcs_stock/aks_scope.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "platform/ui/ui_driver.h"
#include "shell/commands.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace olvek {

using korven::Ref;
using korven::valueOr;

std::string gRotationName;
bool gUsePlaneName = true;
bool gKeepWcsName = false;
bool gIgnoreSimultan = false;
bool gOnlyPrimWCS = false;

namespace {

// Bounds are inclusive at both ends: {194, 207} holds 194 and 207.
struct CodeRange {
    int32_t first, last;
};

// True when code lies in any of the ranges; an empty list gives false. For example, 150 falls in
// {144, 154} and 193 falls in none of the turning ranges.
bool InRanges(int32_t code, std::initializer_list<CodeRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [&](const CodeRange &r) { return code >= r.first && code <= r.last; });
}

// The 49 technology types counted as turning (KrvTechTypeTurningSet).
bool IsTurningType(int32_t type) {
    return InRanges(type, {{129, 130},
                           {142, 142},
                           {144, 154},
                           {190, 192},
                           {194, 207},
                           {215, 216},
                           {230, 231},
                           {242, 242},
                           {253, 255},
                           {258, 258},
                           {278, 278},
                           {316, 316},
                           {386, 386},
                           {388, 388},
                           {394, 398}});
}

// Operation types that are simultaneous whatever their parameters say.
bool IsAlwaysSimultaneousType(int32_t type) {
    return InRanges(type, {{1900, 1905}, {1908, 1909}, {1972, 1973}, {2109, 2112}, {2114, 2123}});
}

// Operation types that are simultaneous only when one of the parameters 3410, 6837 or 6630 says
// so.
bool IsSimultaneousBySwitchType(int32_t type) {
    return InRanges(type, {{1950, 1971}, {2124, 2125}});
}

// Operation types that are simultaneous only when parameter 1225 is present and not zero and
// parameter 3200 is true.
bool IsSimultaneousByTiltType(int32_t type) {
    return InRanges(type, {{2050, 2055}, {2079, 2079}, {2091, 2095}});
}

// A parameter's value, the parameter asked for by its number as text.
korven::Variant ParameterValue(korven::ITechnology &technology, int32_t number) {
    // The parameter is keyed by its number written as text, so 3410 is asked for as "3410". The
    // callers test Exists first, except for the read of 3200 in the tilt case.
    return Obj(technology.Item(korven::Variant(std::to_string(number)))).Value();
}

// Any value whose number is not zero counts as true, 2 and -1 included.
bool IsTrue(const korven::Variant &value) {
    return value.asDouble() != 0;
}

bool Exists(korven::ITechnology &technology, int32_t number) {
    return technology.Exists(korven::Variant(std::to_string(number)));
}

// Each of these helpers queries the object for one interface and reads it; a host error on the way
// reaches the caller.
std::string FeatureName(const Ref<korven::IUnknown> &feature) {
    return Obj(korven::query<korven::IFeature>(feature)).Name();
}

int32_t GraphicId(const Ref<korven::IUnknown> &object) {
    return Obj(korven::query<korven::IGraphicObject>(object)).Id();
}

int32_t GraphicType(const Ref<korven::IUnknown> &object) {
    return Obj(korven::query<korven::IGraphicObject>(object)).GraphicObjectType();
}

int32_t FeatureTypeOf(const Ref<korven::IUnknown> &feature) {
    return Obj(korven::query<korven::IFeature>(feature)).FeatureType();
}

// The run's indexes, built on first use while a WcsRunScope is open.
struct RunIndex {
    // Set by the outermost WcsRunScope and cleared with the index at its end. While it is false,
    // every lookup walks the document anew and nothing is cached.
    bool active = false;
    // Graphic-object id of a member -> the last feature set holding it.
    std::optional<std::map<int32_t, Ref<korven::IFeatureSet>>> setOf;
    // (graphic type, key) of features that some operation machines without being simultaneous.
    std::optional<std::set<std::pair<int32_t, int32_t>>> notOnlySimultaneous;
};

// One function-local static, shared by every caller in the process; the scopes decide how long its
// caches live.
RunIndex &Index() {
    static RunIndex index;
    return index;
}

Ref<korven::IFeatureSet> WalkFeatureSetsFor(int32_t id);
bool WalkOperationsOnlySimultaneous(int32_t type, int32_t key);

} // namespace

// Only the scope that found the index inactive is outermost. A nested scope, such as
// AssignOperationWorkCoordinates opening one inside the run of CreateWorkCoordinates, leaves the
// index as it is.
WcsRunScope::WcsRunScope() : outermost_(!Index().active) {
    Index().active = true;
}

// Only the outermost scope empties both caches and the active flag. Caches built in a nested scope
// therefore live until the run ends, and a change the run makes after a cache was built is not
// seen in it.
WcsRunScope::~WcsRunScope() {
    if (outermost_)
        Index() = RunIndex{};
}

// In a document that is not a lathe document the technology is not read at all, so a null
// technology gives false there.
bool IsTurningTechnology(const Ref<korven::ITechnology> &technology) {
    if (!IsLatheDocument())
        return false;
    return IsTurningType(Obj(technology).TechnologyType());
}

// Judged by the operation type, not by the technology type that IsTurningTechnology uses.
bool IsSimultaneousTechnology(const Ref<korven::ITechnology> &technology) {
    auto &t = Obj(technology);
    const int32_t type = t.OperationType();
    if (IsAlwaysSimultaneousType(type))
        return true;
    if (IsSimultaneousBySwitchType(type)) {
        // Any one of the three parameters is enough. Each is read only when it exists, and
        // parameter 6837 must equal 1 and parameter 6630 must equal 3.
        const bool bySwitch = Exists(t, 3410) && IsTrue(ParameterValue(t, 3410));
        const bool byMode = Exists(t, 6837) && ParameterValue(t, 6837) == korven::Variant(1);
        const bool byStrategy = Exists(t, 6630) && ParameterValue(t, 6630) == korven::Variant(3);
        return bySwitch || byMode || byStrategy;
    }
    if (IsSimultaneousByTiltType(type)) {
        // A missing parameter 1225, or one equal to 0, rules out simultaneous machining before
        // parameter 3200 is read.
        if (!Exists(t, 1225))
            return false;
        if (ParameterValue(t, 1225) == korven::Variant(0))
            return false;
        return IsTrue(ParameterValue(t, 3200));
    }
    return false;
}

// True when either parameter 3200 or parameter 6844 exists and is not zero.
bool IsRtcpTechnology(const Ref<korven::ITechnology> &technology) {
    auto &t = Obj(technology);
    const bool by3200 = Exists(t, 3200) && IsTrue(ParameterValue(t, 3200));
    const bool by6844 = Exists(t, 6844) && IsTrue(ParameterValue(t, 6844));
    return by3200 || by6844;
}

// Inside a run, the first call collects the (graphic type, key) pairs of every feature that a
// non-simultaneous operation machines, and each later call only looks its pair up. Outside a run,
// each call walks the operations.
bool IsFeatureOnlySimultaneous(const Ref<korven::IFeature> &feature) {
    auto given = korven::query<korven::IGraphicObject>(feature);
    const int32_t type = Obj(given).GraphicObjectType();
    const int32_t key = given->Key();
    RunIndex &index = Index();
    if (!index.active)
        return WalkOperationsOnlySimultaneous(type, key);
    if (!index.notOnlySimultaneous) {
        std::set<std::pair<int32_t, int32_t>> found;
        for (const auto &op : RunOperations()) {
            // {0, 0} stands for no feature. It stays so when the host fails inside resumeNext or
            // when the feature has no graphic object, and then the operation is passed over.
            std::pair<int32_t, int32_t> machined{0, 0};
            korven::resumeNext([&] {
                Ref<korven::IOperation> operation;
                Ref<korven::IFeature> other;
                if (!TryGetOperationFeature(op, operation, other))
                    return;
                auto object = korven::query<korven::IGraphicObject>(other);
                if (object)
                    machined = {object->GraphicObjectType(), object->Key()};
            });
            if (machined.first == 0)
                continue;
            // A technology that cannot be read counts as not simultaneous, so its feature lands in
            // the set and is judged not only simultaneous.
            if (!valueOr(false, [&] { return IsSimultaneousTechnology(op->Technology()); }))
                found.insert(machined);
        }
        index.notOnlySimultaneous = std::move(found);
    }
    // A feature that no operation machines, or only simultaneous ones, gives true.
    return index.notOnlySimultaneous->count({type, key}) == 0;
}

namespace {

// The same rule without a cache, ending at the first non-simultaneous operation on the feature. An
// operation list that cannot be read counts as empty and gives true.
bool WalkOperationsOnlySimultaneous(int32_t type, int32_t key) {
    auto operations = ActiveDoc().Operations();
    const auto list = valueOr(std::vector<Ref<korven::IOperation>>{},
                              [&] { return korven::items<korven::IOperation>(Obj(operations)); });
    for (const auto &op : list) {
        bool same = false;
        korven::resumeNext([&] {
            Ref<korven::IOperation> operation;
            Ref<korven::IFeature> other;
            if (!TryGetOperationFeature(op, operation, other))
                return;
            auto object = korven::query<korven::IGraphicObject>(other);
            same = object && object->GraphicObjectType() == type && object->Key() == key;
        });
        if (!same)
            continue;
        if (!valueOr(false, [&] { return IsSimultaneousTechnology(op->Technology()); }))
            return false;
    }
    return true;
}

// The break leaves only the member loop, so the walk goes on through all sets and the last set
// holding the id wins, as in the cached index.
Ref<korven::IFeatureSet> WalkFeatureSetsFor(int32_t id) {
    Ref<korven::IFeatureSet> found;
    auto sets = ActiveDoc().FeatureSets();
    const int32_t count = Obj(sets).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto set = sets->Item(i);
        const int32_t members = Obj(set).Count();
        for (int32_t m = 1; m <= members; ++m) {
            if (GraphicId(set->Item(m)) == id) {
                found = set;
                break;
            }
        }
    }
    return found;
}

} // namespace

bool IsRotaryFaceOperation(const Ref<korven::IOperation> &operation) {
    if (!IsLatheDocument())
        return false;
    // The second rotary angle, in degrees without its sign: an angle of -π/2 gives 90, and it
    // counts as a rotary face like 0.
    const double degrees = std::abs(RadToDeg(Obj(operation).RotaryAngle2()));
    return NearlyEqualStrict(degrees, 90) || NearlyEqualStrict(degrees, 0);
}

// Compared with case, so "xyz" is not primary.
bool IsPrimaryWcs(const Ref<korven::IWorkCoordinate> &wcs) {
    return Obj(wcs).Name() == (IsLatheDocument() ? "YZX" : "XYZ");
}

// The second axis is read only when there is a first one. An operation with no first rotary axis
// leaves gRotationName empty.
void CreateNameOfRotation(const Ref<korven::IOperation> &operation) {
    auto &op = Obj(operation);
    Ref<korven::IMachineAxis> first, second;
    op.GetRotaryAxes(first, second);
    std::string firstName, secondName;
    if (first) {
        firstName = first->Name();
        if (second)
            secondName = second->Name();
    }
    gRotationName.clear();
    if (!firstName.empty()) {
        double degrees = RadToDeg(op.RotaryAngle1());
        gRotationName += firstName + RoundText3(degrees);
    }
    if (!secondName.empty()) {
        double degrees = RadToDeg(op.RotaryAngle2());
        gRotationName += secondName + RoundText3(degrees);
    }
    DebugPrint("CreateNameofRotAB " + gRotationName);
}

// Built once per run from every set's members. A member in two sets maps to the later set, as in
// WalkFeatureSetsFor, and an id in no set gives null.
Ref<korven::IFeatureSet> FindFeatureSetOf(int32_t id) {
    RunIndex &index = Index();
    if (!index.active)
        return WalkFeatureSetsFor(id);
    if (!index.setOf) {
        std::map<int32_t, Ref<korven::IFeatureSet>> setOf;
        auto sets = ActiveDoc().FeatureSets();
        const int32_t count = Obj(sets).Count();
        for (int32_t i = 1; i <= count; ++i) {
            auto set = sets->Item(i);
            const int32_t members = Obj(set).Count();
            for (int32_t m = 1; m <= members; ++m)
                setOf[GraphicId(set->Item(m))] = set; // the last set wins
        }
        index.setOf = std::move(setOf);
    }
    auto it = index.setOf->find(id);
    return it == index.setOf->end() ? nullptr : it->second;
}

// A plane with an empty name leaves the chain untouched and gives false. A host error gives false,
// and what was set before it stays set.
bool ScanFeatureChain(const Ref<korven::IFeatureChain> &chain) {
    try {
        auto &c = Obj(chain);
        const auto plane = c.WorkPlane();
        if (Obj(plane).Name().empty())
            return false;
        DebugPrint("ScanFeatureChain " + FeatureName(chain));
        auto wcs = SetWc(c.WorkCoordinate(), plane, false);
        c.setWorkCoordinate(wcs);
        // The set that holds the chain takes the same system, but only for set types 0 and 2. The
        // point-to-point and freeform scans pass it on for type 0 alone.
        auto set = FindFeatureSetOf(GraphicId(chain));
        if (set) {
            const int32_t type = FeatureTypeOf(set);
            if (type == korven::krvFeatureSetType0 || type == korven::krvFeatureSetType2)
                set->setWorkCoordinate(wcs);
        }
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

bool ScanFeaturePtop(const Ref<korven::IPtopFeature> &feature) {
    try {
        auto &f = Obj(feature);
        const auto plane = f.WorkPlane();
        if (Obj(plane).Name().empty())
            return false;
        DebugPrint("ScanFeaturePTOP " + FeatureName(feature));
        f.setWorkCoordinate(SetWc(f.WorkCoordinate(), plane, false));
        auto set = FindFeatureSetOf(GraphicId(feature));
        if (set && FeatureTypeOf(set) == korven::krvFeatureSetType0)
            set->setWorkCoordinate(f.WorkCoordinate());
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

namespace {

// "(forced onto the work plane "XYZ", which the document lacks)"
constexpr int32_t kForcedOntoMissingXyzText = 1852;

// Whether a simultaneous surface is machined on the plane "XYZ" instead of its own.
bool ForcedOntoXyz(bool simultaneous, int16_t forceXyz, bool rtcp) {
    // ForceSimultanXYZ 2 always forces, 1 forces only for RTCP technology, and any other value
    // never does. A feature that is not simultaneous is never forced.
    return simultaneous && (forceXyz == 2 || (forceXyz == 1 && rtcp));
}

bool HasPlaneNamed(const std::string &name) {
    auto planes = ActiveDoc().WorkPlanes();
    const int32_t count = Obj(planes).Count();
    for (int32_t i = 1; i <= count; ++i)
        if (Obj(planes->Item(i)).Name() == name)
            return true;
    return false;
}

} // namespace

bool ScanFreeformFeature(const Ref<korven::IFreeformFeature> &feature, bool simultaneous,
                         int16_t forceXyz, bool rtcp) {
    try {
        auto &f = Obj(feature);
        const auto plane = f.WorkPlane();
        if (Obj(plane).Name().empty())
            return false;
        DebugPrint("ScanFreeformfeature " + FeatureName(feature));
        // A simultaneous surface forced onto "XYZ" takes a system on a shown "XYZ" plane, not
        // one on its own plane.
        if (ForcedOntoXyz(simultaneous, forceXyz, rtcp))
            f.setWorkCoordinate(SetWc(f.WorkCoordinate(), "XYZ", simultaneous));
        else
            f.setWorkCoordinate(SetWc(f.WorkCoordinate(), plane, simultaneous));
        auto set = FindFeatureSetOf(GraphicId(feature));
        if (set && FeatureTypeOf(set) == korven::krvFeatureSetType0)
            set->setWorkCoordinate(f.WorkCoordinate());
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

// A set of type 9 is left untouched and counts as done.
bool ScanFeatureSet(const Ref<korven::IFeatureSet> &set) {
    try {
        auto &s = Obj(set);
        if (FeatureTypeOf(set) == korven::krvFeatureSetType9)
            return true;
        Ref<korven::IWorkCoordinate> kept;
        std::string planeName;
        const int32_t count = s.Count();
        for (int32_t i = 1; i <= count; ++i) {
            auto member = s.Item(i);
            const int32_t type = GraphicType(member);
            // Each kind reaches its plane and system through its own interface.
            auto give = [&](auto &feature, const char *trace) {
                const auto plane = feature.WorkPlane();
                planeName = Obj(plane).Name();
                // A member whose plane has no name is passed over without ending the loop, but its
                // empty name still becomes planeName.
                if (planeName.empty())
                    return;
                DebugPrint(std::string(trace) + FeatureName(member));
                auto wcs = SetWc(feature.WorkCoordinate(), plane, false);
                feature.setWorkCoordinate(wcs);
                kept = wcs;
            };
            if (type == korven::krvGraphicTypeFeatureChain)
                give(Obj(korven::query<korven::IFeatureChain>(member)),
                     "ScanFeatureSet FeatureChain ");
            else if (type == korven::krvGraphicTypePtopFeature)
                give(Obj(korven::query<korven::IPtopFeature>(member)),
                     "ScanFeatureSet FeatureSet ");
            else if (type == korven::krvGraphicTypeFeatureSet)
                give(Obj(korven::query<korven::IFeatureSet>(member)), "ScanFeatureSet FeatureSet ");
        }
        DebugPrint("ScanFeatureSet pname " + planeName);
        // The set takes the system of the last member that got one; when no member got one, kept
        // is still an empty reference and that is what the set is given.
        s.setWorkCoordinate(kept);
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

// The scope keeps the feature-set and simultaneity indexes alive across the scans of every
// operation.
void AssignOperationWorkCoordinates() {
    const WcsRunScope scope;
    gIniFile->setSectionName("WCS_SETTINGS");
    // Defaults to 1: a simultaneous surface is forced onto "XYZ" only when its technology is RTCP.
    const int16_t forceXyz = gIniFile->GetInt("ForceSimultanXYZ", 1);
    gIgnoreSimultan = gIniFile->GetInt("IgnoreSimultan", 0) != 0;
    gOnlyPrimWCS = gIniFile->GetInt("OnlyPrimWCS", 0) != 0;
    const bool ignoreRotaryFace = gIniFile->GetInt("IgnoreRotaryFace", 0) != 0;
    // UseNameofPlane 2 makes rotation names from the axes (CreateNameOfRotation below). 3 keeps
    // the names of reused systems, and any other value names systems after their planes.
    gUsePlaneName = gIniFile->GetInt("UseNameofPlane", 0) != 2;
    gKeepWcsName = gIniFile->GetInt("UseNameofPlane", 0) == 3;

    auto &doc = ActiveDoc();
    for (const auto &op : RunOperations()) {
        // Every step's host errors are skipped (and told in the report); the graphics are
        // refreshed for every operation.
        const bool stop = [&] {
            OperationTests tests(op);
            auto technology =
                tests.valueOr(Ref<korven::ITechnology>{}, [&] { return op->Technology(); });
            // Turning operations take no part. A technology that cannot be read counts as not
            // turning.
            if (tests.valueOr(false, [&] { return IsTurningTechnology(technology); }))
                return false;
            if (ignoreRotaryFace && tests.valueOr(false, [&] { return IsRotaryFaceOperation(op); }))
                return false;
            // A technology that cannot be read counts as simultaneous, and the guess goes into the
            // report.
            const bool simultaneous =
                tests.valueOr(true, [&] { return IsSimultaneousTechnology(technology); });
            bool onlySimultaneous = false;
            bool rtcp = false;
            if (simultaneous) {
                onlySimultaneous =
                    tests.valueOr(true, [&] { return IsFeatureOnlySimultaneous(op->Feature()); });
                rtcp = tests.valueOr(false, [&] { return IsRtcpTechnology(technology); });
            }
            if (!gUsePlaneName)
                tests.resumeNext([&] { CreateNameOfRotation(op); });
            // A system that cannot be read counts as primary, so the operation stays in.
            if (gOnlyPrimWCS &&
                !tests.valueOr(true, [&] { return IsPrimaryWcs(op->WorkCoordinate()); }))
                return false;
            auto feature = tests.valueOr(Ref<korven::IFeature>{}, [&] { return op->Feature(); });
            if (!feature)
                return false;
            // A type that cannot be read gives 0 and falls to the default case, which passes the
            // operation over.
            const int32_t kind = tests.valueOr(0, [&] { return GraphicType(feature); });
            bool scanned = true;
            switch (kind) {
            case korven::krvGraphicTypeFeatureChain:
                scanned = ScanFeatureChain(korven::query<korven::IFeatureChain>(feature));
                break;
            case korven::krvGraphicTypePtopFeature:
                scanned = ScanFeaturePtop(korven::query<korven::IPtopFeature>(feature));
                break;
            case korven::krvGraphicTypeFeatureSet:
                scanned = ScanFeatureSet(korven::query<korven::IFeatureSet>(feature));
                break;
            case korven::krvGraphicTypeFreeformFeature:
                // A freeform feature of a simultaneous operation is left alone when some other
                // operation machines it non-simultaneously, or when IgnoreSimultan is set.
                if ((simultaneous && !onlySimultaneous) || (gIgnoreSimultan && simultaneous))
                    return false;
                scanned = ScanFreeformFeature(korven::query<korven::IFreeformFeature>(feature),
                                              simultaneous, forceXyz, rtcp);
                break;
            default:
                return false;
            }
            if (!scanned) {
                std::string name = valueOr(std::string(), [&] { return feature->Name(); });
                // A surface forced onto "XYZ" fails for want of that plane, not of its own.
                if (kind == korven::krvGraphicTypeFreeformFeature &&
                    ForcedOntoXyz(simultaneous, forceXyz, rtcp) &&
                    !valueOr(true, [] { return HasPlaneNamed("XYZ"); }))
                    name += " " + GetText(kForcedOntoMissingXyzText);
                // Message 175 with the feature's name, the same text that CheckFeaturePlanes
                // shows.
                platform::MsgBox(GetText(175) + name, platform::vbOKOnly);
                // A freeform feature that failed ends the whole pass.
                if (kind == korven::krvGraphicTypeFreeformFeature)
                    return true;
            }
            return false;
        }();
        if (stop)
            return;
        // Operations that were passed over are refreshed as well. A refresh that fails is ignored
        // and does not end the pass.
        korven::resumeNext([&] { doc.Refresh(); });
    }
}

} // namespace olvek
