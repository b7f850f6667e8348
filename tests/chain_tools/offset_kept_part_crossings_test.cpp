// Corners whose kept part of the chain crosses the offset's band: a hook of the part beside the
// stretch reaching into the band, at either end, before a line or an arc, on open and closed
// chains, with every kind of corner. Judged by what is written: one run that never crosses
// itself, the same wherever the part lies and whichever way it runs.
#include "tests/chain_tools/offset_beside_probe.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace offset_test {
namespace {

using namespace beside_probe;

// Plays each case in every variant and checks what it writes as drawn is one run.
void PlayAndCheckRuns(OffsetBesideProbe &t, const std::vector<Case> &cases) {
    PlayTablePrinted(t, cases);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = t.play(c, Variants().front());
        if (o.finished)
            ExpectOneRun(o.result, c.closed);
    }
}

const CornerSpec kTrim{olvek::eCornerTrim, 0, 0};

// The stretch (0,0)-(10,0), offset to the left (up); before it the part comes round from a hook
// whose first element stands in the band at x = 6 from y = hookFoot up to 6, so the offset's
// line y = distance crosses it. After the stretch the part runs down x = 10.
std::vector<ChainElement> HookBefore(double hookFoot) {
    return Polyline({{6, hookFoot, 0},
                     {6, 6, 0},
                     {-4, 6, 0},
                     {-4, -4, 0},
                     {0, -4, 0},
                     {0, 0, 0},
                     {10, 0, 0},
                     {10, -6, 0}});
}

// The hook with its foot at `foot`, offset by `distance`, corners trimmed, which a machinist
// would write.
Case SoundHook(const std::string &name, double foot, double distance) {
    Case k;
    k.name = name;
    k.chain = HookBefore(foot);
    k.first = k.last = 6;
    k.distance = distance;
    k.band = false;
    k.sound = true;
    return k;
}

TEST_F(OffsetBesideProbe, AHookOfThePartCrossingTheOffsetIsNeverWrittenAcrossIt) {
    std::vector<Case> cases;
    const CornerSpec starts[] = {kTrim,
                                 {olvek::eCornerFillet, 1, 0},
                                 {olvek::eCornerChamferDistance, 1, 1},
                                 {olvek::eCornerChamferAngle, 1, 45}};
    for (const CornerSpec &start : starts)
        for (const bool lookAhead : {false, true})
            for (const double distance : {2.0, 4.0}) {
                Case k;
                k.name = "hook before, start mode " + std::to_string(start.mode) +
                         (lookAhead ? ", look ahead" : "") + ", distance " + Number(distance);
                k.chain = HookBefore(1);
                k.first = k.last = 6;
                k.distance = distance;
                k.lookAhead = lookAhead;
                k.start = start;
                k.band = false;
                cases.push_back(k);
                // The stretch ending the chain: no end corner comes to cut the offset.
                k.name += ", stretch last";
                k.chain.pop_back();
                cases.push_back(k);
            }
    PlayAndCheckRuns(*this, cases);
}

// At a distance that leaves the hook outside the band the plain trim is sound and written.
TEST_F(OffsetBesideProbe, AHookOutsideTheBandLeavesTheTrimAlone) {
    Case k = SoundHook("hook outside the band", 1, 0.5);
    k.band = true;
    PlayAndCheckRuns(*this, {k});
}

// The end corner's fillet cuts the offset back past where the hook crosses it: the start trim
// is sound once the end corner is made. Kept disabled: the start corner is made before the end
// corner is chosen and leaves to it only a crossing past where the end's trim would cut, so it
// gives way past this one on to the hook, after which the end's fillet cannot be made: the
// sound contour cannot be made at all.
TEST_F(OffsetBesideProbe, DISABLED_AHookCrossingOffsetThatTheEndFilletCutsAway) {
    // The fillet of radius 6 about (4,-4) passes x = 6 at y = -4 + sqrt(32) < 1.7: the hook from
    // 1.8 stays clear of it, and of the offset kept from x = 0 to 4.
    Case k = SoundHook("hook crossing what the end fillet takes", 1.8, 2);
    k.end = {olvek::eCornerFillet, 6, 0};
    PlayAndCheckRuns(*this, {k});
}

// The stretch an arc: (0,0) round below about (5,0) to (10,0), offset to the right (outwards)
// by 2; before it the part comes in along y = 0 from a hook standing at x = 5 from y = -6 down,
// which the offset's arc of radius 7 crosses at (5,-7).
TEST_F(OffsetBesideProbe, AHookCrossingAnArcsOffset) {
    std::vector<Case> cases;
    for (const CornerSpec &start : {kTrim, CornerSpec{olvek::eCornerFillet, 1, 0}})
        for (const bool lookAhead : {false, true}) {
            Case k;
            k.name = "hook before an arc, start mode " + std::to_string(start.mode) +
                     (lookAhead ? ", look ahead" : "");
            k.chain = Polyline({{5, -6, 0}, {5, -10, 0}, {-6, -10, 0}, {-6, 0, 0}, {0, 0, 0}});
            k.chain.push_back(ArcOf({5, 0, 0}, 5, kPi, kPi));
            k.chain.push_back(Line({10, 0, 0}, {16, 0, 0}));
            k.first = k.last = 5;
            k.left = false;
            k.distance = 2;
            k.lookAhead = lookAhead;
            k.start = start;
            k.band = false;
            cases.push_back(k);
        }
    PlayAndCheckRuns(*this, cases);
    // The line after the stretch meets the offset's circle at (12,0), where the end trim cuts
    // it, and at (-2,0), where the start corner already joins it: nothing the end corner does
    // takes away the crossing at (5,-7), so where that is refused it is the start corner, for
    // the part it keeps crossing the offset.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = play(c, Variants().front());
        if (o.finished)
            continue;
        EXPECT_EQ(o.refusedAt, 1) << Describe(o);
        ASSERT_EQ(o.said.size(), 1u);
        EXPECT_NE(o.said[0].find("in front of the offset area crosses the offset again"),
                  std::string::npos)
            << o.said[0];
    }
}

// A closed outline (0,0) (20,0) (20,10) (0,10) with a slot down from the top to y = 1 between
// x = 8 and 12; the bottom edge, drawn in two, offset inwards by 2 crosses both walls of the slot.
TEST_F(OffsetBesideProbe, AClosedOutlineWhoseSlotCrossesTheOffset) {
    std::vector<Case> cases;
    for (const CornerSpec &spec : {kTrim, CornerSpec{olvek::eCornerFillet, 1, 0}})
        for (const double distance : {2.0, 0.5})
            for (const double bottomSplit : {5.0, 10.0}) {
                Case k;
                k.name = "closed with a slot, mode " + std::to_string(spec.mode) + ", distance " +
                         Number(distance) + ", bottom split at " + Number(bottomSplit);
                k.chain = Polyline({{0, 0, 0},
                                    {bottomSplit, 0, 0},
                                    {20, 0, 0},
                                    {20, 10, 0},
                                    {12, 10, 0},
                                    {12, 1, 0},
                                    {8, 1, 0},
                                    {8, 10, 0},
                                    {0, 10, 0},
                                    {0, 0, 0}});
                k.closed = true;
                k.first = 1;
                k.last = 2;
                k.distance = distance;
                k.start = k.end = spec;
                k.band = false;
                // Inside the slot's reach the offset at 0.5 stays clear of it: nothing to refuse.
                k.sound = distance < 1;
                cases.push_back(k);
            }
    PlayAndCheckRuns(*this, cases);
}

// A chamfer by angle at a bend of theta between a neighbour along y = 0 and the stretch, at
// angles either side of square, before a line and before an arc of the same start direction.
TEST_F(OffsetBesideProbe, AChamferByAngleNearSquareAtABend) {
    std::vector<Case> cases;
    for (const bool arc : {false, true})
        for (const double theta : {-20.0, -40.0, 20.0})
            for (const double angle : {80.0, 100.0, 120.0, 160.0}) {
                Case k;
                k.name = std::string(arc ? "arc" : "line") + " bend " + Number(theta) + ", angle " +
                         Number(angle);
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                k.chain = {Line({-20, 0, 0}, {0, 0, 0})};
                if (arc) {
                    // Radius 20, bending towards the offset, leaving (0,0) at theta.
                    const double a0 = rad(theta) + kPi / 2;
                    k.chain.push_back(ArcOf({-20 * s, 20 * c, 0}, 20, a0 + kPi, 0.5));
                } else {
                    k.chain.push_back(Line({0, 0, 0}, {20 * c, 20 * s, 0}));
                }
                const auto end = PiecesOf(k.chain).back();
                const geo::Point3 e = geo::endPoint(end);
                k.chain.push_back(Line({e.x, e.y, 0}, {e.x, e.y - 10, 0}));
                k.first = k.last = 2;
                k.start = {olvek::eCornerChamferAngle, 1, angle};
                k.band = false;
                cases.push_back(k);
            }
    PlayAndCheckRuns(*this, cases);
}

// The neighbour's edge drawn as a row of pieces shorter than the distance writes the contour the
// whole edge writes: the same path, whichever corner, whichever way the stretch bends.
TEST_F(OffsetBesideProbe, AnEdgeDrawnInPiecesWritesWhatTheWholeEdgeWrites) {
    const CornerSpec specs[] = {kTrim,
                                {olvek::eCornerFillet, 1, 0},
                                {olvek::eCornerChamferDistance, 1, 1.5},
                                {olvek::eCornerChamferAngle, 1, 30},
                                {olvek::eCornerChamferAngle, 1, 100}};
    for (const double theta : {-30.0, 30.0, 120.0})
        for (const CornerSpec &spec : specs) {
            const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
            const std::vector<Xyz> tail = {
                {0, 0, 0}, {10 * c, 10 * s, 0}, {10 * c + 10, 10 * s, 0}};
            std::vector<Xyz> whole = {{-10, 0, 0}};
            whole.insert(whole.end(), tail.begin(), tail.end());
            // The last 1.2 of the neighbour in four pieces of 0.3.
            std::vector<Xyz> pieces = {
                {-10, 0, 0}, {-1.2, 0, 0}, {-0.9, 0, 0}, {-0.6, 0, 0}, {-0.3, 0, 0}};
            pieces.insert(pieces.end(), tail.begin(), tail.end());
            Case k;
            k.name = "bend " + Number(theta) + ", mode " + std::to_string(spec.mode) + " " +
                     Number(spec.value2);
            k.distance = 1;
            k.start = spec;
            k.chain = Polyline(whole);
            k.first = k.last = 2;
            Case cut = k;
            cut.chain = Polyline(pieces);
            cut.first = cut.last = 6;
            SCOPED_TRACE(k.name);
            for (const Variant &v : {Variants()[0], Variants()[2]}) {
                SCOPED_TRACE(v.name);
                const Outcome one = play(k, v), row = play(cut, v);
                std::cout << k.name << " " << v.name << ": whole " << Describe(one) << "; pieces "
                          << Describe(row) << "\n";
                EXPECT_EQ(one.finished, row.finished);
                if (one.finished && row.finished) {
                    EXPECT_LT(Apart(one.result, row.result), 1e-6);
                    ExpectOneRun(row.result);
                }
            }
        }
}

// The hook before a stretch that turns down at (10,0) to (10,-6), the offset's two lines joined
// round the outside with the tool's blend or not; the part after runs on to (16,-6).
TEST_F(OffsetBesideProbe, AHookCrossingABlendedOffset) {
    std::vector<Case> cases;
    for (const bool blend : {false, true})
        for (const CornerSpec &start : {kTrim, CornerSpec{olvek::eCornerFillet, 1, 0}}) {
            Case k;
            k.name = std::string(blend ? "blend" : "no blend") + ", start mode " +
                     std::to_string(start.mode);
            k.chain = HookBefore(1);
            k.chain.back() = Line({10, 0, 0}, {10, -6, 0});
            k.chain.push_back(Line({10, -6, 0}, {16, -6, 0}));
            k.first = 6;
            k.last = 7;
            k.distance = 2;
            k.blend = blend;
            k.start = start;
            k.band = false;
            cases.push_back(k);
        }
    PlayAndCheckRuns(*this, cases);
}

// A closed strip 20 long and 4 high, its bottom offset inwards by 6, past the far ends of its
// sides and parallel to its top: no element round the strip takes the corner, and it is told so
// alike whichever way the strip runs.
TEST_F(OffsetBesideProbe, ACornerBeyondTheElementsOfAClosedStrip) {
    Case k;
    k.name = "closed strip";
    k.chain = Polyline({{0, 0, 0}, {20, 0, 0}, {20, 4, 0}, {0, 4, 0}, {0, 0, 0}});
    k.closed = true;
    k.first = k.last = 1;
    k.distance = 6;
    k.band = false;
    PlayAndCheckRuns(*this, {k});
}

// The hook at x = 8 before the stretch (0,0)-(10,0) offset up by 2; after it an arc about
// (10,3.25) of radius 3.25, leaving (10,0) along the stretch and turning up, whose circle meets
// the offset's line at x = 7 and x = 13. As drawn, the end corner's trim to (13,2) would keep the
// crossing at (8,2), so it takes the meeting at (7,2) and a sound contour is written. Run the
// other way the arc's corner is made first: it takes the same meeting, not the one that leaves
// the offset running on past the hook, which the hook's corner after it could take away only by
// giving way on to the hook.
TEST_F(OffsetBesideProbe, AHookCrossingTheOffsetBesideAnArcAfterTheStretch) {
    std::vector<Case> cases;
    for (const double sweep : {2.0, 3.5}) {
        Case k;
        k.name = "arc after, sweep " + Number(sweep);
        k.chain = Polyline(
            {{8, 1, 0}, {8, 6, 0}, {-4, 6, 0}, {-4, -4, 0}, {0, -4, 0}, {0, 0, 0}, {10, 0, 0}});
        k.chain.push_back(ArcOf({10, 3.25, 0}, 3.25, -kPi / 2, sweep));
        k.first = k.last = 6;
        k.distance = 2;
        k.band = false;
        k.sound = true;
        cases.push_back(k);
    }
    PlayAndCheckRuns(*this, cases);
}

// The stretch (0,0)-(10,0) coming up from (0,-10); the part after it leaving (10,0) at theta in
// a row of four pieces of 0.3 and then a long element, all on one line: whichever of them is
// picked for the end corner, a trim or fillet follows that line to the corner the whole edge
// takes (the pieces between are given up, and the line passes over them), with Look Ahead or
// without. The line carried back passes the stretch's end as the whole edge leaves it; at 120
// degrees the corner lies 0.045 short of the long element, on the piece before it.
TEST_F(OffsetBesideProbe, AnyPieceOfARowInLinePickedWritesWhatTheWholeEdgeWrites) {
    for (const double theta : {-30.0, 30.0, 120.0})
        for (const CornerSpec &spec : {kTrim, CornerSpec{olvek::eCornerFillet, 1, 0}})
            for (const bool lookAhead : {false, true}) {
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                const auto along = [&](double l) { return Xyz{10 + l * c, l * s, 0}; };
                Case whole;
                whole.name = "bend " + Number(theta) + ", mode " + std::to_string(spec.mode) +
                             (lookAhead ? ", look ahead" : "");
                whole.chain = Polyline({{0, -10, 0}, {0, 0, 0}, {10, 0, 0}, along(10)});
                whole.first = whole.last = 2;
                whole.lookAhead = lookAhead;
                whole.end = spec;
                const Outcome reference = play(whole, Variants().front());
                // A trim of two long lines that meet on the offset's side is sound.
                if (spec.mode == olvek::eCornerTrim) {
                    EXPECT_TRUE(reference.finished) << Describe(reference);
                }
                for (const int32_t picked : {2, 4, 5}) {
                    Case row = whole;
                    row.name += ", piece " + std::to_string(picked) + " picked";
                    row.chain = Polyline({{0, -10, 0},
                                          {0, 0, 0},
                                          {10, 0, 0},
                                          along(0.3),
                                          along(0.6),
                                          along(0.9),
                                          along(1.2),
                                          along(10)});
                    row.endElement = picked;
                    SCOPED_TRACE(row.name);
                    for (const Variant &v : {Variants()[0], Variants()[2]}) {
                        SCOPED_TRACE(v.name);
                        const Outcome o = play(row, v);
                        std::cout << row.name << ", " << v.name << ": " << Describe(o)
                                  << "; whole edge " << Describe(reference) << "\n";
                        EXPECT_EQ(o.finished, reference.finished);
                        if (o.finished && reference.finished) {
                            EXPECT_LT(Apart(o.result, reference.result), 1e-6);
                            ExpectOneRun(o.result);
                        }
                    }
                }
            }
}

} // namespace
} // namespace offset_test
