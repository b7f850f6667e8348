/*
 * Lets marker operations switch and shift machine-model components during a simulation, and
 * switches tool-station solids. At construction, doSimuInitCF clears old entries from every
 * operation. It then parses the custom text of operations whose name contains the marker and
 * writes it as numbered six-property entries onto the next real operation of their channel. It
 * binds the simulation when change-fixture, station or multi-sprint simulation applies. OnBegin
 * keeps the machine model, the operation start and end events apply the target's entries through
 * ShowMatchingComponents, tool events show the current station's solids, and OnEnd drops the model
 * so that later events do nothing.
 */
#include "machine_sim/simu_change_fixture.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_classes.h"
#include "korven/technology.h"
#include "machine_sim/component_lookup.h"
#include "machine_sim/fixture_definition.h"
#include "machine_sim/multi_sprint.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "shell/attribute_index.h"
#include "shell/public_document.h"

#include <map>
#include <optional>
#include <string>

namespace olvek {

using namespace korven;

namespace {

// The marker of definition operations (any case) and the name of the list of entries.
constexpr const char *kDefinitionMarker = "Set-SimulationSolid";
// Entries are named with this prefix plus their number and a field, as EntryName builds them.
constexpr const char *kEntryPrefix = "SetSimuSolid";

// A Boolean as the run-time writes it: True or False.
std::string TrueFalse(bool value) {
    return Variant(value).cstr();
}

std::string Real(double value) {
    return platform::realToUserText(value);
}

bool NamedAsDefinition(const std::string &name) {
    // Both sides are upper-cased, so the marker matches anywhere in the name and in any case: Pre
    // set-simulationsolid 2 qualifies.
    return platform::upperText(name).find(platform::upperText(kDefinitionMarker)) !=
           std::string::npos;
}

bool IsCustomTechnology(int32_t type) {
    return type == krvTechTypeLatheCustom || type == krvTechTypeMillCustom;
}

std::string EntryName(int32_t n, const char *field) {
    // EntryName(3, "_X") gives SetSimuSolid3_X; WriteEntry and ApplyEntries must use the same
    // field names.
    return kEntryPrefix + std::to_string(n) + field;
}

Ref<IGraphicObject> AsGraphic(const Ref<IOperation> &operation) {
    return query<IGraphicObject>(operation);
}

std::string DefinitionText(const Ref<ITechnology> &technology, int32_t type) {
    // Lathe and mill custom technologies expose their text through different interfaces; any other
    // type is read as a mill custom one, so callers check IsCustomTechnology first.
    if (type == krvTechTypeLatheCustom)
        return Obj(query<ILatheCustomTechnology>(technology)).Text();
    return Obj(query<ICustomTechnology>(technology)).Text();
}

// Removes the entries left from an earlier run: the list itself and anything else named like it.
void RemoveOldEntries(const Ref<IOperation> &operation) {
    auto graphic = AsGraphic(operation);
    // Operations with nothing named like the marker are left untouched.
    if (!HasPropertyListLike(graphic, kDefinitionMarker))
        return;
    auto properties = Obj(graphic).Properties();
    if (AttributesHaveName(properties, kDefinitionMarker))
        Obj(properties).Remove(Variant(std::string(kDefinitionMarker)));
    // The walk runs from the last index down, so removing an item does not shift the ones still to
    // be visited.
    for (int32_t i = properties->Count(); i >= 1; --i) {
        const std::string name = Obj(properties->Item(Variant(i))).Name();
        if (!name.empty() && (name.find(kEntryPrefix) != std::string::npos ||
                              name.find(kDefinitionMarker) != std::string::npos))
            properties->Remove(Variant(i));
    }
}

// What the writing pass keeps for one target operation: the entries written so far and the
// names of its list, read once (the list grows to six properties a line).
struct EntryTarget {
    // written numbers this target's entries across all its definitions; entries is built from the
    // list on first use and then kept.
    int32_t written = 0;
    std::optional<AttributeIndex> entries;
};

void WriteEntry(const Ref<IOperation> &target, EntryTarget &state, const FixtureSolidEntry &entry) {
    // The list is fetched or created on each call, but the index in state is built only from the
    // first one, so a state must belong to a single target.
    Ref<IProperties> list = query<IProperties>(
        GetOrCreateObjectAttribute(AsGraphic(target), kDefinitionMarker, krvPropertySetKind30));
    if (!state.entries)
        state.entries.emplace(list);
    // Pre-increment makes the first entry number 1, where ApplyEntries begins its walk.
    const int32_t n = ++state.written;
    auto set = [&](const char *field, int32_t type, const Variant &value) {
        Obj(state.entries->getOrCreate(EntryName(n, field), type)).setValue(value);
    };
    set("_Name", krvPropertyTypeString, Variant(entry.Name));
    set("_Enable", krvPropertyTypeLong, Variant(entry.Enable));
    set("_Auto", krvPropertyTypeLong, Variant(entry.Auto));
    set("_X", krvPropertyTypeDouble, Variant(entry.X));
    set("_Y", krvPropertyTypeDouble, Variant(entry.Y));
    set("_Z", krvPropertyTypeDouble, Variant(entry.Z));
    DebugPrint(target->Name() + " Add  " + entry.Name + "  " + TrueFalse(entry.Enable) + "  " +
               Real(entry.X) + "  " + Real(entry.Y) + "  " + Real(entry.Z));
}

} // namespace

clsSimu_ChangeFixture::clsSimu_ChangeFixture() {
    // All checks and all entry writing run in the constructor, so an instance reflects the
    // document as it was when made.
    doSimuInitCF();
}

clsSimu_ChangeFixture::~clsSimu_ChangeFixture() = default;

void clsSimu_ChangeFixture::Connect(const Ref<ISimulation> &simulation) {
    // An already bound simulation is not bound again, so each of the checks in doSimuInitCF can
    // call Connect.
    if (MySimul.get() != simulation)
        MySimul.bind(simulation);
}

void clsSimu_ChangeFixture::doSimuInitCF() {
    auto simulation = Obj(ActiveDocument()).Simulation();
    // checkCFSimu runs first and on every construction, because it also clears and rewrites every
    // operation's entries.
    CFSimuActive_ = checkCFSimu();
    if (CFSimuActive_)
        Connect(simulation);
    else
        MySimul.reset();
    StationSimuActive_ = checkStationSimu();
    if (StationSimuActive_)
        Connect(simulation);
    gMultiSprint = checkSimuMultiSprint();
    if (gMultiSprint) {
        Connect(simulation);
        // Multi-sprint replaces station switching: with gMultiSprint set, tools go only to
        // SimulateToolTurret.
        StationSimuActive_ = false;
    }
    // Made while the shell handles the simulation's OnBegin, the instance does not hear that
    // event, and AfterBegin already needs the machine model.
    if (MySimul)
        MySimul_OnBegin();
}

bool clsSimu_ChangeFixture::checkStationSimu() {
    DebugPrint(" Check for checkStationSimu");
    auto document = ActiveDocument();
    switch (Obj(document).MachineSetupType()) {
    case krvMachineSetupTypeMill:
        // A mill counts as a station simulation when it has more than one station.
        if (Obj(Obj(document->MillMachineSetup()).Stations()).Count() > 1) {
            DebugPrint(" Check for Mill checkStationSimu is true");
            return true;
        }
        return false;
    case krvMachineSetupTypeLathe: {
        bool result = false;
        auto turrets = Obj(document->LatheMachineSetup()).Turrets();
        const int32_t count = Obj(turrets).Count();
        // Every turret is checked, even after a match, so the trace names each turret that has
        // several stations.
        for (int32_t i = 1; i <= count; ++i) {
            if (Obj(Obj(turrets->Item(Variant(i))).Stations()).Count() > 1) {
                DebugPrint(" Check for Turn checkStationSimu is true. Turret:" + std::to_string(i));
                result = true;
            }
        }
        return result;
    }
    default:
        return false;
    }
}

bool clsSimu_ChangeFixture::checkCFSimu() {
    DebugPrint(" Check for CFSimu");
    auto operations = Obj(ActiveDocument()).Operations();
    const int32_t count = Obj(operations).Count();
    bool wanted = false;
    for (int32_t i = 1; i <= count; ++i) {
        auto operation = operations->Item(Variant(i));
        if (NamedAsDefinition(Obj(operation).Name())) {
            wanted = true;
            DebugPrint(" Check for CFSimu is true");
        }
        // Old entries are removed from every operation, definition or not, before any are written,
        // so only this run's entries remain.
        RemoveOldEntries(operation);
    }
    // Without a definition operation nothing is written and the change-fixture events stay off.
    if (!wanted)
        return false;
    // Entries written so far per target: a later definition for the same target goes on after
    // them, so that both act and none is left over from an earlier run.
    std::map<int32_t, EntryTarget> targets;
    // The last operation is skipped, since no operation after it could receive its entries.
    for (int32_t i = 1; i <= count - 1; ++i) {
        auto operation = operations->Item(Variant(i));
        if (!NamedAsDefinition(Obj(operation).Name()))
            continue;
        auto technology = operation->Technology();
        const int32_t type = Obj(technology).TechnologyType();
        if (!IsCustomTechnology(type))
            continue;
        const std::string text = DefinitionText(technology, type);
        const int32_t target = FindTargetOperation(i);
        // A target of 0 means none was found; a target beyond count cannot be fetched.
        if (target == 0 || target > count)
            continue;
        auto targetOperation = operations->Item(Variant(target));
        // Keyed by target index: two definitions before the same target, with two entries each,
        // write numbers 1 and 2, then 3 and 4.
        auto &state = targets[target];
        for (const auto &entry : ParseSimulationSolidDefinition(text))
            WriteEntry(targetOperation, state, entry);
    }
    return true;
}

int32_t clsSimu_ChangeFixture::FindTargetOperation(int32_t index) {
    auto document = ActiveDocument();
    const int32_t kind = Obj(document).MachineSetupType();
    // Only mill and lathe setups have a target; any other setup gives 0, which checkCFSimu skips.
    if (kind != krvMachineSetupTypeMill && kind != krvMachineSetupTypeLathe)
        return 0;
    auto operations = document->Operations();
    const bool lathe = kind == krvMachineSetupTypeLathe;
    // Mill operations all share channel 0, so only a lathe compares channels.
    const int32_t channel = lathe ? GetOperationChannel(Obj(operations).Item(Variant(index))) : 0;
    // Count is re-read each turn. The target is the first following operation with an ordinary
    // feature, a non-custom technology and, on a lathe, the same channel; it is returned as a
    // 1-based index.
    for (int32_t i = index + 1; i <= Obj(operations).Count(); ++i) {
        auto operation = operations->Item(Variant(i));
        // An operation whose feature cannot be examined is passed over, as one of kind 9.
        if (!valueOr(false, [&] { return HasOrdinaryFeature(operation); }))
            continue;
        if (IsCustomTechnology(Obj(Obj(operation).Technology()).TechnologyType()))
            continue;
        if (lathe && GetOperationChannel(operation) != channel)
            continue;
        return i;
    }
    return 0;
}

int32_t clsSimu_ChangeFixture::GetOperationChannel(const Ref<IOperation> &operation) {
    int32_t parameter = 0;
    // The arrangement picks the parameter as GetChannelKey does, but here a technology without the
    // parameter gives channel 0.
    switch (Obj(Obj(ActiveDocument()).LatheMachineSetup()).TurretArrangement()) {
    case krvTurretArrangement0:
        parameter = krvTechParamSpindleNumber;
        break;
    case krvTurretArrangement1:
        parameter = krvTechParamTurretNumber;
        break;
    case krvTurretArrangement3:
        parameter = krvTechParam797;
        break;
    default:
        return 0;
    }
    auto technology = Obj(operation).Technology();
    // The existence test uses the numeric parameter id, and the fetch uses its decimal text.
    if (!Obj(technology).Exists(Variant(parameter)))
        return 0;
    return Obj(technology->Item(Variant(std::to_string(parameter)))).Value().clng();
}

void clsSimu_ChangeFixture::MySimul_OnBegin() {
    // With the machine switched off, MachineSim_ is not set, and every event that checks it does
    // nothing.
    if (!Obj(MySimul.get()).MachineOff())
        MachineSim_ = MySimul->MachineSimulation();
}

// A simulation run with its machine switched off has no model: nothing to show, hide or shift.
void clsSimu_ChangeFixture::MySimul_AfterBegin() {
    if (MachineSim_)
        HideDisAtStartComponents(MachineSim_);
}

void clsSimu_ChangeFixture::MySimul_OnOperationStart(const Ref<IOperation> &operation) {
    // The start applies entries as written; the end passes ending as true, which ApplyEntries uses
    // to apply only automatic entries, reversed.
    if (CFSimuActive_ && MachineSim_)
        ApplyFixtureEntries(operation, false);
}

void clsSimu_ChangeFixture::MySimul_OnOperationEnd(const Ref<IOperation> &operation) {
    if (CFSimuActive_ && MachineSim_)
        ApplyFixtureEntries(operation, true);
}

void clsSimu_ChangeFixture::ApplyFixtureEntries(const Ref<IOperation> &operation, bool ending) {
    // Errors are ignored throughout: a failing step is passed over, and a test that fails counts
    // as passed.
    auto graphic = AsGraphic(operation);
    bool changed = false;
    if (holdsOnError([&] { return HasAttribute(graphic, kDefinitionMarker); })) {
        Ref<IProperties> list;
        resumeNext([&] {
            list = query<IProperties>(
                Obj(Obj(graphic).Properties()).Item(Variant(std::string(kDefinitionMarker))));
        });
        // Without the list there are no entries to walk.
        if (list)
            changed = ApplyEntries(list, operation, ending);
    }
    if (changed)
        resumeNext([&] { Obj(ActiveDocument()).Refresh(); });
}

bool clsSimu_ChangeFixture::ApplyEntries(const Ref<IProperties> &list,
                                         const Ref<IOperation> &operation, bool ending) {
    bool changed = false;
    std::string operationName;
    resumeNext([&] { operationName = Obj(operation).Name(); });
    // The entries' names are read in one walk of the list, not two per entry.
    AttributeNames names(list);
    // value fetches field of entry n by name; each use runs under resumeNext.
    const auto value = [&](int32_t n, const char *field) {
        return Obj(Obj(list).Item(Variant(EntryName(n, field)))).Value();
    };
    Ref<IVector> vector;
    // Entries are numbered from 1 without gaps: the walk stops at the first n lacking _Name or
    // _Enable, so entries after a hole are never applied.
    for (int32_t n = 1;; ++n) {
        const std::string nameKey = EntryName(n, "_Name");
        const std::string enableKey = EntryName(n, "_Enable");
        if (!holdsOnError([&] { return names.has(nameKey) && names.has(enableKey); }))
            break;
        // An entry that cannot be fetched ends the walk as a missing one does.
        Ref<IProperty> nameProperty, enableProperty;
        resumeNext([&] { nameProperty = Obj(list).Item(Variant(nameKey)); });
        resumeNext([&] { enableProperty = Obj(list).Item(Variant(enableKey)); });
        if (!nameProperty || !enableProperty)
            break;
        std::string pattern;
        bool enable = false, automatic = false;
        double x = 0, y = 0, z = 0;
        resumeNext([&] { pattern = nameProperty->Value().cstr(); });
        resumeNext([&] { enable = enableProperty->Value().cbool(); });
        // At an operation's end only entries with _Auto true are applied; the others stay as the
        // start left them.
        if (ending) {
            resumeNext([&] { automatic = value(n, "_Auto").cbool(); });
            if (!automatic)
                continue;
        }
        resumeNext([&] { x = value(n, "_X").cdbl(); });
        resumeNext([&] { y = value(n, "_Y").cdbl(); });
        resumeNext([&] { z = value(n, "_Z").cdbl(); });
        resumeNext([&] {
            // One vector is created for the whole walk and set anew for each entry.
            if (!vector)
                vector = createObject<IVector>(kClassVector);
        });
        // The end mirrors the start: an entry with _Enable true, _Auto true and X 10 is shown with
        // offset (10, 0, 0) at the start and hidden with (-10, 0, 0) at the end.
        const double sign = ending ? -1 : 1;
        resumeNext([&] { Obj(vector).SetXYZ(sign * x, sign * y, sign * z); });
        const bool visible = ending ? !enable : enable;
        resumeNext([&] {
            DebugPrint((ending ? " onEnd of " : " onStart of ") + operationName + "   " +
                       kEntryPrefix + std::to_string(n) + "  " + pattern + "   " +
                       TrueFalse(visible) + (ending ? TrueFalse(automatic) : "") + " x " + Real(x) +
                       " y " + Real(y) + " z " + Real(z));
        });
        // A failing call may have changed some items before it failed.
        if (holdsOnError([&] {
                // Components are matched by contained name within MachineSim_, and changed is set
                // when this call yields true.
                return ShowMatchingComponents(pattern, visible, vector, eMatchContains,
                                              MachineSim_);
            }))
            changed = true;
    }
    return changed;
}

void clsSimu_ChangeFixture::MySimul_OnSimulateTool(const Ref<ITool> &tool) {
    // Without a model, nothing is switched for the tool.
    if (!MachineSim_)
        return;
    if (StationSimuActive_)
        SimulateToolStation(tool);
    if (gMultiSprint)
        SimulateToolTurret(tool, MachineSim_);
}

void clsSimu_ChangeFixture::MySimul_OnEnd() {
    // Dropping the model makes every event until the next OnBegin do nothing.
    MachineSim_.reset();
}

void clsSimu_ChangeFixture::SimulateToolStation(const Ref<ITool> &tool) {
    // The zero vector is passed as the offset, so only visibility is switched.
    auto none = createObject<IVector>(kClassVector);
    none->SetXYZ(0, 0, 0);
    auto document = ActiveDocument();
    bool changed = false;
    auto show = [&](const std::string &prefix, const std::string &pattern, bool visible) {
        DebugPrint(prefix + tool->ToolId() + "   StationSolid: " + pattern + " is " +
                   TrueFalse(visible));
        if (ShowMatchingComponents(pattern, visible, none, eMatchContains, MachineSim_))
            changed = true;
    };
    switch (Obj(document).MachineSetupType()) {
    case krvMachineSetupTypeMill: {
        const int32_t station = Obj(tool).Station();
        const int32_t count = Obj(Obj(document->MillMachineSetup()).Stations()).Count();
        for (int32_t i = 1; i <= count; ++i)
            show("SimulateToolStation: onStart of ", "_Station#" + std::to_string(i), station == i);
        break;
    }
    case krvMachineSetupTypeLathe: {
        const int32_t station = Obj(tool).Station();
        const int32_t number = tool->Turret();
        auto turrets = Obj(document->LatheMachineSetup()).Turrets();
        // A tool on a turret the setup does not have has no station solids to switch.
        Ref<ITurret> turret;
        // Turret numbers start at 1; a number outside 1 to Count leaves turret empty.
        if (number >= 1 && number <= Obj(turrets).Count())
            turret = turrets->Item(Variant(number));
        // Station solids are switched only on turrets of type 4.
        if (!turret || turret->TurretType() != krvTurretType4)
            break;
        const int32_t count = Obj(turret->Stations()).Count();
        for (int32_t i = 1; i <= count; ++i)
            show("SimulateToolStationT: onStart of ",
                 "_T#" + std::to_string(number) + "_Station#" + std::to_string(i), station == i);
        break;
    }
    default:
        break;
    }
    if (changed)
        document->Refresh();
}

} // namespace olvek
