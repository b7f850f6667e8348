// The corners of the offset tool on a stretch laid out by hand, so that every expected chain can
// be read off the sketch:
//
//                    (8,10)   (10,10)---(20,10)---(30,10)   after
//                      .
//                    (8,8)
//                      |     offset stretch
//                    (8,2)
//  (-10,0)---(0,0)-----.---(10,0)   before
//                    (8,0)
//
// The before-part runs along y = 0 to (10,0), the offset stretch stands on x = 8 between y = 2
// and 8, the after-part runs along y = 10 from (10,10). So the start corner is at (8,0) and the
// end corner at (8,10), and neither end of the stretch touches its neighbour.
#include "chain_tools/offset_corners.h"
#include "chain_tools/offset_state.h"
#include "host_sim/host_core.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/simulation_parts.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_fixture.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace offset_test;
using korven::query;
using korven::Variant;
using olvek::modOffset;

int32_t colorOf(const Ref<korven::IFeatureChain> &chain) {
    return query<korven::IGraphicObject>(chain)->Color();
}

class OffsetCorners : public OffsetFixture {
protected:
    int32_t before = 0, result = 0, after = 0, working = 0, other = 0;

    void SetUp() override {
        OffsetFixture::SetUp();
        before = b.chain("Before", hostsim::polyline({{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}}));
        result = b.chain("Result", hostsim::polyline({{8, 2, 0}, {8, 8, 0}}));
        working = b.chain("Offset", hostsim::polyline({{8, 2, 0}, {8, 8, 0}}));
        after = b.chain("After", hostsim::polyline({{10, 10, 0}, {20, 10, 0}, {30, 10, 0}}));
        other = b.chain("Other", hostsim::polyline({{0, 20, 0}, {10, 20, 0}}));
    }
    // The state the area and offset steps leave; without a part before or after when asked.
    void offsetDone(bool withBefore = true, bool withAfter = true) {
        open();
        if (withBefore)
            modOffset.gOffsetBefore = chain(before);
        if (withAfter)
            modOffset.gOffsetAfter = chain(after);
        modOffset.gOffsetResult = chain(result);
        modOffset.gOffsetChain = chain(working);
    }
    void startCorner() {
        olvek::ShowStartCorner();
        ASSERT_TRUE(olvek::StartTrim());
    }
};

// --- the start corner

TEST_F(OffsetCorners, StartTrimCutsBothElementsBackToTheCorner) {
    offsetDone();
    olvek::ShowStartCorner();
    EXPECT_EQ(modOffset.gOffsetStartIndex, 2);
    ASSERT_TRUE(olvek::StartTrim());
    // Both cut elements replace theirs; the trim's piece of no size stays out.
    EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "(-10,0)>(0,0)");
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(8,0) (8,0)>(8,8)");
    EXPECT_EQ(colorOf(modOffset.gOffsetBeforeKept), 255);
    EXPECT_EQ(colorOf(modOffset.gOffsetChain), 65280);
    EXPECT_EQ(query<korven::IGraphicObject>(modOffset.gOffsetChain)->LineType(), 0);
    // The snapshot holds the stretch with its start corner, hidden and named.
    auto snapshot = modOffset.gOffsetStartSnapshot;
    EXPECT_EQ(describe(snapshot), "(0,0)>(8,0) (8,0)>(8,8)");
    EXPECT_EQ(query<korven::IFeature>(snapshot)->Name(), "TempS");
    auto layer = query<korven::IGraphicObject>(snapshot)->Layer();
    EXPECT_EQ(layer->Name(), "HideFCMain");
    EXPECT_FALSE(layer->Visible());
}

TEST_F(OffsetCorners, EachStartCornerKind) {
    struct Case {
        const char *name;
        std::function<bool()> corner;
        const char *chain;
    };
    const Case cases[] = {
        {"fillet", [] { return olvek::StartFillet(1); }, "(0,0)>(7,0) (7,0)>(8,1)r1 (8,1)>(8,8)"},
        {"chamfer by two distances", [] { return olvek::StartChamferDistance(2, 1); },
         "(0,0)>(6,0) (6,0)>(8,1) (8,1)>(8,8)"},
        // 45 degrees from the before-part's direction, turning towards the stretch.
        {"chamfer by angle", [] { return olvek::StartChamferAngle(1, 45); },
         "(0,0)>(7,0) (7,0)>(8,1) (8,1)>(8,8)"},
        // A segment from the before-part's end to the stretch's start.
        {"connect", [] { return olvek::ConnectStart(); }, "(10,0)>(8,2) (8,2)>(8,8)"},
    };
    offsetDone();
    olvek::ShowStartCorner();
    for (const Case &c : cases) {
        ASSERT_TRUE(c.corner()) << c.name;
        EXPECT_EQ(describe(modOffset.gOffsetChain), c.chain) << c.name;
        EXPECT_EQ(describe(modOffset.gOffsetStartSnapshot), c.chain) << c.name;
    }
    // Connect keeps the before-part whole.
    EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "(-10,0)>(0,0) (0,0)>(10,0)");
}

// --- the end corner, after a trimmed start corner

TEST_F(OffsetCorners, EachEndCornerKind) {
    struct Case {
        const char *name;
        std::function<bool()> corner;
        const char *chain; // behind the start corner's (0,0)>(8,0)
        const char *kept;
    };
    const Case cases[] = {
        {"trim", [] { return olvek::EndTrim(); }, "(8,0)>(8,10) (8,10)>(20,10)", "(20,10)>(30,10)"},
        {"fillet", [] { return olvek::EndFillet(1); }, "(8,0)>(8,9) (8,9)>(9,10)r1 (9,10)>(20,10)",
         "(20,10)>(30,10)"},
        {"chamfer by two distances", [] { return olvek::EndChamferDistance(1, 2); },
         "(8,0)>(8,9) (8,9)>(10,10) (10,10)>(20,10)", "(20,10)>(30,10)"},
        {"chamfer by angle", [] { return olvek::EndChamferAngle(1, 45); },
         "(8,0)>(8,9) (8,9)>(9,10) (9,10)>(20,10)", "(20,10)>(30,10)"},
        // The end element stays whole behind the segment.
        {"connect", [] { return olvek::ConnectEnd(); }, "(8,0)>(8,8) (8,8)>(10,10)",
         "(10,10)>(20,10) (20,10)>(30,10)"},
    };
    offsetDone();
    startCorner();
    olvek::ShowEndCorner();
    for (const Case &c : cases) {
        ASSERT_TRUE(c.corner()) << c.name;
        EXPECT_EQ(describe(modOffset.gOffsetChain), std::string("(0,0)>(8,0) ") + c.chain)
            << c.name;
        EXPECT_EQ(describe(modOffset.gOffsetAfterKept), c.kept) << c.name;
        EXPECT_EQ(colorOf(modOffset.gOffsetAfterKept), 16711680) << c.name;
        // Whatever was tried before, the start corner stays as it was.
        EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "(-10,0)>(0,0)") << c.name;
        EXPECT_EQ(describe(modOffset.gOffsetStartSnapshot), "(0,0)>(8,0) (8,0)>(8,8)") << c.name;
    }
}

TEST_F(OffsetCorners, ExecutingACornerTwiceGivesTheSameChains) {
    offsetDone();
    startCorner();
    olvek::ShowEndCorner();
    ASSERT_TRUE(olvek::EndFillet(1));
    const auto first =
        describe(modOffset.gOffsetChain) + " | " + describe(modOffset.gOffsetAfterKept);
    const int32_t chains = doc->FeatureChains()->Count();
    ASSERT_TRUE(olvek::EndFillet(1));
    EXPECT_EQ(describe(modOffset.gOffsetChain) + " | " + describe(modOffset.gOffsetAfterKept),
              first);
    EXPECT_EQ(doc->FeatureChains()->Count(), chains);
}

// Without a before-part the end side starts from the host's offset itself: a snapshot of one
// element, which the cut piece replaces, so the chain starts where that element started.
TEST_F(OffsetCorners, EndCornerWithoutAStartCorner) {
    offsetDone(false, true);
    olvek::ShowEndCorner();
    EXPECT_EQ(describe(modOffset.gOffsetStartSnapshot), "(8,2)>(8,8)");
    ASSERT_TRUE(olvek::EndTrim());
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(8,2)>(8,10) (8,10)>(20,10)");
    EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "none");
}

// The host cannot build the chamfer: the corner becomes a trim against a line of length 1000 from
// the end element's start, at the angle from the end element's line carried back past it, turned
// the way the corner turns. Here it crosses the stretch above the corner, so the end element
// stays whole behind it.
TEST_F(OffsetCorners, ChamferByAngleFallsBackToALineAtTheAngle) {
    offsetDone();
    startCorner();
    olvek::ShowEndCorner();
    host->core().failOn("IGeometryUtility.ChamferAngle", hostsim::kErrHostFail, "cannot");
    host->core().clearCalls();
    ASSERT_TRUE(olvek::EndChamferAngle(1, 30));
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(8,0) (8,0)>(8,8.8453) (8,8.8453)>(10,10)");
    EXPECT_EQ(describe(modOffset.gOffsetAfterKept), "(10,10)>(20,10) (20,10)>(30,10)");
    // The line's angle goes in radians: 30 degrees on from the end element's line run backwards.
    const auto &calls = host->core().calls();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "IGeometryUtility.LineAtAngle(-2.61799387799149, 1000)"),
              calls.end());
    // Any other failure of the chamfer is the host's own: it goes on, the corner undone.
    host->core().clearFailures();
    host->core().failOn("IGeometryUtility.ChamferAngle", 5, "other");
    EXPECT_THROW(olvek::EndChamferAngle(1, 135), korven::HostError);
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(8,0) (8,0)>(8,8)");
    EXPECT_EQ(describe(modOffset.gOffsetAfterKept), "none");
}

// The fallback's line from the end element's start at 150 degrees meets the stretch's line only
// behind its own start, at (8, 11.155): the pieces would leave a gap of the line's length before
// the end element, so the corner is refused and the chain stays as its source has it.
TEST_F(OffsetCorners, AFallbackLineThatMeetsTheStretchBehindItsStartIsRefused) {
    offsetDone();
    startCorner();
    olvek::ShowEndCorner();
    host->core().failOn("IGeometryUtility.ChamferAngle", hostsim::kErrHostFail, "cannot");
    EXPECT_FALSE(olvek::EndChamferAngle(1, 150));
    EXPECT_FALSE(olvek::CornerBeyondElement());
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(8,0) (8,0)>(8,8)");
    EXPECT_EQ(describe(modOffset.gOffsetAfterKept), "none");
}

// On the start side the line starts at the before-part's end and takes its place: from (10,0)
// at 135 degrees it meets the stretch at its start.
TEST_F(OffsetCorners, StartChamferByAngleFallsBackBeforeTheStretch) {
    offsetDone();
    olvek::ShowStartCorner();
    host->core().failOn("IGeometryUtility.ChamferAngle", hostsim::kErrHostFail, "cannot");
    ASSERT_TRUE(olvek::StartChamferAngle(1, 135));
    EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "(-10,0)>(0,0) (0,0)>(10,0)");
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(10,0)>(8,2) (8,2)>(8,8)");
}

TEST_F(OffsetCorners, AFailedCornerLeavesTheChainAsItsSourceHasIt) {
    offsetDone();
    startCorner();
    olvek::ShowEndCorner();
    ASSERT_TRUE(olvek::EndFillet(1));
    host->core().failOn("IGeometryUtility.Fillet");
    EXPECT_FALSE(olvek::EndFillet(1));
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(8,0) (8,0)>(8,8)");
    EXPECT_EQ(describe(modOffset.gOffsetAfterKept), "none");
}

// Connect is refused when the two elements meet, touching included; the corner built before is
// then gone from the chain.
TEST_F(OffsetCorners, ConnectIsRefusedWhereTheElementsMeet) {
    struct Case {
        const char *name;
        std::vector<Xyz> stretch;
        bool connects;
        int32_t key = 0;
    };
    Case cases[] = {
        {"apart", {{8, 2, 0}, {8, 10, 0}}, true},
        {"crossing", {{8, -2, 0}, {8, 10, 0}}, false},
        {"touching", {{10, 0, 0}, {10, 10, 0}}, false},
    };
    for (Case &c : cases)
        c.key = b.chain(c.name, hostsim::polyline(c.stretch));
    offsetDone();
    for (const Case &c : cases) {
        modOffset.gOffsetResult = chain(c.key);
        olvek::ShowStartCorner();
        ASSERT_TRUE(olvek::StartTrim()) << c.name;
        EXPECT_EQ(olvek::ConnectStart(), c.connects) << c.name;
        if (!c.connects) {
            EXPECT_EQ(describe(modOffset.gOffsetChain), describe(chain(c.key))) << c.name;
            EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "none") << c.name;
        }
    }
}

// The line after the stretch crosses its carrier below the start corner, beyond the stretch's
// first element: no element of the stretch can take the end corner, and the start corner stays.
TEST_F(OffsetCorners, AnEndCornerBeyondTheWholeStretchIsRefused) {
    const int32_t below = b.chain("Below", hostsim::polyline({{10, -5, 0}, {20, -10, 0}}));
    offsetDone();
    modOffset.gOffsetAfter = chain(below);
    startCorner();
    olvek::ShowEndCorner();
    EXPECT_FALSE(olvek::EndTrim());
    EXPECT_FALSE(olvek::CornerBeyondElement());
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(8,0) (8,0)>(8,8)");
    EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "(-10,0)>(0,0)");
    EXPECT_EQ(describe(modOffset.gOffsetAfterKept), "none");
}

// A chamfer that takes all of an arc after the stretch: the arc is used up, and the part after
// the corner holds nothing of it. The arc about (12,7) runs from (9,11) clockwise to (12,12); the
// stretch's line x = 8 meets its circle at (8,10), so the chamfer's second distance is the arc's
// length from there.
TEST_F(OffsetCorners, AChamferThatUsesUpAnArcLeavesNothingOfIt) {
    const int32_t arc =
        b.chain("Arc", {hostsim::arc({12, 7, 0}, {9, 11, 0}, {12, 12, 0}, {0, 0, -1})});
    offsetDone();
    modOffset.gOffsetAfter = chain(arc);
    startCorner();
    olvek::ShowEndCorner();
    ASSERT_TRUE(olvek::EndChamferDistance(1, 5 * std::atan(4.0 / 3.0)));
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(8,0) (8,0)>(8,9) (8,9)>(12,12)");
    EXPECT_EQ(describe(modOffset.gOffsetAfterKept), "none");
}

// --- markers and another element

TEST_F(OffsetCorners, MarkersShowTheTwoElementsThatMeet) {
    offsetDone();
    startCorner();
    olvek::ShowEndCorner();
    EXPECT_EQ(modOffset.gOffsetEndIndex, 1);
    auto in = modOffset.gOffsetMarkerIn;
    auto out = modOffset.gOffsetMarkerOut;
    ASSERT_TRUE(in && out);
    EXPECT_EQ(in->Color(), 65535);
    EXPECT_EQ(out->Color(), 65535);
    EXPECT_EQ(in->LineWeight(), 4);
    EXPECT_EQ(out->LineWeight(), 4);
    auto outSegment = query<korven::ISegment>(out);
    EXPECT_EQ(num(outSegment->StartX()) + "," + num(outSegment->EndX()), "10,20");
    auto inSegment = query<korven::ISegment>(in);
    EXPECT_EQ(num(inSegment->StartY()) + "," + num(inSegment->EndY()), "0,8");
    // A second show replaces them.
    const int32_t inKey = in->Key();
    olvek::ShowEndCorner();
    EXPECT_NE(modOffset.gOffsetMarkerIn->Key(), inKey);
    EXPECT_THROW(doc->GraphicObjects()->RemoveById(inKey), korven::HostError);
}

TEST_F(OffsetCorners, AnotherEndElementDropsTheElementsBeforeIt) {
    const int32_t longer =
        b.chain("Longer", hostsim::polyline({{10, 10, 0}, {20, 10, 0}, {20, 15, 0}, {30, 15, 0}}));
    offsetDone();
    modOffset.gOffsetAfter = chain(longer);
    startCorner();
    olvek::ShowEndCorner();
    ui->expectPickElement(longer, 3);
    olvek::ChangeEndElement();
    EXPECT_EQ(modOffset.gOffsetEndIndex, 3);
    EXPECT_EQ(modOffset.gOffsetMarkerOut->LineWeight(), 5);
    ASSERT_TRUE(olvek::EndTrim());
    // The stretch runs up to y = 15 and on along the third element; the first two are left out.
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(8,0) (8,0)>(8,15) (8,15)>(30,15)");
    EXPECT_EQ(describe(modOffset.gOffsetAfterKept), "none");
}

TEST_F(OffsetCorners, AnotherStartElement) {
    offsetDone();
    olvek::ShowStartCorner();
    ui->expectPickElement(before, 1);
    olvek::ChangeStartElement();
    EXPECT_EQ(modOffset.gOffsetStartIndex, 1);
    EXPECT_EQ(modOffset.gOffsetMarkerIn->LineWeight(), 5);
    ASSERT_TRUE(olvek::StartTrim());
    // The first element runs on along y = 0 to the corner; the second is left out.
    EXPECT_EQ(describe(modOffset.gOffsetBeforeKept), "none");
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(-10,0)>(8,0) (8,0)>(8,8)");
}

TEST_F(OffsetCorners, AnElementOfAnotherChainIsRefused) {
    offsetDone();
    startCorner();
    olvek::ShowEndCorner();
    const int32_t markerKey = modOffset.gOffsetMarkerOut->Key();
    ui->expectPickElement(other, 1);
    ui->expectMsgBox(platform::vbCancel, "Please select element after offset area!");
    olvek::ChangeEndElement();
    EXPECT_EQ(ui->messageBoxes().back().title, "Error");
    EXPECT_EQ(ui->messageBoxes().back().buttonSet(), platform::vbOKCancel);
    EXPECT_EQ(modOffset.gOffsetEndIndex, 1);
    EXPECT_EQ(modOffset.gOffsetMarkerOut->Key(), markerKey);
    // The start side names its own part; a cancelled pick changes nothing.
    olvek::ShowStartCorner();
    ui->expectPickElement(after, 1);
    ui->expectMsgBox(platform::vbOK, "Please select element in front of offset area!");
    olvek::ChangeStartElement();
    ui->expectPickCancel();
    olvek::ChangeStartElement();
    EXPECT_EQ(modOffset.gOffsetStartIndex, 2);
    EXPECT_TRUE(ui->allAnswered());
}

// --- pieces

TEST_F(OffsetCorners, APieceOfTheMinimumSizeIsLeftOut) {
    const int32_t tiny = b.chain("Tiny", {hostsim::segment({0, 0, 0}, {0.00001, 0, 0})});
    const int32_t tinyArc =
        b.chain("TinyArc", {hostsim::arc({0, 0.00001, 0}, {0, 0, 0}, {0.00001, 0.00001, 0})});
    const int32_t small = b.chain("Small", {hostsim::segment({0, 0, 0}, {0.000011, 0, 0})});
    offsetDone();
    const std::vector<Ref<korven::IGeometry>> pieces{chain(tiny)->ElementGeometry(1),
                                                     chain(tinyArc)->ElementGeometry(1),
                                                     chain(small)->ElementGeometry(1)};
    modOffset.gOffsetChain.reset();
    auto start = doc->GetPoint(0, 0, 0);
    olvek::AppendCornerPiece(0, pieces, start);
    EXPECT_FALSE(modOffset.gOffsetChain) << "a segment of length 0.00001";
    olvek::AppendCornerPiece(1, pieces, start);
    EXPECT_FALSE(modOffset.gOffsetChain) << "an arc of radius 0.00001";
    olvek::AppendCornerPiece(2, pieces, start);
    ASSERT_TRUE(modOffset.gOffsetChain);
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(0,0)>(1.1e-05,0)");
}

} // namespace
