// The offset tool's geometry helpers: the working-chain append and its size limit, the
// intersection test, transient and document objects made from geometric ones, marker copies, end
// points, identity, and hiding on a hidden layer and back.
#include "chain_tools/offset_geometry.h"
#include "korven/host_error.h"
#include "shell/public_document.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_fixture.h"

#include <numbers>

namespace {

using namespace offset_test;
using hostsim::arc;
using hostsim::segment;
using korven::query;

// Fixture that adds two shortcuts over the shared offset fixture. Each test builds its document
// with `b` before calling open(). Tests that loop over cases make a fresh builder and reopen for
// every case, so no case sees another's objects.
class OffsetGeometryTest : public OffsetFixture {
protected:
    // Geometry of one element of the chain with that key. Elements are counted from 1, as the test
    // reading elements 1 to 5 shows, and the first element is the default.
    Ref<korven::IGeometry> geometryOf(int32_t key, int32_t index = 1) {
        return chain(key)->ElementGeometry(index);
    }
    // Number of feature chains in the open document. The append tests compare it with the single
    // source chain to see whether a working chain was made.
    int32_t chainCount() { return doc->FeatureChains()->Count(); }
};

// A piece is appended only when its size (a segment's length, an arc's radius) is above 0.00001.
TEST_F(OffsetGeometryTest, AppendLeavesOutPiecesOfTheMinimumSizeOrLess) {
    // With radius 0.5 and a sweep of 1e-7, this arc is only about 5e-8 long, far under the 0.00001
    // limit. The case still expects it appended, so arcs are judged by radius, not by length.
    const double tiny = 1e-7; // an arc's sweep far below the minimum size
    // Each case pairs one element with whether AddGeometryToChain should create the target chain
    // from it.
    const struct {
        const char *name;
        hostsim::ChainElement element;
        bool appended;
    } cases[] = {
        {"segment of exactly the minimum", segment({0, 0, 0}, {0.00001, 0, 0}), false},
        {"segment just longer", segment({0, 0, 0}, {0.0000101, 0, 0}), true},
        {"arc of radius 0.5 and a tiny sweep",
         arc({0, 0, 0}, {0.5, 0, 0}, {0.5 * std::cos(tiny), 0.5 * std::sin(tiny), 0}), true},
        {"arc of radius exactly the minimum", arc({0, 0, 0}, {0.00001, 0, 0}, {0, 0.00001, 0}),
         false},
    };
    // Every case gets a fresh builder and reopens, so the chain count below sees only that case's
    // source chain.
    for (const auto &c : cases) {
        b = support::DocumentBuilder();
        const int32_t key = b.chain("Source", {c.element});
        open();
        // The target starts null. AddGeometryToChain takes it by reference and creates the chain
        // only when the piece passes the size test.
        Ref<korven::IFeatureChain> target;
        olvek::AddGeometryToChain(target, geometryOf(key));
        EXPECT_EQ(target != nullptr, c.appended) << c.name;
        if (target) {
            EXPECT_EQ(target->Count(), 1) << c.name;
            EXPECT_TRUE(near(xyz(target->Extremity(korven::krvExtremityStart)), c.element.start))
                << c.name;
            EXPECT_TRUE(near(xyz(target->Extremity(korven::krvExtremityEnd)), c.element.end))
                << c.name;
        }
        // The source chain is always present, so 2 means exactly one chain was made and 1 means
        // none was.
        EXPECT_EQ(chainCount(), c.appended ? 2 : 1) << c.name;
    }
}

// A chain that is still Nothing comes into being with the first piece that passes, at that
// piece's own start; later pieces follow it.
TEST_F(OffsetGeometryTest, AppendCreatesTheChainAtTheFirstPieceThatPasses) {
    // The first segment is exactly 0.00001 long and is refused. The chain therefore starts at the
    // second segment's start, (0.00001,0,0). The arc, centred at (5,2,0), runs from (5,0,0) to
    // (7,2,0) and ends it.
    const int32_t key =
        b.chain("Source", {segment({0, 0, 0}, {0.00001, 0, 0}), segment({0.00001, 0, 0}, {5, 0, 0}),
                           arc({5, 2, 0}, {5, 0, 0}, {7, 2, 0})});
    open();
    Ref<korven::IFeatureChain> target;
    olvek::AddGeometryToChain(target, geometryOf(key, 1));
    // After the refused first piece the target is still null, which lets the second piece create
    // it at its own start.
    EXPECT_EQ(target, nullptr);
    olvek::AddGeometryToChain(target, geometryOf(key, 2));
    olvek::AddGeometryToChain(target, geometryOf(key, 3));
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Count(), 2);
    EXPECT_TRUE(near(xyz(target->Extremity(korven::krvExtremityStart)), {0.00001, 0, 0}));
    EXPECT_TRUE(near(xyz(target->Extremity(korven::krvExtremityEnd)), {7, 2, 0}));
    // The appended pieces are copies: the source chain is untouched.
    EXPECT_EQ(chain(key)->Count(), 3);
}

// A piece left out in the middle leaves no gap the chain refuses: the segment after it starts
// where the chain ends, an arc after it is bridged.
TEST_F(OffsetGeometryTest, ALeftOutPieceLeavesAChainThatHoldsTogether) {
    // Segments 2 and 4 are 0.000005 long, under the limit, so they are left out. Segment 3 then
    // starts at x 5.000005 where the chain ends at 5, and the arc starts at (9,0.000005,0) where
    // the chain ends at (9,0,0).
    const int32_t key = b.chain(
        "Source", {segment({0, 0, 0}, {5, 0, 0}), segment({5, 0, 0}, {5.000005, 0, 0}),
                   segment({5.000005, 0, 0}, {9, 0, 0}), segment({9, 0, 0}, {9, 0.000005, 0}),
                   arc({9, 2.000005, 0}, {9, 0.000005, 0}, {11, 2.000005, 0})});
    open();
    Ref<korven::IFeatureChain> target;
    // No append may throw, even though the pieces after a refused one do not meet the chain's end
    // exactly.
    for (int32_t i = 1; i <= 5; ++i)
        EXPECT_NO_THROW(olvek::AddGeometryToChain(target, geometryOf(key, i))) << i;
    ASSERT_NE(target, nullptr);
    // The first tiny segment is absorbed by the next; the second bridges to the arc.
    ASSERT_EQ(target->Count(), 4);
    // Only the first 23 characters are compared, covering the first two elements. The text for the
    // remaining elements is not checked here.
    EXPECT_EQ(describe(target).substr(0, 23), "(0,0)>(5,0) (5,0)>(9,0)");
    EXPECT_TRUE(near(xyz(target->Extremity(korven::krvExtremityEnd)), {11, 2.000005, 0}));
}

// Working chains are built from a chain's own elements and deleted again; the references follow.
TEST_F(OffsetGeometryTest, WorkingChainsAreMadeFromElementsAndDeleted) {
    // Element 2 is the arc, which starts at (5,0,0); the working chain made from it must start
    // there.
    const int32_t key =
        b.chain("Source", {segment({0, 0, 0}, {5, 0, 0}), arc({5, 2, 0}, {5, 0, 0}, {7, 2, 0})});
    // A drawn point stands in as the marker for DeleteMarker. It is the document's only point, so
    // the point count falls to 0 once it is deleted.
    const int32_t point = hostsim::addDrawnPoint(b.data, {1, 1, 0});
    open();
    Ref<korven::IFeatureChain> working;
    // Item takes its index through a Variant. Because working is null, AppendToWorkingChain
    // creates a new chain, which raises the chain count from 1 to 2.
    olvek::AppendToWorkingChain(working, chain(key)->Item(korven::Variant(2)));
    ASSERT_NE(working, nullptr);
    EXPECT_EQ(working->Count(), 1);
    EXPECT_TRUE(near(xyz(working->Extremity(korven::krvExtremityStart)), {5, 0, 0}));
    EXPECT_EQ(chainCount(), 2);

    auto marker = object(point);
    // Both deletes take their reference by reference and set it to null. The repeated calls at the
    // end therefore find nothing and must simply return.
    olvek::DeleteWorkingChain(working);
    olvek::DeleteMarker(marker);
    EXPECT_EQ(working, nullptr);
    EXPECT_EQ(marker, nullptr);
    EXPECT_EQ(chainCount(), 1);
    EXPECT_EQ(doc->Points()->Count(), 0);
    // Nothing to delete is no error.
    olvek::DeleteWorkingChain(working);
    olvek::DeleteMarker(marker);
}

// Arcs keep their turning sense and plane whatever the active plane: the new arc takes the
// geometric arc's axes.
TEST_F(OffsetGeometryTest, CreatedArcsTakeThePlaneOfTheGeometricArc) {
    // The optional fourth argument of arc is the normal. With (0,0,-1) the arc turns clockwise in
    // XY; with (1,0,0) it lies in the YZ plane.
    const struct {
        const char *name;
        hostsim::ChainElement element;
    } cases[] = {
        {"counterclockwise in XY", arc({0, 0, 0}, {3, 0, 0}, {0, 3, 0})},
        {"clockwise in XY", arc({0, 0, 0}, {0, 3, 0}, {3, 0, 0}, {0, 0, -1})},
        {"in the YZ plane", arc({0, 0, 0}, {0, 3, 0}, {0, 0, 3}, {1, 0, 0})},
    };
    // Each case runs twice. A transient arc must leave the document's arc count at 0, while a
    // document arc raises it to 1.
    for (const bool transient : {true, false}) {
        for (const auto &c : cases) {
            b = support::DocumentBuilder();
            const int32_t key = b.chain("Source", {c.element});
            open();
            auto geo = query<korven::IGeoArc>(geometryOf(key));
            auto made = olvek::CreateArc(geo, transient);
            ASSERT_NE(made, nullptr) << c.name;
            // Plane and turning sense are checked through the axes: the made arc's U and V must
            // equal the geometric arc's, component by component.
            auto u = geo->UAxis(), v = geo->VAxis();
            EXPECT_TRUE(near({made->Ux(), made->Uy(), made->Uz()}, xyz(u))) << c.name;
            EXPECT_TRUE(near({made->Vx(), made->Vy(), made->Vz()}, xyz(v))) << c.name;
            EXPECT_TRUE(near(xyz(made->Extremity(korven::krvExtremityStart)), c.element.start))
                << c.name;
            EXPECT_TRUE(near(xyz(made->Extremity(korven::krvExtremityEnd)), c.element.end))
                << c.name;
            EXPECT_EQ(doc->Arcs()->Count(), transient ? 0 : 1) << c.name;
        }
    }
}

// Transient and document objects are built with the same geometry; only document objects add to
// the point and segment counts.
TEST_F(OffsetGeometryTest, TransientObjectsStayOutOfTheDocument) {
    const int32_t key = b.chain("Source", {segment({1, 2, 0}, {4, 6, 0})});
    open();
    auto geo = geometryOf(key);
    // The segment's start, (1,2,0), is a geometric point that CreatePoint reuses in both passes.
    auto start = olvek::GetGeoExtremity(geo, korven::krvCurveExtremityStart);
    for (const bool transient : {true, false}) {
        // Counts are read at the start of each pass, so the second pass is compared against the
        // document as the first pass left it.
        const int32_t points = doc->Points()->Count(), segments = doc->Segments()->Count();
        auto point = olvek::CreatePoint(start, transient);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(xyz(point), (Xyz{1, 2, 0}));
        EXPECT_EQ(doc->Points()->Count(), points + (transient ? 0 : 1));
        auto made = olvek::CreateSegment(query<korven::IGeoSegment>(geo), transient);
        ASSERT_NE(made, nullptr);
        // The segment runs from (1,2,0) to (4,6,0), so its length is sqrt(3² + 4²) = 5.
        EXPECT_DOUBLE_EQ(made->Length(), 5);
        EXPECT_EQ(doc->Segments()->Count(), segments + (transient ? 0 : 1));
        // The end points are transient points in both cases.
        EXPECT_EQ(doc->Points()->Count(), points + (transient ? 0 : 1));
    }
    // Each create call returns null for a null input.
    EXPECT_EQ(olvek::CreatePoint(nullptr, false), nullptr);
    EXPECT_EQ(olvek::CreateSegment(nullptr, false), nullptr);
    EXPECT_EQ(olvek::CreateArc(nullptr, false), nullptr);
}

// Meeting in one point is enough, touching included; elements apart do not intersect, and a
// failing host gives False.
TEST_F(OffsetGeometryTest, GeometriesIntersectOnAnyCommonPoint) {
    // The last case has parallel segments that never meet. Both of the first two cases must report
    // true, whether the pieces meet once or twice.
    const struct {
        const char *name;
        hostsim::ChainElement first, second;
        bool intersect;
    } cases[] = {
        {"two segments crossing once", segment({0, 0, 0}, {10, 10, 0}),
         segment({0, 10, 0}, {10, 0, 0}), true},
        {"a segment cutting an arc twice", segment({-10, 1, 0}, {10, 1, 0}),
         arc({0, 0, 0}, {5, 0, 0}, {-5, 0, 0}), true},
        {"touching end to end", segment({0, 0, 0}, {5, 0, 0}), segment({5, 0, 0}, {5, 5, 0}), true},
        {"apart", segment({0, 0, 0}, {5, 0, 0}), segment({0, 1, 0}, {5, 1, 0}), false},
        {"parallel carriers that would cross beyond the ends", segment({0, 0, 0}, {1, 1, 0}),
         segment({10, 0, 0}, {9, 1, 0}), false},
    };
    // Each case builds a fresh document with two chains, A and B, one element each.
    for (const auto &c : cases) {
        b = support::DocumentBuilder();
        const int32_t first = b.chain("A", {c.first});
        const int32_t second = b.chain("B", {c.second});
        open();
        EXPECT_EQ(olvek::GeometriesIntersect(geometryOf(first), geometryOf(second)), c.intersect)
            << c.name;
        // failOn makes the host's intersect call fail. GeometriesIntersect must then return false
        // even for pairs that do meet. clearFailures restores the host before the next case.
        host->core().failOn("IGeometryUtility.Intersect");
        EXPECT_FALSE(olvek::GeometriesIntersect(geometryOf(first), geometryOf(second))) << c.name;
        host->core().clearFailures();
    }
    // Null geometries give false rather than an error.
    EXPECT_FALSE(olvek::GeometriesIntersect(nullptr, nullptr));
}

TEST_F(OffsetGeometryTest, GeoExtremitiesOfCurvesPointsAndChains) {
    const int32_t key = b.chain(
        "Source", {segment({0, 0, 0}, {10, 0, 0}), arc({10, 5, 0}, {10, 0, 0}, {10, 10, 0})});
    open();
    auto seg = geometryOf(key, 1);
    auto bend = geometryOf(key, 2);
    // The whole chain's geometry is queried as IGeometry so that GetGeoExtremity takes it the same
    // way as a single element.
    auto whole = query<korven::IGeometry>(object(key)->ChainGeometry());
    // The arc's middle is halfway along its sweep. Centred at (10,5,0), running counterclockwise
    // from (10,0,0) to (10,10,0), it passes through (15,5,0), not the chord midpoint (10,5,0).
    const struct {
        const char *name;
        Ref<korven::IGeometry> element;
        int32_t which;
        Xyz expected;
    } cases[] = {
        {"segment start", seg, korven::krvCurveExtremityStart, {0, 0, 0}},
        {"segment end", seg, korven::krvCurveExtremityEnd, {10, 0, 0}},
        {"segment middle", seg, korven::krvCurveExtremityMiddle, {5, 0, 0}},
        {"arc middle", bend, korven::krvCurveExtremityMiddle, {15, 5, 0}},
        {"chain end", whole, korven::krvCurveExtremityEnd, {10, 10, 0}},
    };
    for (const auto &c : cases) {
        auto p = olvek::GetGeoExtremity(c.element, c.which);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_TRUE(near(xyz(p), c.expected)) << c.name;
    }
    // A geometric point passed back in is its own extremity: asking for its end returns the very
    // same reference.
    auto point = olvek::GetGeoExtremity(seg, korven::krvCurveExtremityStart);
    EXPECT_EQ(olvek::GetGeoExtremity(query<korven::IGeometry>(point), korven::krvCurveExtremityEnd),
              point);
    EXPECT_EQ(olvek::GetGeoExtremity(nullptr, korven::krvCurveExtremityStart), nullptr);
}

TEST_F(OffsetGeometryTest, ObjectExtremitiesByKind) {
    const int32_t chainKey =
        b.chain("Chain", {segment({0, 0, 0}, {4, 0, 0}), segment({4, 0, 0}, {4, 3, 0})});
    const int32_t point = hostsim::addDrawnPoint(b.data, {1, 2, 3});
    const int32_t seg = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeSegment,
                                               segment({1, 1, 0}, {2, 2, 0}));
    const int32_t bend = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeArc,
                                                arc({0, 0, 0}, {2, 0, 0}, {0, 2, 0}));
    const int32_t ptop = hostsim::addPtopFeature(b.data, "Holes", {{5, 5, 0}, {6, 6, 0}});
    const int32_t feature = hostsim::addChainFeature(b.data, korven::krvGraphicType1001, "F",
                                                     {segment({7, 0, 0}, {9, 0, 0})});
    const int32_t composite = hostsim::addCompositeCurve(
        b.data, {segment({0, 5, 0}, {2, 5, 0}), segment({2, 5, 0}, {2, 8, 0})});
    // A line and a circle have no end points. For them, as for null, GetObjectExtremity returns
    // null.
    const int32_t line = hostsim::addDrawnLine(b.data, {0, 0, 0}, {1, 0, 0});
    const int32_t circle =
        hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeCircle, hostsim::circle({0, 0, 0}, 1));
    open();
    // The ptop feature's start and end are its first and last points. The arc runs
    // counterclockwise about the origin from (2,0,0) to (0,2,0).
    const struct {
        const char *name;
        int32_t key;
        Xyz start, end;
    } cases[] = {
        {"point", point, {1, 2, 3}, {1, 2, 3}},
        {"segment", seg, {1, 1, 0}, {2, 2, 0}},
        {"arc", bend, {2, 0, 0}, {0, 2, 0}},
        {"feature chain", chainKey, {0, 0, 0}, {4, 3, 0}},
        {"ptop feature", ptop, {5, 5, 0}, {6, 6, 0}},
        {"feature 1001", feature, {7, 0, 0}, {9, 0, 0}},
        {"composite curve", composite, {0, 5, 0}, {2, 8, 0}},
    };
    for (const auto &c : cases) {
        auto start = olvek::GetObjectExtremity(object(c.key), korven::krvExtremityStart);
        auto end = olvek::GetObjectExtremity(object(c.key), korven::krvExtremityEnd);
        ASSERT_TRUE(start && end) << c.name;
        EXPECT_TRUE(near(xyz(start), c.start)) << c.name;
        EXPECT_TRUE(near(xyz(end), c.end)) << c.name;
    }
    EXPECT_EQ(olvek::GetObjectExtremity(object(line), korven::krvExtremityStart), nullptr);
    EXPECT_EQ(olvek::GetObjectExtremity(object(circle), korven::krvExtremityStart), nullptr);
    EXPECT_EQ(olvek::GetObjectExtremity(nullptr, korven::krvExtremityStart), nullptr);
}

TEST_F(OffsetGeometryTest, MarkerCopiesAreNewDocumentObjectsOfTheSameKind) {
    const int32_t point = hostsim::addDrawnPoint(b.data, {1, 2, 3});
    const int32_t line = hostsim::addDrawnLine(b.data, {1, 1, 0}, {0, 2, 0});
    // The normal (0,1,1) tilts the circle, so its U and V axes differ from the XY axes. The copy
    // must reproduce them exactly, not just the centre and radius.
    auto tilted = hostsim::circle({1, 1, 1}, 2, {0, 1, 1});
    const int32_t circle = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeCircle, tilted);
    const int32_t seg = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeSegment,
                                               segment({1, 1, 0}, {4, 5, 0}));
    const int32_t bend = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeArc,
                                                arc({0, 0, 0}, {0, 2, 0}, {2, 0, 0}, {0, 0, -1}));
    const int32_t chainKey = b.chain("Chain", {segment({0, 0, 0}, {4, 0, 0})});
    open();
    // The count is taken after open. Each of the five copyable objects below must add exactly one
    // object.
    const int32_t before = doc->GraphicObjects()->Count();

    auto p = query<korven::IPoint>(olvek::CopyGraphicObject(object(point)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(xyz(p), (Xyz{1, 2, 3}));

    auto l = query<korven::ILine>(olvek::CopyGraphicObject(object(line)));
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(near({l->X(), l->Y(), l->Z()}, {1, 1, 0}));
    EXPECT_TRUE(near({l->DirectionX(), l->DirectionY(), l->DirectionZ()}, {0, 1, 0}));

    auto original = object<korven::ICircle>(circle);
    auto c = query<korven::ICircle>(olvek::CopyGraphicObject(object(circle)));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(near(xyz(c->CenterPoint()), {1, 1, 1}));
    EXPECT_DOUBLE_EQ(c->Radius(), 2);
    EXPECT_TRUE(
        near({c->Ux(), c->Uy(), c->Uz()}, {original->Ux(), original->Uy(), original->Uz()}));
    EXPECT_TRUE(
        near({c->Vx(), c->Vy(), c->Vz()}, {original->Vx(), original->Vy(), original->Vz()}));

    auto s = query<korven::ISegment>(olvek::CopyGraphicObject(object(seg)));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(xyz(s->Extremity(korven::krvExtremityStart)), (Xyz{1, 1, 0}));
    EXPECT_EQ(xyz(s->Extremity(korven::krvExtremityEnd)), (Xyz{4, 5, 0}));

    // A clockwise arc stays clockwise.
    auto a = query<korven::IArc>(olvek::CopyGraphicObject(object(bend)));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(near(xyz(a->Extremity(korven::krvExtremityStart)), {0, 2, 0}));
    EXPECT_TRUE(near(xyz(a->Extremity(korven::krvExtremityEnd)), {2, 0, 0}));

    EXPECT_EQ(doc->GraphicObjects()->Count(), before + 5);
    // A feature chain is not copied: it and null both return null, and the unchanged count shows
    // neither call added anything.
    EXPECT_EQ(olvek::CopyGraphicObject(object(chainKey)), nullptr);
    EXPECT_EQ(olvek::CopyGraphicObject(nullptr), nullptr);
    EXPECT_EQ(doc->GraphicObjects()->Count(), before + 5);
}

TEST_F(OffsetGeometryTest, SameObjectMeansSameTypeAndKey) {
    const int32_t first = b.chain("A", {segment({0, 0, 0}, {1, 0, 0})});
    const int32_t second = b.chain("B", {segment({0, 0, 0}, {1, 0, 0})});
    const int32_t point = hostsim::addDrawnPoint(b.data, {0, 0, 0});
    open();
    EXPECT_TRUE(olvek::IsSameObject(object(first), object(first)));
    // The same chain reached through another collection is another object of the same key.
    auto again = query<korven::IGraphicObject>(doc->FeatureChains()->Item(korven::Variant(1)));
    // IsSameObject compares type and key, not the reference, so a second wrapper for A counts as
    // the same object.
    EXPECT_TRUE(olvek::IsSameObject(object(first), again));
    EXPECT_FALSE(olvek::IsSameObject(object(first), object(second)));
    // Same key space but different type: a chain and a point are never the same object.
    EXPECT_FALSE(olvek::IsSameObject(object(first), object(point)));
}

// The distance from (1,2,3) to (3,4,4) is sqrt(4 + 4 + 1) = 3. Dropping Z would give sqrt(8)
// instead, so the test shows the distance is three-dimensional.
TEST_F(OffsetGeometryTest, DistanceToPointIsThreeDimensional) {
    const int32_t key = b.chain("A", {segment({1, 2, 3}, {5, 5, 3})});
    const int32_t point = hostsim::addDrawnPoint(b.data, {3, 4, 4});
    open();
    auto start = olvek::GetGeoExtremity(geometryOf(key), korven::krvCurveExtremityStart);
    EXPECT_DOUBLE_EQ(olvek::DistanceToPoint(start, object<korven::IPoint>(point)), 3);
}

// Returns the name of the object's layer, or "(default)" when it has none, so that both cases
// compare as text.
std::string layerName(const Ref<korven::IGraphicObject> &object) {
    auto layer = object->Layer();
    return layer ? layer->Name() : "(default)";
}

// Hiding twice keeps the first layer; restoring brings the object back there (made again when it
// was deleted meanwhile, the default layer for an object that lay there) and removes the note.
TEST_F(OffsetGeometryTest, HideTwiceThenRestoreReturnsToTheFirstLayer) {
    // The two passes cover a named layer and, with the empty name, an object on the default layer.
    // The note must record exactly the name it was given.
    for (const std::string original : {"Contours", ""}) {
        b = support::DocumentBuilder();
        b.data.addLayer("Contours");
        const int32_t key = b.chain("A", {segment({0, 0, 0}, {1, 0, 0})});
        b.data.findGraphic(key)->layer = b.data.layerNamed(original);
        open();
        auto chainObject = object(key);
        const std::string before = layerName(chainObject);
        // The second hide moves the object to "Other". The note keeps the layer recorded by the
        // first hide, and both hiding layers end up invisible.
        olvek::HideOriginal(chainObject, "HideFCMain");
        olvek::HideOriginal(chainObject, "Other");
        EXPECT_EQ(layerName(chainObject), "Other");
        EXPECT_FALSE(olvek::GetOrCreateLayer("HideFCMain")->Visible());
        EXPECT_FALSE(olvek::GetOrCreateLayer("Other")->Visible());
        // The note is the OriginalLayer property: read-only, hidden, and holding the layer name
        // from before the first hide.
        auto note = chainObject->Properties()->Item(korven::Variant("OriginalLayer"));
        EXPECT_EQ(note->Value().asText(), original);
        EXPECT_TRUE(note->ReadOnly());
        EXPECT_FALSE(note->Visible());

        // Removing "Contours" before the restore forces RestoreOriginalLayer to create that layer
        // again under its old name.
        doc->Layers()->Remove(korven::Variant("Contours"));
        olvek::RestoreOriginalLayer(chainObject);
        EXPECT_EQ(layerName(chainObject), before) << before;
        EXPECT_FALSE(olvek::HasAttribute(chainObject, "OriginalLayer"));
    }
}

// With no OriginalLayer note, the restore has nothing to act on. The layer stays, no layer is
// added, and no note appears.
TEST_F(OffsetGeometryTest, RestoringAnObjectNeverHiddenLeavesItAlone) {
    b.data.addLayer("Contours");
    const int32_t key = b.chain("A", {segment({0, 0, 0}, {1, 0, 0})});
    b.data.findGraphic(key)->layer = b.data.layerNamed("Contours");
    open();
    auto chainObject = object(key);
    // The layer count is taken after open, so any layer the restore made would show up in the
    // comparison.
    const int32_t layers = doc->Layers()->Count();
    olvek::RestoreOriginalLayer(chainObject);
    EXPECT_EQ(layerName(chainObject), "Contours");
    EXPECT_EQ(doc->Layers()->Count(), layers);
    EXPECT_FALSE(olvek::HasAttribute(chainObject, "OriginalLayer"));
}

} // namespace
