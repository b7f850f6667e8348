// The shaft and bore step generator: the values it shows, the segments of each step, its edit
// block, and what it refuses.
#include "geometry_tools/frm_wellengenerator.h"
#include "geometry_tools/geometry_tools.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include "korven/constants.h"
#include "tests/support/typed_numbers.h"

namespace {

using geotest::GeometryToolTest;
using olvek::frmWellengenerator;

struct Seg {
    double ax, ay, bx, by;
};

class ShaftGenerator : public GeometryToolTest {
protected:
    void SetUp() override {
        GeometryToolTest::SetUp();
        open();
    }
    std::vector<Seg> segments() const {
        std::vector<Seg> out;
        for (const auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypeSegment)
                out.push_back(
                    {g.chain[0].start.x, g.chain[0].start.y, g.chain[0].end.x, g.chain[0].end.y});
        return out;
    }
    static void expectSeg(const Seg &s, double ax, double ay, double bx, double by) {
        EXPECT_NEAR(s.ax, ax, 1e-9);
        EXPECT_NEAR(s.ay, ay, 1e-9);
        EXPECT_NEAR(s.bx, bx, 1e-9);
        EXPECT_NEAR(s.by, by, 1e-9);
    }
    // Reads what the dialog shows into max, min and mean.
    static auto shows(std::string &max, std::string &min, std::string &mean) {
        return [&max, &min, &mean](platform::Form &f) {
            auto &w = dynamic_cast<frmWellengenerator &>(f);
            max = w.txt_DMplus.Text();
            min = w.txt_DMminus.Text();
            mean = w.txt_TolM.Text();
        };
    }
    // Every block the dialog opens is closed exactly once.
    void expectBalancedBlocks() {
        EXPECT_EQ(countCalls("IDocument.BeginTransaction"), countCalls("IDocument.EndTransaction"));
    }
};

TEST_F(ShaftGenerator, TwoStepsAppendABlendAndACylinderEachAndOkKeepsThem) {
    std::string max, min, mean;
    ui->expectForm("frmWellengenerator")
        .set("txt_DM_L", "40")
        .set("cmb_Tol_L", "h 7")
        .set("txt_L_L", "30")
        .run(shows(max, min, mean))
        .click("btn_left")
        .set("txt_DM_L", "30")
        .set("cmb_Tol_L", "0")
        .set("txt_L_L", "20")
        .set("txt_Dist_LR", "2")
        .click("btn_left")
        .click("btn_Ok");
    olvek::ShowShaftGenerator();
    EXPECT_EQ(max, " 0");
    EXPECT_EQ(min, "-.025");
    EXPECT_EQ(mean, " 39.9875");
    const auto s = segments();
    ASSERT_EQ(s.size(), 4u);
    expectSeg(s[0], 0, 0, 0, 19.99375);
    expectSeg(s[1], 0, 19.99375, -30, 19.99375);
    expectSeg(s[2], -30, 19.99375, -32, 15);
    expectSeg(s[3], -32, 15, -52, 15);
    EXPECT_EQ(doc->undoSteps(), 1u);
    expectBalancedBlocks();
}

TEST_F(ShaftGenerator, LastStepShowsWhatWasCreatedAndToXPlusGrowsTheOtherWay) {
    std::string lastN, lastFit, lastL;
    ui->expectForm("frmWellengenerator")
        .set("opt_Side_Right", "1")
        .set("txt_DM_L", "20")
        .set("cmb_Tol_L", "k 6")
        .set("txt_L_L", "10")
        .click("btn_left")
        .run([&](platform::Form &f) {
            auto &w = dynamic_cast<frmWellengenerator &>(f);
            lastN = w.txt_DM_R.Text();
            lastFit = w.cmb_Tol_R.Text();
            lastL = w.txt_L_R.Text();
        })
        .click("btn_Ok");
    olvek::ShowShaftGenerator();
    EXPECT_EQ(lastN, "20");
    EXPECT_EQ(lastFit, "k 6");
    EXPECT_EQ(lastL, "10");
    // k6 at 20: +0.015/+0.002, mean 20.0085.
    const auto s = segments();
    ASSERT_EQ(s.size(), 2u);
    expectSeg(s[1], 0, 10.00425, 10, 10.00425);
}

TEST_F(ShaftGenerator, ARadiusTakesTheFitOfItsDiameterAndHalfItsDeviations) {
    std::string max, min, mean;
    ui->expectForm("frmWellengenerator")
        .set("Option2", "1")
        .set("txt_DM_L", "40")
        .set("cmb_Tol_L", "h 7")
        .set("txt_L_L", "30")
        .run(shows(max, min, mean))
        .click("btn_left")
        .click("btn_Ok");
    olvek::ShowShaftGenerator();
    // h7 at 80 mm: 0/-0.030 on the diameter, half of it on the radius.
    EXPECT_EQ(max, " 0");
    EXPECT_EQ(min, "-.015");
    EXPECT_EQ(mean, " 39.9925");
    const auto s = segments();
    ASSERT_EQ(s.size(), 2u);
    expectSeg(s[1], 0, 39.9925, -30, 39.9925);
}

TEST_F(ShaftGenerator, ABoreShowsItsOwnUpperAndLowerDeviation) {
    struct Case {
        const char *fit;
        const char *max, *min, *mean;
    };
    const Case cases[] = {{"H 7", " .021", " 0", " 20.0105"},
                          {"K 6", " .002", "-.011", " 19.9955"},
                          {"S 6", "-.031", "-.044", " 19.9625"}};
    for (const auto &c : cases) {
        std::string max, min, mean;
        ui->expectForm("frmWellengenerator")
            .set("opt_Bohrung", "1")
            .set("txt_DM_L", "20")
            .set("cmb_Tol_L", c.fit)
            .run(shows(max, min, mean))
            .click("btn_Cancel");
        olvek::ShowShaftGenerator();
        EXPECT_EQ(max, c.max) << c.fit;
        EXPECT_EQ(min, c.min) << c.fit;
        EXPECT_EQ(mean, c.mean) << c.fit;
    }
}

TEST_F(ShaftGenerator, ChoosingBoringRefillsTheListsWithTheBoreFits) {
    std::string max, min, mean;
    std::vector<std::string> items;
    int32_t selected = -2;
    ui->expectForm("frmWellengenerator")
        .set("txt_DM_L", "25")
        .set("cmb_Tol_L", "h 7")
        .set("opt_Bohrung", "1")
        .run([&](platform::Form &f) {
            auto &w = dynamic_cast<frmWellengenerator &>(f);
            for (int32_t i = 0; i < w.cmb_Tol_L.ListCount(); ++i)
                items.push_back(w.cmb_Tol_L.List(i));
            selected = w.cmb_Tol_L.ListIndex();
        })
        .run(shows(max, min, mean))
        .click("btn_Cancel");
    olvek::ShowShaftGenerator();
    ASSERT_EQ(items.size(), 13u);
    EXPECT_EQ(items[0], "0");
    EXPECT_EQ(items[2], "H 7");
    EXPECT_EQ(items[12], "S 6");
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(max, " 0");
    EXPECT_EQ(min, " 0");
    EXPECT_EQ(mean, " 25");
}

// The message names the first box whose value makes no step, by the caption beside it.
TEST_F(ShaftGenerator, InvalidInputIsRefusedByItsBoxAndDrawsNothing) {
    struct Case {
        std::string n, l, blend, field;
    };
    std::vector<Case> cases = {
        {"0", "10", "0", "nominal size N"},   {"-5", "10", "0", "nominal size N"},
        {"abc", "10", "0", "nominal size N"}, {"20", "0", "0", "length L"},
        {"20", "-1", "0", "length L"},        {"20", "x", "0", "length L"},
        {"20", "10", "-1", "length X"}};
    for (const char *typed : {"1e400", "-1e400", "nan", "inf"}) {
        cases.push_back({typed, "10", "0", "nominal size N"});
        cases.push_back({"20", typed, "0", "length L"});
        cases.push_back({"20", "10", typed, "length X"});
    }
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n + " " + c.l + " " + c.blend);
        ui->expectForm("frmWellengenerator")
            .set("txt_DM_L", c.n)
            .set("txt_L_L", c.l)
            .set("txt_Dist_LR", c.blend)
            .click("btn_left")
            .click("btn_Ok");
        ui->expectMsgBox(platform::vbOK, "Invalid input: " + c.field);
        olvek::ShowShaftGenerator();
        EXPECT_TRUE(segments().empty());
    }
    expectBalancedBlocks();
}

// Each box of a step takes a number the geometry can use and refuses anything else by its name
// with its range, drawing nothing: a size or length above a thousandth, a blend of no length or
// more, none beyond a million.
TEST_F(ShaftGenerator, EveryNumberBoxTakesANumberWithinItsRange) {
    const struct {
        const char *box, *name;
        support::BoxRange range;
    } boxes[] = {{"txt_DM_L", "nominal size N", support::kLengthRange},
                 {"txt_L_L", "length L", support::kLengthRange},
                 {"txt_Dist_LR", "length X", support::kAllowanceRange}};
    for (const auto &box : boxes)
        for (const auto &typed : support::typedNumbers()) {
            SCOPED_TRACE(std::string(box.box) + " \"" + typed.text.substr(0, 20) + "\"");
            const auto taken = support::takenBy(typed, box.range);
            std::vector<Seg> drawn;
            ui->expectForm("frmWellengenerator")
                .set("txt_DM_L", "20")
                .set("txt_L_L", "10")
                .set("txt_Dist_LR", "0")
                .set(box.box, typed.text)
                .click("btn_left")
                .run([&](platform::Form &) { drawn = segments(); })
                .click("btn_Cancel");
            if (!taken)
                ui->expectMsgBox(platform::vbOK,
                                 std::string("Invalid input: ") + box.name + ": a number from");
            olvek::ShowShaftGenerator();
            EXPECT_TRUE(ui->allAnswered());
            if (!taken) {
                EXPECT_TRUE(drawn.empty());
                continue;
            }
            // A blend from the axis, then the step, towards X-.
            ASSERT_EQ(drawn.size(), 2u);
            const double n = std::string(box.box) == "txt_DM_L" ? *taken : 20;
            const double l = std::string(box.box) == "txt_L_L" ? *taken : 10;
            const double blend = std::string(box.box) == "txt_Dist_LR" ? *taken : 0;
            expectSeg(drawn[0], 0, 0, -blend, n / 2);
            EXPECT_NEAR(drawn[1].ax - drawn[1].bx, l, 1e-9 * l);
            EXPECT_NEAR(drawn[1].by, n / 2, 1e-9 * n);
        }
    expectBalancedBlocks();
}

TEST_F(ShaftGenerator, CancelLeavesTheDocumentAsItWas) {
    const std::string before = hostsim::documentToJson(doc->data());
    ui->expectForm("frmWellengenerator")
        .set("txt_DM_L", "40")
        .set("txt_L_L", "30")
        .click("btn_left")
        .set("txt_DM_L", "30")
        .set("txt_Dist_LR", "2")
        .click("btn_left")
        .click("btn_Cancel");
    olvek::ShowShaftGenerator();
    EXPECT_EQ(hostsim::documentToJson(doc->data()), before);
    EXPECT_EQ(doc->undoSteps(), 0u);
    expectBalancedBlocks();
}

TEST_F(ShaftGenerator, TheCloseBoxKeepsTheSteps) {
    ui->expectForm("frmWellengenerator")
        .set("txt_DM_L", "40")
        .set("txt_L_L", "30")
        .click("btn_left")
        .closeBox();
    olvek::ShowShaftGenerator();
    EXPECT_EQ(segments().size(), 2u);
    EXPECT_EQ(doc->undoSteps(), 1u);
    expectBalancedBlocks();
}

TEST_F(ShaftGenerator, AFailingHostCallShowsItsDescriptionAndTheStepIsNotHalfDrawn) {
    // The step's cylinder fails after its blend was drawn.
    host->core().failOn("ISegments.Add", 5, "no segment today", 3);
    ui->expectForm("frmWellengenerator")
        .set("txt_DM_L", "40")
        .set("txt_L_L", "30")
        .click("btn_left")
        .set("txt_DM_L", "30")
        .set("txt_Dist_LR", "2")
        .click("btn_left")
        .run([&](platform::Form &) { host->core().clearFailures(); })
        .click("btn_left")
        .click("btn_Ok");
    ui->expectMsgBox(platform::vbOK, "no segment today");
    olvek::ShowShaftGenerator();
    // The failed step left nothing; repeated, it continues from the first step's end.
    const auto s = segments();
    ASSERT_EQ(s.size(), 4u);
    expectSeg(s[2], -30, 20, -32, 15);
    expectSeg(s[3], -32, 15, -62, 15);
    expectBalancedBlocks();
}

// ISO 286 tables fits up to 3150 mm, and the bore J up to 500 mm: beyond, a fit would leave the
// step at its nominal size without a word. The step is refused, naming the fit, and the dialog
// stays as it was; the same size with the fit "0" draws it.
TEST_F(ShaftGenerator, AFitBeyondItsTablesIsToldAndDrawsNothing) {
    const std::string above3150 = "ISO 286 gives no tolerance for fits above 3150 mm; choose the "
                                  "fit \"0\" to make the step without one. Fit: ";
    const std::string boreJAbove500 = "ISO 286 gives the bore J no tolerance above 500 mm; choose "
                                      "the fit \"0\" to make the step without one. Fit: ";
    struct Case {
        const char *name, *kind, *size, *fit;
        const std::string *refusal; // nothing: the step is drawn
        double radius;              // of the step drawn
    };
    const Case cases[] = {
        {"a shaft above 3150", "opt_DM", "3200", "h 7", &above3150, 0},
        {"a bore above 3150", "opt_Bohrung", "3150.5", "H 7", &above3150, 0},
        {"a radius of a diameter above 3150", "Option2", "1600", "h 7", &above3150, 0},
        // h6 at 3150: 0 and -0.135 on the diameter, half of it on the radius.
        {"a shaft at 3150", "opt_DM", "3150", "h 6", nullptr, 1574.96625},
        {"a radius of a diameter at 3150", "Option2", "1575", "h 6", nullptr, 1574.96625},
        {"no fit above 3150", "opt_DM", "4000", "0", nullptr, 2000},
        {"a bore J above 500", "opt_Bohrung", "600", "J 6", &boreJAbove500, 0},
        {"a bore J above 3150", "opt_Bohrung", "3200", "J 6", &above3150, 0},
        // J6 at 500: +0.033 and -0.007 on the diameter.
        {"a bore J at 500", "opt_Bohrung", "500", "J 6", nullptr, 250.0065},
        // K6 above 500 has its tolerance: 0 and -0.044 at 600.
        {"a bore K above 500", "opt_Bohrung", "600", "K 6", nullptr, 299.989},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto &answer = ui->expectForm("frmWellengenerator")
                           .set(c.kind, "1")
                           .set("txt_DM_L", c.size)
                           .set("cmb_Tol_L", c.fit)
                           .set("txt_L_L", "100")
                           .click("btn_left");
        if (c.refusal) {
            ui->expectMsgBox(platform::vbOK, *c.refusal + c.fit);
            // Nothing is drawn, and the values stay for the person to change.
            answer.run([this](platform::Form &f) {
                EXPECT_TRUE(segments().empty());
                EXPECT_EQ(dynamic_cast<frmWellengenerator &>(f).txt_DM_R.Text(), "0");
            });
            answer.set("cmb_Tol_L", "0").click("btn_left");
        }
        answer.click("btn_Ok");
        olvek::ShowShaftGenerator();
        const auto s = segments();
        EXPECT_EQ(s.size(), 2u);
        const double size = std::stod(c.size);
        const double radius =
            c.refusal ? (std::string(c.kind) == "Option2" ? size : size / 2) : c.radius;
        if (s.size() >= 2)
            expectSeg(s[1], 0, radius, -100, radius);
        expectBalancedBlocks();
        TearDown();
        // A case gone wrong leaves no answer to the next one.
        ui = std::make_shared<support::ScriptedUiDriver>();
    }
}

// A step of the previous radius: without a blend it has no shoulder, so only its cylinder is
// drawn; with a blend, the blend runs along the same radius.
TEST_F(ShaftGenerator, AStepOfTheSameRadiusContinuesTheOutline) {
    struct Case {
        const char *blend;
        std::vector<Seg> added; // after the first step's two segments
    };
    const Case cases[] = {{"0", {{-30, 20, -60, 20}}},
                          {"2", {{-30, 20, -32, 20}, {-32, 20, -62, 20}}}};
    for (const Case &c : cases) {
        SetUp();
        ui->expectForm("frmWellengenerator")
            .set("txt_DM_L", "40")
            .set("txt_L_L", "30")
            .click("btn_left")
            .set("txt_Dist_LR", c.blend)
            .click("btn_left")
            .click("btn_Ok");
        olvek::ShowShaftGenerator();
        const auto s = segments();
        ASSERT_EQ(s.size(), 2 + c.added.size()) << c.blend;
        for (std::size_t i = 0; i < c.added.size(); ++i)
            expectSeg(s[2 + i], c.added[i].ax, c.added[i].ay, c.added[i].bx, c.added[i].by);
        EXPECT_EQ(doc->undoSteps(), 1u);
        expectBalancedBlocks();
        TearDown();
    }
}

// A dialog whose edit block the host refuses does not stay loaded: the error goes to the caller
// and nothing is left to hold the add-in.
TEST_F(ShaftGenerator, ALoadTheHostRefusesLeavesNoDialogLoaded) {
    for (const char *failing : {"IDocument.BeginTransaction", "IApplication.ActiveDocument"}) {
        SetUp();
        host->core().failOn(failing);
        EXPECT_THROW(olvek::ShowShaftGenerator(), korven::HostError) << failing;
        host->core().clearFailures();
        EXPECT_EQ(platform::findLoadedForm("frmWellengenerator"), nullptr) << failing;
        EXPECT_EQ(doc->openTransactions(), 0) << failing;
        // The next run works as ever.
        ui->expectForm("frmWellengenerator")
            .set("txt_DM_L", "40")
            .set("txt_L_L", "30")
            .click("btn_left")
            .click("btn_Ok");
        olvek::ShowShaftGenerator();
        EXPECT_EQ(segments().size(), 2u) << failing;
        EXPECT_EQ(doc->openTransactions(), 0) << failing;
        EXPECT_EQ(doc->undoSteps(), 1u) << failing;
        TearDown();
    }
}

// The host refuses to open or to close a block (once, or its close and then the first roll-back
// too): a step's, or the dialog's on OK or Cancel. The refusal is shown, no block stays open,
// and the document is as before or as the steps that were kept left it; after Cancel always as
// before.
TEST_F(ShaftGenerator, AnEditBlockTheHostRefusesIsNotLeftOpen) {
    struct Case {
        const char *name;
        const char *member;
        int skip;
        const char *close;
        std::size_t segments;
        int times = 1;
    };
    const Case cases[] = {
        // Counted from the second step on.
        {"the step's block not opened", "IDocument.BeginTransaction", 0, "btn_Ok", 2},
        {"the step's block not kept", "IDocument.EndTransaction", 0, "btn_Ok", 2},
        {"the dialog's block not kept on OK", "IDocument.EndTransaction", 1, "btn_Ok", 0},
        {"the step's block not kept, then Cancel", "IDocument.EndTransaction", 0, "btn_Cancel", 0},
        {"the dialog's block not rolled back on Cancel", "IDocument.EndTransaction", 1,
         "btn_Cancel", 0},
        {"the step's block neither kept nor rolled back at once", "IDocument.EndTransaction", 0,
         "btn_Ok", 2, 2},
        {"the dialog's block neither kept nor rolled back at once on OK",
         "IDocument.EndTransaction", 1, "btn_Ok", 0, 2},
        {"the dialog's block rolled back only at the third try on Cancel",
         "IDocument.EndTransaction", 1, "btn_Cancel", 0, 2},
    };
    for (const Case &c : cases) {
        SetUp();
        ui->expectForm("frmWellengenerator")
            .set("txt_DM_L", "40")
            .set("txt_L_L", "30")
            .click("btn_left")
            .run([&](platform::Form &) {
                host->core().failOn(c.member, 5, "the host says no", c.skip, c.times);
            })
            .set("txt_DM_L", "30")
            .set("txt_Dist_LR", "2")
            .click("btn_left")
            .click(c.close);
        ui->expectMsgBox(platform::vbOK, "the host says no");
        olvek::ShowShaftGenerator();
        host->core().clearFailures();
        EXPECT_EQ(doc->openTransactions(), 0) << c.name;
        EXPECT_EQ(segments().size(), c.segments) << c.name;
        EXPECT_EQ(doc->undoSteps(), c.segments ? 1u : 0u) << c.name;
        TearDown();
    }
}

// The steps go to the document the dialog opened its block in: a host that no longer says which
// document is active changes nothing of a step, and a step that fails is taken back whole
// without asking it.
TEST_F(ShaftGenerator, AStepNeedsNoActiveDocument) {
    struct Case {
        int skip;          // ActiveDocument calls let through after the first step
        bool segmentFails; // the second step's cylinder is refused as well
    };
    const Case cases[] = {{0, false}, {1, false}, {2, false}, {3, false}, {0, true}, {2, true}};
    for (const Case &c : cases) {
        const std::string name = std::to_string(c.skip) + (c.segmentFails ? " refused" : "");
        SetUp();
        ui->expectForm("frmWellengenerator")
            .set("txt_DM_L", "40")
            .set("txt_L_L", "30")
            .click("btn_left")
            .set("txt_DM_L", "30")
            .set("txt_Dist_LR", "2")
            .run([&](platform::Form &) {
                host->core().failOn("IApplication.ActiveDocument", hostsim::kErrHostFail, "",
                                    c.skip);
                if (c.segmentFails)
                    host->core().failOn("ISegments.Add", 5, "no segment today", 1);
            })
            .click("btn_left")
            .run([&](platform::Form &) { host->core().clearFailures(); })
            .click("btn_Ok");
        if (c.segmentFails)
            ui->expectMsgBox(platform::vbOK, "no segment today");
        olvek::ShowShaftGenerator();
        const auto s = segments();
        ASSERT_EQ(s.size(), c.segmentFails ? 2u : 4u) << name;
        if (!c.segmentFails) {
            expectSeg(s[2], -30, 20, -32, 15);
            expectSeg(s[3], -32, 15, -62, 15);
        }
        EXPECT_EQ(doc->openTransactions(), 0) << name;
        EXPECT_EQ(doc->undoSteps(), 1u) << name;
        expectBalancedBlocks();
        TearDown();
    }
}

} // namespace
