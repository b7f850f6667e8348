// Command 23: feature chains outlining the simulation's stocks.
#include "host_sim/document_data.h"
#include "tests/wcs_stock/stock_fixture.h"
#include "wcs_stock/mod_stock.h"

namespace stocktest {
namespace {

using olvek::CreateStockFeatures;

class StockFeatures : public StockFixture {
protected:
    // Lists a chain's vertices as each element's start plus the last element's end, so a closed
    // rectangle gives five points with the first repeated; an empty chain gives none.
    std::vector<Xyz> corners(const hostsim::GraphicData &chain) {
        std::vector<Xyz> out;
        for (const auto &e : chain.chain)
            out.push_back(e.start);
        if (!chain.chain.empty())
            out.push_back(chain.chain.back().end);
        return out;
    }
};

TEST_F(StockFeatures, BlockStockGetsItsRectangleOnTopReplacedOnTheNextRun) {
    StockDoc b;
    // Block from z -20 up to z 0: the rectangle lies on its top at z 0, and the depth is 0 - (-20)
    // = 20.
    hostsim::addBlockPart(b.d, "Stock1", 1, {0, 0, -20}, {100, 50, 0});
    // The user's chain differs only in case: it is not the stock's.
    b.d.addFeatureChain("stock1_feature", hostsim::polygon({{0, 0}, {1, 0}, {1, 1}}));
    open(b);
    // The configured chain colour 4242, which the chain is expected to take.
    host->configuration()->CFeatureChains()->setColor(4242);

    CreateStockFeatures();
    // A second run must replace the first run's chain, leaving exactly one chain of that name.
    CreateStockFeatures();

    auto chains = chainsNamed("Stock1_Feature");
    ASSERT_EQ(chains.size(), 1u);
    const auto &chain = *chains.front();
    EXPECT_EQ(corners(chain),
              (std::vector<Xyz>{{0, 0, 0}, {0, 50, 0}, {100, 50, 0}, {100, 0, 0}, {0, 0, 0}}));
    EXPECT_DOUBLE_EQ(chain.depth, 20);
    EXPECT_EQ(chain.color, 4242);
    for (const auto &e : chain.chain)
        EXPECT_TRUE(e.codes.at(korven::krvSegmentProperty44).asBool());
    // The user's chain, named in another case, survives both runs: the name match is
    // case-sensitive.
    EXPECT_EQ(chainsNamed("stock1_feature").size(), 1u);
}

TEST_F(StockFeatures, BlockOfNoHeightLiesAtItsFirstCorner) {
    StockDoc b;
    // Both corners lie at z 5: a block of height 0 still gets a chain, at z 5 with depth 0.
    const int32_t key = hostsim::addBlockPart(b.d, "Flat", 1, {0, 0, 5}, {10, 10, 5});
    open(b);
    CreateStockFeatures();
    auto chains = chainsNamed("Flat_Feature");
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains.front()->chain.front().start, (Xyz{0, 0, 5}));
    EXPECT_DOUBLE_EQ(chains.front()->depth, 0);
    (void)key;
}

TEST_F(StockFeatures, CylinderGetsItsCircleAtTheUpperEndAndThePlaneComesBack) {
    StockDoc b;
    const int32_t top = b.d.addWorkPlane("Top");
    b.d.activeWorkPlane = top;
    // StockDoc added "XYZ" first, so erasing the first plane removes it and leaves "Top" active.
    b.d.workPlanes.erase(b.d.workPlanes.begin()); // no "XYZ": the command makes it
    // Axis from z 10 down to z -90: the circle lies at the upper end, z 10, and the depth is 10 -
    // (-90) = 100.
    hostsim::addCylinderPart(b.d, "Bar", 1, {0, 0, 10}, {0, 0, -90}, 25);
    open(b);

    CreateStockFeatures();

    auto chains = chainsNamed("Bar_Feature");
    ASSERT_EQ(chains.size(), 1u);
    ASSERT_EQ(chains.front()->chain.size(), 1u);
    const auto &circle = chains.front()->chain.front();
    EXPECT_TRUE(circle.arc);
    EXPECT_EQ(circle.center, (Xyz{0, 0, 10}));
    // A full circle: one arc whose start and end coincide.
    EXPECT_EQ(circle.start, circle.end);
    EXPECT_NEAR(hostsim::arcRadius(circle), 25, 1e-9);
    EXPECT_DOUBLE_EQ(chains.front()->depth, 100);
    // The command switched to an "XYZ" plane it made itself, and "Top" is the active plane again
    // afterwards.
    EXPECT_EQ(data().activeWorkPlane, top);
    EXPECT_TRUE(std::any_of(data().workPlanes.begin(), data().workPlanes.end(),
                            [](const auto &p) { return p.name == "XYZ"; }));
}

// Without any stock the command says so; a stock that has no top to draw on gets no chain, and
// that is said too.
TEST_F(StockFeatures, PartsThatGetNoChain) {
    struct Case {
        const char *name;
        // Puts the case's parts into the document before it is opened.
        void (*add)(DocumentData &);
        const char *told; // the start of what is said
    };
    const Case cases[] = {
        {"no parts", [](DocumentData &) {}, "The simulation has no stock yet"},
        {"a target block",
         [](DocumentData &d) {
             // Kind 2 rather than 1: with only this part, the command still reports that there is
             // no stock.
             hostsim::addBlockPart(d, "T", 2, {}, {1, 1, 1});
         },
         "The simulation has no stock yet"},
        {"a cylinder lying flat",
         [](DocumentData &d) {
             // The axis ends differ in z by only 0.000001, yet the cylinder still counts as lying
             // flat, with no top to draw on.
             hostsim::addCylinderPart(d, "C", 1, {0, 0, 1}, {50, 0, 1.000001}, 5);
         },
         "No stock of the simulation has a top"},
        {"two cylinders lying flat",
         [](DocumentData &d) {
             hostsim::addCylinderPart(d, "C", 1, {0, 0, 1}, {50, 0, 1}, 5);
             hostsim::addCylinderPart(d, "D", 1, {0, 0, 1}, {0, 50, 1}, 5);
         },
         "No stock of the simulation has a top"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockDoc b;
        c.add(b.d);
        open(b);
        // Counts are taken after opening, so only this run's single message and any graphic it
        // adds are measured.
        const auto before = data().graphics.size();
        const auto shown = ui->messageBoxes().size();
        ui->expectMsgBox(platform::vbOK, c.told);
        CreateStockFeatures();
        EXPECT_EQ(data().graphics.size(), before);
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(ui->messageBoxes().size(), shown + 1);
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_EQ(doc->undoSteps(), 0u) << "nothing to undo";
    }
}

// One chain drawn among stocks without a top: the run is one undo step. When the host refuses to
// drop the block of a run that drew nothing, the user hears that it stays open.
TEST_F(StockFeatures, UndoStepsOfARunWithAndWithoutAChain) {
    StockDoc b;
    // A flat cylinder beside an upright block: only the block gets a chain, and the run is still a
    // single undo step.
    hostsim::addCylinderPart(b.d, "C", 1, {0, 0, 1}, {50, 0, 1}, 5);
    hostsim::addBlockPart(b.d, "S", 1, {0, 0, 0}, {10, 10, 10});
    open(b);
    CreateStockFeatures();
    EXPECT_EQ(chainsNamed("S_Feature").size(), 1u);
    EXPECT_EQ(doc->undoSteps(), 1u);

    StockDoc flat;
    hostsim::addCylinderPart(flat.d, "C", 1, {0, 0, 1}, {50, 0, 1}, 5);
    open(flat);
    // Closing the edit block fails on a run that drew nothing; the block stays open, so
    // openTransactions ends at 1.
    host->core().failOn("IDocument.EndTransaction");
    ui->expectMsgBox(platform::vbOK, "The edit block could not be closed and stays open");
    CreateStockFeatures();
    host->core().clearFailures();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(doc->openTransactions(), 1);
}

TEST_F(StockFeatures, FailureAfterSwitchingToXyzStillBringsBackThePlane) {
    StockDoc b;
    const int32_t top = b.d.addWorkPlane("Top");
    b.d.activeWorkPlane = top;
    hostsim::addCylinderPart(b.d, "Bar", 1, {0, 0, 0}, {0, 0, 30}, 5);
    // A block after the cylinder: with the chain's Add failing, this later stock must get no
    // chain.
    hostsim::addBlockPart(b.d, "Later", 1, {0, 0, 0}, {1, 1, 1});
    open(b);
    host->core().failOn("IFeatureChain.Add");
    ui->expectMsgBox(platform::vbOK, "could not be made");

    // The failure reaches the user as a message, not as an exception to the caller.
    EXPECT_NO_THROW(CreateStockFeatures());

    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(data().activeWorkPlane, top);
    EXPECT_TRUE(chainsNamed("Later_Feature").empty()); // the command ended at the failure
}

// A chain the host fails to finish is taken back whole, with the chain of the last run that it
// was to replace, and the user is told: the document is as it was, no edit block left open.
TEST_F(StockFeatures, AChainTheHostFailsToFinishIsTakenBackAndTold) {
    const char *const members[] = {"IFeatureChain.Add", "IFeatureChain.Depth",
                                   "IGraphicObject.Color", "IFeature.Name"};
    // Both stock kinds with each of four members gives eight rounds; each first makes a chain
    // unharmed, then reruns with one member failing.
    for (const bool cylinder : {false, true})
        for (const char *member : members) {
            SCOPED_TRACE(std::string(member) + (cylinder ? " cylinder" : " block"));
            StockDoc b;
            b.d.activeWorkPlane = b.d.addWorkPlane("Top");
            if (cylinder)
                hostsim::addCylinderPart(b.d, "Bar", 1, {0, 0, 0}, {0, 0, 30}, 5);
            else
                hostsim::addBlockPart(b.d, "Bar", 1, {0, 0, -20}, {100, 50, 0});
            open(b);
            CreateStockFeatures();
            ASSERT_EQ(chainsNamed("Bar_Feature").size(), 1u);
            // The document after the successful run; the failing rerun must give back exactly
            // this, including the chain it was to replace.
            const std::string before = hostsim::documentToJson(data());

            host->core().failOn(member);
            ui->expectMsgBox(platform::vbOK, "The feature chain of the stock could not be made: ");
            CreateStockFeatures();
            host->core().clearFailures();

            EXPECT_TRUE(ui->allAnswered());
            EXPECT_EQ(hostsim::documentToJson(data()), before);
            EXPECT_EQ(doc->openTransactions(), 0);
        }
}

TEST_F(StockFeatures, FailureBeforeAnyStockWasMeasuredReachesTheCaller) {
    StockDoc b;
    hostsim::addBlockPart(b.d, "S", 1, {0, 0, 0}, {1, 1, 1});
    open(b);
    // Unlike the chain members above, a failure here, before any stock is measured, is thrown to
    // the caller as HostError.
    host->core().failOn("ISimulationSolid.SolidType");
    EXPECT_THROW(CreateStockFeatures(), korven::HostError);
}

} // namespace
} // namespace stocktest
