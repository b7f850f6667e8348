// Station solids at each tool change, and the MultiSprint turret groups.
#include "tests/machine_sim/fixture_machines.h"

#include "machine_sim/multi_sprint.h"
#include "machine_sim/simu_change_fixture.h"
#include "shell/public_document.h"

#include <gtest/gtest.h>

#include <functional>

using namespace machinesimtest;

namespace {

// Builds tool data with only an id, a turret and a station; the mill tests use turret 0.
hostsim::ToolData Tool(const std::string &id, int32_t turret, int32_t station) {
    hostsim::ToolData t;
    t.toolId = id;
    t.turret = turret;
    t.station = station;
    return t;
}

// A tool's display item: a group with a holder in its first list and an insert in its second.
hostsim::DisplayItemData ToolItem(const std::string &id) {
    // Marked as a group so the holder and insert follow the tool; ShowOnlyTheToolsGroup expects
    // all three to share one visibility.
    hostsim::DisplayItemData item = DisplayItem(id);
    item.group = true;
    item.childrenA = {DisplayItem(id + "_Holder")};
    item.childrenB = {DisplayItem(id + "_Insert")};
    return item;
}

// Fixture for the fixture-change helper: begin() creates it after open(), and change() passes it
// the document's tool at a 1-based position, e.g. change(1) is the first tool in
// machineModel.tools.
class Stations : public FixtureSim {
protected:
    // Owned by the fixture; AWrongLayoutIsNamedOnceAndLeavesStationModeAsItWas resets it between
    // its sub-cases.
    std::unique_ptr<olvek::clsSimu_ChangeFixture> helper;

    // The station mode and the MultiSprint check are decided here: the layout box appears during
    // begin() and StationSimuActive is read right after it.
    void begin() { helper = std::make_unique<olvek::clsSimu_ChangeFixture>(); }
    // The tool change to the document's tool at that position.
    void change(int32_t tool) { helper->MySimul_OnSimulateTool(doc->Tools()->Item(Variant(tool))); }
};

TEST_F(Stations, MillShowsOnlyTheActiveStation) {
    const std::vector<std::string> names = {"Holder_Station#1", "Holder_Station#2",
                                            "Holder_Station#3"};
    auto d = MillSetup(3, names);
    d.machineModel.displayItems = DisplayItems(names);
    // T1 is at station 2 and T2 at station 3, both on turret 0.
    d.machineModel.tools = {Tool("T1", 0, 2), Tool("T2", 0, 3)};
    open(d);
    // Debug mode makes the helper write the trace lines checked below to the output window.
    olvek::gDebugMode = true;
    begin();
    // Active because the setup has three stations; with one station, as in ASingleStationIsNoMode,
    // it is not.
    EXPECT_TRUE(helper->StationSimuActive());
    change(1);
    EXPECT_EQ(visibility(names), (std::vector<bool>{false, true, false}));
    // One display refresh per tool change.
    EXPECT_EQ(refreshes(), 1);
    change(2);
    EXPECT_EQ(visibility(names), (std::vector<bool>{false, false, true}));
    const std::string out = host->outputWindow()->text();
    // The trace lines end in "\r\n", and the search includes those characters.
    EXPECT_NE(out.find(" Check for Mill checkStationSimu is true\r\n"), std::string::npos);
    EXPECT_NE(out.find("SimulateToolStation: onStart of T1   StationSolid: _Station#2 is True\r\n"),
              std::string::npos);
    // Stations that are not active are traced as well, with False.
    EXPECT_NE(
        out.find("SimulateToolStation: onStart of T2   StationSolid: _Station#1 is False\r\n"),
        std::string::npos);
}

TEST_F(Stations, WithTwelveStationsTheLastMatchingPatternWins) {
    // Fix_Station#10 also contains _Station#1: station 1's pattern sets it first, its own later.
    auto d = MillSetup(12, {"Fix_Station#1", "Fix_Station#10"});
    d.machineModel.displayItems = DisplayItems({"Fix_Station#1", "Fix_Station#10"});
    // Position 1 is T10 at station 10, and position 2 is T1 at station 1.
    d.machineModel.tools = {Tool("T10", 0, 10), Tool("T1", 0, 1)};
    open(d);
    begin();
    // T10: pattern _Station#1 is off and matches both names, then pattern _Station#10 is on and
    // shows Fix_Station#10, giving {false, true}.
    change(1);
    EXPECT_EQ(visibility({"Fix_Station#1", "Fix_Station#10"}), (std::vector<bool>{false, true}));
    // T1: pattern _Station#1 shows both, then _Station#10 hides Fix_Station#10 again, giving
    // {true, false}.
    change(2);
    EXPECT_EQ(visibility({"Fix_Station#1", "Fix_Station#10"}), (std::vector<bool>{true, false}));
}

TEST_F(Stations, ASingleStationIsNoMode) {
    // One station gives no station mode, and the Cover_DisAtStart item does not lead to a box
    // either.
    auto d = MillSetup(1, {"Holder_Station#1", "Cover_DisAtStart"});
    d.machineModel.displayItems = DisplayItems({"Holder_Station#1", "Cover_DisAtStart"});
    open(d);
    begin();
    EXPECT_FALSE(helper->StationSimuActive());
    EXPECT_FALSE(helper->Connected());
    EXPECT_FALSE(helper->MachineSim()); // nothing to follow, nothing taken
    EXPECT_TRUE(ui->messageBoxes().empty());
}

TEST_F(Stations, LatheTurretsOfType4SwitchTheirOwnStations) {
    const std::vector<std::string> names = {"Disc_T#2_Station#1", "Disc_T#2_Station#2",
                                            "Disc_T#2_Station#3", "Disc_T#1_Station#1"};
    // The test name and the comment below treat the second Turret argument as the turret type:
    // turrets 1 and 2 are type 4, and turret 3 is type 3.
    auto d = LatheSetup(
        {{}}, {Turret(1, 4, 2, {"Disc_T#1_Station#1"}),
               Turret(2, 4, 3, {"Disc_T#2_Station#1", "Disc_T#2_Station#2", "Disc_T#2_Station#3"}),
               Turret(3, 3, 4, {"Block_T#3_Station#1"})});
    d.machineModel.displayItems = DisplayItems(names);
    d.machineModel.displayItems.push_back(DisplayItem("Block_T#3_Station#1"));
    // T0203 is on turret 2 station 3, T0302 on turret 3 station 2, and T0901 on turret 9, which
    // the setup does not have.
    d.machineModel.tools = {Tool("T0203", 2, 3), Tool("T0302", 3, 2), Tool("T0901", 9, 1)};
    open(d);
    olvek::gDebugMode = true;
    begin();
    EXPECT_TRUE(helper->StationSimuActive());
    change(1);
    // Only turret 2's solids change, to station 3; Disc_T#1_Station#1 on turret 1 stays shown.
    EXPECT_EQ(visibility(names), (std::vector<bool>{false, false, true, true}));
    EXPECT_NE(host->outputWindow()->text().find(
                  "SimulateToolStationT: onStart of T0203   StationSolid: _T#2_Station#3 is True"),
              std::string::npos);
    // Saved so that the later change to T0901 can be shown to cause no refresh.
    const int refreshed = refreshes();
    // A turret of type 3 has no station solids, though its stations made the mode apply.
    change(2);
    // T0302's change leaves the type-3 block shown.
    EXPECT_TRUE(shown("Block_T#3_Station#1"));
    // A tool on a turret the setup lacks is passed over.
    EXPECT_NO_THROW(change(3));
    EXPECT_EQ(refreshes(), refreshed);
    // The skipped tool leaves the earlier visibility as it was.
    EXPECT_EQ(visibility(names), (std::vector<bool>{false, false, true, true}));
}

// The seven-turret lathe: two spindles, turret i numbered i, one body each; tools on turrets
// 1, 7, 3 and 2, and one whose id the machine model does not show.
hostsim::DocumentData MultiSprint(const std::string &mst1 = "MultiSprint 7 turrets") {
    std::vector<hostsim::TurretData> turrets;
    for (int32_t i = 1; i <= 7; ++i)
        turrets.push_back(Turret(i, 1, 1, {"Body_T" + std::to_string(i)}));
    // Two spindles; AWrongLayoutIsNamedOnceAndLeavesStationModeAsItWas adds a third to break the
    // layout.
    auto d = LatheSetup({{}, {}}, turrets);
    d.machineModel.lathe.mst1 = mst1;
    for (int32_t i = 1; i <= 7; ++i)
        d.machineModel.displayItems.push_back(DisplayItem("Body_T" + std::to_string(i)));
    // Display items for four tools only; T999 and T000 have none.
    for (const char *id : {"T101", "T701", "T301", "T201"})
        d.machineModel.displayItems.push_back(ToolItem(id));
    // Positions: 1 T999 (turret 2), 2 T101, 3 T701, 4 T301, 5 T201, 6 T000 (turret 0).
    d.machineModel.tools = {Tool("T999", 2, 1), Tool("T101", 1, 1), Tool("T701", 7, 1),
                            Tool("T301", 3, 1), Tool("T201", 2, 1), Tool("T000", 0, 1)};
    return d;
}

struct TurretCase {
    const char *name;
    int32_t tool;             // position in the document's tools
    std::vector<bool> bodies; // Body_T1 … Body_T7
    std::vector<bool> tools;  // T101, T701, T301, T201 with their children
};

// Lets gtest print a case by its name in failure output; the instantiation has no name generator,
// so the tests themselves are numbered.
void PrintTo(const TurretCase &c, std::ostream *os) {
    *os << c.name;
}

class TurretGroups : public Stations, public ::testing::WithParamInterface<TurretCase> {};

TEST_P(TurretGroups, ShowOnlyTheToolsGroup) {
    const TurretCase &c = GetParam();
    open(MultiSprint());
    begin();
    // Set during begin(); station mode stays off because every turret here has one station.
    EXPECT_TRUE(olvek::gMultiSprint);
    EXPECT_FALSE(helper->StationSimuActive());
    change(c.tool);
    EXPECT_EQ(
        visibility({"Body_T1", "Body_T2", "Body_T3", "Body_T4", "Body_T5", "Body_T6", "Body_T7"}),
        c.bodies)
        << c.name;
    // For each tool, the group, holder and insert must all match that tool's expected visibility.
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string id = std::vector<std::string>{"T101", "T701", "T301", "T201"}[i];
        EXPECT_EQ(visibility({id, id + "_Holder", id + "_Insert"}),
                  std::vector<bool>(3, c.tools[i]))
            << c.name << ": " << id;
    }
    EXPECT_TRUE(host->core().errors().empty());
}

// The cases show turrets 1 and 7 shown together, turret 3 alone, and turret 0 treated as turret 1;
// position 1 (T999, turret 2) has no display item but turret 2's body and T201 still switch.
INSTANTIATE_TEST_SUITE_P(
    MultiSprint, TurretGroups,
    ::testing::Values(
        TurretCase{"turret 7 shows turrets 1 and 7",
                   3,
                   {true, false, false, false, false, false, true},
                   {true, true, false, false}},
        TurretCase{"turret 3 alone",
                   4,
                   {false, false, true, false, false, false, false},
                   {false, false, true, false}},
        TurretCase{"turret 0 counts as turret 1",
                   6,
                   {true, false, false, false, false, false, true},
                   {true, true, false, false}},
        // The first tool has no display item: it is passed over and the others still switch.
        TurretCase{"turret 2, a tool without display item",
                   1,
                   {false, true, false, false, false, false, false},
                   {false, false, false, true}}));

// The keyword is found anywhere in mst1 and in any letter case, e.g. "machine: multisprint".
TEST_F(Stations, MultiSprintKeywordInAnyCase) {
    open(MultiSprint("machine: multisprint"));
    begin();
    EXPECT_TRUE(olvek::gMultiSprint);
    EXPECT_TRUE(helper->Connected());
    EXPECT_TRUE(helper->MachineSim());
}

TEST_F(Stations, AWrongLayoutIsNamedOnceAndLeavesStationModeAsItWas) {
    struct Case {
        const char *name;
        std::function<void(hostsim::DocumentData &)> change;
    };
    // Three broken layouts: one turret short, turret numbers that are not 1 to 7, and a third
    // spindle.
    const Case cases[] = {
        {"six turrets", [](auto &d) { d.machineModel.lathe.turrets.pop_back(); }},
        {"turrets 1 to 5, 7 and 8",
         [](auto &d) {
             d.machineModel.lathe.turrets[5].number = 7;
             d.machineModel.lathe.turrets[6].number = 8;
         }},
        {"three spindles",
         [](auto &d) {
             d.latheSetup.wcs.spindles.push_back(0);
             d.machineModel.lathe.spindles.push_back(d.machineModel.lathe.spindles[1]);
         }},
    };
    for (const Case &c : cases) {
        auto d = MultiSprint();
        d.machineModel.lathe.turrets[0].stations.resize(2); // a station mode of its own
        // The break is applied after turret 1 gets two stations, so each case starts with a
        // station mode of its own.
        c.change(d);
        open(d);
        // Expected during begin(), once per case.
        ui->expectMsgBox(platform::vbOK,
                         "MultiSprint is enabled in machinesetup but setup is not correct!");
        begin();
        EXPECT_TRUE(ui->allAnswered()) << c.name;
        EXPECT_FALSE(olvek::gMultiSprint) << c.name;
        // Turret 1's two stations keep station mode active even though MultiSprint was refused.
        EXPECT_TRUE(helper->StationSimuActive()) << c.name;
        // Dropped so the next case's begin() creates a new helper against the newly opened
        // document.
        helper.reset();
    }
    // Three boxes in total, one per broken layout.
    EXPECT_EQ(ui->messageBoxes().size(), 3u);
    EXPECT_EQ(ui->messageBoxes()[0].prompt,
              "MultiSprint is enabled in machinesetup but setup is not correct!");
    EXPECT_EQ(ui->messageBoxes()[0].buttons, platform::vbOKOnly);
    // The box has an empty title.
    EXPECT_EQ(ui->messageBoxes()[0].title, "");
}

TEST_F(Stations, NoKeywordNoMultiSprint) {
    // No keyword and only six turrets: MultiSprint stays off and no layout box appears.
    auto d = MultiSprint("Index-T1");
    d.machineModel.lathe.turrets.pop_back();
    open(d);
    begin();
    EXPECT_FALSE(olvek::gMultiSprint);
    EXPECT_TRUE(ui->messageBoxes().empty());
}

} // namespace
