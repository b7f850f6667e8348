// With Look Ahead, a corner that carries an offset element on keeps the distance from every
// stretch element whose offset the host kept. The case: a long line, a short element bent off
// it, and the neighbour bent a little further, the offset outside with tool blend, so that the
// host's offset rounds the long line's end and then follows the short element. The round carried
// on to the neighbour would pass the short element's far end nearer than the distance.
#include "tests/chain_tools/offset_crossings_fixture.h"

#include <algorithm>
#include <sstream>

namespace offset_test::crossings {
namespace {

geo::Piece PieceOf(const hostsim::ChainElement &e) {
    if (!e.arc)
        return geo::Segment{{e.start.x, e.start.y, 0}, {e.end.x, e.end.y, 0}};
    return *geo::arcFromCentre({e.center.x, e.center.y, 0}, {e.start.x, e.start.y, 0},
                               {e.end.x, e.end.y, 0}, {0, 0, e.normal.z > 0 ? 1.0 : -1.0});
}

struct Bent {
    double shortLength;   // the short element after the long line
    double shortTurn;     // its turn off the long line, right negative
    double neighbourTurn; // the neighbour's turn off the short element
    bool atStart;         // the chain run backwards: the same corner at the stretch's start
};

class BlendClearance : public OffsetCrossings {};

// A line of 12 along x, the short element, the neighbour of 10; the stretch the first two, the
// corner after it (or, run backwards, before it), offset 0.7 to the outside.
Offsetting Case(const Bent &k, std::string &name) {
    std::vector<hostsim::ChainElement> chain;
    double x = 0, y = 0, heading = 0;
    const auto line = [&](double length) {
        const double nx = x + length * std::cos(heading * kDegree);
        const double ny = y + length * std::sin(heading * kDegree);
        chain.push_back(segment({x, y, 0}, {nx, ny, 0}));
        x = nx;
        y = ny;
    };
    line(12);
    heading += k.shortTurn;
    line(k.shortLength);
    heading += k.neighbourTurn;
    line(10);
    const bool right = k.shortTurn > 0; // outside the turn
    std::ostringstream text;
    text << "short " << k.shortLength << " turned " << k.shortTurn << " neighbour "
         << k.neighbourTurn << (k.atStart ? " at the start" : " at the end");
    name = text.str();
    Offsetting r{name.c_str(), chain, 1, 2, right, "0.7", true, true, {}, {Kind::Trim}};
    if (k.atStart) {
        std::reverse(r.chain.begin(), r.chain.end());
        for (auto &e : r.chain)
            std::swap(e.start, e.end);
        r.first = 2;
        r.last = 3;
        r.right = !right;
        r.start = {Kind::Trim};
        r.end = {};
    }
    return r;
}

// Where the trim is made, whatever is written beyond the host's offset and off the neighbour's
// line keeps the distance from the stretch; and a corner is written: the neighbour's line cuts
// the offset off where the round cannot reach it.
TEST_F(BlendClearance, RoundCarriedPastAShortElementKeepsTheDistance) {
    const double distance = 0.7;
    for (const double shortLength : {0.0107, 0.05, 0.2})
        for (const double shortTurn : {-19.0, 19.0})
            for (const double neighbourTurn : {5.0, 10.0})
                for (const bool atStart : {false, true}) {
                    const Bent k{shortLength, shortTurn,
                                 shortTurn > 0 ? neighbourTurn : -neighbourTurn, atStart};
                    std::string name;
                    const Offsetting c = Case(k, name);
                    SCOPED_TRACE(name);
                    for (const Placement &at : kPlacements) {
                        SCOPED_TRACE(at.name);
                        TearDown();
                        SetUp();
                        const Offsetting placed = Placed(c, at);
                        run(placed);
                        EXPECT_TRUE(ui->allAnswered());
                        const auto pieces = written();
                        ASSERT_TRUE(form->btn_Finish.Enabled()) << Text(pieces);
                        ExpectOneRun(pieces);
                        std::vector<geo::Piece> chain;
                        for (const auto &e : placed.chain)
                            chain.push_back(PieceOf(e));
                        const std::vector<geo::Piece> stretch(chain.begin() + placed.first - 1,
                                                              chain.begin() + placed.last);
                        const geo::Piece &neighbour = chain[atStart ? 0 : 2];
                        const auto offset = ChainPieces({modOffset.gOffsetResult});
                        constexpr int kSamples = 200;
                        double least = INFINITY;
                        geo::Point3 where{};
                        for (const auto &p : pieces)
                            for (int i = 0; i <= kSamples; ++i) {
                                const geo::Point3 q = geo::pointAt(p, double(i) / kSamples);
                                if (Nearest(offset, q) <= 1e-7 || ToCarrier(neighbour, q) <= 1e-7)
                                    continue;
                                if (const double d = Nearest(stretch, q); d < least) {
                                    least = d;
                                    where = q;
                                }
                            }
                        EXPECT_GE(least, distance - 1e-6)
                            << "(" << num(where.x) << "," << num(where.y) << ") in "
                            << Text(pieces);
                    }
                }
}

} // namespace
} // namespace offset_test::crossings
