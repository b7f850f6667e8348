// A neighbour shorter than the distance at the offset's corner, tried one step beside: just
// under, at and just over the distance, an arc for a line, several short elements in a row, one in
// line with the element beyond it, an arc beyond, closed chains, every corner kind, left and right,
// Look Ahead on and off, and the part mirrored, run backwards, turned and moved. Judged by what the
// test measures itself: nothing off the chain nearer the stretch than the distance (but at its
// ends), every written point near the part, and the same shape or refusal wherever the part lies.
#include "tests/chain_tools/offset_beside_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>
#include <vector>

namespace offset_test {
namespace {

using namespace beside_probe;

const CornerSpec kKinds[] = {{olvek::eCornerTrim, 0, 0},
                             {olvek::eCornerFillet, 0.5, 0},
                             {olvek::eCornerChamferDistance, 0.5, 0.5},
                             {olvek::eCornerChamferAngle, 0.5, 45}};

std::string KindName(const CornerSpec &k) {
    switch (k.mode) {
    case olvek::eCornerFillet:
        return "fillet " + Number(k.value1);
    case olvek::eCornerChamferDistance:
        return "chamfer " + Number(k.value1) + "/" + Number(k.value2);
    case olvek::eCornerChamferAngle:
        return "chamfer " + Number(k.value1) + " at " + Number(k.value2);
    default:
        return "trim";
    }
}

// The part before the stretch, ending at the origin, then the stretch along the x axis and a wall
// down from its end.
std::vector<ChainElement> WithStretch(std::vector<ChainElement> before) {
    before.push_back(hostsim::segment({0, 0, 0}, {20, 0, 0}));
    before.push_back(hostsim::segment({20, 0, 0}, {20, -10, 0}));
    return before;
}

Xyz Back(Xyz from, double length, double degrees) {
    return {from.x - length * std::cos(rad(degrees)), from.y - length * std::sin(rad(degrees)), 0};
}

// Farthest written point off the chain from the whole chain.
double FarthestFromChain(const Case &c, const std::vector<geo::Piece> &result) {
    const auto all = PiecesOf(c.chain);
    double farthest = 0;
    for (const auto &piece : result)
        for (int k = 0; k <= 48; ++k) {
            const geo::Point3 p = geo::pointAt(piece, k / 48.0);
            farthest = std::max(farthest, DistanceTo(all, p));
        }
    return farthest;
}

void Play(OffsetBesideProbe &t, const std::vector<Case> &cases) {
    PlayTablePrinted(t, cases);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = t.play(c, Variant{"as drawn", {}, false});
        if (!o.finished)
            continue;
        const double farthest = FarthestFromChain(c, o.result);
        std::cout << c.name << ": farthest from the chain " << farthest << "\n";
        // The corners here join the offset to an element of the part at most the distance away
        // with values of half the distance, and the sharpest corner the offset goes round
        // (about 63 degrees, closed chains) puts its vertex 1 / sin(31.5 deg) = 1.9 distances out.
        EXPECT_LE(farthest, 2 * c.distance) << "a written point lies far from the part";
    }
}

TEST_F(OffsetBesideProbe, ShortLineNeighbourAboutTheDistance) {
    std::vector<Case> cases;
    for (const double length : {0.5, 0.999, 1.0, 1.001, 1.5})
        for (const CornerSpec &kind : kKinds)
            for (const bool lookAhead : {false, true}) {
                const Xyz q = Back({0, 0, 0}, length, 5);
                Case k;
                k.name = "short line " + Number(length) + " at 5 deg, " + KindName(kind) +
                         (lookAhead ? ", look ahead" : "");
                k.chain = WithStretch(
                    {hostsim::segment({q.x, q.y - 10, 0}, q), hostsim::segment(q, {0, 0, 0})});
                k.first = k.last = 3;
                k.lookAhead = lookAhead;
                k.start = kind;
                // Under the distance the neighbour gives way to the wall beyond it, and the
                // offset runs the stretch's whole length; from it on the neighbour is an edge of
                // the part and is carried on. The chamfer by angle's line leaves the part's own
                // vertex and crosses the band there.
                const bool shortOne = length < 1;
                k.sound = shortOne;
                k.band = shortOne && kind.mode != olvek::eCornerChamferAngle;
                k.along = k.band ? 18 : 0;
                cases.push_back(k);
            }
    Play(*this, cases);
}

// A short arc for the line: its circle carries it on beside the stretch (curving up into the
// band) or away from it (curving down, where it never meets the offset); one exactly as long as
// the distance is an edge, carried on alike wherever the part lies.
TEST_F(OffsetBesideProbe, ShortArcNeighbour) {
    std::vector<Case> cases;
    for (const double length : {0.5, 1.0})
        for (const double radius : {5.0, 20.0})
            for (const bool up : {true, false})
                for (const CornerSpec &kind : kKinds)
                    for (const bool left : {true, false}) {
                        const double beta = rad(5);
                        // Ends at the origin with the tangent at 5 degrees, turning up or down.
                        const double side = up ? 1 : -1;
                        const Xyz centre{-side * radius * std::sin(beta),
                                         side * radius * std::cos(beta), 0};
                        const double a1 = std::atan2(-centre.y, -centre.x);
                        const double a0 = a1 - side * length / radius;
                        const Xyz start{centre.x + radius * std::cos(a0),
                                        centre.y + radius * std::sin(a0), 0};
                        Case k;
                        k.name = "short arc " + Number(length) + " r " + Number(radius) +
                                 (up ? " up" : " down") + ", " + KindName(kind) +
                                 (left ? ", left" : ", right");
                        k.chain =
                            WithStretch({hostsim::segment({start.x, start.y - 10, 0}, start),
                                         hostsim::arc(centre, start, {0, 0, 0}, {0, 0, side})});
                        k.first = k.last = 3;
                        k.left = left;
                        k.lookAhead = true;
                        k.start = kind;
                        k.band = length < 1 && left && kind.mode != olvek::eCornerChamferAngle;
                        cases.push_back(k);
                    }
    Play(*this, cases);
}

// Two or three short elements in a row before a long wall: the offset must be kept along the
// stretch, the wall taking the corner or the corner refused.
TEST_F(OffsetBesideProbe, ShortElementsInARow) {
    std::vector<Case> cases;
    for (const int shorts : {2, 3})
        for (const CornerSpec &kind : kKinds)
            for (const bool lookAhead : {false, true}) {
                const double angles[] = {5, 10, 3};
                std::vector<ChainElement> before;
                Xyz at{0, 0, 0};
                for (int i = 0; i < shorts; ++i) {
                    const Xyz from = Back(at, 0.3, angles[i]);
                    before.insert(before.begin(), hostsim::segment(from, at));
                    at = from;
                }
                before.insert(before.begin(), hostsim::segment({at.x, at.y - 10, 0}, at));
                Case k;
                k.name = std::to_string(shorts) + " short in a row, " + KindName(kind) +
                         (lookAhead ? ", look ahead" : "");
                k.chain = WithStretch(before);
                k.first = k.last = shorts + 2;
                k.lookAhead = lookAhead;
                k.start = kind;
                // The wall beyond the short ones takes the corner as it does behind one.
                k.sound = true;
                k.band = kind.mode != olvek::eCornerChamferAngle;
                k.along = k.band ? 18 : 0;
                cases.push_back(k);
            }
    Play(*this, cases);
}

// A row of short elements where the chain starts, its first element turned up towards the offset's
// line: no element gives a direction, and the corner is refused, saying so, rather than carried on
// along that first element, 0.14 long, for ten times its length.
TEST_F(OffsetBesideProbe, ShortElementsInARowWithNothingBeyond) {
    const std::string nothingBeyond =
        "The element the corner would carry on is shorter than the distance and gives no direction "
        "to follow, and no element beyond it gives one. Please choose \"connect\".";
    for (const CornerSpec &kind : {kKinds[0], kKinds[1]}) {
        const Xyz p1 = Back({0, 0, 0}, 0.2, 10), p2 = Back(p1, 0.2, 10), p3 = Back(p2, 0.14, 135);
        Case k;
        k.name = "short row first in the chain, " + KindName(kind);
        k.chain = WithStretch(
            {hostsim::segment(p3, p2), hostsim::segment(p2, p1), hostsim::segment(p1, {0, 0, 0})});
        k.first = k.last = 4;
        k.lookAhead = true;
        k.start = kind;
        for (const Variant &v : Variants()) {
            SCOPED_TRACE(k.name + ", " + v.name);
            const Outcome o = play(k, v);
            EXPECT_FALSE(o.finished) << Describe(o);
            EXPECT_EQ(o.said, std::vector<std::string>{nothingBeyond}) << Describe(o);
        }
    }
}

// A short piece split off the element beyond it, in line with it: the same corner as the whole
// element gives, written or refused alike.
TEST_F(OffsetBesideProbe, ShortPieceInLineWithTheElementBeyond) {
    for (const double angle : {30.0, 60.0, 5.0})
        for (const CornerSpec &kind : kKinds) {
            SCOPED_TRACE("neighbour at " + Number(angle) + " deg, " + KindName(kind));
            const Xyz far = Back({0, 0, 0}, 20, angle), split = Back({0, 0, 0}, 0.4, angle);
            Case whole;
            whole.name = "whole";
            whole.chain = WithStretch(
                {hostsim::segment({far.x, far.y - 5, 0}, far), hostsim::segment(far, {0, 0, 0})});
            whole.first = whole.last = 3;
            whole.lookAhead = true;
            whole.start = kind;
            Case cut = whole;
            cut.name = "split";
            cut.chain =
                WithStretch({hostsim::segment({far.x, far.y - 5, 0}, far),
                             hostsim::segment(far, split), hostsim::segment(split, {0, 0, 0})});
            cut.first = cut.last = 4;
            const Variant asDrawn{"as drawn", {}, false};
            const Outcome a = play(whole, asDrawn), b2 = play(cut, asDrawn);
            std::cout << "in line " << angle << " " << KindName(kind) << ": whole " << Describe(a)
                      << " / split " << Describe(b2) << "\n";
            EXPECT_EQ(a.finished, b2.finished);
            if (a.finished && b2.finished) {
                double apart = 0;
                for (const auto *pair : {&a, &b2}) {
                    const auto &from = pair == &a ? a.result : b2.result;
                    const auto &to = pair == &a ? b2.result : a.result;
                    for (const auto &piece : from)
                        for (int i = 0; i <= 32; ++i)
                            apart = std::max(apart, DistanceTo(to, geo::pointAt(piece, i / 32.0)));
                }
                EXPECT_LT(apart, 1e-6) << "the split changes the written shape";
            }
        }
}

// An arc beyond the short neighbour, the neighbour on its tangent: a large arc gives the
// neighbour's direction at the offset's scale, a small one does not.
TEST_F(OffsetBesideProbe, ArcBeyondTheShortNeighbour) {
    std::vector<Case> cases;
    for (const double radius : {2.0, 100.0})
        for (const CornerSpec &kind : kKinds) {
            const double beta = rad(5);
            const Xyz q = Back({0, 0, 0}, 0.5, 5);
            // The arc ends at q on the neighbour's line, turning up into it (counter-clockwise).
            const Xyz centre{q.x - radius * std::sin(beta), q.y + radius * std::cos(beta), 0};
            const double a1 = std::atan2(q.y - centre.y, q.x - centre.x);
            const double a0 = a1 - 1.0; // one radian of arc
            const Xyz start{centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0), 0};
            Case k;
            k.name = "arc r " + Number(radius) + " beyond, " + KindName(kind);
            k.chain = WithStretch(
                {hostsim::arc(centre, start, q, {0, 0, 1}), hostsim::segment(q, {0, 0, 0})});
            k.first = k.last = 3;
            k.lookAhead = true;
            k.start = kind;
            k.band = false;
            cases.push_back(k);
        }
    Play(*this, cases);
}

// Closed chains whose element beyond the short neighbour is the stretch itself: no element is
// there to give way to. The chamfer by angle is left out: its line is drawn from each side's own
// element, so the two ends of this chain are not twins.
TEST_F(OffsetBesideProbe, ClosedChainShortNeighbourBesideTheStretch) {
    std::vector<Case> cases;
    for (const CornerSpec &kind : {kKinds[0], kKinds[1], kKinds[2]})
        for (const bool left : {true, false}) {
            const Xyz q = Back({0, 0, 0}, 0.5, 5);
            Case k;
            k.name = "closed, " + KindName(kind) + (left ? ", left" : ", right");
            k.chain = Polyline({{0, 0, 0}, {20, 0, 0}, {20, -10, 0}, q, {0, 0, 0}});
            k.closed = true;
            k.first = 1;
            k.last = 3;
            k.left = left;
            k.lookAhead = true;
            k.start = kind;
            k.end = kind;
            k.band = false;
            cases.push_back(k);
        }
    Play(*this, cases);
}

// The short neighbour's angle swept through the bend where its extension stops running beside
// the stretch, on both sides of the stretch.
TEST_F(OffsetBesideProbe, ShortNeighbourAtEveryAngle) {
    std::vector<Case> cases;
    for (const double angle : {2.0, 20.0, 40.0, 44.0, 46.0, 60.0, -5.0, -40.0})
        for (const CornerSpec &kind : {kKinds[0], kKinds[1]})
            for (const bool left : {true, false}) {
                const Xyz q = Back({0, 0, 0}, 0.5, angle);
                Case k;
                k.name = "short line 0.5 at " + Number(angle) + " deg, " + KindName(kind) +
                         (left ? ", left" : ", right");
                k.chain = WithStretch(
                    {hostsim::segment({q.x, q.y - 10, 0}, q), hostsim::segment(q, {0, 0, 0})});
                k.first = k.last = 3;
                k.left = left;
                k.lookAhead = true;
                k.start = kind;
                k.band = false;
                cases.push_back(k);
            }
    Play(*this, cases);
}

// So shallow that the short neighbour meets the offset only past the stretch's far end: the wall
// beyond it takes the corner as it does at 5 degrees. Where the stretch bends down by 3 degrees
// half way, the offset's second element is no better a partner for the short neighbour.
TEST_F(OffsetBesideProbe, ShortNeighbourMeetingTheOffsetPastTheStretch) {
    std::vector<Case> cases;
    for (const bool bent : {false, true})
        for (const double angle : {1.0, 2.0})
            for (const CornerSpec &kind : {kKinds[0], kKinds[1], kKinds[2]}) {
                const Xyz q = Back({0, 0, 0}, 0.5, angle);
                Case k;
                k.name = "short line 0.5 at " + Number(angle) + " deg, " + KindName(kind) +
                         (bent ? ", the stretch bent" : "");
                k.chain = {hostsim::segment({q.x, q.y - 10, 0}, q), hostsim::segment(q, {0, 0, 0})};
                if (bent) {
                    const Xyz end = Back({10, 0, 0}, -10, -3);
                    k.chain.push_back(hostsim::segment({0, 0, 0}, {10, 0, 0}));
                    k.chain.push_back(hostsim::segment({10, 0, 0}, end));
                    k.chain.push_back(hostsim::segment(end, {end.x, end.y - 10, 0}));
                } else {
                    k.chain = WithStretch(k.chain);
                }
                k.first = 3;
                k.last = bent ? 4 : 3;
                k.lookAhead = true;
                k.start = kind;
                k.sound = true;
                k.along = 18;
                cases.push_back(k);
            }
    Play(*this, cases);
}

// An open chain that starts with the short neighbour: nothing lies beyond it.
TEST_F(OffsetBesideProbe, ShortNeighbourFirstOfTheChain) {
    std::vector<Case> cases;
    for (const CornerSpec &kind : kKinds) {
        const Xyz q = Back({0, 0, 0}, 0.5, 5);
        Case k;
        k.name = "short first element, " + KindName(kind);
        k.chain = WithStretch({hostsim::segment(q, {0, 0, 0})});
        k.first = k.last = 2;
        k.lookAhead = true;
        k.start = kind;
        k.band = false;
        cases.push_back(k);
    }
    Play(*this, cases);
}

// The same parts and corners drawn at a tenth and at ten times the size, with the distance and the
// values scaled alike: the same outcome and the same shape, scaled.
TEST_F(OffsetBesideProbe, ShortNeighbourAtAnyScale) {
    for (const double length : {0.5, 1.0, 1.5})
        for (const CornerSpec &kind : kKinds) {
            const auto scaled = [&](double k) {
                const Xyz q = Back({0, 0, 0}, length * k, 5);
                Case c;
                c.chain = {hostsim::segment({q.x, q.y - 10 * k, 0}, q),
                           hostsim::segment(q, {0, 0, 0}),
                           hostsim::segment({0, 0, 0}, {20 * k, 0, 0}),
                           hostsim::segment({20 * k, 0, 0}, {20 * k, -10 * k, 0})};
                c.first = c.last = 3;
                c.distance = k;
                c.lookAhead = true;
                c.start = kind;
                if (kind.mode != olvek::eCornerChamferAngle) {
                    c.start.value1 *= k;
                    c.start.value2 *= k;
                } else {
                    c.start.value1 *= k;
                }
                return c;
            };
            const Variant asDrawn{"as drawn", {}, false};
            const Outcome one = play(scaled(1), asDrawn);
            // Every one of them is written at the drawn size (see the table above).
            EXPECT_TRUE(one.finished) << Describe(one);
            for (const double k : {0.1, 10.0}) {
                SCOPED_TRACE("short line " + Number(length) + ", " + KindName(kind) + ", scale " +
                             Number(k));
                const Outcome o = play(scaled(k), asDrawn);
                EXPECT_EQ(o.finished, one.finished) << Describe(o) << " / " << Describe(one);
                EXPECT_EQ(o.said, one.said);
                if (!o.finished || !one.finished)
                    continue;
                std::vector<geo::Piece> back;
                for (const auto &piece : o.result) {
                    const auto s = [&](geo::Point3 p) { return geo::Point3{p.x / k, p.y / k, 0}; };
                    if (std::holds_alternative<geo::Arc>(piece))
                        back.push_back(*geo::arcThrough(s(geo::startPoint(piece)),
                                                        s(geo::pointAt(piece, 0.5)),
                                                        s(geo::endPoint(piece))));
                    else
                        back.push_back(
                            geo::Segment{s(geo::startPoint(piece)), s(geo::endPoint(piece))});
                }
                EXPECT_TRUE(SameShape(back, one.result, 1e-5)) << "the scaled shape differs";
            }
        }
}

} // namespace
} // namespace offset_test
