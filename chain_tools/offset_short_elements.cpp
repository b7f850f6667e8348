#include "chain_tools/offset_short_elements.h"

#include "chain_tools/offset_state.h"

#include <cmath>
#include <vector>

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

// Points of the extension looked at, as many as the other checks take along a piece.
constexpr int kExtensionSamples = 64;

Unsound CheckShortNeighbour(const Side &side, const CornerElements &e, const Pieces &pieces,
                            bool lineForNeighbour, CornerRefusal &why) {
    why = CornerRefusal::None;
    const double distance = modOffset.gOffsetDistance;
    if (!modOffset.gOffsetArea || lineForNeighbour || CountOf(modOffset.gOffsetArea) == 0)
        return {};
    const CornerPiece neighbourPiece = side.start() ? PieceF : PieceS;
    const PlaneCurve neighbour = PlaneCurveOf(neighbourPiece == PieceF ? e.f : e.s);
    // An element as long as the distance is an edge the offset's band can follow.
    if (!ShorterThanDistance(neighbour))
        return {};
    std::vector<PlaneCurve> stretch;
    for (int32_t i = 1; i <= CountOf(modOffset.gOffsetArea); ++i)
        stretch.push_back(PlaneCurveOf(modOffset.gOffsetArea->ElementGeometry(i)));
    const double vertexX = side.start() ? stretch.front().ax : stretch.back().bx;
    const double vertexY = side.start() ? stretch.front().ay : stretch.back().by;
    // The part's edge at the offset's scale, past any short elements beyond the neighbour.
    const std::optional<PlaneCurve> edge = EdgeBeyond(side, e.index, neighbour.length());
    const auto offEdge = [&](double x, double y) {
        if (!edge)
            return HUGE_VAL;
        const PlaneCurve &c = *edge;
        return c.arc
                   ? std::abs(std::hypot(x - c.cx, y - c.cy) - c.r)
                   : std::abs((c.bx - c.ax) * (y - c.ay) - (c.by - c.ay) * (x - c.ax)) / c.length();
    };
    // Within the distance of the stretch's end the corner takes the place of the offset as any
    // corner there does (a neighbour leaving the end at 45 degrees reaches the offset that far
    // along); farther, the stretch itself gives up its offset. That is the part's own shape
    // where the neighbour only continues the element beyond it: an extension within the
    // distance of that element's line or circle follows its direction at the offset's scale.
    const PlaneCurve extension = PlaneCurveOf(pieces[neighbourPiece]);
    bool alongStretch = false, ownDirection = false;
    for (int k = 0; k <= kExtensionSamples; ++k) {
        double x = 0, y = 0;
        extension.at(static_cast<double>(k) / kExtensionSamples, x, y);
        if (neighbour.distance(x, y) <= kOnElement)
            continue;
        double nearest = HUGE_VAL, foot = 0;
        for (const PlaneCurve &c : stretch) {
            double qx = 0, qy = 0;
            c.nearest(x, y, qx, qy);
            if (const double d = std::hypot(x - qx, y - qy); d < nearest) {
                nearest = d;
                foot = std::hypot(qx - vertexX, qy - vertexY);
            }
        }
        alongStretch = alongStretch || (nearest < distance - kJoined && foot > distance + kJoined);
        ownDirection = ownDirection || offEdge(x, y) > distance + kJoined;
    }
    if (alongStretch && ownDirection) {
        why = edge ? CornerRefusal::TooShort : CornerRefusal::TooShortNothingBeyond;
        Unsound unsound;
        unsound.blame(neighbourPiece);
        return unsound;
    }
    return {};
}

} // namespace olvek::offset_corner
