#include "chain_tools/offset_corners.h"

#include "chain_tools/offset_corner_checks.h"
#include "chain_tools/offset_corner_parts.h"
#include "chain_tools/offset_corner_plane.h"
#include "chain_tools/offset_geometry.h"
#include "chain_tools/offset_kept_crossing.h"
#include "chain_tools/offset_row_in_line.h"
#include "chain_tools/offset_short_elements.h"
#include "chain_tools/offset_state.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/simulation_parts.h"
#include "platform/com.h"
#include "platform/ui/ui_driver.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;
using korven::Variant;
using namespace offset_corner;

int32_t offset_corner::gSnapshotCornerElements = 0;

namespace {

CornerElements TakeCornerElements(const Side &side, int32_t index, int32_t own) {
    CornerElements e;
    e.index = index;
    e.own = own;
    if (side.start()) {
        e.f = Obj(modOffset.gOffsetBefore).ElementGeometry(index);
        e.s = Obj(modOffset.gOffsetResult).ElementGeometry(own);
    } else {
        e.f = Obj(modOffset.gOffsetStartSnapshot).ElementGeometry(own);
        e.s = query<korven::IGeometry>(ElementOf(modOffset.gOffsetAfter, index));
    }
    // The point given with each element tells the host which part of it stays: its far end,
    // so that the corner cuts it back (or extends it) from there. Its middle would lie on the
    // part cut away once the corner lies in the element's far half.
    e.onF = GetGeoExtremity(e.f, korven::krvCurveExtremityStart);
    e.onS = GetGeoExtremity(e.s, korven::krvCurveExtremityEnd);
    // The ends as the host's geometry has them, where its pieces are measured from: an arc's
    // radius is taken at its start, so a drawn end lying off that circle is moved onto it, and
    // measured from the drawn end an arc's end would seem cut (the neighbour's far end at the end
    // corner, its near end at the start corner) where its start would not.
    e.farF = CreatePoint(e.onF, true);
    e.farS = CreatePoint(e.onS, true);
    e.nearF = CreatePoint(GetGeoExtremity(e.f, korven::krvCurveExtremityEnd), true);
    e.nearS = CreatePoint(GetGeoExtremity(e.s, korven::krvCurveExtremityStart), true);
    return e;
}

// The utility refuses a corner it cannot make of these elements and values (E_FAIL), or whose
// values it cannot take (E_INVALIDARG); any other error is a fault of the host.
bool CornerRefused(const korven::HostError &error) {
    return error.number() == platform::E_FAIL || error.number() == platform::E_INVALIDARG;
}

// The direction a curve runs in at t (0 its start, 1 its end), of unit length.
std::pair<double, double> DirectionAt(const PlaneCurve &c, double t) {
    if (c.arc) {
        const double a = c.a0 + c.sweep * t, turn = c.sweep > 0 ? 1 : -1;
        return {-turn * std::sin(a), turn * std::cos(a)};
    }
    const double length = std::hypot(c.bx - c.ax, c.by - c.ay);
    return {(c.bx - c.ax) / length, (c.by - c.ay) / length};
}

// The angle, in the host's terms, of the chamfer's line that leaves P at `degrees` from the
// neighbour: from the neighbour's own line carried on past P, turned the way the corner turns
// from it into the stretch, as a chamfer turns from its first element towards its second; where
// the two run on in line, towards the side the offset lies on; and the other way where only that
// heads towards the offset (an outside corner). So the line is the same wherever the part lies
// and whichever way it runs. The host measures the angle from an axis of its work plane: two
// lines of its own from P, at nought and a quarter turn, show its axes.
double ChamferLineAngle(korven::IGeometryUtility &utility, const Side &side,
                        const CornerElements &e, const Ref<korven::IGeoPoint> &p, double degrees,
                        bool &leansBack) {
    leansBack = false;
    PlaneFrame frame;
    frame.world = false;
    const double origin[3] = {Obj(p).X(), p->Y(), p->Z()};
    const auto axis = [&](double angle, double(&out)[3]) {
        auto end = GetGeoExtremity(utility.LineAtAngle(query<korven::IGeometry>(p), angle, 1, p),
                                   korven::krvCurveExtremityEnd);
        const double d[3] = {Obj(end).X() - origin[0], end->Y() - origin[1], end->Z() - origin[2]};
        const double length = std::hypot(d[0], d[1], d[2]);
        for (int k = 0; k < 3; ++k) {
            frame.o[k] = origin[k];
            out[k] = d[k] / length;
        }
    };
    axis(0, frame.u);
    axis(kPi / 2, frame.v);
    const PlaneCurve f = PlaneCurveOf(e.f, frame), s = PlaneCurveOf(e.s, frame);
    // Start: F is the neighbour, ending at P; end: S is, starting there.
    auto [rx, ry] = side.start() ? DirectionAt(f, 1) : DirectionAt(s, 0);
    auto [wx, wy] = side.start() ? DirectionAt(s, 0) : DirectionAt(f, 1);
    if (!side.start()) {
        rx = -rx;
        ry = -ry;
        wx = -wx;
        wy = -wy;
    }
    const double qx = side.start() ? s.ax : f.bx, qy = side.start() ? s.ay : f.by;
    // The sine of the turn, and the offset's start off the neighbour's line.
    double towards = rx * wy - ry * wx;
    if (std::abs(towards) <= kDirectionKnown)
        towards = rx * qy - ry * qx;
    const double turned = (towards < 0 ? -1 : 1) * DegToRad(degrees);
    // A line that heads away from the offset's own line, or runs along it, never meets it: at an
    // outside corner an angle past the corner's turn points into the part, and the turn itself
    // runs along the offset. There the line turns the other way, where that heads towards the
    // offset. From a P on the offset's line any line meets it. An offset arc's circle bends away
    // from its start's line: a line meets it only where it passes the centre within the radius,
    // ahead of P, whichever way it heads from that line.
    const double offsetSide = wx * qy - wy * qx < 0 ? -1 : 1;
    const auto heading = [wx = wx, wy = wy, offsetSide](double angle) {
        return (wx * std::sin(angle) - wy * std::cos(angle)) * offsetSide;
    };
    const PlaneCurve &own = side.start() ? s : f;
    const auto missesOwn = [&](double angle) {
        const double h = heading(angle);
        if (h < -kDirectionKnown || (!own.arc && h <= kDirectionKnown))
            return true;
        if (!own.arc)
            return false;
        const double across = own.cx * std::sin(angle) - own.cy * std::cos(angle);
        const double ahead = own.cx * std::cos(angle) + own.cy * std::sin(angle);
        return std::abs(across) > own.r + kOnElement ||
               ahead + std::sqrt(std::max(0.0, own.r * own.r - across * across)) <= 0;
    };
    const double along = std::atan2(ry, rx);
    // Past square to the neighbour the other way leans back over it, and meets only the offset
    // carried back towards it: a corner as sound as where it lands, near the part or far out in
    // a spike, which is for the checks to judge.
    if (std::abs(wx * qy - wy * qx) > kOnElement && missesOwn(along + turned) &&
        heading(along - turned) > kDirectionKnown && !missesOwn(along - turned)) {
        leansBack = std::cos(turned) < -kDirectionKnown;
        return along - turned;
    }
    return along + turned;
}

// A chamfer by angle the host cannot build becomes a trim against a long line at that angle,
// which takes the place of the element beyond the stretch at the end of it that faces the
// stretch. The line's way is read from `from` (the elements as they are, or those the line
// was first tried with).
Pieces ChamferAngleFallback(korven::IGeometryUtility &utility, const Side &side, CornerElements &e,
                            double angle, const CornerElements &from) {
    auto &replaced = side.start() ? e.f : e.s;
    auto &pointOn = side.start() ? e.onF : e.onS;
    auto p = GetGeoExtremity(replaced, side.start() ? korven::krvCurveExtremityEnd
                                                    : korven::krvCurveExtremityStart);
    const double lineAngle = ChamferLineAngle(utility, side, from, p, angle, e.lineLeansBack);
    replaced = utility.LineAtAngle(query<korven::IGeometry>(p), lineAngle, kChamferAuxLength, p);
    if (side.start()) {
        // Before the stretch the line runs into P, as the neighbour did: where it crosses the
        // offset twice, the host takes the crossing nearer the element's end that faces the
        // corner, so each end of the stretch takes the one nearer P.
        auto far = GetGeoExtremity(replaced, korven::krvCurveExtremityEnd);
        replaced = utility.LineAtAngle(query<korven::IGeometry>(far), lineAngle + kPi,
                                       kChamferAuxLength, far);
        Obj(query<korven::ICurve>(replaced)).SetExtremityPoint(p, korven::krvCurveExtremityEnd);
    }
    pointOn = p;
    return utility.Fillet(e.f, e.onF, e.s, e.onS, 0);
}

bool CutsThroughStretch(const Side &side, const CornerElements &e, const Pieces &pieces);

// lineFor: where the host cannot make a chamfer by angle, the elements whose neighbour its line
// leaves from and stands in for, which then take e's place; none: no line. lineOnly: only the
// line is wanted; none where the host makes a chamfer that could be written. lineFrom: the
// elements the line's way is read from; none: those it stands in for.
Pieces CornerPieces(const Side &side, CornerElements &e, int16_t mode, double value1, double value2,
                    const CornerElements *lineFor, bool lineOnly, const CornerElements *lineFrom) {
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    switch (mode) {
    case eCornerFillet:
        return utility->Fillet(e.f, e.onF, e.s, e.onS, value1);
    case eCornerChamferAngle:
        try {
            auto pieces = utility->ChamferAngle(e.f, e.onF, value1, value2, e.s, e.onS);
            if (!lineOnly)
                return pieces;
            // A host's chamfer that would cut through the stretch gives way to the line from the
            // vertex, as where the host cannot make it: the same edge drawn as a row of short
            // pieces, none of which takes the host's chamfer, gets that line.
            if (!lineFor || !CutsThroughStretch(side, e, pieces))
                return Pieces{};
        } catch (const korven::HostError &error) {
            if (error.number() != platform::E_FAIL || !lineFor)
                throw;
        }
        e = *lineFor;
        return ChamferAngleFallback(*utility, side, e, value2, lineFrom ? *lineFrom : e);
    case eCornerChamferDistance:
        return utility->ChamferDistances(e.f, e.onF, value1, e.s, e.onS, value2);
    default:
        return utility->Fillet(e.f, e.onF, e.s, e.onS, 0);
    }
}

// A corner piece takes the place of its element when it leaves from the element's far point
// (F's piece starts there, S's piece ends there) and is of the same kind, or has no size there: the
// corner used the element up, and the host hands back a segment of no length, an arc's too. A
// piece that only arrives at the far point has run back over the whole element.
bool Replaces(const Ref<korven::IGeometry> &piece, int32_t farExtremity,
              const Ref<korven::IGeometry> &element, const Ref<korven::IPoint> &farPoint) {
    if (DistanceToPoint(GetGeoExtremity(piece, farExtremity), farPoint) >= kOffsetMinSize)
        return false;
    if (Obj(piece).GeometryType() == Obj(element).GeometryType())
        return true;
    const int32_t otherExtremity = farExtremity == korven::krvCurveExtremityStart
                                       ? korven::krvCurveExtremityEnd
                                       : korven::krvCurveExtremityStart;
    return piece->GeometryType() == korven::krvGeometryTypeSegment &&
           DistanceToPoint(GetGeoExtremity(piece, otherExtremity), farPoint) < kOffsetMinSize;
}

// How far a trim of the two elements takes each: cut back, or extended, from its far end. When the
// corner lies at or beyond an element's far end, the trim keeps that element from its other end
// and runs back over all of it. None where not even the trim can be made: the corner itself then
// says why.
struct TrimReach {
    bool neighbour = true; // the element of the side's part
    bool own = true;       // the offset element
    // The corner lies past the offset element's far end on the offset elements in line beyond
    // it: theirs to take, as the edge drawn whole would, not another crossing's.
    bool onRowBeyond = false;
    // Likewise past the neighbour's far end on the elements of the part in line beyond it.
    bool onNeighbourRowBeyond = false;
    Ref<korven::IGeoPoint> corner;
    Pieces pieces;
};

// rowTo: the last offset element on the offset element's line or circle, out from it; the
// host's choice of the crossings of the neighbour's line or circle with it is the one it makes
// with the whole row, as with the edge drawn whole, and a corner past the element's own far end
// lies beyond it. The neighbour is taken on over the elements of the part in line beyond it
// alike.
std::optional<TrimReach> ReachOfTrim(const Side &side, const CornerElements &e, int32_t rowTo) {
    auto utility = korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
    CornerElements call = e;
    // F or S replaced by the row it was taken on to, kept from the row's far end.
    const auto takeOn = [&call](bool first, const Ref<korven::IGeometry> &row) {
        (first ? call.f : call.s) = row;
        auto &on = first ? call.onF : call.onS;
        on = GetGeoExtremity(row,
                             first ? korven::krvCurveExtremityStart : korven::krvCurveExtremityEnd);
        (first ? call.farF : call.farS) = CreatePoint(on, true);
    };
    const int32_t neighbourTo = NeighbourInLineTo(side, e.index);
    if (neighbourTo != e.index)
        takeOn(side.start(), NeighbourInLineTakenOn(side, e.index, neighbourTo));
    if (rowTo != e.own)
        takeOn(!side.start(), OwnInLineTakenOn(side, e.own, rowTo));
    Pieces trim;
    try {
        trim = Obj(utility).Fillet(call.f, call.onF, call.s, call.onS, 0);
    } catch (const korven::HostError &error) {
        if (!CornerRefused(error))
            throw;
        return std::nullopt;
    }
    if (trim.size() < 3)
        return std::nullopt;
    bool f = Replaces(trim[PieceF], korven::krvCurveExtremityStart, call.f, call.farF);
    bool s = Replaces(trim[PieceS], korven::krvCurveExtremityEnd, call.s, call.farS);
    auto corner = GetGeoExtremity(trim[PieceF], korven::krvCurveExtremityEnd);
    // A corner on a row past the element's own far end lies beyond the element.
    const auto pastOnRow = [&](bool first, const Ref<korven::IFeatureChain> &chain, int32_t element,
                               bool taken) {
        bool &reaches = first ? f : s;
        const bool past =
            reaches && taken &&
            PastFarEnd(chain, element, first ? call.f : call.s, trim[first ? PieceF : PieceS]);
        reaches = reaches && !past;
        return past;
    };
    const bool onRow = pastOnRow(!side.start(), side.source, e.own, rowTo != e.own);
    const bool onNeighbourRow = pastOnRow(side.start(), side.part, e.index, neighbourTo != e.index);
    return side.start() ? TrimReach{f, s, onRow, onNeighbourRow, corner, trim}
                        : TrimReach{s, f, onRow, onNeighbourRow, corner, trim};
}

bool gCornerBeyondElement = false;
bool gCornerNoOtherElement = false;
bool gCornerElementsApart = false;
CornerRefusal gCornerRefusal = CornerRefusal::None;
// A refusal says why the corner the user chose is unsound, though the elements it gives way to
// fail for reasons of their own: the first reason found stays. Where the chosen pair never meets,
// the first corner made of the elements it gives way to is the one the user's choice comes to: one
// that passes through the stretch cannot be made, which is no reason a later one can replace.
bool gCornerReasonFound = false;
bool gChosenApart = false;
void TellWhy(CornerRefusal why) {
    if (gCornerReasonFound || why == CornerRefusal::None)
        return;
    gCornerReasonFound = true;
    gCornerRefusal = why;
}
// The element of the side's part farthest from the stretch at which the part a tried corner kept
// crossed the offset again; none: 0. A corner with any element short of it keeps that crossing
// unless it cuts the offset before it.
int32_t gCrossedAt = 0;
// How far a corner may look for other elements: the neighbour may give way to the one element
// beyond it, on through a row of elements shorter than the distance (no edge of the part until
// one is), and on up to where the part it kept crossed the offset again; the offset element to
// the next ones of the stretch (at the end, never to what the start corner made).
struct CornerRange {
    const Side &side;
    int32_t beyond = 0, step = 0, firstOwn = 0, lastOwn = 0;

    explicit CornerRange(const Side &ofSide) : side(ofSide) {
        const int32_t sourceCount = CountOf(side.source);
        beyond = side.start() ? side.index - 1 : side.index + 1;
        step = side.start() ? 1 : -1;
        firstOwn = side.start() ? 1 : sourceCount;
        lastOwn = side.start() ? sourceCount : std::min(gSnapshotCornerElements + 1, sourceCount);
        if (beyond < 1 || beyond > CountOf(side.part))
            beyond = 0;
    }
    // False where no element is left to take.
    bool nextNeighbour(int32_t &index) const {
        if (beyond == 0)
            return false;
        if (index == side.index) {
            index = beyond;
            return true;
        }
        // Past the element beyond, only where every element given up is short (the chosen one
        // and each up to this one: those between were judged on the way). Where the part ends
        // before they have run the distance, the elements there give no direction to carry on,
        // but the offset may still cross one of them.
        const int32_t next = index - step;
        if (next < 1 || next > CountOf(side.part))
            return false;
        const bool toCrossing =
            gCrossedAt != 0 && (side.start() ? next >= gCrossedAt : next <= gCrossedAt);
        // The next piece of an edge drawn in pieces on one line or circle goes on with the edge:
        // the walk takes it as it would the whole edge, the element beyond.
        if (!toCrossing && !InLineWith(side, next, index) &&
            (!ShorterThanDistance(side, side.index) || !ShorterThanDistance(side, index)))
            return false;
        index = next;
        return true;
    }
    bool nextOwn(int32_t &own) const {
        if (own == lastOwn)
            return false;
        own += step;
        return true;
    }
};
// A new copy of F's or S's geometry, to be changed without changing the element.
Ref<korven::IGeometry> CopyOfElement(const Side &side, const CornerElements &e, bool first) {
    if (side.start())
        return first ? Obj(modOffset.gOffsetBefore).ElementGeometry(e.index)
                     : Obj(modOffset.gOffsetResult).ElementGeometry(e.own);
    return first ? Obj(modOffset.gOffsetStartSnapshot).ElementGeometry(e.own)
                 : Obj(modOffset.gOffsetAfter).ElementGeometry(e.index);
}

// F and S as the host is to have them for a corner at the other crossing of their lines or
// circles: where it lies beyond F's end or before S's start, a copy taken on to it, so that
// the host meets there. None where the lines or circles cross once or not at all, where the
// crossing the host took (`corner`) is neither of the two, or where the other lies at or beyond
// F's start or S's end, or half a turn or more round an arc.
struct CrossingElements {
    Ref<korven::IGeometry> f, s;
};

std::optional<CrossingElements> AtOtherCrossing(const Side &side, const CornerElements &e,
                                                const Ref<korven::IGeoPoint> &corner) {
    const auto plane = ArcPlane(e.f, e.s);
    if (!plane)
        return std::nullopt;
    const PlaneCurve f = PlaneCurveOf(e.f, *plane), s = PlaneCurveOf(e.s, *plane);
    double cx = 0, cy = 0;
    plane->read(corner, cx, cy);
    const auto crossings = TwoCrossings(f, s);
    std::optional<std::pair<double, double>> other;
    for (std::size_t k = 0; k < crossings.size(); ++k) {
        const auto &[x, y] = crossings[k];
        if (std::hypot(x - cx, y - cy) <= kJoined)
            other = crossings[1 - k];
    }
    if (!other)
        return std::nullopt;
    const double tF = ParameterAlong(f, other->first, other->second);
    const double tS = ParameterAlong(s, other->first, other->second);
    const double lengthF = f.length(), lengthS = s.length();
    if (tF * lengthF <= kOffsetMinSize || (1 - tS) * lengthS <= kOffsetMinSize)
        return std::nullopt;
    const auto halfTurn = [](const PlaneCurve &c, double beyond) {
        return c.arc && beyond * std::abs(c.sweep) >= kPi;
    };
    if (halfTurn(f, tF - 1) || halfTurn(s, -tS))
        return std::nullopt;
    double at[3];
    plane->place(other->first, other->second, at);
    const auto takenOn = [&](bool first, int32_t end) {
        auto copy = CopyOfElement(side, e, first);
        auto point = GetGeoExtremity(copy, end);
        Obj(point).SetXYZ(at[0], at[1], at[2]);
        Obj(query<korven::ICurve>(copy)).SetExtremityPoint(point, end);
        return copy;
    };
    return CrossingElements{
        (tF - 1) * lengthF > kOffsetMinSize ? takenOn(true, korven::krvCurveExtremityEnd) : e.f,
        -tS * lengthS > kOffsetMinSize ? takenOn(false, korven::krvCurveExtremityStart) : e.s};
}

// Whether the pieces join what stays of the chain: F's piece leaves from where the part before
// the corner ends (F's far point when it takes F's place, else F's end), and S's piece arrives
// where the part after it starts. A chamfer by angle that falls back on its line misses that where
// the line meets the other element only behind its own start.
bool PiecesJoin(const Pieces &pieces, const CornerElements &e, bool replacesF, bool replacesS) {
    return DistanceToPoint(GetGeoExtremity(pieces[PieceF], korven::krvCurveExtremityStart),
                           replacesF ? e.farF : e.nearF) < kOffsetMinSize &&
           DistanceToPoint(GetGeoExtremity(pieces[PieceS], korven::krvCurveExtremityEnd),
                           replacesS ? e.farS : e.nearS) < kOffsetMinSize;
}

// Whether the corner, written as the host made it of e, would cut through the stretch.
bool CutsThroughStretch(const Side &side, const CornerElements &e, const Pieces &pieces) {
    if (pieces.size() < 3)
        return false;
    const bool replacesF = Replaces(pieces[PieceF], korven::krvCurveExtremityStart, e.f, e.farF);
    const bool replacesS = Replaces(pieces[PieceS], korven::krvCurveExtremityEnd, e.s, e.farS);
    return PiecesJoin(pieces, e, replacesF, replacesS) &&
           PassesThroughStretch(side, e, pieces, replacesF, replacesS);
}

// How far the corner's own shape reaches: a fillet's radius, a chamfer's length along an element.
double CornerValue(int16_t mode, double value1, double value2) {
    switch (mode) {
    case eCornerFillet:
    case eCornerChamferAngle:
        return value1;
    case eCornerChamferDistance:
        return std::max(value1, value2);
    default:
        return 0;
    }
}

// What one try of two elements comes to.
enum class CornerOutcome {
    Built,          // written into the working chain
    CannotBeMade,   // the host cannot make it of these elements and values, or it leaves a gap
    FirstGivesWay,  // F makes it unsound: it gives way to the next element on its side
    SecondGivesWay, // S makes it unsound
    Refused,        // unsound whichever element gives way
    LinePasses,     // a chamfer by angle's line meets the offset element only past its far end
    Held,           // sound, but the part after the stretch crosses the offset it keeps
};

// Which element gives way for an unsound corner; where both make it so (the corner's own piece,
// F's and S's pieces meeting, or each failing a check), no other element mends it.
CornerOutcome GivingWay(const Unsound &unsound) {
    if (unsound.f && unsound.s)
        return CornerOutcome::Refused;
    return unsound.f ? CornerOutcome::FirstGivesWay : CornerOutcome::SecondGivesWay;
}

// The corner tried with F and S handed to the host as `at` has them (none: as they are); built
// into the working chain only where it is sound, else nothing changed. lineFor: the elements a
// chamfer by angle the host cannot make is made of instead, its line standing in for their
// neighbour; none: no line. lineOnly: a chamfer by angle made against its line, or none; the
// line's reach owes nothing to the chamfer's length typed, so what it adds is allowed only the
// distances' own reach; lineFrom: the elements its line's way is read from, the same for each
// offset element it is tried against.
CornerOutcome ApplyCorner(const Side &side, const CornerElements &tried, const CrossingElements *at,
                          int16_t mode, double value1, double value2, const CornerElements *lineFor,
                          bool lineOnly = false, const CornerElements *lineFrom = nullptr,
                          bool holdAfterCrossing = false) {
    CornerElements call = tried;
    if (at) {
        call.f = at->f;
        call.s = at->s;
    }
    Pieces pieces;
    try {
        // A chamfer by angle falls back on its line only where the host takes the crossing.
        pieces = CornerPieces(side, call, mode, value1, value2, at ? nullptr : lineFor, lineOnly,
                              lineFrom);
    } catch (const korven::HostError &error) {
        if (!CornerRefused(error))
            throw;
        return CornerOutcome::CannotBeMade;
    }
    const CornerElements &e = lineFor && call.index == lineFor->index ? *lineFor : tried;
    const auto givenF = at ? at->f : e.f, givenS = at ? at->s : e.s;
    if (pieces.size() < 3)
        return CornerOutcome::CannotBeMade;
    if (lineOnly && LinePassesOffsetElement(side, e, pieces))
        return CornerOutcome::LinePasses;
    const bool replacesF = Replaces(pieces[PieceF], korven::krvCurveExtremityStart, e.f, e.farF);
    const bool replacesS = Replaces(pieces[PieceS], korven::krvCurveExtremityEnd, e.s, e.farS);
    if (!PiecesJoin(pieces, e, replacesF, replacesS))
        return CornerOutcome::CannotBeMade;
    // A chamfer by angle made against its line: the line is new, nothing of it was there before.
    // At the other crossing no meeting is excused as the elements' own: the host's crossing
    // leaves another corner to make.
    // The chamfer by angle's line, where it stands for the neighbour, extends nothing.
    const bool lineForNeighbour = side.start() ? call.f != givenF : call.s != givenS;
    bool runsAlong = false;
    CornerRefusal why = CornerRefusal::None;
    if (const Unsound unsound =
            CheckCorner(side, e, pieces, replacesF, replacesS, at || call.f != givenF,
                        at || call.s != givenS, lineForNeighbour, runsAlong, why)) {
        if (why == CornerRefusal::None && gChosenApart &&
            PassesThroughStretch(side, e, pieces, replacesF, replacesS))
            gCornerReasonFound = true;
        TellWhy(why);
        return GivingWay(unsound);
    }
    int32_t crossing = 0;
    if (const Unsound crosses =
            CheckKeptPartCrossesOffset(side, e, pieces, replacesF, replacesS, why, crossing)) {
        TellWhy(why);
        if (crossing != 0 &&
            (gCrossedAt == 0 || (side.start() ? crossing < gCrossedAt : crossing > gCrossedAt)))
            gCrossedAt = crossing;
        return GivingWay(crosses);
    }
    if (const Unsound far = CheckFarFromStretch(
            side, e, pieces, replacesF, replacesS, lineForNeighbour,
            lineOnly || call.lineLeansBack ? 0 : CornerValue(mode, value1, value2), why)) {
        TellWhy(why);
        return GivingWay(far);
    }
    if (const Unsound shortOne = CheckShortNeighbour(side, e, pieces, lineForNeighbour, why)) {
        TellWhy(why);
        return GivingWay(shortOne);
    }
    if (const Unsound carried = CheckCarriedWithoutEdge(side, e, pieces, why)) {
        TellWhy(why);
        return GivingWay(carried);
    }
    if (const Unsound hook = CheckTurn(e, pieces)) {
        TellWhy(CornerRefusal::TurnsBack);
        return GivingWay(hook);
    }
    if (lineForNeighbour && CheckLineMeeting(side, pieces)) {
        TellWhy(CornerRefusal::LineMeetsShallowly);
        return CornerOutcome::Refused;
    }
    if (lineForNeighbour && OffsetCrossesNeighbour(side, e, pieces, replacesF, replacesS))
        return CornerOutcome::Refused;
    if (lineOnly && LineRunsBesideDropped(side, e, pieces))
        return CornerOutcome::Refused;
    // Judged once the corner is otherwise sound, its distance from the stretch included, so that
    // where that lets the neighbour give way, giving way comes first; giving way further only
    // finds the same line or a dome over the stretch.
    if (runsAlong) {
        TellWhy(CornerRefusal::OffsetLost);
        return CornerOutcome::Refused;
    }

    if (holdAfterCrossing && AfterPartCrossesOffset(side, e, pieces))
        return CornerOutcome::Held;

    DeleteWorkingChain(side.kept);
    DeleteWorkingChain(modOffset.gOffsetChain);
    Ref<korven::IPoint> startPoint;
    if (side.start()) {
        AppendElements(modOffset.gOffsetBeforeKept, modOffset.gOffsetBefore, 1,
                       e.index - replacesF);
        startPoint = modOffset.gOffsetBeforeKept
                         ? GetObjectExtremity(ElementOf(modOffset.gOffsetBeforeKept,
                                                        CountOf(modOffset.gOffsetBeforeKept)),
                                              korven::krvExtremityEnd)
                         : GetObjectExtremity(ElementOf(modOffset.gOffsetBefore, 1),
                                              korven::krvExtremityStart);
    } else {
        AppendElements(modOffset.gOffsetAfterKept, modOffset.gOffsetAfter, e.index + replacesS,
                       CountOf(modOffset.gOffsetAfter));
        AppendElements(modOffset.gOffsetChain, modOffset.gOffsetStartSnapshot, 1,
                       e.own - replacesF);
        startPoint = modOffset.gOffsetChain
                         ? GetObjectExtremity(
                               ElementOf(modOffset.gOffsetChain, CountOf(modOffset.gOffsetChain)),
                               korven::krvExtremityEnd)
                         : GetObjectExtremity(ElementOf(modOffset.gOffsetStartSnapshot, 1),
                                              korven::krvExtremityStart);
    }
    // What the start corner made in front of the stretch: S's piece too, unless it is the offset
    // element cut back.
    int32_t made = 0;
    for (const CornerPiece piece : kWriteOrder) {
        if (piece == PieceS)
            made = modOffset.gOffsetChain ? CountOf(modOffset.gOffsetChain) : 0;
        AppendCornerPiece(piece, pieces, startPoint);
    }
    if (!replacesS && modOffset.gOffsetChain)
        made = CountOf(modOffset.gOffsetChain);
    if (side.start())
        AppendElements(modOffset.gOffsetChain, modOffset.gOffsetResult, e.own + replacesS,
                       CountOf(modOffset.gOffsetResult));
    ColorCorner(side);
    Refresh();
    if (side.start()) {
        SnapshotOffsetChain();
        gSnapshotCornerElements = made;
    }
    return CornerOutcome::Built;
}

} // namespace

void ResetCorner(CornerSide which) {
    const Side side = SideOf(which);
    DeleteWorkingChain(side.kept);
    // The working chain loses the end corner too when it starts again before the stretch, so
    // what was kept after the end corner goes with it.
    if (side.start())
        DeleteWorkingChain(modOffset.gOffsetAfterKept);
    DeleteWorkingChain(modOffset.gOffsetChain);
    AppendElements(modOffset.gOffsetChain, side.source, 1, CountOf(side.source));
    Refresh();
}

bool CornerBeyondElement() {
    return gCornerBeyondElement;
}

bool CornerNoOtherElement() {
    return gCornerNoOtherElement;
}

bool CornerElementsApart() {
    return gCornerElementsApart;
}

CornerRefusal CornerRefusedFor() {
    return gCornerRefusal;
}

namespace {

// The corner made of the elements the neighbour's trim, or giving way, takes it to.
bool BuildFromElements(CornerSide which, int16_t mode, double value1, double value2) {
    const Side side = SideOf(which);
    gCornerBeyondElement = false;
    gCornerNoOtherElement = false;
    gCornerElementsApart = false;
    gCornerRefusal = CornerRefusal::None;
    gCornerReasonFound = false;
    gChosenApart = false;
    gCrossedAt = 0;
    ResetCorner(which);
    try {
        const CornerPlaneScope plane(side.source);
        // A corner that cannot be made, or is unsound, gives up the element that makes it so
        // and tries the next one.
        const CornerRange range(side);
        int32_t index = side.index;
        int32_t own = range.firstOwn;
        // The neighbour the next offset element is tried with first: the chosen one, until it
        // is ruled out.
        int32_t neighbourFirst = index;
        bool apart = false; // the chosen elements never meet
        // The corner lies at or beyond the chosen neighbour's far end. Where it does not, and
        // the neighbour gave way for a corner too far from the part or losing the offset, that
        // reason is told rather than the far end of the element it gave way to.
        bool chosenBeyond = false;
        // The neighbour tried farthest from the stretch: the part's elements from the chosen
        // one to it are those the corner has tried.
        int32_t farthest = index;
        // Where the corner of the neighbour cannot be made, the walk goes on to the element beyond
        // it. Along a row of short elements a fillet or chamfer may reach some elements past the
        // one the trim crosses: where the two meet (and the chosen pair did, else that is what
        // the refusal says), the walk goes on through the row.
        const auto goesOn = [&](bool meet) {
            return index == neighbourFirst || (meet && !apart && ShorterThanDistance(side, index));
        };
        // Short of the element at which the part a corner kept crossed the offset again, any
        // corner keeps that crossing unless it cuts the offset before it: whatever rules out one
        // neighbour there, the next is tried, with the stretch's own end.
        const auto onToCrossing = [&] {
            if (gCrossedAt == 0 || (side.start() ? index <= gCrossedAt : index >= gCrossedAt) ||
                !range.nextNeighbour(index))
                return false;
            neighbourFirst = index;
            own = range.firstOwn;
            return true;
        };
        // Refused as beyond the elements tried: none left in the part past them says so.
        const auto beyondAll = [&](bool told) {
            gCornerBeyondElement = told;
            const int32_t partCount = CountOf(side.part);
            gCornerNoOtherElement = side.start() ? side.index == partCount && farthest == 1
                                                 : side.index == 1 && farthest == partCount;
            return false;
        };
        for (;;) {
            farthest = side.start() ? std::min(farthest, index) : std::max(farthest, index);
            const CornerElements e = TakeCornerElements(side, index, own);
            const auto reach =
                ReachOfTrim(side, e, OwnInLineTo(side, own, range.step, range.lastOwn));
            const bool beyond = reach && !(reach->neighbour && reach->own);
            CornerOutcome outcome = CornerOutcome::CannotBeMade;
            if (!beyond) {
                // Along a row drawn in line the host's chamfer by angle is tried on each of its
                // elements out to the row's end, as on the whole edge; only there does its line
                // stand in, from the edge's vertex.
                const CornerElements *lineFor = &e;
                std::optional<CornerElements> edge;
                if (mode == eCornerChamferAngle) {
                    int32_t next = index;
                    if (goesOn(reach.has_value()) && range.nextNeighbour(next) &&
                        InLineWith(side, next, index))
                        lineFor = nullptr;
                    else if (const int32_t from = InLineFrom(side, index); from != index)
                        lineFor = &edge.emplace(TakeCornerElements(side, from, own));
                }
                // A trim at the start that leaves the part after the stretch crossing the offset,
                // short of where the end's trim cuts it, gives way to the other meeting where that
                // is sound and leaves no such crossing: the end corner could take the crossing away
                // only with the offset.
                const bool otherMeeting = side.start() && mode == eCornerTrim && reach &&
                                          !(reach->onRowBeyond && reach->neighbour);
                outcome = ApplyCorner(side, e, nullptr, mode, value1, value2, lineFor, false,
                                      nullptr, otherMeeting);
                if (outcome == CornerOutcome::Held) {
                    if (const auto at = AtOtherCrossing(side, e, reach->corner);
                        at && ApplyCorner(side, e, &*at, mode, value1, value2, nullptr, false,
                                          nullptr, true) == CornerOutcome::Built)
                        break;
                    outcome = ApplyCorner(side, e, nullptr, mode, value1, value2, lineFor);
                }
                if (outcome == CornerOutcome::Built)
                    break;
            }
            // Where the crossing the host took lies at or beyond a far end, or the corner cannot
            // be made there, the other crossing of the two elements' lines or circles; for a trim
            // also where the host's is unsound, as where a neighbour nearly tangent to an arc
            // meets the offset's circle behind the stretch's end and ahead of it: the trim there
            // is the two elements' own meeting, judged as any. A fillet or chamfer made against
            // copies at the other crossing may give up most of a neighbour arc for a chord of its
            // circle, which no check here weighs. Not where the host's crossing lies on the
            // offset elements in line beyond the offset element, or on the part's elements in line
            // beyond the neighbour: the next of them takes it.
            if (reach && !(reach->onRowBeyond && reach->neighbour) &&
                !reach->onNeighbourRowBeyond &&
                (outcome == CornerOutcome::CannotBeMade ||
                 (mode == eCornerTrim && outcome != CornerOutcome::Built))) {
                if (const auto at = AtOtherCrossing(side, e, reach->corner);
                    at && ApplyCorner(side, e, &*at, mode, value1, value2, nullptr) ==
                              CornerOutcome::Built)
                    break;
            }
            if (beyond) {
                // A corner at or beyond the far end of the chosen neighbour is made with the
                // element beyond it; one at or beyond the far end of the offset element with
                // the next element of the stretch. But a short neighbour that the trim carries
                // on along the stretch gives way first, the offset element kept: its direction
                // tells nothing at the offset's scale.
                chosenBeyond = chosenBeyond || (!reach->neighbour && index == side.index);
                if (reach->neighbour && !reach->own) {
                    CornerRefusal why = CornerRefusal::None;
                    if (CheckShortNeighbour(side, e, reach->pieces, false, why)) {
                        TellWhy(why);
                        if (range.nextNeighbour(index)) {
                            neighbourFirst = index;
                            continue;
                        }
                    }
                }
                if (!reach->neighbour && !range.nextNeighbour(index))
                    return beyondAll(chosenBeyond || !gCornerReasonFound);
                if (!reach->own && !range.nextOwn(own)) {
                    if (onToCrossing())
                        continue;
                    return false;
                }
                if (!reach->neighbour)
                    neighbourFirst = index;
                continue;
            }
            if (outcome == CornerOutcome::CannotBeMade) {
                // The two never meet, or no corner of them can be made at either crossing: the
                // element beyond the neighbour, else the next element of the stretch with the
                // neighbour tried first.
                apart = apart || (!reach && index == side.index && own == range.firstOwn);
                gChosenApart = apart;
                if (goesOn(reach.has_value()) && range.nextNeighbour(index))
                    continue;
                if (range.nextOwn(own)) {
                    index = neighbourFirst;
                    continue;
                }
                if (onToCrossing())
                    continue;
                gCornerElementsApart = apart;
                // The chosen neighbour ends short of the corner, and the element beyond it never
                // meets the offset: beyond its far end is why, whichever way the part runs.
                return beyondAll(chosenBeyond && !apart && !reach && !gCornerReasonFound);
            }
            const bool neighbour = outcome == (side.start() ? CornerOutcome::FirstGivesWay
                                                            : CornerOutcome::SecondGivesWay);
            if (outcome == CornerOutcome::Refused ||
                (neighbour ? !range.nextNeighbour(index) : !range.nextOwn(own))) {
                if (onToCrossing())
                    continue;
                return false;
            }
            if (neighbour)
                neighbourFirst = index;
        }
    } catch (const korven::HostError &) {
        // A fault of the host, not of the values: it goes on in the host's words.
        korven::resumeNext([which] { ResetCorner(which); });
        throw;
    }
    return true;
}

// A chamfer by angle the host cannot make, from the chosen neighbour's vertex: the line stands in
// for the neighbour, so the offset element it meets is its own to tell, not the neighbour's trim.
// It passes each offset element whose line or circle it meets only past the element's far end,
// and meets the first it does not, judged as any corner.
bool BuildAgainstLine(CornerSide which, int16_t mode, double value1, double value2) {
    const Side side = SideOf(which);
    try {
        const CornerPlaneScope plane(side.source);
        const CornerRange range(side);
        // One line from the vertex, turned as the corner turns into the stretch's own end: the
        // line that passes an element is the one that meets the next.
        const CornerElements first = TakeCornerElements(side, side.index, range.firstOwn);
        for (int32_t own = range.firstOwn;;) {
            const CornerElements e = TakeCornerElements(side, side.index, own);
            const CornerOutcome outcome =
                ApplyCorner(side, e, nullptr, mode, value1, value2, &e, true, &first);
            if (outcome == CornerOutcome::Built)
                return true;
            if (outcome != CornerOutcome::LinePasses || !range.nextOwn(own))
                return false;
        }
    } catch (const korven::HostError &) {
        korven::resumeNext([which] { ResetCorner(which); });
        throw;
    }
}

} // namespace

bool BuildCorner(CornerSide which, int16_t mode, double value1, double value2) {
    if (BuildFromElements(which, mode, value1, value2))
        return true;
    if (mode != eCornerChamferAngle)
        return false;
    // Where the elements' own trims found no corner: what the refusal says stays, unless the line
    // makes one.
    const CornerRefusal told = gCornerRefusal;
    if (!BuildAgainstLine(which, mode, value1, value2)) {
        gCornerRefusal = told;
        return false;
    }
    gCornerBeyondElement = false;
    gCornerNoOtherElement = false;
    gCornerElementsApart = false;
    gCornerRefusal = CornerRefusal::None;
    return true;
}

} // namespace olvek
