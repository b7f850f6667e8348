#include "chain_tools/offset_area.h"

#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_state.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/selection.h"
#include "korven/simulation_parts.h"
#include "platform/ui/ui_driver.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <exception>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

constexpr int32_t kOneFeatureText = 305;
constexpr int32_t kErrorTitleText = 308;
constexpr int32_t kFirstElementText = 309;
constexpr int32_t kLastElementText = 310;
constexpr const char *kPlaneErrorMessage = "Error. Cant use plane of feature";

// How the picked chain is split; the area runs forward from the first pick to the last.
enum AreaCase : int16_t {
    kNoArea = 0,      // the chain's plane could not be activated
    kElementRun = 1,  // the area lies inside the chain's own order
    kFromFirst = 2,   // closed chain, area starting at element 1
    kToLast = 3,      // closed chain, area ending at element n
    kWholeChain = 4,  // the area is all of it
    kOverClosing = 5, // closed chain, area running over the closing point
};

AreaCase DecideAreaCase(int32_t a, int32_t b, int32_t n, bool closed) {
    if (!closed)
        return kElementRun;
    if (b < a)
        return a == b + 1 ? kWholeChain : kOverClosing;
    if (a == 1)
        return b != n ? kFromFirst : kWholeChain;
    return b != n ? kElementRun : kToLast;
}

// The user's pick of an element of a feature chain or point-to-point feature; false when
// cancelled.
bool PickAreaElement(korven::IDocument &document, int32_t promptText, int32_t &index,
                     Ref<korven::IGraphicObject> &picked) {
    Ref<korven::IUnknown> object;
    korven::resumeNext([&] {
        document.PickElement(
            GetText(promptText), index,
            {korven::krvGraphicTypeFeatureChain, korven::krvGraphicTypePtopFeature}, object);
    });
    picked = query<korven::IGraphicObject>(object);
    return picked != nullptr;
}

// The working chain that element i of the split belongs to.
Ref<korven::IFeatureChain> &WorkingChainFor(int32_t i, int32_t first, int32_t last) {
    if (i < first)
        return modOffset.gOffsetBefore;
    return i <= last ? modOffset.gOffsetArea : modOffset.gOffsetAfter;
}

Ref<korven::IGeometry> CurveOf(const Ref<korven::IChainGeometry> &chain, int32_t index) {
    return query<korven::IGeometry>(Obj(Obj(chain).Item(index)).Curve());
}

// Area first .. last of the chain geometry, the segments before it and after it.
void SplitChainGeometry(const Ref<korven::IChainGeometry> &chain, int32_t first, int32_t last) {
    const int32_t m = Obj(chain).Count();
    for (int32_t i = 1; i <= m; ++i)
        AddGeometryToChain(WorkingChainFor(i, first, last), CurveOf(chain, i));
}

// Cases 1: the chain's own elements, in their order.
void SplitElements(korven::IFeatureChain &original, int32_t a, int32_t b) {
    const int32_t first = MinLong(a, b), last = MaxLong(a, b);
    const int32_t n = original.Count();
    for (int32_t i = 1; i <= n; ++i)
        AppendToWorkingChain(WorkingChainFor(i, first, last), original.Item(korven::Variant(i)));
}

// Cases 2, 3 and 5: the k elements outside the area are one run; the chain's start moves into it
// (splitting its only element when k is 1), so the area becomes one stretch of the new order.
void SplitRunRound(AreaCase areaCase, const Ref<korven::IChainGeometry> &chain, int32_t a,
                   int32_t b) {
    const int32_t n = Obj(chain).Count();
    int32_t k = 0, h = 0, startSegment = 0;
    bool split = false;
    switch (areaCase) {
    case kFromFirst:
        k = n - b;
        split = k < 2;
        h = split ? 1 : k / 2;
        startSegment = split ? n : n - h + 1;
        break;
    case kToLast:
        k = a - 1;
        split = k < 2;
        h = split ? 0 : k / 2;
        startSegment = split ? 1 : h + 1;
        break;
    default:
        k = a - b - 1;
        split = k < 2;
        h = split ? 1 : k / 2;
        startSegment = split ? b + 1 : b + h + 1;
        break;
    }
    auto point =
        GetGeoExtremity(CurveOf(chain, startSegment),
                        split ? korven::krvCurveExtremityMiddle : korven::krvCurveExtremityStart);
    auto utility = korven::createObject<korven::IChainUtility>(korven::kClassChainUtility);
    auto turned = Obj(utility).SetStartPoint(chain, point);
    const int32_t m = Obj(turned).Count();
    int32_t first = 0, last = 0;
    switch (areaCase) {
    case kFromFirst:
        first = h + 1;
        last = b + h;
        break;
    case kToLast:
        first = a - h;
        last = b - h;
        break;
    default:
        first = (m - h) + k - n + 1;
        last = m - h;
        break;
    }
    SplitChainGeometry(turned, first, last);
}

void BuildWorkingChains(AreaCase areaCase, int32_t a, int32_t b) {
    auto &original = Obj(modOffset.gOffsetOriginal);
    if (areaCase == kNoArea)
        return;
    if (areaCase == kElementRun) {
        SplitElements(original, a, b);
        return;
    }
    auto geometry = Obj(query<korven::IGraphicObject>(modOffset.gOffsetOriginal)).ChainGeometry();
    if (areaCase == kWholeChain)
        SplitChainGeometry(geometry, 1, Obj(geometry).Count());
    else
        SplitRunRound(areaCase, geometry, a, b);
}

void ShowWorkingChain(const Ref<korven::IFeatureChain> &chain, int32_t color) {
    auto object = query<korven::IGraphicObject>(chain);
    if (!object)
        return;
    korven::resumeNext([&] { object->setColor(color); });
    korven::resumeNext([&] { object->setLineType(modOffset.gOffsetLineTypeWork); });
}

// Hides the picked chain and splits it; Nothing is built on a plane that cannot be activated.
void SplitPickedChain(const Ref<korven::IGraphicObject> &picked, int32_t a, int32_t b) {
    auto &s = modOffset;
    s.gOffsetOriginal = query<korven::IFeatureChain>(picked);
    auto &original = Obj(s.gOffsetOriginal);
    // A plane that cannot even be read cannot be used either.
    const bool planeActive =
        korven::valueOr(false, [&] { return ActivateWorkPlane(Obj(original.WorkPlane()).Name()); });
    AreaCase areaCase = kNoArea;
    if (!planeActive)
        platform::MsgBox(kPlaneErrorMessage, platform::vbOKOnly);
    else
        areaCase = DecideAreaCase(a, b, original.Count(), original.IsClosed());
    HideOriginal(picked, s.gOffsetHideLayer);
    BuildWorkingChains(areaCase, a, b);
}

} // namespace

void SelectOffsetArea() {
    CleanupOffset();
    auto &s = modOffset;
    auto &document = Obj(ActiveDocument());
    int32_t a = 0, b = 0;
    Ref<korven::IGraphicObject> first, last;
    if (!PickAreaElement(document, kFirstElementText, a, first))
        return;
    if (!PickAreaElement(document, kLastElementText, b, last))
        return;
    s.gOffsetBefore = nullptr;
    s.gOffsetArea = nullptr;
    s.gOffsetAfter = nullptr;
    try {
        if (!IsSameObject(first, last)) {
            platform::MsgBox(GetText(kOneFeatureText), platform::vbOKCancel,
                             GetText(kErrorTitleText));
            return;
        }
        if (first->GraphicObjectType() == korven::krvGraphicTypeFeatureChain)
            SplitPickedChain(first, a, b);
    } catch (const korven::HostError &) {
        // Half a split is of no use: the picked chain goes back and the pieces go away.
        korven::resumeNext([] { CleanupOffset(); });
        throw;
    }
    ShowWorkingChain(s.gOffsetBefore, s.gOffsetColorBefore);
    ShowWorkingChain(s.gOffsetArea, s.gOffsetColorArea);
    ShowWorkingChain(s.gOffsetAfter, s.gOffsetColorAfter);
    korven::resumeNext([&] { document.Refresh(); });
}

} // namespace olvek
