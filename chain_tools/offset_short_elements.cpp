#include "chain_tools/offset_short_elements.h"

#include "chain_tools/offset_state.h"

namespace olvek::offset_corner {

using korven::Obj;

bool ShorterThanDistance(const PlaneCurve &c) {
    return c.length() < modOffset.gOffsetDistance - 2 * kJoined;
}

bool ShorterThanDistance(const Side &side, int32_t index) {
    return ShorterThanDistance(PlaneCurveOf(Obj(side.part).ElementGeometry(index)));
}

std::optional<PlaneCurve> EdgeBeyond(const Side &side, int32_t index, double length) {
    const int32_t away = side.start() ? -1 : 1, count = CountOf(side.part);
    for (int32_t i = index + away; i >= 1 && i <= count; i += away) {
        const PlaneCurve c = PlaneCurveOf(Obj(side.part).ElementGeometry(i));
        length += c.length();
        if (length >= modOffset.gOffsetDistance - 2 * kJoined)
            return c;
    }
    return std::nullopt;
}

bool ShortBeforeEdge(const Side &side, int32_t index) {
    const PlaneCurve c = PlaneCurveOf(Obj(side.part).ElementGeometry(index));
    return ShorterThanDistance(c) && EdgeBeyond(side, index, c.length());
}

} // namespace olvek::offset_corner
