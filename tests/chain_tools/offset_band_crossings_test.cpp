// Corners one step beside the plain ones: a chamfer by angle whose line leans back past square,
// and a part beside the stretch that crosses the offset again.
#include "tests/chain_tools/offset_beside_probe.h"

namespace offset_test::beside_probe {
namespace {

using Pieces = std::vector<geo::Piece>;

// Points along a piece, enough to follow an arc's bend.
std::vector<geo::Point3> Trace(const geo::Piece &piece) {
    const int n = std::holds_alternative<geo::Arc>(piece) ? 32 : 1;
    std::vector<geo::Point3> out;
    for (int k = 0; k <= n; ++k)
        out.push_back(geo::pointAt(piece, static_cast<double>(k) / n));
    return out;
}

bool SegmentsCross(geo::Point3 a, geo::Point3 b, geo::Point3 c, geo::Point3 d) {
    const auto cross = [](geo::Point3 o, geo::Point3 p, geo::Point3 q) {
        return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
    };
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    constexpr double kStrict = 1e-9;
    return ((d1 > kStrict && d2 < -kStrict) || (d1 < -kStrict && d2 > kStrict)) &&
           ((d3 > kStrict && d4 < -kStrict) || (d3 < -kStrict && d4 > kStrict));
}

// What is wrong with a written contour as a path: a gap, a point where it turns straight back,
// or two elements not next to each other that cross.
std::string PathFault(const Pieces &result) {
    for (std::size_t i = 0; i + 1 < result.size(); ++i) {
        const geo::Point3 e = geo::endPoint(result[i]), s = geo::startPoint(result[i + 1]);
        if (geo::distance(e, s) > 1e-6)
            return "gap after element " + std::to_string(i + 1);
        // Directions just before and just after the joint.
        const geo::Point3 before = geo::pointAt(result[i], 1 - 1e-3),
                          after = geo::pointAt(result[i + 1], 1e-3);
        const double ax = e.x - before.x, ay = e.y - before.y, bx = after.x - s.x,
                     by = after.y - s.y;
        const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
        if (la > 0 && lb > 0 && (ax * bx + ay * by) / (la * lb) < -0.9999)
            return "cusp after element " + std::to_string(i + 1);
    }
    for (std::size_t i = 0; i < result.size(); ++i)
        for (std::size_t j = i + 2; j < result.size(); ++j) {
            const auto a = Trace(result[i]), b = Trace(result[j]);
            for (std::size_t p = 0; p + 1 < a.size(); ++p)
                for (std::size_t q = 0; q + 1 < b.size(); ++q)
                    if (SegmentsCross(a[p], a[p + 1], b[q], b[q + 1]))
                        return "elements " + std::to_string(i + 1) + " and " +
                               std::to_string(j + 1) + " cross";
        }
    return "";
}

class OffsetBandCrossings : public OffsetBesideProbe {};

// A stretch along x from the origin, offset to the left by d; the part comes down into it from
// the upper left and leaves at `bend` degrees (left positive). The end corner is a chamfer by
// angle, `angle` degrees from the neighbour's line carried back past the corner.
Case LeaningChamfer(double bend, double angle, double d, double length) {
    Case c;
    c.name = "bend " + Number(bend) + " angle " + Number(angle) + " at " + Number(d) + " length " +
             Number(length);
    const double turn = rad(bend);
    c.chain = Polyline(
        {{-10, 10, 0}, {0, 0, 0}, {10, 0, 0}, {10 + 10 * std::cos(turn), 10 * std::sin(turn), 0}});
    c.first = c.last = 2;
    c.distance = d;
    c.end = {olvek::eCornerChamferAngle, length, angle};
    c.band = false;
    return c;
}

// The angle between the lines of two segments, 0 to a quarter turn.
double LineAngle(double ax, double ay, double bx, double by) {
    const double a = std::abs(std::atan2(ax * by - ay * bx, ax * bx + ay * by));
    return std::min(a, kPi - a);
}

// A chamfer line from the corner at the asked angle to the neighbour's line meets the offset's
// line where it heads to the offset's side: no written point need lie farther from the part
// than the farthest such meeting.
double ChamferReach(double bend, double angle, double d) {
    double reach = 0;
    for (const double heading : {rad(bend) + kPi - rad(angle), rad(bend) - kPi + rad(angle)})
        if (std::sin(heading) > 1e-9)
            reach = std::max(reach, d / std::sin(heading));
    return reach;
}

TEST_F(OffsetBandCrossings, ChamferLeaningBackIsWrittenAtItsAngleNearThePartOrRefused) {
    const std::vector<Variant> variants = {Variants()[0], Variants()[3], Variants()[4]};
    int cases = 0, written = 0;
    for (const double bend : {-60, -40, -20, 0, 20, 40, 60})
        for (const double angle : {91, 100, 120, 135, 150, 165, 175})
            for (const double d : {1.0, 3.0})
                for (const double length : {d / 2, 10 * d}) {
                    const Case c = LeaningChamfer(bend, angle, d, length);
                    SCOPED_TRACE(c.name);
                    ++cases;
                    std::optional<Outcome> first;
                    for (const Variant &v : variants) {
                        SCOPED_TRACE(v.name);
                        const Outcome o = play(c, v);
                        if (std::getenv("PROBE_DUMP")) {
                            std::cout << c.name << " / " << v.name << ": " << Describe(o) << " ["
                                      << PathFault(o.result) << "]\n";
                            for (const auto &piece : o.result)
                                std::cout << "    (" << geo::startPoint(piece).x << ","
                                          << geo::startPoint(piece).y << ") -> ("
                                          << geo::endPoint(piece).x << "," << geo::endPoint(piece).y
                                          << ")\n";
                            for (const auto &piece : o.result)
                                std::cout << "    (" << geo::startPoint(piece).x << ","
                                          << geo::startPoint(piece).y << ") -> ("
                                          << geo::endPoint(piece).x << "," << geo::endPoint(piece).y
                                          << ")\n";
                        }
                        if (first) {
                            EXPECT_EQ(o.finished, first->finished);
                            if (o.finished && first->finished) {
                                EXPECT_TRUE(SameShape(o.result, first->result, 1e-5));
                            }
                        } else {
                            first = o;
                            written += o.finished;
                        }
                        if (!o.finished)
                            continue;
                        EXPECT_EQ(PathFault(o.result), "");
                        const auto pieces = PiecesOf(c.chain);
                        const auto stretch = std::vector<geo::Piece>{pieces[1]};
                        int chamfers = 0;
                        for (const auto &piece : o.result) {
                            // The chamfer line runs from the corner of the part; the offset
                            // carried on to meet it is judged by the reach alone.
                            const geo::Point3 corner{10, 0, 0};
                            if (DistanceTo(pieces, geo::pointAt(piece, 0.5)) < 1e-6 ||
                                std::min(geo::distance(geo::startPoint(piece), corner),
                                         geo::distance(geo::endPoint(piece), corner)) > 1e-6)
                                continue;
                            ++chamfers;
                            const geo::Point3 s = geo::startPoint(piece), e = geo::endPoint(piece);
                            const double turn = rad(bend);
                            EXPECT_NEAR(
                                LineAngle(e.x - s.x, e.y - s.y, std::cos(turn), std::sin(turn)),
                                kPi - rad(angle), 1e-6)
                                << "the chamfer line is not at the asked angle";
                        }
                        EXPECT_EQ(chamfers, 1) << "one chamfer line is written";
                        EXPECT_LE(Judge(c, o.result).farthest, ChamferReach(bend, angle, d) + 1e-6)
                            << "a written point lies farther from the part than the chamfer needs";
                    }
                }
    if (std::getenv("PROBE_DUMP"))
        std::cout << cases << " cases, " << written << " written\n";
}

// A stretch along x from the origin, offset to the left by 2, with the part after it turning
// back over the offset, down into the band between the stretch and its offset, across it, and
// out again for good at the sixth element after the stretch, by a line or by an arc.
std::vector<Case> CrossingBackCases() {
    const double d = 2;
    const Xyz a{-10, 10, 0}, o{0, 0, 0}, e{10, 0, 0}, up{14, 4, 0}, high{14, 8, 0}, back{5, 8, 0};
    const Xyz in{5, 1, 0}, across{3, 1, 0}, top{3, 8, 0};
    const ChainElement down = Line(back, in), over = Line(in, across), out = Line(across, top);
    // Leaves the band at (1 + sqrt 3, 2).
    const ChainElement round = ArcOf({1, 1, 0}, 2, 0, kPi / 2);
    std::vector<Case> cases;
    for (const bool lookAhead : {false, true})
        for (const auto &[name, tail] :
             std::vector<std::pair<std::string, std::vector<ChainElement>>>{
                 {"out by a line", {down, over, out}},
                 {"out by an arc", {down, over, round}},
                 {"out and on", {down, over, out, Line(top, {-5, 8, 0})}}}) {
            Case c;
            c.name = name + (lookAhead ? ", look ahead" : "");
            c.chain = Polyline({a, o, e, up, high, back});
            c.chain.insert(c.chain.end(), tail.begin(), tail.end());
            c.first = c.last = 2;
            c.distance = d;
            c.lookAhead = lookAhead;
            c.band = false;
            cases.push_back(c);
            c.name += ", fillet";
            // The arc's circle rises 1 above the offset's line: a round of radius more than half
            // that does not fit between them, and one of 0.2 leaves the offset from 0 to 2.34.
            c.end = {olvek::eCornerFillet, tail.back().arc ? 0.2 : d / 2, 0};
            cases.push_back(c);
        }
    return cases;
}

TEST_F(OffsetBandCrossings, PartCrossingTheOffsetAgainLeavesAContourThatDoesNotCrossItself) {
    const auto cases = CrossingBackCases();
    for (const Case &c : cases)
        for (const Variant &v : Variants()) {
            SCOPED_TRACE(c.name + " / " + v.name);
            const Outcome result = play(c, v);
            if (result.finished) {
                EXPECT_EQ(PathFault(result.result), "");
            }
        }
}

// The end corner walked to from the neighbour and made with the sixth element after the stretch
// picked directly: both written, alike and as a sound path, or both refused. As drawn, and run
// the other way mirrored, where the start corner meets the part.
void WalkedAsPicked(OffsetBandCrossings &t, Case c, bool written) {
    for (const Variant &v : {Variants()[0], Variants()[3]}) {
        SCOPED_TRACE(c.name + " / " + v.name);
        c.endElement = 0;
        const Outcome walked = t.play(c, v);
        c.endElement = 6;
        const Outcome picked = t.play(c, v);
        EXPECT_EQ(picked.finished, written) << Describe(picked);
        EXPECT_EQ(walked.finished, written) << Describe(walked);
        EXPECT_EQ(PathFault(picked.result), "");
        if (walked.finished && picked.finished) {
            EXPECT_TRUE(SameShape(walked.result, picked.result, 1e-6));
        }
    }
}

// Walking from the neighbour, the corner gives way past the element that crosses into the band
// on to the one that leaves it, and makes the corner picking that one makes: the part kept from
// any element before it crosses the offset again. The arc leaving the band takes the trim where
// the offset's line meets it, at (1 + sqrt 3, 2), not where its circle meets that line again off
// its sweep.
TEST_F(OffsetBandCrossings, WalkPastACrossingIntoTheBandMakesTheCornerPickingThereMakes) {
    for (const Case &c : CrossingBackCases())
        WalkedAsPicked(*this, c, true);
}

// One step beside the walk past a crossing: the part dips into the band by an arc, or its arc
// leaving the band is met by a round too wide to fit under it, or the chain is closed. Walked to
// from the neighbour the corner is what picking the element that leaves the band makes, written
// or refused alike.
TEST_F(OffsetBandCrossings, WalkPastACrossingBesideIsWhatPickingTheElementLeavingTheBandMakes) {
    const Xyz a{-10, 10, 0}, o{0, 0, 0}, e{10, 0, 0}, up{14, 4, 0}, high{14, 8, 0}, back{5, 8, 0};
    const Xyz in{5, 1, 0}, across{3, 1, 0}, top{3, 8, 0};
    // Below the offset's line from (5, 1) to (3, 1), bulging down to (4, 0.38) of the band; its
    // circle meets the offset's line at (5, 2) and (3, 2), off its sweep.
    const ChainElement dip = hostsim::arc({4, 1.5, 0}, in, across, {0, 0, -1});
    const ChainElement round = ArcOf({1, 1, 0}, 2, 0, kPi / 2);
    struct Row {
        std::string name;
        std::vector<ChainElement> tail;
        bool closed;
        CornerSpec end;
        bool written;
    };
    const std::vector<Row> rows = {
        {"dipping by an arc", {Line(back, in), dip, Line(across, top)}, false, {}, true},
        {"dipping by an arc, fillet",
         {Line(back, in), dip, Line(across, top)},
         false,
         {olvek::eCornerFillet, 1, 0},
         true},
        // Between the offset's line and the arc's circle a round fits up to radius 0.5.
        {"round too wide under the arc",
         {Line(back, in), Line(in, across), round},
         false,
         {olvek::eCornerFillet, 0.6, 0},
         false},
        {"closed",
         {Line(back, in), Line(in, across), Line(across, top), Line(top, {-5, 8, 0})},
         true,
         {},
         true},
        {"closed, chamfer",
         {Line(back, in), Line(in, across), Line(across, top), Line(top, {-5, 8, 0})},
         true,
         {olvek::eCornerChamferDistance, 0.5, 0.5},
         true},
    };
    for (const Row &row : rows) {
        Case c;
        c.name = row.name;
        c.chain = Polyline({a, o, e, up, high, back});
        c.chain.insert(c.chain.end(), row.tail.begin(), row.tail.end());
        c.closed = row.closed;
        c.first = c.last = 2;
        c.distance = 2;
        c.end = row.end;
        c.band = false;
        WalkedAsPicked(*this, c, row.written);
    }
}

// A closed strip narrower than the distance, its long edge offset inwards: the offset lies past
// the far edge and every element of the part lies within the band, so the corner is refused;
// why must not hang on which way the chain runs or whether it is mirrored, the strip being
// symmetric: the corner lies beyond the far end of the chosen element, and the one beyond it, if
// any, runs along the offset and never meets it.
TEST_F(OffsetBandCrossings, ClosedStripNarrowerThanTheDistanceIsRefusedAlikeEitherWay) {
    Case c;
    c.name = "strip";
    c.chain = Polyline({{0, 0, 0}, {10, 0, 0}, {10, 1, 0}, {0, 1, 0}, {0, 0, 0}});
    c.closed = true;
    c.first = c.last = 1;
    c.distance = 2;
    const auto variants = Variants();
    const Outcome first = play(c, variants[0]);
    EXPECT_FALSE(first.finished);
    for (const Variant &v : variants) {
        SCOPED_TRACE(v.name);
        const Outcome o = play(c, v);
        EXPECT_FALSE(o.finished);
        EXPECT_EQ(Sideless(o.said), Sideless(first.said));
    }
}

// The edge after the stretch drawn whole or as a row of short pieces on its line or circle: a
// chamfer at the stretch's end is the same whichever way it is drawn. The edge turns towards the
// offset (side 1) or away from it (side -1).
void RowAgainstWhole(OffsetBandCrossings &t, double side) {
    const double d = 1;
    // The edge turns a quarter to either side from (10, 0), straight or bending away.
    const auto edge = [](double turn, bool arc, int pieces) {
        std::vector<ChainElement> out;
        for (int k = 0; k < pieces; ++k) {
            const double t0 = static_cast<double>(k) / pieces, t1 = (k + 1.0) / pieces;
            if (arc) {
                // Centre off the edge's start on the stretch's line, the arc leaving square.
                out.push_back(
                    ArcOf({20, 0, 0}, 10, kPi - turn * t0 * kPi / 3, -turn * (t1 - t0) * kPi / 3));
            } else {
                out.push_back(Line({10, turn * 10 * t0, 0}, {10, turn * 10 * t1, 0}));
            }
        }
        return out;
    };
    int cases = 0;
    for (const bool arc : {false, true})
        for (const CornerSpec corner : {CornerSpec{olvek::eCornerChamferDistance, 3, 2},
                                        CornerSpec{olvek::eCornerChamferAngle, 3, 45},
                                        CornerSpec{olvek::eCornerChamferAngle, 3, 120}}) {
            Case whole;
            whole.chain = Polyline({{-10, 10, 0}, {0, 0, 0}, {10, 0, 0}});
            whole.first = whole.last = 2;
            whole.distance = d;
            whole.end = corner;
            whole.band = false;
            Case row = whole;
            const auto one = edge(side, arc, 1), split = edge(side, arc, 12);
            whole.chain.insert(whole.chain.end(), one.begin(), one.end());
            row.chain.insert(row.chain.end(), split.begin(), split.end());
            const std::string name = std::string(side > 0 ? "inside" : "outside") +
                                     (arc ? " arc" : " line") + " mode " +
                                     std::to_string(corner.mode) + " " + Number(corner.value2);
            ++cases;
            for (const Variant &v : {Variants()[0], Variants()[2], Variants()[5]}) {
                SCOPED_TRACE(name + " / " + v.name);
                const Outcome drawnWhole = t.play(whole, v), drawnSplit = t.play(row, v);
                if (std::getenv("PROBE_DUMP"))
                    std::cout << name << " / " << v.name << ": " << Describe(drawnWhole) << " / "
                              << Describe(drawnSplit) << "\n";
                EXPECT_EQ(drawnWhole.finished, drawnSplit.finished)
                    << Describe(drawnWhole) << " / " << Describe(drawnSplit);
                if (drawnWhole.finished && drawnSplit.finished) {
                    EXPECT_LT(Apart(drawnWhole.result, drawnSplit.result), 1e-6);
                }
            }
        }
    if (std::getenv("PROBE_DUMP"))
        std::cout << cases << " cases\n";
}

TEST_F(OffsetBandCrossings, ChamferOnARowOfShortPiecesTurningTowardsTheOffsetIsTheWholeEdges) {
    RowAgainstWhole(*this, 1);
}

// Turning away from the offset, a chamfer by angle of 45 degrees 3 long laid along the offset
// would cross the stretch: its line at 45 degrees from the edge's end at the stretch meets the
// offset 1 short of the corner, near the part and crossing nothing, whole edge or row alike.
TEST_F(OffsetBandCrossings, ChamferOnARowOfShortPiecesTurningAwayIsTheWholeEdges) {
    RowAgainstWhole(*this, -1);
}

} // namespace
} // namespace offset_test::beside_probe
