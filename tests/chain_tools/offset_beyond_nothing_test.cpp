// The offset wizard's corners that lie beyond the far end of the chosen element and of every
// element tried after it: the refusal points to another element only where the part beside the
// stretch holds one the corner did not try.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

const char *const kStartBeyond =
    "The corner lies beyond the far end of the chosen element, and the element before it cannot "
    "take it either. Please choose another element with \"change startelement\".";
const char *const kEndBeyond =
    "The corner lies beyond the far end of the chosen element, and the element after it cannot "
    "take it either. Please choose another element with \"change endelement\".";
const char *const kStartNothingElse =
    "The corner lies beyond the far end of the chosen element, and no other element in front of "
    "the offset area can take it. Please choose \"connect\".";
const char *const kEndNothingElse =
    "The corner lies beyond the far end of the chosen element, and no other element after the "
    "offset area can take it. Please choose \"connect\".";

// The stretch is the cap (0,0) (0,10) (10,10) (10,0), offset outwards by the distance, so that
// its first element stands on x = -distance and its start corner lies where the part before it,
// carried on, meets that line. After the cap the chain runs on along y = 0 (long enough to take
// the other corner), or closes back to where it began.
struct Beyond {
    const char *name;
    std::vector<Xyz> before; // the points in front of (0,0)
    bool closed;             // the last point goes back to the first
    const char *distance;
    bool otherElement; // an element of the part the corner never tried
};

const Beyond kBeyond[] = {
    // (-15,0) lies past (-10,0), the far end of the part's only element.
    {"one element before the stretch", {{-10, 0, 0}}, false, "15", false},
    // (-25,0) lies past (-10,0) and past (-20,0), the far end of the element beyond.
    {"the element beyond is the chain's end", {{-20, 0, 0}, {-10, 0, 0}}, false, "25", false},
    // A closed chain whose only element outside the stretch is split in two halves at (-5,0): the
    // half in front of the stretch ends at (0,0), and (-7,0) lies past its far end.
    {"closed, all but one element in the stretch", {{-10, 0, 0}}, true, "7", false},
    // (-12,-12) lies past the chosen element's far end (-10,-10), and (-12,-10) past that of the
    // element beyond it, 1 long; the chosen element, longer than the distance, lets the corner
    // go no farther, but the element before those two, leaning off y = -10 (drawn on it, it
    // would be the same edge as the one beyond and take the corner), would take it.
    {"an element left to choose", {{-40, -11, 0}, {-11, -10, 0}, {-10, -10, 0}}, false, "12", true},
};

// The chain of a case, its stretch and the side its offset goes to; at the end the same chain
// run the other way round, so that the corner asked about is the end corner.
Offsetting Chain(const Beyond &c, bool atEnd) {
    std::vector<Xyz> points = c.before;
    points.insert(points.end(), {{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}});
    if (c.closed)
        points.insert(points.end(), {{40, 0, 0}, {40, -20, 0}, {-10, -20, 0}, {-10, 0, 0}});
    else
        points.push_back({40, 0, 0});
    const auto stretchFirst = static_cast<int32_t>(c.before.size()) + 1;
    int32_t stretchLast = stretchFirst + 2;
    std::vector<hostsim::ChainElement> chain;
    const auto n = static_cast<int32_t>(points.size()) - 1;
    // Closed, the stretch runs on to the chain's last element.
    if (c.closed)
        stretchLast = n;
    if (atEnd)
        std::reverse(points.begin(), points.end());
    for (std::size_t k = 1; k < points.size(); ++k)
        chain.push_back(segment(points[k - 1], points[k]));
    const int32_t first = atEnd ? n + 1 - stretchLast : stretchFirst;
    const int32_t last = atEnd ? n + 1 - stretchFirst : stretchLast;
    Offsetting r{c.name,     chain, first, last,         atEnd,
                 c.distance, false, false, {Kind::Trim}, {Kind::Trim}};
    if (!atEnd)
        r.end = {};
    r.refusal = atEnd ? (c.otherElement ? kEndBeyond : kEndNothingElse)
                      : (c.otherElement ? kStartBeyond : kStartNothingElse);
    return r;
}

using OffsetBeyondNothing = OffsetCrossings;

TEST_F(OffsetBeyondNothing, PointsToAnotherElementOnlyWhereOneIsLeft) {
    for (const Beyond &c : kBeyond)
        for (const bool atEnd : {false, true}) {
            SCOPED_TRACE(atEnd ? "at the end" : "at the start");
            expectRefused(Chain(c, atEnd));
        }
}

} // namespace
