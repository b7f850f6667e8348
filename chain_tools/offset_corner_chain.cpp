// The offset wizard's working chains round a corner: the side a corner is made on, its markers,
// the snapshot the end corner starts from, and the corner buttons that need no host construction.
#include "chain_tools/offset_corner_parts.h"
#include "chain_tools/offset_corners.h"
#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_state.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "platform/com.h"
#include "platform/ui/ui_driver.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;
using korven::Variant;
using namespace offset_corner;

namespace {

constexpr int32_t kNewEndElementText = 303;
constexpr int32_t kNewStartElementText = 304;
constexpr int32_t kPickBeforeText = 306;
constexpr int32_t kPickAfterText = 307;
constexpr int32_t kErrorTitleText = 308;
constexpr const char *kSnapshotName = "TempS";

} // namespace

namespace offset_corner {

// Each field comes from modOffset for the chosen corner: the start works between the chain before
// the area and the host's offset (gOffsetResult), and the end works between the chain after the
// area and the snapshot the start corner left.
Side SideOf(CornerSide which) {
    if (which == CornerSide::Start)
        return {which,
                modOffset.gOffsetBefore,
                modOffset.gOffsetBeforeKept,
                modOffset.gOffsetStartIndex,
                modOffset.gOffsetResult,
                modOffset.gOffsetColorBefore};
    return {which,
            modOffset.gOffsetAfter,
            modOffset.gOffsetAfterKept,
            modOffset.gOffsetEndIndex,
            modOffset.gOffsetStartSnapshot,
            modOffset.gOffsetColorAfter};
}

void Refresh() {
    Obj(ActiveDocument()).Refresh();
}
Ref<korven::IGraphicObject> ElementOf(const Ref<korven::IFeatureChain> &chain, int32_t index) {
    return Obj(chain).Item(Variant(index));
}

void AppendElements(Ref<korven::IFeatureChain> &chain, const Ref<korven::IFeatureChain> &from,
                    int32_t first, int32_t last) {
    for (int32_t i = first; i <= last; ++i)
        AppendToWorkingChain(chain, ElementOf(from, i));
}

Ref<korven::IFeatureChain> NewChainAt(const Ref<korven::IPoint> &start) {
    return Obj(Obj(ActiveDocument()).FeatureChains()).Add(start);
}

// Both chains are rebuilt by the corner, so they are recoloured every time: the kept part in its
// side's colour, and the offset chain in the offset line type with the area colour.
void ColorCorner(const Side &side) {
    if (side.kept)
        Obj(query<korven::IGraphicObject>(side.kept)).setColor(side.keptColor);
    if (modOffset.gOffsetChain) {
        auto &chain = Obj(query<korven::IGraphicObject>(modOffset.gOffsetChain));
        chain.setLineType(modOffset.gOffsetLineTypeOffset);
        chain.setColor(modOffset.gOffsetColorArea);
    }
}

// The marker is a copy of the element, so deleting it leaves the chain untouched.
Ref<korven::IGraphicObject> MakeMarker(const Ref<korven::IGraphicObject> &element, int32_t weight) {
    auto marker = CopyGraphicObject(element);
    Obj(marker).setColor(modOffset.gOffsetColorMarker);
    marker->setLineWeight(weight);
    return marker;
}

// New document points are made from the coordinates, so the segment keeps no reference to the
// extremity objects of the elements it joins.
Ref<korven::ISegment> TransientSegment(const Ref<korven::IPoint> &from,
                                       const Ref<korven::IPoint> &to) {
    auto &document = Obj(ActiveDocument());
    auto start = document.GetPoint(Obj(from).X(), from->Y(), from->Z());
    auto end = document.GetPoint(Obj(to).X(), to->Y(), to->Z());
    return document.GetSegment(start, end);
}

} // namespace offset_corner

// Returns false without building anything when the two open ends already intersect, because a
// segment is only needed across a real gap; ResetCorner has already run either way.
bool ConnectCorner(CornerSide which) {
    const Side side = SideOf(which);
    ResetCorner(which);
    // The open end before the gap and the open end after it.
    auto before = side.start() ? ElementOf(modOffset.gOffsetBefore, modOffset.gOffsetStartIndex)
                               : ElementOf(modOffset.gOffsetChain, CountOf(modOffset.gOffsetChain));
    auto after = side.start() ? ElementOf(modOffset.gOffsetChain, 1)
                              : ElementOf(modOffset.gOffsetAfter, modOffset.gOffsetEndIndex);
    // At the start the gap lies between the chosen element of the chain before and the offset's
    // first element; at the end it lies between the offset's last element and the chosen element
    // of the chain after.
    if (GeometriesIntersect(query<korven::IGeometry>(before), query<korven::IGeometry>(after)))
        return false;
    auto from = GetObjectExtremity(before, korven::krvExtremityEnd);
    auto segment = TransientSegment(from, GetObjectExtremity(after, korven::krvExtremityStart));

    // The kept chain and the offset chain are built again from their sources: the chain before (or
    // after) the area, and gOffsetResult (or the snapshot). This lets repeated corners replace
    // each other instead of piling up.
    DeleteWorkingChain(side.kept);
    DeleteWorkingChain(modOffset.gOffsetChain);
    if (side.start()) {
        AppendElements(modOffset.gOffsetBeforeKept, modOffset.gOffsetBefore, 1,
                       modOffset.gOffsetStartIndex);
        modOffset.gOffsetChain = NewChainAt(segment->Extremity(korven::krvExtremityStart));
        modOffset.gOffsetChain->Add(segment);
        AppendElements(modOffset.gOffsetChain, modOffset.gOffsetResult, 1,
                       CountOf(modOffset.gOffsetResult));
    } else {
        AppendElements(modOffset.gOffsetAfterKept, modOffset.gOffsetAfter,
                       modOffset.gOffsetEndIndex, CountOf(modOffset.gOffsetAfter));
        AppendElements(modOffset.gOffsetChain, modOffset.gOffsetStartSnapshot, 1,
                       CountOf(modOffset.gOffsetStartSnapshot));
        // The snapshot may have been empty, so the offset chain is created here at the segment's
        // start when the appends made none.
        if (!modOffset.gOffsetChain)
            modOffset.gOffsetChain = NewChainAt(segment->Extremity(korven::krvExtremityStart));
        modOffset.gOffsetChain->Add(segment);
    }
    ColorCorner(side);
    Refresh();
    // After a start corner, the snapshot records the offset with its connecting segment. Setting
    // gSnapshotCornerElements to 1 marks that segment as the start corner's only piece, so the end
    // corner treats snapshot element 2 as the offset element the start corner left.
    if (side.start()) {
        SnapshotOffsetChain();
        gSnapshotCornerElements = 1;
    }
    return true;
}

// Nothing is shown when that side has no chain beside the area. By default the start corner joins
// the last element of the chain before, and the end corner joins the first element of the chain
// after.
void ShowCorner(CornerSide which) {
    const Side side = SideOf(which);
    if (!side.part)
        return;
    // The end corner always works from a snapshot. Without a start corner, the snapshot is simply
    // the current offset.
    if (!side.start() && !modOffset.gOffsetStartSnapshot)
        SnapshotOffsetChain();
    ResetCorner(which);
    DeleteMarker(modOffset.gOffsetMarkerIn);
    DeleteMarker(modOffset.gOffsetMarkerOut);
    if (side.start()) {
        modOffset.gOffsetStartIndex = CountOf(modOffset.gOffsetBefore);
        modOffset.gOffsetMarkerIn = MakeMarker(
            ElementOf(modOffset.gOffsetBefore, modOffset.gOffsetStartIndex), kCornerMarkerWeight);
        modOffset.gOffsetMarkerOut =
            MakeMarker(ElementOf(modOffset.gOffsetChain, 1), kCornerMarkerWeight);
    } else {
        modOffset.gOffsetEndIndex = 1;
        modOffset.gOffsetMarkerOut =
            MakeMarker(ElementOf(modOffset.gOffsetAfter, 1), kCornerMarkerWeight);
        modOffset.gOffsetMarkerIn =
            MakeMarker(ElementOf(modOffset.gOffsetChain, CountOf(modOffset.gOffsetChain)),
                       kCornerMarkerWeight);
    }
    Refresh();
}

// The user may pick only an element of this side's own chain; any other pick shows a message and
// leaves the corner reset.
void ChangeCornerElement(CornerSide which) {
    const Side side = SideOf(which);
    ResetCorner(which);
    int32_t index = 0;
    Ref<korven::IUnknown> picked;
    korven::resumeNext([&] {
        Obj(ActiveDocument())
            .PickElement(GetText(side.start() ? kNewEndElementText : kNewStartElementText), index,
                         {korven::krvGraphicTypeFeatureChain}, picked);
    });
    if (!picked)
        return;
    if (!IsSameObject(query<korven::IGraphicObject>(picked),
                      query<korven::IGraphicObject>(side.part))) {
        platform::MsgBox(GetText(side.start() ? kPickBeforeText : kPickAfterText),
                         platform::vbOKCancel, GetText(kErrorTitleText));
        return;
    }
    // The picked element's index becomes the side's index, and its marker is redrawn at the user's
    // marker weight instead of the default corner weight.
    side.index = index;
    auto &marker = side.start() ? modOffset.gOffsetMarkerIn : modOffset.gOffsetMarkerOut;
    DeleteMarker(marker);
    marker = MakeMarker(ElementOf(side.part, index), modOffset.gOffsetMarkerWeight);
    Refresh();
}

// The snapshot is hidden on the hide layer and given its own name. gSnapshotCornerElements returns
// to 0 here, and the caller sets it again when the snapshot contains corner pieces.
void SnapshotOffsetChain() {
    DeleteWorkingChain(modOffset.gOffsetStartSnapshot);
    AppendElements(modOffset.gOffsetStartSnapshot, modOffset.gOffsetChain, 1,
                   CountOf(modOffset.gOffsetChain));
    gSnapshotCornerElements = 0;
    HideOriginal(query<korven::IGraphicObject>(modOffset.gOffsetStartSnapshot),
                 modOffset.gOffsetHideLayer);
    Obj(query<korven::IFeature>(modOffset.gOffsetStartSnapshot)).setName(kSnapshotName);
}

// A piece that yields no transient curve is skipped. An index outside pieces throws from at(). The
// first piece added starts the offset chain at startPoint when no chain exists yet.
void AppendCornerPiece(int32_t index, const std::vector<Ref<korven::IGeometry>> &pieces,
                       const Ref<korven::IPoint> &startPoint) {
    const auto made = TransientCurveOf(pieces.at(static_cast<std::size_t>(index)));
    if (!made)
        return;
    if (!modOffset.gOffsetChain)
        modOffset.gOffsetChain = NewChainAt(startPoint);
    modOffset.gOffsetChain->Add(made);
}

// Each button passes its corner kind with its two values; values that a kind does not use are
// passed as 0.
bool StartTrim() {
    return BuildStartCorner(eCornerTrim, 0, 0);
}
bool StartFillet(double radius) {
    return BuildStartCorner(eCornerFillet, radius, 0);
}
bool StartChamferAngle(double distance, double angle) {
    return BuildStartCorner(eCornerChamferAngle, distance, angle);
}
bool StartChamferDistance(double distance1, double distance2) {
    return BuildStartCorner(eCornerChamferDistance, distance1, distance2);
}
bool EndTrim() {
    return BuildEndCorner(eCornerTrim, 0, 0);
}
bool EndFillet(double radius) {
    return BuildEndCorner(eCornerFillet, radius, 0);
}
bool EndChamferAngle(double distance, double angle) {
    return BuildEndCorner(eCornerChamferAngle, distance, angle);
}
bool EndChamferDistance(double distance1, double distance2) {
    return BuildEndCorner(eCornerChamferDistance, distance1, distance2);
}

} // namespace olvek
