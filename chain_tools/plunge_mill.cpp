/*
 * Turns an operation's computed toolpath into point-to-point features. The dialog's OK reads the
 * spacing and calls CreatePlungePoints, which asks for an operation and runs
 * ConvertInsideEditBlock in one edit block. There RebuildToolpathGeometry redraws each toolpath
 * move as a grouped segment or arc and finds the start point, feature recognition joins the
 * grouped pieces into feature chains, and PlaceFeature replaces each chain with a feature of
 * evenly spaced points. One running point count, shared by all chains of the run, is checked
 * against kPlungeMaxPoints; going over throws TooManyPoints, which CreatePlungePoints catches and
 * reports only after the busy state is reset.
 */
#include "chain_tools/plunge_mill.h"

#include "korven/application.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/selection.h"
#include "korven/simulation_parts.h"
#include "korven/toolpath.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/number_box.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <cmath>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

// Text ids for GetText: the prompt when the spacing box is refused, the pick prompt, and the
// too-many-points message, which is followed by the limit.
constexpr int32_t kInputOffsetText = 503;
constexpr int32_t kSelectOperationText = 504;
constexpr int32_t kTooManyPointsText = 505;

// A spacing that would give the run more points than kPlungeMaxPoints.
struct TooManyPoints {};

// How many whole spacings fit into length; beyond kPlungeMaxPoints only that it is more.
int64_t SpacedPoints(double length, double spacing) {
    // The negated test also sends a NaN quotient here, as 0/0 gives, and an infinite one, as a
    // zero spacing gives, so the cast below never sees a value beyond the limit.
    if (!(length / spacing <= static_cast<double>(kPlungeMaxPoints)))
        return kPlungeMaxPoints + 1;
    // The rounded quotient can be one off either way, so the loops settle n by the products
    // PlaceFeature uses: n spacings fit, n + 1 do not. Length 0.3 and spacing 0.1 give a quotient
    // just under 3, floor 2, and 3 × 0.1 just over 0.3, so n stays 2.
    auto n = static_cast<int64_t>(std::floor(length / spacing));
    while (static_cast<double>(n + 1) * spacing <= length)
        ++n;
    while (n > 0 && static_cast<double>(n) * spacing > length)
        --n;
    return n;
}

void SetGrouped(const Ref<korven::IUnknown> &object) {
    Obj(query<korven::IGraphicObject>(object)).setGrouped(true);
}

Ref<korven::IPoint> TransientPoint(korven::IDocument &document, const Ref<korven::IGeoPoint> &at) {
    return document.GetPoint(Obj(at).X(), at->Y(), at->Z());
}

double Distance(const Ref<korven::IPoint> &a, const Ref<korven::IPoint> &b) {
    const double dx = Obj(a).X() - Obj(b).X();
    const double dy = a->Y() - b->Y();
    const double dz = a->Z() - b->Z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// One point-to-point feature along the chain: a point every spacing from its start, its end
// when enough is left over, turned to start at the end nearer to start. made counts the points
// of the run.
void PlaceFeature(korven::IDocument &document, const Ref<korven::IFeatureChain> &chain,
                  int32_t index, double spacing, const std::string &nameStem,
                  const Ref<korven::IPoint> &start, int64_t &made) {
    const double length = Obj(chain).Length();
    // Counted by index: a sum of tiny spacings stops growing long before it reaches the length.
    const int64_t spaced = SpacedPoints(length, spacing);
    // Length 10 and spacing 3 give points at 0, 3, 6 and 9 and a rest of 1, above
    // kPlungeEndThreshold, so a point at 10 is added: five in all.
    const bool withEnd = length - static_cast<double>(spaced) * spacing > kPlungeEndThreshold;
    made += 1 + spaced + (withEnd ? 1 : 0);
    // The check comes before anything is added, so the chain that crosses the limit leaves no
    // feature of its own behind.
    if (made > kPlungeMaxPoints)
        throw TooManyPoints{};
    auto feature = Obj(document.PtopFeatures()).Add(chain->PointAtDistance(0));
    // The suffix is the chain's index in the recognised array, so names follow that array's bounds
    // rather than a count of features made.
    Obj(query<korven::IFeature>(feature)).setName(nameStem + "_" + std::to_string(index));
    for (int64_t k = 1; k <= spaced; ++k)
        Obj(feature).Add(chain->PointAtDistance(static_cast<double>(k) * spacing));
    if (withEnd)
        feature->Add(chain->PointAtDistance(length));
    SetGrouped(feature);
    // Chain ends are compared with the toolpath's start point; on a tie the feature keeps the
    // chain's direction.
    if (Distance(start, chain->Extremity(korven::krvExtremityEnd)) <
        Distance(start, chain->Extremity(korven::krvExtremityStart)))
        feature->Reverse();
    // By key: a chain of the user's may carry the same name.
    Obj(document.FeatureChains())
        .Remove(korven::Variant(Obj(query<korven::IGraphicObject>(chain)).Key()));
}

void ConvertInsideEditBlock(korven::IDocument &document, const Ref<korven::IOperation> &operation,
                            double spacing, const std::string &nameStem) {
    Obj(gHostApp).setBusy(true);
    auto &group = Obj(document.Group());
    // The group is emptied first so that it holds only the pieces rebuilt below, which are then
    // copied into the set.
    group.RemoveAll();
    Ref<korven::IPoint> start;
    RebuildToolpathGeometry(operation, start);
    auto set = Obj(document.SelectionSets()).Add("Temp for " + platform::nowText());
    const int32_t count = group.Count();
    for (int32_t i = 1; i <= count; ++i)
        Obj(set).Add(group.Item(i));
    const auto chains = Obj(document.FeatureRecognition()).CreateFeatureChains(set);
    // The pieces are handed to DeleteMembers as soon as the chains exist, before any feature is
    // placed.
    set->DeleteMembers();
    // One count for the whole run, so the limit covers all chains together, not each chain.
    int64_t made = 0;
    for (int32_t i = chains.lowerBound; i <= chains.upperBound(); ++i)
        PlaceFeature(document, chains.at(i), i, spacing, nameStem, start, made);
    // The set only carried the pieces; a second run within the same second needs its name.
    Obj(document.SelectionSets()).Remove(korven::Variant(set->Name()));
}

} // namespace

void PlungeMillCommand() {
    platform::makeForm<frmPlungeMill>()->Show(platform::vbModal);
}

void CreatePlungePoints(double spacing, const std::string &nameStem) {
    auto document = ActiveDocument();
    Ref<korven::IUnknown> picked;
    // If the pick fails inside resumeNext, picked stays empty and the query below gives no
    // operation, ending the command.
    korven::resumeNext([&] {
        Obj(document).Pick(GetText(kSelectOperationText), {korven::krvGraphicTypeOperation},
                           picked);
    });
    auto operation = query<korven::IOperation>(picked);
    if (!operation)
        return;
    // A host error takes back everything the run made, without a word.
    bool tooMany = false;
    // Only TooManyPoints is caught here; anything else that InEditBlock lets out goes on to the
    // caller.
    try {
        InEditBlock(*document,
                    [&] { ConvertInsideEditBlock(*document, operation, spacing, nameStem); });
    } catch (const TooManyPoints &) {
        tooMany = true;
    }
    // Only once the block is closed: a host that refuses this cannot leave the block open.
    korven::resumeNext([] { Obj(gHostApp).setBusy(false); });
    if (tooMany)
        platform::MsgBox(GetText(kTooManyPointsText) + std::to_string(kPlungeMaxPoints) + ".",
                         platform::vbOKOnly);
}

void RebuildToolpathGeometry(const Ref<korven::IOperation> &operation,
                             Ref<korven::IPoint> &startPoint) {
    auto &document = Obj(ActiveDocument());
    auto records = Obj(operation).ToolpathRecords();
    const int32_t count = Obj(records).Count();
    for (int32_t i = 1; i <= count; ++i) {
        korven::ToolpathRecord record;
        records->Item(i, record);
        switch (record.Kind) {
        case korven::krvToolpathRecordLine1:
        case korven::krvToolpathRecordLine2: {
            auto &segment = Obj(query<korven::IGeoSegment>(record.Geometry));
            auto made = Obj(document.Segments())
                            .Add(TransientPoint(document, segment.StartPoint()),
                                 TransientPoint(document, segment.EndPoint()));
            SetGrouped(made);
            break;
        }
        case korven::krvToolpathRecordArc1:
        case korven::krvToolpathRecordArc2: {
            auto &arc = Obj(query<korven::IGeoArc>(record.Geometry));
            auto made = Obj(document.Arcs())
                            .Add(TransientPoint(document, arc.CenterPoint()), arc.Radius(),
                                 arc.StartAngle(), arc.EndAngle());
            // The axes are copied after Add so the new arc takes the source arc's orientation as
            // well as its centre, radius and angles.
            auto u = arc.UAxis();
            auto v = arc.VAxis();
            Obj(made).setUx(Obj(u).X());
            made->setUy(u->Y());
            made->setUz(u->Z());
            made->setVx(Obj(v).X());
            made->setVy(v->Y());
            made->setVz(v->Z());
            SetGrouped(made);
            break;
        }
        // Each start record overwrites the last, and without one startPoint keeps what the caller
        // passed in.
        case korven::krvToolpathRecordStartPoint:
            startPoint = TransientPoint(document, query<korven::IGeoPoint>(record.Geometry));
            break;
        default:
            break;
        }
    }
}

// ---- frmPlungeMill

frmPlungeMill::frmPlungeMill() : Form("frmPlungeMill") {
    setCaption("PlungeMill");
    setTag("550");
    move(0, 0, 4200, 2520);
    Label1.setCaption("Creates PtoP Feature from operation");
    Label1.setTag("551");
    Label1.move(120, 120, 3855, 255);
    Label2.setCaption("Offset in mm:");
    Label2.setTag("552");
    Label2.move(120, 600, 1815, 255);
    txt_Distance.setText("5");
    txt_Distance.move(2040, 540, 1935, 315);
    Label3.setCaption("Featurename:");
    Label3.setTag("553");
    Label3.move(120, 1080, 1815, 255);
    txt_FeatureName.setText("PlungeMill");
    txt_FeatureName.move(2040, 1020, 1935, 315);
    btn_Ok.setCaption("Ok");
    btn_Ok.setTag("19");
    btn_Ok.setDefault(true);
    btn_Ok.move(120, 1620, 1815, 375);
    btn_Cancel.setCaption("Cancel");
    btn_Cancel.setTag("20");
    btn_Cancel.setCancel(true);
    btn_Cancel.move(2160, 1620, 1815, 375);
    onLoad = [this] { Form_Load(); };
    btn_Ok.onClick = [this] { btn_Ok_Click(); };
    btn_Cancel.onClick = [this] { btn_Cancel_Click(); };
}

void frmPlungeMill::Form_Load() {
    TranslateForm(*this);
}

void frmPlungeMill::btn_Ok_Click() {
    Hide();
    // An empty result means ReadNumberBox refused the box; the dialog is then unloaded without
    // running, unlike the sort dialog, which stays open.
    if (const auto spacing = ReadNumberBox(txt_Distance, Label2.Caption(), kLengthLimits,
                                           GetText(kInputOffsetText))) {
        korven::resumeNext([&] { CreatePlungePoints(*spacing, txt_FeatureName.Text()); });
        // A second busy reset, through HostAppGlobal, runs even when CreatePlungePoints fails
        // inside resumeNext.
        korven::resumeNext([] { Obj(HostAppGlobal()).setBusy(false); });
    }
    Unload();
}

void frmPlungeMill::btn_Cancel_Click() {
    Hide();
    Unload();
}

} // namespace olvek
