// A chamfer by angle too long for the neighbour it is measured on becomes a line from the
// neighbour's vertex at the angle asked. Played on straight and arc stretches, short first
// elements turning either way, many angles and distances, each mirrored, run the other way, turned
// and moved, and judged by what the test measures itself: the written contour is joined, never
// crosses or folds back on itself, leaves the vertex at the angle asked, keeps the distance from
// the stretch beyond the line and does not run along the stretch inside that distance where the
// offset of a whole element is given up.
#include "host_sim/geometry/intersect.h"
#include "tests/chain_tools/offset_beside_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace offset_test {
namespace {

using namespace beside_probe;

struct LineCase {
    Case c;
    double angle = 0; // degrees, from the neighbour's way on past the vertex
};

// Distance from p to a piece's whole line or circle.
double CarrierDistance(const geo::Piece &piece, geo::Point3 p) {
    if (const auto *arc = std::get_if<geo::Arc>(&piece))
        return std::abs(geo::distance(p, arc->centre) - arc->radius);
    const geo::Point3 a = geo::startPoint(piece), b = geo::endPoint(piece);
    const double dx = b.x - a.x, dy = b.y - a.y;
    return std::abs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
}

// What the judge found wrong with a written result; empty where it is sound.
std::vector<std::string> JudgeLine(const LineCase &lc, const std::vector<geo::Piece> &result) {
    const Case &c = lc.c;
    std::vector<std::string> faults;
    const auto all = PiecesOf(c.chain);
    const std::vector<geo::Piece> stretch(all.begin() + (c.first - 1), all.begin() + c.last);
    const geo::Point3 vertex = geo::startPoint(stretch.front());
    const geo::Point3 endVertex = geo::endPoint(stretch.back());
    constexpr double kNear = 1e-6;
    for (std::size_t i = 1; i < result.size(); ++i)
        if (geo::distance(geo::endPoint(result[i - 1]), geo::startPoint(result[i])) > kNear)
            faults.push_back("a gap after element " + std::to_string(i));
    // A joint where the contour runs straight back along itself: a cusp. The sharpest a user
    // asks for is a line at 175 deg from the neighbour.
    for (std::size_t i = 1; i < result.size(); ++i) {
        const geo::Vec3 a = geo::endTangent(result[i - 1]), b = geo::startTangent(result[i]);
        const double turn = std::acos(std::clamp(geo::dot(a, b), -1.0, 1.0)) * 180 / kPi;
        if (turn > 177.5)
            faults.push_back("a cusp of " + Number(turn) + " deg after element " +
                             std::to_string(i));
    }
    for (std::size_t i = 0; i < result.size(); ++i)
        for (std::size_t j = i + 2; j < result.size(); ++j)
            if (!geo::intersect(result[i], result[j]).empty())
                faults.push_back("elements " + std::to_string(i + 1) + " and " +
                                 std::to_string(j + 1) + " cross");
    // The line: the element that leaves, off the chain, the vertex of the neighbour the corner is
    // made with: the chosen one, or one beyond it that it gave way to.
    std::size_t line = result.size();
    geo::Vec3 way{};
    geo::Point3 from{};
    for (int j = c.first - 2; j >= 0 && line == result.size(); --j) {
        const auto &neighbour = all[static_cast<std::size_t>(j)];
        for (std::size_t i = 1; i < result.size(); ++i)
            if (std::holds_alternative<geo::Segment>(result[i]) &&
                geo::distance(geo::startPoint(result[i]), geo::endPoint(neighbour)) <= kNear &&
                geo::length(result[i]) > kNear &&
                DistanceTo(all, geo::pointAt(result[i], 0.5)) > kNear) {
                line = i;
                way = geo::endTangent(neighbour);
                from = geo::endPoint(neighbour);
                break;
            }
    }
    if (line == result.size()) {
        faults.push_back("no line leaves the vertex");
        return faults;
    }
    const double at =
        std::acos(std::clamp(geo::dot(way, geo::startTangent(result[line])), -1.0, 1.0)) * 180 /
        kPi;
    if (std::abs(at - lc.angle) > 1e-4)
        faults.push_back("the line leaves at " + Number(at) + " deg, not " + Number(lc.angle));
    // Beyond the line the offset keeps the distance, but where it joins the line near the vertex
    // and at the end corner; without Look Ahead an offset element keeps it only from its own.
    constexpr int kSamples = 64;
    for (std::size_t i = line + 1; i < result.size() && c.lookAhead; ++i)
        for (int k = 0; k <= kSamples; ++k) {
            const geo::Point3 p = geo::pointAt(result[i], static_cast<double>(k) / kSamples);
            if (DistanceTo(all, p) <= kNear || geo::distance(p, endVertex) <= c.distance ||
                geo::distance(p, vertex) <= c.distance || geo::distance(p, from) <= c.distance)
                continue;
            const double d = DistanceTo(stretch, p);
            if (d < c.distance - kNear) {
                faults.push_back("element " + std::to_string(i + 1) + " comes " + Number(d) +
                                 " from the stretch");
                break;
            }
        }
    // The offset of a stretch element the line gives up whole: the line must not run beside it
    // inside the distance, away from the vertex.
    for (std::size_t e = 0; e < stretch.size(); ++e) {
        // An arc no larger than the distance, turning towards the offset, has no offset to lose.
        if (const auto *arc = std::get_if<geo::Arc>(&stretch[e])) {
            const bool leftTurn = geo::cross(arc->u, arc->v).z > 0;
            if (leftTurn == c.left && arc->radius <= c.distance)
                continue;
        }
        // Kept: some of the offset lies on the element's line or circle moved the distance out,
        // near the element (an outer corner carries it on past the element's end).
        bool kept = false;
        for (std::size_t i = line + 1; i < result.size() && !kept; ++i)
            for (int k = 1; k < kSamples && !kept; ++k) {
                const geo::Point3 p = geo::pointAt(result[i], static_cast<double>(k) / kSamples);
                kept = std::abs(CarrierDistance(stretch[e], p) - c.distance) <= kNear &&
                       DistanceTo(stretch[e], p) <= 3 * c.distance;
            }
        if (kept)
            continue;
        for (int k = 0; k <= kSamples; ++k) {
            const geo::Point3 p = geo::pointAt(result[line], static_cast<double>(k) / kSamples);
            const double d = DistanceTo(stretch[e], p);
            if (d >= c.distance - kNear)
                continue;
            // The nearest point of the element, found by samples of it.
            double best = HUGE_VAL;
            geo::Point3 q{};
            for (int m = 0; m <= 4 * kSamples; ++m) {
                const geo::Point3 s =
                    geo::pointAt(stretch[e], static_cast<double>(m) / (4 * kSamples));
                if (geo::distance(s, p) < best) {
                    best = geo::distance(s, p);
                    q = s;
                }
            }
            if (geo::distance(q, vertex) > c.distance + 0.05 * c.distance &&
                geo::distance(q, from) > c.distance + 0.05 * c.distance) {
                faults.push_back("the line runs " + Number(d) + " beside stretch element " +
                                 std::to_string(e + 1) + ", whose offset is dropped");
                break;
            }
        }
    }
    return faults;
}

std::string Shape(const geo::Piece &piece) {
    std::ostringstream s;
    const geo::Point3 a = geo::startPoint(piece), e = geo::endPoint(piece);
    s << "(" << a.x << "," << a.y << ") -> (" << e.x << "," << e.y << ")";
    if (const auto *arc = std::get_if<geo::Arc>(&piece))
        s << " arc about (" << arc->centre.x << "," << arc->centre.y << ") r " << arc->radius;
    return s.str();
}

struct Tally {
    int written = 0, refused = 0, shallow = 0;
};

// Every variant gives the same outcome and shape; the first is judged.
void PlayLines(OffsetBesideProbe &t, const std::vector<LineCase> &cases) {
    Tally tally;
    const auto all = Variants();
    const std::vector<Variant> variants{all[0], all[3], all[4], all[7]};
    for (const LineCase &lc : cases) {
        SCOPED_TRACE(lc.c.name);
        std::optional<Outcome> first;
        for (const Variant &v : variants) {
            SCOPED_TRACE(v.name);
            const Outcome o = t.play(lc.c, v);
            if (!first) {
                first = o;
                if (o.finished) {
                    ++tally.written;
                    const auto faults = JudgeLine(lc, o.result);
                    for (const auto &fault : faults)
                        ADD_FAILURE() << fault;
                    if (!faults.empty() && std::getenv("PROBE_DUMP")) {
                        for (const auto &piece : PiecesOf(lc.c.chain))
                            std::cout << "  chain " << Shape(piece) << "\n";
                        for (const auto &piece : o.result)
                            std::cout << "  written " << Shape(piece) << "\n";
                    }
                } else {
                    ++tally.refused;
                    if (std::getenv("PROBE_DUMP"))
                        std::cout << "  refused: " << lc.c.name << ": " << Describe(o) << "\n";
                    EXPECT_FALSE(o.said.empty()) << "refused without a word";
                    for (const auto &m : o.said)
                        if (m.find("shallowly") != std::string::npos) {
                            ++tally.shallow;
                            if (std::getenv("PROBE_DUMP"))
                                std::cout << "  shallow: " << lc.c.name << "\n";
                        }
                }
                continue;
            }
            EXPECT_EQ(o.finished, first->finished) << Describe(o) << " / " << Describe(*first);
            if (o.finished && first->finished) {
                EXPECT_TRUE(SameShape(o.result, first->result, 1e-5)) << "the shape differs";
            }
            if (o.refusedAt == first->refusedAt && o.startBuilt == first->startBuilt) {
                EXPECT_EQ(Sideless(o.said), Sideless(first->said));
            }
        }
    }
    std::cout << "written " << tally.written << ", refused " << tally.refused << " (shallow "
              << tally.shallow << ")\n";
}

// The end turns towards the offset's side, so that its trim cuts the offset back.
Xyz EndTowardsOffset(Xyz from, double heading, bool left) {
    const double h = heading + (left ? kPi / 2 : -kPi / 2);
    return {from.x + 10 * std::cos(h), from.y + 10 * std::sin(h), 0};
}

// A straight stretch leaving the vertex at every bend, either side, at angles from 5 to 175.
TEST_F(OffsetBesideProbe, ChamferLineFromTheVertexOfAStraightStretch) {
    std::vector<LineCase> cases;
    for (const double distance : {0.2, 3.0, 8.0})
        for (const bool left : {true, false})
            for (const double bend :
                 {-150.0, -100.0, -60.0, -20.0, -8.0, 8.0, 20.0, 60.0, 100.0, 150.0})
                for (const double angle : {5.0, 20.0, 45.0, 80.0, 100.0, 135.0, 160.0, 175.0}) {
                    LineCase lc;
                    Case &k = lc.c;
                    lc.angle = angle;
                    const double h = rad(bend);
                    const Xyz far{20 * std::cos(h), 20 * std::sin(h), 0};
                    k.chain =
                        Polyline({{-2, 0, 0}, {0, 0, 0}, far, EndTowardsOffset(far, h, left)});
                    k.first = k.last = 2;
                    k.left = left;
                    k.distance = distance;
                    k.lookAhead = (bend > 0) != (distance > 5);
                    // Longer than the neighbour and the stretch: the host cannot measure it on
                    // either, at the start nor at the end.
                    k.start = {olvek::eCornerChamferAngle, 30 + 50 * distance, angle};
                    std::ostringstream name;
                    name << "bend " << bend << (left ? " left " : " right ") << distance
                         << " angle " << angle;
                    k.name = name.str();
                    cases.push_back(lc);
                }
    PlayLines(*this, cases);
}

// A short element from the origin, 0.2 to 2 times a distance of 0.2 to 8, at up to `spread` deg
// either way from x, then a long one turning 10 deg or more either way, at most 10 + `turn`.
struct ShortThenLong {
    double distance = 0, shortLength = 0, longLength = 0, first = 0, second = 0;
    bool left = true;
    Xyz bend, far;
};

ShortThenLong DrawShortThenLong(std::mt19937 &random, double spread, double turn) {
    std::uniform_real_distribution<double> unit(0, 1);
    ShortThenLong d;
    d.distance = 0.2 + 7.8 * unit(random) * unit(random);
    d.shortLength = d.distance * (0.2 + 1.8 * unit(random));
    d.first = rad(-spread + 2 * spread * unit(random));
    d.second = d.first + rad((unit(random) < 0.5 ? -1 : 1) * (10 + turn * unit(random)));
    d.left = unit(random) < 0.5;
    d.bend = {d.shortLength * std::cos(d.first), d.shortLength * std::sin(d.first), 0};
    d.longLength = 8 * d.distance + 10;
    d.far = {d.bend.x + d.longLength * std::cos(d.second),
             d.bend.y + d.longLength * std::sin(d.second), 0};
    return d;
}

// A short first element, 0.2 to 2 times the distance, turning either way before a long one;
// lines and arcs; the line may pass the short element's offset to meet the next.
TEST_F(OffsetBesideProbe, ChamferLinePastAShortFirstElement) {
    std::mt19937 random(891);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<LineCase> cases;
    for (int n = 0; n < 160; ++n) {
        LineCase lc;
        Case &k = lc.c;
        const ShortThenLong d = DrawShortThenLong(random, 170, 120);
        const double distance = d.distance, shortLength = d.shortLength, longLength = d.longLength;
        const double h1 = d.first, h2 = d.second;
        const Xyz a = d.bend, far = d.far;
        k.left = d.left;
        // The neighbour a line, or an arc of radius 2 to 10 running into the vertex along x,
        // bending either way.
        std::vector<ChainElement> chain{hostsim::segment({-2, 0, 0}, {0, 0, 0})};
        if (unit(random) < 0.35) {
            const double r = 2 + 8 * unit(random), side = unit(random) < 0.5 ? -1 : 1;
            const double sweep = rad(20 + 60 * unit(random));
            const Xyz centre{0, side * r, 0};
            const Xyz from{-r * std::sin(sweep), side * r * (1 - std::cos(sweep)), 0};
            chain[0] = hostsim::arc(centre, from, {0, 0, 0}, {0, 0, side > 0 ? 1.0 : -1.0});
        }
        const bool arcFirst = unit(random) < 0.35;
        if (arcFirst) {
            // An arc from the vertex that ends at a, bulging to one side.
            const double bulge = (unit(random) < 0.5 ? -1 : 1) * (0.2 + 0.6 * unit(random));
            const Xyz mid{a.x / 2 - bulge * a.y / 2, a.y / 2 + bulge * a.x / 2, 0};
            const auto arc = geo::arcThrough({0, 0, 0}, {mid.x, mid.y, 0}, {a.x, a.y, 0});
            if (!arc)
                continue;
            // Round from the vertex through the middle to a: counter-clockwise where it turns left.
            const double turn = mid.x * (a.y - mid.y) - mid.y * (a.x - mid.x);
            chain.push_back(hostsim::arc({arc->centre.x, arc->centre.y, 0}, {0, 0, 0}, a,
                                         {0, 0, turn > 0 ? 1.0 : -1.0}));
        } else {
            chain.push_back(hostsim::segment({0, 0, 0}, a));
        }
        chain.push_back(hostsim::segment(a, far));
        chain.push_back(hostsim::segment(far, EndTowardsOffset(far, h2, k.left)));
        k.chain = chain;
        k.first = 2;
        k.last = 3;
        k.distance = distance;
        k.lookAhead = unit(random) < 0.5;
        lc.angle = 5 + 170 * unit(random);
        k.start = {olvek::eCornerChamferAngle, longLength + 50 * distance, lc.angle};
        std::ostringstream name;
        name << "run " << n << (chain[0].arc ? " after an arc," : "")
             << (arcFirst ? " arc" : " line") << " short " << shortLength << " at "
             << h1 * 180 / kPi << " then " << h2 * 180 / kPi << (k.left ? " left " : " right ")
             << distance << " angle " << lc.angle << (k.lookAhead ? ", look ahead" : "");
        k.name = name.str();
        cases.push_back(lc);
    }
    PlayLines(*this, cases);
}

// A short element, 0.2 to 2 times the distance, between a long neighbour and the stretch, turning
// either way: the line leaves the short element's vertex, at the angle asked to it.
TEST_F(OffsetBesideProbe, ChamferLineFromAShortNeighbour) {
    std::mt19937 random(8911);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<LineCase> cases;
    for (int n = 0; n < 120; ++n) {
        LineCase lc;
        Case &k = lc.c;
        const ShortThenLong d = DrawShortThenLong(random, 150, 140);
        const double distance = d.distance, shortLength = d.shortLength, longLength = d.longLength;
        const double h0 = d.first, h1 = d.second;
        const Xyz p = d.bend, far = d.far;
        k.left = d.left;
        k.chain = Polyline({{-10, 0, 0}, {0, 0, 0}, p, far, EndTowardsOffset(far, h1, k.left)});
        // A part that crosses itself has no sound offset to judge.
        const auto drawn = PiecesOf(k.chain);
        bool crosses = false;
        for (std::size_t i = 0; i < drawn.size(); ++i)
            for (std::size_t j = i + 2; j < drawn.size(); ++j)
                crosses = crosses || !geo::intersect(drawn[i], drawn[j]).empty();
        if (crosses)
            continue;
        k.first = k.last = 3;
        k.distance = distance;
        k.lookAhead = unit(random) < 0.5;
        lc.angle = 5 + 170 * unit(random);
        k.start = {olvek::eCornerChamferAngle, longLength + 50 * distance, lc.angle};
        std::ostringstream name;
        name << "run " << n << " short " << shortLength << " at " << h0 * 180 / kPi << " then "
             << h1 * 180 / kPi << (k.left ? " left " : " right ") << distance << " angle "
             << lc.angle << (k.lookAhead ? ", look ahead" : "");
        k.name = name.str();
        cases.push_back(lc);
    }
    PlayLines(*this, cases);
}

// Plays a stretch drawn whole and drawn in two on the same line or circle, also at the end (run
// the other way and mirrored): the same outcome, and the line from the vertex ends at the same
// point.
struct SplitTally {
    int differ = 0, both = 0;
};

void CompareSplit(OffsetBesideProbe &t, const Case &whole, const Case &parts,
                  const std::string &name, SplitTally &tally) {
    SCOPED_TRACE(name);
    for (const Variant &v : {Variant{"as drawn", {}, false},
                             Variant{"mirrored and reversed", {true, 0, 0, 0}, true}}) {
        SCOPED_TRACE(v.name);
        const Outcome a = t.play(whole, v), split = t.play(parts, v);
        if (a.finished != split.finished) {
            ++tally.differ;
            std::cout << name << ", " << v.name << ": whole " << Describe(a) << ", split "
                      << Describe(split) << "\n";
        }
        if (!a.finished || !split.finished)
            continue;
        ++tally.both;
        // Where the line ends: the third written element's start.
        EXPECT_LT(
            geo::distance(geo::startPoint(a.result.at(2)), geo::startPoint(split.result.at(2))),
            1e-6);
    }
}

// A straight stretch drawn whole and split in two in line: the offset is one line either way.
TEST_F(OffsetBesideProbe, ChamferLineTheSameWhereTheStretchIsSplitInLine) {
    SplitTally tally;
    for (const double distance : {0.5, 2.0})
        for (const double bend : {-120.0, -60.0, -20.0, 20.0, 60.0, 120.0})
            for (const double angle : {10.0, 30.0, 60.0, 100.0, 150.0})
                for (const double split : {0.3, 1.5, 4.0}) {
                    const double h = rad(bend), c = std::cos(h), sn = std::sin(h);
                    const Xyz far{20 * c, 20 * sn, 0};
                    const Xyz cut{split * distance * c, split * distance * sn, 0};
                    Case whole;
                    whole.chain =
                        Polyline({{-2, 0, 0}, {0, 0, 0}, far, EndTowardsOffset(far, h, true)});
                    whole.first = whole.last = 2;
                    whole.distance = distance;
                    whole.start = {olvek::eCornerChamferAngle, 30 + 50 * distance, angle};
                    Case parts = whole;
                    parts.chain =
                        Polyline({{-2, 0, 0}, {0, 0, 0}, cut, far, EndTowardsOffset(far, h, true)});
                    parts.last = 3;
                    std::ostringstream name;
                    name << "bend " << bend << " distance " << distance << " angle " << angle
                         << " split at " << split << " times the distance";
                    CompareSplit(*this, whole, parts, name.str(), tally);
                }
    std::cout << "outcomes differ " << tally.differ << ", written both ways " << tally.both << "\n";
    EXPECT_EQ(tally.differ, 0);
}

// An arc stretch drawn whole and split in two on its circle: its offset is one arc either way.
TEST_F(OffsetBesideProbe, ChamferLineTheSameWhereAnArcIsSplitOnItsCircle) {
    SplitTally tally;
    for (const double distance : {0.5, 2.0})
        for (const double radius : {3.0, 10.0})
            for (const double towards : {-150.0, -90.0, -30.0, 30.0, 90.0, 150.0})
                for (const double angle : {10.0, 30.0, 60.0, 100.0, 150.0})
                    for (const double split : {0.15, 0.5}) {
                        // The centre `towards` from the neighbour's way on; the arc turns 90 deg
                        // counter-clockwise from the vertex, then the part turns off outwards.
                        const double c0 = rad(towards);
                        const Xyz centre{radius * std::cos(c0), radius * std::sin(c0), 0};
                        const double a0 = c0 + kPi;
                        const auto on = [&](double a) {
                            return Xyz{centre.x + radius * std::cos(a),
                                       centre.y + radius * std::sin(a), 0};
                        };
                        const Xyz cut = on(a0 + split * kPi / 2), far = on(a0 + kPi / 2);
                        const Xyz out{far.x + 10 * std::cos(a0 + kPi / 2),
                                      far.y + 10 * std::sin(a0 + kPi / 2), 0};
                        Case whole;
                        whole.chain = {hostsim::segment({-2, 0, 0}, {0, 0, 0}),
                                       hostsim::arc(centre, {0, 0, 0}, far),
                                       hostsim::segment(far, out)};
                        whole.first = whole.last = 2;
                        whole.left = towards < 0;
                        whole.distance = distance;
                        whole.start = {olvek::eCornerChamferAngle, 30 + 50 * distance, angle};
                        Case parts = whole;
                        parts.chain = {hostsim::segment({-2, 0, 0}, {0, 0, 0}),
                                       hostsim::arc(centre, {0, 0, 0}, cut),
                                       hostsim::arc(centre, cut, far), hostsim::segment(far, out)};
                        parts.last = 3;
                        std::ostringstream name;
                        name << "centre at " << towards << " radius " << radius << " distance "
                             << distance << " angle " << angle << " split at " << split;
                        CompareSplit(*this, whole, parts, name.str(), tally);
                    }
    std::cout << "outcomes differ " << tally.differ << ", written both ways " << tally.both << "\n";
    EXPECT_EQ(tally.differ, 0);
}

} // namespace
} // namespace offset_test
