// Offset corners judged by what the written chain is: its pieces joined, nothing nearer the
// stretch than the distance, the trim at the crossing of the neighbour and the offset line, a
// fillet tangent to both; each family also mirrored, run backwards onto the other corner, turned
// and moved in the plane. And the undo after the wizard.
#include "chain_tools/chain_tools.h"
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_area.h"
#include "chain_tools/offset_corners.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "tests/chain_tools/chain_twins.h"
#include "tests/chain_tools/offset_wizard_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace offset_test {
namespace {

using hostsim::ChainElement;
using olvek::CornerRefusal;

constexpr double kPi = std::numbers::pi;
constexpr double kEps = 1e-6;

struct P {
    double x, y;
};

P at(const Xyz &p) {
    return {p.x, p.y};
}
double len(P a) {
    return std::hypot(a.x, a.y);
}
P sub(P a, P b) {
    return {a.x - b.x, a.y - b.y};
}

double toSegment(P p, P a, P b) {
    const P ab = sub(b, a), ap = sub(p, a);
    const double l2 = ab.x * ab.x + ab.y * ab.y;
    const double t = l2 > 0 ? std::clamp((ap.x * ab.x + ap.y * ab.y) / l2, 0.0, 1.0) : 0;
    return len(sub(p, {a.x + t * ab.x, a.y + t * ab.y}));
}

// An arc's sweep, signed: positive counterclockwise in the plane.
double sweep(const ChainElement &e) {
    const double a0 = std::atan2(e.start.y - e.center.y, e.start.x - e.center.x);
    const double a1 = std::atan2(e.end.y - e.center.y, e.end.x - e.center.x);
    double s = e.normal.z > 0 ? a1 - a0 : a0 - a1;
    while (s <= 0)
        s += 2 * kPi;
    return e.normal.z > 0 ? s : -s;
}

P pointAt(const ChainElement &e, double t) {
    if (!e.arc)
        return {e.start.x + t * (e.end.x - e.start.x), e.start.y + t * (e.end.y - e.start.y)};
    const double r = len(sub(at(e.start), at(e.center)));
    const double a = std::atan2(e.start.y - e.center.y, e.start.x - e.center.x) + t * sweep(e);
    return {e.center.x + r * std::cos(a), e.center.y + r * std::sin(a)};
}

double toElement(P p, const ChainElement &e) {
    if (!e.arc)
        return toSegment(p, at(e.start), at(e.end));
    // On the arc's sweep the nearest point lies on the ray from the centre; off it, at an end.
    const P c = at(e.center);
    const double r = len(sub(at(e.start), c));
    const double a0 = std::atan2(e.start.y - c.y, e.start.x - c.x);
    const double total = sweep(e);
    double a = std::atan2(p.y - c.y, p.x - c.x) - a0;
    if (total < 0)
        a = -a;
    while (a < 0)
        a += 2 * kPi;
    while (a >= 2 * kPi)
        a -= 2 * kPi;
    if (a <= std::abs(total))
        return std::abs(len(sub(p, c)) - r);
    return std::min(len(sub(p, at(e.start))), len(sub(p, at(e.end))));
}

double toChain(P p, const std::vector<ChainElement> &c) {
    double best = 1e300;
    for (const auto &e : c)
        best = std::min(best, toElement(p, e));
    return best;
}

// Unit direction of an element at its start (t 0) or end (t 1).
P direction(const ChainElement &e, double t) {
    const P a = pointAt(e, std::max(0.0, t - 1e-7)), b = pointAt(e, std::min(1.0, t + 1e-7));
    const P d = sub(b, a);
    return {d.x / len(d), d.y / len(d)};
}

struct Outcome {
    bool built = false;
    CornerRefusal why = CornerRefusal::None;
    std::vector<ChainElement> written;
};

class OffsetCornerProbe : public OffsetWizardFixture {
protected:
    // One corner of the offset of elements a..b of the chain; the finished chain where it is
    // built. mode 0 is connect.
    Outcome corner(const std::vector<ChainElement> &chainElements, int first, int last, double d,
                   bool left, bool lookAhead, bool start, int16_t mode, double v1 = 0,
                   double v2 = 0) {
        TearDown();
        SetUp();
        const int32_t plane = this->b.data.addWorkPlane("XYZ");
        const int32_t key = this->b.chain("C", chainElements);
        this->b.data.findGraphic(key)->wcs.workPlane = plane;
        open();
        ui->expectPickElement(key, first);
        ui->expectPickElement(key, last);
        olvek::SelectOffsetArea();
        Outcome out;
        EXPECT_TRUE(olvek::modOffset.gOffsetArea);
        if (!olvek::modOffset.gOffsetArea)
            return out;
        EXPECT_TRUE(olvek::OffsetSelectedArea(d, left, false, lookAhead ? 1 : 0));
        // The end corner follows the start corner, here the plain trim.
        if (!start && olvek::modOffset.gOffsetBefore) {
            olvek::ShowStartCorner();
            EXPECT_TRUE(olvek::StartTrim()) << "the start corner's trim was refused";
        }
        if (start)
            olvek::ShowStartCorner();
        else
            olvek::ShowEndCorner();
        out.built =
            mode == 0
                ? olvek::ConnectCorner(start ? olvek::CornerSide::Start : olvek::CornerSide::End)
                : olvek::BuildCorner(start ? olvek::CornerSide::Start : olvek::CornerSide::End,
                                     mode, v1, v2);
        out.why = olvek::CornerRefusedFor();
        if (out.built) {
            olvek::FinishOffset("", false);
            out.written = doc->data().findGraphic(key)->chain;
        } else {
            olvek::CleanupOffset();
        }
        return out;
    }
};

// The written chain's pieces follow on from each other.
void expectJoined(const std::vector<ChainElement> &w) {
    for (std::size_t i = 1; i < w.size(); ++i)
        EXPECT_LT(len(sub(at(w[i - 1].end), at(w[i].start))), kEps) << "gap before piece " << i;
}

// The least distance from the stretch of what the corner wrote (the written chain off the rest
// of the user's contour), sampled along every piece.
// A line's extension past the other corner's vertex (an outside trim there) starts on the stretch
// and is left out with `otherCorner`.
double nearestToStretch(const std::vector<ChainElement> &w, const std::vector<ChainElement> &chain,
                        const std::vector<ChainElement> &stretch,
                        const ChainElement *otherCorner = nullptr) {
    std::vector<ChainElement> rest;
    for (const auto &e : chain)
        if (std::none_of(stretch.begin(), stretch.end(), [&](const auto &s) { return s == e; }))
            rest.push_back(e);
    double best = 1e300;
    for (const auto &e : w)
        for (int i = 0; i <= 400; ++i) {
            const P p = pointAt(e, i / 400.0);
            if (otherCorner) {
                const P a = at(otherCorner->start), u = sub(at(otherCorner->end), a);
                const P ap = sub(p, a);
                if (std::abs(u.x * ap.y - u.y * ap.x) / len(u) < 1e-7)
                    continue;
            }
            if (toChain(p, rest) > 1e-7)
                best = std::min(best, toChain(p, stretch));
        }
    return best;
}

bool hasVertex(const std::vector<ChainElement> &w, Xyz p) {
    return std::any_of(w.begin(), w.end(), [&](const ChainElement &e) {
        return len(sub(at(e.start), at(p))) < 1e-6 || len(sub(at(e.end), at(p))) < 1e-6;
    });
}

// The flat running into a slight taper, as the neighbour (-20,0)->(0,0) and the stretch
// (0,0)->(20cos t, 20sin t), offset left by D at the start: the trim lies on the neighbour,
// D/sin t back from the vertex. Its three twins: mirrored (offset right), run backwards (the end
// corner, offset right), both (the end corner, offset left); each turned and moved.
struct TaperCase {
    double degrees;
    bool mirror, backwards;
    double turn, dx, dy;
    double d = 1, neighbour = 20;
};

TEST_F(OffsetCornerProbe, ShallowTaperTrimsAtTheCrossingOnEveryTwin) {
    const TaperCase cases[] = {
        {3, false, false, 0, 0, 0},
        {10, false, false, 0, 0, 0},
        {10, true, false, 0, 0, 0},
        {10, false, true, 0, 0, 0},
        {10, true, true, 0, 0, 0},
        {5, false, true, 1.1, 300, -250},
        {5, true, true, -2.3, -1e3, 77},
        {12, true, false, 2.9, 55, 5e3},
        {3, false, true, 0.4, -30, -40},
        {3, true, true, 4.0, 123, 456},
        // Flatter yet, or at a larger distance, with a neighbour long enough to take the trim.
        {1, false, false, 0, 0, 0, 1, 100},
        {0.5, true, true, 0.9, 10, 10, 0.5, 100},
        {3, false, true, 2.0, -5, 5, 5, 120},
        {1, true, false, 5.0, 0, 0, 0.2, 30},
    };
    for (const TaperCase &c : cases) {
        const double d = c.d;
        const double t = c.degrees * kPi / 180;
        const Place place{c.turn, c.dx, c.dy, c.mirror};
        std::vector<ChainElement> base{
            place(hostsim::segment({-c.neighbour, 0, 0}, {0, 0, 0})),
            place(hostsim::segment({0, 0, 0}, {20 * std::cos(t), 20 * std::sin(t), 0}))};
        const std::vector<ChainElement> stretch{base[1]};
        const Xyz trim = place(P{-d / std::sin(t), 0});
        const bool left = c.mirror == c.backwards;
        const std::vector<ChainElement> chain = c.backwards ? Reversed(base) : base;
        const int stretchAt = c.backwards ? 1 : 2;
        for (bool lookAhead : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.degrees << " deg mirror " << c.mirror << " backwards " << c.backwards
                         << " turn " << c.turn << " look ahead " << lookAhead);
            const Outcome o = corner(chain, stretchAt, stretchAt, d, left, lookAhead, !c.backwards,
                                     olvek::eCornerTrim);
            ASSERT_TRUE(o.built) << "refused, reason " << int(o.why);
            expectJoined(o.written);
            EXPECT_GT(nearestToStretch(o.written, base, stretch), d - 1e-6);
            EXPECT_TRUE(hasVertex(o.written, trim)) << "no corner at the crossing";
            for (const auto &[mode, value] : {std::pair{olvek::eCornerFillet, 0.5},
                                              std::pair{olvek::eCornerChamferDistance, 0.5}}) {
                const Outcome r = corner(chain, stretchAt, stretchAt, d, left, lookAhead,
                                         !c.backwards, mode, value, value);
                EXPECT_TRUE(r.built) << "mode " << mode << " refused, reason " << int(r.why);
                if (!r.built)
                    continue;
                expectJoined(r.written);
                EXPECT_GT(nearestToStretch(r.written, base, stretch), d - 1e-6) << "mode " << mode;
                // Nothing written beyond the neighbour's crossing and the corner's value.
                for (const auto &e : r.written)
                    for (int i = 0; i <= 50; ++i)
                        EXPECT_LT(toChain(pointAt(e, i / 50.0), base), d + 1e-6) << "mode " << mode;
            }
        }
    }
}

// A fillet of radius R in the acute inside corner of a neighbour at angle t: tangent to the
// neighbour and the offset line, radius R, its centre R from both; at the start and, run
// backwards, at the end; mirrored, turned and moved.
struct FilletCase {
    double degrees, radius;
    bool mirror, backwards;
    double turn, dx, dy;
};

TEST_F(OffsetCornerProbe, LargeFilletInAnAcuteCornerIsTangentOnEveryTwin) {
    const double d = 1;
    const FilletCase cases[] = {
        {30, 5, false, false, 0, 0, 0},       {30, 5, false, true, 0, 0, 0},
        {30, 8, true, true, 0.7, 40, -90},    {20, 6, false, true, -1.2, 0, 300},
        {45, 8, true, false, 2.2, -70, 9},    {60, 8, false, true, 3.0, 11, 12},
        {15, 4, true, true, 5.5, -400, -400}, {45, 10, false, true, 0.3, 1, 2},
    };
    for (const FilletCase &c : cases) {
        const double t = c.degrees * kPi / 180;
        const Place place{c.turn, c.dx, c.dy, c.mirror};
        std::vector<ChainElement> base{
            place(hostsim::segment({40 * std::cos(t), 40 * std::sin(t), 0}, {0, 0, 0})),
            place(hostsim::segment({0, 0, 0}, {60, 0, 0})),
            place(hostsim::segment({60, 0, 0}, {60, -10, 0}))};
        const std::vector<ChainElement> stretch{base[1]};
        const bool left = c.mirror == c.backwards;
        const std::vector<ChainElement> chain = c.backwards ? Reversed(base) : base;
        const int stretchAt = 2;
        SCOPED_TRACE(testing::Message() << c.degrees << " deg R " << c.radius << " mirror "
                                        << c.mirror << " backwards " << c.backwards);
        const Outcome o = corner(chain, stretchAt, stretchAt, d, left, false, !c.backwards,
                                 olvek::eCornerFillet, c.radius);
        // The corner's own geometry: the centre R above the offset line y = D and R inside the
        // neighbour's line.
        const double cy = d + c.radius;
        const double cx = cy / std::tan(t) + c.radius / std::sin(t);
        const Xyz centre = place(P{cx, cy});
        ASSERT_TRUE(o.built) << "refused, reason " << int(o.why);
        expectJoined(o.written);
        EXPECT_GT(nearestToStretch(o.written, base, stretch, &base[2]), d - 1e-6);
        const auto arcAt = std::find_if(o.written.begin(), o.written.end(), [&](const auto &e) {
            return e.arc && len(sub(at(e.center), at(centre))) < 1e-6;
        });
        ASSERT_NE(arcAt, o.written.end()) << "no arc about " << centre.x << "," << centre.y;
        EXPECT_NEAR(len(sub(at(arcAt->start), at(arcAt->center))), c.radius, 1e-6);
        // Tangent to what comes before and after it.
        if (arcAt != o.written.begin()) {
            const P u = direction(*(arcAt - 1), 1), v = direction(*arcAt, 0);
            EXPECT_NEAR(u.x * v.y - u.y * v.x, 0, 1e-5);
        }
        if (arcAt + 1 != o.written.end()) {
            const P u = direction(*arcAt, 1), v = direction(*(arcAt + 1), 0);
            EXPECT_NEAR(u.x * v.y - u.y * v.x, 0, 1e-5);
        }
    }
}

// A neighbour nearly in line with the stretch's first (last) element: no trim exists there, so
// the corner is refused, or written without coming nearer the stretch than the distance and
// without dropping the offset of the floor or the wall.
struct InLineCase {
    double below; // the neighbour's turn off the floor's line, degrees
    double floor; // the floor's length
    bool mirror, backwards;
    double turn, dx, dy;
};

TEST_F(OffsetCornerProbe, NeighbourNearlyInLineDropsNoOffsetOnEitherEnd) {
    const double d = 1;
    const InLineCase cases[] = {
        {2, 4, false, false, 0, 0, 0},      {2, 4, false, true, 0, 0, 0},
        {2, 4, true, true, 1.3, 50, 50},    {0.5, 4, false, true, -0.8, 0, 0},
        {5, 6, true, false, 2.5, -20, 7},   {8, 4, false, true, 0, 0, 0},
        {1, 10, false, true, 4.4, 200, -3}, {10, 4, true, true, 0.2, 0, 0},
    };
    for (const InLineCase &c : cases) {
        const double t = c.below * kPi / 180;
        const Place place{c.turn, c.dx, c.dy, c.mirror};
        const double f = c.floor;
        std::vector<ChainElement> base{
            place(hostsim::segment({-10 * std::cos(t), -10 * std::sin(t), 0}, {0, 0, 0})),
            place(hostsim::segment({0, 0, 0}, {f, 0, 0})),
            place(hostsim::segment({f, 0, 0}, {f, 10, 0})),
            place(hostsim::segment({f, 10, 0}, {f + 10, 10, 0}))};
        const std::vector<ChainElement> stretch{base[1], base[2]};
        const bool left = c.mirror == c.backwards;
        const std::vector<ChainElement> chain = c.backwards ? Reversed(base) : base;
        for (bool lookAhead : {false, true})
            for (int16_t mode : {olvek::eCornerTrim, olvek::eCornerFillet}) {
                SCOPED_TRACE(testing::Message() << c.below << " deg floor " << f << " mirror "
                                                << c.mirror << " backwards " << c.backwards
                                                << " look ahead " << lookAhead << " mode " << mode);
                const Outcome o = corner(chain, 2, 3, d, left, lookAhead, !c.backwards, mode, 0.5);
                if (!o.built)
                    continue;
                expectJoined(o.written);
                EXPECT_GT(nearestToStretch(o.written, base, stretch), d - 1e-6);
                // The floor's offset, the line D beside it, is written over most of its length
                // bar what the wall's inside corner consumes (D).
                double kept = 0;
                for (const auto &e : o.written)
                    if (!e.arc) {
                        const P u = at(e.start), v = at(e.end);
                        if (std::abs(toSegment(u, at(base[1].start), at(base[1].end)) - d) < 1e-6 &&
                            std::abs(toSegment(v, at(base[1].start), at(base[1].end)) - d) < 1e-6)
                            kept += len(sub(v, u));
                    }
                EXPECT_GT(kept, 0.5 * (f - d)) << "the floor's offset is gone";
            }
    }
}

// An arc as the neighbour, running into the stretch (0,0)->(20,0) from the side of the offset:
// the trim lies where the arc first crosses the offset line, going back from the vertex; judged
// on random arcs (fixed seed) and on every twin.
TEST_F(OffsetCornerProbe, ArcNeighbourIsTrimmedWhereItFirstCrossesTheOffset) {
    std::mt19937 random(20261216);
    std::uniform_real_distribution<double> unit(0, 1);
    int judged = 0;
    for (int n = 0; n < 40; ++n) {
        const double d = 0.2 + 2 * unit(random);
        const double alpha = -(5 + 80 * unit(random)) * kPi / 180; // tangent into the vertex
        const double r = 2 + 40 * unit(random);
        const bool ccw = unit(random) < 0.5;
        const double arcSweep = std::min(0.8 * kPi, 15 / r);
        const P c = ccw ? P{-r * std::sin(alpha), r * std::cos(alpha)}
                        : P{r * std::sin(alpha), -r * std::cos(alpha)};
        const double endAngle = std::atan2(-c.y, -c.x);
        const double startAngle = ccw ? endAngle - arcSweep : endAngle + arcSweep;
        const P s0{c.x + r * std::cos(startAngle), c.y + r * std::sin(startAngle)};
        // The first crossing of y = d, walking back from the vertex.
        std::optional<P> cross;
        for (int i = 1; i <= 20000 && !cross; ++i) {
            const double a = endAngle + (ccw ? -1 : 1) * arcSweep * i / 20000;
            const P p{c.x + r * std::cos(a), c.y + r * std::sin(a)};
            if (p.y >= d) {
                // Refine on the circle: the crossing of y = d nearest this sample.
                const double dx = std::sqrt(std::max(0.0, r * r - (d - c.y) * (d - c.y)));
                const P q1{c.x + dx, d}, q2{c.x - dx, d};
                cross = len(sub(q1, p)) < len(sub(q2, p)) ? q1 : q2;
            }
        }
        if (!cross || cross->x < -15 || len(*cross) > 15)
            continue;
        for (int twin = 0; twin < 4; ++twin) {
            const bool mirror = twin & 1, backwards = twin & 2;
            const Place place{unit(random) * 2 * kPi, 200 * unit(random) - 100,
                              200 * unit(random) - 100, mirror};
            const ChainElement arcElement =
                hostsim::arc({c.x, c.y, 0}, {s0.x, s0.y, 0}, {0, 0, 0}, {0, 0, ccw ? 1.0 : -1.0});
            const std::vector<ChainElement> base{place(arcElement),
                                                 place(hostsim::segment({0, 0, 0}, {20, 0, 0}))};
            const std::vector<ChainElement> stretch{base[1]};
            const bool left = mirror == backwards;
            SCOPED_TRACE(testing::Message()
                         << "case " << n << " twin " << twin << " D " << d << " alpha "
                         << alpha * 180 / kPi << " r " << r << " ccw " << ccw << " crossing "
                         << cross->x << "," << cross->y);
            const Outcome o =
                corner(backwards ? Reversed(base) : base, backwards ? 1 : 2, backwards ? 1 : 2, d,
                       left, false, !backwards, olvek::eCornerTrim);
            ++judged;
            EXPECT_TRUE(o.built) << "refused, reason " << int(o.why);
            if (!o.built)
                continue;
            expectJoined(o.written);
            EXPECT_GT(nearestToStretch(o.written, base, stretch), d - 1e-6);
            EXPECT_TRUE(hasVertex(o.written, place(*cross))) << "no corner at the crossing";
        }
    }
    EXPECT_GT(judged, 40);
}

// An arc as the stretch, leaving the neighbour (-20,0)->(0,0) at a left bend: the offset circle,
// carried back past its start, meets the neighbour where the trim lies; random arcs (fixed seed)
// either way round, on every twin.
TEST_F(OffsetCornerProbe, ArcStretchIsCarriedBackToTheNeighbour) {
    std::mt19937 random(99);
    std::uniform_real_distribution<double> unit(0, 1);
    int judged = 0;
    for (int n = 0; n < 40; ++n) {
        const double d = 0.2 + 2 * unit(random);
        const double theta = (2 + 78 * unit(random)) * kPi / 180;
        const double r = 3 + 47 * unit(random);
        const bool ccw = unit(random) < 0.5;
        const double arcSweep = std::min(0.5 * kPi, 15 / r);
        const P c = ccw ? P{-r * std::sin(theta), r * std::cos(theta)}
                        : P{r * std::sin(theta), -r * std::cos(theta)};
        const double rho = ccw ? r - d : r + d;
        if (rho < 0.5 * r)
            continue;
        const double a0 = std::atan2(-c.y, -c.x);
        const double a1 = ccw ? a0 + arcSweep : a0 - arcSweep;
        const P end{c.x + r * std::cos(a1), c.y + r * std::sin(a1)};
        // Back along the offset circle from its start to y = 0.
        std::optional<P> cross;
        for (int i = 0; i <= 20000 && !cross; ++i) {
            const double a = a0 + (ccw ? -1 : 1) * kPi * i / 20000;
            const P p{c.x + rho * std::cos(a), c.y + rho * std::sin(a)};
            if (p.y <= 0) {
                const double dx = std::sqrt(std::max(0.0, rho * rho - c.y * c.y));
                const P q1{c.x + dx, 0}, q2{c.x - dx, 0};
                cross = len(sub(q1, p)) < len(sub(q2, p)) ? q1 : q2;
            }
        }
        if (!cross || cross->x < -19 || cross->x > 0)
            continue;
        // Where the neighbour's line meets the offset circle ahead of the vertex too, the host
        // may take that crossing: the test below holds such a case.
        if (const double other = 2 * c.x - cross->x; other > 0 && other < 20)
            continue;
        for (int twin = 0; twin < 4; ++twin) {
            const bool mirror = twin & 1, backwards = twin & 2;
            const Place place{unit(random) * 2 * kPi, 200 * unit(random) - 100,
                              200 * unit(random) - 100, mirror};
            const std::vector<ChainElement> base{
                place(hostsim::segment({-20, 0, 0}, {0, 0, 0})),
                place(hostsim::arc({c.x, c.y, 0}, {0, 0, 0}, {end.x, end.y, 0},
                                   {0, 0, ccw ? 1.0 : -1.0}))};
            const std::vector<ChainElement> stretch{base[1]};
            const bool left = mirror == backwards;
            SCOPED_TRACE(testing::Message() << "case " << n << " twin " << twin << " D " << d
                                            << " theta " << theta * 180 / kPi << " r " << r
                                            << " ccw " << ccw << " crossing " << cross->x);
            const Outcome o =
                corner(backwards ? Reversed(base) : base, backwards ? 1 : 2, backwards ? 1 : 2, d,
                       left, false, !backwards, olvek::eCornerTrim);
            ++judged;
            EXPECT_TRUE(o.built) << "refused, reason " << int(o.why);
            if (!o.built)
                continue;
            expectJoined(o.written);
            EXPECT_GT(nearestToStretch(o.written, base, stretch), d - 1e-6);
            EXPECT_TRUE(hasVertex(o.written, place(*cross))) << "no corner at the crossing";
        }
    }
    EXPECT_GT(judged, 40);
}

// The trim is sound at the crossing behind the vertex, but the host's trim takes the one ahead of
// it (the neighbour carried 4.15 along the flat, through the stretch), which is refused: the trim
// is made at the other crossing, the offset arc carried back to the neighbour's line.
TEST_F(OffsetCornerProbe, ArcStretchTrimAtTheOtherCrossingWhenTheHostsIsUnsound) {
    const double d = 1.5923589280630144, theta = 4.5396248052490424 * kPi / 180;
    const double r = 3.8318846508492825;
    const P c{r * std::sin(theta), -r * std::cos(theta)};
    const double a1 = std::atan2(-c.y, -c.x) - 0.5 * kPi;
    const std::vector<ChainElement> base{
        hostsim::segment({-20, 0, 0}, {0, 0, 0}),
        hostsim::arc({c.x, c.y, 0}, {0, 0, 0}, {c.x + r * std::cos(a1), c.y + r * std::sin(a1), 0},
                     {0, 0, -1})};
    const double rho = r + d;
    const P cross{c.x - std::sqrt(rho * rho - c.y * c.y), 0};
    const Outcome o = corner(base, 2, 2, d, true, false, true, olvek::eCornerTrim);
    ASSERT_TRUE(o.built);
    EXPECT_TRUE(hasVertex(o.written, {cross.x, cross.y, 0}));
    EXPECT_GT(nearestToStretch(o.written, base, {base[1]}), d - 1e-6);
}

// Random inside corners of lines (fixed seed): the neighbour from angle b above the stretch
// (0,0)->(Ls,0), offset left by D, a fillet of radius up to ten times D or a chamfer of two equal
// lengths up to ten times D, where its points lie on the neighbour and the offset element it
// joins, keeping half the offset or more. Such a corner is sound and written: the fillet about the
// centre R from both lines and tangent to both, the chamfer from the trim point's distance along
// each line; on every twin.
TEST_F(OffsetCornerProbe, SoundFilletsAndChamfersUpToTenDistancesAreWritten) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0, 1);
    int judged = 0;
    for (int n = 0; n < 60; ++n) {
        const double d = 0.1 + 3 * unit(random);
        const double beta = (8 + 160 * unit(random)) * kPi / 180;
        const double l = 5 + 40 * unit(random), ls = 5 + 40 * unit(random);
        const double value = d * (0.1 + 9.9 * unit(random));
        const bool fillet = unit(random) < 0.5;
        const P a{l * std::cos(beta), l * std::sin(beta)};
        const P u{std::cos(beta), std::sin(beta)}; // from the vertex along the neighbour
        const P trim{d / std::tan(beta), d};
        const double trimAlong = d / std::sin(beta);
        P onNeighbour{}, onOffset{}, centre{};
        if (fillet) {
            centre = {(d + value) / std::tan(beta) + value / std::sin(beta), d + value};
            const double along = centre.x * u.x + centre.y * u.y;
            onNeighbour = {along * u.x, along * u.y};
            onOffset = {centre.x, d};
        } else {
            onNeighbour = {trim.x + value * u.x, trim.y + value * u.y};
            onOffset = {trim.x + value, d};
        }
        const double neighbourAlong = onNeighbour.x * u.x + onNeighbour.y * u.y;
        // Sound: both points on what is kept, and most of the offset kept beside the corner (a
        // corner that consumes nearly all of it is a judgement this table leaves out).
        if (neighbourAlong > l - 1e-3 || neighbourAlong < trimAlong - 1e-9 ||
            onOffset.x > std::max(0.0, trim.x) + 0.5 * (ls - std::max(0.0, trim.x)) ||
            onOffset.x < -1e-9)
            continue;
        for (int twin = 0; twin < 4; ++twin) {
            const bool mirror = twin & 1, backwards = twin & 2;
            const Place place{unit(random) * 2 * kPi, 1000 * unit(random) - 500,
                              1000 * unit(random) - 500, mirror};
            const std::vector<ChainElement> base{place(hostsim::segment({a.x, a.y, 0}, {0, 0, 0})),
                                                 place(hostsim::segment({0, 0, 0}, {ls, 0, 0}))};
            const std::vector<ChainElement> stretch{base[1]};
            const bool left = mirror == backwards;
            SCOPED_TRACE(testing::Message() << "case " << n << " twin " << twin << " D " << d
                                            << " beta " << beta * 180 / kPi << " l " << l << " ls "
                                            << ls << (fillet ? " fillet " : " chamfer ") << value);
            const Outcome o =
                corner(backwards ? Reversed(base) : base, backwards ? 1 : 2, backwards ? 1 : 2, d,
                       left, false, !backwards,
                       fillet ? olvek::eCornerFillet : olvek::eCornerChamferDistance, value, value);
            ++judged;
            EXPECT_TRUE(o.built) << "refused, reason " << int(o.why);
            if (!o.built)
                continue;
            expectJoined(o.written);
            EXPECT_GT(nearestToStretch(o.written, base, stretch), d - 1e-6);
            EXPECT_TRUE(hasVertex(o.written, place(onNeighbour))) << "not from the neighbour";
            EXPECT_TRUE(hasVertex(o.written, place(onOffset))) << "not to the offset";
            if (fillet) {
                EXPECT_TRUE(std::any_of(o.written.begin(), o.written.end(), [&](const auto &e) {
                    return e.arc && len(sub(at(e.center), at(place(centre)))) < 1e-6;
                })) << "no arc about the centre";
            }
        }
    }
    EXPECT_GT(judged, 80);
}

// A closed chain with a short element beside the stretch, offset with tool blend and Look Ahead,
// a fillet at both ends: written wherever the chain starts, however it is turned, moved or
// mirrored (mirrored, the other side), each fillet tangent to what it joins.
TEST_F(OffsetCornerProbe, ClosedChainFilletsAtBothEndsWhereverTheChainStarts) {
    const std::vector<P> corners{{0.0937, -14.9057}, {-7.3286, -7.1462}, {-7.9316, -6.3562},
                                 {-16.4215, 7.7796}, {-15.9365, 8.6216}, {4.6723, 8.3079},
                                 {4.7631, 8.2783},   {13.1332, 2.372},   {13.1746, 2.0982}};
    const double d = 0.3, radius = 0.5;
    struct Twin {
        int shift;
        bool mirror;
        double turn, dx, dy;
    };
    const Twin twins[] = {{0, false, 0, 0, 0}, {3, false, 0, 0, 0},   {7, false, 1.0, 50, -20},
                          {0, true, 0, 0, 0},  {2, true, -2.0, 0, 9}, {5, false, 3.3, -1e3, 1e3}};
    const int n = int(corners.size());
    for (const Twin &t : twins) {
        const Place place{t.turn, t.dx, t.dy, t.mirror};
        std::vector<Xyz> points;
        for (int i = 0; i < n; ++i) {
            const P p = corners[(i + t.shift) % n];
            points.push_back(place(p));
        }
        // Mirrored, the chain runs the other way round: the same side of the part is the right.
        const std::vector<ChainElement> chain = hostsim::polygon(points);
        const int first = (6 - 1 - t.shift + n) % n + 1, last = (7 - 1 - t.shift + n) % n + 1;
        SCOPED_TRACE(testing::Message() << "shift " << t.shift << " mirror " << t.mirror
                                        << " picks " << first << ", " << last);
        TearDown();
        SetUp();
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t key = b.chain("C", chain);
        b.data.findGraphic(key)->wcs.workPlane = plane;
        open();
        ui->expectPickElement(key, first);
        ui->expectPickElement(key, last);
        olvek::SelectOffsetArea();
        ASSERT_TRUE(olvek::modOffset.gOffsetArea);
        ASSERT_TRUE(olvek::OffsetSelectedArea(d, !t.mirror, true, 1));
        olvek::ShowStartCorner();
        const bool startBuilt = olvek::StartFillet(radius);
        EXPECT_TRUE(startBuilt) << "start refused, reason " << int(olvek::CornerRefusedFor());
        if (!startBuilt) {
            olvek::CleanupOffset();
            continue;
        }
        olvek::ShowEndCorner();
        const bool endBuilt = olvek::EndFillet(radius);
        EXPECT_TRUE(endBuilt) << "end refused, reason " << int(olvek::CornerRefusedFor());
        if (!endBuilt) {
            olvek::CleanupOffset();
            continue;
        }
        olvek::FinishOffset("", false);
        const auto written = doc->data().findGraphic(key)->chain;
        expectJoined(written);
        EXPECT_LT(len(sub(at(written.back().end), at(written.front().start))), kEps)
            << "no longer closed";
        int fillets = 0;
        for (std::size_t i = 0; i < written.size(); ++i) {
            const auto &e = written[i];
            if (!e.arc || std::abs(len(sub(at(e.start), at(e.center))) - radius) > 1e-6)
                continue;
            ++fillets;
            const auto &before = written[(i + written.size() - 1) % written.size()];
            const auto &after = written[(i + 1) % written.size()];
            const P u0 = direction(before, 1), v0 = direction(e, 0);
            const P u1 = direction(e, 1), v1 = direction(after, 0);
            EXPECT_NEAR(u0.x * v0.y - u0.y * v0.x, 0, 1e-5) << "fillet " << i << " kinks in";
            EXPECT_NEAR(u1.x * v1.y - u1.y * v1.x, 0, 1e-5) << "fillet " << i << " kinks out";
        }
        EXPECT_EQ(fillets, 2);
    }
}

// The wizard run to its end or closed midway, once after a failing host call in the area step:
// the document as it was just now, and one undo gives back the document as it was before the
// wizard touched it, the user's earlier edit still there, the contour visible on its own layer.
enum class Ending { Copy, Move, ClosedAfterOffset, ClosedAfterStart, AreaFailedThenMove };

class OffsetUndoProbe : public OffsetWizardFixture {};

// What the user sees of two documents is the same: the drawn objects, layers and planes (keys
// handed out and the tool's own empty selection set aside).
bool sameDrawing(const hostsim::DocumentData &a, const hostsim::DocumentData &b) {
    return a.graphics == b.graphics && a.layers == b.layers && a.workPlanes == b.workPlanes &&
           a.activeWorkPlane == b.activeWorkPlane;
}

TEST_F(OffsetUndoProbe, OneUndoGivesTheDocumentBackHoweverTheWizardEnds) {
    struct Run {
        Ending ending;
        const char *failing = ""; // the host member that fails once in the first area step
        int skip = 0;
    };
    const Run runs[] = {{Ending::Copy},
                        {Ending::Move},
                        {Ending::ClosedAfterOffset},
                        {Ending::ClosedAfterStart},
                        {Ending::AreaFailedThenMove, "IFeatureChain.Add", 1},
                        {Ending::AreaFailedThenMove, "IFeatureChains.Add", 1},
                        {Ending::AreaFailedThenMove, "IGraphicObject.Layer", 0},
                        {Ending::AreaFailedThenMove, "IGraphicObject.Layer", 1},
                        {Ending::AreaFailedThenMove, "IProperty.Value", 0},
                        {Ending::AreaFailedThenMove, "IProperties.Add", 0},
                        {Ending::AreaFailedThenMove, "ILayers.Add", 0}};
    for (const Run &run : runs) {
        const Ending ending = run.ending;
        SCOPED_TRACE(testing::Message() << int(ending) << " " << run.failing);
        TearDown();
        SetUp();
        const int32_t plane = b.data.addWorkPlane("XYZ");
        const int32_t layer = b.data.addLayer("Parts");
        const int32_t key =
            b.chain("Pocket", hostsim::polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
        b.data.findGraphic(key)->wcs.workPlane = plane;
        b.data.findGraphic(key)->layer = layer;
        open();
        // An edit of the user's before the wizard: an undo step of its own.
        const hostsim::DocumentData earlier = doc->data();
        doc->BeginTransaction();
        doc->data().addLayer("Earlier");
        doc->EndTransaction(true);
        show();
        const hostsim::DocumentData before = doc->data();
        const std::size_t steps = doc->undoSteps();

        if (ending == Ending::AreaFailedThenMove) {
            host->core().failOn(run.failing, hostsim::kErrHostFail, "", run.skip, 1);
            ui->expectPickElement(key, 2);
            ui->expectPickElement(key, 2);
            ui->expectMsgBox(platform::vbOK);
            click(form->btn_Offset);
            host->core().clearFailures();
            EXPECT_TRUE(sameDrawing(doc->data(), before)) << "the failed area step left something";
        }
        ui->expectPickElement(key, 2);
        ui->expectPickElement(key, 2);
        click(form->btn_Offset);
        click(form->btn_DoOffset);
        if (ending == Ending::ClosedAfterOffset) {
            form->Unload();
        } else {
            click(form->btn_Start);
            click(form->btn_DoStart);
            if (ending == Ending::ClosedAfterStart) {
                form->Unload();
            } else {
                click(form->btn_End);
                click(form->btn_DoEnd);
                click(form->btn_Finish);
                click(ending == Ending::Copy ? form->Opt_Copy : form->Opt_Original);
                click(form->btn_DoFinish);
                form->Unload();
            }
        }
        const bool finished = ending == Ending::Copy || ending == Ending::Move ||
                              ending == Ending::AreaFailedThenMove;
        if (finished)
            EXPECT_FALSE(doc->data() == before) << "the wizard wrote nothing";
        else
            EXPECT_TRUE(sameDrawing(doc->data(), before)) << "closing midway left something";
        for (const auto &set : doc->data().selectionSets)
            for (int32_t member : set.members)
                EXPECT_TRUE(doc->data().findGraphic(member) || doc->data().findOperation(member))
                    << "set " << set.name << " names " << member << ", which is gone";
        ASSERT_TRUE(doc->undo());
        EXPECT_EQ(doc->undoSteps(), steps) << "the wizard left more than one undo step";
        if (finished) {
            EXPECT_TRUE(doc->data() == before) << "one undo did not give the document back";
            const auto *chain = doc->data().findGraphic(key);
            ASSERT_NE(chain, nullptr);
            EXPECT_EQ(chain->layer, layer);
            EXPECT_EQ(doc->data().layerNamed("HideFCMain"), 0);
        } else {
            // The wizard's block is kept on closing, though nothing of it stays: the undo takes
            // back that empty step, and the earlier edit stays.
            EXPECT_TRUE(sameDrawing(doc->data(), before));
            EXPECT_TRUE(doc->undo());
            EXPECT_TRUE(sameDrawing(doc->data(), earlier));
        }
    }
}

} // namespace
} // namespace offset_test
