// The offset wizard's trim where the neighbour runs on nearly tangent to the stretch's end arc and
// the offset lies outside the arc: the offset's circle crosses the neighbour's line twice, once
// back through the stretch and once ahead along the neighbour. The crossing ahead is the trim: the
// offset arc carried on to it, the neighbour kept from there, nothing given up crossed.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <cmath>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

using OffsetTangentNeighbour = OffsetCrossings;

// The segments 2 to 5 offset 0.7 to the right: the arc 3 turns into the segment 6 through two
// segments 0.02 long, the segment 6 within 1.5 degrees of the arc's own way there. The offset of
// the arc, carried on round its centre, meets the segment 6 2.3 along it.
TEST_F(OffsetTangentNeighbour, TrimIsMadeWhereTheOffsetCircleMeetsTheNeighbourAhead) {
    const hostsim::ChainElement arc3 =
        Arc({-16.0553, 37.1043, 0}, {-19.0518, 34.3595, 0}, {-12.4094, 35.3097, 0}, kCcw);
    const Xyz from{-12.38, 35.34, 0}, to{-7.09254, 45.4838, 0};
    const Offsetting r{
        "tangent neighbour after an arc",
        {segment({-17.2463, 44.7891, 0}, {-17.4803, 44.7373, 0}),
         segment({-17.4803, 44.7373, 0}, {-19.0518, 34.3595, 0}), arc3,
         segment({-12.4094, 35.3097, 0}, {-12.3904, 35.3199, 0}),
         segment({-12.3904, 35.3199, 0}, from), segment(from, to),
         Arc({-19.2373, 51.8142, 0}, to, {-7.29648, 58.5214, 0}, kCcw),
         Arc({-7.29236, 58.5407, 0}, {-7.29648, 58.5214, 0}, {-7.30359, 58.5568, 0}, kCw)},
        2,
        5,
        true,
        "0.7",
        true,
        false,
        {Kind::Trim},
        {Kind::Trim}};
    // The offset circle about the arc's centre, 0.7 larger, and the segment 6's line: of their
    // two crossings, the one ahead of the segment's start.
    const double radius = std::hypot(arc3.start.x - arc3.center.x, arc3.start.y - arc3.center.y);
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    const double ux = (to.x - from.x) / length, uy = (to.y - from.y) / length;
    const double foot = (arc3.center.x - from.x) * ux + (arc3.center.y - from.y) * uy;
    const double off = (arc3.center.x - from.x) * uy - (arc3.center.y - from.y) * ux;
    const double along = foot + std::sqrt(std::pow(radius + 0.7, 2) - off * off);
    ASSERT_GT(along, 0);
    ASSERT_LT(along, length);
    const Xyz crossing{from.x + along * ux, from.y + along * uy, 0};
    expectWritten(r, {{kJoint, crossing, radius + 0.7}, {kJoint, to}});
}

} // namespace
