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

int32_t OwnInLineTo(const Side &side, int32_t own, int32_t step, int32_t last) {
    const PlaneCurve edge = PlaneCurveOf(Obj(side.source).ElementGeometry(own));
    int32_t to = own;
    while (to != last && RunsOn(edge, PlaneCurveOf(Obj(side.source).ElementGeometry(to + step))))
        to += step;
    return to;
}

korven::Ref<korven::IGeometry> OwnInLineTakenOn(const Side &side, int32_t own, int32_t to) {
    const int32_t step = to > own ? 1 : -1;
    const int32_t farEnd =
        side.start() ? korven::krvCurveExtremityEnd : korven::krvCurveExtremityStart;
    auto row = Obj(side.source).ElementGeometry(own);
    // The host takes an arc's end moved less than half a turn on forwards, and no arc of a whole
    // turn or more.
    double turned = std::abs(PlaneCurveOf(row).sweep);
    for (int32_t k = own + step; k != to + step; k += step) {
        const auto element = Obj(side.source).ElementGeometry(k);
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

bool PastOwnFarEnd(const Side &side, int32_t own, const korven::Ref<korven::IGeometry> &row,
                   const korven::Ref<korven::IGeometry> &kept) {
    const double fromCorner = PlaneCurveOf(row).length() - PlaneCurveOf(kept).length();
    return fromCorner >=
           PlaneCurveOf(Obj(side.source).ElementGeometry(own)).length() - kOffsetMinSize;
}

} // namespace olvek::offset_corner
