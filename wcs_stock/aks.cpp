// The work coordinate run: its edit block, the check that every feature has a plane, and the
// report of operations whose work coordinate system is doubtful.
#include "wcs_stock/aks.h"
#include "wcs_stock/wcs_shared.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "platform/ui/ui_driver.h"
#include "shell/commands.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "wcs_stock/aks_scope.h"
#include "wcs_stock/aks_turn.h"
#include "wcs_stock/frm_info.h"
#include "wcs_stock/frm_wcs.h"

#include <exception>

namespace olvek {

using korven::Ref;
using korven::valueOr;

std::string gWcsReport;

namespace {

constexpr int32_t kTechTypeEngraving = 705;     // krvTechTypeEngraving
constexpr int32_t kOperationsUnreadText = 1856; // "The operations of the document could not ..."
constexpr int32_t kTurningValuesRefusedText = 1924; // "The turning work coordinate settings ..."
constexpr int32_t kRunFailedText = 1934;            // "The work coordinate run failed: %1. ..."
constexpr int32_t kOperationFailedText = 1935;      // "Please check the work coordinate ..."
constexpr const char *kLineEnd = "\r\n";

// The first feature of the collection whose plane cannot be read; false after its message.
template <class Feature, class Collection> bool FeaturesHavePlanes(const Ref<Collection> &list) {
    const int32_t count = Obj(list).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto feature = list->Item(i);
        const std::string name = valueOr(
            std::string(), [&] { return Obj(korven::query<korven::IFeature>(feature)).Name(); });
        const bool readable = korven::valueOr(false, [&] {
            (void)Obj(Obj(feature).WorkPlane()).Name();
            return true;
        });
        if (!readable) {
            platform::MsgBox(GetText(175) + name, platform::vbOKOnly);
            return false;
        }
    }
    return true;
}

bool CheckFeaturePlanes() {
    auto &doc = ActiveDoc();
    return FeaturesHavePlanes<korven::IFeatureSet>(doc.FeatureSets()) &&
           FeaturesHavePlanes<korven::IFeatureChain>(doc.FeatureChains()) &&
           FeaturesHavePlanes<korven::IPtopFeature>(doc.PtopFeatures()) &&
           FeaturesHavePlanes<korven::IFreeformFeature>(doc.FreeformFeatures());
}

// What the report says about one operation's system.
struct WcsOrientation {
    std::string name; // "XYZ", or "YZX" in a lathe document
    bool right = false;
};

// Right when the system's axes and name are those of the primary orientation; anything that
// cannot be read makes it not right.
WcsOrientation OrientationOf(const Ref<korven::IOperation> &op) {
    WcsOrientation o;
    const bool lathe =
        valueOr(false, [] { return ActiveDoc().MachineType() == korven::krvMachiningModeLathe; });
    o.name = lathe ? "YZX" : "XYZ";
    o.right = valueOr(false, [&] {
        const auto system = op->WorkCoordinate();
        auto &wcs = Obj(system);
        const WcsFrame matrix = wcs.Matrix();
        const bool axes = lathe ? IsYzxOrientation(matrix) : IsXyzOrientation(matrix);
        return axes && wcs.Name() == o.name;
    });
    return o;
}

// "<name> (<key>)" and the line end.
std::string OperationTail(const Ref<korven::IOperation> &op) {
    const std::string name = valueOr(std::string(), [&] { return op->Name(); });
    const std::string key = valueOr(std::string(), [&] {
        return std::to_string(Obj(korven::query<korven::IGraphicObject>(op)).Key());
    });
    return name + " (" + key + ")" + kLineEnd;
}

void ReportSimultaneousWcs() {
    for (const auto &op : RunOperations()) {
        // An operation passed over because its technology cannot be read is named for a check.
        OperationTests tests(op);
        auto technology =
            tests.valueOr(Ref<korven::ITechnology>{}, [&] { return op->Technology(); });
        if (!tests.valueOr(false, [&] { return IsSimultaneousTechnology(technology); }))
            continue;
        const WcsOrientation orientation = OrientationOf(op);
        // A rotation type that cannot be read counts as rotating.
        const int32_t rotateType =
            valueOr(int32_t{-1}, [&] { return Obj(op->WorkCoordinate()).RotateType(); });
        if (rotateType != korven::krvWcsRotateNone)
            gWcsReport += GetText(173) + OperationTail(op);
        if (!orientation.right)
            gWcsReport += GetText(176) + orientation.name + " : " + OperationTail(op);
        if (rotateType == korven::krvWcsRotateNone && orientation.right)
            continue;
        if (!valueOr(false, [&] { return IsFeatureOnlySimultaneous(op->Feature()); }))
            gWcsReport += GetText(174) + OperationTail(op);
    }
}

void ReportEngravingWcs() {
    for (const auto &op : RunOperations()) {
        OperationTests tests(op);
        const int32_t type =
            tests.valueOr(int32_t{0}, [&] { return Obj(op->Technology()).TechnologyType(); });
        if (type != kTechTypeEngraving)
            continue;
        // Axes that cannot be read count as indexed.
        const bool indexed = valueOr(true, [&] {
            for (const auto &axis : op->GetAxes())
                if (!NearlyEqual(op->AxisValue(axis), 0))
                    return true;
            return false;
        });
        if (!indexed)
            continue;
        const WcsOrientation orientation = OrientationOf(op);
        if (orientation.right)
            gWcsReport += GetText(178) + orientation.name + " : " + OperationTail(op);
        else
            gWcsReport += GetText(177) + " : " + OperationTail(op);
    }
}

void ShowReport() {
    auto form = platform::makeForm<frmInfo>();
    form->Load();
    form->txt_info.setText(gWcsReport);
    form->Show(platform::vbModal);
}

} // namespace

std::vector<Ref<korven::IOperation>> RunOperations() {
    try {
        return korven::items<korven::IOperation>(Obj(ActiveDoc().Operations()));
    } catch (const korven::HostError &) {
        throw WcsRunStopped(GetText(kOperationsUnreadText));
    }
}

void ReportOperationFailure(const Ref<korven::IOperation> &operation,
                            const korven::HostError &error) {
    gWcsReport += Filled(kOperationFailedText, error.description()) + OperationTail(operation);
}

void ShowWcsDialog() {
    if (!HasActiveDocument())
        return;
    // The boxes show the defaults for what the file holds that they would refuse: said, so that
    // an OK does not write them over the user's values unseen.
    const std::string refused = ReadTurningWcSettings();
    if (!refused.empty() && korven::valueOr(false, [] { return IsLatheDocument(); }))
        platform::MsgBox(Filled(kTurningValuesRefusedText, refused),
                         platform::vbExclamation + platform::vbOKOnly);
    auto form = platform::makeForm<frmWCS>();
    form->Load();
    form->Show(platform::vbModal);
}

namespace {

// The turning values could not be loaded: their error goes on to the run's caller as it came.
struct TurningValuesUnread {
    std::exception_ptr error;
};

} // namespace

bool CreateWorkCoordinates() {
    auto document = Obj(gHostApp).ActiveDocument();
    // A bracket that failed to open is not closed; one that opened is never left open. Every
    // change of a run that fails is taken back, and the user is told what failed.
    bool kept = false;
    try {
        kept = InEditBlock(
            Obj(document),
            [&] {
                try {
                    ReadTurningWcSettings();
                } catch (...) {
                    throw TurningValuesUnread{std::current_exception()};
                }
                const WcsRunScope scope;
                gWcsReport.clear();
                if (CheckFeaturePlanes()) {
                    AssignOperationWorkCoordinates();
                    ReportSimultaneousWcs();
                    ReportEngravingWcs();
                    if (!gWcsReport.empty())
                        ShowReport();
                    document->Refresh();
                }
            },
            [](const korven::HostError &error) {
                platform::MsgBox(Filled(kRunFailedText, error.description()),
                                 platform::vbExclamation + platform::vbOKOnly);
            });
    } catch (const WcsRunStopped &stopped) {
        platform::MsgBox(stopped.what(), platform::vbExclamation + platform::vbOKOnly);
        return false;
    } catch (const TurningValuesUnread &unread) {
        std::rethrow_exception(unread.error);
    }
    return kept;
}

void ResetAksGlobals() {
    gWcsReport.clear();
    gRotationName.clear();
    gUsePlaneName = true;
    gKeepWcsName = false;
    gIgnoreSimultan = false;
    gOnlyPrimWCS = false;
}

} // namespace olvek
