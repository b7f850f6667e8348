// Where the lines of two segments meet, as the offset corners judge it: a pair drawn parallel
// never meets, wherever the part lies and however it is turned, and a pair that truly crosses
// meets at the same place of the part.
#include "chain_tools/offset_corner_plane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using olvek::offset_corner::CarrierMeetings;
using olvek::offset_corner::PlaneCurve;

struct Placement {
    double turn, dx, dy;
};

// The segment from a to b of the part, turned about the origin and moved as the placement says.
PlaneCurve Placed(const Placement &at, double ax, double ay, double bx, double by) {
    const double c = std::cos(at.turn), s = std::sin(at.turn);
    PlaneCurve curve;
    curve.ax = c * ax - s * ay + at.dx;
    curve.ay = s * ax + c * ay + at.dy;
    curve.bx = c * bx - s * by + at.dx;
    curve.by = s * bx + c * by + at.dy;
    return curve;
}

TEST(OffsetCornerPlane, SegmentsMeetTheSameWhereverThePartLies) {
    const Placement placements[] = {
        {0, 0, 0},
        {0.3, 0, 0},
        {0.3, 1000.25, -250},
        {1.1, 12345.67, -9876.5},
        {2.7, -4321.5, 2718.3},
        {0.65, 99999.9, 77777.7},
    };
    for (const Placement &at : placements) {
        SCOPED_TRACE(testing::Message() << at.turn << " " << at.dx << "," << at.dy);
        // A long offset line and a short element beside it in line with it: parallel.
        for (const double shortLength : {0.3, 0.05, 0.004}) {
            const PlaneCurve longer = Placed(at, 0, 0, 10, 0);
            const PlaneCurve shorter = Placed(at, 11, 3, 11 + shortLength, 3);
            EXPECT_TRUE(CarrierMeetings(longer, shorter).empty()) << shortLength;
            EXPECT_TRUE(CarrierMeetings(shorter, longer).empty()) << shortLength;
        }
        // A short element crossing at a shallow angle meets the line where the part says.
        const PlaneCurve longer = Placed(at, 0, 0, 10, 0);
        const PlaneCurve steep = Placed(at, 4, 1, 4.3, -0.5);
        const auto meetings = CarrierMeetings(longer, steep);
        ASSERT_EQ(meetings.size(), 1u);
        const PlaneCurve expected = Placed(at, 4.2, 0, 4.2, 0);
        EXPECT_NEAR(meetings[0].first, expected.ax, 1e-6);
        EXPECT_NEAR(meetings[0].second, expected.ay, 1e-6);
    }
}

} // namespace
