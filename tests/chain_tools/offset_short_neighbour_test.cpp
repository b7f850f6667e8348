// The offset wizard's corners where the neighbour is far shorter than the distance: its direction
// is no edge of the part at the offset's scale, so the corner is not made by carrying it on along
// the stretch, but with the element beyond it; with none, it is refused and says why.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace offset_test;
using namespace offset_test::crossings;

const char *const kTooShortNothingBeyond =
    "The element the corner would carry on is shorter than the distance and gives no direction "
    "to follow, and no element beyond it gives one. Please choose \"connect\".";

// The stretch along y = 0 from the origin to (20, 0), then down to (20, -10), offset 1 up, its
// two corners trimmed. In front of it a neighbour 0.02 long rising at 10 degrees into the
// origin, and before that an element `length` long rising at `beyond` degrees (none where NAN). The
// neighbour's line meets the offset line y = 1 only 1/tan(10 degrees) = 5.67 along the stretch.
// At the end, the same chain run the other way round.
struct ShortNeighbour {
    Offsetting run;
    Xyz farEnd;   // where the element beyond starts (or the short neighbour, where none is)
    Xyz shortEnd; // where the short neighbour starts
};

ShortNeighbour Chain(double beyond, bool atEnd, double length = 10) {
    const double a = 10 * kDegree, b = beyond * kDegree;
    const Xyz p{-0.02 * std::cos(a), -0.02 * std::sin(a), 0};
    std::vector<Xyz> points;
    if (!std::isnan(beyond))
        points.push_back({p.x - length * std::cos(b), p.y - length * std::sin(b), 0});
    points.insert(points.end(), {p, {0, 0, 0}, {20, 0, 0}, {20, -10, 0}});
    const Xyz farEnd = points.front();
    if (atEnd)
        std::reverse(points.begin(), points.end());
    std::vector<hostsim::ChainElement> chain;
    for (std::size_t k = 1; k < points.size(); ++k)
        chain.push_back(segment(points[k - 1], points[k]));
    const auto n = static_cast<int32_t>(chain.size());
    const int32_t stretch = atEnd ? 2 : n - 1;
    return {{"", chain, stretch, stretch, atEnd, "1", false, false, {Kind::Trim}, {Kind::Trim}},
            farEnd,
            p};
}

// The same segments written the other way round.
std::vector<Element> Reversed(const std::vector<Element> &run) {
    std::vector<Xyz> points{run.front().start};
    for (const Element &e : run)
        points.push_back(e.end);
    std::reverse(points.begin(), points.end());
    std::vector<Element> back{{points[0], points[1]}};
    for (std::size_t k = 2; k < points.size(); ++k)
        back.push_back({kJoint, points[k]});
    return back;
}

using OffsetShortNeighbour = OffsetCrossings;

// Where the element beyond turns 50 degrees from the short neighbour, carrying the neighbour on
// would lose the offset over 5.67 of the stretch on the strength of a 0.02 long direction: the
// neighbour gives way, and the element beyond, carried on up to y = 1, meets the offset there.
TEST_F(OffsetShortNeighbour, GivesWayToTheElementBeyondIt) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "at the end" : "at the start");
        const ShortNeighbour c = Chain(60, atEnd);
        const Xyz meet{c.shortEnd.x + (1 - c.shortEnd.y) / std::tan(60 * kDegree), 1, 0};
        const std::vector<Element> forward{
            {c.farEnd, meet}, {kJoint, {20, 1, 0}}, {kJoint, {20, -10, 0}}};
        expectWritten(c.run, atEnd ? Reversed(forward) : forward);
    }
}

// With nothing beyond it (the chain starts, or ends, with the short neighbour), or only another
// short element in line with it (the two together still shorter than the distance), no corner
// follows the part there: refused, saying the element is too short to carry on and that no other
// element would do.
TEST_F(OffsetShortNeighbour, WithNothingBeyondItIsRefused) {
    for (const double beyond : {0.0, 0.3})
        for (const bool atEnd : {false, true}) {
            Offsetting r = (beyond > 0 ? Chain(10, atEnd, beyond) : Chain(NAN, atEnd)).run;
            const std::string name = std::string(beyond > 0 ? "two short" : "short") +
                                     (atEnd ? " at the end" : " at the start");
            r.name = name.c_str();
            r.refusal = kTooShortNothingBeyond;
            if (!atEnd)
                r.end = {};
            expectRefused(r);
        }
}

// Where the short neighbour only continues the element beyond it, in line, the two are one edge:
// carried on, it tapers into the offset as a long neighbour at a shallow bend does.
TEST_F(OffsetShortNeighbour, InLineWithTheElementBeyondItIsCarriedOn) {
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "at the end" : "at the start");
        const ShortNeighbour c = Chain(10, atEnd);
        const Xyz meet{1 / std::tan(10 * kDegree), 1, 0};
        const std::vector<Element> forward{
            {c.farEnd, c.shortEnd}, {kJoint, meet}, {kJoint, {20, 1, 0}}, {kJoint, {20, -10, 0}}};
        expectWritten(c.run, atEnd ? Reversed(forward) : forward);
    }
}

} // namespace
