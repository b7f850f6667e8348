// Rows of elements shorter than the distance beside the stretch: before a wall, ending the chain,
// on the stretch itself and round a closed part; every placement of the part, either way round,
// judged by what the test measures: the written contour joined, never crossing itself, nothing
// off the chain nearer the stretch than the distance, and a refusal that names what is left.
#include "tests/chain_tools/offset_beside_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace offset_test {
namespace {

using namespace beside_probe;

// An element from a to b, as a line or as an arc bulging to the left of a→b (its centre on the
// right at the chord's length, clockwise, so the arc is the short one).
ChainElement Element(Xyz a, Xyz b, bool asArc) {
    if (!asArc)
        return hostsim::polyline({a, b}).front();
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    const Xyz centre{(a.x + b.x) / 2 + dy / l * l, (a.y + b.y) / 2 - dx / l * l, 0};
    return hostsim::arc(centre, a, b, {0, 0, -1});
}

std::vector<ChainElement> Path(const std::vector<Xyz> &points, const std::vector<bool> &arcs) {
    std::vector<ChainElement> out;
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        out.push_back(Element(points[i], points[i + 1], i < arcs.size() && arcs[i]));
    return out;
}

// k points on the quarter round of radius r from (0, r) to (r, 0) about (r, r): a row of k - 1
// elements rounding an inside corner.
std::vector<Xyz> Round(double r, int k, bool inside) {
    std::vector<Xyz> out;
    for (int j = 0; j < k; ++j) {
        const double a = kPi + kPi / 2 * j / (k - 1);
        // Inside: the round about (r, r) from the wall down to the floor; outside: about (r, -r)
        // mirrored, from below the floor up onto it.
        out.push_back(inside ? Xyz{r + r * std::cos(a), r + r * std::sin(a), 0}
                             : Xyz{r + r * std::cos(a), -r - r * std::sin(a), 0});
    }
    return out;
}

struct RowCase {
    Case c;
    // Refused, and the text sends the user to no other element: none is left that could take
    // the corner.
    bool refusedToNoOtherElement = false;
    // Refused, whatever it says.
    bool refused = false;
};

class OffsetShortRowProbe : public OffsetBesideProbe {
protected:
    // Without the reversed placements where the corner itself is not symmetric: a chamfer by
    // angle measures from its first element, which the other way round is the offset.
    // `drawn`, where given, takes the outcome of each case as drawn.
    void playAll(const std::vector<RowCase> &cases, bool reversedToo = true,
                 std::vector<Outcome> *drawn = nullptr) {
        std::vector<Variant> variants;
        for (const Variant &v : Variants())
            if (reversedToo || !v.reversed)
                variants.push_back(v);
        for (const RowCase &rc : cases) {
            const Case &c = rc.c;
            SCOPED_TRACE(c.name);
            std::optional<Outcome> first;
            for (const Variant &v : variants) {
                SCOPED_TRACE(v.name);
                const Outcome o = play(c, v);
                if (std::getenv("PROBE_DUMP") && !first)
                    std::cout << c.name << ": " << Describe(o) << "\n";
                if (c.sound) {
                    EXPECT_TRUE(o.finished) << "a sound corner is refused: " << Describe(o);
                }
                if (rc.refused) {
                    EXPECT_FALSE(o.finished) << Describe(o);
                }
                if (rc.refusedToNoOtherElement) {
                    EXPECT_FALSE(o.finished) << Describe(o);
                    ASSERT_EQ(o.said.size(), 1u) << Describe(o);
                    EXPECT_EQ(o.said.front().find("another element"), std::string::npos)
                        << o.said.front();
                }
                if (o.finished) {
                    for (std::size_t i = 0; i + 1 < o.result.size(); ++i)
                        EXPECT_LT(geo::distance(geo::endPoint(o.result[i]),
                                                geo::startPoint(o.result[i + 1])),
                                  1e-6)
                            << "the written contour is broken after element " << i + 1;
                    EXPECT_FALSE(Loops(o.result, c.closed)) << "the written contour crosses itself";
                    const Judged j = Judge(c, o.result);
                    if (c.band) {
                        EXPECT_GE(j.nearest, c.distance - 1e-6)
                            << "a written point comes nearer the stretch than the distance";
                    }
                    if (c.along > 0) {
                        EXPECT_GE(j.along, c.along - 1e-2) << "the offset is not kept";
                    }
                }
                if (!first) {
                    first = o;
                    if (drawn)
                        drawn->push_back(o);
                    continue;
                }
                EXPECT_EQ(o.finished, first->finished) << Describe(o) << " / " << Describe(*first);
                // Refused at the same corner of the part, for the same reason.
                if (o.refusedAt == first->refusedAt && o.startBuilt == first->startBuilt) {
                    EXPECT_EQ(Sideless(o.said), Sideless(first->said));
                }
                if (o.finished && first->finished) {
                    EXPECT_TRUE(SameShape(o.result, first->result, 1e-5))
                        << "the written shape differs";
                }
            }
        }
    }
};

// A wall, a row of 2 to 6 short elements rounding the corner (lines and arcs mixed), the floor as
// the stretch, and a wall at its end: the offset floor meets the first wall within the distance of
// the row, so the trim ends the wall there whatever the row holds.
TEST_F(OffsetShortRowProbe, ARowOfShortElementsGivesWayToTheWallBeyondIt) {
    std::vector<RowCase> cases;
    for (const double d : {0.2, 1.0, 8.0})
        for (const int k : {3, 4, 5, 7})
            for (const bool inside : {true, false})
                for (const bool lookAhead : {false, true}) {
                    // The round's whole length, r·π/2, stays below the distance.
                    const double r = 0.6 * d, lead = 20 * d;
                    std::vector<Xyz> points{{0, inside ? lead : -lead, 0}};
                    for (const Xyz &p : Round(r, k, inside))
                        points.push_back(p);
                    points.push_back({lead, 0, 0});
                    points.push_back({lead, lead, 0});
                    std::vector<bool> arcs{false};
                    for (int j = 0; j + 1 < k; ++j)
                        arcs.push_back(j % 2 == 1);
                    RowCase rc;
                    Case &c = rc.c;
                    c.name = "D " + Number(d) + ", " + std::to_string(k - 1) + " short, " +
                             (inside ? "inside" : "outside") + (lookAhead ? ", look ahead" : "");
                    c.chain = Path(points, arcs);
                    c.first = c.last = k + 1;
                    c.distance = d;
                    c.lookAhead = lookAhead;
                    c.sound = true;
                    // From the wall's trim to the end wall's, less the distance there.
                    c.along = lead - 2 * d;
                    cases.push_back(rc);
                }
    playAll(cases);
}

// A row of short elements in line that ends the chain, made of lines or of lines and arcs. Where
// it stays below the distance nothing is left to carry the corner on; where it rises past it the
// offset crosses the row's fifth element inside it, away from any vertex.
std::vector<RowCase> EndingRows(const std::vector<int> &counts, bool arcsToo) {
    std::vector<RowCase> cases;
    for (const double d : {0.2, 1.0, 8.0})
        for (const int k : counts)
            for (const bool lookAhead : {false, true}) {
                const double lead = 20 * d;
                std::vector<Xyz> points{{0, lead, 0}, {0, 0, 0}, {lead, 0, 0}};
                for (int j = 1; j <= k; ++j)
                    points.push_back({lead + 0.2 * d * j, 0.22 * d * j, 0});
                std::vector<bool> arcs{false, false};
                for (int j = 0; j < k; ++j)
                    arcs.push_back(arcsToo && j % 2 == 1);
                RowCase rc;
                Case &c = rc.c;
                c.name = "D " + Number(d) + ", " + std::to_string(k) + " short ending the chain" +
                         (arcsToo ? ", arcs" : "") + (lookAhead ? ", look ahead" : "");
                c.chain = Path(points, arcs);
                c.first = c.last = 2;
                c.distance = d;
                c.lookAhead = lookAhead;
                cases.push_back(rc);
            }
    return cases;
}

TEST_F(OffsetShortRowProbe, AShortRowEndingTheChainBelowTheOffsetSendsToNoOtherElement) {
    for (const bool arcsToo : {false, true}) {
        auto cases = EndingRows({2}, arcsToo);
        for (auto &rc : cases)
            rc.refusedToNoOtherElement = true;
        playAll(cases);
    }
}

// Every element of the row is tried, the last one too, and none can take the corner: the refusal
// sends to no other element.
TEST_F(OffsetShortRowProbe, ThreeShortLinesEndingTheChainSendToNoOtherElement) {
    auto cases = EndingRows({3}, false);
    for (auto &rc : cases)
        rc.refusedToNoOtherElement = true;
    playAll(cases);
}

// The row is walked on to the element the offset crosses, though fewer than the distance's worth
// of elements is left beyond it: a trim there carries no element on.
TEST_F(OffsetShortRowProbe, AShortRowEndingTheChainThatTheOffsetCrossesIsTrimmed) {
    for (const bool arcsToo : {false, true}) {
        auto cases = EndingRows({5, 6}, arcsToo);
        for (auto &rc : cases)
            rc.c.sound = true;
        playAll(cases);
    }
}

// A row of short elements before the stretch that starts the chain with a tiny element, so
// short that its direction is noise: a chamfer by angle takes no line from it, which would give
// up the whole row for a detour at an angle to nothing. No other element takes the chamfer
// either: each is shorter than the distance and carried on along the stretch.
TEST_F(OffsetShortRowProbe, AChamferByAngleTakesNoLineFromATinyElementStartingTheChain) {
    std::vector<RowCase> cases;
    for (const double tiny : {60.0, 90.0, 150.0, 240.0})
        for (const double degrees : {30.0, 45.0, 60.0}) {
            // The row falls at about 45 degrees to the stretch's start, the stretch below it.
            const Xyz a{-29.1498, 12.7276, 0};
            const Xyz t{a.x - 0.0065 * std::cos(rad(tiny)), a.y - 0.0065 * std::sin(rad(tiny)), 0};
            RowCase rc;
            Case &c = rc.c;
            c.name = "tiny element at " + Number(tiny) + " degrees, chamfer at " + Number(degrees);
            c.chain = Path({t,
                            a,
                            {-33.8195, 7.4013, 0},
                            {-36.6206, 4.42101, 0},
                            {-38.6856, 2.89332, 0},
                            {-49.1586, -6.49739, 0},
                            {-69.1625, 13.4842, 0}},
                           {});
            c.first = c.last = 5;
            c.left = false;
            c.distance = 8;
            c.start = {olvek::eCornerChamferAngle, 16, degrees};
            rc.refused = true;
            cases.push_back(rc);
        }
    playAll(cases, false);
}

// Each element of a row ending the chain picked as the end element, the last one too. A refusal
// that no other element can take the corner holds for every other element picked; one that names
// the element after the chosen one has one there.
TEST_F(OffsetShortRowProbe, EachElementOfARowEndingTheChainPicked) {
    for (const bool arcsToo : {false, true})
        for (const int k : {2, 3, 6})
            for (const RowCase &row : EndingRows({k}, arcsToo)) {
                std::vector<RowCase> picks;
                for (int32_t j = 1; j <= k; ++j) {
                    RowCase rc = row;
                    rc.c.endElement = j;
                    rc.c.name += ", element " + std::to_string(j) + " picked";
                    picks.push_back(rc);
                }
                std::vector<Outcome> drawn;
                playAll(picks, true, &drawn);
                ASSERT_EQ(drawn.size(), picks.size());
                for (std::size_t j = 0; j < picks.size(); ++j) {
                    SCOPED_TRACE(picks[j].c.name);
                    if (std::getenv("PROBE_DUMP"))
                        std::cout << picks[j].c.name << ": " << Describe(drawn[j]) << "\n";
                    if (drawn[j].finished || drawn[j].said.size() != 1)
                        continue;
                    const std::string &said = drawn[j].said.front();
                    if (said.find("element after it") != std::string::npos) {
                        EXPECT_LT(j + 1, picks.size()) << said;
                    }
                    if (said.find("no other element") == std::string::npos)
                        continue;
                    for (std::size_t other = 0; other < picks.size(); ++other) {
                        EXPECT_FALSE(drawn[other].finished)
                            << said << " / " << picks[other].c.name << " is written";
                    }
                }
            }
}

// A closed part, a square with each corner cut by a row of short elements; the stretch is one side,
// listed first or last, so the row before it wraps round the chain's start.
TEST_F(OffsetShortRowProbe, ShortRowsRoundAClosedPart) {
    std::vector<RowCase> cases;
    for (const double d : {0.2, 1.0, 8.0})
        for (const int k : {2, 3})
            for (const bool listedFirst : {true, false})
                for (const bool lookAhead : {false, true}) {
                    const double s = 20 * d, c0 = 0.3 * d;
                    // Counter-clockwise; the row at each corner runs in k steps along the cut.
                    const Xyz corners[] = {{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0}};
                    std::vector<Xyz> points;
                    std::vector<bool> arcs;
                    for (int q = 0; q < 4; ++q) {
                        const Xyz at = corners[q], from = corners[(q + 3) % 4],
                                  to = corners[(q + 1) % 4];
                        const double ix = (from.x - at.x) / s, iy = (from.y - at.y) / s,
                                     ox = (to.x - at.x) / s, oy = (to.y - at.y) / s;
                        for (int j = 0; j <= k; ++j) {
                            const double t = static_cast<double>(j) / k;
                            points.push_back({at.x + c0 * ((1 - t) * ix + t * ox),
                                              at.y + c0 * ((1 - t) * iy + t * oy), 0});
                            arcs.push_back(j < k && j % 2 == 1);
                        }
                    }
                    // The side from the first corner's row to the second's.
                    const std::size_t side = k;
                    std::vector<Xyz> ordered;
                    std::vector<bool> orderedArcs;
                    const std::size_t n = points.size();
                    const std::size_t startAt = listedFirst ? side : side + 1;
                    for (std::size_t i = 0; i < n; ++i) {
                        ordered.push_back(points[(startAt + i) % n]);
                        orderedArcs.push_back(arcs[(startAt + i) % n]);
                    }
                    ordered.push_back(ordered.front());
                    RowCase rc;
                    Case &c = rc.c;
                    c.name = "D " + Number(d) + ", closed, " + std::to_string(k) +
                             " short at each corner, side listed " +
                             (listedFirst ? "first" : "last") + (lookAhead ? ", look ahead" : "");
                    c.chain = Path(ordered, orderedArcs);
                    c.closed = true;
                    c.first = c.last = listedFirst ? 1 : static_cast<int32_t>(n);
                    c.distance = d;
                    c.lookAhead = lookAhead;
                    c.sound = true;
                    c.along = s - 2 * d;
                    cases.push_back(rc);
                }
    playAll(cases);
}

// Short steps on the stretch itself, between two long floors, with walls at both ends: with Look
// Ahead or without, trimmed or rounded, the corners at the walls are plain inside corners, and no
// offset carried on comes nearer any stretch element than the distance.
TEST_F(OffsetShortRowProbe, ShortStepsOnTheStretchKeepTheDistance) {
    std::vector<RowCase> cases;
    for (const double d : {0.2, 1.0, 8.0})
        for (const int k : {2, 3, 5})
            for (const bool up : {true, false})
                for (const bool fillet : {false, true})
                    for (const bool lookAhead : {false, true}) {
                        const double lead = 20 * d, floor = 10 * d;
                        std::vector<Xyz> points{{0, lead, 0}, {0, 0, 0}, {floor, 0, 0}};
                        // Steps of 0.3·D up or down and along, each shorter than the distance.
                        for (int j = 1; j <= k; ++j)
                            points.push_back({floor + 0.3 * d * ((j + 1) / 2),
                                              (up ? 0.3 : -0.3) * d * (j / 2), 0});
                        const Xyz last = points.back();
                        points.push_back({last.x + floor, last.y, 0});
                        points.push_back({last.x + floor, last.y + lead, 0});
                        std::vector<bool> arcs{false, false};
                        for (int j = 0; j < k; ++j)
                            arcs.push_back(j % 2 == 1);
                        RowCase rc;
                        Case &c = rc.c;
                        c.name = "D " + Number(d) + ", " + std::to_string(k) + " steps " +
                                 (up ? "up" : "down") + (fillet ? ", fillet" : ", trim") +
                                 (lookAhead ? ", look ahead" : "");
                        c.chain = Path(points, arcs);
                        c.first = 2;
                        c.last = k + 3;
                        c.distance = d;
                        c.lookAhead = lookAhead;
                        const CornerSpec spec =
                            fillet ? CornerSpec{olvek::eCornerFillet, 0.5 * d, 0} : CornerSpec{};
                        c.start = c.end = spec;
                        c.sound = true;
                        cases.push_back(rc);
                    }
    playAll(cases);
}

// A chamfer by angle between a wall and an offset arc, the arc bowed either way: wherever the part
// lies the same chamfer or the same refusal, and what is written keeps the distance.
TEST_F(OffsetShortRowProbe, AChamferByAngleOntoAnOffsetArc) {
    std::vector<RowCase> cases;
    for (const double d : {0.2, 1.0, 8.0})
        for (const double bow : {-0.3, -0.1, 0.1, 0.3})
            for (const double degrees : {30.0, 45.0, 60.0})
                for (const bool lookAhead : {false, true}) {
                    const double lead = 20 * d, span = 20 * d;
                    // The arc from (0, 0) to (span, 0) bowed by `bow`·span; its centre on the
                    // far side of the chord from the bow.
                    const double sag = bow * span, half = span / 2;
                    const double r = (half * half + sag * sag) / (2 * std::abs(sag));
                    const Xyz centre{half, sag > 0 ? sag - r : sag + r, 0};
                    std::vector<ChainElement> chain = Path({{0, lead, 0}, {0, 0, 0}}, {});
                    chain.push_back(hostsim::arc(centre, {0, 0, 0}, {span, 0, 0},
                                                 {0, 0, sag > 0 ? -1.0 : 1.0}));
                    const auto after = Path({{span, 0, 0}, {span, lead, 0}}, {});
                    chain.insert(chain.end(), after.begin(), after.end());
                    RowCase rc;
                    Case &c = rc.c;
                    c.name = "D " + Number(d) + ", bow " + Number(bow) + ", chamfer " +
                             Number(degrees) + " degrees" + (lookAhead ? ", look ahead" : "");
                    c.chain = chain;
                    c.first = c.last = 2;
                    c.distance = d;
                    c.lookAhead = lookAhead;
                    c.start = c.end = {olvek::eCornerChamferAngle, 0.5 * d, degrees};
                    cases.push_back(rc);
                }
    playAll(cases, false);
}

} // namespace
} // namespace offset_test
