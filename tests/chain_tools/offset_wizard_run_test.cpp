// Whole runs of the offset wizard, on its contour and on chains of their own: what it writes,
// one undo after it, and the corners and offsets it cannot make, said in its own words.
#include "tests/chain_tools/offset_wizard_contour.h"

#include "chain_tools/chain_tools.h"
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "platform/ui/user_actions.h"
#include "shell/public_document.h"
#include "tests/chain_tools/chain_run.h"
#include "tests/chain_tools/chain_text.h"

#include <tuple>

namespace {

using namespace offset_test;
using korven::query;
using olvek::modOffset;

// The picked elements 3 .. 5 offset by 2, a fillet at the start, a chamfer at the end, written
// back into the picked chain; the steps open one after the other.
TEST_F(OffsetWizard, AWholeRunIntoThePickedChain) {
    open();
    show();
    pickArea(3, 5);
    EXPECT_EQ(visiblePanel(), "offset");
    EXPECT_EQ(enabledSteps(), "Offset");
    offsetBy("2");
    EXPECT_EQ(enabledSteps(), "Offset Start");
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(8,0)>(8,10) (8,10)>(22,10)r7 (22,10)>(22,0)");

    click(form->btn_Start);
    EXPECT_EQ(visiblePanel(), "start");
    click(form->opt_FilletS);
    set(form->txt_Value1S, "1");
    click(form->btn_DoStart);
    EXPECT_EQ(enabledSteps(), "Offset Start End");

    click(form->btn_End);
    EXPECT_EQ(visiblePanel(), "end");
    click(form->opt_ChamDE);
    set(form->txt_Value1E, "1");
    set(form->txt_Value2E, "1");
    click(form->btn_DoEnd);
    EXPECT_EQ(enabledSteps(), "Offset Start End Finish");

    click(form->btn_Finish);
    EXPECT_EQ(visiblePanel(), "finish");
    click(form->btn_DoFinish);
    EXPECT_EQ(visiblePanel(), "help");
    EXPECT_EQ(enabledSteps(), "Offset");

    EXPECT_EQ(describe(chain(contour)), "(-10,0)>(0,0) (0,0)>(7,0) (7,0)>(8,1)r1 (8,1)>(8,10) "
                                        "(8,10)>(22,10)r7 (22,10)>(22,1) (22,1)>(23,0) "
                                        "(23,0)>(30,0) (30,0)>(40,0)");
    // Nothing of the tool is left: the chain is back on its layer, alone.
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_FALSE(layerExists("HideFCMain"));
    EXPECT_FALSE(olvek::HasAttribute(object(contour), "OriginalLayer"));
    EXPECT_FALSE(modOffset.gOffsetOriginal || modOffset.gOffsetChain || modOffset.gOffsetResult);
    EXPECT_FALSE(form->EditBracketOpen);
    EXPECT_EQ(count("IDocument.EndTransaction(False)"), 0);
    EXPECT_EQ(doc->ActiveWorkPlane()->Name(), "XYZ");
    EXPECT_TRUE(ui->allAnswered());
}

TEST_F(OffsetWizard, AFinishIntoANamedCopy) {
    open();
    show();
    const std::string before = describe(chain(contour));
    trimmedCorners();
    click(form->btn_Finish);
    click(form->Opt_Copy);
    EXPECT_EQ(form->txt_FeatureName.Text(), "Contour_copy");
    click(form->btn_DoFinish);
    ASSERT_EQ(doc->FeatureChains()->Count(), 2);
    EXPECT_EQ(describe(chain(contour)), before);
    auto copy = doc->FeatureChains()->Item(korven::Variant(2));
    EXPECT_EQ(query<korven::IFeature>(copy)->Name(), "Contour_copy");
    EXPECT_EQ(describe(copy), "(-10,0)>(0,0) (0,0)>(8,0) (8,0)>(8,10) (8,10)>(22,10)r7 "
                              "(22,10)>(22,0) (22,0)>(30,0) (30,0)>(40,0)");
}

// One undo after a run of the wizard, finished by move or into a copy or closed midway, gives the
// document back as it was before the area was picked: the contour visible on its own layer, no
// working chain, no hidden layer. After the run the set the host offsets through names nothing.
TEST_F(OffsetWizard, OneUndoGivesTheDocumentBack) {
    enum class End { Move, Copy, Close };
    for (const End end : {End::Move, End::Copy, End::Close}) {
        SCOPED_TRACE(static_cast<int>(end));
        startAgain();
        b.data.findGraphic(contour)->layer = b.data.addLayer("Contours");
        open();
        show();
        const hostsim::DocumentData before = doc->data();
        trimmedCorners();
        if (end == End::Close) {
            ASSERT_TRUE(platform::userCloseBox(*form).ok());
        } else {
            click(form->btn_Finish);
            click(end == End::Copy ? static_cast<platform::Control &>(form->Opt_Copy)
                                   : form->Opt_Original);
            click(form->btn_DoFinish);
        }
        const hostsim::SelectionSetData *set = storedSet("FeatureMain");
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->members.empty());
        EXPECT_EQ(doc->openTransactions(), 0);
        ASSERT_EQ(doc->undoSteps(), 1u);
        host->RunCommand(korven::krvCommandUndo);
        EXPECT_TRUE(doc->data() == before);
        EXPECT_EQ(doc->FeatureChains()->Count(), 1);
        EXPECT_EQ(object(contour)->Layer()->Name(), "Contours");
        EXPECT_FALSE(layerExists("HideFCMain"));
        EXPECT_EQ(doc->undoSteps(), 0u);
    }
}

// Offset by 6 the stretch meets each neighbour nearer its far end than its near end: the trims
// cut the neighbours back from their far ends, and the contour runs on without turning back.
TEST_F(OffsetWizard, CornersInTheNeighboursFarHalf) {
    open();
    show();
    pickArea(3, 5);
    offsetBy("6");
    corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
    corner(form->btn_End, form->opt_TrimE, form->btn_DoEnd);
    click(form->btn_Finish);
    click(form->btn_DoFinish);
    EXPECT_EQ(describe(chain(contour)), "(-10,0)>(0,0) (0,0)>(4,0) (4,0)>(4,10) "
                                        "(4,10)>(26,10)r11 (26,10)>(26,0) (26,0)>(30,0) "
                                        "(30,0)>(40,0)");
}

// A corner that cannot be made is said in the wizard's words, which name what the user can
// change, never a member of the host; the next step stays closed.
TEST_F(OffsetWizard, ACornerThatCannotBeMadeIsSaid) {
    open();
    show();
    pickArea(3, 5);
    offsetBy("2");
    click(form->btn_Start);
    click(form->opt_FilletS);
    // No room for the round; a radius the host cannot take never reaches it (its box refuses it).
    for (const char *radius : {"100"}) {
        SCOPED_TRACE(radius);
        set(form->txt_Value1S, radius);
        ui->expectMsgBox(platform::vbOK);
        click(form->btn_DoStart);
        EXPECT_EQ(enabledSteps(), "Offset Start");
        EXPECT_EQ(ui->messageBoxes().back().prompt,
                  "The corner cannot be made with these elements and values.");
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
    }
    EXPECT_TRUE(ui->allAnswered());
}

// Offset by 21 the stretch stands on x = -11 and x = 41: beyond the far ends of the
// segments next to it and of the ones beyond those, the chain's ends, so the start corner is
// refused with a word on what to do that points to no other element. Offset by 11 it stands on
// x = -1 and x = 31, beyond the neighbours' far ends (0,0) and (30,0) but on the segments beyond
// them: both trims take those, and the contour never runs back over itself.
TEST_F(OffsetWizard, CornersBeyondTheNeighbours) {
    open();
    show();
    pickArea(3, 5);
    offsetBy("21");
    click(form->btn_Start);
    ui->expectMsgBox(platform::vbOK,
                     "The corner lies beyond the far end of the chosen element, and no other "
                     "element in front of the offset area can take it. Please choose "
                     "\"connect\".");
    click(form->btn_DoStart);
    EXPECT_EQ(ui->messageBoxes().back().title, "Error");
    EXPECT_EQ(enabledSteps(), "Offset Start");
    pickArea(3, 5);
    offsetBy("11");
    corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
    corner(form->btn_End, form->opt_TrimE, form->btn_DoEnd);
    EXPECT_EQ(enabledSteps(), "Offset Start End Finish");
    click(form->btn_Finish);
    click(form->btn_DoFinish);
    EXPECT_EQ(describe(chain(contour)), "(-10,0)>(-1,0) (-1,0)>(-1,10) (-1,10)>(31,10)r16 "
                                        "(31,10)>(31,0) (31,0)>(40,0)");
    EXPECT_TRUE(ui->allAnswered());
}

// An offset the host cannot make, to the left of a small arc by more than its radius, is said in
// the wizard's words: the distance is too large for that side. An error of the host's own stays
// in its words. Either way no step opens, and the other side offsets the arc.
TEST_F(OffsetWizard, AnOffsetThatCannotBeMadeIsSaid) {
    const hostsim::Xyz down{0, 0, -1};
    const std::vector<hostsim::ChainElement> arcs{
        hostsim::segment({0, 0, 0}, {6.289, 0, 0}),
        hostsim::segment({6.289, 0, 0}, {8.648, -3.607, 0}),
        hostsim::segment({8.648, -3.607, 0}, {8.654, -3.616, 0}),
        hostsim::arc({9.237, -5.147, 0}, {8.654, -3.616, 0}, {8.375, -3.754, 0}),
        hostsim::arc({2.049, 6.462, 0}, {8.375, -3.754, 0}, {-9.349, 2.659, 0}, down)};
    struct Row {
        const char *name;
        const char *failing; // a member of the host that fails, or none
        const char *said;
    };
    const Row rows[] = {
        {"too far into the arc", nullptr,
         "The distance is too large for this side of the offset area. Please enter a smaller "
         "distance or choose the other side."},
        {"the host fails", "ISelectionSet.Offset", "the host says no"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startAgain();
        contour = b.chain("Arcs", arcs);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        show();
        pickArea(4, 4);
        click(form->opt_OffsetLeft);
        const int32_t chains = doc->FeatureChains()->Count();
        if (row.failing)
            host->core().failOn(row.failing, 5, "the host says no");
        ui->expectMsgBox(platform::vbOK, row.said);
        offsetBy("3");
        host->core().clearFailures();
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
        EXPECT_EQ(enabledSteps(), "Offset");
        EXPECT_EQ(doc->FeatureChains()->Count(), chains) << "no offset chain";
        click(form->opt_OffsetRight);
        click(form->btn_DoOffset);
        EXPECT_EQ(enabledSteps(), "Offset Start");
        EXPECT_TRUE(ui->allAnswered());
    }
}

} // namespace

// Runs on chains of their own, picked area first .. last, offset, both corners trimmed and the
// result written into the chain.
class OffsetWizardRuns : public OffsetWizard {
protected:
    struct Run {
        const char *name;
        std::vector<hostsim::ChainElement> chain;
        int32_t first, last;
        bool right;
        const char *distance;
    };
    // The chain after the run; "refused: TEXT" when a corner is refused with that message.
    std::string trimmed(const Run &r, bool blendAndLookAhead, const std::string &refusal = "") {
        TearDown();
        SetUp();
        contour = b.chain(r.name, r.chain);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        show();
        pickArea(r.first, r.last);
        click(r.right ? form->opt_OffsetRight : form->opt_OffsetLeft);
        set(form->chk_Blend, blendAndLookAhead ? "1" : "0");
        set(form->chk_Collision, blendAndLookAhead ? "1" : "0");
        offsetBy(r.distance);
        if (!refusal.empty())
            ui->expectMsgBox(platform::vbOK, refusal);
        for (auto [step, option, execute] :
             {std::tuple{&form->btn_Start, &form->opt_TrimS, &form->btn_DoStart},
              std::tuple{&form->btn_End, &form->opt_TrimE, &form->btn_DoEnd}})
            if (step->Enabled())
                corner(*step, *option, *execute);
        if (!form->btn_Finish.Enabled())
            return "refused";
        click(form->btn_Finish);
        click(form->Opt_Original);
        click(form->btn_DoFinish);
        return describe(chain(contour));
    }
};

// A corner at or beyond the far end of the stretch's own first (at the end: last) element: that
// element drops out and the corner is made with the next one, as a machinist would draw it; the
// contour never runs out past the corner and back over the element.
TEST_F(OffsetWizardRuns, ACornerBeyondTheStretchsOwnElementTakesTheNextOne) {
    using hostsim::segment;
    struct Case {
        Run run;
        const char *sharp;   // corners extended
        const char *rounded; // with blend and Look Ahead
    };
    const Case cases[] = {
        // A 1x1 chamfer at the start of the stretch, offset 5 to the right: its offset would meet
        // y = 0 at (17.071,0), out beyond its own end; the upright wall meets it at (16,0).
        {{"chamfer at the start",
          {segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {11, 1, 0}),
           segment({11, 1, 0}, {11, 10, 0}), segment({11, 10, 0}, {20, 10, 0})},
          2,
          3,
          true,
          "5"},
         "(0,0)>(16,0) (16,0)>(16,10) (16,10)>(20,10)",
         // The round about the chamfer's top meets y = 0 at 11 + sqrt(24).
         "(0,0)>(15.899,0) (15.899,0)>(16,1)r5 (16,1)>(16,10) (16,10)>(20,10)"},
        // The end side: a chamfer at the stretch's end, offset 5 to the left, would meet y = 10
        // at (3.929,10), before its own start; the wall x = 5 meets it at (5,10).
        {{"chamfer at the end",
          {segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {10, 9, 0}),
           segment({10, 9, 0}, {11, 10, 0}), segment({11, 10, 0}, {20, 10, 0})},
          2,
          3,
          false,
          "5"},
         "(0,0)>(5,0) (5,0)>(5,10) (5,10)>(20,10)",
         // The round about the chamfer's foot meets y = 10 at 10 - sqrt(24).
         "(0,0)>(5,0) (5,0)>(5,9) (5,9)>(5.10102,10)r5 (5.10102,10)>(20,10)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.run.name);
        EXPECT_EQ(trimmed(c.run, false), c.sharp);
        EXPECT_EQ(trimmed(c.run, true), c.rounded);
        ExpectOneRun(ChainPieces({chain(contour)}));
    }
}

// Where the neighbour runs nearly along the stretch's first element, no trim exists: a 10 mm
// element after a kink of 10 degrees, offset 5, meets y = 0 28.8 mm out, and carried on to the
// wall's offset y = 0 would run 0 to 1.7 below the element whose offset was asked for 5 below.
// The corner is refused, and says why.
TEST_F(OffsetWizardRuns, NoTrimBesideANeighbourNearlyInLine) {
    using hostsim::segment;
    const Run run{"10 mm after a kink of 10 degrees",
                  {segment({-20, 0, 0}, {0, 0, 0}), segment({0, 0, 0}, {9.848, 1.736, 0}),
                   segment({9.848, 1.736, 0}, {9.848, 20, 0}),
                   segment({9.848, 20, 0}, {30, 20, 0})},
                  2,
                  3,
                  true,
                  "5"};
    for (const bool rounded : {false, true}) {
        SCOPED_TRACE(rounded);
        EXPECT_EQ(trimmed(run, rounded,
                          "The corner would lose the offset of an element of the stretch. Please "
                          "choose \"connect\", a chamfer or another element."),
                  "refused");
        EXPECT_EQ(enabledSteps(), "Offset Start");
    }
}

// A tiny element beside an arc, as imported geometry has them: the closed chain's arc offset 1
// outwards would meet the line of the 0.0155 element before it far beyond that element's end;
// the element drops out and the arc meets the segment before it at (-0.62, 10.23).
TEST_F(OffsetWizardRuns, ATinyNeighbourBesideAnArcDropsOut) {
    using hostsim::arc;
    using hostsim::segment;
    const hostsim::Xyz ccw{0, 0, 1}, cw{0, 0, -1};
    const Run run{
        "tiny neighbour",
        {segment({4.733463, -17.697254, 0}, {4.061842, -18.042063, 0}),
         segment({4.061842, -18.042063, 0}, {-11.217208, -14.288593, 0}),
         arc({-9.396356, -4.1881, 0}, {-11.217208, -14.288593, 0}, {-10.132716, 6.048757, 0}, cw),
         segment({-10.132716, 6.048757, 0}, {2.577912, 11.63891, 0}),
         segment({2.577912, 11.63891, 0}, {2.593095, 11.634958, 0}),
         arc({6.152343, 4.890609, 0}, {2.593095, 11.634958, 0}, {11.669124, -0.374333, 0}, ccw),
         segment({11.669124, -0.374333, 0}, {11.671433, -0.391593, 0}),
         segment({11.671433, -0.391593, 0}, {4.733463, -17.697254, 0})},
        6,
        8,
        true,
        "1"};
    const std::string written = trimmed(run, true);
    // The segment before the tiny element runs on to where the offset arc crosses it; the tiny
    // element is gone; the arc ends where the written arc ended, at (9.530, -3.047).
    EXPECT_NE(written.find("(-10.1327,6.04876)>(-0.620709,10.2322) "
                           "(-0.620709,10.2322)>(9.52963,-3.04666)r8.62591"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("(2.57791,11.6389)"), std::string::npos) << written;
    ExpectOneRun(ChainPieces({chain(contour)}), true);
}

// Where no element of the stretch is left to take the corner, it is refused with the wizard's
// own words: the chamfer alone, offset 5, meets y = 0 only beyond its own end.
TEST_F(OffsetWizardRuns, ACornerBeyondTheWholeStretchIsRefused) {
    using hostsim::segment;
    const Run run{"chamfer alone",
                  {segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {11, 1, 0}),
                   segment({11, 1, 0}, {11, 10, 0}), segment({11, 10, 0}, {20, 10, 0})},
                  2,
                  2,
                  true,
                  "5"};
    for (const bool rounded : {false, true}) {
        EXPECT_EQ(
            trimmed(run, rounded, "The corner cannot be made with these elements and values."),
            "refused");
        EXPECT_EQ(enabledSteps(), "Offset Start");
    }
}

// A corner whose trim would gouge the stretch is refused, saying the offset would be lost, where
// no other element can take it. The closed chain offset 8 to the left with blend and Look Ahead:
// at the start the offset element, extended back to the corner, would pass an arc of the stretch
// at 1.19 where the offset keeps 8.
TEST_F(OffsetWizardRuns, ATrimThatWouldGougeTheStretchIsRefused) {
    using hostsim::arc;
    using hostsim::segment;
    const hostsim::Xyz ccw{0, 0, 1}, cw{0, 0, -1};
    const Run gouge{"gouge",
                    {segment({-6.774924167, 39.030316388, 0}, {-17.095770191, 39.684625113, 0}),
                     arc({-17.738349487, 33.936887508, 0}, {-17.095770191, 39.684625113, 0},
                         {-23.361956444, 32.586168987, 0}, ccw),
                     segment({-23.361956444, 32.586168987, 0}, {-23.204528762, 32.302578655, 0}),
                     segment({-23.204528762, 32.302578655, 0}, {-20.870194412, 9.505990914, 0}),
                     arc({-20.869440027, 9.511569321, 0}, {-20.870194412, 9.505990914, 0},
                         {-20.864725007, 9.508494208, 0}, ccw),
                     arc({-15.165301189, 20.126463951, 0}, {-20.864725007, 9.508494208, 0},
                         {-3.114391226, 20.143268238, 0}, ccw),
                     segment({-3.114391226, 20.143268238, 0}, {-7.294627147, 26.661317827, 0}),
                     arc({-7.275909256, 26.656994476, 0}, {-7.294627147, 26.661317827, 0},
                         {-7.267662073, 26.674344829, 0}, cw),
                     segment({-7.267662073, 26.674344829, 0}, {-6.774924167, 39.030316388, 0})},
                    2,
                    8,
                    false,
                    "8"};
    EXPECT_EQ(trimmed(gouge, true,
                      "The corner would lose the offset of an element of the stretch. Please "
                      "choose \"connect\", a chamfer or another element."),
              "refused");
}

// A trim that exists is made, and a refusal says only what the user can change. The stretch is
// the arc 4 and the segment 1 of the closed chain, offset 5 outwards with blend and Look Ahead.
// At the start the segment 3 and the offset arc (radius 15.961) meet at (-9.128, -6.759), on the
// segment: the trim is made there. At the end the offset segment passes the arc 2's circle
// without meeting it: no trim exists, and the refusal names no member of the host.
TEST_F(OffsetWizardRuns, ATrimWhereTheCarriersMeetIsMade) {
    using hostsim::arc;
    using hostsim::segment;
    const hostsim::Xyz ccw{0, 0, 1}, cw{0, 0, -1};
    contour = b.chain(
        "Closed",
        {segment({17.496727, -3.446641, 0}, {7.359647, 18.107951, 0}),
         arc({-14.502262, 17.517416, 0}, {7.359647, 18.107951, 0}, {-14.191574, -4.35026, 0}, cw),
         segment({-14.191574, -4.35026, 0}, {-3.570714, -9.403058, 0}),
         arc({6.808236, -5.877438, 0}, {-3.570714, -9.403058, 0}, {17.496727, -3.446641, 0}, ccw)});
    b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
    open();
    show();
    pickArea(4, 1);
    click(form->opt_OffsetRight);
    set(form->chk_Blend, "1");
    set(form->chk_Collision, "1");
    offsetBy("5");
    corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
    EXPECT_EQ(enabledSteps(), "Offset Start End");
    // The segment 3 runs from its start to the corner, the offset arc on from there.
    const std::string chain = describe(modOffset.gOffsetChain);
    EXPECT_EQ(chain.rfind("(-14.1916,-4.35026)>(-9.12882,-6.75883) (-9.12882,-6.75883)>", 0), 0u)
        << chain;
    ui->expectMsgBox(platform::vbOK, "The corner cannot be made with these elements and values.");
    corner(form->btn_End, form->opt_TrimE, form->btn_DoEnd);
    EXPECT_EQ(ui->messageBoxes().back().prompt,
              "The corner cannot be made with these elements and values.");
    EXPECT_EQ(enabledSteps(), "Offset Start End");
}
