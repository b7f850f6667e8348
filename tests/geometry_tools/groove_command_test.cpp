// The relief groove command: how the user shows the corner, which side of it the groove takes,
// and the picks that end the command without a word.
#include "geometry_tools/frm_freistich.h"
#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/mod_freistich.h"
#include "tests/geometry_tools/groove_fixture.h"

#include "korven/document.h"
#include "korven/geometry.h"
#include "platform/ui/ui_driver.h"

#include <functional>

namespace groovetest {
namespace {

using olvek::frmFreistich;

// What the dialog was opened with.
struct Opened {
    bool shown = false;
    double x = 0, y = 0;
    int16_t inputKind = 0;
    int16_t inside = 0, subSpindle = 0;
};

class GrooveCommand : public GrooveTest {
protected:
    // The dialog shows; it is cancelled after its state is noted.
    void expectDialog() {
        ui->expectForm("frmFreistich")
            .run([this](platform::Form &form) {
                auto &f = dynamic_cast<frmFreistich &>(form);
                opened = {true, f.P->X(), f.P->Y(), f.InputT, f.chk_ID.Value(), f.chk_GS.Value()};
            })
            .click("btn_Cancel");
    }
    std::vector<std::string> prompts() const {
        std::vector<std::string> found;
        for (const auto &line : ui->log())
            if (line.rfind("frmFreistich:", 0) != 0) // what was done in the dialog
                found.push_back(line.substr(0, line.find(" [")));
        return found;
    }
    Opened opened;
};

TEST_F(GrooveCommand, GetCornerSidesJudgesByTheFarEnds) {
    struct Case {
        const char *name;
        Xyz firstStart, firstEnd, secondStart, secondEnd;
        Xyz corner;
        bool OD, HS;
    } cases[] = {
        {"cylinder towards +X, rising shoulder",
         {10, 5},
         {20, 5},
         {10, 5},
         {10, 10},
         {10, 5},
         true,
         true},
        {"cylinder towards -X", {10, 5}, {0, 5}, {10, 5}, {10, 10}, {10, 5}, true, false},
        {"shoulder falling to the axis", {10, 5}, {20, 5}, {10, 5}, {10, 0}, {10, 5}, false, true},
        {"shoulder picked first", {10, 5}, {10, 10}, {10, 5}, {20, 5}, {10, 5}, false, false},
        // Crossing segments: the end farther from the crossing counts.
        {"crossing", {4, 5}, {12, 5}, {10, 3}, {10, 10}, {10, 5}, true, false},
        {"crossing, reversed", {12, 5}, {4, 5}, {10, 10}, {10, 3}, {10, 5}, true, false},
        // Equal distances from the corner: the end point counts.
        {"tie takes the end", {5, 5}, {15, 5}, {10, 3}, {10, 10}, {10, 5}, true, true},
        {"tie takes the end, reversed", {15, 5}, {5, 5}, {10, 3}, {10, 10}, {10, 5}, true, false},
        // Far ends at the same distance from the axis, or at the same X.
        {"same radius", {10, 5}, {20, 8}, {10, 5}, {12, 8}, {10, 5}, false, true},
        {"same X", {10, 5}, {15, 5}, {10, 5}, {15, 10}, {10, 5}, true, false},
        // Below the axis the distance from it counts, not the sign.
        {"below the axis", {10, -5}, {20, -5}, {10, -5}, {10, -10}, {10, -5}, true, true},
    };
    for (const Case &c : cases) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        const int32_t first = segment(c.firstStart, c.firstEnd);
        const int32_t second = segment(c.secondStart, c.secondEnd);
        open();
        bool OD = !c.OD, HS = !c.HS;
        olvek::GetCornerSides(geoPoint(c.corner.x, c.corner.y),
                              korven::query<korven::ICurve>(doc->objectByKey(first)),
                              korven::query<korven::ICurve>(doc->objectByKey(second)), OD, HS);
        EXPECT_EQ(OD, c.OD) << c.name;
        EXPECT_EQ(HS, c.HS) << c.name;
    }
}

TEST_F(GrooveCommand, APickedPointIsTheCornerOfAnOutsideMainSpindleGroove) {
    const int32_t corner = point(10, -5);
    open();
    ui->expectPick(corner);
    expectDialog();
    olvek::ReliefGrooveCommand();
    ASSERT_TRUE(opened.shown);
    EXPECT_EQ(opened.x, 10);
    EXPECT_EQ(opened.y, -5);
    EXPECT_EQ(opened.inputKind, 1);
    EXPECT_EQ(opened.inside, 0);
    EXPECT_EQ(opened.subSpindle, 0);
    EXPECT_EQ(prompts(),
              (std::vector<std::string>{"pick \"Please select point/geometry/feature-element\"",
                                        "form frmFreistich"}));
}

TEST_F(GrooveCommand, TwoSegmentsGiveTheirCornerAndItsSides) {
    struct Case {
        const char *name;
        Xyz cylinderEnd, shoulderEnd;
        int16_t inside, subSpindle;
    } cases[] = {
        {"outside, main spindle", {20, 5}, {10, 10}, 0, 0},
        {"sub-spindle", {0, 5}, {10, 10}, 0, 1},
        {"inside", {20, 5}, {10, 2}, 1, 0},
    };
    for (const Case &c : cases) {
        b = support::DocumentBuilder(korven::krvMachiningModeLathe);
        const int32_t cylinder = segment({10, 5}, c.cylinderEnd);
        const int32_t shoulder = segment(c.shoulderEnd, {10, 5});
        open();
        ui->expectPick(cylinder);
        ui->expectPick(shoulder);
        expectDialog();
        opened = {};
        olvek::ReliefGrooveCommand();
        ASSERT_TRUE(opened.shown) << c.name;
        EXPECT_NEAR(opened.x, 10, 1e-12) << c.name;
        EXPECT_NEAR(opened.y, 5, 1e-12) << c.name;
        EXPECT_EQ(opened.inputKind, 2) << c.name;
        EXPECT_EQ(opened.inside, c.inside) << c.name;
        EXPECT_EQ(opened.subSpindle, c.subSpindle) << c.name;
    }
    EXPECT_EQ(prompts()[1], "pick \"Please select 2. geometry\"");
}

TEST_F(GrooveCommand, FeatureChainsAskForOneOrTwoElements) {
    // From the cylinder at the right back to the corner, then up the shoulder.
    const int32_t chain = b.chain("Contour", hostsim::polygon({{20, 5}, {10, 5}, {10, 10}}));
    b.data.findGraphic(chain)->chain.pop_back(); // open: two elements
    open();
    const std::string first = "pick \"Please select point/geometry/feature-element\"";
    const std::string one = "element pick \"Please select 1. featureelement\"";
    const std::string two = "element pick \"Please select 2. featureelement\"";

    ui->expectPick(chain); // the whole chain: both elements are asked for
    ui->expectPickElement(chain, 1);
    ui->expectPickElement(chain, 2);
    expectDialog();
    olvek::ReliefGrooveCommand();
    EXPECT_EQ(prompts(), (std::vector<std::string>{first, one, two, "form frmFreistich"}));
    EXPECT_EQ(opened.inputKind, 3);
    EXPECT_EQ(opened.inside, 0);
    EXPECT_EQ(opened.subSpindle, 0);

    const auto asked = prompts().size();
    opened = {};
    ui->expectPickElement(chain, 2); // an element: only the second is asked for
    ui->expectPickElement(chain, 1);
    expectDialog();
    olvek::ReliefGrooveCommand();
    const auto all = prompts();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(asked), all.end()),
              (std::vector<std::string>{first, two, "form frmFreistich"}));
    EXPECT_EQ(opened.inputKind, 3);
    EXPECT_NEAR(opened.x, 10, 1e-12);
    EXPECT_EQ(opened.inside, 1); // the shoulder first reverses both sides
    EXPECT_EQ(opened.subSpindle, 1);
}

// Each way of ending before the dialog: nothing is shown, nothing changes, no error.
TEST_F(GrooveCommand, ACancelledOrFruitlessPickEndsTheCommandSilently) {
    const int32_t cylinder = segment({10, 5}, {20, 5});
    const int32_t arc = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeArc,
                                               hostsim::arc({10, 0, 0}, {15, 0, 0}, {10, 5, 0}));
    const int32_t chain = b.chain("Contour", hostsim::polygon({{20, 5}, {10, 5}, {10, 10}}));
    open();
    const std::string before = hostsim::documentToJson(doc->data());
    const std::vector<std::function<void()>> ways = {
        [&] { ui->expectPickCancel(); },
        [&] { ui->expectPick(arc); },
        [&] { ui->expectPick(cylinder), ui->expectPickCancel(); },
        [&] { ui->expectPick(chain), ui->expectPickCancel(); },
        [&] { ui->expectPick(chain), ui->expectPickElement(chain, 1), ui->expectPickCancel(); },
        [&] { ui->expectPickElement(chain, 1), ui->expectPickCancel(); },
    };
    for (std::size_t i = 0; i < ways.size(); ++i) {
        ways[i]();
        olvek::ReliefGrooveCommand();
        EXPECT_TRUE(ui->allAnswered()) << i;
        EXPECT_TRUE(ui->messageBoxes().empty()) << i;
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << i;
    }
    EXPECT_TRUE(host->core().errors().empty());
}

// Two picked elements that do not meet: the user is told, and nothing else happens.
TEST_F(GrooveCommand, PicksThatMakeNoCornerSaySo) {
    const int32_t cylinder = segment({10, 5}, {20, 5});
    const int32_t parallel = segment({10, 8}, {20, 8});
    // Its line crosses the cylinder's at (8, 5), outside both segments.
    const int32_t apart = segment({6, 7}, {2, 11});
    // Element 3 runs from (10, 10) to (5, 15); its line crosses element 1 at (15, 5).
    const int32_t chain =
        b.chain("Contour", hostsim::polygon({{20, 5}, {10, 5}, {10, 10}, {5, 15}}));
    b.data.findGraphic(chain)->chain.pop_back(); // open: three elements
    open();
    const std::string before = hostsim::documentToJson(doc->data());
    struct Case {
        const char *name;
        std::function<void()> picks;
    } cases[] = {
        {"parallel segments", [&] { ui->expectPick(cylinder), ui->expectPick(parallel); }},
        {"segments apart", [&] { ui->expectPick(cylinder), ui->expectPick(apart); }},
        {"elements apart",
         [&] {
             ui->expectPick(chain), ui->expectPickElement(chain, 1),
                 ui->expectPickElement(chain, 3);
         }},
        {"element, then one apart",
         [&] { ui->expectPickElement(chain, 3), ui->expectPickElement(chain, 1); }},
    };
    for (const Case &c : cases) {
        c.picks();
        ui->expectMsgBox(platform::vbOK,
                         "The two picked elements do not meet: they make no corner.");
        olvek::ReliefGrooveCommand();
        EXPECT_TRUE(ui->allAnswered()) << c.name;
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << c.name;
    }
    EXPECT_TRUE(host->core().errors().empty());
}

// A host call that fails while the corner is worked out is named to the user, not taken for
// elements that do not meet; no dialog opens and nothing changes.
TEST_F(GrooveCommand, AFailingHostCallIsNamedNotTakenForNoCorner) {
    const int32_t cylinder = segment({10, 5}, {20, 5});
    const int32_t shoulder = segment({10, 5}, {10, 10});
    const int32_t chain = b.chain("Contour", hostsim::polygon({{20, 5}, {10, 5}, {10, 10}}));
    open();
    const std::string before = hostsim::documentToJson(doc->data());
    struct Case {
        const char *name;
        const char *failing;
        std::function<void()> picks;
    };
    const auto segments = [&] { ui->expectPick(cylinder), ui->expectPick(shoulder); };
    const auto elements = [&] {
        ui->expectPick(chain), ui->expectPickElement(chain, 1), ui->expectPickElement(chain, 2);
    };
    const Case cases[] = {
        {"segments, the intersection", "IGeometryUtility.Intersect", segments},
        {"segments, an end point", "ICurve.ExtremityPoint", segments},
        {"chain elements, the intersection", "IGeometryUtility.Intersect", elements},
        {"chain elements, an end point", "ICurve.ExtremityPoint", elements},
    };
    for (const Case &c : cases) {
        c.picks();
        host->core().failOn(c.failing, hostsim::kErrHostFail, "the host says no");
        ui->expectMsgBox(platform::vbOK, "the host says no");
        const std::size_t shown = ui->messageBoxes().size();
        olvek::ReliefGrooveCommand();
        host->core().clearFailures();
        EXPECT_TRUE(ui->allAnswered()) << c.name;
        EXPECT_EQ(ui->messageBoxes().size(), shown + 1) << c.name;
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << c.name;
    }
}

} // namespace
} // namespace groovetest
