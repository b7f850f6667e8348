// The host's geometric curves, chain utility and geometry utility as the add-in calls them.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/geometry_objects.h"
#include "korven/constants.h"
#include "korven/host_classes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korven;
using hostsim::Xyz;
namespace geo = hostsim::geo;

namespace {

// Error number that failsWithEFail compares against HostError::number(); the cast turns the
// unsigned hex literal into the signed 32-bit value it is compared with.
constexpr int32_t kEFail = static_cast<int32_t>(0x80004005);

// Each test gets a fresh fixture. Members are initialised in declaration order, so the temporary
// machine exists before makeHost runs. Curves, points and chains are built on their own HostCore,
// not on the host's, while the utilities come from createObject.
class HostUtilities : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::HostCore> core = std::make_shared<hostsim::HostCore>();

    // Builds a straight curve from a to b; both ends are first converted to the host's point type.
    Ref<IGeometry> segment(Xyz a, Xyz b) {
        return hostsim::makeCurve(core, geo::Segment{hostsim::toPoint(a), hostsim::toPoint(b)});
    }
    // Counter-clockwise in XY, degrees.
    Ref<IGeometry> arc(Xyz centre, double radius, double from, double to) {
        // The arc's U and V axes are world X and Y, so angles count from +X towards +Y, and the
        // degrees are turned into radians: arc({0,0,0}, 2, 0, 180) is the upper half circle from
        // (2,0) to (-2,0).
        return hostsim::makeCurve(core, geo::Arc{hostsim::toPoint(centre),
                                                 radius,
                                                 {1, 0, 0},
                                                 {0, 1, 0},
                                                 from * geo::kPi / 180,
                                                 to * geo::kPi / 180});
    }
    // Points made here always lie in the z = 0 plane.
    Ref<IGeoPoint> point(double x, double y) {
        return std::make_shared<hostsim::SimGeoPoint>(core, Xyz{x, y, 0});
    }
    static Xyz at(const Ref<IGeoPoint> &p) { return {p->X(), p->Y(), p->Z()}; }
    // Euclidean distance from a host point to q; every position check below compares it to 0
    // within a tolerance.
    static double dist(const Ref<IGeoPoint> &p, Xyz q) { return hostsim::length(at(p) - q); }
    Ref<IChainGeometry> chain(std::vector<hostsim::ChainElement> elements) {
        return std::make_shared<hostsim::SimChainGeometry>(core, std::move(elements));
    }
    // Measures the chain through its elements; this works because every chain in these tests comes
    // from chain() as a SimChainGeometry.
    static double lengthOf(const Ref<IChainGeometry> &c) {
        auto sim = std::dynamic_pointer_cast<hostsim::SimChainGeometry>(c);
        return geo::length(hostsim::toChain(sim->elements()));
    }
};

TEST_F(HostUtilities, IntersectGivesEveryMeetingPointFromIndexZero) {
    auto utility = createObject<IGeometryUtility>(kClassGeometryUtility);
    struct Row {
        const char *name;
        Ref<IGeometry> a, b;
        std::size_t points;
    };
    // Worked cases: the line y = 0 crosses the radius-2 circle at (-2,0) and (2,0); the diagonals
    // cross at (1,1); segments that only share the end (1,0) still meet once; the line y = 2
    // touches the upper half circle only at (0,2); parallel segments one apart give none.
    const Row rows[] = {
        {"SegmentThroughArcTwice", segment({-3, 0, 0}, {3, 0, 0}), arc({0, 0, 0}, 2, 0, 360), 2},
        {"SegmentsCrossOnce", segment({0, 0, 0}, {2, 2, 0}), segment({0, 2, 0}, {2, 0, 0}), 1},
        {"TouchingAtAnEnd", segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 5, 0}), 1},
        {"TangentToAnArc", segment({-3, 2, 0}, {3, 2, 0}), arc({0, 0, 0}, 2, 0, 180), 1},
        {"Apart", segment({0, 0, 0}, {1, 0, 0}), segment({0, 1, 0}, {1, 1, 0}), 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // The result is indexed from 0 and its size is the number of meeting points; each entry
        // must be a real point.
        const auto found = utility->Intersect(r.a, r.b);
        EXPECT_EQ(found.size(), r.points);
        for (const auto &p : found)
            EXPECT_NE(p, nullptr);
    }
    // A point is not a curve, so the call must throw HostError rather than return an empty result.
    EXPECT_THROW(utility->Intersect(query<IGeometry>(point(0, 0)), segment({}, {1, 0, 0})),
                 HostError);
}

TEST_F(HostUtilities, CornerCallsGiveThreePiecesOrFailWithEFail) {
    auto utility = createObject<IGeometryUtility>(kClassGeometryUtility);
    //  F: (0,0)-(4,0) stops short of S: (5,1)-(5,5); the corner is at (5,0).
    auto f = segment({0, 0, 0}, {4, 0, 0});
    auto s = segment({5, 1, 0}, {5, 5, 0});
    auto mf = point(2, 0), ms = point(5, 3);
    // Radius 0 gives a sharp trim: F is extended to end at (5,0), S is extended to start there,
    // and the third piece joining them has length 0. In these checks index 0 is the piece from F,
    // 1 the piece from S and 2 the corner piece.
    const auto trim = utility->Fillet(f, mf, s, ms, 0);
    ASSERT_EQ(trim.size(), 3u);
    EXPECT_NEAR(query<ICurve>(trim[2])->Length(), 0, 1e-12);
    EXPECT_NEAR(dist(query<ICurve>(trim[0])->ExtremityPoint(2), {5, 0, 0}), 0, 1e-9);
    EXPECT_NEAR(dist(query<ICurve>(trim[1])->ExtremityPoint(1), {5, 0, 0}), 0, 1e-9);
    // With radius 1 the corner piece is an arc of that radius.
    const auto round = utility->Fillet(f, mf, s, ms, 1);
    ASSERT_EQ(round.size(), 3u);
    EXPECT_EQ(round[2]->GeometryType(), krvGeometryTypeArc);
    EXPECT_NEAR(query<IGeoArc>(round[2])->Radius(), 1, 1e-9);
    // Cutting 1 back along F and 2 up along S joins (4,0) to (5,2): sqrt(1 + 4) = sqrt(5).
    const auto cut = utility->ChamferDistances(f, mf, 1, s, ms, 2);
    ASSERT_EQ(cut.size(), 3u);
    EXPECT_NEAR(query<ICurve>(cut[2])->Length(), std::sqrt(5.0), 1e-9);
    // A 45-degree cut starting 1 before the corner runs from (4,0) to (5,1), length sqrt(2).
    const auto angled = utility->ChamferAngle(f, mf, 1, 45, s, ms);
    ASSERT_EQ(angled.size(), 3u);
    EXPECT_NEAR(query<ICurve>(angled[2])->Length(), std::sqrt(2.0), 1e-9);

    // True only when the call throws HostError carrying kEFail; returning normally, or a HostError
    // with another number, gives false, and any other exception type passes through.
    auto failsWithEFail = [](auto call) {
        try {
            call();
        } catch (const HostError &e) {
            return e.number() == kEFail;
        }
        return false;
    };
    // At 0 degrees the cut runs along F's own line and never reaches S.
    EXPECT_TRUE(failsWithEFail([&] { utility->ChamferAngle(f, mf, 1, 0, s, ms); }));
    EXPECT_TRUE(failsWithEFail([&] { utility->ChamferAngle(f, mf, 1, 80, s, ms); })) // misses
        << "a steep cut from 1 before the corner meets S's line 5.7 up, past S's end at 5";
    EXPECT_TRUE(failsWithEFail([&] { utility->Fillet(f, mf, s, ms, 10); }));
    auto parallel = segment({0, 1, 0}, {4, 1, 0});
    // Parallel segments have no corner between them.
    EXPECT_TRUE(failsWithEFail([&] { utility->Fillet(f, mf, parallel, point(2, 1), 0); }));
}

TEST_F(HostUtilities, LineAtAngleStartsAtThePointFromTheActivePlanesU) {
    auto utility = createObject<IGeometryUtility>(kClassGeometryUtility);
    auto p = point(1, 2);
    // A null result fails the ASSERT below instead of crashing later. At π/2 in the default plane
    // the line of length 1000 runs from p along world Y, ending at (1,1002).
    auto line =
        query<IGeoSegment>(utility->LineAtAngle(query<IGeometry>(p), geo::kPi / 2, 1000, p));
    ASSERT_TRUE(line);
    EXPECT_NEAR(dist(line->StartPoint(), {1, 2, 0}), 0, 1e-12);
    EXPECT_NEAR(dist(line->EndPoint(), {1, 1002, 0}), 0, 1e-9);
    // In a plane whose U runs along world Y, angle 0 follows world Y.
    auto &d = host->newDocument()->data();
    // U of this plane is world Y, so angle 0 now runs along +Y: length 10 from (1,2) ends at
    // (1,12).
    d.activeWorkPlane = d.addWorkPlane("Side", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    line = query<IGeoSegment>(utility->LineAtAngle(query<IGeometry>(p), 0, 10, p));
    EXPECT_NEAR(dist(line->EndPoint(), {1, 12, 0}), 0, 1e-9);
    // A length of 0 is refused.
    EXPECT_THROW(utility->LineAtAngle(query<IGeometry>(p), 0, 0, p), HostError);
}

TEST_F(HostUtilities, ChainUtilityMovesTheStartMeasuresAndTrims) {
    auto utility = createObject<IChainUtility>(kClassChainUtility);
    //  4 x 2 rectangle, perimeter 12, from (0,0) counter-clockwise.
    auto rect = chain(hostsim::polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}));
    // The rectangle's sides are 4, 2, 4 and 2, so parameters run from 0 to 12. Moving the start to
    // (1,0) splits the first side into (1,0)-(4,0), now first, and (0,0)-(1,0), now last; start
    // and end of the closed chain both sit at (1,0) and the length stays 12.
    auto moved = utility->SetStartPoint(rect, point(1, 0));
    EXPECT_EQ(moved->Count(), 5); // the first side split in two
    EXPECT_NEAR(dist(moved->ExtremityPoint(1), {1, 0, 0}), 0, 1e-12);
    EXPECT_NEAR(dist(moved->ExtremityPoint(2), {1, 0, 0}), 0, 1e-12);
    EXPECT_NEAR(lengthOf(moved), 12, 1e-9);
    // The parameter is the length along the chain from its start: (4,1) is 1 up the second side,
    // so 4 + 1 = 5. A point off the chain, such as (5,1), is measured at its nearest point on it.
    EXPECT_NEAR(utility->ParameterAtPoint(rect, point(4, 1)), 5, 1e-12);
    EXPECT_NEAR(utility->ParameterAtPoint(rect, point(5, 1)), 5, 1e-12); // its foot

    struct Row {
        double t;
        int32_t end;
        double kept;
    };
    // End 2 keeps the part from the start to t and end 1 the part from t to the end: t = 5 keeps 5
    // or 12 - 5 = 7, t = 4 with end 2 keeps the first side, and t = 0.5 with end 1 keeps 11.5.
    for (const Row r : {Row{5, 2, 5}, Row{5, 1, 7}, Row{4, 2, 4}, Row{0.5, 1, 11.5}}) {
        auto part = utility->TrimAtParameter(rect, r.t, r.end);
        EXPECT_NEAR(lengthOf(part), r.kept, 1e-9) << r.t << " " << r.end;
    }
    // Only ends 1 and 2 are accepted.
    EXPECT_THROW(utility->TrimAtParameter(rect, 5, 3), HostError);
    EXPECT_THROW(utility->TrimAtParameter(rect, 12, 1), HostError); // nothing left
    auto open = chain(hostsim::polyline({{0, 0, 0}, {4, 0, 0}}));
    // An open chain has no start that can move along it, so the call throws.
    EXPECT_THROW(utility->SetStartPoint(open, point(1, 0)), HostError);

    // The extended interface repeats the three calls with one more argument; -1 gives the same
    // results as the plain calls, while 0 and 1 are refused in the cases tried here.
    auto ex = query<IChainUtilityEx>(utility);
    ASSERT_TRUE(ex);
    EXPECT_NEAR(ex->ParameterAtPoint(rect, point(4, 1), -1), 5, 1e-12);
    EXPECT_NEAR(lengthOf(ex->TrimAtParameter(rect, 5, 2, -1)), 5, 1e-9);
    EXPECT_EQ(ex->SetStartPoint(rect, point(1, 0), -1)->Count(), 5);
    EXPECT_THROW(ex->ParameterAtPoint(rect, point(4, 1), 0), HostError);
    EXPECT_THROW(ex->TrimAtParameter(rect, 5, 2, 1), HostError);
}

TEST_F(HostUtilities, ChainGeometryIsClearedAndFilledSegmentBySegment) {
    auto rect = chain(hostsim::polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}));
    // For this axis-aligned rectangle Measure1 and Measure2 come out as its side lengths 4 and 2.
    EXPECT_NEAR(rect->Measure1(), 4, 1e-12);
    EXPECT_NEAR(rect->Measure2(), 2, 1e-12);
    auto copy = chain({});
    // Items are numbered from 1 to Count(); adding them in order rebuilds the four sides.
    for (int32_t i = 1; i <= rect->Count(); ++i)
        copy->Add(rect->Item(i));
    EXPECT_EQ(copy->Count(), 4);
    copy->Clear();
    EXPECT_EQ(copy->Count(), 0);
    copy->Add(segment({0, 0, 0}, {1, 0, 0}));
    // The second segment starts at (2,0), away from the chain's end (1,0), so Add reverses it to
    // run (1,0)-(2,0) and the chain now ends at (2,0).
    copy->Add(segment({2, 0, 0}, {1, 0, 0})); // the other way round: turned
    EXPECT_NEAR(dist(copy->ExtremityPoint(2), {2, 0, 0}), 0, 1e-12);
    // A segment touching neither end of the chain is refused and the chain keeps its two elements.
    EXPECT_THROW(copy->Add(segment({5, 5, 0}, {6, 5, 0})), HostError);
    EXPECT_EQ(copy->Count(), 2);
}

TEST_F(HostUtilities, CurvesProjectMeasureAndMoveTheirEnds) {
    auto seg = query<ICurve>(segment({0, 0, 0}, {10, 0, 0}));
    // The middle extremity lies halfway along: (5,0) for a segment of length 10.
    EXPECT_NEAR(dist(seg->ExtremityPoint(krvCurveExtremityMiddle), {5, 0, 0}), 0, 1e-12);
    // Extremity 4 is out of range and throws.
    EXPECT_THROW(seg->ExtremityPoint(4), HostError);
    // The parameter is the distance from the start to the foot of the perpendicular: (3,7) drops
    // to (3,0), giving 3.
    EXPECT_NEAR(seg->ParameterAtPoint(point(3, 7)), 3, 1e-12);
    struct Row {
        const char *name;
        double x, y, tol1, tol2;
        bool projects;
        Xyz foot;
    };
    // tol1 limits how far past an end the foot may fall and tol2 how far aside the point may lie:
    // (4,1) is 1 aside, within 2; (4,3) is 3 aside; (10.3,1) is 0.3 past the end, within 0.5, so
    // its foot is the end (10,0); (11,0) is 1 past.
    const Row rows[] = {
        {"Inside", 4, 1, 0.5, 2, true, {4, 0, 0}},
        {"TooFarAside", 4, 3, 0.5, 2, false, {}},
        {"JustBeyondTheEnd", 10.3, 1, 0.5, 2, true, {10, 0, 0}},
        {"FarBeyondTheEnd", 11, 0, 0.5, 2, false, {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        Ref<IGeoPoint> foot;
        EXPECT_EQ(seg->ProjectPoint(point(r.x, r.y), r.tol1, r.tol2, foot), r.projects);
        if (r.projects) {
            ASSERT_TRUE(foot);
            EXPECT_NEAR(dist(foot, r.foot), 0, 1e-12);
        } else {
            // When the projection fails the out-parameter stays null.
            EXPECT_FALSE(foot);
        }
    }
    seg->SetExtremityPoint(point(12, 3), krvCurveExtremityEnd);
    // The length is 12 rather than the 12.37 of (0,0)-(12,3), so only the part of the new point
    // along the segment's line is used.
    EXPECT_NEAR(seg->Length(), 12, 1e-12);
    // A point before the start would reverse the segment; the call throws and the segment keeps
    // its length 12.
    EXPECT_THROW(seg->SetExtremityPoint(point(-1, 0), krvCurveExtremityEnd), HostError);
    EXPECT_NEAR(seg->Length(), 12, 1e-12);

    //  A half circle of radius 2: its start angle moved to 90 degrees keeps the end at 180.
    auto half = arc({0, 0, 0}, 2, 0, 180);
    auto geoArc = query<IGeoArc>(half);
    geoArc->setStartAngle(geo::kPi / 2);
    // From π/2 to π on radius 2 is a quarter circle: 2π·2/4 = π.
    EXPECT_NEAR(query<ICurve>(half)->Length(), geo::kPi, 1e-12);
    // A full turn past the start gives a span of 2π, so the length is 2·2π = 4π, and the start
    // point at π/2 is (0,2).
    geoArc->setEndAngle(geoArc->StartAngle() + 2 * geo::kPi);
    EXPECT_NEAR(query<ICurve>(half)->Length(), 4 * geo::kPi, 1e-12);
    EXPECT_NEAR(dist(query<ICurve>(half)->ExtremityPoint(1), {0, 2, 0}), 0, 1e-12);
    // A full turn now: a circle.
    EXPECT_EQ(half->GeometryType(), krvGeometryTypeCircle);
    // A span of a full turn is reported as a circle, and a clone keeps that type.
    EXPECT_EQ(half->Clone()->GeometryType(), krvGeometryTypeCircle);
    EXPECT_EQ(query<IGeometry>(point(0, 0))->GeometryType(), krvGeometryTypePoint);
}

} // namespace
