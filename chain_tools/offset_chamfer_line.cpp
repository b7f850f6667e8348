#include "chain_tools/offset_corner_checks.h"

#include "chain_tools/offset_corner_plane.h"
#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_state.h"
#include "korven/host_classes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace olvek::offset_corner {

using korven::Obj;
using korven::Ref;

namespace {

// Points of the line looked at for how near it runs beside the stretch.
constexpr int kLineSamples = 64;

} // namespace

bool LinePassesOffsetElement(const Side &side, const CornerElements &e, const Pieces &pieces) {
    const PlaneCurve own = PlaneCurveOf(side.start() ? e.s : e.f);
    // The corner: where the first piece of a trim ends.
    const PlaneCurve first = PlaneCurveOf(pieces[PieceF]);
    const double t = ParameterAlong(own, first.bx, first.by);
    const double past = side.start() ? t - 1 : -t;
    return past * own.length() > kOffsetMinSize;
}

bool OffsetCrossesNeighbour(const Side &side, const CornerElements &e, const Pieces &pieces,
                            bool replacesF, bool replacesS) {
    const Ref<korven::IGeometry> &neighbour = side.start() ? e.f : e.s;
    const PlaneCurve neighbourCurve = PlaneCurveOf(neighbour);
    // Where the line leaves the neighbour: the offset may pass through the vertex there.
    const double vertexX = side.start() ? neighbourCurve.bx : neighbourCurve.ax;
    const double vertexY = side.start() ? neighbourCurve.by : neighbourCurve.ay;
    // The offset the contour keeps: the offset element's piece and the corner's own, and the
    // offset's elements beyond them (at the end, from the one the start corner cut).
    std::vector<Ref<korven::IGeometry>> kept{pieces[side.start() ? PieceS : PieceF],
                                             pieces[PieceCorner]};
    const auto &chain = side.start() ? modOffset.gOffsetResult : modOffset.gOffsetStartSnapshot;
    const int32_t from = side.start() ? e.own + replacesS : gSnapshotCornerElements + 1;
    const int32_t to = side.start() ? CountOf(chain) : e.own - replacesF;
    for (int32_t i = from; i <= to; ++i)
        kept.push_back(Obj(chain).ElementGeometry(i));
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    for (const auto &g : kept) {
        const PlaneCurve c = PlaneCurveOf(g);
        if (c.size() <= kOffsetMinSize)
            continue;
        for (const auto &[x, y] : MeetingPoints(*utility, g, c, neighbour, neighbourCurve))
            if (std::hypot(x - vertexX, y - vertexY) > kJoined)
                return true;
    }
    return false;
}

bool LineRunsBesideDropped(const Side &side, const CornerElements &e, const Pieces &pieces) {
    const double distance = modOffset.gOffsetDistance;
    const auto &source = side.start() ? modOffset.gOffsetResult : modOffset.gOffsetStartSnapshot;
    if (!modOffset.gOffsetArea || !source || distance <= 0)
        return false;
    std::vector<PlaneCurve> passed;
    const int32_t from = side.start() ? 1 : e.own + 1;
    const int32_t to = side.start() ? e.own - 1 : CountOf(source);
    for (int32_t i = from; i <= to; ++i)
        passed.push_back(PlaneCurveOf(Obj(source).ElementGeometry(i)));
    std::vector<PlaneCurve> stretch;
    for (int32_t i = 1; i <= CountOf(modOffset.gOffsetArea); ++i)
        stretch.push_back(PlaneCurveOf(modOffset.gOffsetArea->ElementGeometry(i)));
    if (passed.empty() || stretch.empty())
        return false;
    const double vertexX = side.start() ? stretch.front().ax : stretch.back().bx;
    const double vertexY = side.start() ? stretch.front().ay : stretch.back().by;
    const PlaneCurve line = PlaneCurveOf(pieces[side.start() ? PieceF : PieceS]);
    // The offset element the line meets: a stretch element in line with the one it offsets (an
    // element drawn in two) keeps its offset on that same line, cut by the line as the whole
    // element's would be.
    const PlaneCurve met = PlaneCurveOf(side.start() ? e.s : e.f);
    for (const PlaneCurve &element : stretch) {
        if (OffsetCarrier(element, met, distance) ||
            std::none_of(passed.begin(), passed.end(),
                         [&](const PlaneCurve &o) { return OffsetCarrier(element, o, distance); }))
            continue;
        for (int k = 0; k <= kLineSamples; ++k) {
            double x = 0, y = 0, qx = 0, qy = 0;
            line.at(static_cast<double>(k) / kLineSamples, x, y);
            element.nearest(x, y, qx, qy);
            if (std::hypot(qx - vertexX, qy - vertexY) > distance + kJoined &&
                std::hypot(x - qx, y - qy) < distance - kJoined)
                return true;
        }
    }
    return false;
}

} // namespace olvek::offset_corner
