// The simulation's machine model, the setups' machine elements, tools and synchronisation lists
// as the simulated host gives them, and how a simulation run drives them.
#include "host_sim/application.h"
#include "host_sim/machine_model.h"
#include "korven/configuration.h"
#include "korven/geometry.h"
#include "korven/host_classes.h"
#include "tests/support/host_fixture.h"
#include "tests/support/lathe_machine.h"
#include "tests/support/temp_machine.h"

#include <functional>
#include <gtest/gtest.h>

using namespace korven;

namespace {

// The fixture starts with a host holding no test document; each test builds its document data and
// opens it through open, which replaces doc. model() asks the current document's simulation for
// its machine model on each call, so it always follows whatever open set last.
class MachineModel : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    std::shared_ptr<hostsim::SimDocument> doc;

    void open(const hostsim::DocumentData &d) { doc = host->openDocumentData(d, "part.json"); }
    Ref<IMachineSimulation> model() { return doc->Simulation()->MachineSimulation(); }
};

// Assemblies are found by a 1-based position or by a name matched exactly. The two-spindle lathe
// holds five, so position 6 fails, and "turret1" fails because name lookup keeps case.
TEST_F(MachineModel, AssembliesByPositionOrExactNameWithTheirComponents) {
    open(support::TwoSpindleLathe());
    auto assemblies = model()->Assemblies();
    EXPECT_EQ(assemblies->Count(), 5);
    EXPECT_EQ(assemblies->Item(Variant(int32_t{3}))->Name(), "RootSub");
    EXPECT_EQ(assemblies->Item(Variant("Turret1"))->Components()->Count(), 2);
    EXPECT_THROW(assemblies->Item(Variant("turret1")), HostError);
    EXPECT_THROW(assemblies->Item(Variant(int32_t{6})), HostError);
    auto base = assemblies->Item(Variant("RootMain"))->Components()->Item(1);
    EXPECT_EQ(base->Name(), "MainBase");
    EXPECT_EQ(base->Axis()->X(), 1);
    // The assembly a component carries; one that carries none fails.
    auto slide = base->Assembly();
    EXPECT_EQ(slide->Name(), "MainSlide");
    // MainSlide's first component carries no assembly of its own, so asking for one fails rather
    // than returning nothing.
    EXPECT_THROW(slide->Components()->Item(1)->Assembly(), HostError);
    auto x1 = assemblies->Item(Variant("Turret1"))->Components()->Item(1);
    EXPECT_EQ(x1->LowerLimit(), -10);
    EXPECT_EQ(x1->UpperLimit(), 300);
    // With no run going, a component's value and visibility are written straight into the document
    // data, where Turret1 is the fifth stored assembly and X1 its first component.
    x1->setValue(12.5);
    x1->setVisible(false);
    EXPECT_EQ(doc->data().machineModel.assemblies[4].components[0].value, 12.5);
    EXPECT_FALSE(doc->data().machineModel.assemblies[4].components[0].visible);
}

// A placement is the same assembly seen through ISimPlacement. Main starts under RootMain with no
// frame; the machine model's two frames are named by position, 1 being "Machine" and 2 "Chuck".
TEST_F(MachineModel, PlacementKeepsParentFramesAndPosition) {
    open(support::TwoSpindleLathe());
    auto placement = query<ISimPlacement>(model()->Assemblies()->Item(Variant("Main")));
    ASSERT_TRUE(placement);
    EXPECT_EQ(query<ISimAssembly>(placement->Parent())->Name(), "RootMain");
    EXPECT_FALSE(placement->Frame());
    auto frames = query<ISimMachineModel>(model())->Frames();
    EXPECT_EQ(frames->Count(), 2);
    placement->setParent(nullptr);
    placement->setFrame(frames->Item(2));
    placement->setReferenceFrame(frames->Item(1));
    EXPECT_FALSE(placement->Parent());
    EXPECT_EQ(placement->Frame()->Name(), "Chuck");
    EXPECT_EQ(placement->ReferenceFrame()->Name(), "Machine");
    // Position hands out a new point; setting takes the point's values.
    auto position = placement->Position();
    EXPECT_EQ(position->Z(), 100);
    position->setZ(1);
    EXPECT_EQ(placement->Position()->Z(), 100);
    auto point = createObject<IGeoPoint>(kClassGeoPoint);
    point->setX(1);
    point->setY(2);
    point->setZ(3);
    placement->setPosition(point);
    EXPECT_EQ(doc->data().machineModel.findAssembly("Main")->position, (hostsim::Xyz{1, 2, 3}));
    // An assembly cannot be made its own parent.
    EXPECT_THROW(placement->setParent(query<ISimAssembly>(placement)), HostError);
}

// The item list flattens the display items depth first: a group, then its A children, then its B
// children, then the next item. One group holding a vice on each side plus the door gives four
// entries.
TEST_F(MachineModel, DisplayItemsListGroupsFindByNameAndAccumulateShifts) {
    auto d = support::TwoSpindleLathe();
    hostsim::DisplayItemData vice{"Vice", true, true, {}, false, {}, {}};
    hostsim::DisplayItemData group{"Fixtures", true, true, {}, true, {vice}, {vice}};
    d.machineModel.displayItems = {group, {"Door", true, true, {}, false, {}, {}}};
    open(d);
    auto sim = query<ISimMachineModel>(model());
    auto list = sim->ItemList();
    ASSERT_EQ(list->Count(), 4); // the group, its two children, then the door
    std::vector<std::string> names;
    for (int32_t i = 1; i <= list->Count(); ++i)
        names.push_back(query<ISimDisplayItem>(list->Item(i))->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Fixtures", "Vice", "Vice", "Door"}));
    auto groupEntry = query<ISimDisplayGroup>(list->Item(1));
    EXPECT_EQ(groupEntry->ChildrenA()->Count(), 1);
    EXPECT_EQ(groupEntry->ChildrenB()->Count(), 1);
    // The door is no group, so asking it for children fails.
    EXPECT_THROW(query<ISimDisplayGroup>(list->Item(4))->ChildrenA(), HostError);

    auto vices = sim->ItemsByName("Vice");
    ASSERT_EQ(vices->Count(), 2);
    // Lookup by name keeps case, so "vice" finds neither vice.
    EXPECT_EQ(sim->ItemsByName("vice")->Count(), 0);
    auto shift = createObject<IVector>(kClassVector);
    shift->setX(5);
    auto first = query<ISimDisplayShift>(vices->Item(1));
    // Shifts add up rather than replace: two shifts of 5 along X leave the A-side vice at 10.
    first->Shift(shift);
    first->Shift(shift);
    // The second vice found by name is the B-side one, as the stored childrenB shows.
    vices->Item(2)->setActive(false);
    vices->Item(2)->setVisible(false);
    const auto &stored = doc->data().machineModel.displayItems[0];
    EXPECT_EQ(stored.childrenA[0].shift, (hostsim::Xyz{10, 0, 0}));
    EXPECT_FALSE(stored.childrenB[0].active);
    EXPECT_FALSE(stored.childrenB[0].visible);
}

TEST_F(MachineModel, SetupsSpindlesTurretsStationsAndTools) {
    auto d = support::TwoSpindleLathe();
    d.machineModel.lathe.mst1 = "INDEX ABC";
    d.machineModel.lathe.turretArrangement = 3;
    d.machineModel.lathe.parts = {"Clamp_DisAtStart"};
    d.machineModel.lathe.spindles[1] = {
        "Sub", 3, 1, 2, 400, "C2", {{"Sub body"}, {{"Z2", 5, 1}}, 390}};
    // Tool 1's technology gains parameter 498 as text. It is read back below by its number given
    // as a string, next to the turret id that is read by name.
    d.machineModel.tools[0].technology.parameters = {{498, "", Variant("T0101")}};
    open(d);
    auto lathe = doc->LatheMachineSetup();
    EXPECT_EQ(lathe->MST1(), "INDEX ABC");
    EXPECT_EQ(lathe->TurretArrangement(), 3);
    EXPECT_EQ(lathe->Parts()->Components()->Item(1)->Name(), "Clamp_DisAtStart");
    auto sub = lathe->Spindles()->Item(Variant(int32_t{2}));
    EXPECT_EQ(sub->Name(), "Sub");
    EXPECT_EQ(sub->SpindleType(), 3);
    EXPECT_EQ(sub->Orientation(), 2);
    EXPECT_EQ(sub->Carrier()->Name(), "T1");
    EXPECT_EQ(sub->Station()->Angle(), 0.5);
    EXPECT_EQ(sub->Station()->Position(), 20);
    EXPECT_EQ(sub->Assembly()->Position(), 390);
    EXPECT_EQ(sub->Assembly()->Axes()->Item(1)->AxisType(), 5);
    EXPECT_EQ(sub->RotaryAxisName(), "C2");
    // The main spindle carries no turret, so Carrier fails for spindle 1.
    EXPECT_THROW(lathe->Spindles()->Item(Variant(int32_t{1}))->Carrier(), HostError);
    auto turret = lathe->Turrets()->Item(Variant(int32_t{1}));
    EXPECT_EQ(turret->Number(), 1);
    EXPECT_EQ(turret->TurretType(), 4);
    EXPECT_EQ(turret->Stations()->Count(), 2);

    auto tools = doc->Tools();
    ASSERT_EQ(tools->Count(), 2);
    auto tool = tools->Item(Variant(int32_t{2}));
    EXPECT_EQ(tool->ToolId(), "T0202");
    EXPECT_EQ(tool->Station(), 2);
    auto technology = query<ITechnology>(tools->Item(Variant(int32_t{1})));
    EXPECT_EQ(technology->Item(Variant("TurretId"))->Value().asLong(), 1);
    EXPECT_EQ(technology->Item(Variant("498"))->Value().asText(), "T0101");
    EXPECT_EQ(host->Configuration()->ApproximationTolerance(), 0.001);
}

// A parameter is found by an integer, taken as a 1-based position; by a string of digits, taken as
// its number; or by any other string, taken as a case-sensitive name.
TEST_F(MachineModel, TechnologyParametersByPositionNumberTextOrName) {
    hostsim::DocumentData d;
    d.addOperation("Rechuck", support::Technology(316, {{793, "", Variant(int32_t{1})},
                                                        {0, "CustomSetting1", Variant(20.0)}}));
    open(d);
    auto t = doc->Operations()->Item(Variant(int32_t{1}))->Technology();
    EXPECT_EQ(t->Count(), 2);
    EXPECT_EQ(t->Item(Variant("793"))->Value().asLong(), 1);
    // A number is a position: the first parameter, and no 793rd.
    EXPECT_EQ(t->Item(Variant(int32_t{1}))->Number(), 793);
    EXPECT_EQ(t->Item(Variant(int32_t{2}))->Value().asDouble(), 20);
    // With two parameters, integer 793 is an out-of-range position, while the string "793" finds
    // parameter 793.
    EXPECT_THROW(t->Item(Variant(int32_t{793})), HostError);
    EXPECT_EQ(t->Item(Variant("793"))->Value().asLong(), 1);
    EXPECT_THROW(t->Item(Variant(int32_t{3})), HostError);
    EXPECT_EQ(t->Item(Variant("CustomSetting1"))->Value().asDouble(), 20);
    EXPECT_THROW(t->Item(Variant("customsetting1")), HostError);
    EXPECT_THROW(t->Item(Variant("BarFeedType")), HostError);
}

// Each stored entry lists its kind, its operation key, two more numbers and its text. Key 0 gives
// a null Operation, as the second entry shows.
TEST_F(MachineModel, SyncListEntriesAreCopiesAndPutReplacesThem) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("A", {});
    d.addOperation("B", {});
    const int32_t a = d.operations[0].key;
    d.syncLists.push_back({{{1, a, 7, 2, "x"}, {8, 0, 3, 0, ""}}});
    open(d);
    auto list = doc->SyncLists()->Item(Variant(int32_t{1}));
    auto entries = list->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(query<IGraphicObject>(entries[0].Operation)->Key(), a);
    EXPECT_FALSE(entries[1].Operation);
    entries[0].Kind = 2;
    // Entries hands out copies, so editing one changes nothing until setEntries stores the whole
    // list again. That call rewrites kind and operation and keeps the entry's text.
    EXPECT_EQ(doc->data().syncLists[0].entries[0].kind, 1) << "a copy";
    entries[0].Operation = doc->Operations()->Item(Variant(int32_t{2}));
    list->setEntries(entries);
    EXPECT_EQ(doc->data().syncLists[0].entries[0].kind, 2);
    EXPECT_EQ(doc->data().syncLists[0].entries[0].operation, d.operations[1].key);
    EXPECT_EQ(doc->data().syncLists[0].entries[0].text, "x");

    // An operation of another document is refused and nothing changes.
    auto other = host->openDocumentData(d, "other.json");
    auto foreign = other->Operations()->Item(Variant(int32_t{1}));
    host->openDocumentData(d, "part.json");
    auto current = host->document()->SyncLists()->Item(Variant(int32_t{1}));
    auto copy = current->Entries();
    copy[0].Operation = foreign;
    EXPECT_THROW(current->setEntries(copy), HostError);
    EXPECT_EQ(host->document()->data().syncLists[0].entries[0].kind, 1);
}

// A round trip gives the same text back. A sync entry's operation is stored as a key and linked
// again to the reloaded operation.
TEST_F(MachineModel, JsonKeepsTheModelAndLinksEntriesToOperationsByKey) {
    auto d = support::TwoSpindleLathe();
    d.addOperation("A", {});
    d.operations[0].moves = {{"X1", 12.5}};
    d.operations[0].technology.text = "SetSimuSolid1";
    d.syncLists.push_back({{{2, d.operations[0].key, 0, 4, ""}}});
    d.machineModel.displayItems = {{"G", true, false, {1, 2, 3}, true, {}, {}}};
    const std::string text = hostsim::documentToJson(d);
    const hostsim::DocumentData back = hostsim::documentFromJson(text);
    EXPECT_EQ(hostsim::documentToJson(back), text);
    EXPECT_EQ(back.machineModel.assemblies.size(), 5u);
    EXPECT_EQ(back.machineModel.assemblies[4].components[0].upper, 300);
    EXPECT_EQ(back.syncLists[0].entries[0].operation, back.operations[0].key);
    EXPECT_EQ(back.operations[0].moves[0].value, 12.5);
}

// Each malformed document must fail with a HostError whose description contains the path of the
// section at fault, so a user can find it.
TEST_F(MachineModel, MalformedSectionsAreRefusedWithTheirPlace) {
    struct Case {
        const char *json;
        const char *where;
    };
    const Case cases[] = {
        {R"({"machineModel": []})", "machineModel is not an object"},
        {R"({"machineModel": {"assemblies": [{"components": [{"limits": [5, 1]}]}]}})",
         "machineModel.assemblies[0].components[0].limits"},
        {R"({"machineModel": {"frames": [1]}})", "machineModel.frames"},
        {R"({"machineModel": {"lathe": {"spindles": [{"carrier": 2}]}}})",
         "machineModel.lathe.spindles[0].carrier"},
        {R"({"syncLists": [{"entries": [{"kind": 1, "operation": 99}]}]})",
         "syncLists[0].entries[0].operation"},
        {R"({"operations": [{"key": 1, "moves": [{"axis": "X"}]}]})", "operations[0].moves[0]"},
    };
    // A document that loads is itself a failure here: every case must be refused.
    for (const Case &c : cases) {
        try {
            hostsim::documentFromJson(c.json);
            ADD_FAILURE() << c.json;
        } catch (const HostError &e) {
            EXPECT_NE(e.description().find(c.where), std::string::npos) << e.description();
        }
    }
}

// The recorder records each event from both event interfaces as text, in the order raised. onEvent
// lets a test act from inside an event, as the stop test does; OnStop's flag is left untouched.
class Recorder : public ISimulationEvents, public IMachineSimulationEvents {
public:
    std::vector<std::string> seen;
    std::function<void(const std::string &)> onEvent;
    void note(const std::string &event) {
        seen.push_back(event);
        if (onEvent)
            onEvent(event);
    }
    void OnBegin() override { note("begin"); }
    void OnSimulateOperation(const Ref<IOperation> &op) override { note("simulate " + op->Name()); }
    void OnSimulateTool(const Ref<ITool> &tool) override { note("tool " + tool->ToolId()); }
    void OnOperationStart(const Ref<IOperation> &op) override { note("start " + op->Name()); }
    void OnOperationEnd(const Ref<IOperation> &op) override { note("end " + op->Name()); }
    void OnAxisLimitsExceeded(const Ref<ISimComponent> &axis, double position) override {
        note("limit " + axis->Name() + " " + realToText(position));
    }
    void OnStop(bool &) override { note("stop"); }
    void OnComplete() override { note("complete"); }
    void OnEnd() override { note("finish"); }
};

// There are three operations. Face takes T0101 and moves X1 to 50 then 320, then Z1 to -20. Bore
// keeps T0101 and makes no moves. Groove changes to T0202 and moves Z1 to 600, then an axis the
// machine lacks.
hostsim::DocumentData ToolsAndMoves() {
    auto d = support::TwoSpindleLathe();
    d.addOperation("Face", support::Technology(1, {{498, "", Variant("T0101")}}));
    d.operations.back().moves = {{"X1", 50}, {"X1", 320}, {"Z1", -20}};
    d.addOperation("Bore", support::Technology(1, {{498, "", Variant("T0101")}}));
    d.addOperation("Groove", support::Technology(1, {{498, "", Variant("T0202")}}));
    d.operations.back().moves = {{"Z1", 600}, {"Nowhere", 1}};
    return d;
}

TEST_F(MachineModel, RunRaisesToolChangesAndMovesTheAxes) {
    open(ToolsAndMoves());
    Recorder rec;
    EventBinding<ISimulation, ISimulationEvents> simulation(&rec);
    simulation.bind(doc->Simulation());
    EventBinding<IMachineSimulation, IMachineSimulationEvents> machineEvents(&rec);
    machineEvents.bind(model());
    host->simulate();
    // A tool event comes only when the tool changes, so Bore raises none. X1's upper limit is 300,
    // so 320 raises a limit event and Z1's 600 another; the axis named "Nowhere" raises nothing.
    EXPECT_EQ(rec.seen,
              (std::vector<std::string>{"begin", "simulate Face", "tool T0101", "start Face",
                                        "limit X1 320", "end Face", "simulate Bore", "start Bore",
                                        "end Bore", "simulate Groove", "tool T0202", "start Groove",
                                        "limit Z1 600", "end Groove", "complete", "finish"}));
    // Limit events do not hold the axes back: X1 ends at 320 and Z1 at 600. The run's values go to
    // machineState, not to the document data.
    const auto &turret = doc->machineState().assemblies[4];
    EXPECT_EQ(turret.components[0].value, 320);
    EXPECT_EQ(turret.components[1].value, 600);
}

TEST_F(MachineModel, StopInALimitEventEndsTheRunAfterIt) {
    open(ToolsAndMoves());
    Recorder rec;
    // Stop is called from inside the first limit event. The run then ends after that event with
    // "stop" and "finish", with no "end Face" and no "complete".
    rec.onEvent = [&](const std::string &e) {
        if (e.rfind("limit", 0) == 0)
            doc->Simulation()->Stop();
    };
    EventBinding<ISimulation, ISimulationEvents> simulation(&rec);
    simulation.bind(doc->Simulation());
    EventBinding<IMachineSimulation, IMachineSimulationEvents> machineEvents(&rec);
    machineEvents.bind(model());
    host->simulate();
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"begin", "simulate Face", "tool T0101",
                                                  "start Face", "limit X1 320", "stop", "finish"}));
    // Face's Z1 move to -20 comes after the stop, so Z1 keeps its loaded 0.
    EXPECT_EQ(doc->machineState().assemblies[4].components[1].value, 0) << "Z1 not moved";
    // Once the run is over there is nothing left to stop, so Stop fails.
    EXPECT_THROW(doc->Simulation()->Stop(), HostError);
}

// With the machine off, a run raises no machine event and moves no axis; X1 keeps its loaded 0.
TEST_F(MachineModel, MachineOffMovesNothing) {
    auto d = ToolsAndMoves();
    d.machineModel.machineOff = true;
    open(d);
    EXPECT_TRUE(doc->Simulation()->MachineOff());
    Recorder rec;
    EventBinding<IMachineSimulation, IMachineSimulationEvents> machineEvents(&rec);
    machineEvents.bind(model());
    host->simulate();
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_EQ(doc->machineState().assemblies[4].components[0].value, 0);
}

} // namespace

// A sink that, at each run's begin, writes what the add-in's machine helpers write: a relative
// shift, a hidden item, a hidden component, a component value read and moved on, a new placement.
struct RunWriter : ISimulationEvents {
    // This callback is asked for the model at each begin, so every run reaches the current
    // document's model.
    std::function<Ref<IMachineSimulation>()> machine;
    std::vector<std::string> atBegin; // the sub-spindle's part and the main part as found
    // The steps are: shift the door 10 along X, hide the cover, record the sub part's visibility
    // and the main part's value, hide that part, move the main part 50 lower, then free Main from
    // its parent and raise it 50 in frame 1.
    void OnBegin() override {
        auto model = machine();
        auto sim = query<ISimMachineModel>(model);
        auto shift = createObject<IVector>(kClassVector);
        shift->setX(10);
        query<ISimDisplayShift>(sim->ItemsByName("Door")->Item(1))->Shift(shift);
        sim->ItemsByName("Cover_DisAtStart")->Item(1)->setVisible(false);
        auto part = model->Assemblies()->Item(Variant("RootSub"))->Components()->Item(1);
        auto main = model->Assemblies()->Item(Variant("MainSlide"))->Components()->Item(1);
        atBegin.push_back((part->Visible() ? "shown " : "hidden ") +
                          korven::realToText(main->Value()));
        part->setVisible(false);
        main->setValue(main->Value() - 50);
        auto placement = query<ISimPlacement>(model->Assemblies()->Item(Variant("Main")));
        placement->setParent(nullptr);
        placement->setFrame(sim->Frames()->Item(1));
        // Position is a copy, so the raised point only counts once setPosition writes it back.
        auto p = placement->Position();
        p->setZ(p->Z() + 50);
        placement->setPosition(p);
    }
};

// Each assembly is written as name[parent|frame|z] with its components as name=value, hidden ones
// marked. Each display item follows with its X shift. The test below can then check a whole run's
// state with substring matches.
std::string runState(hostsim::SimDocument &doc) {
    std::string s;
    for (const auto &a : doc.machineState().assemblies) {
        s += a.name + "[" + a.parent + "|" + a.frame + "|" + korven::realToText(a.position.z) + "]";
        for (const auto &c : a.components)
            s += " " + c.name + "=" + korven::realToText(c.value) + (c.visible ? "" : " hidden");
        s += "; ";
    }
    for (const auto &i : doc.machineState().displayItems)
        s += i.name + "(" + korven::realToText(i.shift.x) + ")" + (i.visible ? " " : " hidden ");
    return s;
}

// Each run starts from the machine model as loaded, and nothing a run writes reaches the saved
// document: a second run gives the same states as the first (not a shift of 20 or a part moved
// twice), the item hidden at the start is shown again when the next run begins, and the
// document saves as it was loaded.
TEST_F(MachineModel, EachRunStartsFromTheModelAsLoadedAndIsNotSaved) {
    auto d = ToolsAndMoves();
    d.machineModel.displayItems = {{"Door", true, true, {}, false, {}, {}},
                                   {"Cover_DisAtStart", true, true, {}, false, {}, {}}};
    open(d);
    const std::string loaded = hostsim::documentToJson(doc->data());
    RunWriter writer;
    writer.machine = [&] { return model(); };
    EventBinding<ISimulation, ISimulationEvents> simulation(&writer);
    simulation.bind(doc->Simulation());

    host->simulate();
    const std::string first = runState(*doc);
    // PartMain went from the loaded 0 to 0 - 50 = -50.
    EXPECT_NE(first.find("MainSlide[||0] PartMain=-50;"), std::string::npos) << first;
    // Main's loaded z of 100 plus 50 gives 150. Its parent is now empty and its frame is frame 1,
    // "Machine".
    EXPECT_NE(first.find("Main[|Machine|150]"), std::string::npos) << first;
    EXPECT_NE(first.find("X1=320 Z1=600"), std::string::npos) << first;
    EXPECT_NE(first.find("Door(10) Cover_DisAtStart(0) hidden"), std::string::npos) << first;
    EXPECT_NE(first.find("PartSub=0 hidden"), std::string::npos) << first;
    // Nothing the run wrote reached the document data: it saves the same text as it did when
    // loaded.
    EXPECT_EQ(hostsim::documentToJson(doc->data()), loaded);

    host->simulate();
    // A second run gives the same state, with the door at 10 rather than 20 and PartMain at -50
    // rather than -100, because each run starts again from the model as loaded.
    EXPECT_EQ(runState(*doc), first);
    // Both begins found the sub part shown and PartMain at 0, so the hiding and the move from the
    // first run were undone before the second began.
    EXPECT_EQ(writer.atBegin, (std::vector<std::string>{"shown 0", "shown 0"}));
    EXPECT_EQ(hostsim::documentToJson(doc->data()), loaded);
}
