#include "chain_tools/offset_row_in_line.h"

#include "chain_tools/offset_corner_plane.h"
#include "chain_tools/offset_geometry.h"
#include "korven/constants.h"

#include <cmath>

namespace olvek::offset_corner {

using korven::Obj;

namespace {

// Whether c runs on along the carrier's line or circle the carrier's way.
bool RunsOn(const PlaneCurve &carrier, const PlaneCurve &c) {
    if (!OnCarrier(carrier, c))
        return false;
    if (carrier.arc)
        return (carrier.sweep > 0) == (c.sweep > 0);
    return (carrier.bx - carrier.ax) * (c.bx - c.ax) + (carrier.by - carrier.ay) * (c.by - c.ay) >
           0;
}

// The element of the side's part nearest the stretch, from `index` in to `bound`, from which
// every element up to `index` runs on along element `index`.
int32_t InLineTowards(const Side &side, int32_t index, int32_t bound) {
    // Towards the stretch: up the part before it, down the part after it.
    const int32_t towards = side.start() ? 1 : -1;
    const PlaneCurve edge = PlaneCurveOf(Obj(side.part).ElementGeometry(index));
    int32_t from = index;
    while (from != bound &&
           RunsOn(edge, PlaneCurveOf(Obj(side.part).ElementGeometry(from + towards))))
        from += towards;
    return from;
}

} // namespace

int32_t InLineFrom(const Side &side, int32_t index) {
    return InLineTowards(side, index, side.index);
}

bool InLineToStretch(const Side &side, int32_t index) {
    // The element that meets the stretch: the last before it, the first after it.
    const int32_t nearest = side.start() ? CountOf(side.part) : 1;
    return InLineTowards(side, index, nearest) == nearest;
}

bool InLineWith(const Side &side, int32_t index, int32_t other) {
    const int32_t from = InLineFrom(side, index);
    return side.start() ? other > index && other <= from : other < index && other >= from;
}

namespace {

// The element of `chain` farthest out from `first` (`step` at a time, up to `last`) up to which
// every element lies on the line or circle of element `first`, running its way.
int32_t InLineTo(const korven::Ref<korven::IFeatureChain> &chain, int32_t first, int32_t step,
                 int32_t last) {
    const PlaneCurve edge = PlaneCurveOf(Obj(chain).ElementGeometry(first));
    int32_t to = first;
    while (to != last && RunsOn(edge, PlaneCurveOf(Obj(chain).ElementGeometry(to + step))))
        to += step;
    return to;
}

// Element `first` of `chain` taken on at its `farEnd` over the elements in line out to `to`.
korven::Ref<korven::IGeometry> TakenOn(const korven::Ref<korven::IFeatureChain> &chain,
                                       int32_t first, int32_t to, int32_t farEnd) {
    const int32_t step = to > first ? 1 : -1;
    auto row = Obj(chain).ElementGeometry(first);
    // The host takes an arc's end moved less than half a turn on forwards, and no arc of a whole
    // turn or more.
    double turned = std::abs(PlaneCurveOf(row).sweep);
    for (int32_t k = first + step; k != to + step; k += step) {
        const auto element = Obj(chain).ElementGeometry(k);
        const double sweep = std::abs(PlaneCurveOf(element).sweep);
        if (turned + sweep >= 2 * kPi)
            break;
        turned += sweep;
        auto &curve = Obj(korven::query<korven::ICurve>(row));
        if (sweep >= kPi)
            curve.SetExtremityPoint(GetGeoExtremity(element, korven::krvCurveExtremityMiddle),
                                    farEnd);
        curve.SetExtremityPoint(GetGeoExtremity(element, farEnd), farEnd);
    }
    return row;
}

} // namespace

int32_t OwnInLineTo(const Side &side, int32_t own, int32_t step, int32_t last) {
    return InLineTo(side.source, own, step, last);
}

korven::Ref<korven::IGeometry> OwnInLineTakenOn(const Side &side, int32_t own, int32_t to) {
    return TakenOn(side.source, own, to,
                   side.start() ? korven::krvCurveExtremityEnd : korven::krvCurveExtremityStart);
}

int32_t NeighbourInLineTo(const Side &side, int32_t index) {
    return side.start() ? InLineTo(side.part, index, -1, 1)
                        : InLineTo(side.part, index, 1, CountOf(side.part));
}

korven::Ref<korven::IGeometry> NeighbourInLineTakenOn(const Side &side, int32_t index, int32_t to) {
    return TakenOn(side.part, index, to,
                   side.start() ? korven::krvCurveExtremityStart : korven::krvCurveExtremityEnd);
}

bool PastFarEnd(const korven::Ref<korven::IFeatureChain> &chain, int32_t element,
                const korven::Ref<korven::IGeometry> &row,
                const korven::Ref<korven::IGeometry> &kept) {
    const double fromCorner = PlaneCurveOf(row).length() - PlaneCurveOf(kept).length();
    return fromCorner >=
           PlaneCurveOf(Obj(chain).ElementGeometry(element)).length() - kOffsetMinSize;
}

} // namespace olvek::offset_corner
