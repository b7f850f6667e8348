// The turret-position helpers of "INDEX ABC" and "TRAUB_SUBT3" lathes during a simulation.
#include "tests/machine_sim/machine_sim_fixture.h"

#include "korven/document.h"

#include <functional>

using namespace machinesimtest;

namespace {

// Degrees to radians for the station table, e.g. station 1 at base 0.3 expects 270 * kPi / 180 +
// 0.3, about 5.0124.
constexpr double kPi = 3.14159265358979;

// Builds a technology parameter with an empty name, so only the number and the value matter to the
// code under test.
TechParameter P(int32_t number, Variant value) {
    return {number, "", std::move(value)};
}

// The aggregate takes the station before the turret, and the technology repeats both: parameter
// 856 holds the turret and 857 holds the station.
hostsim::ToolData Tool(const char *id, int32_t turret, int32_t station) {
    return {id, station, turret,
            support::Technology(0, {P(856, Variant(turret)), P(857, Variant(station))})};
}

// Spindle 2 sits on station 2 of turret "T1" (angle 0.3, position 40); turret "T2" carries the
// tool axis "TB"; turret "T3" has six stations at 0.1 to 0.6. The model has "IndexUpper" and
// "TB" (both at 0.7). Tools: "T21" (turret 2), "T3s1" to "T3s6" (turret 3, stations 1 to 6).
// Operations: "Sub" (tool "T21", spindle 2) and "Main" (tool "T21", spindle 1), each with X1
// fixed at 5.
hostsim::DocumentData TurretLathe(const std::string &mst1) {
    auto d = support::TwoSpindleLathe();
    auto &lathe = d.machineModel.lathe;
    lathe.mst1 = mst1;
    // Replaces spindle 2 with the "Sub" entry; the IndexSpindle2NotOnATurret case sets its type to
    // 2, and then the Index helper no longer binds.
    lathe.spindles[1] = {"Sub", 3, 1, 2, 0, "C2", {}};
    // Station 2 of T1 holds angle 0.3 and position 40; a sub-spindle operation under the Index
    // helper ends with IndexUpper at 0.3 and X1 at -40.
    hostsim::TurretData t1{"T1", 1, 4, {{0, 0}, {0.3, 40}}, {}};
    hostsim::TurretData t2{"T2", 2, 4, {}, {}};
    // The Traub helper needs the "TB" axis here; TraubWithoutToolAxis pops it off, and then Traub
    // does not bind.
    t2.assembly.axes = {{"X2", 1, 1}, {"TB", 4, 1}};
    hostsim::TurretData t3{"T3", 3, 4, {}, {}};
    // Stations at 0.1 * s, so station 2 is 0.2, the value TB takes for tool "T3s2".
    for (int s = 1; s <= 6; ++s)
        t3.stations.push_back({0.1 * s, 0});
    lathe.turrets = {t1, t2, t3};
    // IndexUpper starts at 0.7; the tests compare against 0.7 to show that a step left it alone.
    hostsim::SimComponentData index{"IndexUpper",       {0, 0, 1},         0.7, true,
                                    -hostsim::kNoLimit, hostsim::kNoLimit, ""};
    // TB copies every field of IndexUpper, so both start at 0.7 and differ only by name.
    hostsim::SimComponentData tb = index;
    tb.name = "TB";
    d.machineModel.assemblies.push_back({"Index", {index, tb}, "", "", "", {}});
    d.machineModel.tools = {Tool("T21", 2, 1)};
    for (int32_t s = 1; s <= 6; ++s)
        d.machineModel.tools.push_back(Tool(("T3s" + std::to_string(s)).c_str(), 3, s));
    // Operations are added in order, so operation(1) is "Sub" on spindle 2 and operation(2) is
    // "Main" on spindle 1. Parameter 793 is the last in the list, which
    // AMissingParameterReachesTheHost relies on when it pops the back parameter.
    for (auto [name, spindle] : {std::pair{"Sub", 2}, std::pair{"Main", 1}}) {
        const int32_t key = d.addOperation(
            name, support::Technology(1, {P(498, Variant("T21")), P(793, Variant(spindle))}));
        // One fixed axis per operation, so fixedX1's back() reads X1 until a test replaces the
        // list.
        d.findOperation(key)->fixedAxes = {{"X1", 5}};
    }
    return d;
}

class TurretHelper : public MachineSimFixture {
protected:
    // Searches every assembly of the current machine state and takes the first component with the
    // name. A missing name records a failure but returns 0, so the test keeps running.
    double component(const std::string &name) {
        for (const auto &a : doc->machineState().assemblies)
            for (const auto &c : a.components)
                if (c.name == name)
                    return c.value;
        ADD_FAILURE() << "no component " << name;
        return 0;
    }
    // Reads the fixture's document data, not the host, and takes the last fixed axis. Position is
    // 1-based like operation(n), and the list must not be empty.
    double fixedX1(int32_t position) {
        return data().operations[static_cast<std::size_t>(position - 1)].fixedAxes.back().second;
    }
    // Host collections are 1-based. Unlike GetOpTool, this returns the first tool with the id, or
    // null if none has it.
    korven::Ref<korven::ITool> tool(const std::string &id) {
        auto tools = doc->Tools();
        for (int32_t i = 1; i <= tools->Count(); ++i)
            if (tools->Item(Variant(i))->ToolId() == id)
                return tools->Item(Variant(i));
        return nullptr;
    }
    int refreshes() const { return countPrefix("IDocument.Refresh"); }
    // rfind(prefix, 0) only matches at position 0, so this counts the recorded calls that start
    // with the prefix.
    int countPrefix(const std::string &prefix) const {
        int n = 0;
        for (const auto &c : host->core().calls())
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

struct BindCase {
    const char *name;
    std::function<void(hostsim::DocumentData &)> change;
    bool abc, traub;
};

class TurretHelperBinding : public TurretHelper, public ::testing::WithParamInterface<BindCase> {};

// Each case starts from a lathe with an empty machine text, and change sets the text or the
// structure. Binding must never open a message box, whether or not it succeeds.
TEST_P(TurretHelperBinding, TakesPartOnlyOnItsMachine) {
    const BindCase &c = GetParam();
    auto d = TurretLathe("");
    c.change(d);
    open(d);
    olvek::clsIndexABC abc;
    olvek::clsTraub traub;
    EXPECT_EQ(abc.Bound(), c.abc);
    EXPECT_EQ(traub.Bound(), c.traub);
    EXPECT_TRUE(ui->messageBoxes().empty());
}

void Mst1(hostsim::DocumentData &d, const char *text) {
    d.machineModel.lathe.mst1 = text;
}

// The cases show three rules. "INDEX ABC" matches without regard to case, but only at the start of
// the text. "TRAUB_SUBT3" matches without regard to case and with text after it, but "TRAUB_SUBT"
// alone does not. The machine structure must also fit: two spindles, spindle 2 on a turret, turret
// 2 with its tool axis.
INSTANTIATE_TEST_SUITE_P(
    Cases, TurretHelperBinding,
    ::testing::Values(
        BindCase{"IndexLowerCaseWithModel", [](auto &d) { Mst1(d, "index abc M200"); }, true,
                 false},
        BindCase{"IndexFurtherOn", [](auto &d) { Mst1(d, "My INDEX ABC"); }, false, false},
        BindCase{"IndexThreeSpindles",
                 [](auto &d) {
                     Mst1(d, "INDEX ABC");
                     // A third spindle is added to both the work coordinate setup and the lathe,
                     // so the counts agree.
                     d.latheSetup.wcs.spindles.push_back(0);
                     d.machineModel.lathe.spindles.push_back(d.machineModel.lathe.spindles[0]);
                 },
                 false, false},
        BindCase{"IndexSpindle2NotOnATurret",
                 [](auto &d) {
                     Mst1(d, "INDEX ABC");
                     d.machineModel.lathe.spindles[1].type = 2;
                 },
                 false, false},
        BindCase{"IndexMillDocument",
                 [](auto &d) {
                     Mst1(d, "INDEX ABC");
                     d.machineType = 2;
                 },
                 false, false},
        BindCase{"TraubMixedCaseWithMore", [](auto &d) { Mst1(d, "Traub_SubT3-7"); }, false, true},
        BindCase{"TraubTenCharacters", [](auto &d) { Mst1(d, "TRAUB_SUBT"); }, false, false},
        BindCase{"TraubWithoutTurret2",
                 [](auto &d) {
                     Mst1(d, "TRAUB_SUBT3");
                     // Keeps only turret "T1", so there is no turret 2 for the Traub helper.
                     d.machineModel.lathe.turrets.resize(1);
                 },
                 false, false},
        BindCase{"TraubWithoutToolAxis",
                 [](auto &d) {
                     Mst1(d, "TRAUB_SUBT3");
                     d.machineModel.lathe.turrets[1].assembly.axes.pop_back();
                 },
                 false, false}),
    [](const auto &p) { return std::string(p.param.name); });

struct StationCase {
    int32_t station;
    // Degrees are added to the base angle of T1 station 2 after conversion to radians.
    std::optional<double> degrees; // nothing: the component stays
};

class IndexStations : public TurretHelper, public ::testing::WithParamInterface<StationCase> {};

TEST_P(IndexStations, ToolsOfTurret3TurnTheIndexBesideTheSubSpindle) {
    const StationCase &c = GetParam();
    // Runs two base angles, so the result is shown to be offset by that station's angle, not
    // absolute.
    for (double base : {0.0, 0.3}) {
        SCOPED_TRACE(base);
        auto d = TurretLathe("INDEX ABC");
        d.machineModel.lathe.turrets[0].stations[1].angle = base;
        open(d);
        olvek::clsIndexABC abc;
        // Clears the calls so that refreshes() counts only the tool event's own refresh. Station 6
        // must refresh once too, even though the index stays at 0.7.
        host->core().clearCalls();
        abc.MySimul_OnSimulateTool(tool("T3s" + std::to_string(c.station)));
        const double want = c.degrees ? *c.degrees * kPi / 180 + base : 0.7;
        EXPECT_NEAR(component("IndexUpper"), want, 1e-12);
        EXPECT_EQ(refreshes(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Stations, IndexStations,
                         ::testing::Values(StationCase{1, 270.0}, StationCase{2, 225.0},
                                           StationCase{3, 180.0}, StationCase{4, 225.0},
                                           StationCase{5, 180.0}, StationCase{6, std::nullopt}),
                         [](const auto &p) { return "Station" + std::to_string(p.param.station); });

TEST_F(TurretHelper, IndexFollowsTheSubSpindleForItsOperations) {
    open(TurretLathe("INDEX ABC"));
    olvek::clsIndexABC abc;
    // The Main operation on spindle 1 leaves both the component and X1 alone, and does not
    // refresh.
    abc.MySimul_OnSimulateOperation(operation(2)); // spindle 1: nothing
    EXPECT_EQ(component("IndexUpper"), 0.7);
    EXPECT_EQ(fixedX1(2), 5);
    EXPECT_EQ(refreshes(), 0);
    // The Sub operation copies station 2's angle into IndexUpper and the negated position, -40,
    // into X1, then refreshes once.
    abc.MySimul_OnSimulateOperation(operation(1));
    EXPECT_EQ(component("IndexUpper"), 0.3);
    EXPECT_EQ(fixedX1(1), -40);
    EXPECT_EQ(refreshes(), 1);
    // A tool of turret 2 does not turn the index.
    abc.MySimul_OnSimulateTool(tool("T21"));
    EXPECT_EQ(component("IndexUpper"), 0.3);
}

TEST_F(TurretHelper, IndexDuringARealSimulation) {
    open(TurretLathe("INDEX ABC"));
    // Held in a shared pointer so it can be dropped mid-test. The host's simulate drives it
    // through the simulation events, and once it is destroyed no sink stays registered.
    auto abc = std::make_shared<olvek::clsIndexABC>();
    host->simulate();
    EXPECT_EQ(component("IndexUpper"), 0.3);
    EXPECT_EQ(fixedX1(1), -40);
    EXPECT_EQ(fixedX1(2), 5);
    EXPECT_TRUE(host->core().errors().empty());
    abc.reset();
    EXPECT_EQ(doc->simulation()->sinks().count(), 0u);
}

TEST_F(TurretHelper, TraubTurnsItsToolAxisToTheToolsStation) {
    open(TurretLathe("TRAUB_SUBT3"));
    olvek::clsTraub traub;
    // Its sub-spindle operations are only redrawn.
    traub.MySimul_OnSimulateOperation(operation(1));
    EXPECT_EQ(component("TB"), 0.7);
    EXPECT_EQ(fixedX1(1), 5);
    EXPECT_EQ(refreshes(), 1);
    traub.MySimul_OnSimulateTool(tool("T3s2"));
    // DOUBLE_EQ because 0.1 * 2 is computed, not exact.
    EXPECT_DOUBLE_EQ(component("TB"), 0.2);
    EXPECT_EQ(component("IndexUpper"), 0.7);
}

TEST_F(TurretHelper, OperationToolIsTheLastWithItsId) {
    auto d = TurretLathe("INDEX ABC");
    // A second "T21" at station 9 comes after the first in the tool list. GetOpTool returns this
    // one, the last match.
    d.machineModel.tools.push_back(Tool("T21", 2, 9));
    // Only the spindle parameter, without 498, so operation(3) yields no tool; a null technology
    // yields none as well.
    d.addOperation("NoTool", support::Technology(1, {P(793, Variant(int32_t{2}))}));
    open(d);
    olvek::clsIndexABC abc;
    auto found = abc.GetOpTool(operation(1)->Technology());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Station(), 9);
    EXPECT_FALSE(abc.GetOpTool(operation(3)->Technology()));
    EXPECT_FALSE(abc.GetOpTool(nullptr));
}

TEST_F(TurretHelper, FixAxisChangesOnlyAnAxisThatIsFixed) {
    auto d = TurretLathe("INDEX ABC");
    // operations[1] is "Main", operation(2), now fixing only Z1. Set_FixAxis must return false and
    // leave that list untouched for X1.
    d.operations[1].fixedAxes = {{"Z1", 2}};
    open(d);
    olvek::clsIndexABC abc;
    EXPECT_FALSE(abc.Set_FixAxis(operation(2), "X1", 7));
    EXPECT_EQ(data().operations[1].fixedAxes,
              (std::vector<std::pair<std::string, double>>{{"Z1", 2}}));
    EXPECT_TRUE(abc.Set_FixAxis(operation(1), "X1", 7));
    EXPECT_EQ(fixedX1(1), 7);
}

TEST_F(TurretHelper, AMissingParameterReachesTheHost) {
    auto d = TurretLathe("INDEX ABC");
    d.operations[0].technology.parameters.pop_back(); // no 793
    open(d);
    olvek::clsIndexABC abc;
    // Without parameter 793 the host's error passes through the helper, and IndexUpper stays at
    // 0.7.
    EXPECT_THROW(abc.MySimul_OnSimulateOperation(operation(1)), korven::HostError);
    EXPECT_EQ(component("IndexUpper"), 0.7);
}

} // namespace
