// The offset wizard's corners where the chain turns back on itself at a hairpin far narrower than
// the distance: no corner turns the contour farther round than the chain turns at its vertex,
// so a corner that comes round the far side of the hairpin (a hook) is refused, while a fillet
// at a near-reversal, turning nearly half a turn the way the chain does, is written.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <cmath>
#include <cstddef>
#include <iterator>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

using OffsetCornerTurn = OffsetCrossings;

const char *const kStartBeyond =
    "The corner lies beyond the far end of the chosen element, and no other element in front of "
    "the offset area can take it. Please choose \"connect\".";
const char *const kEndBeyond =
    "The corner lies beyond the far end of the chosen element, and no other element after the "
    "offset area can take it. Please choose \"connect\".";

// Each of these chains turns back at a hairpin; the offset of the stretch lies inside it, and
// the corner the host offers comes round the hairpin's outside instead, a loop of the contour.
TEST_F(OffsetCornerTurn, HooksRoundAHairpinAreRefused) {
    const Offsetting hooks[] = {
        // An arc's offset carried 64 degrees past its end, then a chamfer, then the last element,
        // 0.06 long, carried 6 back along the chord under the arc. The start is a plain trim: a
        // fillet there crosses the line it gives up and is refused before the end is reached.
        {"hook at the end past an arc",
         {Arc({-25.9101, -27.5199, 0}, {-33.5364, -18.5713, 0}, {-19.9198, -17.4029, 0}, kCw),
          segment({-19.9198, -17.4029, 0}, {-22.123, -17.8403, 0}),
          Arc({-25.7426, -21.0305, 0}, {-22.123, -17.8403, 0}, {-23.0951, -25.0642, 0}, kCw),
          segment({-23.0951, -25.0642, 0}, {-23.0373, -25.0558, 0})},
         3,
         3,
         false,
         "1.5",
         true,
         false,
         {Kind::Trim},
         {Kind::ChamferAngle, 0.75, 45}},
        // The neighbour arc carried 125 degrees on round its centre past its end, under the
        // stretch, then a fillet into the offset line going back up.
        {"neighbour arc carried round",
         {Arc({-3.38966, -51.8965, 0}, {-0.0754166, -44.3979, 0}, {4.39962, -49.3389, 0}, kCw),
          segment({4.39962, -49.3389, 0}, {6.9556, -38.1823, 0}),
          segment({6.9556, -38.1823, 0}, {5.88458, -36.3684, 0}),
          segment({5.88458, -36.3684, 0}, {5.89851, -36.3743, 0}),
          Arc({-16.2714, -12.4548, 0}, {5.89851, -36.3743, 0}, {13.6634, -25.3991, 0}, kCcw)},
         2,
         3,
         false,
         "8",
         true,
         true,
         {Kind::Fillet, 0.5},
         {}},
    };
    // At both the host's corner lies past the far end of the chosen element, the only one beside
    // the stretch, and that is told.
    const char *const refusals[] = {kEndBeyond, kStartBeyond};
    for (std::size_t k = 0; k < std::size(hooks); ++k) {
        Offsetting hook = hooks[k];
        hook.refusal = refusals[k];
        expectRefused(hook);
    }
}

// A line 0.02 long rising into an arc 0.0065 long that turns back by 160 degrees, the stretch
// starting at that arc: its trim with the short line lay at the crossing above the line, from where
// the offset arc came 110 degrees round the hairpin's far side. The short elements give way to the
// long arc before them, which the stretch's offset cuts where the hairpin is as wide as the
// distance: a plain trim inside the hairpin.
TEST_F(OffsetCornerTurn, InsideAHairpinTheTrimMeetsTheLongArcBeyondTheShortOnes) {
    const Offsetting hairpin{
        "trim inside a hairpin",
        {Arc({-36.2281, -31.5681, 0}, {-44.6057, -27.5026, 0}, {-37.0066, -22.2888, 0}, kCw),
         Arc({-37.0117, -22.1775, 0}, {-37.0066, -22.2888, 0}, {-36.946, -22.0875, 0}, kCcw),
         segment({-36.946, -22.0875, 0}, {-36.9443, -22.0667, 0}),
         Arc({-36.949, -22.0644, 0}, {-36.9443, -22.0667, 0}, {-36.9521, -22.0686, 0}, kCw),
         Arc({-39.256, -14.4021, 0}, {-36.9521, -22.0686, 0}, {-47.016, -16.3681, 0}, kCw),
         Arc({-47.0222, -16.3697, 0}, {-47.016, -16.3681, 0}, {-47.0206, -16.3635, 0}, kCcw),
         segment({-47.0206, -16.3635, 0}, {-55.8072, -16.723, 0}),
         Arc({-55.8645, -16.7347, 0}, {-55.8072, -16.723, 0}, {-55.9161, -16.7073, 0}, kCcw),
         segment({-55.9161, -16.7073, 0}, {-57.7326, -2.12524, 0})},
        4,
        5,
        false,
        "0.7",
        true,
        true,
        {Kind::Trim},
        {}};
    expectWritten(hairpin, {{{-44.6057, -27.5026, 0}, {-40.0396, -23.072, 0}, 9.31193},
                            {kJoint, {-47.6946, -16.54, 0}, 8.70518}});
}

// A fillet where the chain turns back by up to 175 degrees, the offset inside the turn: the
// fillet turns the contour as far as the chain turns, the lesser way round, and is written.
TEST_F(OffsetCornerTurn, FilletsAtANearReversalAreWritten) {
    for (const double turn : {150.0, 170.0, 175.0}) {
        SCOPED_TRACE(turn);
        const double a = (180 - turn) * kDegree;
        const Xyz back{-40 * std::cos(a), 40 * std::sin(a), 0};
        const Offsetting r{"near-reversal",
                           {segment({-40, 0, 0}, {0, 0, 0}), segment({0, 0, 0}, back),
                            segment(back, {back.x, back.y + 10, 0})},
                           2,
                           2,
                           false,
                           "1",
                           false,
                           false,
                           {Kind::Fillet, 0.5},
                           {}};
        TearDown();
        SetUp();
        run(r);
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_TRUE(form->btn_End.Enabled()) << Text(written());
        const auto pieces = written();
        ExpectOneRun(pieces);
        // The fillet's arc, of the radius asked, turns as far as the chain does.
        bool filleted = false;
        for (const auto &p : pieces)
            if (const auto *arc = std::get_if<geo::Arc>(&p))
                filleted = filleted || (std::abs(arc->radius - 0.5) <= kNear &&
                                        std::abs(std::abs(geo::arcSweep(*arc)) / kDegree - turn) <=
                                            kNearDegrees);
        EXPECT_TRUE(filleted) << Text(pieces);
    }
}

} // namespace
