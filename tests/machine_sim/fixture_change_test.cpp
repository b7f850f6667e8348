// Fixture-change definitions: the entries written at simulation begin, and the components shown,
// hidden and shifted at each operation's start and end.
#include "tests/machine_sim/fixture_machines.h"

#include "korven/constants.h"
#include "korven/features.h"
#include "machine_sim/simu_change_fixture.h"
#include "tests/shell/addin_session.h"

#include <gtest/gtest.h>

#include <map>

using namespace machinesimtest;
using korven::krvTechTypeLatheCustom;
using korven::krvTechTypeMillCustom;

namespace {

// Every operation that is not custom gets this one type, so operations differ only by name, custom
// text, parameters or feature set.
constexpr int32_t kPocket = 5; // any technology type of an ordinary operation
// Entries and HasList compare against this name exactly, with case, so a list spelled otherwise is
// neither read nor counted here.
constexpr const char *kList = "Set-SimulationSolid";

// The entries of an operation's list, by property name, as text ("Vice2", "-1", "-5.5").
std::map<std::string, std::string> Entries(const hostsim::OperationData &op) {
    // A map keyed by entry name makes the comparison ignore the order of the entries. If a name
    // occurs twice, the later value wins, and an operation without the list gives an empty map.
    std::map<std::string, std::string> result;
    for (const auto &p : op.properties)
        if (p.name == kList)
            for (const auto &e : p.list)
                result[e.name] = e.value.asText();
    return result;
}

// Only the operation's top-level properties are searched; lists nested inside them are not.
bool HasList(const hostsim::OperationData &op) {
    for (const auto &p : op.properties)
        if (p.name == kList)
            return true;
    return false;
}

// Adds one-based operation access on top of FixtureSim, matching the positions used in the test
// names and cases.
class FixtureChange : public FixtureSim {
protected:
    // Creates the helper as the shell does when a simulation begins.
    std::unique_ptr<olvek::clsSimu_ChangeFixture> create() {
        // Each call builds a new helper, and the tests show that building it already clears old
        // entries and writes new ones. So every call starts a fresh run over the current document
        // data.
        return std::make_unique<olvek::clsSimu_ChangeFixture>();
    }
    const hostsim::OperationData &op(std::size_t position) {
        // Positions are one-based. Position 0 wraps to the largest size_t, and at() then throws
        // out_of_range.
        return data().operations.at(position - 1);
    }
    korven::Ref<korven::IOperation> operationRef(int32_t position) { return operation(position); }
};

TEST_F(FixtureChange, WritesTheWorkedExampleIntoTheTargetOperation) {
    auto d = MillSetup(1, {}, {"Vice1", "Vice2"});
    d.addOperation("Pocket", Tech(kPocket));
    d.addOperation("Set-SimulationSolid vice change",
                   CustomTech(krvTechTypeMillCustom, "Vice1 = 0\r\nVice2 = 1A X=10 Y=0 Z=-5,5"));
    d.addOperation("Drilling", Tech(kPocket));
    d.addOperation("Contour", Tech(kPocket));
    open(d);
    auto helper = create();
    // Both flags are true because an operation's name marks it as a definition.
    EXPECT_TRUE(helper->CFSimuActive());
    EXPECT_TRUE(helper->Connected());
    EXPECT_FALSE(HasList(op(1)));
    EXPECT_FALSE(HasList(op(2)));
    EXPECT_FALSE(HasList(op(4)));
    // Each definition line yields six entries under the prefix SetSimuSolid<n>_, where n counts
    // the lines from 1. Flags are written as "-1" for true and "0" for false.
    const std::map<std::string, std::string> expected = {
        {"SetSimuSolid1_Name", "Vice1"}, {"SetSimuSolid1_Enable", "0"},
        {"SetSimuSolid1_Auto", "0"},     {"SetSimuSolid1_X", "0"},
        {"SetSimuSolid1_Y", "0"},        {"SetSimuSolid1_Z", "0"},
        {"SetSimuSolid2_Name", "Vice2"}, {"SetSimuSolid2_Enable", "-1"},
        {"SetSimuSolid2_Auto", "-1"},    {"SetSimuSolid2_X", "10"},
        {"SetSimuSolid2_Y", "0"},        {"SetSimuSolid2_Z", "-5.5"}};
    EXPECT_EQ(Entries(op(3)), expected);
    // The list and its six properties an entry, with their kinds, captions equal to the names.
    const hostsim::PropertyData &list = op(3).properties.at(0);
    EXPECT_EQ(list.type, 30);
    EXPECT_EQ(list.caption, kList);
    ASSERT_EQ(list.list.size(), 12u);
    // The kinds repeat every six entries, so i % 6 picks them and pins the order Name, Enable,
    // Auto, X, Y, Z within each group. For example, i = 7 is SetSimuSolid2_Enable, whose kind is
    // 3.
    const int32_t types[] = {8, 3, 3, 5, 5, 5};
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(list.list[i].type, types[i % 6]) << list.list[i].name;
        EXPECT_EQ(list.list[i].caption, list.list[i].name);
    }
}

// Operation 1 holds an old list with an entry, a property named "Old SetSimuSolid7_X" and "Kept";
// operation 2 holds a lower-case spelling of the list name. The clean-up runs even when no fixture
// change is active. It removes both old names but leaves "Kept" and the lower-case property, as
// the two size checks show.
TEST_F(FixtureChange, CleanUpRemovesOldEntriesFromEveryOperation) {
    auto d = MillSetup(1);
    d.addOperation("Pocket", Tech(kPocket));
    d.addOperation("Drilling", Tech(kPocket));
    auto &old = d.operations[0].properties;
    d.addProperty(old, kList, 30, Variant(int32_t{0}));
    d.addProperty(old.back().list, "SetSimuSolid1_Name", 8, Variant("Vice"));
    d.addProperty(old, "Old SetSimuSolid7_X", 5, Variant(1.0));
    d.addProperty(old, "Kept", 8, Variant("note"));
    d.addProperty(d.operations[1].properties, "set-simulationsolid", 8, Variant("")); // case
    open(d);
    auto helper = create();
    // No operation is named as a definition: the run has no fixture change.
    EXPECT_FALSE(helper->CFSimuActive());
    EXPECT_FALSE(helper->Connected());
    // Only "Kept" is left: both the list and the loose SetSimuSolid property were removed.
    ASSERT_EQ(op(1).properties.size(), 1u);
    EXPECT_EQ(op(1).properties[0].name, "Kept");
    // The lower-case property survives, so removal matches the name with its case.
    EXPECT_EQ(op(2).properties.size(), 1u);
}

// One row of the parameterised target search. The fields are: a setup kind written to
// machineSetupType, a turret arrangement, the operations to add, the operations to bind to feature
// sets, the one-based target operation, and the expected active flag.
struct TargetCase {
    const char *name;
    int32_t setupKind;
    // The cases show that the arrangement decides which channel parameter keys a lathe operation:
    // 793 for 0, 792 for 1 and 797 for 3. With 2, every key counts as 0.
    int32_t arrangement;
    // Each operation: its name, technology type and channel parameters.
    std::vector<std::pair<std::string, hostsim::TechnologyData>> operations;
    std::vector<int32_t> featureSets; // positions of operations on a feature set of type 9
    int32_t target;                   // 0: no operation receives entries
    bool active;
};

// gtest calls this overload to print a failing case by its name instead of as raw bytes.
void PrintTo(const TargetCase &c, std::ostream *os) {
    *os << c.name;
}

class DefinitionTarget : public FixtureChange, public ::testing::WithParamInterface<TargetCase> {};

// For each case, the target operation alone must carry the list, with "Clamp" as entry 1. Every
// other operation must carry no list at all.
TEST_P(DefinitionTarget, IsTheNextOrdinaryOperationOfTheSameChannel) {
    const TargetCase &c = GetParam();
    // Kind 2 builds a lathe with one spindle; any other kind builds a one-station mill. The next
    // line then overwrites the setup kind, so kind 3 keeps the mill model but changes only the
    // kind.
    auto d = c.setupKind == 2 ? LatheSetup({{}}, {}) : MillSetup(1);
    d.machineSetupType = c.setupKind;
    d.machineModel.lathe.turretArrangement = c.arrangement;
    for (const auto &[name, tech] : c.operations)
        d.addOperation(name, tech);
    // Each listed position gets its own feature-set graphic of type 9, and that operation is bound
    // to it.
    for (int32_t position : c.featureSets) {
        const int32_t set = d.addGraphic(korven::krvGraphicTypeFeatureSet, "Set");
        d.findGraphic(set)->wcs.featureType = korven::krvFeatureSetType9;
        d.operations[static_cast<std::size_t>(position - 1)].feature = set;
    }
    open(d);
    auto helper = create();
    EXPECT_EQ(helper->CFSimuActive(), c.active) << c.name;
    for (std::size_t i = 1; i <= data().operations.size(); ++i) {
        // A target of 0 never matches, because i starts at 1; such cases demand that no operation
        // holds a list.
        const bool target = static_cast<int32_t>(i) == c.target;
        EXPECT_EQ(HasList(op(i)), target) << c.name << ": operation " << i;
        if (target) {
            EXPECT_EQ(Entries(op(i))["SetSimuSolid1_Name"], "Clamp") << c.name;
        }
    }
}

// The same text as the list name. An operation whose name contains it, in any case as the
// lower-case row shows, is taken as a definition.
const std::string kDefinition = "Set-SimulationSolid";

// A lathe definition "Clamp = 1" whose channel parameter number has value.
hostsim::TechnologyData KeyedDefinition(int32_t number, int32_t value) {
    // The channel parameter is appended after the custom text with an empty caption, so only its
    // number and value tell the operations apart.
    auto t = CustomTech(krvTechTypeLatheCustom, "Clamp = 1");
    t.parameters.push_back({number, "", Variant(value)});
    return t;
}

// Custom operations and operations on type-9 feature sets are skipped, and with other setup kinds
// nothing is targeted. A definition that is last, or that has no custom technology, writes
// nothing, yet the run stays active. In the arrangement 1 row, Face comes before the definition
// and is ignored, Groove (792 = 1) misses the definition's key 2, and Part off (792 = 2) at
// position 4 is the target.
INSTANTIATE_TEST_SUITE_P(
    Passes, DefinitionTarget,
    ::testing::Values(TargetCase{"mill: the next operation",
                                 1,
                                 0,
                                 {{kDefinition, CustomTech(krvTechTypeMillCustom, "Clamp = 1")},
                                  {"Face", Tech(kPocket)},
                                  {"Drill", Tech(kPocket)}},
                                 {},
                                 2,
                                 true},
                      TargetCase{"lower case marks the definition",
                                 1,
                                 0,
                                 {{"my set-simulationsolid",
                                   CustomTech(krvTechTypeMillCustom, "Clamp = 1")},
                                  {"Face", Tech(kPocket)}},
                                 {},
                                 2,
                                 true},
                      TargetCase{"the last operation is never read",
                                 1,
                                 0,
                                 {{"Face", Tech(kPocket)},
                                  {kDefinition, CustomTech(krvTechTypeMillCustom, "Clamp = 1")}},
                                 {},
                                 0,
                                 true},
                      TargetCase{"custom operations are no targets",
                                 1,
                                 0,
                                 {{kDefinition, CustomTech(krvTechTypeMillCustom, "Clamp = 1")},
                                  {"Probe", CustomTech(krvTechTypeMillCustom, "")},
                                  {"Probe 2", CustomTech(krvTechTypeLatheCustom, "")}},
                                 {},
                                 0,
                                 true},
                      TargetCase{"an operation on a feature set of type 9 is no target",
                                 1,
                                 0,
                                 {{kDefinition, CustomTech(krvTechTypeMillCustom, "Clamp = 1")},
                                  {"Set", Tech(kPocket)},
                                  {"Face", Tech(kPocket)}},
                                 {2},
                                 3,
                                 true},
                      TargetCase{"marked, but no custom operation: defines nothing",
                                 1,
                                 0,
                                 {{kDefinition, Tech(kPocket)}, {"Face", Tech(kPocket)}},
                                 {},
                                 0,
                                 true},
                      TargetCase{"another setup kind has no targets",
                                 3,
                                 0,
                                 {{kDefinition, CustomTech(krvTechTypeMillCustom, "Clamp = 1")},
                                  {"Face", Tech(kPocket)}},
                                 {},
                                 0,
                                 true},
                      TargetCase{"lathe, arrangement 0: a definition without 793 has key 0",
                                 2,
                                 0,
                                 {{kDefinition, CustomTech(krvTechTypeLatheCustom, "Clamp = 1")},
                                  {"Face", Tech(130, {{793, Variant(int32_t{1})}})},
                                  {"Bore", Tech(130, {{793, Variant(int32_t{2})}})}},
                                 {},
                                 0,
                                 true},
                      TargetCase{"lathe, arrangement 1: the same turret (792)",
                                 2,
                                 1,
                                 {{"Face", Tech(130, {{792, Variant(int32_t{1})}})},
                                  {kDefinition, KeyedDefinition(792, 2)},
                                  {"Groove", Tech(130, {{792, Variant(int32_t{1})}})},
                                  {"Part off", Tech(130, {{792, Variant(int32_t{2})}})}},
                                 {},
                                 4,
                                 true},
                      TargetCase{"lathe, arrangement 3: parameter 797",
                                 2,
                                 3,
                                 {{kDefinition, KeyedDefinition(797, 5)},
                                  {"Face", Tech(130, {{797, Variant(int32_t{4})}})},
                                  {"Bore", Tech(130, {{797, Variant(int32_t{5})}})}},
                                 {},
                                 3,
                                 true},
                      TargetCase{"lathe, arrangement 2: every channel key is 0",
                                 2,
                                 2,
                                 {{kDefinition, KeyedDefinition(793, 2)},
                                  {"Face", Tech(130, {{793, Variant(int32_t{1})}})}},
                                 {},
                                 2,
                                 true}));

// Two spindles, and the definition carries 793 = 2: Face main (793 = 1) is passed over, and Face
// sub (793 = 2) receives the entries.
TEST_F(FixtureChange, OnALatheSpindleTwoTargetsTheNextOperationOnSpindleTwo) {
    auto d = LatheSetup({{}, {}}, {});
    auto definition = CustomTech(krvTechTypeLatheCustom, "Clamp = 1");
    definition.parameters.push_back({793, "", Variant(int32_t{2})});
    d.addOperation(kDefinition, definition);
    d.addOperation("Face main", Tech(130, {{793, Variant(int32_t{1})}}));
    d.addOperation("Face sub", Tech(130, {{793, Variant(int32_t{2})}}));
    open(d);
    // The helper is dropped at once, yet the check below still finds the entries, so they outlive
    // the helper that wrote them.
    create();
    EXPECT_FALSE(HasList(op(2)));
    EXPECT_EQ(Entries(op(3))["SetSimuSolid1_Name"], "Clamp");
}

// Definition B is custom and so is no target for A. Both definitions therefore target Drilling: A
// writes entries 1 to 3 and B goes on with 4, so 4 × 6 = 24 entries.
TEST_F(FixtureChange, ALaterDefinitionForTheSameTargetContinuesItsNumbering) {
    auto d = MillSetup(1);
    d.addOperation("Set-SimulationSolid A",
                   CustomTech(krvTechTypeMillCustom, "Vice1 = 0\r\nVice2 = 1\r\nVice3 = 1"));
    d.addOperation("Set-SimulationSolid B", CustomTech(krvTechTypeMillCustom, "Clamp = 1A X=2"));
    d.addOperation("Drilling", Tech(kPocket));
    open(d);
    // Recording starts after open, so the calls checked below come only from building the helper.
    host->core().setRecording(true);
    create();
    auto entries = Entries(op(3));
    EXPECT_EQ(entries.size(), 24u);
    // Each entry is added once and given its value; none of the names, all missing after the
    // clean-up, is asked for by name (on the host each such look-up raises an error).
    std::vector<std::string> adds;
    int values = 0;
    // The call log must show no look-up of an entry by name and no removal during writing. Every
    // Add and every Value assignment is collected.
    for (const std::string &call : host->core().calls()) {
        EXPECT_FALSE(call.starts_with("IProperties.Item(\"SetSimuSolid")) << call;
        EXPECT_FALSE(call.starts_with("IProperties.Remove")) << call;
        if (call.starts_with("IProperties.Add"))
            adds.push_back(call);
        if (call.starts_with("IProperty.Value ="))
            ++values;
    }
    // One list plus 24 entries. Each entry is added with an empty or zero default and then
    // receives its value once, which gives the 24 Value calls.
    ASSERT_EQ(adds.size(), 1u + 24u);
    EXPECT_EQ(adds.front(),
              R"(IProperties.Add("Set-SimulationSolid", "Set-SimulationSolid", 30, 0))");
    EXPECT_EQ(adds[1], R"(IProperties.Add("SetSimuSolid1_Name", "SetSimuSolid1_Name", 8, ""))");
    EXPECT_EQ(adds.back(), R"(IProperties.Add("SetSimuSolid4_Z", "SetSimuSolid4_Z", 5, 0))");
    EXPECT_EQ(values, 24);
    host->core().setRecording(false);
    EXPECT_EQ(entries["SetSimuSolid1_Name"], "Vice1");
    EXPECT_EQ(entries["SetSimuSolid3_Name"], "Vice3");
    EXPECT_EQ(entries["SetSimuSolid4_Name"], "Clamp");
    EXPECT_EQ(entries["SetSimuSolid4_X"], "2");
    // The next run starts afresh: the definitions, now shorter, leave nothing stale.
    data().operations[0].technology.text = "Vice1 = 1";
    create();
    entries = Entries(op(3));
    EXPECT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries["SetSimuSolid1_Name"], "Vice1");
    EXPECT_EQ(entries["SetSimuSolid2_Name"], "Clamp");
}

// The definition is the last operation, so it has no target. Starting and ending both operations
// leaves Vice shown, although "Vice = 0" would hide it, and brings no refresh and no message box.
TEST_F(FixtureChange, ADefinitionWithoutTargetWritesAndShowsNothing) {
    auto d = MillSetup(1, {}, {"Vice"});
    d.machineModel.displayItems = {DisplayItem("Vice")};
    d.addOperation("Face", Tech(kPocket));
    d.addOperation(kDefinition, CustomTech(krvTechTypeMillCustom, "Vice = 0"));
    open(d);
    auto helper = create();
    // Start and end are called by hand on the helper, without a simulation, one operation after
    // the other.
    for (int32_t i = 1; i <= 2; ++i) {
        helper->MySimul_OnOperationStart(operationRef(i));
        helper->MySimul_OnOperationEnd(operationRef(i));
    }
    EXPECT_TRUE(shown("Vice"));
    EXPECT_EQ(refreshes(), 0);
    EXPECT_TRUE(ui->messageBoxes().empty());
}

// The document of the worked example with further entries.
hostsim::DocumentData ViceChange(const std::string &text) {
    auto d = MillSetup(1, {}, {"Vice1", "Vice2", "Clamp"});
    d.machineModel.displayItems = DisplayItems({"Vice1", "Vice2", "Clamp"});
    d.addOperation("Pocket", Tech(kPocket));
    d.addOperation("Set-SimulationSolid vice change", CustomTech(krvTechTypeMillCustom, text));
    d.addOperation("Drilling", Tech(kPocket));
    d.addOperation("Contour", Tech(kPocket));
    return d;
}

// Vice1 "0": hidden at start and left hidden. Vice2 "1A": shown and shifted at start, then hidden
// with the shift cleared at end. Clamp "0A": hidden and shifted by Z = 3 at start, then shown with
// no shift at end.
TEST_F(FixtureChange, EntriesWithoutAutoKeepTheirStateThoseWithAutoAreTakenBack) {
    open(ViceChange("Vice1 = 0\r\nVice2 = 1A X=10 Y=0 Z=-5,5\r\nClamp = 0A Z=3"));
    auto helper = create();
    helper->MySimul_OnOperationStart(operationRef(3));
    EXPECT_FALSE(shown("Vice1"));
    EXPECT_TRUE(shown("Vice2"));
    EXPECT_EQ(item("Vice2").shift, (hostsim::Xyz{10, 0, -5.5}));
    EXPECT_FALSE(shown("Clamp"));
    EXPECT_EQ(item("Clamp").shift, (hostsim::Xyz{0, 0, 3}));
    // A single refresh covers the whole start, not one per entry.
    EXPECT_EQ(refreshes(), 1);
    helper->MySimul_OnOperationEnd(operationRef(3));
    EXPECT_FALSE(shown("Vice1")); // no Auto: stays as the start left it
    EXPECT_EQ(item("Vice1").shift, (hostsim::Xyz{}));
    EXPECT_FALSE(shown("Vice2"));
    EXPECT_EQ(item("Vice2").shift, (hostsim::Xyz{}));
    EXPECT_TRUE(shown("Clamp")); // Auto with Enable False: shown at the end
    EXPECT_EQ(item("Clamp").shift, (hostsim::Xyz{}));
    // The end adds exactly one more refresh.
    EXPECT_EQ(refreshes(), 2);
    // Operations without entries change nothing.
    helper->MySimul_OnOperationStart(operationRef(4));
    helper->MySimul_OnOperationEnd(operationRef(4));
    EXPECT_EQ(refreshes(), 2);
}

TEST_F(FixtureChange, AFailingSwitchCountsAsAChangeAndTheWalkGoesOn) {
    open(ViceChange("Vice1 = 0\r\nVice2 = 1A X=10"));
    auto helper = create();
    // From here on, every shift call on a display item fails.
    host->core().failOn("ISimDisplayShift.Shift");
    helper->MySimul_OnOperationStart(operationRef(3));
    // Each switch failed after its item was made visible or hidden; both entries were tried.
    EXPECT_FALSE(shown("Vice1"));
    EXPECT_TRUE(shown("Vice2"));
    // The refresh still happens, and the empty error list shows that the failed shifts were
    // absorbed inside the handler.
    EXPECT_EQ(refreshes(), 1);
    EXPECT_TRUE(host->core().errors().empty());
}

// All three entries would hide their item. Entry 2 loses its Enable, so only Vice1 is hidden,
// while Vice2 and Clamp keep the shown state they began with.
TEST_F(FixtureChange, AWalkStopsAtTheFirstMissingNumber) {
    open(ViceChange("Vice1 = 0\r\nVice2 = 0\r\nClamp = 0"));
    auto helper = create();
    // Entry 2 loses its Enable: entry 3 is not reached.
    auto list = korven::query<korven::IProperties>(
        korven::query<korven::IGraphicObject>(operationRef(3))->Properties()->Item(Variant(kList)));
    list->Remove(Variant("SetSimuSolid2_Enable"));
    helper->MySimul_OnOperationStart(operationRef(3));
    EXPECT_FALSE(shown("Vice1"));
    EXPECT_TRUE(shown("Vice2"));
    EXPECT_TRUE(shown("Clamp"));
}

// With every by-name property fetch failing, neither start nor end can read the list. Both items
// stay shown, and Vice2 keeps a zero shift despite "1A X=10".
TEST_F(FixtureChange, AListThatCannotBeFetchedEndsTheWalk) {
    open(ViceChange("Vice1 = 0\r\nVice2 = 1A X=10"));
    auto helper = create();
    // HasAttribute walks the operation's properties by position; the list by name fails.
    host->core().failOn("IProperties.Item", hostsim::kErrHostFail, "", 0);
    helper->MySimul_OnOperationStart(operationRef(3));
    helper->MySimul_OnOperationEnd(operationRef(3));
    EXPECT_TRUE(shown("Vice1"));
    EXPECT_TRUE(shown("Vice2"));
    EXPECT_EQ(item("Vice2").shift, (hostsim::Xyz{}));
}

// Vice is listed in the unit and among the further parts: one display item, set once.
TEST_F(FixtureChange, AComponentInTwoGroupsIsShiftedOnce) {
    auto d = MillSetup(1, {"Vice"}, {"Vice"});
    d.machineModel.displayItems = {DisplayItem("Vice")};
    d.addOperation("Set-SimulationSolid vice",
                   CustomTech(krvTechTypeMillCustom, "Vice = 1A Y=1,5"));
    d.addOperation("Pocket", Tech(kPocket));
    open(d);
    auto helper = create();
    helper->MySimul_OnOperationStart(operationRef(2));
    EXPECT_EQ(item("Vice").shift, (hostsim::Xyz{0, 1.5, 0}));
    helper->MySimul_OnOperationEnd(operationRef(2));
    EXPECT_EQ(item("Vice").shift, (hostsim::Xyz{}));
}

// The add-in connected to the host, with tracing on, and a recorder of the display items' states
// at each operation's start and end (it hears each event before the helper made in OnBegin).
struct SimulationRun : korven::ISimulationEvents {
    shelltest::AddinSession session;
    std::shared_ptr<hostsim::SimDocument> doc;
    // Initialised with this object as the event sink. It is bound only in the constructor, after
    // the document exists, and being declared after doc it is destroyed before it.
    korven::EventBinding<korven::ISimulation, korven::ISimulationEvents> binding{this};
    std::vector<std::string> seen;
    std::vector<std::string> names;

    SimulationRun(const hostsim::DocumentData &d, std::vector<std::string> watched,
                  bool trace = true) {
        // Tracing is switched on through the ini before connecting, which is what puts trace lines
        // into the output window.
        if (trace)
            session.writeIni("[Parameter]\r\nDebugMode=1\r\n");
        session.connect();
        doc = session.host->openDocumentData(d, "C:\\Korven\\Parts\\vice.json");
        names = std::move(watched);
        binding.bind(doc->Simulation());
    }
    // Builds one " name±(x,y,z)" piece per watched name, in the order given, looking only at
    // top-level display items. "+" needs both visible and active; any other mix gives "-". Vice2
    // visible, active and shifted by X=10, Z=-5.5 reads " Vice2+(10,0,-5.5)".
    std::string state() {
        std::string s;
        for (const auto &n : names)
            for (const auto &i : doc->machineState().displayItems)
                if (i.name == n)
                    s += " " + n + (i.visible && i.active ? "+" : "-") + "(" +
                         korven::realToText(i.shift.x) + "," + korven::realToText(i.shift.y) + "," +
                         korven::realToText(i.shift.z) + ")";
        return s;
    }
    void OnOperationStart(const korven::Ref<korven::IOperation> &op) override {
        // Recorded before the helper handles the same start, so this shows the state before the
        // helper acts on this operation.
        seen.push_back("start " + op->Name() + ":" + state());
    }
    void OnOperationEnd(const korven::Ref<korven::IOperation> &op) override {
        seen.push_back("end " + op->Name() + ":" + state());
    }
    // Taken after every operation has ended: the state the run leaves behind.
    void OnEnd() override { seen.push_back("end:" + state()); }
    std::string output() const { return session.host->outputWindow()->text(); }
};

// The worked example run from start to finish. Drilling's start hides Vice1 and shifts Vice2, its
// end takes back only Vice2, and nothing is left held in the global at the end.
TEST(FixtureChangeRun, TheWorkedExampleThroughASimulation) {
    SimulationRun run(ViceChange("Vice1 = 0\r\nVice2 = 1A X=10 Y=0 Z=-5,5"), {"Vice1", "Vice2"});
    run.session.host->simulate();
    EXPECT_TRUE(run.session.host->core().errors().empty());
    // At "start Drilling" both items still read "+", because the recorder hears the event before
    // the helper changes them.
    const std::vector<std::string> expected = {
        "start Pocket: Vice1+(0,0,0) Vice2+(0,0,0)", "end Pocket: Vice1+(0,0,0) Vice2+(0,0,0)",
        "start Set-SimulationSolid vice change: Vice1+(0,0,0) Vice2+(0,0,0)",
        "end Set-SimulationSolid vice change: Vice1+(0,0,0) Vice2+(0,0,0)",
        "start Drilling: Vice1+(0,0,0) Vice2+(0,0,0)",
        // Seen before the helper ends the operation: as its start left them.
        "end Drilling: Vice1-(0,0,0) Vice2+(10,0,-5.5)",
        "start Contour: Vice1-(0,0,0) Vice2-(0,0,0)", "end Contour: Vice1-(0,0,0) Vice2-(0,0,0)",
        "end: Vice1-(0,0,0) Vice2-(0,0,0)"};
    EXPECT_EQ(run.seen, expected);
    const std::string out = run.output();
    // Each expected trace line must appear somewhere in the output, in any order. Only entry 2,
    // which has Auto, is traced at Drilling's end.
    for (const char *line :
         {" Check for CFSimu\r\n", " Check for CFSimu is true\r\n",
          "Drilling Add  Vice1  False  0  0  0\r\n", "Drilling Add  Vice2  True  10  0  -5.5\r\n",
          " Check for checkStationSimu\r\n", " Check for SimuMultiSprint\r\n",
          " onStart of Drilling   SetSimuSolid1  Vice1   False x 0 y 0 z 0\r\n",
          " onStart of Drilling   SetSimuSolid2  Vice2   True x 10 y 0 z -5.5\r\n",
          " onEnd of Drilling   SetSimuSolid2  Vice2   FalseTrue x 10 y 0 z -5.5\r\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line;
    // Entry 1 has no Auto: nothing is traced for it at the end.
    EXPECT_EQ(out.find(" onEnd of Drilling   SetSimuSolid1"), std::string::npos);
    EXPECT_FALSE(olvek::gSimuChangeFixture);
}

// A component named with the suffix _DisAtStart is already hidden at the first operation's start
// only when a definition exists or the mill has three stations. With one station and no definition
// it stays shown.
TEST(FixtureChangeRun, DisAtStartComponentsAreHiddenOnlyWhenAModeApplies) {
    struct Case {
        const char *name;
        int stations;
        std::string definition;
        bool hidden;
    };
    const Case cases[] = {
        {"no mode", 1, "", false},
        {"fixture change", 1, "Set-SimulationSolid", true},
        {"station solids", 3, "", true},
    };
    for (const Case &c : cases) {
        auto d = MillSetup(c.stations, {}, {"Cover_DisAtStart"});
        d.machineModel.displayItems = {DisplayItem("Cover_DisAtStart")};
        d.addOperation("Face", Tech(kPocket));
        // The definition is appended last with empty text; its name alone is enough to enable the
        // mode.
        if (!c.definition.empty())
            d.addOperation(c.definition, CustomTech(krvTechTypeMillCustom, ""));
        SimulationRun run(d, {"Cover_DisAtStart"}, false);
        run.session.host->simulate();
        EXPECT_EQ(run.seen.front(),
                  std::string("start Face: Cover_DisAtStart") + (c.hidden ? "-" : "+") + "(0,0,0)")
            << c.name;
        EXPECT_TRUE(run.session.host->core().errors().empty()) << c.name;
    }
}

// With the machine switched off no handler has a model to work on: none of them may fail.
TEST(FixtureChangeRun, WithTheMachineOffEveryModeDoesNothing) {
    struct Case {
        const char *name;
        int stations;
        bool definition;
    };
    for (const Case &c : {Case{"fixture change", 1, true}, Case{"station solids", 3, false}}) {
        auto d = MillSetup(c.stations, {"Holder_Station#1", "Cover_DisAtStart"}, {"Vice1"});
        d.machineModel.displayItems =
            DisplayItems({"Holder_Station#1", "Cover_DisAtStart", "Vice1"});
        d.machineModel.machineOff = true;
        hostsim::ToolData tool;
        tool.toolId = "T1";
        tool.station = 2;
        d.machineModel.tools = {tool};
        d.addOperation("Face", Tech(kPocket));
        if (c.definition)
            d.addOperation(kDefinition, CustomTech(krvTechTypeMillCustom, "Vice1 = 0"));
        d.addOperation("Pocket", Tech(kPocket));
        SimulationRun run(d, {"Holder_Station#1", "Cover_DisAtStart", "Vice1"}, false);
        run.session.host->simulate();
        EXPECT_TRUE(run.session.host->core().errors().empty()) << c.name;
        EXPECT_EQ(run.seen.back(),
                  "end: Holder_Station#1+(0,0,0) Cover_DisAtStart+(0,0,0) Vice1+(0,0,0)")
            << c.name;
    }
}

// "Vice1 = 0" would hide Vice1, but with the machine off the item stays shown at the end, and no
// error reaches the host.
TEST(FixtureChangeRun, WithoutTheMachineModelTheHelperTakesNone) {
    auto d = ViceChange("Vice1 = 0");
    d.machineModel.machineOff = true;
    SimulationRun run(d, {"Vice1"}, false);
    run.session.host->simulate();
    // The start handler's failure on the missing model is ignored; the item stays.
    EXPECT_EQ(run.seen.back(), "end: Vice1+(0,0,0)");
    EXPECT_TRUE(run.session.host->core().errors().empty());
}

} // namespace
