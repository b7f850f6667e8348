// Command 26: turns the selection about the X axis so that a picked point, the centre of a
// picked arc or circle, or the hole the host finds in a picked face or loop lies on +Y.
#include "geometry_tools/geometry_tools.h"
#include "korven/application.h"
#include "korven/constants.h"
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/simulation_parts.h"
#include "korven/solids.h"
#include "korven/work_planes.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <string>
#include <vector>

namespace olvek {

using korven::Obj;
using korven::Ref;

namespace {

constexpr const char *kTurnSet = "TurnSolid";
constexpr int32_t kSelectGeometryToRotateText = 1353;
constexpr int32_t kPickFaceCirclePointText = 1354;
constexpr int32_t kNoHoleFoundText = 1782;

// The interface the host reports the picked object as: a loop or face of a solid, or a drawn
// arc, circle or point by its graphic type; empty for anything else.
std::string HostTypeName(const Ref<korven::IUnknown> &object) {
    if (korven::query<korven::ISolidLoop>(object))
        return "ISolidLoop";
    if (korven::query<korven::ISolidFace>(object))
        return "ISolidFace";
    auto drawn = korven::query<korven::IGraphicObject>(object);
    if (!drawn)
        return {};
    switch (drawn->GraphicObjectType()) {
    case korven::krvGraphicTypeArc:
        return "IArc";
    case korven::krvGraphicTypeCircle:
        return "ICircle";
    case korven::krvGraphicTypePoint:
        return "IPoint";
    default:
        return {};
    }
}

void RemoveTurnSet(korven::IDocument &doc) {
    korven::resumeNext([&] { Obj(doc.SelectionSets()).Remove(korven::Variant(kTurnSet)); });
}

// The point of the single hole the host recognises in the face or loop; nothing for none or
// several, with holes telling how many. Every hole feature the recognition made is deleted
// again, so none is left behind.
Ref<korven::IPoint> HolePointOf(korven::IDocument &doc, const Ref<korven::IUnknown> &faceOrLoop,
                                std::size_t &holes) {
    std::vector<Ref<korven::IUnknown>> given{faceOrLoop};
    std::vector<Ref<korven::IWorkPlane>> planes{
        Obj(doc.WorkPlanes()).Item(korven::Variant(std::string("XYZ")))};
    std::vector<Ref<korven::IPtopFeature>> made;
    Obj(doc.FeatureRecognition()).CreatePtopFeatures(given, planes, made);
    holes = made.size();
    Ref<korven::IPoint> point;
    if (made.size() == 1)
        point = Obj(made[0]).Item(1);
    for (const auto &feature : made) {
        const int32_t key = Obj(korven::query<korven::IGraphicObject>(feature)).Key();
        Obj(doc.PtopFeatures()).Remove(korven::Variant(std::to_string(key)));
    }
    return point;
}

// Turns the selection about the X axis so that a point at (y, z) comes to lie on +Y.
void TurnSelection(korven::IDocument &doc, double y, double z) {
    const double angle = AngleOf(z, y);
    auto set = GetOrCreateSelectionSet(kTurnSet);
    Obj(set).RemoveAll();
    auto group = doc.Group();
    const int32_t count = Obj(group).Count();
    for (int32_t i = 1; i <= count; ++i)
        Obj(set).Add(group->Item(i));
    auto from = doc.GetPoint(0, 0, 0);
    auto to = doc.GetPoint(5, 0, 0);
    auto axis = doc.GetSegment(from, to);
    Obj(set).Rotate(axis, -angle, 0);
    doc.Refresh();
    Obj(doc.SelectionSets()).Remove(korven::Variant(kTurnSet));
}

} // namespace

void OrientCAxis() {
    auto doc = Obj(gHostApp).ActiveDocument();
    // Without a document (a start from the palette) there is no selection either.
    if (!doc || Obj(Obj(doc).Group()).Count() < 1) {
        platform::MsgBox(GetText(kSelectGeometryToRotateText), platform::vbOKOnly);
        return;
    }

    const std::vector<int32_t> filter{korven::krvGraphicTypeArc, korven::krvGraphicTypeCircle,
                                      korven::krvGraphicTypePoint, korven::krvGraphicType2002,
                                      korven::krvGraphicType2004};
    Ref<korven::IUnknown> picked;
    korven::resumeNext([&] {
        Ref<korven::IUnknown> position;
        picked = Obj(doc).PickWithPosition(GetText(kPickFaceCirclePointText), filter, position);
    });
    if (!picked)
        return;
    const std::string type = HostTypeName(picked);
    const bool faceOrLoop = type == "ISolidLoop" || type == "ISolidFace";
    if (type.empty())
        return;

    // The set of what turns is made inside the block, so that the host's undo of the turn does
    // not bring it back; the block also takes back the features the hole recognition makes.
    Obj(doc).BeginTransaction();
    try {
        Obj(gHostApp).setBusy(true);
        // The point as the host hands it: a drawn or picked point, or an arc's or circle's centre.
        Ref<korven::IPoint> point;
        Ref<korven::IGeoPoint> centre;
        std::size_t holes = 0;
        if (faceOrLoop)
            point = HolePointOf(*doc, picked, holes);
        else if (type == "IArc")
            centre = Obj(korven::query<korven::IArc>(picked)).CenterPoint();
        else if (type == "ICircle")
            centre = Obj(korven::query<korven::ICircle>(picked)).CenterPoint();
        else
            point = korven::query<korven::IPoint>(picked);
        const bool turns = point || centre;
        if (turns)
            TurnSelection(*doc, point ? point->Y() : Obj(centre).Y(),
                          point ? point->Z() : Obj(centre).Z());
        Obj(gHostApp).setBusy(false);
        // Nothing turned leaves nothing to undo.
        Obj(doc).EndTransaction(turns);
        if (faceOrLoop && holes == 0)
            platform::MsgBox(GetText(kNoHoleFoundText), platform::vbOKOnly);
    } catch (const korven::HostError &error) {
        korven::resumeNext([&] { Obj(gHostApp).setBusy(false); });
        RollBackEditBlock(Obj(doc));
        RemoveTurnSet(*doc);
        platform::MsgBox(error.description(), platform::vbOKOnly);
    }
}

} // namespace olvek
