#include "chain_tools/offset_corner_checks.h"

#include "chain_tools/offset_corner_plane.h"
#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_state.h"
#include "korven/host_classes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace olvek::offset_corner {

namespace {

// The way a curve runs at t (0 its start, 1 its end), as an angle.
double HeadingAt(const PlaneCurve &c, double t) {
    if (c.arc) {
        const double a = c.a0 + c.sweep * t, turn = c.sweep > 0 ? 1 : -1;
        return std::atan2(turn * std::cos(a), -turn * std::sin(a));
    }
    return std::atan2(c.by - c.ay, c.bx - c.ax);
}

// The turn from one heading to the next at a vertex: the lesser way round.
double TurnAt(double from, double to) {
    return std::remainder(to - from, 2 * kPi);
}

// How steeply the chamfer's line meets the offset at least, as the sine of the angle between
// them where the offset heads back along the line. A line from the vertex meets the offset's own
// line, the distance away, after distance / sin(angle): meeting it more shallowly, it runs on past
// four times the distance, where the neighbour's reach calls a line from the stretch's end a
// spike. An offset arc's circle a line may meet near the vertex however shallowly, where it
// nearly touches it: the contour folds back along the line there all the same.
constexpr double kLineMeetsSine = 0.25;

} // namespace

Unsound CheckTurn(const CornerElements &e, const Pieces &pieces) {
    const double distance = modOffset.gOffsetDistance;
    if (distance <= 0)
        return {};
    // Where each piece leaves its element as it was: a piece carried on past the element's near
    // end turns with it from there; one cut back adds no turn of its own.
    double nearFx = 0, nearFy = 0, nearSx = 0, nearSy = 0;
    gCornerPlane.read(e.nearF, nearFx, nearFy);
    gCornerPlane.read(e.nearS, nearSx, nearSy);
    const PlaneCurve f = PlaneCurveOf(e.f), s = PlaneCurveOf(e.s);
    double turnOf[3] = {0, 0, 0};
    std::vector<PlaneCurve> walk;
    for (const CornerPiece piece : kWriteOrder) {
        const PlaneCurve c = PlaneCurveOf(pieces[piece]);
        if (c.size() <= kOffsetMinSize)
            continue;
        if (c.arc) {
            double share = 1;
            if (piece == PieceF)
                share = f.distance(c.bx, c.by) <= kOnElement
                            ? 0
                            : 1 - std::clamp(ParameterAlong(c, nearFx, nearFy), 0.0, 1.0);
            else if (piece == PieceS)
                share = s.distance(c.ax, c.ay) <= kOnElement
                            ? 0
                            : std::clamp(ParameterAlong(c, nearSx, nearSy), 0.0, 1.0);
            turnOf[piece] = c.sweep * share;
        }
        walk.push_back(c);
    }
    // A piece off its element's line or circle (the chamfer's line standing in for the neighbour)
    // meets the element where that goes on, turning there too.
    if (!walk.empty()) {
        const PlaneCurve first = PlaneCurveOf(pieces[PieceF]), last = PlaneCurveOf(pieces[PieceS]);
        if (first.size() > kOffsetMinSize && !OnCarrier(f, first) &&
            std::hypot(first.ax - nearFx, first.ay - nearFy) <= kJoined)
            walk.insert(walk.begin(), f);
        if (last.size() > kOffsetMinSize && !OnCarrier(s, last) &&
            std::hypot(last.bx - nearSx, last.by - nearSy) <= kJoined)
            walk.push_back(s);
    }
    // A heading is known no better than its point is over the distance.
    const double known = kJoined / distance;
    double total = turnOf[PieceF] + turnOf[PieceCorner] + turnOf[PieceS];
    int reversals = 0; // joints where the contour runs straight back, turning either way
    for (std::size_t k = 1; k < walk.size(); ++k) {
        const double turn = TurnAt(HeadingAt(walk[k - 1], 1), HeadingAt(walk[k], 0));
        if (kPi - std::abs(turn) <= known)
            ++reversals;
        else
            total += turn;
    }
    for (; reversals > 0; --reversals)
        total += total > 0 ? -kPi : kPi;
    // Between the element's heading where the contour leaves it and the offset's where it joins
    // it again, a corner turns the lesser way round, as the chain does at its vertex: turned
    // farther, the contour has come round on itself, a hook.
    if (std::abs(total) <= kPi + known)
        return {};
    // The element whose piece turns the contour round is blamed: where the corner's own piece
    // does, or neither turns, both.
    Unsound unsound;
    const double byF = std::abs(turnOf[PieceF]), byS = std::abs(turnOf[PieceS]);
    if (std::abs(turnOf[PieceCorner]) >= std::max(byF, byS) || byF == byS)
        unsound.blame(PieceCorner);
    else
        unsound.blame(byF > byS ? PieceF : PieceS);
    return unsound;
}

Unsound CheckLineMeeting(const Side &side, const Pieces &pieces) {
    const CornerPiece line = side.start() ? PieceF : PieceS;
    std::vector<std::pair<CornerPiece, PlaneCurve>> walk;
    for (const CornerPiece piece : kWriteOrder) {
        const PlaneCurve c = PlaneCurveOf(pieces[piece]);
        if (c.size() > kOffsetMinSize)
            walk.emplace_back(piece, c);
    }
    for (std::size_t k = 1; k < walk.size(); ++k) {
        if (walk[k - 1].first != line && walk[k].first != line)
            continue;
        const double turn = TurnAt(HeadingAt(walk[k - 1].second, 1), HeadingAt(walk[k].second, 0));
        if (std::abs(turn) > kPi - std::asin(kLineMeetsSine)) {
            Unsound unsound;
            unsound.blame(PieceCorner);
            return unsound;
        }
    }
    return {};
}

} // namespace olvek::offset_corner
