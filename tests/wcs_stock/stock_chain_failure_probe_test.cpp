// The stock feature chains of a block and an upright cylinder: a host call failing anywhere in
// the making of either leaves the document as it was, with no step to undo and one message.
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"
#include "tests/geometry_tools/geometry_tool_fixture.h"
#include "wcs_stock/wcs_stock.h"

#include <string>

namespace {

class StockChainFailureProbe : public geotest::GeometryToolTest {};

TEST_F(StockChainFailureProbe, AFailingCallLeavesNothingAndSaysSoOnce) {
    // Each member is failed once, on its first call (skip 0) or its second (skip 1), in a document
    // built afresh for that round.
    const char *members[] = {"IFeatureChains.Add",   "IFeatureChain.Add",    "IFeatureChain.Depth",
                             "IGraphicObject.Color", "IFeature.Name",        "IDocument.GetSegment",
                             "IDocument.GetArc",     "ISimulationSolid.Name"};
    for (const char *member : members)
        for (int skip : {0, 1}) {
            // One cylinder: its one arc.
            if (std::string(member) == "IDocument.GetArc" && skip > 0)
                continue;
            // Each round gets a new scripted user and a fresh SetUp and is closed by TearDown, so
            // no message expectation or simulated part carries into the next round.
            ui = std::make_shared<support::ScriptedUiDriver>();
            SetUp();
            SCOPED_TRACE(std::string(member) + " after " + std::to_string(skip));
            hostsim::addBlockPart(b.data, "Block", korven::krvSimPartTypeStock, {0, 0, 0},
                                  {100, 60, 20});
            hostsim::addCylinderPart(b.data, "Bar", korven::krvSimPartTypeStock, {200, 0, 0},
                                     {200, 0, 50}, 25);
            open();
            const auto before = doc->data().graphics;
            // Lets skip calls of the member pass and fails the next one with "refused"; the
            // countCalls check below proves that call was really made.
            host->core().failOn(member, hostsim::kErrHostFail, "refused", skip, 1);
            // Drops the calls made while building and opening the document, so countCalls sees
            // only the command's own calls.
            host->core().clearCalls();
            ui->expectMsgBox(1, "refused");
            olvek::CreateStockFeatures();
            host->core().clearFailures();
            EXPECT_GT(countCalls(member), skip);
            EXPECT_EQ(doc->data().graphics.size(), before.size());
            for (const auto &g : doc->data().graphics) {
                if (g.type == korven::krvGraphicTypeFeatureChain) {
                    EXPECT_FALSE(g.name.empty()) << "a nameless chain stays";
                }
            }
            // No undo step: the failed run leaves nothing the user could take back.
            EXPECT_EQ(doc->undoSteps(), 0u);
            EXPECT_EQ(ui->messageBoxes().size(), 1u);
            EXPECT_TRUE(ui->allAnswered());
            TearDown();
        }
}

} // namespace
