#pragma once
// Module modAKS: the work coordinate run over the operations of the active document, the
// matching, naming and creation of work coordinate systems on the features' work planes, and
// the run's report.
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/operations.h"
#include "korven/technology.h"
#include "korven/work_coordinates.h"
#include "korven/work_planes.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace olvek {

using korven::WcsFrame;

// The report of the current run: emptied at its start, shown when not empty at its end.
extern std::string gWcsReport;

// Naming state, set by the pass over the operations before each SetWc.
extern std::string gRotationName; // the operation's rotation name, e.g. "C0B90"
extern bool gUsePlaneName;        // UseNameofPlane is not 2
extern bool gKeepWcsName;         // UseNameofPlane is 3: reused systems keep their names
extern bool gIgnoreSimultan;      // freeform features of simultaneous operations left alone
extern bool gOnlyPrimWCS;         // only operations on the primary system take part

// --- The run and its report.

// Stops the run: every change of it is taken back and the user is shown the text.
struct WcsRunStopped : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The document's operations. A list that cannot be read stops the run (WcsRunStopped): a run
// that went on with part of it would judge systems by the operations it saw, and report too few.
std::vector<korven::Ref<korven::IOperation>> RunOperations();

// Appends to the run's report that the host failed on the operation, with its reason: the run
// passed the operation on a guess, and the user checks its work coordinate system.
void ReportOperationFailure(const korven::Ref<korven::IOperation> &operation,
                            const korven::HostError &error);

// The tests of a pass on one operation, each with the outcome it takes when the host fails it.
// The pass goes on, but the outcome is a guess: the operation's first failure goes into the
// report, so that the user checks its system by hand.
class OperationTests {
public:
    explicit OperationTests(korven::Ref<korven::IOperation> operation)
        : op_(std::move(operation)) {}
    template <class T, class F> T valueOr(T fallback, F &&test) {
        try {
            return test();
        } catch (const korven::HostError &error) {
            tell(error);
            return fallback;
        }
    }
    template <class F> void resumeNext(F &&step) {
        try {
            step();
        } catch (const korven::HostError &error) {
            tell(error);
        }
    }

private:
    void tell(const korven::HostError &error) {
        if (!told_)
            ReportOperationFailure(op_, error);
        told_ = true;
    }
    korven::Ref<korven::IOperation> op_;
    bool told_ = false;
};

// Command 5: loads the turning values and shows the settings dialog modally.
void ShowWcsDialog();
// One run on the active document inside one edit block; rolled back on an error of its own. False
// when the run failed and was taken back (the user has been told): the document is without the
// systems the run was to set.
bool CreateWorkCoordinates();

// --- Work coordinates per operation.

void AssignOperationWorkCoordinates();
// True only in a lathe document, for the turning technology types.
bool IsTurningTechnology(const korven::Ref<korven::ITechnology> &technology);
bool IsSimultaneousTechnology(const korven::Ref<korven::ITechnology> &technology);
bool IsRtcpTechnology(const korven::Ref<korven::ITechnology> &technology);
// True unless some operation machines the feature with a technology that is not simultaneous.
bool IsFeatureOnlySimultaneous(const korven::Ref<korven::IFeature> &feature);
bool IsRotaryFaceOperation(const korven::Ref<korven::IOperation> &operation);
// Named "XYZ" ("YZX" in a lathe document), with case.
bool IsPrimaryWcs(const korven::Ref<korven::IWorkCoordinate> &wcs);
// Sets gRotationName from the operation's rotary axes and angles.
void CreateNameOfRotation(const korven::Ref<korven::IOperation> &operation);
bool ScanFeatureChain(const korven::Ref<korven::IFeatureChain> &chain);
bool ScanFeaturePtop(const korven::Ref<korven::IPtopFeature> &feature);
bool ScanFeatureSet(const korven::Ref<korven::IFeatureSet> &set);
bool ScanFreeformFeature(const korven::Ref<korven::IFreeformFeature> &feature, bool simultaneous,
                         int16_t forceXyz, bool rtcp);
// The last feature set of the document that has a member with that id; nothing when none has.
korven::Ref<korven::IFeatureSet> FindFeatureSetOf(int32_t id);

// --- Matching, naming and creation.

// The system the feature is to use on its own work plane (hidden or not): one lying on that
// plane, reused by name, reused and renamed, or new. Host errors reach the caller.
korven::Ref<korven::IWorkCoordinate> SetWc(const korven::Ref<korven::IWorkCoordinate> &previous,
                                           const korven::Ref<korven::IWorkPlane> &plane,
                                           bool simultaneous);
// The same on a plane known by its name (with case): a system on any shown plane of that name
// fits, a new one comes from the last shown; the last hidden one serves only when none is shown.
// An error when no plane has the name.
korven::Ref<korven::IWorkCoordinate> SetWc(const korven::Ref<korven::IWorkCoordinate> &previous,
                                           const std::string &planeName, bool simultaneous);
void ApplyWcsSettings(const korven::Ref<korven::IWorkCoordinate> &wcs,
                      const korven::Ref<korven::IWorkCoordinate> &previous, bool simultaneous);
bool WcsSettingsMatch(const korven::Ref<korven::IWorkCoordinate> &wcs,
                      const korven::Ref<korven::IWorkCoordinate> &previous, bool simultaneous);
// A new system from the plane; the active plane is active again afterwards, also on failure.
korven::Ref<korven::IWorkCoordinate>
CreateWcsFromPlane(const korven::Ref<korven::IWorkPlane> &plane);
// The name, or the name with the first free counter between WCS_StartChar and WCS_EndChar;
// empty when counters 1 to 65000 are all taken.
std::string UniqueWcsName(const std::string &name);
bool WcsNameExists(const std::string &name);
// The first plane, shown or hidden, named planeName (with case) lying exactly (1e-12) on frame.
korven::Ref<korven::IWorkPlane> FindPlaneByFrame(const WcsFrame &frame,
                                                 const std::string &planeName);
// The plane's origin and its U, V and W axes.
WcsFrame WorkPlaneFrame(korven::IWorkPlane &plane);
// Axes exactly those of "XYZ" / "YZX"; the origin does not count.
bool IsXyzOrientation(const WcsFrame &frame);
bool IsYzxOrientation(const WcsFrame &frame);

void ResetAksGlobals();

} // namespace olvek
