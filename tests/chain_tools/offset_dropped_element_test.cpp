// An offset element the corner drops whole must be one the corner's own geometry consumes. Where
// the next offset element is carried back past their joint to meet the neighbour, the element
// between lies beside that extension, tangent to it at the joint: the extension only touches it
// there and consumes none of it.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <utility>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

// The run the other way round, its start corner at its end.
Offsetting AtEnd(Offsetting r) {
    r = ReversedRun(r);
    std::swap(r.start, r.end);
    return r;
}

// An open chain: the arc 1 rises to a small arc 2 curling the other way (radius 2.73), then the
// short segment 3 (0.144) and the segment 4 turning back from it. Offset by more than arc 2's
// radius into its centre, the stretch 2..4 keeps no offset of arc 2; its offset starts with
// segment 3's, a round about segment 3's end follows. Segment 3's line passes above arc 1's
// circle: no trim of the two exists. The round's circle meets arc 1 only behind segment 3's
// offset, so the trim with it would drop that offset whole, though it lies on the side of arc 1's
// circle that the trim keeps: nothing of the corner consumes it.
Offsetting TangentDropped(const char *distance) {
    return {"a short segment's offset tangent to the round carried back over it",
            {Arc({-28.6846, 49.3523, 0}, {-23.8752, 49.5137, 0}, {-32.6028, 52.1457, 0}, kCcw),
             Arc({-34.8862, 53.6427, 0}, {-32.6028, 52.1457, 0}, {-36.8158, 51.711, 0}, kCw),
             segment({-36.8158, 51.711, 0}, {-36.9591, 51.6945, 0}),
             segment({-36.9591, 51.6945, 0}, {-36.8921, 51.6718, 0})},
            2,
            4,
            true,
            distance,
            true,
            false,
            {Kind::Trim},
            {},
            kOffsetLost};
}

// At the start and at the end, wherever the part is drawn, for distances about 8.
TEST_F(OffsetCrossings, DropNoOffsetElementTheCornerDoesNotConsume) {
    for (const char *distance : {"6", "8", "9"}) {
        SCOPED_TRACE(distance);
        expectRefused(TangentDropped(distance));
        expectRefused(AtEnd(TangentDropped(distance)));
    }
}

} // namespace
