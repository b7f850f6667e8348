// The chain and geometry helpers of the demonstration job, and how it finds the profile's cuts.
#include "tests/turning/turning_test_fixture.h"

#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/host_classes.h"
#include "korven/work_planes.h"
#include "turning/demo_geometry.h"
#include "turning/mod_lumora.h"

#include <gtest/gtest.h>

using namespace korven;
using namespace olvek;
using hostsim::Xyz;

namespace {

// An open staircase of six segments: (0,0) (10,0) (10,10) (20,10) (20,20) (30,20) (30,30).
std::vector<hostsim::ChainElement> staircase() {
    std::vector<hostsim::ChainElement> out;
    const Xyz corners[] = {{0, 0, 0},   {10, 0, 0},  {10, 10, 0}, {20, 10, 0},
                           {20, 20, 0}, {30, 20, 0}, {30, 30, 0}};
    // Element n, counted from 1 as the host counts, runs from corners[n-1] to corners[n]. For
    // example, element 3 is (10,10) to (20,10).
    for (int i = 0; i < 6; ++i)
        out.push_back(hostsim::segment(corners[i], corners[i + 1]));
    return out;
}

// A closed hexagon: (0,0) (10,0) (20,5) (20,15) (10,20) (0,10) and back.
std::vector<hostsim::ChainElement> hexagon() {
    // The polygon closes itself, so the hexagon has six elements. Element n starts at the n-th
    // listed point, and element 6 runs from (0,10) back to (0,0).
    return hostsim::polygon(
        {{0, 0, 0}, {10, 0, 0}, {20, 5, 0}, {20, 15, 0}, {10, 20, 0}, {0, 10, 0}});
}

// Each test builds its document through the base's builder b and then opens it. `source` is the
// chain the helpers are called on.
class DemoGeometry : public turntest::TurningTest {
protected:
    Ref<IFeatureChain> source;
    int32_t sourceKey = 0;

    // The chain must be registered with the builder before open(), because chainOf looks it up by
    // key only once the document exists. The work plane can be added only after open().
    void openWith(std::vector<hostsim::ChainElement> elements) {
        sourceKey = b.chain("source", std::move(elements));
        open();
        source = chainOf(sourceKey);
        // Every chain of a host document lies on a plane; the settings copy needs it.
        source->setWorkPlane(doc->WorkPlanes()->Add("XYZ"));
    }
    std::string nameOf(const Ref<IFeatureChain> &chain) { return query<IFeature>(chain)->Name(); }
    std::string pointsOfChain(const Ref<IFeatureChain> &chain) {
        return pointsOf(query<IGraphicObject>(chain)->ChainGeometry());
    }
    // Returns "no layer" when the object has none, so objects with and without a layer still
    // compare as strings.
    static std::string layerOf(const Ref<IGraphicObject> &object) {
        auto layer = object->Layer();
        return layer ? layer->Name() : "no layer";
    }
    Ref<IChainGeometry> geometry(const Ref<IFeatureChain> &chain) {
        return query<IGraphicObject>(chain)->ChainGeometry();
    }
};

TEST_F(DemoGeometry, CreateSubChainTakesTheRunOfElementsAsAsked) {
    struct Case {
        const char *what;
        bool closed;
        int32_t first, last;
        const char *points; // empty: no chain
    };
    // Traces of the cases. Staircase 2 to 4 takes elements 2, 3 and 4, which gives four points.
    // Hexagon 5 to 2 wraps past element 6 to take 5, 6, 1 and 2. Hexagon 3 to 3 goes once round
    // and ends on element 3 again, which is seven elements and eight points. Staircase 5 to 2
    // walks elements 5 to 2 backwards, starting at element 5's end (30,20). Index 0 and index 7
    // fall outside the staircase's six elements.
    const Case cases[] = {
        {"elements 2 to 4", false, 2, 4, "(10,0) (10,10) (20,10) (20,20)"},
        {"closed, 5 round to 2", true, 5, 2, "(10,20) (0,10) (0,0) (10,0) (20,5)"},
        {"closed, 3 once round", true, 3, 3,
         "(20,5) (20,15) (10,20) (0,10) (0,0) (10,0) (20,5) (20,15)"},
        {"open, 5 back to 2", false, 5, 2, "(30,20) (20,20) (20,10) (10,10) (10,0)"},
        {"open, 1 to 0", false, 1, 0, ""},
        {"past the end", false, 5, 7, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document for each case, so the chain count starts at one every time.
        SetUp();
        openWith(c.closed ? hexagon() : staircase());
        // The source's points are captured so the test can show the cut leaves them untouched.
        const std::string before = pointsOfChain(source);
        std::string name = "part";
        auto made = CreateSubChain(source, c.first, c.last, name);
        EXPECT_EQ(pointsOfChain(source), before);
        // An empty expected string marks a case in which no chain may be made.
        if (!*c.points) {
            EXPECT_FALSE(made);
            // Nothing half-built is left behind.
            EXPECT_EQ(featureChainCount(), 1);
            continue;
        }
        ASSERT_TRUE(made);
        EXPECT_EQ(pointsOfChain(made), c.points);
        EXPECT_EQ(nameOf(made), "part");
        // Two chains means the source plus the new one.
        EXPECT_EQ(featureChainCount(), 2);
    }
}

TEST_F(DemoGeometry, CreateSubChainCarriesSegmentPropertiesAndChainSettings) {
    openWith(staircase());
    auto sourceGeometry = geometry(source);
    for (int32_t i = 1; i <= 6; ++i)
        sourceGeometry->Item(i)->Properties()->AddByCode(44, Variant(100 + i));
    source->setDepth(-4);
    source->setNumberSetting(3);
    source->setRealSetting(0.25);
    source->setShortSetting(2);
    auto plane = doc->WorkPlanes()->Add("P");
    source->setObjectSettingB(plane);
    query<IFeature>(source)->setFeatureType(5);

    // One run forwards and one backwards, each three elements long.
    for (auto [first, last] : {std::pair{2, 4}, std::pair{5, 3}}) {
        SCOPED_TRACE(std::to_string(first) + " to " + std::to_string(last));
        std::string name = "run";
        auto made = CreateSubChain(source, first, last, name);
        ASSERT_TRUE(made);
        auto g = geometry(made);
        ASSERT_EQ(g->Count(), 3);
        // Each element keeps its source segment's property, whichever way the run goes.
        for (int32_t i = 1; i <= 3; ++i) {
            // For 5 to 3: i = 1 gives 5, i = 2 gives 4, and i = 3 gives 3. The expected values are
            // therefore "105", "104" and "103".
            const int32_t from = first < last ? first + i - 1 : first - i + 1;
            auto list = g->Item(i)->Properties();
            ASSERT_EQ(list->Count(), 1);
            EXPECT_EQ(list->Item(Variant(1))->Value().asText(), std::to_string(100 + from));
        }
        EXPECT_EQ(made->Depth(), -4);
        EXPECT_EQ(made->NumberSetting(), 3);
        EXPECT_EQ(made->RealSetting(), 0.25);
        EXPECT_EQ(made->ShortSetting(), 2);
        EXPECT_EQ(made->ObjectSettingB(), plane);
        EXPECT_EQ(query<IFeature>(made)->FeatureType(), 5);
    }
}

TEST_F(DemoGeometry, CreateSubChainTakesTheSourcesLooksOnlyWithDefaultAttributes) {
    b.data.addLayer("Profile");
    openWith(staircase());
    auto look = query<IGraphicObject>(source);
    look->setColor(3);
    look->setLineType(2);
    look->setLineWeight(4);
    look->setLayer(host->ActiveDocument()->Layers()->Item(Variant("Profile")));

    // Each pass makes a new sub-chain. When UseDefaultAttributes is set, the sub-chain must match
    // the source's look. Otherwise it must match a chain freshly added with the host's attributes.
    for (bool defaults : {false, true}) {
        SCOPED_TRACE(defaults ? "default attributes" : "the host's attributes");
        host->Configuration()->setUseDefaultAttributes(defaults);
        std::string name = "look";
        auto made = query<IGraphicObject>(CreateSubChain(source, 1, 2, name));
        ASSERT_TRUE(made);
        auto plain = query<IGraphicObject>(host->ActiveDocument()->FeatureChains()->Add(
            host->ActiveDocument()->GetPoint(0, 0, 0)));
        auto expected = defaults ? look : plain;
        EXPECT_EQ(made->Color(), expected->Color());
        EXPECT_EQ(made->LineType(), expected->LineType());
        EXPECT_EQ(made->LineWeight(), expected->LineWeight());
        EXPECT_EQ(layerOf(made), layerOf(expected));
    }
    // The two ways differ, or the check above would prove nothing.
    auto plain = query<IGraphicObject>(
        host->ActiveDocument()->FeatureChains()->Add(host->ActiveDocument()->GetPoint(0, 0, 0)));
    // The plain chain differs from the source in colour and layer, so the two branches of the loop
    // really test different outcomes.
    EXPECT_NE(plain->Color(), 3);
    EXPECT_NE(layerOf(plain), "Profile");
}

TEST_F(DemoGeometry, AFailingCreateSubChainLeavesNoChainBehind) {
    // Each host call that can break the building on the way, after the new chain exists.
    for (const char *member :
         {"IFeatureChain.Add", "IFeatureChain.NumberSetting", "IFeatureChain.WorkCoordinate",
          "IFeature.Name", "IGraphicObject.Color"}) {
        SCOPED_TRACE(member);
        // Each member gets a new document, so failures and chain counts from the previous member
        // do not carry over.
        SetUp();
        openWith(staircase());
        // With default attributes on, the source's look is copied, which puts IGraphicObject.Color
        // on the path.
        host->Configuration()->setUseDefaultAttributes(true);
        // Let the start point through, and the source's reads of the settings.
        host->core().failOn(member, hostsim::kErrHostFail, "",
                            std::string(member) == "IFeatureChain.Add" ? 1 : 0);
        std::string name = "broken";
        EXPECT_FALSE(CreateSubChain(source, 2, 4, name));
        host->core().clearFailures();
        // A count of one means the chain begun before the failure was removed again.
        EXPECT_EQ(featureChainCount(), 1);
        EXPECT_EQ(pointsOfChain(source), "(0,0) (10,0) (10,10) (20,10) (20,20) (30,20) (30,30)");
    }
}

TEST_F(DemoGeometry, PointsWithinToleranceHoldsUpToATenth) {
    open();
    struct Case {
        Xyz q;
        bool within;
    };
    // (0.06, 0.08) is a 3-4-5 triangle with a hypotenuse of 0.1, so it sits on the bound and
    // passes. Adding z = 0.001 pushes the distance just past 0.1. The base point (5,5,5) keeps
    // every coordinate away from zero.
    const Case cases[] = {
        {{0, 0, 0}, true},       {{0.1, 0, 0}, true},        {{0, 0, -0.1}, true},
        {{0.06, 0.08, 0}, true}, {{0.1000001, 0, 0}, false}, {{0.06, 0.08, 0.001}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PointsWithinTolerance(doc->GetPoint(5, 5, 5),
                                        doc->GetPoint(5 + c.q.x, 5 + c.q.y, 5 + c.q.z)),
                  c.within)
            << c.q.x << " " << c.q.y << " " << c.q.z;
}

TEST_F(DemoGeometry, ElementStartPointIsThatOfSegmentsAndArcsOnly) {
    const int32_t arcs = b.chain("arcs", {hostsim::arc({0, 0, 0}, {5, 0, 0}, {0, 5, 0}),
                                          hostsim::segment({0, 5, 0}, {-5, 5, 0})});
    open();
    auto point = doc->Points()->Add(1, 2, 3);
    auto chain = chainOf(arcs);
    // The arc's start is its second argument, (5,0,0). The segment's start is (0,5,0).
    auto arcStart = ElementStartPoint(chain->Item(Variant(1)));
    ASSERT_TRUE(arcStart);
    EXPECT_EQ((Xyz{arcStart->X(), arcStart->Y(), arcStart->Z()}), (Xyz{5, 0, 0}));
    auto segmentStart = ElementStartPoint(chain->Item(Variant(2)));
    ASSERT_TRUE(segmentStart);
    // Only X and Y of the segment's start are compared.
    EXPECT_EQ((Xyz{segmentStart->X(), segmentStart->Y(), 0}), (Xyz{0, 5, 0}));

    auto circle = doc->Circles()->Add(doc->GetPoint(0, 0, 0), 2);
    // A circle, a bare point and a whole chain are none of the two accepted kinds, so each gives a
    // null start point.
    for (const Ref<IUnknown> &other :
         {Ref<IUnknown>(circle), Ref<IUnknown>(point), Ref<IUnknown>(chain)})
        EXPECT_FALSE(ElementStartPoint(query<IGraphicObject>(other)));
}

TEST_F(DemoGeometry, BreakChainAtPointCountsOnlyAGrownChain) {
    openWith(staircase());
    struct Case {
        const char *what;
        Xyz at;
        const char *failing; // a member made to fail, or ""
        bool grew;
        int32_t count;
    };
    // The cases run in order on one chain, and each break shifts the numbering. After the first
    // case, the old element 3, (10,10) to (20,10), becomes element 4. That is why (15,10) first
    // fails to break under the forced failure and then breaks, raising the count from 7 to 8. A
    // joint or a point off the chain leaves the chain as it is.
    const Case cases[] = {
        {"inside element 1", {4, 0, 0}, "", true, 7},
        {"at a joint", {10, 10, 0}, "", false, 7},
        {"off the chain", {4, 4, 0}, "", false, 7},
        {"the break fails", {15, 10, 0}, "IFeatureChain.BreakAtPoint", false, 7},
        {"inside element 4", {15, 10, 0}, "", true, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (*c.failing)
            host->core().failOn(c.failing);
        EXPECT_EQ(BreakChainAtPoint(source, doc->GetPoint(c.at.x, c.at.y, c.at.z)), c.grew);
        host->core().clearFailures();
        EXPECT_EQ(source->Count(), c.count);
    }
}

TEST_F(DemoGeometry, WorkPlaneValuesCopyPlacementButNotTheName) {
    open();
    auto planes = host->ActiveDocument()->WorkPlanes();
    auto from = planes->Add("From");
    from->setX(1);
    from->setY(2);
    from->setZ(3);
    // The rotation tilts all three axes, so each of the twelve copied values is non-trivial.
    from->Rotate(0.3, 0.2, 0.1);
    auto to = planes->Add("To");
    CopyWorkPlaneValues(from, to);
    EXPECT_EQ(to->Name(), "To");
    const double got[] = {to->X(),  to->Y(),  to->Z(),  to->Ux(), to->Uy(), to->Uz(),
                          to->Vx(), to->Vy(), to->Vz(), to->Wx(), to->Wy(), to->Wz()};
    const double want[] = {from->X(),  from->Y(),  from->Z(),  from->Ux(), from->Uy(), from->Uz(),
                           from->Vx(), from->Vy(), from->Vz(), from->Wx(), from->Wy(), from->Wz()};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-12) << i;
}

TEST_F(DemoGeometry, IntersectionsAndCastsReportWhatTheHostCouldDo) {
    openWith(staircase());
    // A vertical line at x 15 crosses only element 3, (10,10) to (20,10), and it crosses it at y
    // 10.
    auto cut = doc->GetSegment(doc->GetPoint(15, -5, 0), doc->GetPoint(15, 30, 0));
    std::vector<Ref<IGeoPoint>> points;
    ASSERT_TRUE(IntersectGeometries(query<IGeometry>(cut),
                                    query<IGeometry>(source->Item(Variant(3))), points));
    ASSERT_EQ(points.size(), 1u);
    EXPECT_NEAR(points[0]->Y(), 10, 1e-12);
    // Nothing to intersect: False, and the points stay as they were.
    EXPECT_FALSE(IntersectGeometries(nullptr, query<IGeometry>(cut), points));
    EXPECT_EQ(points.size(), 1u);

    // A real segment converts. A point makes both casts throw HostError rather than return null.
    EXPECT_TRUE(AsSegment(source->Item(Variant(1))));
    EXPECT_THROW(AsArc(doc->GetPoint(0, 0, 0)), HostError);
    EXPECT_THROW(AsSegment(doc->GetPoint(0, 0, 0)), HostError);
}

TEST_F(DemoGeometry, IndexOfFarthestPointComparesEveryPoint) {
    open();
    auto at = [](double x, double y, double z) {
        auto p = createObject<IGeoPoint>(kClassGeoPoint);
        p->SetXYZ(x, y, z);
        return p;
    };
    struct Case {
        const char *what;
        std::vector<Ref<IGeoPoint>> points;
        int16_t index;
    };
    // The index counts from 0 and the distance is measured from the origin. An empty list gives
    // -1. On a tie the earlier point wins: (3,4,0) and (0,-4,3) are both 5 away, so the result is
    // 0. A single point at the origin is still index 0.
    const Case cases[] = {
        {"none", {}, -1},
        {"one", {at(1, 1, 1)}, 0},
        {"one at the origin", {at(0, 0, 0)}, 0},
        {"two, the first farther", {at(0, 5, 0), at(1, 0, 0)}, 0},
        {"two, the second farther", {at(1, 0, 0), at(0, 0, -5)}, 1},
        {"two tied", {at(3, 4, 0), at(0, -4, 3)}, 0},
        {"three, the middle farthest", {at(1, 0, 0), at(-9, 0, 0), at(0, 8, 0)}, 1},
        {"three, the last two tied", {at(1, 0, 0), at(0, 2, 0), at(2, 0, 0)}, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IndexOfFarthestPoint(c.points), c.index) << c.what;

    // The differences (3, 4, 12) give a distance of 13.
    EXPECT_DOUBLE_EQ(DemoGeoPointDistance(at(1, 2, 3), at(4, 6, 15)), 13);
    EXPECT_DOUBLE_EQ(DemoPointDistance(doc->GetPoint(1, 2, 3), doc->GetPoint(4, 6, 15)), 13);
}

TEST_F(DemoGeometry, FindProfileSplitBreaksTheProfileAtBothCuts) {
    // A turning half profile: (-80,0) up to (-80,10), along to (0,10), down to (0,0).
    const int32_t key = b.chain("profile", {hostsim::segment({-80, 0, 0}, {-80, 10, 0}),
                                            hostsim::segment({-80, 10, 0}, {0, 10, 0}),
                                            hostsim::segment({0, 10, 0}, {0, 0, 0})});
    open();
    auto profile = chainOf(key);
    // FindProfileSplit reads its cuts from these globals, so they must be set before it is called.
    // Both vertical cuts cross the top segment at y 10.
    olvek::gDemoFirstCut = doc->GetSegment(doc->GetPoint(-56, 0, 0), doc->GetPoint(-56, 100, 0));
    olvek::gDemoSecondCut = doc->GetSegment(doc->GetPoint(-20, 0, 0), doc->GetPoint(-20, 100, 0));
    int32_t p = 0, q = 0;
    ASSERT_TRUE(FindProfileSplit(profile, p, q));
    // The top segment is split at -56 and -20, so the profile grows from three elements to five.
    // Both indices come back as 3, the element from (-56,10) to (-20,10).
    EXPECT_EQ(pointsOf(geometryOf(key)), "(-80,0) (-80,10) (-56,10) (-20,10) (0,10) (0,0)");
    EXPECT_EQ(p, 3);
    EXPECT_EQ(q, 3);

    // A second cut that misses the profile: no split, and nothing is broken.
    olvek::gDemoSecondCut = doc->GetSegment(doc->GetPoint(20, 0, 0), doc->GetPoint(20, 100, 0));
    olvek::gDemoFirstCut = doc->GetSegment(doc->GetPoint(-70, 0, 0), doc->GetPoint(-70, 100, 0));
    // The first cut at -70 would cross the profile, yet the count stays at 5. So no break is made
    // unless both cuts hit, and both indices are set to -1.
    EXPECT_FALSE(FindProfileSplit(profile, p, q));
    EXPECT_EQ(p, -1);
    EXPECT_EQ(q, -1);
    EXPECT_EQ(geometryOf(key)->Count(), 5);
}

} // namespace
