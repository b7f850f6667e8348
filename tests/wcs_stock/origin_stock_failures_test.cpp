// The origin-and-stock dialog when the host fails beside the stock's own call: the outline of an
// extruded stock, a stock that replaces one of earlier sizes, the origin move's own calls.
#include "tests/wcs_stock/stock_fixture.h"

#include "platform/ui/user_actions.h"
#include "wcs_stock/frm_wcs_set.h"

namespace {

using namespace stocktest;

class OriginStockFailures : public StockFixture {
protected:
    int32_t solid = 0;

    // A box, selected; with an earlier block stock of other sizes made for it when asked.
    void openBox(bool earlierStock) {
        StockDoc b;
        solid = b.box({10, 20, 0}, {50, 50, 25});
        if (earlierStock) {
            SimulationPartData old;
            old.key = 900;
            old.name = std::to_string(solid);
            old.stockType = korven::krvSimStockTypeBlock;
            old.point1 = {0, 0, -5};
            old.point2 = {70, 70, 40};
            b.d.simulation.parts.push_back(old);
        }
        open(b);
        doc->select({solid});
    }
    // The dialog answered: origin on the solid at the top front left corner, a stock of the kind.
    void answer(const std::string &kind) {
        ui->expectForm("frm_WCSSet")
            .set("opt_OriginOnSolid", "1")
            .set("chk_CreateStock", "1")
            .set(kind, "1")
            .set("chk_AddTarget", "0")
            .click("opt_WCS(0)")
            .run([](platform::Form &form) {
                platform::userClick(form, static_cast<olvek::frm_WCSSet &>(form).btn_Ok);
                // A refused OK keeps the dialog up: the user cancels it.
                if (platform::findLoadedForm("frm_WCSSet"))
                    platform::userClick(form, static_cast<olvek::frm_WCSSet &>(form).btn_cancel);
            });
    }
};

struct Case {
    const char *label;
    bool earlierStock;
    const char *kind;
    const char *member;
    int skip;
};

// Whatever fails after OK, the origin and the stocks stand together or not at all: a document
// changed is one undo step; one unchanged is told why, with no edit block left open.
TEST_F(OriginStockFailures, TheOriginAndTheStockStandOrFallTogether) {
    const Case cases[] = {
        {"block, none before, unharmed", false, "opt_StockBlock", "", 0},
        {"block over an earlier one, unharmed", true, "opt_StockBlock", "", 0},
        {"extrusion, none before, unharmed", false, "opt_Extrusion", "", 0},
        {"block, none before", false, "opt_StockBlock", "ISimulation.AddBlockSolid", 0},
        {"extrusion outline", false, "opt_Extrusion", "IFeatureRecognition.CreateProfileChains", 0},
        {"extrusion solid", false, "opt_Extrusion", "ISimulation.AddExtrudedSolid", 0},
        {"origin", false, "opt_StockBlock", "IDocument.SetOrigin", 0},
        {"a point of the move", false, "opt_StockBlock", "IDocument.GetPoint", 2},
        {"the solid's extents after the move", false, "opt_StockBlock", "ISolidBody.GetBoundingBox",
         1},
        {"the stock's tolerance", false, "opt_StockBlock", "ISimulationSolid.Tolerance", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        openBox(c.earlierStock);
        const Xyz cornerBefore = lowerCorner(solid);
        const auto stocksBefore = parts();
        ui = std::make_shared<support::ScriptedUiDriver>();
        platform::setUiDriver(ui);
        answer(c.kind);
        if (*c.member)
            ui->expectMsgBox(platform::vbOK);
        if (*c.member)
            host->core().failOn(c.member, hostsim::kErrHostFail, "refused", c.skip, 1);
        olvek::ShowFastStockDialog();
        host->core().clearFailures();
        EXPECT_EQ(doc->openTransactions(), 0);
        const Xyz corner = lowerCorner(solid);
        const bool originMoved = std::abs(corner.x - cornerBefore.x) +
                                     std::abs(corner.y - cornerBefore.y) +
                                     std::abs(corner.z - cornerBefore.z) >
                                 1e-9;
        const bool stockChanged = !(parts() == stocksBefore);
        EXPECT_EQ(originMoved, stockChanged)
            << "origin moved: " << originMoved << ", stock changed: " << stockChanged;
        if (*c.member) {
            EXPECT_FALSE(originMoved) << "a step refused after OK leaves the document as it was";
            EXPECT_TRUE(ui->allAnswered()) << "the user is not told";
        }
        if (stockChanged || originMoved) {
            EXPECT_EQ(doc->undoSteps(), 1u);
            ASSERT_TRUE(doc->undo());
            EXPECT_TRUE(parts() == stocksBefore);
            const Xyz back = lowerCorner(solid);
            EXPECT_NEAR(back.x, cornerBefore.x, 1e-9);
            EXPECT_NEAR(back.z, cornerBefore.z, 1e-9);
        }
    }
}

// A stock of new sizes that cannot replace the earlier one: the earlier stock stays, and so
// does the origin it was made for; the user is told.
TEST_F(OriginStockFailures, AReplacementRefusedTakesBackTheOriginMove) {
    for (const char *kind : {"opt_StockBlock", "opt_Extrusion"}) {
        SCOPED_TRACE(kind);
        openBox(true);
        const std::string before = hostsim::documentToJson(data());
        ui = std::make_shared<support::ScriptedUiDriver>();
        platform::setUiDriver(ui);
        answer(kind);
        ui->expectMsgBox(platform::vbOK, "refused");
        host->core().failOn(std::string(kind) == "opt_StockBlock" ? "ISimulation.AddBlockSolid"
                                                                  : "ISimulation.AddExtrudedSolid",
                            hostsim::kErrHostFail, "refused", 0, 1);
        olvek::ShowFastStockDialog();
        host->core().clearFailures();
        EXPECT_TRUE(ui->allAnswered()) << "the user is not told";
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_EQ(hostsim::documentToJson(data()), before)
            << "the origin, the earlier stock or its name changed";
    }
}

} // namespace
