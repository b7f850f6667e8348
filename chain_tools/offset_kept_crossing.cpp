#include "chain_tools/offset_kept_crossing.h"

#include "chain_tools/offset_corner_plane.h"
#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_state.h"
#include "korven/host_classes.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

namespace olvek::offset_corner {

namespace {

using korven::Obj;
using korven::Ref;

struct Element {
    Ref<korven::IGeometry> geometry;
    PlaneCurve curve;
    int32_t index = 0; // in the side's part, of the part's elements and the neighbour's piece
};

void Add(std::vector<Element> &to, const Ref<korven::IGeometry> &g, int32_t index = 0) {
    const PlaneCurve c = PlaneCurveOf(g);
    // A piece of no size is left out of the contour.
    if (c.size() > kOffsetMinSize)
        to.push_back({g, c, index});
}

void AddElements(std::vector<Element> &to, const Ref<korven::IFeatureChain> &chain, int32_t first,
                 int32_t last, bool ofPart = false) {
    for (int32_t i = first; chain && i <= last; ++i)
        Add(to, Obj(chain).ElementGeometry(i), ofPart ? i : 0);
}

// The box round a curve: an arc's whole circle, so that it holds the arc whichever way it turns.
bool BoxesApart(const PlaneCurve &a, const PlaneCurve &b) {
    const auto box = [](const PlaneCurve &c) {
        if (c.arc)
            return std::pair{std::pair{c.cx - c.r, c.cy - c.r}, std::pair{c.cx + c.r, c.cy + c.r}};
        return std::pair{std::pair{std::min(c.ax, c.bx), std::min(c.ay, c.by)},
                         std::pair{std::max(c.ax, c.bx), std::max(c.ay, c.by)}};
    };
    const auto [aLow, aHigh] = box(a);
    const auto [bLow, bHigh] = box(b);
    return aHigh.first + kJoined < bLow.first || bHigh.first + kJoined < aLow.first ||
           aHigh.second + kJoined < bLow.second || bHigh.second + kJoined < aLow.second;
}

// The elements of `first` and `second` that meet, `first` written before `second`, but for the
// last of `first` and the first of `second` where their ends there join, and for a meeting on
// `second`'s first element past `secondUpTo` along it. The first pair found only, with `all` false.
std::vector<std::pair<const Element *, const Element *>>
Meetings(const std::vector<Element> &first, const std::vector<Element> &second, bool all,
         double secondUpTo = std::numeric_limits<double>::infinity()) {
    std::vector<std::pair<const Element *, const Element *>> met;
    if (first.empty() || second.empty())
        return met;
    const std::pair<double, double> joints[] = {{first.back().curve.bx, first.back().curve.by},
                                                {second.front().curve.ax, second.front().curve.ay}};
    const auto atJoint = [&](const Element &p, const Element &q, double x, double y) {
        return &p == &first.back() && &q == &second.front() &&
               std::any_of(std::begin(joints), std::end(joints), [&](const auto &joint) {
                   return std::hypot(x - joint.first, y - joint.second) <= kJoined;
               });
    };
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    for (const Element &p : first)
        for (const Element &q : second) {
            if (BoxesApart(p.curve, q.curve))
                continue;
            for (const auto &[x, y] :
                 MeetingPoints(*utility, p.geometry, p.curve, q.geometry, q.curve))
                if (!atJoint(p, q, x, y) &&
                    !(&q == &second.front() && ParameterAlong(q.curve, x, y) > secondUpTo)) {
                    met.emplace_back(&p, &q);
                    if (!all)
                        return met;
                    break;
                }
        }
    return met;
}

// The element of the side's part nearest the corner along it among those that meet the offset.
int32_t NearestCrossing(const Side &side,
                        const std::vector<std::pair<const Element *, const Element *>> &met) {
    int32_t nearest = 0;
    for (const auto &[p, q] : met) {
        const int32_t index = side.start() ? p->index : q->index;
        if (nearest == 0 || (side.start() ? index > nearest : index < nearest))
            nearest = index;
    }
    return nearest;
}

// Where the start corner's offset element is the stretch's last, the end corner cuts it where its
// line or circle meets the part after the stretch: a crossing past the nearest such meeting is
// the end corner's to judge, since it may cut it away. A meeting where the start corner joins
// the element cuts nothing away: cut there, no offset would be left between the corners.
double EndCut(const Side &side, const CornerElements &e, const std::vector<Element> &offset) {
    double cut = std::numeric_limits<double>::infinity();
    if (offset.empty() || e.own != CountOf(side.source) || !modOffset.gOffsetAfter ||
        CountOf(modOffset.gOffsetAfter) < 1)
        return cut;
    const PlaneCurve &own = offset.front().curve;
    const PlaneCurve after = PlaneCurveOf(Obj(modOffset.gOffsetAfter).ElementGeometry(1));
    for (const auto &[x, y] : CarrierMeetings(own, after)) {
        const double t = ParameterAlong(own, x, y);
        if (t >= 0 && std::hypot(x - own.ax, y - own.ay) > kJoined)
            cut = std::min(cut, t);
    }
    return cut;
}

} // namespace

Unsound CheckKeptPartCrossesOffset(const Side &side, const CornerElements &e, const Pieces &pieces,
                                   bool replacesF, bool replacesS, CornerRefusal &why,
                                   int32_t &crossing) {
    why = CornerRefusal::None;
    crossing = 0;
    // Each in the order the contour writes it.
    std::vector<Element> part, offset;
    Unsound unsound;
    if (side.start()) {
        AddElements(part, modOffset.gOffsetBefore, 1, e.index - replacesF, true);
        Add(part, pieces[PieceF], e.index);
        // The offset beyond is the end corner's to cut: it is judged there. Where the stretch
        // ends the chain no end corner comes, and the whole offset stays as it is.
        Add(offset, pieces[PieceS]);
        if (!modOffset.gOffsetAfter || CountOf(modOffset.gOffsetAfter) == 0)
            AddElements(offset, side.source, e.own + 1, CountOf(side.source));
        if (const auto met = Meetings(part, offset, true, EndCut(side, e, offset)); !met.empty()) {
            crossing = NearestCrossing(side, met);
            why = CornerRefusal::CrossesOffsetAgain;
            unsound.blame(PieceF);
        }
        return unsound;
    }
    AddElements(offset, modOffset.gOffsetStartSnapshot, gSnapshotCornerElements + 1,
                e.own - replacesF);
    Add(offset, pieces[PieceF]);
    Add(part, pieces[PieceS], e.index);
    AddElements(part, modOffset.gOffsetAfter, e.index + replacesS, CountOf(modOffset.gOffsetAfter),
                true);
    if (const auto met = Meetings(offset, part, true); !met.empty()) {
        crossing = NearestCrossing(side, met);
        why = CornerRefusal::CrossesOffsetAgain;
        unsound.blame(PieceS);
        return unsound;
    }
    // What the start corner kept in front of the stretch, and what it made, against the offset
    // the end corner leaves: no element here mends that, another start corner may.
    std::vector<Element> front;
    AddElements(front, modOffset.gOffsetBeforeKept, 1,
                modOffset.gOffsetBeforeKept ? CountOf(modOffset.gOffsetBeforeKept) : 0);
    AddElements(front, modOffset.gOffsetStartSnapshot, 1, gSnapshotCornerElements);
    if (!Meetings(front, offset, false).empty()) {
        why = CornerRefusal::CrossesStartCorner;
        unsound.blame(PieceCorner);
    }
    return unsound;
}

bool AfterPartCrossesOffset(const Side &side, const CornerElements &e, const Pieces &pieces) {
    std::vector<Element> offset, after;
    Add(offset, pieces[PieceS]);
    if (!side.start() || offset.empty() || !modOffset.gOffsetAfter)
        return false;
    AddElements(after, modOffset.gOffsetAfter, 1, CountOf(modOffset.gOffsetAfter));
    // Not where the end's trim cuts it: there the two join.
    const double cut = EndCut(side, e, offset) - kJoined / offset.front().curve.length();
    return !Meetings(after, offset, false, cut).empty();
}

} // namespace olvek::offset_corner
