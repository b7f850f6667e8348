// Making the turning work coordinates: the file, one plane and system per spindle, and the
// assignment of the turning operations' features to the system of their spindle.
#include "wcs_stock/aks_turn.h"
#include "wcs_stock/wcs_shared.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/machine_setup.h"
#include "korven/operations.h"
#include "korven/technology.h"
#include "korven/work_planes.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/commands.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "wcs_stock/aks.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <vector>

namespace olvek {

using korven::Ref;
using korven::resumeNext;
using korven::valueOr;

namespace {

// Whether the system a feature reads back is wc, told by their names. A read that fails is tried
// once more, so one failed read does not list a feature that took wc as one that kept another;
// a second failure reaches the caller.
template <class ReadBack>
bool HoldsSystem(ReadBack &&readBack, const Ref<korven::IWorkCoordinate> &wc) {
    auto same = [&] { return Obj(readBack()).Name() == Obj(wc).Name(); };
    try {
        return same();
    } catch (const korven::HostError &) {
        return same();
    }
}

constexpr int32_t kTechParamSpindleNumber = 793; // krvTechParamSpindleNumber
constexpr int32_t kTechTypeLatheSpindle1 = 207;  // krvTechTypeLatheSpindle1
constexpr int32_t kFeatureSetType9 = 9;          // krvFeatureSetType9
constexpr const char *kSpindleAttribute = "Spindle";
constexpr const char *kLineEnd = "\r\n";
constexpr const char *kTurningTitle = "Turning Work Coordinates";
constexpr int32_t kPlaneNotSetText = 1853;  // "The work plane %1 of spindle %2 could not be set"
constexpr int32_t kSystemNotSetText = 1854; // "The work coordinate system %1 of spindle %2 ..."

// A Z offset for the file: with a point and only the decimals it needs, so a whole value is
// written as a whole number.
std::string OffsetText(double value) {
    return value == 0 ? std::string("0") : platform::realToPointText(value);
}

void CreateEmptyFile(const std::string &path) {
    if (platform::writeTextFile(path, ""))
        return;
    switch (platform::lastFileError()) {
    case platform::FileError::FileNotFound:
    case platform::FileError::PathNotFound:
        korven::raiseError(korven::kErrPathNotFound);
    default:
        korven::raiseError(korven::kErrPermissionDenied);
    }
}

void WriteTurningFile() {
    const std::string path = TurningWcsIniFile();
    if (!FileExists(path))
        CreateEmptyFile(path);
    gWcsIni->setSectionName("T");
    gWcsIni->setFullPath(path);
    gWcsIni->setSectionName("Param_Turn");
    Written(gWcsIni->PutString("Standard", gTurnWcName[1]));
    Written(gWcsIni->PutInt("StandardNR", gTurnWcStandardNumber[1]));
    Written(gWcsIni->PutInt("StandardAdd", gTurnWcAdditionalNumber[1]));
    Written(gWcsIni->PutString("ZOFF1", OffsetText(gTurnWcZOffset[1])));
    Written(gWcsIni->PutString("Standard2", gTurnWcName[2]));
    Written(gWcsIni->PutInt("StandardNR2", gTurnWcStandardNumber[2]));
    Written(gWcsIni->PutInt("StandardAdd2", gTurnWcAdditionalNumber[2]));
    Written(gWcsIni->PutString("ZOFF2", OffsetText(gTurnWcZOffset[2])));
    Written(gWcsIni->PutInt("ZOrient", gTurnWcZOrient));
}

// The spindle's frame: the "YZX" axes with the origin on the spindle axis, turned half a turn
// about U when the spindle is reversed and the user asked to follow it.
WcsFrame SpindleFrame(int32_t spindle) {
    const int16_t orientation = gSpindleOrientation[spindle];
    const bool reversed = orientation != 0 && orientation != 3;
    const double s = reversed && gTurnWcZOrient != 0 ? -1.0 : 1.0;
    WcsFrame f;
    f.originX = s * gTurnWcZOffset[spindle];
    f.originY = 0;
    f.originZ = 0;
    f.xAxisX = 0, f.xAxisY = 1, f.xAxisZ = 0;
    f.yAxisX = 0, f.yAxisY = 0, f.yAxisZ = s;
    f.zAxisX = s, f.zAxisY = 0, f.zAxisZ = 0;
    return f;
}

// Where the step puts a spindle's plane and system: an origin anywhere on the spindle axis (world
// X) with W along it, in either sense. How U and V are turned about W does not count: the step
// sets them as it sets the origin.
bool OnSpindleAxis(const WcsFrame &f) {
    return NearlyEqual(f.originY, 0) && NearlyEqual(f.originZ, 0) &&
           NearlyEqual(std::fabs(f.zAxisX), 1) && NearlyEqual(f.zAxisY, 0) &&
           NearlyEqual(f.zAxisZ, 0);
}

void SetPlane(korven::IWorkPlane &plane, const WcsFrame &f) {
    resumeNext([&] { plane.setX(f.originX); });
    resumeNext([&] { plane.setY(f.originY); });
    resumeNext([&] { plane.setZ(f.originZ); });
    resumeNext([&] { plane.setUx(f.xAxisX); });
    resumeNext([&] { plane.setUy(f.xAxisY); });
    resumeNext([&] { plane.setUz(f.xAxisZ); });
    resumeNext([&] { plane.setVx(f.yAxisX); });
    resumeNext([&] { plane.setVy(f.yAxisY); });
    resumeNext([&] { plane.setVz(f.yAxisZ); });
    resumeNext([&] { plane.setWx(f.zAxisX); });
    resumeNext([&] { plane.setWy(f.zAxisY); });
    resumeNext([&] { plane.setWz(f.zAxisZ); });
    resumeNext([&] { plane.setPlaneFlag(false); });
}

void SetSystem(korven::IWorkCoordinate &wcs, const WcsFrame &f, int32_t spindle) {
    resumeNext([&] { wcs.setMatrix(f); });
    resumeNext([&] { wcs.setStandardNumber(gTurnWcStandardNumber[spindle]); });
    resumeNext([&] { wcs.setAdditionalNumber(gTurnWcAdditionalNumber[spindle]); });
    resumeNext([&] { wcs.setRotateType(korven::krvWcsRotateNone); });
    resumeNext([&] { wcs.setShiftX(0); });
    resumeNext([&] { wcs.setShiftY(0); });
    resumeNext([&] { wcs.setShiftZ(0); });
    resumeNext([&] { wcs.setAuxiliaryValue(0); });
}

// The document's plane (or system) of that name without regard to case: the one the scan found,
// so that a plane "g54" serves the name "G54". A name that cannot be read counts as a match, but
// that object is never taken for the one named: the host's own look-up by name then decides.
// matchName: the name of the one found, or name itself.
template <class Element, class Collection>
Ref<Element> FindIgnoringCase(const Ref<Collection> &list, const std::string &name, bool &found,
                              std::string &matchName) {
    found = false;
    matchName = name;
    Ref<Element> match;
    const int32_t count = valueOr(int32_t{0}, [&] { return Obj(list).Count(); });
    for (int32_t i = 1; i <= count; ++i) {
        Ref<Element> item;
        std::string itemName;
        bool named = false;
        if (korven::holdsOnError([&] {
                item = list->Item(i);
                itemName = Obj(item).Name();
                named = platform::equalNoCase(itemName, name);
                return named;
            })) {
            found = true;
            if (named) {
                match = item;
                matchName = itemName;
            }
        }
    }
    return match;
}

template <class Element, class Collection>
Ref<Element> FindOrAdd(const Ref<Collection> &list, const std::string &name, bool found,
                       const Ref<Element> &match) {
    if (match)
        return match;
    return valueOr(Ref<Element>{}, [&] {
        return found ? Obj(list).Item(korven::Variant(name)) : Obj(list).Add(name);
    });
}

// A spindle left without its plane or system; its turning operations keep what they have.
void TellNotSet(int32_t textId, const std::string &name, int32_t spindle) {
    platform::MsgBox(Filled(textId, name, std::to_string(spindle)),
                     platform::vbExclamation + platform::vbOKOnly, kTurningTitle);
}

int32_t KeyOf(const Ref<korven::IUnknown> &object) {
    return Obj(korven::query<korven::IGraphicObject>(object)).Key();
}

// The spindle marker: a clash when an earlier operation of this run left another spindle.
void MarkFeature(const Ref<korven::IFeature> &feature, int16_t spindle) {
    auto attribute = valueOr(Ref<korven::IProperty>{}, [&] {
        return GetOrCreateObjectAttribute(korven::query<korven::IGraphicObject>(feature),
                                          kSpindleAttribute, korven::krvPropertyTypeDouble);
    });
    if (!attribute)
        return;
    resumeNext([&] { attribute->setCaption(kSpindleAttribute); });
    resumeNext([&] { attribute->setReadOnly(true); });
    const bool unmarkedOrSame = korven::holdsOnError([&] {
        const korven::Variant value = attribute->Value();
        return value == korven::Variant(0) || value == korven::Variant(spindle);
    });
    if (!unmarkedOrSame) {
        const std::string name = valueOr(std::string(), [&] { return feature->Name(); });
        platform::MsgBox(name + " " + GetText(170) + kLineEnd + GetText(171), platform::vbOKOnly);
    }
    resumeNext([&] { attribute->setValue(korven::Variant(static_cast<double>(spindle))); });
}

// Gives one turning operation's feature (or the operation itself) its spindle's system;
// appends the feature's name to failures when the feature kept another one.
void AssignTurningOperation(const Ref<korven::IOperation> &op,
                            const std::array<Ref<korven::IWorkCoordinate>, 3> &systems,
                            std::string &failures) {
    auto technology = valueOr(Ref<korven::ITechnology>{}, [&] { return op->Technology(); });
    if (korven::holdsOnError([&] { return op->Suppressed(); }))
        return;
    // A spindle number that cannot be read, or one below 1, names no spindle of the setup.
    const int16_t spindle = valueOr(int16_t{0}, [&] {
        return Obj(Obj(technology).Item(korven::Variant(std::to_string(kTechParamSpindleNumber))))
            .Value()
            .cint();
    });
    if (!valueOr(false, [&] { return IsTurningTechnology(technology); }) || spindle < 1 ||
        spindle > gSpindleCount)
        return;
    const auto &system = systems[static_cast<std::size_t>(spindle)];
    Ref<korven::IFeature> feature;
    const bool noFeature = korven::holdsOnError([&] {
        feature = op->Feature();
        return !feature;
    });
    if (noFeature) {
        const bool firstSpindle = korven::holdsOnError(
            [&] { return Obj(technology).TechnologyType() == kTechTypeLatheSpindle1; });
        const auto &target = firstSpindle ? systems[1] : system;
        // A spindle whose system could not be made leaves the operation's own system alone.
        if (target)
            resumeNext([&] { op->setWorkCoordinate(target); });
        return;
    }
    // Without the spindle's system the feature keeps the one it has.
    if (!system)
        return;
    const std::string name = valueOr(std::string(), [&] { return feature->Name(); });
    const int32_t kind = valueOr(int32_t{0}, [&] {
        return Obj(korven::query<korven::IGraphicObject>(feature)).GraphicObjectType();
    });
    int16_t failed = 0;
    switch (kind) {
    case korven::krvGraphicTypeFeatureChain:
        MarkFeature(feature, spindle);
        resumeNext([&] {
            SetFeatureChainWorkCoordinate(system, korven::query<korven::IFeatureChain>(feature),
                                          failed);
        });
        if (failed == -1)
            failures += name + kLineEnd;
        break;
    case korven::krvGraphicTypePtopFeature: {
        MarkFeature(feature, spindle);
        auto ptop = korven::query<korven::IPtopFeature>(feature);
        resumeNext([&] { Obj(ptop).setWorkCoordinate(system); });
        if (!valueOr(false, [&] {
                return HoldsSystem([&] { return Obj(ptop).WorkCoordinate(); }, system);
            }))
            failures += name + kLineEnd;
        break;
    }
    case korven::krvGraphicTypeFeatureSet:
        if (korven::holdsOnError([&] { return feature->FeatureType() == kFeatureSetType9; }))
            break;
        MarkFeature(feature, spindle);
        resumeNext([&] {
            SetFeatureSetWorkCoordinate(system, korven::query<korven::IFeatureSet>(feature),
                                        failed);
        });
        if (failed == -1)
            failures += name + kLineEnd;
        break;
    default:
        break;
    }
}

void SetSetWorkCoordinate(const Ref<korven::IWorkCoordinate> &wc,
                          const Ref<korven::IFeatureSet> &set, int16_t &failed,
                          std::set<int32_t> &visited);

// For a feature that kept its own system: the feature sets it heads, in the host's order. The
// climb stops at a set met before, so a set that holds itself ends it.
void SetHeadedSets(const Ref<korven::IWorkCoordinate> &wc, int32_t featureKey, int16_t &failed,
                   std::set<int32_t> &visited) {
    if (!visited.insert(featureKey).second)
        return;
    auto sets = ActiveDoc().FeatureSets();
    const int32_t count = Obj(sets).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto set = sets->Item(i);
        auto &s = Obj(set);
        if (s.Count() >= 1 && KeyOf(s.Item(korven::Variant(1))) == featureKey &&
            !visited.contains(KeyOf(set)))
            SetSetWorkCoordinate(wc, set, failed, visited);
    }
}

void SetSetWorkCoordinate(const Ref<korven::IWorkCoordinate> &wc,
                          const Ref<korven::IFeatureSet> &set, int16_t &failed,
                          std::set<int32_t> &visited) {
    failed = -1;
    auto &s = Obj(set);
    s.setWorkCoordinate(wc);
    if (HoldsSystem([&] { return s.WorkCoordinate(); }, wc)) {
        failed = 0;
        return;
    }
    SetHeadedSets(wc, KeyOf(set), failed, visited);
}

} // namespace

void SetFeatureChainWorkCoordinate(const Ref<korven::IWorkCoordinate> &wc,
                                   const Ref<korven::IFeatureChain> &chain, int16_t &failed) {
    failed = -1;
    auto &c = Obj(chain);
    c.setWorkCoordinate(wc);
    if (HoldsSystem([&] { return c.WorkCoordinate(); }, wc)) {
        failed = 0;
        return;
    }
    std::set<int32_t> visited;
    SetHeadedSets(wc, KeyOf(chain), failed, visited);
}

void SetFeatureSetWorkCoordinate(const Ref<korven::IWorkCoordinate> &wc,
                                 const Ref<korven::IFeatureSet> &set, int16_t &failed) {
    std::set<int32_t> visited;
    SetSetWorkCoordinate(wc, set, failed, visited);
}

namespace {

bool IsWorldPlaneName(const std::string &name) {
    return platform::equalNoCase(name, "XYZ") || platform::equalNoCase(name, "YZX");
}

} // namespace

bool IsSpindlePlace(const std::string &name, const WcsFrame &frame) {
    if (name.empty() || IsWorldPlaneName(name) || !OnSpindleAxis(frame))
        return false;
    return platform::equalNoCase(name, gTurnWcName[1]) ||
           platform::equalNoCase(name, gTurnWcName[2]);
}

bool IsOwnTurningName(const std::string &name) {
    // The world planes are the host's, wherever they lie.
    const bool worldPlane = IsWorldPlaneName(name);
    auto mayTake = [&](const WcsFrame &f) { return !worldPlane && OnSpindleAxis(f); };
    auto &doc = ActiveDoc();
    auto planes = doc.WorkPlanes();
    const int32_t planeCount = Obj(planes).Count();
    for (int32_t i = 1; i <= planeCount; ++i) {
        const auto item = planes->Item(i);
        auto &plane = Obj(item);
        if (platform::equalNoCase(plane.Name(), name) && !mayTake(WorkPlaneFrame(plane)))
            return false;
    }
    auto systems = doc.WorkCoordinates();
    const int32_t systemCount = Obj(systems).Count();
    for (int32_t i = 1; i <= systemCount; ++i) {
        const auto item = systems->Item(i);
        auto &wcs = Obj(item);
        if (platform::equalNoCase(wcs.Name(), name) && !mayTake(wcs.Matrix()))
            return false;
    }
    return true;
}

void CreateTurningWorkCoordinates(bool ignoreTurn) {
    WriteTurningFile();
    if (ignoreTurn)
        return;

    std::array<Ref<korven::IWorkCoordinate>, 3> systems{};
    for (int32_t i = 1; i <= gSpindleCount; ++i) {
        const WcsFrame frame = SpindleFrame(i);
        const std::string &name = gTurnWcName[i];
        auto planes = valueOr(Ref<korven::IWorkPlanes>{}, [] { return ActiveDoc().WorkPlanes(); });
        bool planeFound = false;
        std::string planeName;
        const auto foundPlane =
            planes ? FindIgnoringCase<korven::IWorkPlane>(planes, name, planeFound, planeName)
                   : nullptr;
        if (name.empty()) {
            platform::MsgBox(GetText(172), platform::vbOKOnly);
            return;
        }
        if (auto plane = FindOrAdd<korven::IWorkPlane>(planes, name, planeFound, foundPlane)) {
            SetPlane(*plane, frame);
        } else {
            TellNotSet(kPlaneNotSetText, name, i);
        }

        auto list =
            valueOr(Ref<korven::IWorkCoordinates>{}, [] { return ActiveDoc().WorkCoordinates(); });
        bool wcsFound = false;
        std::string wcsName;
        const auto foundWcs =
            list ? FindIgnoringCase<korven::IWorkCoordinate>(list, name, wcsFound, wcsName)
                 : nullptr;
        systems[static_cast<std::size_t>(i)] =
            FindOrAdd<korven::IWorkCoordinate>(list, name, wcsFound, foundWcs);
        if (const auto &wcs = systems[static_cast<std::size_t>(i)]) {
            SetSystem(*wcs, frame, i);
        } else {
            TellNotSet(kSystemNotSetText, name, i);
        }
    }

    resumeNext([] { RemoveAttributeEverywhere(kSpindleAttribute); });

    std::string failures;
    const auto operations = valueOr(std::vector<Ref<korven::IOperation>>{}, [] {
        return korven::items<korven::IOperation>(Obj(ActiveDoc().Operations()));
    });
    for (const auto &op : operations)
        AssignTurningOperation(op, systems, failures);

    if (!failures.empty())
        platform::MsgBox(std::string("Work coordinate for the following features can not be "
                                     "modified") +
                             kLineEnd + failures + kLineEnd +
                             "Manually change the work coordinates or Recreate the feature",
                         platform::vbExclamation + platform::vbOKOnly, kTurningTitle);
}

} // namespace olvek
