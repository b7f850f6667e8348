// The offset wizard's corners beside the neighbour they cut back: those written wherever the part
// is drawn, and those refused for losing the offset or landing far from the stretch.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

// A corner lies near the part the result keeps: the stretch and the neighbour it cuts back. A
// trim at a shallow bend extends the offset 1/sin(bend) back along the neighbour, past four
// times the distance below 14.5 degrees, yet never farther than the distance from the chain; a
// large fillet in an acute inside corner touches the neighbour 1/sin(angle) + R/tan(angle/2)
// from the vertex; a trim at a sharp outside turn carries the neighbour on past the stretch's
// start and the offset element back to its tip; a neighbour carried on past a short element at
// the stretch's start passes over that element's far vertex as the part does. Each is written,
// wherever the part is drawn.
TEST_F(OffsetCrossings, CornersBesideTheNeighbourTheyCutBackAreWritten) {
    std::vector<Sound> cases;
    std::vector<std::string> names;
    // The neighbour along y = 0 into the bend at the origin, the stretch 20 long at the bend's
    // angle, offset 1 to the left: the offset line meets y = 0 at x = -1/sin(bend), and the
    // corner cuts the neighbour back by its own length beyond that.
    for (const double degrees : {3.0, 6.0, 10.0, 12.0})
        for (const bool lookAhead : {false, true})
            for (const Corner &c : {Corner{Kind::Trim}, Corner{Kind::Fillet, 0.5},
                                    Corner{Kind::ChamferDistances, 0.5, 0.5}}) {
                const double a = degrees * kDegree;
                const double meet = -1 / std::sin(a);
                const double back = c.kind == Kind::Fillet             ? 0.5 * std::tan(a / 2)
                                    : c.kind == Kind::ChamferDistances ? 0.5
                                                                       : 0;
                names.push_back("bend " + num(degrees) + (lookAhead ? " look ahead " : " ") +
                                std::to_string(static_cast<int>(c.kind)));
                cases.push_back({{"",
                                  {segment({-20, 0, 0}, {0, 0, 0}),
                                   segment({0, 0, 0}, {20 * std::cos(a), 20 * std::sin(a), 0}),
                                   segment({20 * std::cos(a), 20 * std::sin(a), 0},
                                           {20 * std::cos(a), -10, 0})},
                                  2,
                                  2,
                                  false,
                                  "1",
                                  false,
                                  lookAhead,
                                  c,
                                  {}},
                                 {{{-20, 0, 0}, {meet - back, 0, 0}}}});
            }
    // The neighbour coming down at the angle into the origin, the stretch along y = 0 offset 1 up
    // into the corner, a fillet of radius R: its centre lies R above the offset line.
    const std::pair<double, double> acute[] = {{15, 4}, {20, 4}, {20, 6}, {30, 4}, {30, 5},
                                               {30, 8}, {45, 5}, {45, 8}, {60, 8}};
    for (const auto &[degrees, radius] : acute) {
        const double a = degrees * kDegree;
        const double along = 1 / std::sin(a) + radius / std::tan(a / 2);
        names.push_back("acute " + num(degrees) + " fillet " + num(radius));
        cases.push_back({{"",
                          {segment({40 * std::cos(a), 40 * std::sin(a), 0}, {0, 0, 0}),
                           segment({0, 0, 0}, {60, 0, 0}), segment({60, 0, 0}, {60, -10, 0})},
                          2,
                          2,
                          false,
                          "1",
                          false,
                          false,
                          {Kind::Fillet, radius},
                          {}},
                         {{{40 * std::cos(a), 40 * std::sin(a), 0},
                           {along * std::cos(a), along * std::sin(a), 0}},
                          {kJoint, {1 / std::tan(a) + radius / std::tan(a / 2), 1, 0}, radius}}});
    }
    // At a turn of 161 degrees the neighbour carried on past the stretch's start is a spike of
    // 2.7 times the distance; the offset element leaves from its tip.
    names.push_back("spike");
    cases.push_back(
        {{"",
          {segment({-46.0005, -1.86375, 0}, {-50.5703, -5.49115, 0}),
           segment({-50.5703, -5.49115, 0}, {-41.8379, -2.87216, 0}),
           segment({-41.8379, -2.87216, 0}, {-49.3068, 3.51415, 0}),
           segment({-49.3068, 3.51415, 0}, {-54.4446, 9.45996, 0})},
          2,
          2,
          true,
          "0.3",
          true,
          true,
          {Kind::Trim},
          {}},
         {{{-46.0005, -1.86375, 0}, {-51.2045, -5.99456, 0}}, {kJoint, {-41.7517, -3.15951, 0}}}});
    // The 0.1 segment 6 at the start of the stretch offset 0.3 with tool blend and Look Ahead:
    // the segment 5 carried on 0.43 past it, over its far vertex, meets the segment 7's offset
    // and is rounded there by 0.5.
    names.push_back("past a short element");
    cases.push_back(
        {{"",
          {segment({0.0937, -14.9057, 0}, {-7.3286, -7.1462, 0}),
           segment({-7.3286, -7.1462, 0}, {-7.9316, -6.3562, 0}),
           segment({-7.9316, -6.3562, 0}, {-16.4215, 7.7796, 0}),
           segment({-16.4215, 7.7796, 0}, {-15.9365, 8.6216, 0}),
           segment({-15.9365, 8.6216, 0}, {4.6723, 8.3079, 0}),
           segment({4.6723, 8.3079, 0}, {4.7631, 8.2783, 0}),
           segment({4.7631, 8.2783, 0}, {13.1332, 2.372, 0}),
           segment({13.1332, 2.372, 0}, {13.1746, 2.0982, 0}),
           segment({13.1746, 2.0982, 0}, {0.0937, -14.9057, 0})},
          6,
          7,
          false,
          "0.3",
          true,
          true,
          {Kind::Fillet, 0.5},
          {}},
         {{{-15.9365, 8.6216, 0}, {5.0996, 8.3014, 0}}, {kJoint, {5.3803, 8.2100, 0}, 0.5}}});
    // The 3 long segment 3 after the stretch turns 4 degrees off the arc 2's end, and its line
    // meets the arc's offset (right 0.7) only past its far end: it gives way, and the chamfer by
    // angle, made against a line through the arc 4's start at 60 degrees from the arc's tangent
    // carried back past it, carries the offset arc on beside the segment 3 to there. Its
    // farthest point from the stretch, 2.6, lies 0.5 from the arc 4 the result keeps.
    names.push_back("a chamfer's line beside a neighbour given up");
    cases.push_back(
        {{"",
          {Arc({-28.6521, 1.48226, 0}, {-38.1226, -2.18581, 0}, {-34.4134, 9.84598, 0}, kCw),
           Arc({-49.0943, 9.08178, 0}, {-34.4134, 9.84598, 0}, {-35.5296, 14.7485, 0}, kCcw),
           segment({-35.5296, 14.7485, 0}, {-36.4636, 17.5755, 0}),
           Arc({-80.1961, 21.995, 0}, {-36.4636, 17.5755, 0}, {-37.5054, 32.4625, 0}, kCcw)},
          1,
          2,
          true,
          "0.7",
          true,
          true,
          {},
          {Kind::ChamferAngle, 1.4, 60}},
         {{{-33.7143, 9.88237, 0}, {-36.0599, 17.2847, 0}, 15.4008},
          {kJoint, {-36.4636, 17.5755, 0}},
          {kJoint, {-37.5054, 32.4625, 0}, 43.955}}});
    for (std::size_t k = 0; k < cases.size(); ++k) {
        SCOPED_TRACE(names[k]);
        cases[k].run.name = names[k].c_str();
        expectWritten(cases[k].run, cases[k].written);
    }
}

// Where the neighbour runs within a few degrees of the stretch's first (last) element, no trim
// exists: carried on to the next offset element, the neighbour would drop the element's offset
// whole and run beside the element nearer than the distance. The floor 4 long offset 1 up into
// the wall after it, the neighbour turning 0.5 to 10 degrees from it, at the start and, the chain
// run the other way, at the end: each refused, saying the offset would be lost.
TEST_F(OffsetCrossings, NoOffsetDroppedBesideANeighbourNearlyInLine) {
    std::vector<std::string> names;
    std::vector<Offsetting> cases;
    for (const double degrees : {0.5, 2.0, 5.0, 10.0})
        for (const bool atEnd : {false, true}) {
            const double a = degrees * kDegree;
            std::vector<Xyz> points{{-10 * std::cos(a), -10 * std::sin(a), 0},
                                    {0, 0, 0},
                                    {4, 0, 0},
                                    {4, 10, 0},
                                    {14, 10, 0}};
            if (atEnd)
                std::reverse(points.begin(), points.end());
            std::vector<hostsim::ChainElement> chain;
            for (std::size_t k = 1; k < points.size(); ++k)
                chain.push_back(segment(points[k - 1], points[k]));
            names.push_back(num(degrees) + (atEnd ? " at the end" : " at the start"));
            cases.push_back({"",
                             chain,
                             2,
                             3,
                             atEnd,
                             "1",
                             false,
                             false,
                             {Kind::Trim},
                             atEnd ? Corner{Kind::Trim} : Corner{},
                             kOffsetLost});
        }
    for (std::size_t k = 0; k < cases.size(); ++k) {
        cases[k].name = names[k].c_str();
        expectRefused(cases[k]);
    }
}

// A corner made with another element than the chosen pair, or at the other crossing, stays
// beside the stretch it joins and keeps some of its offset. Where the only one left lands far
// away, the corner is refused: at the start in the first, second and last cases, at the end in
// the third.
TEST_F(OffsetCrossings, ACornerFarFromItsStretchIsRefused) {
    const Offsetting cases[] = {
        // The 0.5 segment 3, offset 0.3 to the left, is tangent to the arc 2, whose circle the
        // offset never meets; the segment 1 crosses the offset's line 60 away.
        {"far along a tangent",
         {segment({0, 0, 0}, {5.9955, -12.2592, 0}),
          Arc({2.3163, -3.8075, 0}, {5.9955, -12.2592, 0}, {-5.3023, -8.9963, 0}, kCw),
          segment({-5.3023, -8.9963, 0}, {-5.5838, -8.583, 0}),
          Arc({-8.6191, -10.6502, 0}, {-5.5838, -8.583, 0}, {-9.242, -7.031, 0}, kCcw),
          Arc({-22.4133, -4.6532, 0}, {-9.242, -7.031, 0}, {-34.0686, -11.2328, 0}, kCw)},
         3,
         3,
         false,
         "0.3",
         false,
         false,
         {Kind::Trim},
         {},
         kTooFar},
        // The segments 8 and 9 offset 5 to the right, round a closed chain: at the end, past the
        // arc 1, the segment 2 meets the offset's line 100 away; already at the start the short
        // segment 7 runs within 2 degrees of the segment 8, so that no trim exists there and the
        // corner would lose the segment 8's offset.
        {"far past an arc",
         {Arc({12.986, 5.576, 0}, {14.554, -2.037, 0}, {9.557, 12.552, 0}, kCcw),
          segment({9.557, 12.552, 0}, {-2.172, 9.208, 0}),
          segment({-2.172, 9.208, 0}, {-2.19, 9.199, 0}),
          segment({-2.19, 9.199, 0}, {-7.695, 5.43, 0}),
          segment({-7.695, 5.43, 0}, {-11.42, -5.62, 0}),
          Arc({-8.037, -8.734, 0}, {-11.42, -5.62, 0}, {-3.9, -10.741, 0}, kCcw),
          segment({-3.9, -10.741, 0}, {4.998, -6.965, 0}),
          segment({4.998, -6.965, 0}, {5.359, -6.795, 0}),
          segment({5.359, -6.795, 0}, {14.554, -2.037, 0})},
         8,
         9,
         true,
         "5",
         true,
         false,
         {Kind::Trim},
         {},
         kOffsetLost},
        // A hairpin: the 0.5 segment offset 1 to the right, with Look Ahead, runs back to the arc
        // before it. The start corner cuts the arc back beside the offset, within the distance of
        // it, across the hairpin's other leg, which the start corner does not see; the end
        // corner, where the segment after the hairpin's tip crosses its line before the offset
        // begins, would be a chord across the hairpin that keeps none of the offset.
        {"hairpin",
         {Arc({3.434, -6.756, 0}, {0, 0, 0}, {10.102, -3.153, 0}, kCw),
          segment({10.102, -3.153, 0}, {10.475, -3.486, 0}),
          segment({10.475, -3.486, 0}, {10.319, -3.611, 0}),
          segment({10.319, -3.611, 0}, {0.924, -4.770, 0}),
          Arc({-0.102, 3.541, 0}, {0.924, -4.770, 0}, {-4.692, -3.462, 0}, kCw),
          segment({-4.692, -3.462, 0}, {-4.734, -3.435, 0})},
         2,
         2,
         true,
         "1",
         true,
         true,
         {Kind::Trim},
         {Kind::Trim},
         kOffsetLost},
        // The segment 2 and the arc 3 offset 8 to the right, into a closed chain 21 across: the
        // start corner would carry the offset line back 19.8 to the segment 1's line, far from
        // the stretch, wherever the chain is drawn or turned.
        {"extended at both ends",
         {segment({49.544, -24.6032, 0}, {37.9534, -38.1891, 0}),
          segment({37.9534, -38.1891, 0}, {44.3088, -34.8007, 0}),
          Arc({52.5748, -38.0227, 0}, {44.3088, -34.8007, 0}, {57.2188, -30.4634, 0}, kCw),
          segment({57.2188, -30.4634, 0}, {57.0631, -30.1196, 0}),
          segment({57.0631, -30.1196, 0}, {49.544, -24.6032, 0})},
         2,
         3,
         true,
         "8",
         true,
         false,
         {Kind::ChamferDistances, 0.5, 0.5},
         {},
         kTooFar},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

// A corner may not lose the offset asked for, nor land far from the stretch: measured from the
// picked elements themselves, not from a hull that the offset widens.
TEST_F(OffsetCrossings, ACornerThatLosesTheOffsetOrLandsFarIsRefused) {
    const Offsetting cases[] = {
        // Arcs 1 to 5 offset 5 to the left: the segment 10 would be extended 31 down to the
        // offset of the segment 6, 23 below the part, cutting away the offset of arcs 1 to 3.
        {"extended far below the part",
         {Arc({6.038, -15.938, 0}, {11.315, -12.633, 0}, {-0.169, -15.438, 0}, kCcw),
          Arc({-5.643, -14.284, 0}, {-0.169, -15.438, 0}, {-10.730, -11.955, 0}, kCw),
          segment({-10.730, -11.955, 0}, {-11.468, -11.373, 0}),
          segment({-11.468, -11.373, 0}, {-17.318, -1.903, 0}),
          Arc({-15.261, 4.642, 0}, {-17.318, -1.903, 0}, {-14.379, 11.447, 0}, kCcw),
          segment({-14.379, 11.447, 0}, {0.444, 17.413, 0}),
          segment({0.444, 17.413, 0}, {10.878, 7.888, 0}),
          segment({10.878, 7.888, 0}, {10.951, 7.820, 0}),
          segment({10.951, 7.820, 0}, {15.892, 3.078, 0}),
          segment({15.892, 3.078, 0}, {11.315, -12.633, 0})},
         1,
         6,
         false,
         "5",
         true,
         false,
         {Kind::Trim},
         {},
         kTooFar},
        // Arcs 5 to 7 offset 0.3 to the left with chamfers of 0.2: at the end the segment 8 would
        // give way and the segment 9 be extended by 20 through the part, about 5 from the chain.
        {"extended through the part",
         {segment({0, 0, 0}, {13.106, -3.235, 0}),
          segment({13.106, -3.235, 0}, {26.749, -6.602, 0}),
          segment({26.749, -6.602, 0}, {34.701, -8.564, 0}),
          segment({34.701, -8.564, 0}, {35.104, -8.860, 0}),
          Arc({22.139, -3.131, 0}, {35.104, -8.860, 0}, {17.098, 10.117, 0}, kCcw),
          Arc({11.922, 23.721, 0}, {17.098, 10.117, 0}, {7.544, 9.840, 0}, kCw),
          Arc({0.833, 11.002, 0}, {7.544, 9.840, 0}, {-2.252, 17.074, 0}, kCcw),
          segment({-2.252, 17.074, 0}, {-13.143, 8.433, 0}),
          segment({-13.143, 8.433, 0}, {-16.864, 7.260, 0})},
         5,
         7,
         false,
         "0.3",
         false,
         false,
         {Kind::ChamferDistances, 0.2, 0.2},
         {Kind::ChamferDistances, 0.2, 0.2},
         kTooFar},
        // Arcs 4 to the segment 7 offset 3 to the right: at the start the segment 3 would be
        // paired with the offset of the segment 5 and replace the whole 15.4 offset of the arc 4
        // by a chord 1.6 to 5.8 from it.
        {"the offset of an arc dropped whole",
         {segment({2.574, -8.487, 0}, {-10.567, -11.033, 0}),
          segment({-10.567, -11.033, 0}, {-13.708, 5.350, 0}),
          segment({-13.708, 5.350, 0}, {-12.985, 6.745, 0}),
          Arc({-4.611, 8.030, 0}, {-12.985, 6.745, 0}, {1.873, 13.482, 0}, kCw),
          segment({1.873, 13.482, 0}, {3.670, 13.432, 0}),
          segment({3.670, 13.432, 0}, {18.062, 5.908, 0}),
          segment({18.062, 5.908, 0}, {18.186, 4.797, 0}),
          Arc({11.368, -3.005, 0}, {18.186, 4.797, 0}, {2.574, -8.487, 0}, kCcw)},
         4,
         7,
         true,
         "3",
         false,
         false,
         {Kind::Trim},
         {},
         kOffsetLost},
        // The same with a chamfer: the message does not offer one.
        {"the offset of an arc dropped whole by a chamfer",
         {segment({2.574, -8.487, 0}, {-10.567, -11.033, 0}),
          segment({-10.567, -11.033, 0}, {-13.708, 5.350, 0}),
          segment({-13.708, 5.350, 0}, {-12.985, 6.745, 0}),
          Arc({-4.611, 8.030, 0}, {-12.985, 6.745, 0}, {1.873, 13.482, 0}, kCw),
          segment({1.873, 13.482, 0}, {3.670, 13.432, 0}),
          segment({3.670, 13.432, 0}, {18.062, 5.908, 0}),
          segment({18.062, 5.908, 0}, {18.186, 4.797, 0}),
          Arc({11.368, -3.005, 0}, {18.186, 4.797, 0}, {2.574, -8.487, 0}, kCcw)},
         4,
         7,
         true,
         "3",
         false,
         false,
         {Kind::ChamferDistances, 0.5, 0.5},
         {},
         kChamferOffsetLost},
        // Elements 3 to 1 offset 3 to the right with Look Ahead: a corner would make a triangle 12
        // above the part. Before that, where the first offset elements give way, the third one
        // extended to the trim would pass nearer the stretch than the distance: the offset is
        // lost, as without Look Ahead.
        {"a triangle above the part",
         {segment({12.151, -0.651, 0}, {12.129, -0.294, 0}),
          segment({12.129, -0.294, 0}, {7.043, 8.425, 0}),
          Arc({3.773, 8.601, 0}, {7.043, 8.425, 0}, {0.511, 8.315, 0}, kCw),
          segment({0.511, 8.315, 0}, {-13.400, 12.429, 0}),
          segment({-13.400, 12.429, 0}, {-13.591, 12.286, 0}),
          Arc({-13.483, 5.400, 0}, {-13.591, 12.286, 0}, {-13.517, -1.486, 0}, kCcw),
          segment({-13.517, -1.486, 0}, {-6.208, -7.031, 0}),
          Arc({-1.751, -9.758, 0}, {-6.208, -7.031, 0}, {1.975, -13.422, 0}, kCw),
          segment({1.975, -13.422, 0}, {7.308, -11.156, 0}),
          segment({7.308, -11.156, 0}, {7.964, -10.500, 0}),
          segment({7.964, -10.500, 0}, {12.151, -0.651, 0})},
         3,
         1,
         true,
         "3",
         false,
         true,
         {Kind::Trim},
         {},
         kOffsetLost},
        // The tiny arc 4 offset 3 to the right: the segment 3 cannot take the start chamfer, and
        // the arc 2, carried on past the stretch to take it, would put it 14 from the stretch,
        // across the segment 5.
        {"a chamfer carried far past the stretch",
         {Arc({50.0931, -33.6517, 0}, {24.2338, -36.0735, 0}, {29.4468, -49.4092, 0}, kCcw),
          Arc({37.9713, -54.6232, 0}, {29.4468, -49.4092, 0}, {30.3633, -61.1019, 0}, kCcw),
          segment({30.3633, -61.1019, 0}, {44.9331, -59.371, 0}),
          Arc({44.949, -59.3844, 0}, {44.9331, -59.371, 0}, {44.9286, -59.3884, 0}, kCcw),
          segment({44.9286, -59.3884, 0}, {47.8494, -57.2588, 0}),
          Arc({52.4567, -54.8982, 0}, {47.8494, -57.2588, 0}, {51.1175, -49.8977, 0}, kCw)},
         4,
         4,
         true,
         "3",
         false,
         false,
         {Kind::ChamferDistances, 0.5, 0.5},
         {},
         kTooFar},
        // The floor (0,0)..(4,0) offset 1 up: the neighbour before it rises 2 degrees and meets
        // the floor's offset 28.6 out, past the wall. No trim exists; carried on to the wall's
        // offset it would drop the floor's whole and run 0 to 0.1 above the floor.
        {"a floor beside a neighbour nearly in line",
         {segment({-9.994, -0.349, 0}, {0, 0, 0}), segment({0, 0, 0}, {4, 0, 0}),
          segment({4, 0, 0}, {4, 10, 0}), segment({4, 10, 0}, {14, 10, 0})},
         2,
         3,
         false,
         "1",
         false,
         false,
         {Kind::Trim},
         {},
         kOffsetLost},
        // The segments 3 and the arc 4 offset 1 to the right with blend and Look Ahead, rounded by
        // 1: the segment 2 runs within a tenth of a degree of the segment 3, so no corner of the
        // two exists, and carried on to the arc's offset it would lose the segment's.
        {"a neighbour in line with the stretch",
         {Arc({0.5442, -4.5346, 0}, {0, 0, 0}, {3.9849, -1.5313, 0}, kCw),
          segment({3.9849, -1.5313, 0}, {6.1477, -4.4971, 0}),
          segment({6.1477, -4.4971, 0}, {9.5864, -9.2123, 0}),
          Arc({11.3350, -13.0394, 0}, {9.5864, -9.2123, 0}, {9.8803, -16.9875, 0}, kCcw),
          Arc({10.1288, -16.3129, 0}, {9.8803, -16.9875, 0}, {10.0497, -17.0274, 0}, kCcw),
          segment({10.0497, -17.0274, 0}, {18.9080, -15.5558, 0}),
          segment({18.9080, -15.5558, 0}, {23.3914, -8.0265, 0})},
         3,
         4,
         true,
         "1",
         true,
         true,
         {Kind::Fillet, 1},
         {},
         kOffsetLost},
        // The 0.002 segment 3 offset 2 to the left: the trims would keep none of its offset.
        {"none of the offset kept",
         {segment({0, 0, 0}, {-0.095, -6.848, 0}), segment({-0.095, -6.848, 0}, {4.972, -6.440, 0}),
          segment({4.972, -6.440, 0}, {4.972, -6.442, 0}),
          Arc({11.348, -7.966, 0}, {4.972, -6.442, 0}, {6.725, -12.615, 0}, kCcw)},
         3,
         3,
         false,
         "2",
         false,
         false,
         {Kind::Trim},
         {Kind::Trim}},
    };
    for (const Offsetting &c : cases)
        expectRefused(c);
}

} // namespace
