// The offset wizard's corners tried one step beside the plain cases: the same part mirrored, run
// the other way, turned and moved far away must give the same shape or the same refusal; shallow
// bends, large fillets in acute corners, arcs, a neighbour nearly in line and closed chains are
// judged by what the test measures itself: how far each written point lies from the stretch and
// the neighbour, and that nothing off the chain comes nearer the stretch than the distance.
#include "tests/chain_tools/offset_beside_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace offset_test {
namespace {

using namespace beside_probe;

TEST_F(OffsetBesideProbe, ShallowBendsKeepTheirCornersWhereverThePartLies) {
    std::vector<Case> cases;
    for (const double theta : {1.0, 3.0, 5.0, 10.0, 12.0, 20.0})
        for (const CornerSpec &spec :
             {CornerSpec{olvek::eCornerTrim, 0, 0}, CornerSpec{olvek::eCornerFillet, 0.5, 0},
              CornerSpec{olvek::eCornerChamferDistance, 0.5, 0.5}})
            for (const bool lookAhead : {false, true}) {
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                Case k;
                std::ostringstream name;
                name << "shallow bend " << theta << " deg, start mode " << spec.mode << " "
                     << spec.value1 << (lookAhead ? ", look ahead" : "");
                k.name = name.str();
                k.chain = Polyline({{-20, 0, 0}, {0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c, -10, 0}});
                k.first = k.last = 2;
                k.lookAhead = lookAhead;
                k.start = spec;
                // The end turns down by 90 + theta on the offset's outer side: the trim's point
                // lies distance / cos(turn / 2) from the vertex.
                k.reach =
                    std::max(k.distance + spec.value1, k.distance / std::cos(rad(90 + theta) / 2));
                cases.push_back(k);
            }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// The bend of a flat into a slight taper at a small distance and with corner values up to ten
// times the distance: the trim's point lies distance / sin(theta) back along the flat, well
// within it; a fillet's tangent points and a chamfer's ends lie within their value of it.
TEST_F(OffsetBesideProbe, ShallowBendsAtSmallDistancesAndLargeValues) {
    std::vector<Case> cases;
    for (const double distance : {0.1, 1.0})
        for (const double theta : {2.0, 5.0, 10.0, 20.0})
            for (const CornerSpec &spec :
                 {CornerSpec{olvek::eCornerTrim, 0, 0},
                  CornerSpec{olvek::eCornerFillet, 10 * distance, 0},
                  CornerSpec{olvek::eCornerChamferDistance, 5 * distance, 5 * distance},
                  CornerSpec{olvek::eCornerChamferAngle, 5 * distance, theta / 2}}) {
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                const double trimAt = distance / s;
                if (trimAt + spec.value1 > 18)
                    continue; // past the flat's far end: another element is needed
                Case k;
                std::ostringstream name;
                name << "distance " << distance << ", bend " << theta << " deg, start mode "
                     << spec.mode << " " << spec.value1;
                k.name = name.str();
                k.chain = Polyline({{-20, 0, 0}, {0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c, -10, 0}});
                k.first = k.last = 2;
                k.distance = distance;
                k.lookAhead = true;
                k.start = spec;
                k.sound = true;
                if (spec.mode == olvek::eCornerTrim)
                    k.firstEnd = Xyz{-trimAt, 0, 0};
                k.reach =
                    std::max(distance + 2 * spec.value1, distance / std::cos(rad(90 + theta) / 2));
                cases.push_back(k);
            }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// A chamfer by angle steeper than the bend cannot meet the offset ahead of its start; the
// wizard then trims against a line from the stretch's end at that angle from the neighbour,
// turned the way the bend turns: the same shape however the part is turned, mirrored, moved or
// run. The line leaves the part's own vertex, so it crosses the offset's band there. On the
// bend's outer side the line turns away from the offset and never meets it: refused, wherever.
TEST_F(OffsetBesideProbe, AChamferByAngleSteeperThanTheBendIsTheSameWhereverThePartLies) {
    std::vector<Case> cases;
    std::vector<double> angles;
    for (const double theta : {5.0, 10.0})
        for (const bool left : {true, false})
            for (const double angle : {30.0, 45.0, 60.0}) {
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                Case k;
                k.name = "bend " + Number(theta) + " deg, offset " + (left ? "left" : "right") +
                         ", chamfer 5 at " + Number(angle) + " deg";
                k.chain = Polyline({{-20, 0, 0}, {0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c, -10, 0}});
                k.first = k.last = 2;
                k.left = left;
                k.lookAhead = true;
                k.start = {olvek::eCornerChamferAngle, 5, angle};
                k.band = false;
                k.sound = left;
                cases.push_back(k);
                angles.push_back(angle);
            }
    std::vector<Variant> variants = Variants();
    for (int i = 0; i < 8; ++i) {
        const double turn = rad(25 + 45 * i), far = 4000 + 700 * i;
        variants.push_back({"turned by " + Number(25 + 45 * i) + " deg and moved far",
                            {i % 2 == 1, turn, far * std::cos(2 * turn), -far * std::sin(turn)},
                            i % 4 >= 2});
    }
    std::vector<std::string> report;
    PlayTable(*this, cases, report, variants);
    for (const auto &line : report)
        std::cout << line << "\n";
    // As drawn: the neighbour whole up to the vertex, then the line at the angle from it, turned
    // as the bend turns, up to the offset's line.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!cases[i].sound)
            continue;
        SCOPED_TRACE(cases[i].name);
        const Outcome o = play(cases[i], {"as drawn", {}, false});
        ASSERT_TRUE(o.finished);
        ASSERT_GE(o.result.size(), 3u);
        const geo::Point3 a = geo::startPoint(o.result[1]), e = geo::endPoint(o.result[1]);
        EXPECT_LT(geo::distance(geo::endPoint(o.result[0]), {0, 0, 0}), 1e-9);
        EXPECT_LT(geo::distance(a, {0, 0, 0}), 1e-9);
        EXPECT_NEAR(std::atan2(e.y, e.x), rad(angles[i]), 1e-9);
    }
}

// A short step down between the flat and the taper: the step's own line meets the offset
// beyond its far end, so the flat takes the corner, distance plus the step's drop over
// sin(theta) back from the step.
TEST_F(OffsetBesideProbe, AShortStepBeforeAShallowBendGivesWayToTheFlat) {
    std::vector<Case> cases;
    constexpr double kStep = 0.2;
    for (const double theta : {5.0, 10.0, 20.0})
        for (const CornerSpec &spec :
             {CornerSpec{olvek::eCornerTrim, 0, 0}, CornerSpec{olvek::eCornerFillet, 0.5, 0}})
            for (const bool lookAhead : {false, true}) {
                const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
                Case k;
                std::ostringstream name;
                name << "step then bend " << theta << " deg, start mode " << spec.mode
                     << (lookAhead ? ", look ahead" : "");
                k.name = name.str();
                k.chain = Polyline({{-20, 0, 0},
                                    {0, 0, 0},
                                    {kStep, -kStep, 0},
                                    {kStep + 20 * c, -kStep + 20 * s, 0},
                                    {kStep + 20 * c, -10, 0}});
                k.first = k.last = 3;
                k.lookAhead = lookAhead;
                k.start = spec;
                k.sound = true;
                k.reach = (k.distance + 2 * kStep) / s + spec.value1 + k.distance;
                cases.push_back(k);
            }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// Near a reversal on the offset's outer side a trim is a spike 1 / sin(alpha) long, a fillet
// stays within the distance of the vertex: whichever is written or refused, it is so wherever the
// part lies and whichever way it runs, and a refusal says why.
TEST_F(OffsetBesideProbe, NearAReversalOnTheOuterSide) {
    std::vector<Case> cases;
    for (const double alpha : {5.0, 10.0, 13.0, 20.0, 40.0})
        for (const CornerSpec &spec :
             {CornerSpec{olvek::eCornerTrim, 0, 0}, CornerSpec{olvek::eCornerFillet, 0.5, 0},
              CornerSpec{olvek::eCornerFillet, 2, 0},
              CornerSpec{olvek::eCornerChamferDistance, 0.5, 0.5}}) {
            const double c = std::cos(rad(alpha)), s = std::sin(rad(alpha));
            Case k;
            std::ostringstream name;
            name << "reversal " << 180 - alpha << " deg, start mode " << spec.mode << " "
                 << spec.value1;
            k.name = name.str();
            k.chain = Polyline({{40 * c, 40 * s, 0}, {0, 0, 0}, {60, 0, 0}, {60, 10, 0}});
            k.first = k.last = 2;
            k.left = false;
            k.lookAhead = true;
            k.start = spec;
            k.band = false;
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

TEST_F(OffsetBesideProbe, LargeFilletsInAcuteCorners) {
    std::vector<Case> cases;
    for (const double theta : {15.0, 20.0, 30.0, 45.0, 60.0})
        for (const double radius : {4.0, 5.0, 8.0, 10.0}) {
            const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
            Case k;
            std::ostringstream name;
            const double tangent = 1 / s + radius / std::tan(rad(theta) / 2);
            name << "acute " << theta << " deg, fillet " << radius << " (tangent point " << tangent
                 << " along a 40-long neighbour)";
            k.name = name.str();
            k.chain = Polyline({{40 * c, 40 * s, 0}, {0, 0, 0}, {60, 0, 0}, {60, -10, 0}});
            k.first = k.last = 2;
            k.start = {olvek::eCornerFillet, radius, 0};
            k.reach = std::max(k.distance + radius, k.distance / std::cos(rad(45)));
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

TEST_F(OffsetBesideProbe, NeighbourNearlyInLineWithAShortFloor) {
    std::vector<Case> cases;
    for (const double phi : {0.5, 2.0, 5.0, 10.0, 15.0, 17.0, 18.0, 18.3, 18.5, 19.0, 20.0, 25.0})
        for (const bool lookAhead : {false, true}) {
            Case k;
            std::ostringstream name;
            name << "floor 4 after a neighbour " << phi << " deg below it"
                 << (lookAhead ? ", look ahead" : "");
            k.name = name.str();
            k.chain = Polyline({{-10 * std::cos(rad(phi)), -10 * std::sin(rad(phi)), 0},
                                {0, 0, 0},
                                {4, 0, 0},
                                {4, 10, 0},
                                {14, 10, 0}});
            k.first = 2;
            k.last = 3;
            k.lookAhead = lookAhead;
            // The corner turns the offset's outer side: the trim carries the neighbour on up to
            // the floor's offset, which it cuts 1 / tan(phi) along, and the wall's offset runs
            // from the floor's to the last element's line.
            k.band = false;
            k.along = std::max(0.0, 3 - 1 / std::tan(rad(phi))) + 9;
            k.reach = 1;
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// The floor after an arc neighbour that comes up to it nearly in line, bending either way: where
// the corner is written, some of the floor's offset is kept.
TEST_F(OffsetBesideProbe, AnArcNeighbourNearlyInLineWithAShortFloor) {
    std::vector<Case> cases;
    for (const double phi : {2.0, 10.0})
        for (const double radius : {20.0, 100.0})
            for (const bool leftTurning : {false, true}) {
                // Tangent at the origin to (cos phi, sin phi); the centre on its left or right.
                const double nx = -std::sin(rad(phi)), ny = std::cos(rad(phi));
                const double side = leftTurning ? 1 : -1;
                const Xyz centre{side * radius * nx, side * radius * ny, 0};
                const double end = std::atan2(-centre.y, -centre.x);
                const double start = end - side * 10 / radius;
                Case k;
                k.name = "floor after an arc neighbour " + Number(phi) + " deg below, radius " +
                         Number(radius) + (leftTurning ? " turning left" : " turning right");
                k.chain = {hostsim::arc(centre,
                                        {centre.x + radius * std::cos(start),
                                         centre.y + radius * std::sin(start), 0},
                                        {0, 0, 0}, {0, 0, side}),
                           hostsim::segment({0, 0, 0}, {4, 0, 0}),
                           hostsim::segment({4, 0, 0}, {4, 10, 0}),
                           hostsim::segment({4, 10, 0}, {14, 10, 0})};
                k.first = 2;
                k.last = 3;
                k.band = false;
                k.along = 9.05; // the wall's offset and some of the floor's
                cases.push_back(k);
            }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

TEST_F(OffsetBesideProbe, ArcsAsStretchAndNeighbour) {
    std::vector<Case> cases;
    // An arc stretch leaving the neighbour's line at theta, bending back down to (20, 0).
    for (const double theta : {5.0, 10.0, 20.0}) {
        const double r = 10 / std::sin(rad(theta)), cy = -10 / std::tan(rad(theta));
        Case k;
        k.name = "arc stretch leaving at " + Number(theta) + " deg, trim";
        k.chain = {hostsim::segment({-20, 0, 0}, {0, 0, 0}),
                   hostsim::arc({10, cy, 0}, {0, 0, 0}, {20, 0, 0}, {0, 0, -1}),
                   hostsim::segment({20, 0, 0}, {20, -10, 0})};
        (void)r;
        k.first = k.last = 2;
        k.reach = k.distance / std::cos(rad(90 - theta) / 2) + 1e-3;
        cases.push_back(k);
    }
    // An arc neighbour into an acute corner, bowing either way by 2.
    for (const double bow : {-2.0, 2.0})
        for (const double radius : {2.0, 4.0}) {
            const double theta = 30, c = std::cos(rad(theta)), s = std::sin(rad(theta));
            const Xyz a{40 * c, 40 * s, 0};
            // The circle through a and the origin whose middle lies `bow` off their chord.
            const double half = 20, rr = (half * half + bow * bow) / (2 * std::abs(bow));
            const double mx = a.x / 2, my = a.y / 2, nx = -s, ny = c; // left of a -> origin is -n
            const double off = (rr - std::abs(bow)) * (bow > 0 ? -1 : 1);
            const Xyz centre{mx + nx * off, my + ny * off, 0};
            Case k;
            k.name = "arc neighbour bowing " + Number(bow) + " into a 30 deg corner, fillet " +
                     Number(radius);
            // From a to the origin the short way round.
            const double cross =
                (a.x - centre.x) * (0 - centre.y) - (a.y - centre.y) * (0 - centre.x);
            k.chain = {hostsim::arc(centre, a, {0, 0, 0}, {0, 0, cross > 0 ? 1.0 : -1.0}),
                       hostsim::segment({0, 0, 0}, {60, 0, 0}),
                       hostsim::segment({60, 0, 0}, {60, -10, 0})};
            k.first = k.last = 2;
            k.start = {olvek::eCornerFillet, radius, 0};
            k.reach = std::max(k.distance + radius, k.distance / std::cos(rad(45))) + 0.05;
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

TEST_F(OffsetBesideProbe, ClosedChainsWithAShallowBend) {
    std::vector<Case> cases;
    for (const double theta : {5.0, 10.0, 20.0})
        for (const CornerSpec &spec :
             {CornerSpec{olvek::eCornerTrim, 0, 0}, CornerSpec{olvek::eCornerFillet, 0.5, 0}}) {
            const double c = std::cos(rad(theta)), s = std::sin(rad(theta));
            Case k;
            k.name =
                "closed, bend " + Number(theta) + " deg, start mode " + std::to_string(spec.mode);
            k.chain = Polyline(
                {{-20, 0, 0}, {0, 0, 0}, {20 * c, 20 * s, 0}, {20 * c, -10, 0}, {-20, -10, 0}});
            k.chain.push_back(hostsim::segment({-20, -10, 0}, {-20, 0, 0}));
            k.closed = true;
            k.first = k.last = 2;
            k.start = spec;
            k.reach =
                std::max(k.distance + spec.value1, k.distance / std::cos(rad(90 + theta) / 2));
            cases.push_back(k);
        }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// Random open chains with random corners: the outcome and the written shape do not depend on
// where the part lies, whether it is mirrored or which way it runs.
TEST_F(OffsetBesideProbe, RandomChainsGiveTheSameCornersWhereverThePartLies) {
    std::mt19937 random(4711);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Case> cases;
    for (int n = 0; n < 40; ++n) {
        const int count = 5 + static_cast<int>(unit(random) * 3);
        std::vector<Xyz> points{{0, 0, 0}};
        double heading = 0;
        for (int i = 1; i < count; ++i) {
            const double turn = (unit(random) < 0.5 ? -1 : 1) * rad(5 + unit(random) * 160);
            heading += i == 1 ? 0 : turn;
            const double length = 2 + unit(random) * 18;
            points.push_back({points.back().x + length * std::cos(heading),
                              points.back().y + length * std::sin(heading), 0});
        }
        Case k;
        k.chain = Polyline(points);
        const int elements = count - 1;
        k.first = 2 + static_cast<int>(unit(random) * (elements - 2));
        k.last = std::min(elements - 1, k.first + static_cast<int>(unit(random) * 2));
        k.left = unit(random) < 0.5;
        k.distance = 0.2 + unit(random) * 2.8;
        k.lookAhead = unit(random) < 0.5;
        const auto corner = [&] {
            const double pick = unit(random);
            const double value = k.distance * (0.2 + unit(random) * 2.8);
            return pick < 0.4   ? CornerSpec{olvek::eCornerTrim, 0, 0}
                   : pick < 0.7 ? CornerSpec{olvek::eCornerFillet, value, 0}
                                : CornerSpec{olvek::eCornerChamferDistance, value, value};
        };
        k.start = corner();
        k.end = corner();
        k.band = false;
        k.name = "random " + std::to_string(n);
        cases.push_back(k);
    }
    std::vector<std::string> report;
    PlayTable(*this, cases, report);
    for (const auto &line : report)
        std::cout << line << "\n";
}

// Where a trim beside a neighbour nearly in line is refused for the offset it would lose, connect,
// which the refusal offers, joins the neighbour's end to the offset, and the floor keeps all of
// its offset, at either end of the stretch.
TEST_F(OffsetBesideProbe, ConnectJoinsWhereTheTrimWouldLoseTheOffset) {
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "at the end" : "at the start");
        fresh();
        auto elements =
            Polyline({{-9.994, -0.349, 0}, {0, 0, 0}, {4, 0, 0}, {4, 10, 0}, {14, 10, 0}});
        int32_t first = 2, last = 3;
        bool left = true;
        if (reversed) {
            std::reverse(elements.begin(), elements.end());
            for (auto &e : elements)
                e = Reversed(e);
            first = 2;
            last = 3;
            left = false;
        }
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t key = b.chain("Contour", elements);
        b.data.graphics.back().wcs.workPlane = plane;
        open();
        show();
        ui->expectPickElement(key, first);
        ui->expectPickElement(key, last);
        click(form->btn_Offset);
        set(form->txt_Offset, "1");
        click(left ? form->opt_OffsetLeft : form->opt_OffsetRight);
        click(form->btn_DoOffset);
        click(form->btn_Start);
        if (!reversed) {
            corner(true, {});
            ASSERT_EQ(answering->said.size(), 1u);
            click(form->opt_ConnectS);
            click(form->btn_DoStart);
            click(form->btn_End);
            corner(false, {});
        } else {
            corner(true, {});
            click(form->btn_End);
            corner(false, {});
            ASSERT_EQ(answering->said.size(), 1u);
            click(form->opt_ConnectE);
            click(form->btn_DoEnd);
        }
        EXPECT_EQ(answering->said.size(), 1u) << ::testing::PrintToString(answering->said);
        ASSERT_TRUE(form->btn_Finish.Enabled());
        click(form->btn_Finish);
        click(form->Opt_Original);
        click(form->btn_DoFinish);
        form->Unload();
        const auto written = ChainPieces({chain(key)});
        ExpectOneRun(written);
        // In the floor's own frame: the offset of the floor (3 of it) and of the wall (9) at the
        // distance, nothing off the chain nearer than it but about the stretch's ends.
        Case c;
        c.chain = Polyline({{-9.994, -0.349, 0}, {0, 0, 0}, {4, 0, 0}, {4, 10, 0}, {14, 10, 0}});
        c.first = 2;
        c.last = 3;
        c.along = 12;
        std::vector<geo::Piece> own = written;
        if (reversed) {
            std::reverse(own.begin(), own.end());
            for (auto &piece : own)
                piece = geo::Segment{geo::endPoint(piece), geo::startPoint(piece)};
        }
        const Judged j = Judge(c, own);
        EXPECT_GE(j.nearest, 1 - 1e-6);
        EXPECT_GE(j.along, 12 - 1e-2);
        EXPECT_LE(j.farthest, 1 + 1e-6);
    }
}

// What a refusal says names the chosen corner's fault, whichever end it lies at; a chamfer
// refused is not told to try a chamfer.
TEST_F(OffsetBesideProbe, ARefusalSaysWhy) {
    struct Try {
        CornerSpec spec;
        bool lookAhead;
    };
    const std::string lost = "would lose the offset";
    for (const Try &t : {Try{{olvek::eCornerTrim, 0, 0}, false},
                         Try{{olvek::eCornerChamferDistance, 0.5, 0.5}, false},
                         Try{{olvek::eCornerFillet, 0.5, 0}, false}}) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(t.spec.mode) +
                         (t.lookAhead ? ", look ahead" : "") + (reversed ? ", reversed" : ""));
            Case c;
            c.chain =
                Polyline({{-9.994, -0.349, 0}, {0, 0, 0}, {4, 0, 0}, {4, 10, 0}, {14, 10, 0}});
            c.first = 2;
            c.last = 3;
            c.lookAhead = t.lookAhead;
            c.start = t.spec;
            const Outcome o = play(c, {"", {}, reversed});
            std::cout << "floor after a neighbour 2 deg below, mode " << t.spec.mode
                      << (t.lookAhead ? ", look ahead" : "") << (reversed ? ", reversed" : "")
                      << ": " << Describe(o) << "\n";
            EXPECT_FALSE(o.finished);
            ASSERT_EQ(o.said.size(), 1u);
            EXPECT_NE(o.said[0].find(lost), std::string::npos) << o.said[0];
            const bool chamfer = t.spec.mode == olvek::eCornerChamferDistance;
            EXPECT_EQ(o.said[0].find("a chamfer") != std::string::npos, !chamfer) << o.said[0];
        }
    }
}

} // namespace
} // namespace offset_test
