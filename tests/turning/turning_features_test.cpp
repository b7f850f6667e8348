// Turning features from a profile and a stock: pieces, start points, walks, recesses and names.
#include "tests/turning/turning_test_fixture.h"

#include "host_sim/document_data.h"
#include "korven/host_classes.h"
#include "shell/texts.h"
#include "turning/mod_tf_feature.h"

#include <algorithm>

using namespace korven;
using hostsim::Xyz;
using turntest::Feature;

namespace {

// A shaft from X -100 to 0 of radius 20 with a groove from X -40 to -30 down to radius 15,
// drawn clockwise from the back face's foot on the axis.
const std::vector<Xyz> kGroovedShaft = {{-100, 0, 0}, {-100, 20, 0}, {-40, 20, 0}, {-40, 15, 0},
                                        {-30, 15, 0}, {-30, 20, 0},  {0, 20, 0},   {0, 0, 0}};

// A bar around it: only the axis segment of the shaft lies on it.
std::vector<hostsim::ChainElement> barStock() {
    return hostsim::polygon(
        {{1.25, 0, 0}, {1.25, 20.625, 0}, {-128.75, 20.625, 0}, {-128.75, 0, 0}});
}

std::vector<Xyz> reversedFrom(std::vector<Xyz> corners, std::size_t first) {
    std::reverse(corners.begin(), corners.end());
    std::rotate(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(first),
                corners.end());
    return corners;
}

class TurningFeatures : public turntest::TurningTest {
protected:
    int32_t profileKey = 0, stockKey = 0;
    int32_t before = 0;

    void build(const std::vector<hostsim::ChainElement> &profile,
               const std::vector<hostsim::ChainElement> &stock) {
        profileKey = b.chain("Profile", profile);
        stockKey = b.chain("Stock", stock);
        open();
        before = featureChainCount();
    }
    void recognize() {
        olvek::RecognizeTurningFeatures(geometryOf(profileKey), geometryOf(stockKey));
    }
};

const std::vector<Feature> kShaftFeatures = {
    {"210 - OD - Right - Main", "(0,20) (-30,20) (-30,15) (-40,15) (-40,20) (-100,20)"},
    {"211 - OD - Right - Sub", "(-30,20) (-30,15) (-40,15) (-40,20)"},
    {"110 - Face - Right - Main", "(0,20) (0,0)"},
    {"410 - Face - Left - Main", "(-100,20) (-100,0)"},
};

TEST_F(TurningFeatures, TheGroovedShaftGivesOutsideRecessAndBothFaces) {
    build(hostsim::polygon(kGroovedShaft), barStock());
    recognize();
    EXPECT_EQ(featuresAfter(before), kShaftFeatures);
    EXPECT_EQ(cadFeature(before + 1), "OD|Right|Main");
    EXPECT_EQ(cadFeature(before + 2), "OD|Right|Sub");
    EXPECT_EQ(cadFeature(before + 3), "Face|Right|Main");
    EXPECT_EQ(cadFeature(before + 4), "Face|Left|Main");
    const int32_t colour = host->Configuration()->CFeatureChains()->Color();
    auto made = host->ActiveDocument()->FeatureChains()->Item(Variant(before + 1));
    EXPECT_EQ(query<IGraphicObject>(made)->Color(), colour);
    // The profile itself is left as it was.
    EXPECT_EQ(pointsOf(geometryOf(profileKey)),
              "(-100,0) (-100,20) (-40,20) (-40,15) (-30,15) (-30,20) (0,20) (0,0) (-100,0)");
}

TEST_F(TurningFeatures, GermanNamesAndProperties) {
    olvek::gLanguage = 1;
    olvek::FillTextTable();
    build(hostsim::polygon(kGroovedShaft), barStock());
    recognize();
    const auto made = featuresAfter(before);
    ASSERT_EQ(made.size(), 4u);
    EXPECT_EQ(made[0].name, "210 - AD - Rechts - HS");
    EXPECT_EQ(cadFeature(before + 1), "AD|Rechts|HS");
}

TEST_F(TurningFeatures, AnyOrientationAndStartGiveTheSameFeatures) {
    struct Row {
        const char *name;
        std::vector<Xyz> corners;
    };
    const Row rows[] = {
        {"Clockwise", kGroovedShaft},
        {"ClockwiseFromTheFrontFace", {kGroovedShaft.begin() + 6, kGroovedShaft.end()}},
        {"CounterClockwise", reversedFrom(kGroovedShaft, 0)},
        {"CounterClockwiseFromTheGroove", reversedFrom(kGroovedShaft, 3)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        std::vector<Xyz> corners = r.corners;
        if (corners.size() < kGroovedShaft.size()) // the rest of the way round
            corners.insert(corners.end(), kGroovedShaft.begin(), kGroovedShaft.begin() + 6);
        build(hostsim::polygon(corners), barStock());
        recognize();
        EXPECT_EQ(featuresAfter(before), kShaftFeatures);
    }
}

TEST_F(TurningFeatures, TwoRecessesAreNumberedInWalkingOrder) {
    //  ____    ____    ____
    //      |__|    |__|       two grooves; the right one is met first walking from the right
    build(hostsim::polygon({{-100, 0, 0},
                            {-100, 20, 0},
                            {-70, 20, 0},
                            {-70, 12, 0},
                            {-60, 12, 0},
                            {-60, 20, 0},
                            {-40, 20, 0},
                            {-40, 15, 0},
                            {-30, 15, 0},
                            {-30, 20, 0},
                            {0, 20, 0},
                            {0, 0, 0}}),
          barStock());
    recognize();
    const auto made = featuresAfter(before);
    ASSERT_GE(made.size(), 3u);
    EXPECT_EQ(made[0].name, "210 - OD - Right - Main");
    EXPECT_EQ(made[1], (Feature{"211 - OD - Right - Sub", "(-30,20) (-30,15) (-40,15) (-40,20)"}));
    EXPECT_EQ(made[2], (Feature{"212 - OD - Right - Sub", "(-60,20) (-60,12) (-70,12) (-70,20)"}));
}

TEST_F(TurningFeatures, PiecesOffTheStockAreNumberedFromTheFirst) {
    // Three grooves in a shaft that is its own stock: each groove is a piece, and a groove in
    // the stock's surface is one recess of the outside, walked from the right.
    const std::vector<Xyz> grooves = {{-100, 0, 0}, {-100, 20, 0}, {-80, 20, 0}, {-80, 15, 0},
                                      {-75, 15, 0}, {-75, 20, 0},  {-55, 20, 0}, {-55, 15, 0},
                                      {-50, 15, 0}, {-50, 20, 0},  {-25, 20, 0}, {-25, 15, 0},
                                      {-20, 15, 0}, {-20, 20, 0},  {0, 20, 0},   {0, 0, 0}};
    build(hostsim::polygon(grooves),
          hostsim::polygon({{0, 0, 0}, {0, 20, 0}, {-100, 20, 0}, {-100, 0, 0}}));
    recognize();
    EXPECT_EQ(
        featuresAfter(before),
        (std::vector<Feature>{{"231 - OD - Right - Sub", "(-75,20) (-75,15) (-80,15) (-80,20)"},
                              {"221 - OD - Right - Sub", "(-50,20) (-50,15) (-55,15) (-55,20)"},
                              {"211 - OD - Right - Sub", "(-20,20) (-20,15) (-25,15) (-25,20)"}}));
}

TEST_F(TurningFeatures, AProfileWhollyOnTheStockGivesNoPieceAndFails) {
    const auto shaft = hostsim::polygon({{0, 0, 0}, {0, 20, 0}, {-100, 20, 0}, {-100, 0, 0}});
    build(shaft, shaft);
    EXPECT_THROW(recognize(), HostError);
    EXPECT_EQ(featureChainCount(), before);
}

TEST_F(TurningFeatures, AProfileWithNothingOnTheStockIsOnePieceWithBaseTen) {
    // The stock lies well away: the whole closed profile is the piece.
    build(hostsim::polygon(kGroovedShaft),
          hostsim::polygon({{0, 30, 0}, {0, 40, 0}, {-100, 40, 0}, {-100, 30, 0}}));
    recognize();
    EXPECT_EQ(featuresAfter(before), kShaftFeatures);
}

// A face walk never starts along the axis, where the face meets it: the grooved shaft drawn from
// X 0 to 100 against a bar whose face stands at its left end, so that the foot of that end lies
// on the stock and the left face walk from there would run along the axis first.
TEST_F(TurningFeatures, AFaceWalkNeverStartsOnTheAxis) {
    std::vector<Xyz> shaft = kGroovedShaft;
    for (Xyz &corner : shaft)
        corner.x += 100;
    build(hostsim::polygon(shaft), barStock());
    recognize();
    EXPECT_EQ(featuresAfter(before),
              (std::vector<Feature>{
                  {"210 - OD - Right - Main", "(100,20) (70,20) (70,15) (60,15) (60,20) (0,20)"},
                  {"211 - OD - Right - Sub", "(70,20) (70,15) (60,15) (60,20)"},
                  {"110 - Face - Right - Main", "(100,20) (100,0)"},
                  {"410 - Face - Left - Main", "(0,20) (0,0)"}}));
}

// A cone from its tip on the axis at the origin to (40,10), then the front face down to the
// axis. No walk of the pair before it has ended anywhere, so the left outside walk must not
// stop at the tip as if an earlier walk had ended at the origin.
TEST_F(TurningFeatures, TheSecondWalkOfAPairStopsOnlyWhereAnEarlierWalkEnded) {
    build(hostsim::polygon({{0, 0, 0}, {40, 10, 0}, {40, 0, 0}}),
          hostsim::polygon({{0, 30, 0}, {0, 40, 0}, {-100, 40, 0}, {-100, 30, 0}}));
    recognize();
    EXPECT_EQ(featuresAfter(before),
              (std::vector<Feature>{{"510 - OD - Left - Main", "(0,0) (40,10)"},
                                    {"110 - Face - Right - Main", "(40,10) (40,0)"}}));
}

// A host call that fails while a feature is being made takes that feature out again; the
// features made before it stay whole.
TEST_F(TurningFeatures, AFeatureIsMadeWholeOrNotAtAll) {
    struct Row {
        const char *member;
        int skip; // the calls of the second feature let through first
    };
    const Row rows[] = {
        {"IChainSegment.Copy", 1},
        {"IFeatureChain.Add", 1},
        {"IFeature.Name", 0},
        {"IApplication.Configuration", 0},
        {"IConfiguration.CFeatureChains", 0},
        {"IDisplayStyle.Color", 0},
        {"IGraphicObject.Color", 0},
        {"IGraphicObject.Properties", 0},
        {"IProperties.Add", 0}, // the set
        {"IProperties.Add", 1}, // "Type of Work"
        {"IProperties.Add", 2}, // "Side"
        {"IProperties.Add", 3}, // "Description"
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.member) + " after " + std::to_string(r.skip));
        SetUp();
        build(hostsim::polygon(kGroovedShaft), barStock());
        auto outline = geometryOf(profileKey);
        olvek::CreateTurningFeature(outline, "Right", "Main", "OD", 210);
        host->core().failOn(r.member, hostsim::kErrHostFail, "", r.skip);
        EXPECT_THROW(olvek::CreateTurningFeature(outline, "Left", "Main", "OD", 510), HostError);
        host->core().clearFailures();
        ASSERT_EQ(featureChainCount(), before + 1);
        EXPECT_EQ(featuresAfter(before).front().name, "210 - OD - Right - Main");
        EXPECT_EQ(cadFeature(before + 1), "OD|Right|Main");
        TearDown();
    }
}

// -- single routines --

TEST_F(TurningFeatures, SegmentAdvancesAlongItsDirectionOrTurningTheAcceptedWay) {
    struct Row {
        const char *name;
        Xyz direction;
        hostsim::ChainElement segment;
        bool clockwiseFlag;        // turn flag False
        bool counterClockwiseFlag; // turn flag True
    };
    using hostsim::arc;
    using hostsim::segment;
    const Row rows[] = {
        // Walking towards -X: -X or up continues with the flag False, down with True.
        {"MinusXAlong", {-1, 0, 0}, segment({0, 5, 0}, {-3, 5, 0}), true, true},
        {"MinusXUp", {-1, 0, 0}, segment({0, 5, 0}, {0, 9, 0}), true, false},
        {"MinusXUpAndBack", {-1, 0, 0}, segment({0, 5, 0}, {-1, 9, 0}), true, false},
        {"MinusXDown", {-1, 0, 0}, segment({0, 5, 0}, {-1, 1, 0}), false, true},
        {"MinusXChordOfAnArc", {-1, 0, 0}, arc({-5, 5, 0}, {0, 5, 0}, {-5, 10, 0}), true, false},
        // Walking towards +X.
        {"PlusXAlong", {2, 0, 0}, segment({0, 5, 0}, {3, 5, 0}), true, true},
        {"PlusXUp", {1, 0, 0}, segment({0, 5, 0}, {1, 9, 0}), false, true},
        {"PlusXDown", {1, 0, 0}, segment({0, 5, 0}, {1, 1, 0}), true, false},
        // Walking down a face.
        {"DownAlong", {0, -1, 0}, segment({0, 5, 0}, {0, 1, 0}), true, true},
        {"DownTowardsPlusX", {0, -1, 0}, segment({0, 5, 0}, {1, 1, 0}), false, true},
        {"DownTowardsMinusX", {0, -1, 0}, segment({0, 5, 0}, {-1, 1, 0}), true, false},
        // Exactly against the walk: the host gives +pi, a counter-clockwise turn.
        {"Backwards", {-1, 0, 0}, segment({0, 5, 0}, {4, 5, 0}), false, true},
    };
    for (const Row &r : rows)
        b.chain(r.name, {r.segment});
    open();
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(rows)); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.name);
        auto direction = createObject<IVector>(kClassVector);
        direction->SetXYZ(r.direction.x, r.direction.y, r.direction.z);
        auto chain =
            query<IGraphicObject>(host->ActiveDocument()->FeatureChains()->Item(Variant(i + 1)))
                ->ChainGeometry();
        EXPECT_EQ(olvek::SegmentAdvances(chain, 1, direction, false), r.clockwiseFlag);
        EXPECT_EQ(olvek::SegmentAdvances(chain, 1, direction, true), r.counterClockwiseFlag);
        EXPECT_EQ(direction->X(), r.direction.x) << "the walking direction stays as given";
    }
}

TEST_F(TurningFeatures, FindStartPointBreaksTiesByHeight) {
    struct Row {
        const char *name;
        std::vector<Xyz> points; // an open piece
        bool largestX, plusX;
        bool held; // the variable holds (1,2) before
        bool found;
        Xyz expected;
    };
    const Row rows[] = {
        // Two +X segments whose right ends lie 0.000005 apart in X: the higher one.
        {"OutsideTieTakesTheHigher",
         {{0, 5, 0}, {10, 5, 0}, {5, 8, 0}, {10.000005, 8, 0}},
         true,
         true,
         false,
         true,
         {10.000005, 8, 0}},
        {"OutsideTieKeepsTheHigher",
         {{0, 8, 0}, {10, 8, 0}, {5, 5, 0}, {10.000005, 5, 0}},
         true,
         true,
         false,
         true,
         {10, 8, 0}},
        {"BeyondTheToleranceXDecides",
         {{0, 8, 0}, {10, 8, 0}, {5, 5, 0}, {10.00002, 5, 0}},
         true,
         true,
         false,
         true,
         {10.00002, 5, 0}},
        // -X segments (a bore): of tied right-hand ends the lower one.
        {"InsideTieTakesTheLower",
         {{10, 8, 0}, {0, 8, 0}, {10.000005, 3, 0}, {0, 3, 0}},
         true,
         false,
         false,
         true,
         {10.000005, 3, 0}},
        {"LeftEndOfTheOutside",
         {{0, 5, 0}, {10, 5, 0}, {5, 8, 0}, {12, 8, 0}},
         false,
         true,
         false,
         true,
         {0, 5, 0}},
        {"NoCandidateKeepsTheVariable",
         {{10, 8, 0}, {0, 8, 0}},
         true,
         true,
         true,
         false,
         {1, 2, 0}},
    };
    for (const Row &r : rows)
        b.chain(r.name, hostsim::polyline(r.points));
    open();
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(rows)); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.name);
        auto piece =
            query<IGraphicObject>(host->ActiveDocument()->FeatureChains()->Item(Variant(i + 1)))
                ->ChainGeometry();
        Ref<IGeoPoint> start;
        if (r.held) {
            start = createObject<IGeoPoint>(kClassGeoPoint);
            start->SetXYZ(1, 2, 0);
        }
        EXPECT_EQ(olvek::FindStartPoint(piece, r.largestX, r.plusX, start), r.found);
        if (r.found || r.held) {
            ASSERT_TRUE(start);
            EXPECT_NEAR(start->X(), r.expected.x, 1e-12);
            EXPECT_NEAR(start->Y(), r.expected.y, 1e-12);
        }
    }
}

TEST_F(TurningFeatures, ArcsAreCutAtTheQuadrantPointsInsideThem) {
    using hostsim::arc;
    using hostsim::segment;
    const double s = std::sqrt(50.0);
    struct Row {
        const char *name;
        std::vector<hostsim::ChainElement> profile;
        int32_t segments;         // after the cut
        std::vector<Xyz> corners; // each must be a corner of the cut profile
    };
    const Row rows[] = {
        // 180 degrees over the top from (10,0) to (-10,0): cut at (0,10).
        {"HalfCircle",
         {arc({0, 0, 0}, {10, 0, 0}, {-10, 0, 0}), segment({-10, 0, 0}, {10, 0, 0})},
         3,
         {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}}},
        // A quarter whose ends lie on quadrant points gains nothing.
        {"QuarterEndingOnQuadrants",
         {arc({0, 0, 0}, {10, 0, 0}, {0, 10, 0}), segment({0, 10, 0}, {0, 0, 0}),
          segment({0, 0, 0}, {10, 0, 0})},
         3,
         {{10, 0, 0}, {0, 10, 0}, {0, 0, 0}}},
        // 270 degrees from -45 round to 225 passes three quadrant points.
        {"ThreeQuarters",
         {arc({0, 0, 0}, {s, -s, 0}, {-s, -s, 0}), segment({-s, -s, 0}, {s, -s, 0})},
         5,
         {{10, 0, 0}, {0, 10, 0}, {-10, 0, 0}}},
        // A clockwise arc in a counter-clockwise outline (a hollow dipping to (0,10)) is cut too.
        {"HollowArc",
         {segment({-10, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {10, 20, 0}),
          arc({0, 20, 0}, {10, 20, 0}, {-10, 20, 0}, {0, 0, -1}),
          segment({-10, 20, 0}, {-10, 0, 0})},
         5,
         {{0, 10, 0}, {10, 20, 0}, {-10, 20, 0}}},
        {"FullCircle", {hostsim::circle({0, 0, 0}, 10)}, 1, {}},
    };
    for (const Row &r : rows)
        b.chain(r.name, r.profile);
    open();
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(rows)); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.name);
        auto chain = olvek::OrientProfileClockwise(
            query<IGraphicObject>(host->ActiveDocument()->FeatureChains()->Item(Variant(i + 1)))
                ->ChainGeometry());
        olvek::SplitArcsAtQuadrants(chain);
        ASSERT_EQ(chain->Count(), r.segments);
        auto utility = createObject<IChainUtility>(kClassChainUtility);
        EXPECT_EQ(utility->Direction(chain), krvChainDirectionClockwise);
        EXPECT_TRUE(chain->IsClosed());
        const std::string corners = pointsOf(chain);
        for (const Xyz &c : r.corners)
            EXPECT_NE(corners.find("(" + number(c.x) + "," + number(c.y) + ")"), std::string::npos)
                << corners;
    }
}

} // namespace

namespace {

TEST_F(TurningFeatures, AWalkEndsOnTheAxisAtItsStopOrAtAStepWithoutReturn) {
    struct Row {
        const char *name;
        std::vector<Xyz> walk;
        Xyz direction;
        bool turnFlag;
        bool stopAt;
        Xyz stop;
        std::vector<Feature> made;
        bool endSet;
        Xyz end;
    };
    const Row rows[] = {
        // Along the axis at once: nothing, and the end point stays as it was.
        {"FirstOnTheAxis",
         {{0, 0, 0}, {-10, 0, 0}, {-10, 5, 0}},
         {-1, 0, 0},
         false,
         false,
         {},
         {},
         false,
         {}},
        // The stop point ends the walk before the segment that starts there.
        {"StopsAtTheStopPoint",
         {{0, 5, 0}, {-10, 5, 0}, {-20, 5, 0}, {-30, 5, 0}},
         {-1, 0, 0},
         false,
         true,
         {-20, 5, 0},
         {{"210 - OD - Right - Main", "(0,5) (-10,5) (-20,5)"}},
         true,
         {-20, 5, 0}},
        // Down a step whose way back up is the walk's last segment: the walk ends at the step.
        {"ReturnOnlyInTheLastSegment",
         {{0, 5, 0}, {-10, 5, 0}, {-10, 3, 0}, {-20, 3, 0}, {-20, 5, 0}},
         {-1, 0, 0},
         false,
         false,
         {},
         {{"210 - OD - Right - Main", "(0,5) (-10,5)"}},
         true,
         {-10, 5, 0}},
    };
    for (const Row &r : rows)
        b.chain(r.name, hostsim::polyline(r.walk));
    open();
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(rows)); ++i) {
        const Row &r = rows[i];
        SCOPED_TRACE(r.name);
        const int32_t count = featureChainCount();
        auto walk =
            query<IGraphicObject>(host->ActiveDocument()->FeatureChains()->Item(Variant(i + 1)))
                ->ChainGeometry();
        auto direction = createObject<IVector>(kClassVector);
        direction->SetXYZ(r.direction.x, r.direction.y, r.direction.z);
        Ref<IGeoPoint> end = createObject<IGeoPoint>(kClassGeoPoint);
        end->SetXYZ(7, 7, 7);
        const Ref<IGeoPoint> held = end;
        Ref<IGeoPoint> stop;
        if (r.stopAt) {
            stop = createObject<IGeoPoint>(kClassGeoPoint);
            stop->SetXYZ(r.stop.x, r.stop.y, r.stop.z);
        }
        olvek::WalkFeatureChain(210, walk, direction, r.turnFlag, "Right", "OD", end, r.stopAt,
                                stop);
        EXPECT_EQ(featuresAfter(count), r.made);
        if (!r.endSet) {
            EXPECT_EQ(end, held);
            EXPECT_EQ(end->X(), 7);
        } else {
            EXPECT_NEAR(end->X(), r.end.x, 1e-12);
            EXPECT_NEAR(end->Y(), r.end.y, 1e-12);
        }
    }
}

// The error number a call raises, 0 when it raises none.
template <class F> int32_t errorOf(F &&call) {
    try {
        call();
    } catch (const HostError &e) {
        return e.number();
    }
    return 0;
}

// Feature numbers are 16-bit: past 32,767 the command fails with an overflow rather than make
// a feature under a wrapped number.
TEST_F(TurningFeatures, NumbersPastSixteenBitsAreAnOverflow) {
    // The first of 3,276 pieces is numbered 32,760; of 3,277 pieces it would be 32,770.
    EXPECT_EQ(olvek::PieceBase(3276, 0), 32760);
    EXPECT_EQ(olvek::PieceBase(3277, 1), 32760);
    EXPECT_EQ(errorOf([] { olvek::PieceBase(3277, 0); }), kErrOverflow);

    // One recess after the main feature takes the next number.
    const int32_t grooved = b.chain(
        "Walk", hostsim::polyline(
                    {{0, 5, 0}, {-10, 5, 0}, {-10, 3, 0}, {-20, 3, 0}, {-20, 5, 0}, {-30, 5, 0}}));
    // The shaft without its axis segment, from the foot of its back face.
    const int32_t piece = b.chain("Piece", hostsim::polyline(kGroovedShaft));
    open();
    auto direction = createObject<IVector>(kClassVector);
    direction->SetXYZ(-1, 0, 0);
    auto walk = [&](int16_t number) {
        Ref<IGeoPoint> end;
        olvek::WalkFeatureChain(number, geometryOf(grooved), direction, false, "Right", "OD", end,
                                false, nullptr);
    };
    int32_t count = featureChainCount();
    EXPECT_EQ(errorOf([&] { walk(32766); }), 0);
    const auto made = featuresAfter(count);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[1].name, "32767 - OD - Right - Sub");
    count = featureChainCount();
    EXPECT_EQ(errorOf([&] { walk(32767); }), kErrOverflow);
    for (const Feature &f : featuresAfter(count))
        EXPECT_NE(f.name.front(), '-') << "a wrapped number: " << f.name;

    // The left outside walk of a piece is numbered base + 500.
    EXPECT_EQ(errorOf([&] {
                  olvek::RecognizePiece(geometryOf(piece), true, 32267, {-100, 0, nullptr});
              }),
              0);
    EXPECT_EQ(errorOf([&] {
                  olvek::RecognizePiece(geometryOf(piece), true, 32268, {-100, 0, nullptr});
              }),
              kErrOverflow);
}

// A chain restarted past its 32,767th segment cannot be counted in 16 bits.
TEST_F(TurningFeatures, ARestartPastSixteenBitsIsAnOverflow) {
    for (int32_t segments : {32767, 32768}) {
        SCOPED_TRACE(segments);
        SetUp();
        std::vector<Xyz> points;
        for (int32_t i = 0; i <= segments; ++i)
            points.push_back({-static_cast<double>(i), 5, 0});
        const int32_t key = b.chain("Long", hostsim::polyline(points));
        open();
        auto at = createObject<IGeoPoint>(kClassGeoPoint);
        at->SetXYZ(-1, 5, 0);
        Ref<IChainGeometry> restarted;
        const int32_t error =
            errorOf([&] { olvek::RestartChainAt(geometryOf(key), at, restarted); });
        if (segments == 32767) {
            EXPECT_EQ(error, 0);
            ASSERT_TRUE(restarted);
            EXPECT_EQ(restarted->Count(), 32766);
        } else {
            EXPECT_EQ(error, kErrOverflow);
        }
        TearDown();
    }
}

TEST_F(TurningFeatures, NearestIntersectionTakesTheNearerOfTwo) {
    open();
    auto at = [](double x, double y) {
        auto p = createObject<IGeoPoint>(kClassGeoPoint);
        p->SetXYZ(x, y, 0);
        return p;
    };
    auto origin = at(0, 0);
    auto p = at(3, 4), q = at(-4, 3), r = at(1, 0);
    EXPECT_EQ(olvek::NearestIntersection(1, {p}, origin), p);
    EXPECT_EQ(olvek::NearestIntersection(2, {p, r}, origin), r);
    EXPECT_EQ(olvek::NearestIntersection(2, {p, q}, origin), p) << "equally far: the first";
    EXPECT_EQ(olvek::NearestIntersection(3, {p, q, r}, origin), nullptr);
    EXPECT_EQ(olvek::NearestIntersection(0, {}, origin), nullptr);
}

} // namespace
