// The chain and geometry members that walk and cut turning profiles: copies of chains and
// segments, inserting and replacing curves, the turn of a chain, trimming a curve between two
// points, signed angles, points and lines.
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

// Angles in the rows below are in radians; only the arc helper takes degrees.
constexpr double kPi = geo::kPi;

// Each test gets its own machine, host, geometry core and geometry utility. The helpers build
// curves, points and chains on that one core, so every object a test makes shares it.
class ChainEditingMembers : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::HostCore> core = std::make_shared<hostsim::HostCore>();
    Ref<IGeometryUtility> utility = createObject<IGeometryUtility>(kClassGeometryUtility);

    Ref<ICurve> segment(Xyz a, Xyz b) {
        return hostsim::makeCurve(core, geo::Segment{hostsim::toPoint(a), hostsim::toPoint(b)});
    }
    // Counter-clockwise in XY, degrees.
    Ref<ICurve> arc(Xyz centre, double radius, double from, double to) {
        // From 0 to 90 becomes 0 to pi/2. The X and Y axes as the arc's basis put it in the XY
        // plane.
        return hostsim::makeCurve(core, geo::Arc{hostsim::toPoint(centre),
                                                 radius,
                                                 {1, 0, 0},
                                                 {0, 1, 0},
                                                 from * kPi / 180,
                                                 to * kPi / 180});
    }
    Ref<IGeoPoint> point(double x, double y) {
        return std::make_shared<hostsim::SimGeoPoint>(core, Xyz{x, y, 0});
    }
    // Z defaults to 0, so the rows can give plane vectors with two numbers.
    Ref<IVector> vector(double x, double y, double z = 0) {
        auto v = createObject<IVector>(kClassVector);
        v->SetXYZ(x, y, z);
        return v;
    }
    Ref<IChainGeometry> chain(std::vector<hostsim::ChainElement> elements) {
        return std::make_shared<hostsim::SimChainGeometry>(core, std::move(elements));
    }
    // The coordinates are copied into an Xyz so that near() and subtraction can compare them.
    static Xyz at(const Ref<IGeoPoint> &p) { return {p->X(), p->Y(), p->Z()}; }
    static double dist(const Ref<IGeoPoint> &p, Xyz q) { return hostsim::length(at(p) - q); }
    // In these tests extremity 1 is a curve's start and extremity 2 its end.
    static Xyz startOf(const Ref<ICurve> &c) { return at(c->ExtremityPoint(1)); }
    static Xyz endOf(const Ref<ICurve> &c) { return at(c->ExtremityPoint(2)); }
};

bool near(Xyz a, Xyz b) {
    // An absolute distance tolerance, far tighter than the 1e-6 joining tolerance checked further
    // on.
    return hostsim::length(a - b) < 1e-9;
}

TEST_F(ChainEditingMembers, CloneInsertAndCurveEditACopyOfTheChainInPlace) {
    //  (0,0) -> (4,0) -> arc about (4,2) up to (6,2) ... an open chain of a segment and an arc.
    auto original = chain(
        {hostsim::segment({0, 0, 0}, {4, 0, 0}), hostsim::arc({4, 2, 0}, {4, 0, 0}, {6, 2, 0})});
    // Clone is reached through the chain base, and its result is queried back as chain geometry.
    auto base = query<IChainBase>(original);
    ASSERT_TRUE(base);
    auto copy = query<IChainGeometry>(base->Clone());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);

    // Two copies of the arc go in before it: no joint is checked while the pieces are set.
    auto arcSegment = copy->Item(2);
    // Each Insert at 2 pushes whatever was at 2 one place on, so after both calls the order is
    // segment, copy, copy, original arc.
    copy->Insert(2, arcSegment->Copy());
    copy->Insert(2, arcSegment->Copy());
    ASSERT_EQ(copy->Count(), 4);
    // The clone has its own element list: growing it leaves the original at two.
    EXPECT_EQ(original->Count(), 2);
    // The segment taken before the insertion is still the arc, now the fourth.
    auto middle = point(4 + std::sqrt(2.0), 2 - std::sqrt(2.0)), end = point(6, 2);
    // The keep point (5.9,1.1) lies at about -25 degrees, so the kept part runs from the middle
    // point to the end. Setting it through the handle taken earlier changes element 4 of the copy.
    arcSegment->setCurve(utility->TrimCurve(arcSegment->Curve(), point(5.9, 1.1),
                                            query<IGeometry>(middle), middle, query<IGeometry>(end),
                                            end));
    EXPECT_TRUE(near(startOf(copy->Item(4)->Curve()), {4 + std::sqrt(2.0), 2 - std::sqrt(2.0), 0}));
    EXPECT_TRUE(near(startOf(copy->Item(2)->Curve()), {4, 0, 0})) << "the copies are untouched";
    EXPECT_TRUE(near(startOf(original->Item(2)->Curve()), {4, 0, 0})) << "the original too";

    // A copy of a segment belongs to no chain: setting its curve changes no chain.
    auto loose = copy->Item(1)->Copy();
    loose->setCurve(segment({0, 0, 0}, {1, 0, 0}));
    // The copy's first element still ends at (4,0).
    EXPECT_TRUE(near(endOf(copy->Item(1)->Curve()), {4, 0, 0}));
    // Clearing keeps the segments handed out whole, and Count + 1 appends.
    copy->Clear();
    EXPECT_EQ(copy->Count(), 0);
    EXPECT_TRUE(near(endOf(loose->Curve()), {1, 0, 0}));
    // Into an empty chain, index 1 is Count + 1.
    copy->Insert(1, loose);
    copy->Insert(2, segment({1, 0, 0}, {1, 1, 0}));
    EXPECT_TRUE(near(at(copy->ExtremityPoint(2)), {1, 1, 0}));
    // With two elements, 3 is the highest index Insert takes.
    EXPECT_THROW(copy->Insert(4, loose), HostError);
    // Indices are one-based, so 0 is rejected.
    EXPECT_THROW(copy->Insert(0, loose), HostError);
    // Only a chain segment can be inserted; a point is refused.
    EXPECT_THROW(copy->Insert(1, query<IUnknown>(point(0, 0))), HostError);
}

TEST_F(ChainEditingMembers, DocumentChainElementsGiveLooseCopies) {
    auto &d = host->newDocument()->data();
    // The polygon closes on itself, so three corners give three elements.
    const int32_t key =
        d.addFeatureChain("Profile", hostsim::polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}));
    auto doc = host->ActiveDocument();
    // The feature chain is looked up by the key the document data returned.
    auto chainGeometry = doc->FeatureChains()->Item(Variant(key));
    auto geometry = query<IGraphicObject>(chainGeometry)->ChainGeometry();
    auto copy = geometry->Item(1)->Copy();
    copy->setCurve(segment({0, 0, 0}, {9, 0, 0}));
    // Editing a copy of a document chain's element leaves the document chain as it was.
    EXPECT_TRUE(near(endOf(geometry->Item(1)->Curve()), {4, 0, 0}));
    auto cloned = query<IChainGeometry>(query<IChainBase>(geometry)->Clone());
    ASSERT_TRUE(cloned);
    EXPECT_EQ(cloned->Count(), 3);
}

TEST_F(ChainEditingMembers, DirectionTellsTheTurnAndReverseLeavesItsArgument) {
    auto chainUtility = createObject<IChainUtility>(kClassChainUtility);
    auto ccw = chain(hostsim::polygon({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}));
    // Reverse returns a new chain. The checks after the loop show that its argument still runs
    // from (0,0) to (4,0) first.
    auto cw = chainUtility->Reverse(ccw);
    struct Row {
        const char *name;
        Ref<IChainGeometry> chain;
        int32_t direction;
    };
    // A half disc above the axis, drawn over the top from (10,0) to (-10,0) and back.
    auto halfDisc = chain({hostsim::arc({0, 0, 0}, {10, 0, 0}, {-10, 0, 0}),
                           hostsim::segment({-10, 0, 0}, {10, 0, 0})});
    const Row rows[] = {
        {"CounterClockwise", ccw, krvChainDirectionCounterClockwise},
        {"Reversed", cw, krvChainDirectionClockwise},
        {"ArcAndChord", halfDisc, krvChainDirectionCounterClockwise},
        {"ArcAndChordReversed", chainUtility->Reverse(halfDisc), krvChainDirectionClockwise},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each reversed row must report the opposite turn of its source.
        EXPECT_EQ(chainUtility->Direction(r.chain), r.direction);
    }
    EXPECT_TRUE(near(at(ccw->ExtremityPoint(1)), {0, 0, 0}));
    EXPECT_TRUE(near(at(ccw->Item(1)->Curve()->ExtremityPoint(2)), {4, 0, 0}));
    // The reversed rectangle runs (0,0) to (0,2) to (4,2) to (4,0) and back, so its first element
    // ends at (0,2).
    EXPECT_TRUE(near(at(cw->Item(1)->Curve()->ExtremityPoint(2)), {0, 2, 0}));
    // An open polyline has no turn to report, so Direction throws.
    EXPECT_THROW(chainUtility->Direction(chain(hostsim::polyline({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}}))),
                 HostError);
}

TEST_F(ChainEditingMembers, TrimCurveKeepsThePartBetweenTheLimitsThatHoldsThePoint) {
    struct Row {
        const char *name;
        Ref<ICurve> curve;
        Xyz keep, a, b;
        bool made;
        Xyz start, end, middle;
    };
    // About 7.071, so (h,h) and (-h,h) are the 45 and 135 degree points of the radius-10 circle.
    const double h = std::sqrt(0.5) * 10;
    // The kept part follows the curve's own direction whatever order the limits come in.
    // SegmentMiddle gives limits 7 then 2 and gets a part from (2,0) to (7,0), midpoint (4.5,0).
    // For an arc, the choice is made on the whole circle, so ArcOtherSide returns the lower half,
    // which the original arc never covered.
    const Row rows[] = {
        // (0,0)----(10,0): the middle stretch, whichever limit comes first.
        {"SegmentMiddle",
         segment({0, 0, 0}, {10, 0, 0}),
         {5, 1, 0},
         {7, 0, 0},
         {2, 0, 0},
         true,
         {2, 0, 0},
         {7, 0, 0},
         {4.5, 0, 0}},
        {"SegmentToItsOwnEnds",
         segment({0, 0, 0}, {10, 0, 0}),
         {5, 0, 0},
         {0, 0, 0},
         {10, 0, 0},
         true,
         {0, 0, 0},
         {10, 0, 0},
         {5, 0, 0}},
        {"SegmentPointOutside",
         segment({0, 0, 0}, {10, 0, 0}),
         {9, 0, 0},
         {2, 0, 0},
         {7, 0, 0},
         false,
         {},
         {},
         {}},
        // The upper half circle of radius 10 cut at its top: the half that holds the point.
        {"HalfArcRightQuarter",
         arc({0, 0, 0}, 10, 0, 180),
         {h, h, 0},
         {10, 0, 0},
         {0, 10, 0},
         true,
         {10, 0, 0},
         {0, 10, 0},
         {h, h, 0}},
        {"HalfArcLeftQuarter",
         arc({0, 0, 0}, 10, 0, 180),
         {-h, h, 0},
         {0, 10, 0},
         {-10, 0, 0},
         true,
         {0, 10, 0},
         {-10, 0, 0},
         {-h, h, 0}},
        {"ArcToItsOwnEnds",
         arc({0, 0, 0}, 10, 0, 180),
         {0, 10, 0},
         {-10, 0, 0},
         {10, 0, 0},
         true,
         {10, 0, 0},
         {-10, 0, 0},
         {0, 10, 0}},
        // Of a circle's two arcs between the limits, the lower one holds the point.
        {"ArcOtherSide",
         arc({0, 0, 0}, 10, 0, 180),
         {0, -10, 0},
         {-10, 0, 0},
         {10, 0, 0},
         true,
         {-10, 0, 0},
         {10, 0, 0},
         {0, -10, 0}},
        {"PointOnALimit",
         arc({0, 0, 0}, 10, 0, 180),
         {10, 0, 0},
         {10, 0, 0},
         {0, 10, 0},
         false,
         {},
         {},
         {}},
        {"LimitsMeet",
         arc({0, 0, 0}, 10, 0, 180),
         {0, 10, 0},
         {10, 0, 0},
         {10, 0, 0},
         false,
         {},
         {},
         {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Each limit is passed twice, as a geometry and as the point where the cut falls.
        auto a = point(r.a.x, r.a.y), b = point(r.b.x, r.b.y);
        auto call = [&] {
            return utility->TrimCurve(r.curve, point(r.keep.x, r.keep.y), query<IGeometry>(a), a,
                                      query<IGeometry>(b), b);
        };
        // These rows have the keep point outside both parts, on a limit, or with the two limits at
        // one place; each throws instead of returning a part.
        if (!r.made) {
            EXPECT_THROW(call(), HostError);
            continue;
        }
        auto part = call();
        EXPECT_TRUE(near(startOf(part), r.start));
        EXPECT_TRUE(near(endOf(part), r.end));
        // The middle extremity is checked as well, so a part that took the wrong way round between
        // the same end points would fail.
        EXPECT_TRUE(near(at(part->ExtremityPoint(krvCurveExtremityMiddle)), r.middle));
    }
    // A clockwise arc stays clockwise: its start is still where it starts.
    auto clockwise = hostsim::makeCurve(
        core, geo::reversed(geo::Piece{geo::Arc{{0, 0, 0}, 10, {1, 0, 0}, {0, 1, 0}, 0, kPi}}));
    auto a = point(-10, 0), top = point(0, 10);
    auto part = utility->TrimCurve(clockwise, point(-h, h), query<IGeometry>(a), a,
                                   query<IGeometry>(top), top);
    // The trimmed part starts at (-10,0), the end it had before, so it is not turned back to
    // counter-clockwise.
    EXPECT_TRUE(near(startOf(part), {-10, 0, 0}));
    EXPECT_TRUE(near(endOf(part), {0, 10, 0}));
}

TEST_F(ChainEditingMembers, PointAtParameterCountsLengthFromTheStart) {
    struct Row {
        const char *name;
        Ref<ICurve> curve;
        double parameter;
        Xyz expected;
    };
    const Row rows[] = {
        {"SegmentMiddle", segment({0, 0, 0}, {10, 0, 0}), 5, {5, 0, 0}},
        {"SegmentBeyondItsEnd", segment({0, 0, 0}, {10, 0, 0}), 12, {12, 0, 0}},
        {"QuarterArcMiddle",
         arc({0, 0, 0}, 2, 0, 90),
         kPi / 2,
         {std::sqrt(2.0), std::sqrt(2.0), 0}},
        {"QuarterArcEnd", arc({0, 0, 0}, 2, 0, 90), kPi, {0, 2, 0}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(near(at(r.curve->PointAtParameter(r.parameter)), r.expected));
        // ParameterAtPoint must invert PointAtParameter, checked at half of each parameter.
        EXPECT_NEAR(r.curve->ParameterAtPoint(r.curve->PointAtParameter(r.parameter / 2)),
                    r.parameter / 2, 1e-9);
    }
    // A full 360 degree sweep is reported as a circle; one degree short it is still an arc.
    EXPECT_EQ(query<IGeometry>(arc({0, 0, 0}, 2, 0, 360))->GeometryType(), krvGeometryTypeCircle);
    EXPECT_EQ(query<IGeometry>(arc({0, 0, 0}, 2, 0, 359))->GeometryType(), krvGeometryTypeArc);
}

TEST_F(ChainEditingMembers, AngleBetweenIsSignedCounterClockwiseAndPiWhenOpposite) {
    struct Row {
        const char *name;
        Xyz first, second;
        double angle;
    };
    const Row rows[] = {
        {"Same", {-1, 0, 0}, {-3, 0, 0}, 0},
        {"QuarterLeft", {-1, 0, 0}, {0, -2, 0}, kPi / 2},
        {"QuarterRight", {-1, 0, 0}, {0, 2, 0}, -kPi / 2},
        {"OppositeAlongX", {-1, 0, 0}, {5, 0, 0}, kPi},
        {"OppositeAlongY", {0, -1, 0}, {0, 1, 0}, kPi},
        {"SlightlyClockwiseOfOpposite", {1, 0, 0}, {-1, 1e-7, 0}, kPi - 1e-7},
        {"SlightlyCounterClockwiseOfOpposite", {1, 0, 0}, {-1, -1e-7, 0}, -(kPi - 1e-7)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_NEAR(
            utility->AngleBetween(vector(r.first.x, r.first.y), vector(r.second.x, r.second.y)),
            r.angle, 1e-12);
    }
    // A zero vector has no direction, so AngleBetween throws.
    EXPECT_THROW(utility->AngleBetween(vector(0, 0), vector(1, 0)), HostError);
}

TEST_F(ChainEditingMembers, PointsAndVectorsAreSetWhole) {
    auto v = vector(3, 4);
    // (3,4) has length 5, hence 0.6 and 0.8.
    v->Normalize();
    EXPECT_NEAR(v->X(), 0.6, 1e-15);
    EXPECT_NEAR(v->Y(), 0.8, 1e-15);
    EXPECT_THROW(vector(0, 0)->Normalize(), HostError);

    auto p = createObject<IGeoPoint>(kClassGeoPoint);
    p->SetXYZ(1, 2, 3);
    EXPECT_TRUE(near(at(p), {1, 2, 3}));
    struct Row {
        const char *name;
        Xyz other;
        bool coincident;
    };
    // The joining tolerance, 1e-6.
    const Row rows[] = {
        {"Same", {1, 2, 3}, true},
        {"WithinTheTolerance", {1 + 0.9e-6, 2, 3}, true},
        {"BeyondIt", {1, 2 + 2e-6, 3}, false},
    };
    for (const Row &r : rows) {
        auto q = createObject<IGeoPoint>(kClassGeoPoint);
        q->SetXYZ(r.other.x, r.other.y, r.other.z);
        EXPECT_EQ(p->IsCoincident(q), r.coincident) << r.name;
    }
}

TEST_F(ChainEditingMembers, LinesMeetSegmentsAndArcsWhereverTheyRun) {
    auto line = createObject<IGeoLine>(kClassGeoLine);
    // A new line starts at the origin, pointing along X.
    EXPECT_TRUE(near(at(line->Point()), {0, 0, 0}));
    EXPECT_NEAR(line->Direction()->X(), 1, 0);
    EXPECT_EQ(query<IGeometry>(line)->GeometryType(), krvGeometryTypeLine);
    // A zero vector cannot be a line's direction.
    EXPECT_THROW(line->setDirection(vector(0, 0)), HostError);
    // The line Y = 5, walking towards -X from (20,5): unbounded both ways.
    line->setPoint(point(20, 5));
    line->setDirection(vector(-1, 0));
    struct Row {
        const char *name;
        Ref<ICurve> curve;
        std::vector<Xyz> points;
    };
    const Row rows[] = {
        {"SegmentAcross", segment({0, 0, 0}, {0, 10, 0}), {{0, 5, 0}}},
        {"SegmentBehindTheStart", segment({30, 0, 0}, {30, 10, 0}), {{30, 5, 0}}},
        {"SegmentEndingOnIt", segment({3, 0, 0}, {3, 5, 0}), {{3, 5, 0}}},
        {"SegmentShortOfIt", segment({3, 0, 0}, {3, 4.9, 0}), {}},
        {"SegmentAlongIt", segment({0, 5, 0}, {9, 5, 0}), {}},
        {"SegmentParallel", segment({0, 6, 0}, {9, 6, 0}), {}},
        // Ordered along the line's direction: the right one first.
        {"ArcTwice",
         arc({0, 0, 0}, 10, 0, 180),
         {{std::sqrt(75.0), 5, 0}, {-std::sqrt(75.0), 5, 0}}},
        {"ArcOnce", arc({0, 0, 0}, 10, 0, 90), {{std::sqrt(75.0), 5, 0}}},
        {"ArcTouching", arc({0, 0, 0}, 5, 0, 180), {{0, 5, 0}}},
        {"ArcBelow", arc({0, 0, 0}, 10, 180, 360), {}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // Swapping the arguments must give the same points in the same order.
        for (const bool lineFirst : {true, false}) {
            const auto found =
                lineFirst ? utility->Intersect(query<IGeometry>(line), query<IGeometry>(r.curve))
                          : utility->Intersect(query<IGeometry>(r.curve), query<IGeometry>(line));
            ASSERT_EQ(found.size(), r.points.size());
            for (std::size_t i = 0; i < found.size(); ++i)
                EXPECT_TRUE(near(at(found[i]), r.points[i])) << i;
        }
    }
    auto other = createObject<IGeoLine>(kClassGeoLine); // the X axis
    // Turned to (1,1), it becomes the diagonal Y = X through the origin, which meets Y = 5 at
    // (5,5).
    other->setDirection(vector(1, 1));
    const auto crossing = utility->Intersect(query<IGeometry>(line), query<IGeometry>(other));
    ASSERT_EQ(crossing.size(), 1u);
    EXPECT_TRUE(near(at(crossing[0]), {5, 5, 0}));
}

} // namespace
