// The offset wizard's corners on chains of their own, run through its buttons: which elements
// make a corner where the two corner elements' lines or circles cross twice, where the chosen
// neighbour never meets the offset element, or where the chosen pair cannot make it. What a run
// writes is read from the chains the finish joins: the kept part before the stretch, the working
// chain, the kept part after it.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <cmath>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

// Where the two elements' lines or circles cross twice, the corner that the other crossing gives
// is made where the first lies beyond an element's far end or leaves no room for the corner.
TEST_F(OffsetCrossings, TheOtherCrossingGivesTheCorner) {
    const Sound cases[] = {
        // A short convex arc offset outwards: its circle (r 2.363) meets the arc before it once
        // just past its own end and once far back round; the corner is the one far back.
        {{"short convex arc",
          {Arc({0, 11.155, 0}, {0, 0, 0}, {10.461, 7.282, 0}, kCcw),
           Arc({24.242, 2.179, 0}, {10.461, 7.282, 0}, {28.848, 16.134, 0}, kCw),
           Arc({28.873, 16.496, 0}, {28.848, 16.134, 0}, {29.007, 16.159, 0}, kCcw),
           segment({29.007, 16.159, 0}, {35.855, 14.479, 0}),
           segment({35.855, 14.479, 0}, {36.827, 14.241, 0})},
          3,
          3,
          true,
          "2",
          true,
          true,
          {Kind::Trim},
          {Kind::Trim}},
         {{{10.461, 7.282, 0}, {26.519, 16.697, 0}, 14.696},
          {{26.519, 16.697, 0}, {31.080, 15.650, 0}, 2.363, 163.9},
          {{31.080, 15.650, 0}, {35.855, 14.479, 0}}}},
        // A fillet of 0.5 between the offset segment and the arc after the stretch, the arc taken
        // back 54 degrees from its start at -80.455 degrees about its centre (96.924 degrees to
        // 150.924).
        {{"fillet",
          {Arc({5.256, 0.002, 0}, {0, 0, 0}, {2.541, -4.498, 0}, kCcw),
           segment({2.541, -4.498, 0}, {11.176, -7.977, 0}),
           segment({11.176, -7.977, 0}, {17.278, -5.071, 0}),
           Arc({16.827, -2.389, 0}, {17.278, -5.071, 0}, {19.435, -1.618, 0}, kCcw)},
          1,
          3,
          false,
          "2",
          false,
          false,
          {},
          {Kind::Fillet, 0.5}},
         {{{14.365, -4.243, 0}, kJoint, 0.5}, {kJoint, {19.435, -1.618, 0}, 2.72, 150.924}}},
    };
    for (const Sound &c : cases) {
        SCOPED_TRACE(c.run.name);
        TearDown();
        SetUp();
        run(c.run);
        const auto pieces = written();
        EXPECT_TRUE(Holds(pieces, c.written)) << Text(pieces);
        ExpectOneRun(pieces);
    }
}

// Where the chosen neighbour never meets the offset element, the element beyond it takes the
// corner. The arc 2's circle never reaches the offset of the segment 3 (right 5), but the segment
// 1 meets it at (7.279, 0): the start trim is made there.
TEST_F(OffsetCrossings, ANeighbourThatNeverMeetsTheOffsetGivesWay) {
    run({"never meets",
         {segment({0, 0, 0}, {11.639, 0, 0}),
          Arc({11.639, -4.557, 0}, {11.639, 0, 0}, {13.605, -0.446, 0}, kCw),
          segment({13.605, -0.446, 0}, {4.233, -10.859, 0}),
          segment({4.233, -10.859, 0}, {4.227, -10.851, 0}),
          Arc({2.688, -11.300, 0}, {4.227, -10.851, 0}, {4.191, -10.743, 0}, kCcw)},
         3,
         3,
         true,
         "5",
         true,
         true,
         {Kind::Trim},
         {}});
    const auto pieces = written();
    EXPECT_TRUE(Holds(pieces, {{{0, 0, 0}, {7.279, 0, 0}}, {{7.279, 0, 0}, kJoint}}))
        << Text(pieces);
    ExpectOneRun(pieces);
}

// Where neither the chosen neighbour nor the element beyond it meets the first offset element,
// the chosen neighbour is tried with the next one. The arc 2 (round (4, 2)) never reaches the
// offset of the segment 3 (right 5, along y = -5), nor does the segment 1, parallel to it, and
// the segment 1 would reach the offset of the segment 4 only across the stretch; the arc,
// carried on round its circle below the stretch, meets that offset at (4.899, -2.381).
TEST_F(OffsetCrossings, TheChosenNeighbourMeetsTheNextOffsetElement) {
    run({"next offset element",
         {segment({-3.873, 4.236, 0}, {0.127, 4.236, 0}),
          Arc({4, 2, 0}, {0.127, 4.236, 0}, {0, 0, 0}, kCcw), segment({0, 0, 0}, {0.5, 0, 0}),
          segment({0.5, 0, 0}, {8, 12.990, 0}), segment({8, 12.990, 0}, {8, 20, 0})},
         3,
         4,
         true,
         "5",
         false,
         false,
         {Kind::Trim},
         {}});
    EXPECT_TRUE(form->btn_End.Enabled());
    const auto pieces = written();
    EXPECT_TRUE(Holds(pieces, {{{-3.873, 4.236, 0}, {0.127, 4.236, 0}},
                               {{0.127, 4.236, 0}, {4.899, -2.381, 0}, std::sqrt(20.0)},
                               {{4.899, -2.381, 0}, {12.330, 10.490, 0}}}))
        << Text(pieces);
    ExpectOneRun(pieces);
}

// Where the chosen pair meets but its corner cannot be made, the element beyond the neighbour
// takes it. The short segment 3 crosses the offset of the segment 4 (right 5) only 0.11 from its
// far end, too near for a chamfer of 0.2 along it; the segment 2, carried on to the offset's
// line at (-35.211, -16.556), takes the chamfer.
TEST_F(OffsetCrossings, ACornerTheChosenPairCannotMakeGivesWay) {
    run({"chamfer too long",
         {segment({-18.8567, -5.2918, 0}, {-26.8203, -23.035, 0}),
          segment({-26.8203, -23.035, 0}, {-34.9196, -16.7813, 0}),
          segment({-34.9196, -16.7813, 0}, {-40.4506, -17.8781, 0}),
          segment({-40.4506, -17.8781, 0}, {-52.4461, -1.63489, 0}),
          segment({-52.4461, -1.63489, 0}, {-39.7456, 7.19285, 0}),
          segment({-39.7456, 7.19285, 0}, {-23.8943, 3.34666, 0}),
          segment({-23.8943, 3.34666, 0}, {-18.8567, -5.2918, 0})},
         4,
         5,
         true,
         "5",
         false,
         true,
         {Kind::ChamferDistances, 0.2, 0.5},
         {}});
    EXPECT_TRUE(form->btn_End.Enabled());
    const auto pieces = written();
    EXPECT_TRUE(Holds(pieces, {{{-26.820, -23.035, 0}, {-35.053, -16.678, 0}},
                               {{-35.053, -16.678, 0}, {-35.508, -16.154, 0}},
                               {{-35.508, -16.154, 0}, kJoint}}))
        << Text(pieces);
    ExpectOneRun(pieces);
}

// The start corner sees only the chain before the stretch; the end corner holds what it added
// against the part after the stretch: the start corner's pieces, and its extension of the offset
// element. Where that crosses the end corner, or an element it keeps whole, the end corner is
// refused.
TEST_F(OffsetCrossings, AnEndCornerNeverCrossesWhatTheStartCornerAdded) {
    const char *const kCannot = "The corner cannot be made with these elements and values.";
    const char *const kCrosses =
        "The corner would cross the corner made at the start. Please make that one again with "
        "\"adjust start\", or choose another element with \"change endelement\".";
    const struct {
        Offsetting run;
        const char *refusal;
    } cases[] = {
        // The segment 2 and the tiny arc 3 offset 0.7 to the right: the host keeps one segment,
        // which the start trim carries back to the segment 1, across the segment 4 just after
        // its start. The end chamfer at 45 degrees, which the host cannot make, extends it on.
        {{"start extension across the last segment",
          {segment({-46.5333, 34.2771, 0}, {-50.4476, 35.6829, 0}),
           segment({-50.4476, 35.6829, 0}, {-50.4419, 35.8354, 0}),
           Arc({-50.4044, 35.7793, 0}, {-50.4419, 35.8354, 0}, {-50.411, 35.8465, 0}, kCw),
           segment({-50.411, 35.8465, 0}, {-36.6877, 31.2881, 0})},
          2,
          3,
          true,
          "0.7",
          true,
          false,
          {Kind::Trim},
          {Kind::ChamferAngle, 0.5, 45}},
         kCannot},
        // The arc 2 and the segment 3 offset 1.5 to the right: the start chamfer carries the
        // segment 1 on 1.4 across the segment 7 of the part after the stretch, and no end
        // element changes that.
        {{"start chamfer across a far segment",
          {segment({21.9833, 33.1727, 0}, {23.356, 31.6965, 0}),
           Arc({40.4483, 22.9411, 0}, {23.356, 31.6965, 0}, {34.2146, 41.1055, 0}, kCw),
           segment({34.2146, 41.1055, 0}, {34.3204, 41.1164, 0}),
           Arc({32.9476, 39.0346, 0}, {34.3204, 41.1164, 0}, {33.455, 36.5931, 0}, kCw),
           segment({33.455, 36.5931, 0}, {33.3604, 36.6006, 0}),
           segment({33.3604, 36.6006, 0}, {33.3461, 36.6018, 0}),
           segment({33.3461, 36.6018, 0}, {23.2868, 31.4017, 0}),
           segment({23.2868, 31.4017, 0}, {21.5777, 22.8099, 0}),
           segment({21.5777, 22.8099, 0}, {30.9557, 21.4946, 0})},
          2,
          3,
          true,
          "1.5",
          false,
          false,
          {Kind::ChamferDistances, 0.2, 0.5},
          {Kind::Fillet, 1}},
         kCrosses},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.run.name);
        TearDown();
        // A refusal a row missed stays unanswered there, not in the next row's questions.
        ui = std::make_shared<support::ScriptedUiDriver>();
        SetUp();
        run(c.run, c.refusal);
        EXPECT_TRUE(ui->allAnswered()) << Text(written());
        EXPECT_TRUE(form->btn_End.Enabled());
        EXPECT_FALSE(form->btn_Finish.Enabled()) << Text(written());
    }
}

// The arc 3 offset 5 outwards: the 0.17 segment 2 gives way, and the 0.008 segment 1 carried on to
// the offset's circle runs 4.8 across the arc 8. The end corner's segment 4, arcs 5 and 6 and
// segment 7, each shorter than the distance, give way in a row to the arc 8, which the trim cuts
// back past that crossing: nothing crosses what the start corner added.
TEST_F(OffsetCrossings, AnEndCornerPastShortElementsCutsBackWhatTheStartCornerCrossed) {
    expectWritten(
        {"start extension across the last arc",
         {segment({-24.2726, -11.507, 0}, {-24.2679, -11.5009, 0}),
          segment({-24.2679, -11.5009, 0}, {-24.2704, -11.6716, 0}),
          Arc({-25.5773, -16.1736, 0}, {-24.2704, -11.6716, 0}, {-20.9521, -15.4096, 0}, kCw),
          segment({-20.9521, -15.4096, 0}, {-23.6382, -13.4818, 0}),
          Arc({-19.549, -7.7841, 0}, {-23.6382, -13.4818, 0}, {-26.0132, -10.5042, 0}, kCw),
          Arc({-25.7907, -10.6057, 0}, {-26.0132, -10.5042, 0}, {-25.7985, -10.3612, 0}, kCw),
          segment({-25.7985, -10.3612, 0}, {-25.4752, -10.5922, 0}),
          Arc({-22.0841, -5.84598, 0}, {-25.4752, -10.5922, 0}, {-16.9816, -8.6728, 0}, kCcw)},
         3,
         3,
         false,
         "5",
         false,
         false,
         {Kind::ChamferAngle, 0.2, 45},
         {Kind::Trim}},
        {{{-24.2726, -11.507, 0}, {-21.3287, -7.6861, 0}},
         {kJoint, {-20.9876, -7.6419, 0}},
         {kJoint, {-18.0571, -10.0661, 0}, 9.6879},
         {kJoint, {-16.9816, -8.6728, 0}, 5.8332}});
}

// Where no element meets the offset element, the refusal says which button picks another. The
// offset of the lower segment (right 5) runs along y = 3: the arc's circle stays below y = 0 and
// the first segment runs beside it.
TEST_F(OffsetCrossings, WhereNoElementMeetsTheOffsetAnotherIsAskedFor) {
    run({"nothing meets",
         {segment({0, 0, 0}, {10, 0, 0}), arc({10, -2, 0}, {10, 0, 0}, {12, -2, 0}, kCw),
          segment({12, -2, 0}, {0, -2, 0})},
         3,
         3,
         true,
         "5",
         false,
         false,
         {Kind::Trim},
         {}},
        "do not meet");
    EXPECT_EQ(ui->messageBoxes().back().prompt,
              "The chosen element and the offset stretch do not meet. Please choose another "
              "element with \"change startelement\".");
    EXPECT_FALSE(form->btn_End.Enabled() || form->btn_Finish.Enabled());
}

} // namespace
