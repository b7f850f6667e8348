// Rechuck: the part components, the second spindle's part per operation and the rechuck move.
#include "tests/machine_sim/machine_sim_fixture.h"

#include "machine_sim/rechuck_simulation.h"
#include "platform/clock.h"

using namespace machinesimtest;
using hostsim::SimAssemblyData;
using hostsim::SimComponentData;

namespace {

// Builds a component along axis that carries the assembly named by carries, if any. The other
// fields are the same for every component here.
SimComponentData Component(const char *name, hostsim::Xyz axis, const char *carries = "") {
    return {name, axis, 0, true, -hostsim::kNoLimit, hostsim::kNoLimit, carries};
}

// Every lathe operation carries the custom setting the rechuck step reads.
hostsim::TechnologyData Tech(int32_t type, std::vector<TechParameter> parameters = {}) {
    // CustomSetting1 is added as 0 only when the caller gave none, so a value the caller gave is
    // never doubled.
    bool hasSetting = false;
    for (const auto &p : parameters)
        hasSetting = hasSetting || p.name == "CustomSetting1";
    if (!hasSetting)
        parameters.push_back({0, "CustomSetting1", Variant(int32_t{0})});
    return support::Technology(type, std::move(parameters));
}

// A parameter found by its name, with no number.
TechParameter Named(const char *name, Variant value) {
    return {0, name, std::move(value)};
}

// A parameter found by its number, with an empty name.
TechParameter Numbered(int32_t number, Variant value) {
    return {number, "", std::move(value)};
}

// CustomSetting1 selects the step and CustomSetting2 gives the distance. RechuckMove shows that
// type 316 with setting 20 and distance 50 moves the part by 50 in ten steps.
hostsim::TechnologyData RechuckTech(int32_t type, int32_t setting1, double distance) {
    return Tech(type, {Named("CustomSetting1", Variant(setting1)),
                       Named("CustomSetting2", Variant(distance))});
}

// A type 154 handling operation with the spindle in parameter 793 and the handover in 778.
hostsim::TechnologyData Handling(int32_t spindle, int32_t handover) {
    return Tech(154, {Numbered(793, Variant(spindle)), Numbered(778, Variant(handover))});
}

// Returns the component's name, or "nothing" for a null reference, so expectations read as names.
std::string NameOf(const korven::Ref<korven::ISimComponent> &c) {
    return c ? c->Name() : std::string("nothing");
}

class Rechuck : public MachineSimFixture {
public:
    // Fills gRechuckMachine, gRechuckMainComponent and gRechuckSubComponent from the document's
    // simulation.
    void begin() { olvek::RechuckSimulationBegin(doc->Simulation()); }
    // Searches the live machine state, so changes made by the simulation are visible. A miss fails
    // the test and returns a shared dummy.
    hostsim::SimComponentData &component(const std::string &name) {
        for (auto &a : doc->machineState().assemblies)
            for (auto &c : a.components)
                if (c.name == name)
                    return c;
        ADD_FAILURE() << "no component " << name;
        static SimComponentData none;
        return none;
    }
    hostsim::SimAssemblyData &assembly(const std::string &name) {
        for (auto &a : doc->machineState().assemblies)
            if (a.name == name)
                return a;
        ADD_FAILURE() << "no assembly " << name;
        static SimAssemblyData none;
        return none;
    }
};

TEST_F(Rechuck, BeginFindsThePartComponentsOfBothSpindles) {
    open(support::TwoSpindleLathe());
    begin();
    EXPECT_TRUE(olvek::gRechuckMachine);
    EXPECT_EQ(NameOf(olvek::gRechuckMainComponent), "PartMain"); // below the base, level 2
    EXPECT_EQ(NameOf(olvek::gRechuckSubComponent), "PartSub");   // along -Z
}

struct SpindleCase {
    const char *name;
    std::vector<int16_t> orientations;
    std::vector<hostsim::SpindleModelData> spindles;
    const char *main;
    const char *sub;
};

class RechuckSpindles : public Rechuck, public ::testing::WithParamInterface<SpindleCase> {};

TEST_P(RechuckSpindles, SecondSpindleBySpindleType) {
    const SpindleCase &c = GetParam();
    auto d = support::TwoSpindleLathe();
    d.latheSetup.wcs.spindles = c.orientations;
    d.machineModel.lathe.spindles = c.spindles;
    // Gives the turret case an assembly named after carrier T1, with a part component along Z.
    d.machineModel.assemblies.push_back(
        SimAssemblyData{"RootT1", {Component("PartT1", {0, 0, 1})}, "", "", "", {}});
    open(d);
    begin();
    EXPECT_EQ(NameOf(olvek::gRechuckMainComponent), c.main);
    EXPECT_EQ(NameOf(olvek::gRechuckSubComponent), c.sub);
    EXPECT_TRUE(host->core().errors().empty());
}

// Spindle 2's part is found when the second spindle has the sub spindle's type. On a turret, the
// carrier's Root assembly is searched instead. When there is no assembly named Root plus spindle
// 1's name, both searches come back empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, RechuckSpindles,
    ::testing::Values(
        SpindleCase{"OneSpindle", {0}, {{"Main", 1, 0, 0, 0, "", {}}}, "PartMain", "nothing"},
        SpindleCase{"SubSpindle",
                    {0, 2},
                    {{"Main", 1, 0, 0, 0, "", {}}, {"Sub", 2, 0, 0, 0, "", {}}},
                    "PartMain",
                    "PartSub"},
        // On a turret the carrier's name counts, whatever the spindle's own.
        SpindleCase{"OnTurret",
                    {0, 2},
                    {{"Main", 1, 0, 0, 0, "", {}}, {"Sub", 3, 1, 0, 0, "", {}}},
                    "PartMain",
                    "PartT1"},
        SpindleCase{"OtherType",
                    {0, 2},
                    {{"Main", 1, 0, 0, 0, "", {}}, {"Sub", 1, 0, 0, 0, "", {}}},
                    "PartMain",
                    "nothing"},
        // Without "Root" and spindle 1's name nothing is searched for spindle 2 either.
        SpindleCase{"NoMainAssembly",
                    {0, 2},
                    {{"Chuck", 1, 0, 0, 0, "", {}}, {"Sub", 2, 0, 0, 0, "", {}}},
                    "nothing",
                    "nothing"}),
    [](const auto &p) { return std::string(p.param.name); });

struct SearchCase {
    const char *name;
    const char *assembly;
    hostsim::Xyz direction;
    // Whether a component along the opposite direction also counts as a match.
    bool eitherWay;
    const char *found;
};

class ComponentSearch : public Rechuck, public ::testing::WithParamInterface<SearchCase> {};

// RootDeep: Base (X) carries Mid; Mid: Arm (Y) carries Tip; Tip: Pin (X) carries Beyond, then
// Nose (Z); Beyond: Far (X+Y, a fourth level). RootLeaf: Leaf (X, carries nothing), then Part (Z).
// RootTilt: Tilted, 0.0005 off Z; RootSteep: Steep, 0.01 off Z.
TEST_P(ComponentSearch, ThreeLevelsByDirection) {
    const SearchCase &c = GetParam();
    auto d = support::TwoSpindleLathe();
    auto &a = d.machineModel.assemblies;
    a.push_back({"RootDeep", {Component("Base", {1, 0, 0}, "Mid")}, "", "", "", {}});
    a.push_back({"Mid", {Component("Arm", {0, 1, 0}, "Tip")}, "", "", "", {}});
    a.push_back({"Tip",
                 {Component("Pin", {1, 0, 0}, "Beyond"), Component("Nose", {0, 0, 1})},
                 "",
                 "",
                 "",
                 {}});
    a.push_back({"Beyond", {Component("Far", {1, 1, 0})}, "", "", "", {}});
    a.push_back(
        {"RootLeaf", {Component("Leaf", {1, 0, 0}), Component("Part", {0, 0, 1})}, "", "", "", {}});
    a.push_back({"RootTilt", {Component("Tilted", {0, 0.0005, 1})}, "", "", "", {}});
    a.push_back({"RootSteep", {Component("Steep", {0, 0.01, 1})}, "", "", "", {}});
    open(d);
    // Set directly instead of through begin(), so the test exercises only FindAxisComponent.
    olvek::gRechuckMachine = doc->Simulation()->MachineSimulation();
    EXPECT_EQ(NameOf(olvek::FindAxisComponent(c.assembly, c.direction.x, c.direction.y,
                                              c.direction.z, c.eitherWay)),
              c.found);
}

// The search goes three levels deep through carried assemblies and accepts a component within the
// approximation tolerance: 0.0005 off passes, 0.01 does not. It continues past a component that
// carries nothing and matches assembly names with their case. RootSub's part is found even when
// eitherWay is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComponentSearch,
    ::testing::Values(SearchCase{"LevelOne", "RootMain", {1, 0, 0}, false, "MainBase"},
                      SearchCase{"LevelTwo", "RootMain", {0, 0, 1}, true, "PartMain"},
                      SearchCase{"LevelThree", "RootDeep", {0, 0, 1}, false, "Nose"},
                      SearchCase{"NotTheFourthLevel", "RootDeep", {1, 1, 0}, false, "nothing"},
                      SearchCase{"ReverseAdmitted", "RootSub", {0, 0, 1}, true, "PartSub"},
                      SearchCase{"ReverseByTheHost", "RootSub", {0, 0, 1}, false, "PartSub"},
                      SearchCase{"NameWithCase", "rootmain", {0, 0, 1}, true, "nothing"},
                      SearchCase{"PastALeaf", "RootLeaf", {0, 0, 1}, true, "Part"},
                      SearchCase{"WithinTolerance", "RootTilt", {0, 0, 1}, false, "Tilted"},
                      SearchCase{"BeyondTolerance", "RootSteep", {0, 0, 1}, true, "nothing"}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(Rechuck, AnAxisThatCannotBeReadDoesNotMatch) {
    open(support::TwoSpindleLathe());
    olvek::gRechuckMachine = doc->Simulation()->MachineSimulation();
    // An axis that cannot be read counts as no match, whereas a failing tolerance read ends the
    // search with an error.
    host->core().failOn("ISimComponent.Axis");
    EXPECT_EQ(NameOf(olvek::FindAxisComponent("RootMain", 1, 0, 0, true)), "nothing");
    host->core().clearFailures();
    host->core().failOn("IConfiguration.ApproximationTolerance");
    EXPECT_THROW(olvek::FindAxisComponent("RootMain", 1, 0, 0, true), korven::HostError);
}

TEST_F(Rechuck, SecondSpindlesPartShownOnlyDuringHandover) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("Turn", Tech(1));
    d.addOperation("Hand over", Handling(1, 2));
    d.addOperation("Turn sub", Tech(1));
    d.addOperation("Spindle 2", Handling(2, 2));
    d.addOperation("Handover 1", Handling(1, 1));
    open(d);
    begin();
    std::vector<bool> visible;
    // Positions start at 1, and PartSub's visibility is sampled after each operation.
    for (int32_t i = 1; i <= 5; ++i) {
        olvek::RechuckSimulateOperation(operation(i));
        visible.push_back(component("PartSub").visible);
    }
    // Only the handover from spindle 1 to 2 shows PartSub. The plain turns and the handling
    // operations (2, 2) and (1, 1) hide it again, while PartMain stays shown.
    EXPECT_EQ(visible, (std::vector<bool>{false, true, false, false, false}));
    EXPECT_TRUE(component("PartMain").visible);
}

struct MoveCase {
    const char *name;
    int16_t orientation;
    double step;      // change of the part component per step
    double positionZ; // of the part assembly afterwards (100 before)
};

class RechuckMove : public Rechuck, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(RechuckMove, TenStepsThenTheAssemblyMovesBack) {
    const MoveCase &c = GetParam();
    auto d = support::TwoSpindleLathe();
    d.latheSetup.wcs.spindles[0] = c.orientation;
    d.addOperation("Rechuck", RechuckTech(316, 20, 50));
    open(d);
    begin();
    // A start value of 7 shows that the steps add to the current value rather than starting from
    // 0.
    component("PartMain").value = 7;
    // Clearing the calls leaves only those of the rechuck step to inspect.
    host->core().clearCalls();
    const int refreshes = doc->refreshCount();
    const double before = platform::secondsSinceMidnight();
    olvek::RechuckSimulateOperation(operation(1));
    // Ten steps take half a second on the platform clock, which is 0.05 s per step.
    EXPECT_NEAR(platform::secondsSinceMidnight() - before, 0.5, 1e-9);
    EXPECT_EQ(doc->refreshCount() - refreshes, 10);
    // Each step writes the value, sleeps and redraws.
    std::vector<std::string> steps;
    for (const auto &call : host->core().calls())
        if (call.rfind("ISimComponent.Value = ", 0) == 0 || call.rfind("IDocument.Refresh", 0) == 0)
            steps.push_back(call);
    ASSERT_EQ(steps.size(), 20u);
    for (int i = 0; i < 10; ++i) {
        // Step i writes 7 plus (i + 1) times the step. With a step of -5 that gives 2, -3, and so
        // on down to -43.
        EXPECT_EQ(steps[2 * i],
                  "ISimComponent.Value = " + korven::realToText(7 + c.step * (i + 1)));
        EXPECT_EQ(steps[2 * i + 1], "IDocument.Refresh(<missing>, <missing>)");
    }
    EXPECT_NEAR(component("PartMain").value, 7 + 10 * c.step, 1e-9);
    // Afterwards, Main is detached from its parent into the Machine frame, and its Z goes from 100
    // to 150 or to 50 depending on the orientation.
    const auto &main = assembly("Main");
    EXPECT_EQ(main.parent, "");
    EXPECT_EQ(main.frame, "Machine");
    EXPECT_EQ(main.referenceFrame, "Machine");
    EXPECT_EQ(main.position, (hostsim::Xyz{10, 20, c.positionZ}));
}

// Orientations 0 and 1 move the part component by -5 per step and the assembly to 150.
// Orientations 2 and 3 move it by +5 per step and the assembly to 50.
INSTANTIATE_TEST_SUITE_P(Cases, RechuckMove,
                         ::testing::Values(MoveCase{"Orientation0", 0, -5, 150},
                                           MoveCase{"Orientation1", 1, -5, 150},
                                           MoveCase{"Orientation2", 2, 5, 50},
                                           MoveCase{"Orientation3", 3, 5, 50}),
                         [](const auto &p) { return std::string(p.param.name); });

TEST_F(Rechuck, OnlyCustomOperationsWithSetting20Move) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("Setting 19", RechuckTech(316, 19, 50));
    d.addOperation("Mill custom", RechuckTech(283, 20, 50));
    open(d);
    begin();
    const hostsim::DocumentData before = data();
    olvek::RechuckSimulateOperation(operation(1));
    olvek::RechuckSimulateOperation(operation(2));
    // Type 316 with setting 19 and type 283 with setting 20 both leave the part, the assembly and
    // the view as they were.
    EXPECT_EQ(component("PartMain").value, 0);
    EXPECT_EQ(assembly("Main").position, (hostsim::Xyz{10, 20, 100}));
    EXPECT_EQ(doc->refreshCount(), 0);
}

TEST_F(Rechuck, NothingOfAFormerDocumentIsMovedOrHidden) {
    open(support::TwoSpindleLathe());
    begin();
    auto formerMain = olvek::gRechuckMainComponent;
    ASSERT_TRUE(formerMain && olvek::gRechuckSubComponent);
    // A lathe whose model lacks the "Root" assemblies.
    auto d = support::TwoSpindleLathe();
    d.machineModel.assemblies.erase(d.machineModel.assemblies.begin(),
                                    d.machineModel.assemblies.begin() + 3);
    d.addOperation("Rechuck", RechuckTech(316, 20, 50));
    open(d);
    // Opening the second document and calling begin() again clears the references from the former
    // document instead of keeping them.
    begin();
    EXPECT_FALSE(olvek::gRechuckMainComponent);
    EXPECT_FALSE(olvek::gRechuckSubComponent);
    // The rechuck operation finds nothing to move and returns normally.
    EXPECT_NO_THROW(olvek::RechuckSimulateOperation(operation(1)));
    EXPECT_EQ(assembly("Main").position, (hostsim::Xyz{10, 20, 100}));
    EXPECT_EQ(doc->refreshCount(), 0);
}

TEST_F(Rechuck, AModelWithoutFramesMovesNothing) {
    auto d = support::TwoSpindleLathe();
    // Without frames, the main component is still found, but the step neither moves it nor takes
    // Main away from RootMain.
    d.machineModel.frames.clear();
    d.addOperation("Rechuck", RechuckTech(316, 20, 50));
    open(d);
    begin();
    ASSERT_TRUE(olvek::gRechuckMainComponent);
    EXPECT_NO_THROW(olvek::RechuckSimulateOperation(operation(1)));
    EXPECT_EQ(component("PartMain").value, 0);
    EXPECT_EQ(assembly("Main").parent, "RootMain");
}

TEST_F(Rechuck, ATechnologyWithoutTheSettingEndsTheStepWithAnError) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("Plain", support::Technology(1, {}));
    open(d);
    begin();
    EXPECT_THROW(olvek::RechuckSimulateOperation(operation(1)), korven::HostError);
    // The part of spindle 2 was hidden before the failure.
    EXPECT_FALSE(component("PartSub").visible);
}

TEST_F(Rechuck, TheClassDoesTheSameOnItsOwnFields) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("Hand over", Handling(1, 2));
    d.addOperation("Rechuck", RechuckTech(316, 20, 50));
    open(d);
    olvek::gRechuck = false; // the class does not look at the switch
    olvek::clsRechuckSimulation rechuck;
    // Records PartSub's visibility at every operation start. It is bound after the class, and the
    // values it sees are the ones the class left for that operation: shown after the handover,
    // hidden after the rechuck.
    struct Watch : korven::ISimulationEvents {
        Rechuck *test;
        std::vector<bool> subVisible;
        void OnOperationStart(const korven::Ref<korven::IOperation> &) override {
            subVisible.push_back(test->component("PartSub").visible);
        }
    } watch;
    watch.test = this;
    korven::EventBinding<korven::ISimulation, korven::ISimulationEvents> binding(&watch);
    binding.bind(doc->Simulation());
    host->simulate();
    EXPECT_EQ(NameOf(rechuck.MainComponent()), "PartMain");
    EXPECT_EQ(watch.subVisible, (std::vector<bool>{true, false}));
    // That is the rechuck distance of 50 in the negative direction, as for orientations 0 and 1 in
    // RechuckMove.
    EXPECT_EQ(component("PartMain").value, -50);
    EXPECT_FALSE(olvek::gRechuckMainComponent) << "the module's references stay untouched";
    EXPECT_TRUE(host->core().errors().empty());

    // On a milling document it stays unconnected.
    hostsim::DocumentData mill;
    mill.addOperation("Face", support::Technology(1, {}));
    open(mill);
    olvek::clsRechuckSimulation unconnected;
    host->simulate();
    EXPECT_FALSE(unconnected.MainComponent());
}

} // namespace
