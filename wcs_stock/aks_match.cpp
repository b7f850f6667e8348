// Finding, configuring, naming and creating the work coordinate system of a feature's plane.
#include "wcs_stock/aks.h"
#include "wcs_stock/wcs_shared.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "korven/machine_setup.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/commands.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "wcs_stock/aks_turn.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace olvek {

using korven::Ref;

namespace {

constexpr int32_t kPlaneNotActiveAgainText = 1857; // "The work plane %1 could not be made ..."
constexpr int32_t kUnreadableSettingsText = 1859;  // "The work coordinate settings hold ..."

std::string BoolText(bool value) {
    return value ? "True" : "False";
}

int16_t WcsMode() {
    gIniFile->setSectionName(kWcsSection);
    return gIniFile->GetInt("WCS_Mode", 0);
}

// The mode that applies to a feature: the original system's values need a feature that had one,
// so a feature without a system takes the default values.
int16_t WcsModeFor(const Ref<korven::IWorkCoordinate> &previous) {
    const int16_t mode = WcsMode();
    return mode == 2 && !previous ? 0 : mode;
}

// The clearance of the document's machine setup: the lathe setup's in a lathe document, the
// mill setup's otherwise.
double SetupRotaryClearance() {
    auto &doc = ActiveDoc();
    if (doc.MachineType() == korven::krvMachiningModeLathe)
        return Obj(doc.LatheMachineSetup()).RotaryClearance();
    return Obj(doc.MillMachineSetup()).RotaryClearance();
}

// The machine name that prefixes the per-machine keys: MST10 of the lathe setup in a lathe
// document, of the mill setup in a milling document, empty in the other modes.
std::string MachineName() {
    auto &doc = ActiveDoc();
    const int32_t mode = doc.MachineType();
    std::string machine;
    if (mode == korven::krvMachiningModeLathe)
        machine = Obj(doc.LatheMachineSetup()).MST10();
    else if (mode == korven::krvMachiningModeMill)
        machine = Obj(doc.MillMachineSetup()).MST10();
    return machine;
}

using WcsValues = WcsSettingValues;

// Values stored that no box would take stop the run: nothing is written from them.
WcsValues Readable(WcsValues values) {
    if (!values.unreadable.empty())
        throw WcsRunStopped(Filled(kUnreadableSettingsText, values.unreadable));
    return values;
}

// What mode 1 applies: the plain keys.
WcsValues PlainValues() {
    return Readable(ReadPlainWcsValues("401"));
}

// What mode 3 applies: each per-machine key that is set, else the plain key.
WcsValues MachineValues() {
    return Readable(ReadMachineWcsValues(MachineName(), ReadPlainWcsValues("401")));
}

bool SameNumbers(korven::IWorkCoordinate &wcs, const WcsValues &v) {
    return wcs.RotateType() == v.rotateType && wcs.StandardNumber() == v.standard &&
           wcs.AdditionalNumber() == v.additional;
}

// The frame of the plane a system was made on: its placement without its shifts.
WcsFrame PlaneFrameOf(korven::IWorkCoordinate &wcs) {
    WcsFrame frame = wcs.Placement();
    frame.originX -= wcs.ShiftX();
    frame.originY -= wcs.ShiftY();
    frame.originZ -= wcs.ShiftZ();
    return frame;
}

bool IsExactly(double value, double expected) {
    return value == expected; // -0 equals 0
}

bool HasAxes(const WcsFrame &f, const double (&axes)[9]) {
    const double actual[9] = {f.xAxisX, f.xAxisY, f.xAxisZ, f.yAxisX, f.yAxisY,
                              f.yAxisZ, f.zAxisX, f.zAxisY, f.zAxisZ};
    for (int i = 0; i < 9; ++i)
        if (!IsExactly(actual[i], axes[i]))
            return false;
    return true;
}

} // namespace

bool IsXyzOrientation(const WcsFrame &frame) {
    static constexpr double kAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    return HasAxes(frame, kAxes);
}

bool IsYzxOrientation(const WcsFrame &frame) {
    static constexpr double kAxes[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    return HasAxes(frame, kAxes);
}

WcsFrame WorkPlaneFrame(korven::IWorkPlane &p) {
    return WcsFrame{p.X(),  p.Y(),  p.Z(),  p.Ux(), p.Uy(), p.Uz(),
                    p.Vx(), p.Vy(), p.Vz(), p.Wx(), p.Wy(), p.Wz()};
}

namespace {

struct PlaneCandidate {
    Ref<korven::IWorkPlane> plane;
    WcsFrame frame;
};

// The planes named planeName (with case) and their frames, in the document's order; hidden ones
// too. The walk ends at a plane that cannot be read.
std::vector<PlaneCandidate> PlanesNamed(const std::string &planeName) {
    std::vector<PlaneCandidate> found;
    try {
        auto planes = ActiveDoc().WorkPlanes();
        const int32_t count = Obj(planes).Count();
        for (int32_t i = 1; i <= count; ++i) {
            auto plane = planes->Item(i);
            auto &p = Obj(plane);
            if (p.Name() != planeName)
                continue;
            found.push_back({plane, WorkPlaneFrame(p)});
        }
    } catch (const korven::HostError &) {
    }
    return found;
}

bool SameFrame(const WcsFrame &a, const WcsFrame &b) {
    const double x[12] = {a.originX, a.originY, a.originZ, a.xAxisX, a.xAxisY, a.xAxisZ,
                          a.yAxisX,  a.yAxisY,  a.yAxisZ,  a.zAxisX, a.zAxisY, a.zAxisZ};
    const double y[12] = {b.originX, b.originY, b.originZ, b.xAxisX, b.xAxisY, b.xAxisZ,
                          b.yAxisX,  b.yAxisY,  b.yAxisZ,  b.zAxisX, b.zAxisY, b.zAxisZ};
    for (int i = 0; i < 12; ++i)
        if (!NearlyEqualStrict(x[i], y[i]))
            return false;
    return true;
}

} // namespace

Ref<korven::IWorkPlane> FindPlaneByFrame(const WcsFrame &frame, const std::string &planeName) {
    for (const auto &candidate : PlanesNamed(planeName))
        if (SameFrame(candidate.frame, frame))
            return candidate.plane;
    return nullptr;
}

bool WcsNameExists(const std::string &name) {
    auto wcsList = ActiveDoc().WorkCoordinates();
    const int32_t count = Obj(wcsList).Count();
    for (int32_t i = 1; i <= count; ++i)
        if (Obj(wcsList->Item(i)).Name() == name)
            return true;
    return false;
}

std::string UniqueWcsName(const std::string &name) {
    gIniFile->setSectionName(kWcsSection);
    const std::string start = gIniFile->GetString("WCS_StartChar", " (");
    const std::string end = gIniFile->GetString("WCS_EndChar", ")");
    if (!WcsNameExists(name))
        return name;
    for (int32_t n = 1; n <= 65000; ++n) {
        std::string candidate = name + start + std::to_string(n) + end;
        if (!WcsNameExists(candidate))
            return candidate;
    }
    return std::string();
}

bool WcsSettingsMatch(const Ref<korven::IWorkCoordinate> &wcs,
                      const Ref<korven::IWorkCoordinate> &previous, bool simultaneous) {
    const int16_t mode = WcsModeFor(previous);
    auto &w = Obj(wcs);
    if (simultaneous) {
        const bool lathe = IsLatheDocument();
        const WcsFrame matrix = w.Matrix();
        const bool result = w.RotateType() == korven::krvWcsRotateNone &&
                            (lathe ? IsYzxOrientation(matrix) : IsXyzOrientation(matrix));
        DebugPrint(std::string("Check Orientation Set WCS Mode 0: ") + (lathe ? "YZX" : "XYZ") +
                   " " + BoolText(result));
        return result;
    }
    bool result = false;
    switch (mode) {
    case 0:
        result = w.RotateType() == korven::krvWcsRotatePointAndOrientation;
        DebugPrint("Check Orientation Set WCS Mode 0: " + BoolText(result));
        return result;
    case 1:
        result = SameNumbers(w, PlainValues());
        DebugPrint("Check Orientation Set WCS Mode 1" + BoolText(result));
        return result;
    case 2: {
        auto &p = Obj(previous);
        result = w.RotateType() == p.RotateType() && w.StandardNumber() == p.StandardNumber() &&
                 w.AdditionalNumber() == p.AdditionalNumber();
        DebugPrint("Check Orientation Set WCS Mode 2" + BoolText(result));
        return result;
    }
    case 3:
        result = SameNumbers(w, MachineValues());
        DebugPrint("Check Orientation Set WCS Mode 3" + BoolText(result));
        return result;
    default:
        return false;
    }
}

namespace {

// What the mode gives a system, read before it is given; a value left unset is not changed.
struct WcsSettingsToApply {
    std::optional<double> clearance;
    std::optional<int32_t> rotateType, standard, additional;
    const char *trace = nullptr;
};

WcsSettingsToApply SettingsToApply(const Ref<korven::IWorkCoordinate> &previous,
                                   bool simultaneous) {
    const int16_t mode = WcsModeFor(previous);
    WcsSettingsToApply s;
    auto all = [&s](const WcsValues &v) {
        s.clearance = v.clearance;
        s.rotateType = v.rotateType;
        s.standard = v.standard;
        s.additional = v.additional;
    };
    if (simultaneous) {
        s.clearance = SetupRotaryClearance();
        s.rotateType = korven::krvWcsRotateNone;
        s.trace = "SetWc Orientation Set WCS Mode 0 Simultan ";
        return s;
    }
    switch (mode) {
    case 0: {
        const int32_t machining = ActiveDoc().MachineType();
        if (machining == korven::krvMachiningModeLathe || machining == korven::krvMachiningModeMill)
            s.clearance = SetupRotaryClearance();
        s.rotateType = korven::krvWcsRotatePointAndOrientation;
        s.trace = "SetWc Orientation Set WCS Mode 0";
        break;
    }
    case 1:
        all(PlainValues());
        s.trace = "SetWc Orientation Set WCS Mode 1";
        break;
    case 2: {
        auto &p = Obj(previous);
        all({p.RotaryClearance(), p.RotateType(), p.StandardNumber(), p.AdditionalNumber(), {}});
        s.trace = "SetWc Orientation Set WCS Mode 2";
        break;
    }
    case 3:
        all(MachineValues());
        s.trace = "SetWc Orientation Set WCS Mode 3";
        break;
    default:
        break;
    }
    return s;
}

void SetSettings(korven::IWorkCoordinate &w, const WcsSettingsToApply &s) {
    if (s.clearance)
        w.setRotaryClearance(*s.clearance);
    if (s.rotateType)
        w.setRotateType(*s.rotateType);
    if (s.standard)
        w.setStandardNumber(*s.standard);
    if (s.additional)
        w.setAdditionalNumber(*s.additional);
    if (s.trace)
        DebugPrint(s.trace);
}

} // namespace

void ApplyWcsSettings(const Ref<korven::IWorkCoordinate> &wcs,
                      const Ref<korven::IWorkCoordinate> &previous, bool simultaneous) {
    auto &w = Obj(wcs);
    SetSettings(w, SettingsToApply(previous, simultaneous));
}

Ref<korven::IWorkCoordinate> CreateWcsFromPlane(const Ref<korven::IWorkPlane> &plane) {
    auto &doc = ActiveDoc();
    auto remembered = doc.ActiveWorkPlane();
    // A plane that cannot be made active again would leave the feature's plane active for what
    // the user draws next: the run stops and is taken back.
    auto reactivate = [&] {
        if (!remembered)
            return;
        try {
            remembered->Activate();
        } catch (const korven::HostError &) {
            const std::string name =
                korven::valueOr(std::string(), [&] { return remembered->Name(); });
            throw WcsRunStopped(Filled(kPlaneNotActiveAgainText, name));
        }
    };
    auto &p = Obj(plane);
    p.Activate();
    // Whatever fails from here on, the feature's plane must not stay active.
    Ref<korven::IWorkCoordinate> wcs;
    try {
        doc.Update();
        doc.Refresh();
        std::string name = p.Name();
        if (!gRotationName.empty() && !gUsePlaneName)
            name = gRotationName;
        name = UniqueWcsName(name);
        auto wcsList = doc.WorkCoordinates();
        wcs = Obj(wcsList).Add(name);
        const std::string given = Obj(wcs).Name();
        if (given != name) {
            DebugPrint("Warning: Wrong WCS " + name + " -> " + given);
            Ref<korven::IWorkCoordinate> named;
            const int32_t count = wcsList->Count();
            for (int32_t i = 1; i <= count; ++i) {
                auto candidate = wcsList->Item(i);
                if (Obj(candidate).Name() == name)
                    named = candidate;
            }
            if (named)
                wcs = named;
            else
                platform::MsgBox("Error: Cant create WorkCoordinate from Plane :" + p.Name() +
                                     " Please check all features manually",
                                 platform::vbOKOnly);
        }
    } catch (const korven::HostError &) {
        reactivate();
        throw;
    }
    reactivate();
    return wcs;
}

namespace {

// Who machines in the system of that name: 5-axis surfaces (freeform features whose operation's
// technology is simultaneous), turning features and other features, by the document's operations
// as they stand. An operation that cannot be read counts as another feature's; a list of
// operations that cannot be read stops the run.
struct Holders {
    bool surfaces = false;
    bool turning = false;
    bool others = false;
};

Holders HoldersOf(const std::string &name) {
    Holders holders;
    for (const auto &op : RunOperations()) {
        try {
            auto system = op->WorkCoordinate();
            if (!system || system->Name() != name)
                continue;
            auto technology = op->Technology();
            if (IsTurningTechnology(technology)) {
                holders.turning = true;
                continue;
            }
            auto feature = korven::query<korven::IGraphicObject>(op->Feature());
            const bool surface =
                feature && feature->GraphicObjectType() == korven::krvGraphicTypeFreeformFeature &&
                IsSimultaneousTechnology(technology);
            (surface ? holders.surfaces : holders.others) = true;
        } catch (const korven::HostError &) {
            holders.others = true;
        }
    }
    return holders;
}

// What a kind of feature has a system give the machine: the clearance and rotation type the run
// sets, or the system's own where the mode leaves one as it is.
struct Needs {
    double clearance = 0;
    int32_t rotateType = 0;
    bool operator==(const Needs &) const = default;
};

Needs NeedsOf(korven::IWorkCoordinate &w, const WcsSettingsToApply &s) {
    return {s.clearance ? *s.clearance : w.RotaryClearance(),
            s.rotateType ? *s.rotateType : w.RotateType()};
}

// The planes a system may lie on to fit, and the plane a new one is made from.
struct WcsPlanes {
    std::string name;
    std::vector<WcsFrame> frames;
    Ref<korven::IWorkPlane> source;
};

// The work plane of a feature of any kind that has one.
Ref<korven::IWorkPlane> FeaturePlane(const Ref<korven::IFeature> &feature) {
    if (auto chain = korven::query<korven::IFeatureChain>(feature))
        return chain->WorkPlane();
    if (auto ptop = korven::query<korven::IPtopFeature>(feature))
        return ptop->WorkPlane();
    if (auto set = korven::query<korven::IFeatureSet>(feature))
        return set->WorkPlane();
    if (auto freeform = korven::query<korven::IFreeformFeature>(feature))
        return freeform->WorkPlane();
    return nullptr;
}

// Whether every operation machining in the system of that name machines a feature on one of the
// planes; one that cannot be read, or has no feature, does not.
bool OnlyFeaturesOn(const std::string &name, const WcsPlanes &planes) {
    for (const auto &op : RunOperations()) {
        try {
            auto system = op->WorkCoordinate();
            if (!system || system->Name() != name)
                continue;
            auto plane = FeaturePlane(op->Feature());
            if (!plane || plane->Name() != planes.name)
                return false;
            const WcsFrame frame = WorkPlaneFrame(*plane);
            if (std::none_of(planes.frames.begin(), planes.frames.end(),
                             [&](const WcsFrame &f) { return SameFrame(f, frame); }))
                return false;
        } catch (const korven::HostError &) {
            return false;
        }
    }
    return true;
}

Ref<korven::IWorkCoordinate> SetWcOn(const Ref<korven::IWorkCoordinate> &previous,
                                     const WcsPlanes &planes, bool simultaneous) {
    const std::string &planeName = planes.name;
    DebugPrint("SetWc Orientation and Name " + planeName);
    const std::string wanted = (gRotationName.empty() || gUsePlaneName) ? planeName : gRotationName;
    auto wcsList = ActiveDoc().WorkCoordinates();
    auto onPlane = [&](korven::IWorkCoordinate &w) {
        const WcsFrame frame = PlaneFrameOf(w);
        return std::any_of(planes.frames.begin(), planes.frames.end(),
                           [&](const WcsFrame &f) { return SameFrame(f, frame); });
    };

    // Reuse with a test of a system's settings: first a system on the plane with the wanted
    // name, then any on the plane, renamed when its name does not hold the wanted one.
    auto reuse = [&](auto &&fits, const std::string &trace) -> Ref<korven::IWorkCoordinate> {
        int32_t count = Obj(wcsList).Count();
        for (int32_t i = 1; i <= count; ++i) {
            auto wcs = wcsList->Item(i);
            auto &w = Obj(wcs);
            if (!onPlane(w))
                continue;
            if (w.Name() == wanted && fits(wcs)) {
                DebugPrint("SetWc Orientation and Name Set to " + w.Name());
                ApplyWcsSettings(wcs, previous, simultaneous);
                return wcs;
            }
        }
        DebugPrint(trace + planeName);
        count = wcsList->Count();
        for (int32_t i = 1; i <= count; ++i) {
            auto wcs = wcsList->Item(i);
            auto &w = Obj(wcs);
            if (!onPlane(w))
                continue;
            if (!fits(wcs))
                continue;
            DebugPrint("SetWc Orientation Set to " + w.Name());
            ApplyWcsSettings(wcs, previous, simultaneous);
            if (w.Name().find(wanted) == std::string::npos && !gKeepWcsName)
                w.setName(UniqueWcsName(wanted));
            return wcs;
        }
        return nullptr;
    };
    // Which systems the feature may take, besides what the mode asks of their settings.
    std::optional<WcsSettingsToApply> ours;
    auto our = [&]() -> const WcsSettingsToApply & {
        if (!ours)
            ours = SettingsToApply(previous, simultaneous);
        return *ours;
    };
    auto changes = [&](korven::IWorkCoordinate &w) {
        return our().clearance && w.RotaryClearance() != *our().clearance;
    };
    const std::string own = previous ? Obj(previous).Name() : std::string();
    const bool lathe = IsLatheDocument();
    auto mayTake = [&](const Ref<korven::IWorkCoordinate> &candidate) {
        auto &w = Obj(candidate);
        const std::string name = w.Name();
        std::optional<Holders> held;
        auto holders = [&]() -> const Holders & {
            if (!held)
                held = HoldersOf(name);
            return *held;
        };
        // A spindle's system is the turning step's, whether or not turning features hold it yet.
        // The step makes its systems without rotation.
        const bool rotating = w.RotateType() != korven::krvWcsRotateNone;
        if (lathe && !rotating && (IsSpindlePlace(name, w.Matrix()) || holders().turning))
            return false;
        // Kinds of feature that need different clearances or rotation types never share a
        // system. One that both hold stays with the other features and the 5-axis surface
        // leaves it, whichever operation comes first; one that only 5-axis surfaces hold is
        // left to them.
        // Kinds that need other rotation types never keep one system: once either has set its
        // own, the system fails the other's test. So only the clearance can set them apart.
        auto needsDiffer = [&] {
            const Needs mine = NeedsOf(w, our());
            const Needs theirs = NeedsOf(w, SettingsToApply(candidate, !simultaneous));
            return mine.rotateType == theirs.rotateType && mine.clearance != theirs.clearance;
        };
        // (The operations are walked only where the answer depends on who holds the system.) A
        // 3-axis feature may take a system that no 5-axis surface keeps, as they keep only
        // systems without rotation, and one it leaves as it is.
        if (!simultaneous)
            return rotating || NeedsOf(w, our()) == NeedsOf(w, {}) ||
                   !(needsDiffer() && holders().surfaces && !holders().others);
        if (needsDiffer() && holders().others)
            return false;
        // A system no 5-axis surface holds, that is not this feature's, the run did not make for
        // surfaces: the user's, or another kind's that no operation holds any more. It serves
        // only as it is, keeping its name and clearance (a surface sets no numbers).
        if (name == own ||
            (!changes(w) && (gKeepWcsName || name.find(wanted) != std::string::npos)))
            return true;
        return holders().surfaces;
    };
    if (auto wcs = reuse(
            [&](const Ref<korven::IWorkCoordinate> &w) {
                return WcsSettingsMatch(w, previous, simultaneous) && mayTake(w);
            },
            "SetWc Orientation "))
        return wcs;
    // A simultaneous feature whose plane is turned away from the main orientation has no system
    // that matches. Rather than make a new one at every run it takes again a system without
    // rotation that is its own or already has the machine's clearance, so that no clearance
    // another feature or the user set is changed.
    if (simultaneous) {
        if (auto taken = reuse(
                [&](const Ref<korven::IWorkCoordinate> &candidate) {
                    auto &w = Obj(candidate);
                    if (w.RotateType() != korven::krvWcsRotateNone)
                        return false;
                    if (w.Name() != own && changes(w))
                        return false;
                    return mayTake(candidate);
                },
                "SetWc Made Before "))
            return taken;
    }

    // The feature's own system, named for the plane, may lie elsewhere now: the origin or the
    // plane moved since the run made it. When only features on this plane machine in it, it is
    // set onto the plane again rather than left behind, unused, with the numbers a new one gets.
    if (previous && planes.source) {
        auto &p = Obj(previous);
        if (!onPlane(p) && p.Name().find(wanted) != std::string::npos &&
            WcsSettingsMatch(previous, previous, simultaneous) && mayTake(previous) &&
            OnlyFeaturesOn(p.Name(), planes)) {
            DebugPrint("SetWc Moved onto " + planeName + ": " + p.Name());
            p.setMatrix(WorkPlaneFrame(*planes.source));
            ApplyWcsSettings(previous, previous, simultaneous);
            return previous;
        }
    }

    // A new system from the plane.
    DebugPrint("SetWc New " + planeName);
    // The settings are read before the system is made: a system whose settings cannot be had
    // would stay in the document with no feature on it.
    const WcsSettingsToApply settings = SettingsToApply(previous, simultaneous);
    auto wcs = CreateWcsFromPlane(planes.source);
    DebugPrint("SetWc Orientation Set to " + Obj(wcs).Name());
    SetSettings(*wcs, settings);
    return wcs;
}

} // namespace

Ref<korven::IWorkCoordinate> SetWc(const Ref<korven::IWorkCoordinate> &previous,
                                   const Ref<korven::IWorkPlane> &plane, bool simultaneous) {
    // Only the feature's own plane counts, hidden or not: another plane of the same name (an old
    // one hidden, a new one drawn) lies elsewhere, and its system would machine the feature there.
    auto &p = Obj(plane);
    return SetWcOn(previous, {p.Name(), {WorkPlaneFrame(p)}, plane}, simultaneous);
}

Ref<korven::IWorkCoordinate> SetWc(const Ref<korven::IWorkCoordinate> &previous,
                                   const std::string &planeName, bool simultaneous) {
    // Known by its name alone, the plane is one the user sees: a system on any shown plane of
    // that name fits, and a new one comes from the last of them. A hidden plane stands in only
    // when none is shown.
    WcsPlanes shown{planeName, {}, nullptr};
    WcsPlanes last{planeName, {}, nullptr};
    auto planes = ActiveDoc().WorkPlanes();
    const int32_t planeCount = Obj(planes).Count();
    for (int32_t i = 1; i <= planeCount; ++i) {
        auto candidate = planes->Item(i);
        auto &p = Obj(candidate);
        if (p.Name() != planeName)
            continue;
        const WcsFrame frame = WorkPlaneFrame(p);
        last.frames = {frame};
        last.source = candidate;
        if (p.Visible()) {
            shown.frames.push_back(frame);
            shown.source = candidate;
        }
    }
    if (!last.source)
        korven::raiseError(korven::kErrObjectNotSet);
    return SetWcOn(previous, shown.source ? shown : last, simultaneous);
}

} // namespace olvek
