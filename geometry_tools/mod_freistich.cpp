#include "geometry_tools/mod_freistich.h"

#include "geometry_tools/frm_freistich.h"
#include "geometry_tools/geometry_tools.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/texts.h"

#include <cmath>
#include <optional>
#include <vector>

namespace olvek {

using korven::Obj;
using korven::Ref;

bool gGrooveOD = true;
bool gGrooveHS = true;

namespace {

constexpr int32_t kPickCornerText = 753;
constexpr int32_t kPickSecondGeometryText = 754;
constexpr int32_t kPickFirstElementText = 755;
constexpr int32_t kPickSecondElementText = 756;
constexpr int32_t kNoCornerText = 757;

// The same object seen through another interface; a type mismatch when it has none.
template <class T, class U> Ref<T> castTo(const Ref<U> &object) {
    auto cast = korven::query<T>(object);
    if (!object)
        korven::raiseError(korven::kErrObjectNotSet);
    if (!cast)
        korven::raiseError(korven::kErrTypeMismatch);
    return cast;
}

// One element of a feature chain the user picks.
Ref<korven::IGraphicObject> PickFeatureElement(korven::IDocument &doc, int32_t promptText) {
    int32_t index = 0;
    Ref<korven::IUnknown> picked;
    doc.PickElement(GetText(promptText), index, {korven::krvGraphicTypeFeatureChain}, picked);
    return Obj(castTo<korven::IFeatureChain>(picked)).Item(korven::Variant(index));
}

// The points where the two elements meet, as the host gives them; its failure goes to the
// caller.
std::vector<Ref<korven::IGeoPoint>> IntersectionOf(const Ref<korven::IGeometry> &first,
                                                   const Ref<korven::IGeometry> &second) {
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    return Obj(utility).Intersect(first, second);
}

// The end of the curve farther from the corner; a tie takes the end point.
Ref<korven::IGeoPoint> FarEnd(const Ref<korven::IGeoPoint> &corner,
                              const Ref<korven::ICurve> &curve) {
    auto start = Obj(curve).ExtremityPoint(1);
    auto end = curve->ExtremityPoint(2);
    return GetDistance(corner, end) >= GetDistance(corner, start) ? end : start;
}

// Where two picked elements meet, the groove's sides there, and the far ends of the elements.
struct PickedCorner {
    Ref<korven::IGeoPoint> corner, firstEnd, secondEnd;
};

// The corner where the two picked elements meet; nothing when they do not meet, or when a host
// call fails on the way: that failure is kept, so that the person learns of it rather than of
// elements that do not meet.
PickedCorner CornerOf(const Ref<korven::IUnknown> &first, const Ref<korven::IUnknown> &second,
                      std::optional<korven::HostError> &failure) {
    const auto a = castTo<korven::IGeometry>(first), b = castTo<korven::IGeometry>(second);
    const auto curveA = castTo<korven::ICurve>(first), curveB = castTo<korven::ICurve>(second);
    try {
        const auto points = IntersectionOf(a, b);
        if (points.empty())
            return {};
        Ref<korven::IGeoPoint> corner = points[0];
        GetCornerSides(corner, curveA, curveB, gGrooveOD, gGrooveHS);
        return {corner, FarEnd(corner, curveA), FarEnd(corner, curveB)};
    } catch (const korven::HostError &e) {
        failure = e;
        return {};
    }
}

} // namespace

void ReliefGrooveCommand() {
    gGrooveOD = true;
    gGrooveHS = true;
    int16_t InputT = 0;
    Ref<korven::IGeoPoint> corner;
    PickedCorner picked;
    // Two elements were picked, but they do not meet, or the host failed to tell where.
    bool noCorner = false;
    std::optional<korven::HostError> failure;
    // Until the dialog opens, any failure (a cancelled pick included) just ends the command.
    try {
        auto doc = Obj(gHostApp).ActiveDocument();
        Ref<korven::IUnknown> element;
        auto first =
            Obj(doc).PickWithPosition(GetText(kPickCornerText), kGroovePickFilter, element);
        if (!element) {
            auto object = castTo<korven::IGraphicObject>(first);
            if (object->GraphicObjectType() == korven::krvGraphicTypePoint) {
                corner = castTo<korven::IGeoPoint>(first);
                InputT = 1;
            }
            if (object->GraphicObjectType() == korven::krvGraphicTypeSegment) {
                Ref<korven::IUnknown> second;
                doc->Pick(GetText(kPickSecondGeometryText), {korven::krvGraphicTypeSegment},
                          second);
                picked = CornerOf(first, second, failure);
                InputT = picked.corner ? 2 : 0;
                noCorner = !picked.corner;
            }
            if (object->GraphicObjectType() == korven::krvGraphicTypeFeatureChain) {
                auto firstElement = PickFeatureElement(*doc, kPickFirstElementText);
                auto second = PickFeatureElement(*doc, kPickSecondElementText);
                picked = CornerOf(firstElement, second, failure);
                InputT = picked.corner ? 3 : 0;
                noCorner = !picked.corner;
            }
        } else {
            auto second = PickFeatureElement(*doc, kPickSecondElementText);
            picked = CornerOf(element, second, failure);
            InputT = picked.corner ? 3 : 0;
            noCorner = !picked.corner;
        }
        if (picked.corner)
            corner = picked.corner;
    } catch (const korven::HostError &) {
        return;
    }
    if (failure)
        platform::MsgBox(failure->description(), platform::vbOKOnly);
    else if (noCorner)
        platform::MsgBox(GetText(kNoCornerText), platform::vbOKOnly);
    if (InputT == 0)
        return;
    auto form = platform::makeForm<frmFreistich>();
    form->Load();
    if (picked.corner)
        form->SetPickedEnds(picked.firstEnd, picked.secondEnd);
    if (form->InitForm(corner, InputT, gGrooveOD, gGrooveHS))
        form->Show(platform::vbModal);
}

bool GetIntersection(const Ref<korven::IGeometry> &first, const Ref<korven::IGeometry> &second,
                     std::vector<Ref<korven::IGeoPoint>> &points) {
    try {
        points = IntersectionOf(first, second);
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

void GetCornerSides(const Ref<korven::IGeoPoint> &corner, const Ref<korven::ICurve> &first,
                    const Ref<korven::ICurve> &second, bool &OD, bool &HS) {
    auto f1 = FarEnd(corner, first);
    auto f2 = FarEnd(corner, second);
    HS = Obj(f1).X() > Obj(f2).X();
    OD = std::fabs(f2->Y()) > std::fabs(f1->Y());
}

double GetDistance(const Ref<korven::IGeoPoint> &a, const Ref<korven::IGeoPoint> &b) {
    const double dx = Obj(a).X() - Obj(b).X();
    const double dy = a->Y() - b->Y();
    const double dz = a->Z() - b->Z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace olvek
