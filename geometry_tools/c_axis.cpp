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
// several. Every hole feature the recognition made is deleted again, so none is left behind.
Ref<korven::IPoint> HolePointOf(korven::IDocument &doc, const Ref<korven::IUnknown> &faceOrLoop) {
    std::vector<Ref<korven::IUnknown>> given{faceOrLoop};
    std::vector<Ref<korven::IWorkPlane>> planes{
        Obj(doc.WorkPlanes()).Item(korven::Variant(std::string("XYZ")))};
    std::vector<Ref<korven::IPtopFeature>> made;
    Obj(doc.FeatureRecognition()).CreatePtopFeatures(given, planes, made);
    Ref<korven::IPoint> point;
    if (made.size() == 1)
        point = Obj(made[0]).Item(1);
    for (const auto &feature : made) {
        const int32_t key = Obj(korven::query<korven::IGraphicObject>(feature)).Key();
        Obj(doc.PtopFeatures()).Remove(korven::Variant(std::to_string(key)));
    }
    return point;
}

} // namespace

void OrientCAxis() {
    auto doc = Obj(gHostApp).ActiveDocument();
    // Without a document (a start from the palette) there is no selection either.
    if (!doc || Obj(Obj(doc).Group()).Count() < 1) {
        platform::MsgBox(GetText(kSelectGeometryToRotateText), platform::vbOKOnly);
        return;
    }
    // The set lives only while the command runs and holds this run's selection alone: one left
    // in a document by an older run is emptied first, and every way out deletes it.
    Ref<korven::ISelectionSet> set;
    try {
        set = GetOrCreateSelectionSet(kTurnSet);
        Obj(set).RemoveAll();
        auto group = Obj(doc).Group();
        const int32_t count = Obj(group).Count();
        for (int32_t i = 1; i <= count; ++i)
            Obj(set).Add(Obj(group).Item(i));
    } catch (const korven::HostError &) {
        RemoveTurnSet(*doc);
        throw;
    }

    const std::vector<int32_t> filter{korven::krvGraphicTypeArc, korven::krvGraphicTypeCircle,
                                      korven::krvGraphicTypePoint, korven::krvGraphicType2002,
                                      korven::krvGraphicType2004};
    Ref<korven::IUnknown> picked;
    korven::resumeNext([&] {
        Ref<korven::IUnknown> position;
        picked = Obj(doc).PickWithPosition(GetText(kPickFaceCirclePointText), filter, position);
    });
    if (!picked) {
        RemoveTurnSet(*doc);
        return;
    }

    try {
        Obj(doc).BeginTransaction();
    } catch (const korven::HostError &) {
        RemoveTurnSet(*doc);
        throw;
    }
    try {
        Obj(gHostApp).setBusy(true);
        const std::string type = HostTypeName(picked);
        // The point as the host hands it: a drawn or picked point, or an arc's or circle's centre.
        Ref<korven::IPoint> point;
        Ref<korven::IGeoPoint> centre;
        if (type == "ISolidLoop" || type == "ISolidFace")
            point = HolePointOf(*doc, picked);
        else if (type == "IArc")
            centre = Obj(korven::query<korven::IArc>(picked)).CenterPoint();
        else if (type == "ICircle")
            centre = Obj(korven::query<korven::ICircle>(picked)).CenterPoint();
        else if (type == "IPoint")
            point = korven::query<korven::IPoint>(picked);
        if (point || centre) {
            const double y = point ? point->Y() : Obj(centre).Y();
            const double z = point ? point->Z() : Obj(centre).Z();
            const double angle = AngleOf(z, y);
            auto from = Obj(doc).GetPoint(0, 0, 0);
            auto to = Obj(doc).GetPoint(5, 0, 0);
            auto axis = Obj(doc).GetSegment(from, to);
            Obj(set).Rotate(axis, -angle, 0);
            Obj(doc).Refresh();
        }
        Obj(Obj(doc).SelectionSets()).Remove(korven::Variant(kTurnSet));
        Obj(gHostApp).setBusy(false);
        Obj(doc).EndTransaction(true);
    } catch (const korven::HostError &error) {
        korven::resumeNext([&] { Obj(gHostApp).setBusy(false); });
        korven::resumeNext([&] { Obj(doc).EndTransaction(false); });
        RemoveTurnSet(*doc);
        platform::MsgBox(error.description(), platform::vbOKOnly);
    }
}

} // namespace olvek
