#include "chain_tools/offset_row_in_line.h"

#include "chain_tools/offset_corner_plane.h"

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

} // namespace

int32_t InLineFrom(const Side &side, int32_t index) {
    // Towards the stretch: up the part before it, down the part after it.
    const int32_t towards = side.start() ? 1 : -1;
    const PlaneCurve edge = PlaneCurveOf(Obj(side.part).ElementGeometry(index));
    int32_t from = index;
    while (from != side.index &&
           RunsOn(edge, PlaneCurveOf(Obj(side.part).ElementGeometry(from + towards))))
        from += towards;
    return from;
}

bool InLineWith(const Side &side, int32_t index, int32_t other) {
    const int32_t from = InLineFrom(side, index);
    return side.start() ? other > index && other <= from : other < index && other >= from;
}

} // namespace olvek::offset_corner
