// Corners that lie anywhere along the neighbouring element: a quarter, half and three quarters
// of the way from its far end, on a segment and on an arc, at both ends, for every corner kind.
// The neighbour N runs from (0,0) to (8,0) (start side) or from (10,10) to (18,10) (end side); an
// arc bulges away from the stretch S, which stands upright through the corner C:
//
//   end side:    S (x,0)^(x,8)      start side:  S (x,2)^(x,10)
//   (on an arc S runs on 1 past C)                 (on an arc S starts 1 before C)
//                    |                                |
//   (10,10)------C------(18,10)-----(26,10)     (-8,0)----(0,0)------C------(8,0)
//                      N                     T           N
//
// Whatever the corner, the joined chain runs on without turning back on itself: the neighbour is
// cut back (or extended) from its far end, and its part beyond the corner drops out.
#include "chain_tools/offset_corners.h"
#include "chain_tools/offset_state.h"
#include "host_sim/geometry/curve.h"
#include "host_sim/geometry/intersect.h"
#include "korven/geometry.h"
#include "tests/chain_tools/chain_run.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_fixture.h"

#include <cmath>
#include <functional>

namespace {

using namespace offset_test;
using korven::query;
using olvek::modOffset;

struct Position {
    double share; // of the neighbour, from its far end
    bool arc;
};

std::string Label(const Position &p) {
    return std::string(p.arc ? "arc" : "segment") + " at " + num(p.share);
}

// The point at `share` of the neighbour from its far end, measured along it.
Xyz CornerOn(bool endSide, const Position &p) {
    const double pi = std::acos(-1.0);
    if (endSide) { // far end (18,10): angle 360 degrees on the circle round (14,10)
        if (!p.arc)
            return {18 - 8 * p.share, 10, 0};
        const double a = 2 * pi - pi * p.share;
        return {14 + 4 * std::cos(a), 10 + 4 * std::sin(a), 0};
    }
    if (!p.arc) // far end (0,0)
        return {8 * p.share, 0, 0};
    const double a = pi + pi * p.share;
    return {4 + 4 * std::cos(a), 4 * std::sin(a), 0};
}

struct Kind {
    const char *name;
    std::function<bool(bool endSide)> build;
};

const Kind kKinds[] = {
    {"trim", [](bool end) { return end ? olvek::EndTrim() : olvek::StartTrim(); }},
    {"fillet", [](bool end) { return end ? olvek::EndFillet(0.5) : olvek::StartFillet(0.5); }},
    {"chamfer by angle",
     [](bool end) {
         return end ? olvek::EndChamferAngle(0.5, 10) : olvek::StartChamferAngle(0.5, 10);
     }},
    {"chamfer by distances",
     [](bool end) {
         return end ? olvek::EndChamferDistance(0.5, 0.5) : olvek::StartChamferDistance(0.5, 0.5);
     }},
};

// Opens the document that b holds with the state the offset step leaves, the offset chain and
// the picked chain's part on that side as given, and opens that side's corner step.
class CornerStep : public OffsetFixture {
protected:
    void openCornerStep(bool endSide, int32_t result, int32_t working, int32_t part) {
        open();
        modOffset.gOffsetResult = chain(result);
        modOffset.gOffsetChain = chain(working);
        (endSide ? modOffset.gOffsetAfter : modOffset.gOffsetBefore) = chain(part);
        if (endSide)
            olvek::ShowEndCorner();
        else
            olvek::ShowStartCorner();
    }
};

class CornerPositions : public CornerStep {
protected:
    // The offset stretch through the corner, and the picked chain's part on that side.
    void lay(bool endSide, const Position &p) {
        TearDown();
        SetUp();
        const Xyz c = CornerOn(endSide, p);
        if (endSide) {
            // Through the corner on an arc, so that only one meeting point lies on both.
            const double top = p.arc ? c.y + 1 : 8;
            const int32_t s = b.chain("Result", hostsim::polyline({{c.x, 0, 0}, {c.x, top, 0}}));
            // The working chain apart from the host's offset, as the offset step leaves them.
            const int32_t working =
                b.chain("Offset", hostsim::polyline({{c.x, 0, 0}, {c.x, top, 0}}));
            const auto n = p.arc ? hostsim::arc({14, 10, 0}, {10, 10, 0}, {18, 10, 0})
                                 : hostsim::segment({10, 10, 0}, {18, 10, 0});
            const int32_t after = b.chain("After", {n, hostsim::segment({18, 10, 0}, {26, 10, 0})});
            openCornerStep(true, s, working, after);
        } else {
            const double bottom = p.arc ? c.y - 1 : 2;
            const int32_t s =
                b.chain("Result", hostsim::polyline({{c.x, bottom, 0}, {c.x, 10, 0}}));
            const int32_t working =
                b.chain("Offset", hostsim::polyline({{c.x, bottom, 0}, {c.x, 10, 0}}));
            const auto n = p.arc ? hostsim::arc({4, 0, 0}, {0, 0, 0}, {8, 0, 0})
                                 : hostsim::segment({0, 0, 0}, {8, 0, 0});
            const int32_t before = b.chain("Before", {hostsim::segment({-8, 0, 0}, {0, 0, 0}), n});
            openCornerStep(false, s, working, before);
        }
    }
};

// Each element's ends with its direction of travel there, in the order the finish joins the
// chains.
struct Travel {
    Xyz start, startDirection, end, endDirection;
};

Xyz Unit(double x, double y) {
    const double l = std::hypot(x, y);
    return {x / l, y / l, 0};
}

double Dot(Xyz a, Xyz b) {
    return a.x * b.x + a.y * b.y;
}

std::vector<Travel> Path(const std::vector<Ref<korven::IFeatureChain>> &chains) {
    std::vector<Travel> out;
    for (const auto &c : chains) {
        if (!c)
            continue;
        for (int32_t i = 1; i <= c->Count(); ++i) {
            auto element = c->ElementGeometry(i);
            auto curve = query<korven::ICurve>(element);
            const Xyz a = xyz(curve->ExtremityPoint(korven::krvCurveExtremityStart));
            const Xyz m = xyz(curve->ExtremityPoint(korven::krvCurveExtremityMiddle));
            const Xyz e = xyz(curve->ExtremityPoint(korven::krvCurveExtremityEnd));
            Travel t{a, Unit(e.x - a.x, e.y - a.y), e, Unit(e.x - a.x, e.y - a.y)};
            if (auto arc = query<korven::IGeoArc>(element)) {
                // Square to the radius, turned the way the arc runs.
                const Xyz c0 = xyz(arc->CenterPoint());
                const auto along = [&](Xyz p, Xyz towards) {
                    Xyz d = Unit(-(p.y - c0.y), p.x - c0.x);
                    return Dot(d, towards) < 0 ? Xyz{-d.x, -d.y, 0} : d;
                };
                t.startDirection = along(a, {m.x - a.x, m.y - a.y, 0});
                t.endDirection = along(e, {e.x - m.x, e.y - m.y, 0});
            }
            out.push_back(t);
        }
    }
    return out;
}

TEST_F(CornerPositions, TheChainNeverTurnsBackOnItself) {
    for (const bool endSide : {true, false})
        for (const bool arc : {false, true})
            for (const double share : {0.25, 0.5, 0.75})
                for (const Kind &k : kKinds) {
                    const Position p{share, arc};
                    SCOPED_TRACE(std::string(endSide ? "end " : "start ") + Label(p) + " " +
                                 k.name);
                    lay(endSide, p);
                    ASSERT_TRUE(k.build(endSide));
                    const auto path = Path({modOffset.gOffsetBeforeKept, modOffset.gOffsetChain,
                                            modOffset.gOffsetAfterKept});
                    ASSERT_GE(path.size(), 3u);
                    for (std::size_t i = 1; i < path.size(); ++i) {
                        EXPECT_TRUE(near(path[i - 1].end, path[i].start, 1e-6))
                            << "joined at " << i;
                        EXPECT_GT(Dot(path[i - 1].endDirection, path[i].startDirection), -0.999)
                            << "turns back at " << i;
                    }
                    // The far part of the picked chain is kept whole, and nothing before it.
                    if (endSide) {
                        EXPECT_EQ(describe(modOffset.gOffsetAfterKept), "(18,10)>(26,10)");
                        EXPECT_TRUE(near(path.front().start, {CornerOn(true, p).x, 0, 0}, 1e-6));
                    } else {
                        EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "(-8,0)>(0,0)");
                        EXPECT_TRUE(near(path.back().end, {CornerOn(false, p).x, 10, 0}, 1e-6));
                    }
                }
}

// Corners at and beyond the ends of the neighbour N. Its far end is shared with the element B
// beyond it, which rises (start side) or climbs on (end side) at a slope of one half:
//
//   end side:   S (c,0)^(c,8)             start side:  S (c,2)^(c,10)
//                      |  .(26,14)                       |
//   (10,10)-----N-----(18,10)  B            B  (-8,-4)   |
//                                             '-.(0,0)-----N-----(8,0)
//
// A corner at or beyond N's far end takes B instead of N; one beyond B's far end too is refused.
// Whatever the corner, the joined chain is one run: each element starts where the one before it
// ends, none turns back on the one before it and no two cross.
struct Reach {
    const char *name;
    double startC, endC;             // where the stretch stands: x of the corner
    const char *startKept, *endKept; // the picked chain's part beside the corner; "" refused
};

const Reach kReaches[] = {
    {"before the near end", 10, 8, "(-8,-4)>(0,0)", "(18,10)>(26,14)"},
    {"at the near end", 8, 10, "(-8,-4)>(0,0)", "(18,10)>(26,14)"},
    {"at the far end", 0, 18, "none", "none"},
    {"beyond the far end", -2, 20, "none", "none"},
    {"beyond the element beyond", -10, 28, "", ""},
};

class CornersBeyondTheNeighbour : public CornerStep {
protected:
    void lay(bool endSide, double c) {
        TearDown();
        SetUp();
        if (endSide) {
            const int32_t s = b.chain("Result", hostsim::polyline({{c, 0, 0}, {c, 8, 0}}));
            const int32_t after =
                b.chain("After", hostsim::polyline({{10, 10, 0}, {18, 10, 0}, {26, 14, 0}}));
            openCornerStep(true, s, s, after);
        } else {
            const int32_t s = b.chain("Result", hostsim::polyline({{c, 2, 0}, {c, 10, 0}}));
            const int32_t working = b.chain("Offset", hostsim::polyline({{c, 2, 0}, {c, 10, 0}}));
            const int32_t before =
                b.chain("Before", hostsim::polyline({{-8, -4, 0}, {0, 0, 0}, {8, 0, 0}}));
            openCornerStep(false, s, working, before);
        }
    }
};

TEST_F(CornersBeyondTheNeighbour, TakeTheElementBeyondOrAreRefused) {
    for (const bool endSide : {false, true})
        for (const Reach &r : kReaches)
            for (const Kind &k : kKinds) {
                const double c = endSide ? r.endC : r.startC;
                const std::string kept = endSide ? r.endKept : r.startKept;
                SCOPED_TRACE(std::string(endSide ? "end, " : "start, ") + r.name + ", " + k.name);
                lay(endSide, c);
                const std::string source = describe(modOffset.gOffsetChain);
                const int32_t index =
                    endSide ? modOffset.gOffsetEndIndex : modOffset.gOffsetStartIndex;
                if (kept.empty()) {
                    EXPECT_FALSE(k.build(endSide));
                    EXPECT_TRUE(olvek::CornerBeyondElement());
                    EXPECT_EQ(describe(modOffset.gOffsetChain), source);
                    EXPECT_EQ(describe(endSide ? modOffset.gOffsetAfterKept
                                               : modOffset.gOffsetBeforeKept),
                              "none");
                    continue;
                }
                ASSERT_TRUE(k.build(endSide));
                EXPECT_FALSE(olvek::CornerBeyondElement());
                EXPECT_EQ(
                    describe(endSide ? modOffset.gOffsetAfterKept : modOffset.gOffsetBeforeKept),
                    kept);
                // The chosen element stays chosen for the next try.
                EXPECT_EQ(endSide ? modOffset.gOffsetEndIndex : modOffset.gOffsetStartIndex, index);
                const auto run = ChainPieces({modOffset.gOffsetBeforeKept, modOffset.gOffsetChain,
                                              modOffset.gOffsetAfterKept});
                ASSERT_GE(run.size(), 2u);
                ExpectOneRun(run);
                // The run goes from the far end of the picked chain's part to the stretch's far
                // end.
                namespace geo = hostsim::geo;
                const geo::Point3 from = endSide ? geo::Point3{c, 0, 0} : geo::Point3{-8, -4, 0};
                const geo::Point3 to = endSide ? geo::Point3{26, 14, 0} : geo::Point3{c, 10, 0};
                EXPECT_LT(geo::distance(geo::startPoint(run.front()), from), 1e-6);
                EXPECT_LT(geo::distance(geo::endPoint(run.back()), to), 1e-6);
            }
}

} // namespace
