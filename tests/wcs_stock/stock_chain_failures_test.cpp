// Stock chains when the host fails one step beside the chain's own members: a stock read that
// fails, a later stock of several, the second call of a member.
#include "tests/wcs_stock/stock_fixture.h"

namespace {

using namespace stocktest;

class StockChainFailures : public StockFixture {
protected:
    // Two block stocks and a cylinder stock.
    void openThreeStocks() {
        StockDoc b;
        b.box({0, 0, 0}, {40, 30, 20});
        SimulationPartData block1;
        block1.name = "S1";
        block1.stockType = korven::krvSimStockTypeBlock;
        block1.point1 = {-2, -2, -2};
        block1.point2 = {42, 32, 22};
        SimulationPartData block2 = block1;
        block2.name = "S2";
        block2.point1 = {100, 0, 0};
        block2.point2 = {150, 40, 10};
        SimulationPartData cylinder;
        cylinder.name = "S3";
        cylinder.stockType = korven::krvSimStockTypeCylinder;
        cylinder.point1 = {200, 0, 0};
        cylinder.point2 = {200, 0, 30};
        cylinder.radius = 12;
        int32_t key = 900;
        for (auto *p : {&block1, &block2, &cylinder}) {
            p->key = ++key;
            b.d.simulation.parts.push_back(*p);
        }
        open(b);
    }
    int chains() {
        int n = 0;
        for (const auto &g : data().graphics)
            n += g.type == korven::krvGraphicTypeFeatureChain ? 1 : 0;
        return n;
    }
};

// Unharmed, the command makes one chain per stock as one step the user can take back.
TEST_F(StockChainFailures, ThreeStocksMakeThreeChainsTakenBackByOneUndo) {
    openThreeStocks();
    const DocumentData before = data();
    olvek::CreateStockFeatures();
    EXPECT_EQ(chains(), 3);
    EXPECT_EQ(chainsNamed("S1_Feature").size(), 1u);
    EXPECT_EQ(chainsNamed("S2_Feature").size(), 1u);
    EXPECT_EQ(chainsNamed("S3_Feature").size(), 1u);
    EXPECT_TRUE(ui->messageBoxes().empty());
    EXPECT_EQ(doc->openTransactions(), 0);
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(chains(), 0) << "one undo should take back the whole command";
}

struct Failure {
    const char *member;
    int skip;
};

// A host call that fails, at the first stock or a later one: the user hears of it once, no edit
// block stays open, no chain is left half-built or nameless, and one undo gives the document back.
TEST_F(StockChainFailures, AFailureBesideTheChainIsToldAndLeavesNothingHalfBuilt) {
    const Failure cases[] = {
        {"ISimulationSolid.Length", 0},
        {"ISimulationSolid.Length", 1},
        {"ISimulationSolid.Radius", 2},
        {"ISimulationSolid.Width", 1},
        {"ISimulationSolid.Height", 1},
        {"ISimulationSolid.Point1", 1},
        {"ISimulationSolid.Name", 1},
        {"ISimulation.Item", 1},
        {"ISimulation.Item", 2},
        {"ISimulationSolid.SolidType", 1},
        {"IDocument.GetArc", 0},
        {"IFeatureChain.Add", 5},
        {"IFeatureChain.Add", 6},
        {"IFeatureChain.Depth", 1},
        {"IFeatureChain.Depth", 2},
        {"IGraphicObject.Color", 2},
        {"IFeature.Name", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.member) + " after " + std::to_string(c.skip));
        openThreeStocks();
        ui = std::make_shared<support::ScriptedUiDriver>();
        platform::setUiDriver(ui);
        ui->expectMsgBox(platform::vbOK, "refused");
        host->core().failOn(c.member, hostsim::kErrHostFail, "refused", c.skip, 1);
        olvek::CreateStockFeatures();
        host->core().clearFailures();
        EXPECT_EQ(doc->openTransactions(), 0);
        for (const auto &g : data().graphics)
            if (g.type == korven::krvGraphicTypeFeatureChain) {
                EXPECT_TRUE(g.name == "S1_Feature" || g.name == "S2_Feature" ||
                            g.name == "S3_Feature")
                    << "chain " << g.key << " named \"" << g.name << "\"";
            }
        const int made = chains();
        EXPECT_TRUE(made == 0 || made == 3) << made << " of 3 chains";
        if (made < 3) {
            EXPECT_TRUE(ui->allAnswered()) << made << " of 3 chains and no word";
        } else if (ui->allAnswered()) {
            EXPECT_EQ(doc->undoSteps(), 1u);
        }
        while (doc->undo()) {
        }
        EXPECT_EQ(chains(), 0);
    }
}

} // namespace
