// The offset wizard's corners against the stretch they replace: a corner never passes through
// it nor through an element it gives up, touches it only where the neighbour joins it, and
// keeps the offset's clearance where an element is carried on past a short one.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

// A corner never passes through the stretch it replaces. The stretch is the segment 4 and the
// small arc 5, offset 2 to the right with Look Ahead and rounded by 0.5 at both ends: at the end
// the segment 6 taken back from its start to (-8.464, 8.968) would cross the segment 4 at
// (-10.168, 8.023). No element lies beyond the segment 6, so the end corner is refused; the
// start corner stands.
TEST_F(OffsetCrossings, ACornerNeverCrossesTheStretchItReplaces) {
    run({"through the stretch",
         {Arc({0.375, 12.305, 0}, {0, 0, 0}, {12.669, 11.656, 0}, kCcw),
          segment({12.669, 11.656, 0}, {-0.418, 8.083, 0}),
          segment({-0.418, 8.083, 0}, {-7.394, 6.179, 0}),
          segment({-7.394, 6.179, 0}, {-10.254, 8.081, 0}),
          Arc({-11.157, 8.411, 0}, {-10.254, 8.081, 0}, {-10.319, 7.939, 0}, kCw),
          segment({-10.319, 7.939, 0}, {-19.392, 2.909, 0})},
         4,
         5,
         true,
         "2",
         false,
         true,
         {Kind::Fillet, 0.5},
         {Kind::Fillet, 0.5}},
        "The corner cannot be made with these elements and values.");
    EXPECT_TRUE(form->btn_End.Enabled());
    EXPECT_FALSE(form->btn_Finish.Enabled());
    const auto pieces = written();
    const geo::Piece stretch = geo::Segment{{-7.394, 6.179, 0}, {-10.254, 8.081, 0}};
    // Only the segment 3 may reach the stretch, at its start.
    for (const auto &p : pieces)
        for (const auto &x : geo::intersect(p, stretch))
            EXPECT_LE(geo::distance(x.point, geo::Point3{-7.394, 6.179, 0}), kNear)
                << Text(p) << " meets the stretch in " << Text(pieces);
}

// A corner may touch the stretch where the neighbour joins it. At a corner of 60 degrees the
// fillet of 0.2 between the offset of 0.3 and the neighbour reaches the neighbour just at that
// joint, so that it touches the stretch's end: the corner is sound, the fillet tangent to both.
TEST_F(OffsetCrossings, AFilletMayReachTheNeighbourWhereItJoinsTheStretch) {
    struct Touching {
        Offsetting run;
        bool closed;
        std::vector<Element> written; // the offset element, the fillet, the neighbour
    };
    const Touching cases[] = {
        {{"60 degrees",
          {segment({0, 10, 0}, {0, 0, 0}), segment({0, 0, 0}, {8.660254, 5, 0})},
          1,
          1,
          true,
          "0.3",
          false,
          true,
          {},
          {Kind::Fillet, 0.2}},
         false,
         {{{-0.3, 10, 0}, {-0.3, 0.173, 0}},
          {kJoint, {0, 0, 0}, 0.2, 120},
          {kJoint, {8.660, 5, 0}}}},
        {{"60 degrees at the start",
          {segment({8.660254, 5, 0}, {0, 0, 0}), segment({0, 0, 0}, {0, 10, 0})},
          2,
          2,
          false,
          "0.3",
          false,
          true,
          {Kind::Fillet, 0.2},
          {}},
         false,
         {{{8.660, 5, 0}, {0, 0, 0}},
          {kJoint, {-0.3, 0.173, 0}, 0.2, 120},
          {kJoint, {-0.3, 10, 0}}}},
        // Round a closed chain, whose one element left is split between both corners; the start
        // corner is a trim past the short segment 5.
        {{"one element left",
          {segment({5.55521, 22.0785, 0}, {2.1806, 22.8134, 0}),
           Arc({-7.99957, 17.4418, 0}, {2.1806, 22.8134, 0}, {-9.23833, 28.8854, 0}, kCcw),
           segment({-9.23833, 28.8854, 0}, {-4.3854, 0.914788, 0}),
           segment({-4.3854, 0.914788, 0}, {10.7972, 13.6506, 0}),
           segment({10.7972, 13.6506, 0}, {10.8204, 13.6915, 0}),
           segment({10.8204, 13.6915, 0}, {5.55521, 22.0785, 0})},
          5,
          3,
          true,
          "0.3",
          false,
          true,
          {Kind::Trim},
          {Kind::Fillet, 0.2}},
         true,
         {{{-9.588, 29.145, 0}, {-4.711, 1.034, 0}},
          {kJoint, {-4.385, 0.915, 0}, 0.2, 120},
          {kJoint, {3.206, 7.283, 0}}}},
    };
    for (const Touching &c : cases) {
        SCOPED_TRACE(c.run.name);
        TearDown();
        SetUp();
        run(c.run);
        EXPECT_TRUE(form->btn_Finish.Enabled());
        const auto pieces = written();
        const std::size_t at = Find(pieces, c.written);
        if (at == pieces.size()) {
            ADD_FAILURE() << Text(pieces);
            continue;
        }
        for (const std::size_t k : {at, at + 1})
            EXPECT_GT(geo::dot(geo::endTangent(pieces[k]), geo::startTangent(pieces[k + 1])),
                      1 - 1e-6)
                << "the fillet is not tangent at " << k + 1 << " in " << Text(pieces);
        ExpectOneRun(pieces, c.closed);
    }
}

// At an inside corner with Look Ahead, where a short element at the joint is given up, the
// neighbour's extension starts at the stretch's end vertex, and may pass it as near as the part
// itself is there: the corner is the one the user asked for, wherever the part is drawn. So too
// where the neighbour runs nearly in line with a short element at the joint: the corner cuts the
// element's offset off, or lies over it, and runs beside the element only near the joint.
TEST_F(OffsetCrossings, ANeighbourMayPassTheStretchsEndWhereItJoinedIt) {
    const Sound cases[] = {
        // The 0.29 arc 7 joins the arc 6 at the stretch's end; the trim gives it up and carries
        // the segment 8 back 0.57 to the offset arc, passing the stretch's end at 0.03 to 0.14.
        {{"past a short arc",
          {segment({0, 0, 0}, {7.847, 0, 0}), segment({7.847, 0, 0}, {10.374, 4.135, 0}),
           segment({10.374, 4.135, 0}, {16.505, 5.138, 0}),
           Arc({17.117, 5.103, 0}, {16.505, 5.138, 0}, {16.510, 5.187, 0}, kCw),
           segment({16.510, 5.187, 0}, {13.209, 9.167, 0}),
           Arc({15.863, 3.031, 0}, {13.209, 9.167, 0}, {20.258, 8.067, 0}, kCw),
           Arc({20.910, 8.815, 0}, {20.258, 8.067, 0}, {20.496, 7.913, 0}, kCcw),
           segment({20.496, 7.913, 0}, {29.329, 7.246, 0})},
          5,
          6,
          true,
          "0.3",
          true,
          true,
          {Kind::Trim},
          {Kind::Trim}},
         {{kJoint, {19.925, 7.957, 0}, 6.384}, {{19.925, 7.957, 0}, {29.329, 7.246, 0}}}},
        // At the start: the 0.21 segment 7 before the stretch's arc 8 gives way, and the 0.0075
        // segment 6 carried on 0.39 to the fillet of 2 passes the stretch's first corner, nearer
        // than 0.7 but no nearer than the segment 7 given up.
        {{"past a short segment, at the start",
          {segment({24.2052, -39.0622, 0}, {26.7201, -30.9297, 0}),
           Arc({33.0531, -32.8881, 0}, {26.7201, -30.9297, 0}, {33.4502, -26.271, 0}, kCw),
           Arc({33.4578, -26.2665, 0}, {33.4502, -26.271, 0}, {33.4622, -26.2741, 0}, kCcw),
           segment({33.4622, -26.2741, 0}, {38.7401, -32.027, 0}),
           segment({38.7401, -32.027, 0}, {27.0406, -34.4444, 0}),
           segment({27.0406, -34.4444, 0}, {27.042, -34.4518, 0}),
           segment({27.042, -34.4518, 0}, {27.2527, -34.4703, 0}),
           Arc({31.6839, -31.011, 0}, {27.2527, -34.4703, 0}, {30.7873, -36.5607, 0}, kCcw),
           Arc({34.4432, -39.9751, 0}, {30.7873, -36.5607, 0}, {30.6647, -43.2532, 0}, kCcw)},
          8,
          9,
          true,
          "0.7",
          true,
          true,
          {Kind::Fillet, 2},
          {}},
         {{{27.041, -34.444, 0}, {27.114, -34.831, 0}},
          {kJoint, {27.873, -36.055, 0}, 2},
          {kJoint, {29.593, -36.977, 0}, 6.322}}},
        // The 0.34 segment 4 runs on 3 degrees from the segment 3 before it; the neighbour meets
        // the round of tool blend past it, and the chamfer from it leaves the segment 4's offset
        // behind its line: cut off by the corner, as a chamfer does.
        {{"in line with a short segment, at the start",
          {segment({-34.1074, 2.20564, 0}, {-29.5851, -5.61638, 0}),
           segment({-29.5851, -5.61638, 0}, {-31.562, -12.111, 0}),
           segment({-31.562, -12.111, 0}, {-36.5016, -18.6395, 0}),
           segment({-36.5016, -18.6395, 0}, {-36.7208, -18.8958, 0}),
           Arc({-44.1488, -15.8799, 0}, {-36.7208, -18.8958, 0}, {-44.2225, -7.86338, 0}, kCcw),
           segment({-44.2225, -7.86338, 0}, {-51.0862, -5.50569, 0}),
           segment({-51.0862, -5.50569, 0}, {-51.0946, -5.49602, 0}),
           segment({-51.0946, -5.49602, 0}, {-34.1074, 2.20564, 0})},
          4,
          6,
          false,
          "0.3",
          false,
          true,
          {Kind::ChamferDistances, 0.2, 0.5},
          {Kind::Trim}},
         {{{-31.562, -12.111, 0}, {-36.4035, -18.5098, 0}},
          {kJoint, {-36.5142, -19.1133, 0}},
          {kJoint, {-36.9988, -18.783, 0}, 0.3}},
         true},
        // The segments 8 and 9 (0.005 and 2.9 long) run on 8 degrees from the arc 7's end: the
        // trim carries the segment 9 back to the arc's offset, past the segment 8, whose 0.46
        // offset lies beyond its line.
        {{"in line with a short segment, at the end",
          {Arc({-14.0908, 16.2029, 0}, {-11.9165, 17.2783, 0}, {-12.0743, 14.8546, 0}, kCw),
           segment({-12.0743, 14.8546, 0}, {-4.74696, 16.0244, 0}),
           Arc({-6.67886, 28.1253, 0}, {-4.74696, 16.0244, 0}, {0.0532825, 17.8861, 0}, kCcw),
           segment({0.0532825, 17.8861, 0}, {1.32855, 28.2685, 0}),
           segment({1.32855, 28.2685, 0}, {12.3012, 22.3546, 0}),
           segment({12.3012, 22.3546, 0}, {12.3647, 22.3929, 0}),
           Arc({11.1303, 25.3795, 0}, {12.3647, 22.3929, 0}, {12.6006, 28.2573, 0}, kCcw),
           segment({12.6006, 28.2573, 0}, {12.595, 28.3068, 0}),
           segment({12.595, 28.3068, 0}, {12.379, 31.2006, 0})},
          4,
          8,
          false,
          "0.7",
          false,
          true,
          {Kind::Fillet, 2},
          {Kind::Trim}},
         {{{0.758689, 29.3708, 0}, {12.3152, 23.1422, 0}},
          {kJoint, {12.6631, 27.3944, 0}, 2.5317},
          {kJoint, {12.379, 31.2006, 0}}}},
        // Round a closed chain: the 0.04 segment 14 at the stretch's end runs on 18 degrees from
        // the segment 1 after it, whose trim with the segment 13's offset cuts the segment 14's
        // 0.12 offset off.
        {{"in line with a short segment, round a closed chain",
          {segment({27.822, 36.0348, 0}, {28.815, 31.0306, 0}),
           segment({28.815, 31.0306, 0}, {28.8115, 31.019, 0}),
           segment({28.8115, 31.019, 0}, {27.7139, 24.9119, 0}),
           Arc({27.7146, 24.8807, 0}, {27.7139, 24.9119, 0}, {27.6879, 24.8971, 0}, kCcw),
           Arc({28.1243, 17.9544, 0}, {27.6879, 24.8971, 0}, {22.1463, 21.5116, 0}, kCcw),
           Arc({24.3543, 42.0724, 0}, {22.1463, 21.5116, 0}, {7.4745, 30.1269, 0}, kCw),
           segment({7.4745, 30.1269, 0}, {10.0331, 41.6779, 0}),
           Arc({10.0385, 41.6741, 0}, {10.0331, 41.6779, 0}, {10.0439, 41.6778, 0}, kCw),
           Arc({14.0896, 48.7681, 0}, {10.0439, 41.6778, 0}, {21.6892, 45.7872, 0}, kCcw),
           segment({21.6892, 45.7872, 0}, {21.7043, 45.7412, 0}),
           Arc({30.8215, 57.8704, 0}, {21.7043, 45.7412, 0}, {29.7921, 42.7316, 0}, kCcw),
           segment({29.7921, 42.7316, 0}, {29.8035, 42.726, 0}),
           segment({29.8035, 42.726, 0}, {27.8139, 36.0888, 0}),
           segment({27.8139, 36.0888, 0}, {27.822, 36.0348, 0})},
          4,
          14,
          true,
          "0.3",
          false,
          true,
          {Kind::ChamferAngle, 0.2, 45},
          {Kind::Trim}},
         {{{29.4109, 42.4611, 0}, {27.6876, 36.7121, 0}}, {kJoint, {28.815, 31.0306, 0}}},
         true},
        // Offset 8 round a closed chain with tool blend: the fillet of 0.5 at the end joins the
        // offset round the 0.01 segment 6 to the segment 7, under which the segment 6's own
        // offset lies.
        {{"in line with a short segment, a fillet",
          {segment({-37.1817, 10.5572, 0}, {-37.3608, 11.0083, 0}),
           segment({-37.3608, 11.0083, 0}, {-58.4523, 6.49452, 0}),
           segment({-58.4523, 6.49452, 0}, {-58.9439, 6.45462, 0}),
           segment({-58.9439, 6.45462, 0}, {-56.2151, -5.28488, 0}),
           Arc({-60.8365, -12.6535, 0}, {-56.2151, -5.28488, 0}, {-52.1663, -13.3481, 0}, kCw),
           segment({-52.1663, -13.3481, 0}, {-52.156, -13.3482, 0}),
           segment({-52.156, -13.3482, 0}, {-44.238, -12.2983, 0}),
           segment({-44.238, -12.2983, 0}, {-37.1398, -3.07636, 0}),
           Arc({-31.2286, 3.75867, 0}, {-37.1398, -3.07636, 0}, {-37.1817, 10.5572, 0}, kCw)},
          9,
          6,
          true,
          "8",
          true,
          true,
          {Kind::ChamferAngle, 0.2, 7.58576},
          {Kind::Fillet, 0.5}},
         {{{-60.1408, -12.7093, 0}, {-60.1493, -13.8701, 0}, 8},
          {kJoint, {-59.5846, -14.3332, 0}, 0.5},
          {kJoint, {-44.238, -12.2983, 0}}},
         true},
        // Offset 3: the segment 6 runs on 2 degrees from the stretch's last segment 5, and gives
        // way; the fillet of 6 from the segment 4's offset to the segment 7 lies over the segment
        // 5's 4 long offset and passes the stretch's end 1.8 away.
        {{"in line with the last segment, a large fillet",
          {Arc({2.3357, 34.9762, 0}, {20.061, 47.9815, 0}, {23.7631, 30.0576, 0}, kCw),
           segment({23.7631, 30.0576, 0}, {15.9411, 27.8147, 0}),
           segment({15.9411, 27.8147, 0}, {15.9356, 27.8153, 0}),
           segment({15.9356, 27.8153, 0}, {15.6003, 19.9034, 0}),
           segment({15.6003, 19.9034, 0}, {8.07984, 22.3129, 0}),
           segment({8.07984, 22.3129, 0}, {2.57947, 24.2602, 0}),
           segment({2.57947, 24.2602, 0}, {0.954258, 29.2778, 0}),
           segment({0.954258, 29.2778, 0}, {-1.00267, 36.4322, 0}),
           segment({-1.00267, 36.4322, 0}, {-0.806566, 36.448, 0}),
           segment({-0.806566, 36.448, 0}, {20.061, 47.9815, 0})},
          10,
          5,
          true,
          "3",
          false,
          true,
          {Kind::Trim},
          {Kind::Fillet, 6}},
         {{{13.074, 31.1453, 0}, {13.0156, 29.7654, 0}},
          {kJoint, {1.31289, 28.1706, 0}, 6},
          {kJoint, {0.954258, 29.2778, 0}}},
         true},
        // Offset 5: the 0.01 segment 8 at the start runs on 10 degrees from the segment 7 before
        // it; the segment 7 carried on to the segment 9's offset cuts the segment 8's off.
        {{"in line with a short segment, a chamfer",
          {segment({19.1763, 36.827, 0}, {18.7699, 40.9501, 0}),
           Arc({13.1145, 56.4917, 0}, {18.7699, 40.9501, 0}, {3.90973, 42.7513, 0}, kCw),
           segment({3.90973, 42.7513, 0}, {5.94803, 29.0644, 0}),
           Arc({5.98399, 29.0094, 0}, {5.94803, 29.0644, 0}, {6.01297, 29.0684, 0}, kCw),
           Arc({10.1813, 33.2689, 0}, {6.01297, 29.0684, 0}, {9.9939, 27.3542, 0}, kCcw),
           Arc({11.6469, 26.1949, 0}, {9.9939, 27.3542, 0}, {12.3978, 28.0691, 0}, kCw),
           segment({12.3978, 28.0691, 0}, {19.142, 24.5754, 0}),
           segment({19.142, 24.5754, 0}, {19.1521, 24.5723, 0}),
           segment({19.1521, 24.5723, 0}, {24.5128, 27.9169, 0}),
           segment({24.5128, 27.9169, 0}, {19.1763, 36.827, 0})},
          8,
          2,
          true,
          "5",
          false,
          true,
          {Kind::ChamferDistances, 0.5, 0.2},
          {Kind::Trim}},
         {{{12.3978, 28.0691, 0}, {23.867, 22.1276, 0}},
          {kJoint, {24.4806, 22.0035, 0}},
          {kJoint, {31.325, 26.2738, 0}}},
         true},
    };
    for (const Sound &c : cases)
        for (const Placement &at : kPlacements) {
            SCOPED_TRACE(std::string(c.run.name) + ", " + at.name);
            TearDown();
            SetUp();
            run(Placed(c.run, at));
            EXPECT_TRUE(form->btn_Finish.Enabled());
            std::vector<Element> expected = c.written;
            for (Element &e : expected)
                for (Xyz *p : {&e.start, &e.end})
                    if (!std::isnan(p->x))
                        *p = Placed(*p, at);
            const auto pieces = written();
            EXPECT_TRUE(Holds(pieces, expected)) << Text(pieces);
            ExpectOneRun(pieces, c.closed);
        }
}

// With Look Ahead, an offset element that a corner carries on past where the host's offset
// ended, at a short element the host dropped, keeps the distance from the stretch (less a
// twentieth): passing the stretch's corner nearer, the corner is refused, at the start in the
// first case, at the end in the second, saying the offset would be lost.
TEST_F(OffsetCrossings, AnOffsetExtendedPastAShortElementKeepsTheClearance) {
    const Offsetting cases[] = {
        // The host's offset of the segment 2 ends at the 0.12 segment 1, which it drops; the
        // start corner carries it on to the segment 6 at a slant and passes the stretch's first
        // corner 0.663 away, where 0.7 was asked.
        {"at the start",
         {segment({-1.92349, -15.3806, 0}, {-2.02212, -15.3175, 0}),
          segment({-2.02212, -15.3175, 0}, {-7.84658, -13.8344, 0}),
          segment({-7.84658, -13.8344, 0}, {-8.73411, -20.9905, 0}),
          segment({-8.73411, -20.9905, 0}, {-8.76407, -21.018, 0}),
          segment({-8.76407, -21.018, 0}, {19.166, -23.7779, 0}),
          segment({19.166, -23.7779, 0}, {-1.92349, -15.3806, 0})},
         1,
         2,
         false,
         "0.7",
         true,
         true,
         {Kind::ChamferDistances, 1, 1},
         {},
         kChamferOffsetLost},
        // The offset of the segment 2 ends at the 0.025 segment 3; the end trim carries it on
        // down to the segment 4 and passes the stretch's last corner 0.280 away, where 0.3 was
        // asked.
        {"at the end",
         {segment({59.8176, 31.9649, 0}, {44.0265, 43.415, 0}),
          segment({44.0265, 43.415, 0}, {39.2143, 30.3264, 0}),
          segment({39.2143, 30.3264, 0}, {39.2282, 30.3051, 0}),
          segment({39.2282, 30.3051, 0}, {40.6719, 26.3985, 0}),
          segment({40.6719, 26.3985, 0}, {32.9545, 20.2511, 0}),
          segment({32.9545, 20.2511, 0}, {35.2843, 14.3947, 0}),
          Arc({63.5993, 0.771397, 0}, {35.2843, 14.3947, 0}, {59.8176, 31.9649, 0}, kCw)},
         7,
         3,
         false,
         "0.3",
         true,
         true,
         {Kind::Fillet, 0.5},
         {Kind::Trim},
         kOffsetLost},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

// With Look Ahead, where the offset element gives way, the neighbour carried on past its joint
// never runs along the stretch: the offset asked for would be lost there. Such a corner is
// refused, not handed to the element beyond, which only finds the same line or a dome.
TEST_F(OffsetCrossings, ANeighbourNeverRunsAlongTheStretchWhoseOffsetWasDropped) {
    const Offsetting cases[] = {
        // The arc 4 is tangent to the arc 3 where it joins the stretch's end. The trim with the
        // arc 3's offset lies behind that offset's start, so that element gives way, and the arc
        // 4 carried back 45 degrees to the segment 2's offset would hug the arc 3 all along it,
        // within 0.03 of it where 0.3 was asked.
        {"a tangent arc",
         {segment({28.9467, 3.69694, 0}, {25.7143, -6.53994, 0}),
          segment({25.7143, -6.53994, 0}, {26.7112, -8.79694, 0}),
          Arc({22.409, 6.27352, 0}, {26.7112, -8.79694, 0}, {36.3781, -0.832241, 0}, kCcw),
          Arc({21.6953, 6.63653, 0}, {36.3781, -0.832241, 0}, {37.9703, 4.08869, 0}, kCcw),
          segment({37.9703, 4.08869, 0}, {47.3313, 11.9975, 0}),
          Arc({43.9897, 9.07568, 0}, {47.3313, 11.9975, 0}, {41.1482, 12.4858, 0}, kCcw)},
         1,
         3,
         true,
         "0.3",
         false,
         true,
         {},
         {Kind::Trim},
         kOffsetLost},
        // The segment 3 runs on in the line of the stretch's segment 4. Where the segment 4's
        // offset gives way, the segment 3 carried back over the whole segment 4 would lie on it.
        {"a segment in line",
         {segment({31.9309, 18.4012, 0}, {31.6604, 4.14358, 0}),
          Arc({20.2973, 5.20312, 0}, {31.6604, 4.14358, 0}, {24.6435, -5.3493, 0}, kCw),
          segment({24.6435, -5.3493, 0}, {24.5147, -5.32925, 0}),
          segment({24.5147, -5.32925, 0}, {13.0199, 0.827907, 0}),
          segment({13.0199, 0.827907, 0}, {6.55507, 4.4381, 0}),
          segment({6.55507, 4.4381, 0}, {6.77655, 4.86638, 0}),
          Arc({-14.3545, 20.4263, 0}, {6.77655, 4.86638, 0}, {11.8741, 19.5941, 0}, kCcw),
          Arc({15.8224, 18.0934, 0}, {11.8741, 19.5941, 0}, {16.9587, 22.1615, 0}, kCw),
          segment({16.9587, 22.1615, 0}, {24.5015, 23.2891, 0}),
          segment({24.5015, 23.2891, 0}, {31.9329, 18.4096, 0}),
          segment({31.9329, 18.4096, 0}, {31.9309, 18.4012, 0})},
         8,
         4,
         false,
         "0.3",
         false,
         true,
         {Kind::Trim},
         {Kind::Trim},
         kOffsetLost},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

// A corner never crosses an element of the chain beside the stretch that it gives up wholly: the
// contour would leave the part's side there.
TEST_F(OffsetCrossings, ACornerNeverCrossesAnElementItGivesUp) {
    const Offsetting cases[] = {
        // The short segment 4 offset 0.3 to the left: its line misses the arc 3 and meets the
        // arc 2 past it, straight through the arc 3.
        {"through the arc given up",
         {Arc({-7.2314, 10.3769, 0}, {-7.22863, 6.8378, 0}, {-10.4455, 8.89534, 0}, kCw),
          Arc({-18.1913, 10.5749, 0}, {-10.4455, 8.89534, 0}, {-15.9056, 18.164, 0}, kCcw),
          Arc({-14.681, 34.1345, 0}, {-15.9056, 18.164, 0}, {-27.8869, 25.0702, 0}, kCw),
          segment({-27.8869, 25.0702, 0}, {-27.9093, 25.1028, 0}),
          segment({-27.9093, 25.1028, 0}, {-37.7637, 28.719, 0}),
          segment({-37.7637, 28.719, 0}, {-37.6967, 28.795, 0})},
         4,
         4,
         false,
         "0.3",
         true,
         true,
         {Kind::Trim},
         {}},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

} // namespace
