// The origin-and-stock dialog replacing a stock that other simulation parts are linked to, with
// one host member failing at each step of the replacement: the origin move and the stock stand
// or fall together, and the parts linked to the stock stay linked to the one stock there is.
#include "host_sim/document_data.h"
#include "platform/ui/user_actions.h"
#include "tests/wcs_stock/stock_fixture.h"
#include "wcs_stock/frm_wcs_set.h"

namespace stocktest {
namespace {

struct Failing {
    const char *member;
    int skip;
};

void PrintTo(const Failing &f, std::ostream *os) {
    *os << f.member << " after " << f.skip;
}

// Answers every message box with its escape answer and keeps its text: whether a run is refused
// is what the probe finds out.
struct LenientUi : support::ScriptedUiDriver {
    std::vector<std::string> prompts;
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        prompts.push_back(request.prompt);
        return request.escapeAnswer();
    }
};

class StockReplace : public StockFixture {
protected:
    std::shared_ptr<LenientUi> lenient = std::make_shared<LenientUi>();
    void SetUp() override {
        StockFixture::SetUp();
        platform::setUiDriver(lenient);
    }

    int32_t solid = 0;
    std::string key;

    // A solid with a block stock of its own, made earlier with other allowances, and a target and
    // a fixture part linked to that stock.
    void openWithLinkedStock(bool extruded) {
        StockDoc b;
        solid = extruded ? b.plate(0, 20) : b.box({10, 20, 30}, {40, 60, 90});
        key = std::to_string(solid);
        const int32_t stock = hostsim::addBlockPart(b.d, key, 1, {0, 0, 0}, {50, 70, 95});
        hostsim::addSolidPart(b.d, key, 2, solid, stock);
        hostsim::addSolidPart(b.d, "Clamp", 7, solid, stock);
        open(b);
        for (auto [name, value] : {std::pair{"StockOffsetX", "1"},
                                   {"StockOffsetY", "2"},
                                   {"StockOffsetZ", "3"},
                                   {"StockOffsetX2", "4"},
                                   {"StockOffsetY2", "5"},
                                   {"StockOffsetZ2", "6"}})
            putSetting(name, value);
    }
    // OK with the origin on the stock's corner 24 (or none moved, with the solid as target), a
    // stock of the kind asked for; the user cancels the dialog when it stays open after OK.
    void runDialog(bool extruded, bool target = false) {
        auto &form = lenient->expectForm("frm_WCSSet");
        if (target)
            form.click("opt_OriginNotUsed").set("chk_CreateStock", "1").set("chk_AddTarget", "1");
        else
            form.click("opt_OriginOnStock").click("opt_WCS(24)").set("chk_CreateStock", "1");
        if (extruded)
            form.click("opt_Extrusion");
        form.run([](platform::Form &f) {
            platform::userClick(f, *f.findControl("btn_Ok"));
            if (f.Visible())
                platform::userPressEscape(f);
        });
        olvek::ShowFastStockDialog();
    }
    // The parts now: exactly one stock of the solid's name, and every linked part linked to it.
    void expectOneLinkedStock() {
        int stocks = 0;
        int32_t stockKey = 0;
        for (const auto &p : parts()) {
            EXPECT_NE(p.name, "sslold");
            if (p.kind == 1 && p.name == key) {
                ++stocks;
                stockKey = p.key;
            }
        }
        EXPECT_EQ(stocks, 1);
        for (const auto &p : parts())
            if (p.kind == 2 || p.kind == 7) {
                EXPECT_EQ(p.linked, stockKey) << p.name << " of kind " << p.kind;
            }
    }
};

class StockReplaceKinds : public StockReplace, public ::testing::WithParamInterface<bool> {};

TEST_P(StockReplaceKinds, OneUndoGivesBackTheDocumentAfterAReplacement) {
    const bool extruded = GetParam();
    openWithLinkedStock(extruded);
    const std::string before = hostsim::documentToJson(data());
    runDialog(extruded);
    EXPECT_TRUE(lenient->prompts.empty());
    expectOneLinkedStock();
    EXPECT_NE(hostsim::documentToJson(data()), before);
    EXPECT_EQ(doc->openTransactions(), 0);
    ASSERT_TRUE(doc->undo());
    EXPECT_EQ(hostsim::documentToJson(data()), before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StockReplaceKinds, ::testing::Bool());

class StockReplaceFailing : public StockReplace,
                            public ::testing::WithParamInterface<std::tuple<bool, Failing>> {};

// A step of the replacement the host refuses: either the whole run is taken back and the user
// told why, or the stock is replaced whole with its links. Never a moved origin with the old
// stock, a second stock, or a part linked to a stock that is gone.
TEST_P(StockReplaceFailing, LeavesOneLinkedStockOrNothingDone) {
    const auto [extruded, c] = GetParam();
    openWithLinkedStock(extruded);
    const std::string before = hostsim::documentToJson(data());
    host->core().failOn(c.member, 5, "", c.skip, 1);
    runDialog(extruded);
    host->core().clearFailures();
    EXPECT_EQ(doc->openTransactions(), 0);
    if (hostsim::documentToJson(data()) == before) {
        // Said, with the host's reason.
        ASSERT_FALSE(lenient->prompts.empty());
        EXPECT_NE(lenient->prompts.back().find("failed"), std::string::npos)
            << lenient->prompts.back();
    } else {
        expectOneLinkedStock();
        EXPECT_EQ(doc->undoSteps(), 1u);
    }
}

const Failing kReplaceSteps[] = {
    {"ISimulation.AddBlockSolid", 0},
    {"ISimulation.AddExtrudedSolid", 0},
    {"ISimulationSolid.LinkedSolid", 0},
    {"ISimulationSolid.LinkedSolid", 1},
    {"ISimulationSolid.LinkedSolid", 2},
    {"ISimulationSolid.LinkedSolid", 3},
    {"ISimulation.Remove", 0},
    {"ISimulationSolid.Name", 1},
    {"ISimulationSolid.Name", 2},
    {"ISimulationSolid.Name", 3},
    {"ISimulationSolid.Name", 4},
    {"ISimulationSolid.SolidType", 3},
    {"ISimulationSolid.SolidType", 4},
    {"ISimulation.Item", 3},
    {"ISimulation.Item", 4},
    {"ISimulationSolid.Tolerance", 0},
};

INSTANTIATE_TEST_SUITE_P(Steps, StockReplaceFailing,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kReplaceSteps)));

} // namespace
} // namespace stocktest

namespace stocktest {
namespace {

class StockWithTarget : public StockReplace, public ::testing::WithParamInterface<bool> {};

// A first stock with the solid as target, the target refused by the host: the user asked for
// both, so both are made or neither, and a refusal is said.
TEST_P(StockWithTarget, ATargetTheHostRefusesTakesTheStockBackToo) {
    const bool extruded = GetParam();
    StockDoc b;
    solid = extruded ? b.plate(0, 20) : b.box({10, 20, 30}, {40, 60, 90});
    key = std::to_string(solid);
    open(b);
    const std::string before = hostsim::documentToJson(data());
    host->core().failOn("ISimulation.AddSolid", 5, "", 0, 1);
    runDialog(extruded, true);
    host->core().clearFailures();
    EXPECT_EQ(doc->openTransactions(), 0);
    if (part(key, 2) == nullptr) {
        EXPECT_EQ(hostsim::documentToJson(data()), before);
        ASSERT_FALSE(lenient->prompts.empty());
        EXPECT_NE(lenient->prompts.back().find("AddSolid"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, StockWithTarget, ::testing::Bool());

} // namespace
} // namespace stocktest
