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

namespace {

// The index of the element EdgeBeyond finds; 0 where the part ends before.
int32_t EdgeIndexBeyond(const Side &side, int32_t index, double length) {
    const int32_t away = side.start() ? -1 : 1, count = CountOf(side.part);
    for (int32_t i = index + away; i >= 1 && i <= count; i += away) {
        length += PlaneCurveOf(Obj(side.part).ElementGeometry(i)).length();
        if (length >= modOffset.gOffsetDistance - 2 * kJoined)
            return i;
    }
    return 0;
}

int32_t EdgeIndexBeyond(const Side &side, int32_t index) {
    return EdgeIndexBeyond(side, index,
                           PlaneCurveOf(Obj(side.part).ElementGeometry(index)).length());
}

} // namespace

std::optional<PlaneCurve> EdgeBeyond(const Side &side, int32_t index, double length) {
    const int32_t edge = EdgeIndexBeyond(side, index, length);
    if (edge == 0)
        return std::nullopt;
    return PlaneCurveOf(Obj(side.part).ElementGeometry(edge));
}

bool InRowWithoutEdge(const Side &side, int32_t index) {
    const int32_t towards = side.start() ? 1 : -1;
    const int32_t before = index + towards;
    if (index == side.index || before == side.index)
        return false;
    // Up to the edge beyond the chosen element the row gives the direction the corner takes, as
    // the element beyond one picked there would.
    const int32_t edge = EdgeIndexBeyond(side, side.index);
    if (edge != 0 && (index - edge) * towards >= 0)
        return false;
    return EdgeIndexBeyond(side, before) == 0;
}

Unsound CheckCarriedWithoutEdge(const Side &side, const CornerElements &e, const Pieces &pieces,
                                CornerRefusal &why) {
    why = CornerRefusal::None;
    // A chamfer's line standing for the neighbour counts too: it takes its angle from the
    // element's direction.
    if (!InRowWithoutEdge(side, e.index))
        return {};
    const CornerPiece neighbourPiece = side.start() ? PieceF : PieceS;
    const PlaneCurve neighbour = PlaneCurveOf(neighbourPiece == PieceF ? e.f : e.s);
    const PlaneCurve piece = PlaneCurveOf(pieces[neighbourPiece]);
    // The piece's ends and middle: an arc piece run the long way round shows by its middle.
    for (const double t : {0.0, 0.5, 1.0}) {
        double x = 0, y = 0;
        piece.at(t, x, y);
        if (neighbour.distance(x, y) > kJoined) {
            why = CornerRefusal::TooShortNothingBeyond;
            Unsound unsound;
            unsound.blame(neighbourPiece);
            return unsound;
        }
    }
    return {};
}

} // namespace olvek::offset_corner
