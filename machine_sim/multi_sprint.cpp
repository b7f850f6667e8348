/*
 * Recognises the seven-turret MultiSprint lathe and, during simulation, shows only the turret
 * group of the tool in use. checkSimuMultiSprint tests the setup type and the MST1 keyword, then
 * the layout through IsMultiSprintSetup. SimulateToolTurret acts only while gMultiSprint is set:
 * it switches each turret's components by name through ShowMatchingComponents, then switches each
 * tool's display item and its two child lists directly. The document is refreshed only when a
 * component was switched.
 */
#include "machine_sim/multi_sprint.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/technology.h"
#include "machine_sim/component_lookup.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/public_document.h"

#include <string>

namespace olvek {

using namespace korven;

// Read by SimulateToolTurret, which does nothing at all while it is false.
bool gMultiSprint = false;

namespace {

constexpr const char *kMultiSprintKeyword = "MULTISPRINT";
constexpr const char *kBadLayoutText =
    "MultiSprint is enabled in machinesetup but setup is not correct!";
constexpr int32_t kSpindles = 2;
constexpr int32_t kTurrets = 7;

// Turrets 1 and 7 work as one.
bool SameTurretGroup(int32_t a, int32_t b) {
    // Example: a = 7, b = 1 gives aPaired and bPaired both true, so True; a = 3, b = 7 gives
    // False, since only equal numbers or the pair 1 and 7 match.
    const bool aPaired = a == 1 || a == kTurrets;
    const bool bPaired = b == 1 || b == kTurrets;
    return a == b || (aPaired && bPaired);
}

// A Boolean as the run-time writes it: True or False.
std::string TrueFalse(bool value) {
    return Variant(value).cstr();
}

// Host lists count from 1. A failing call on any child leaves the earlier children already
// switched and stops the loop; both callers catch that failure.
template <class List> void SetChildrenVisible(const Ref<List> &children, bool visible) {
    const int32_t count = Obj(children).Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto child = query<ISimDisplayItem>(children->Item(i));
        Obj(child).setActive(visible);
        child->setVisible(visible);
    }
}

// The first display item named id; nothing when the model has none.
Ref<ISimDisplayItem> ToolDisplayItem(const Ref<IMachineSimulation> &machine,
                                     const std::string &id) {
    // Only the first item of that name is switched; further items of the same name keep their
    // state.
    auto items = Obj(query<ISimMachineModel>(machine)).ItemsByName(id);
    if (Obj(items).Count() < 1)
        return nullptr;
    return items->Item(1);
}

} // namespace

bool checkSimuMultiSprint() {
    DebugPrint(" Check for SimuMultiSprint");
    auto document = ActiveDocument();
    // Only a lathe setup can be MultiSprint; a mill document is turned away before its lathe setup
    // is read.
    if (Obj(document).MachineSetupType() != krvMachineSetupTypeLathe)
        return false;
    if (platform::upperText(Obj(document->LatheMachineSetup()).MST1()).find(kMultiSprintKeyword) ==
        std::string::npos)
        return false;
    // A matching keyword with a wrong layout is the only case that shows a message box.
    if (IsMultiSprintSetup()) {
        DebugPrint(" Check for SimuMultiSprint is true");
        return true;
    }
    platform::MsgBox(kBadLayoutText, platform::vbOKOnly);
    return false;
}

bool IsMultiSprintSetup() {
    auto setup = Obj(ActiveDocument()).LatheMachineSetup();
    if (Obj(Obj(setup).Spindles()).Count() != kSpindles)
        return false;
    auto turrets = setup->Turrets();
    if (Obj(turrets).Count() != kTurrets)
        return false;
    // Example: turrets numbered 1 to 7 in list order pass; a list starting 2, 1 fails at i = 1.
    for (int32_t i = 1; i <= kTurrets; ++i)
        if (Obj(turrets->Item(Variant(i))).Number() != i)
            return false;
    return true;
}

void SimulateToolTurret(const Ref<ITool> &tool, const Ref<IMachineSimulation> &machine) {
    if (!gMultiSprint)
        return;
    int32_t active = Obj(tool).Turret();
    // A tool without a turret counts as being on turret 1, so the 1 and 7 group is shown.
    if (active == 0)
        active = 1;
    // A zero shift, so components are only shown or hidden and never moved.
    auto none = createObject<IVector>(kClassVector);
    none->SetXYZ(0, 0, 0);
    auto document = ActiveDocument();
    if (Obj(document).MachineSetupType() != krvMachineSetupTypeLathe)
        return;
    bool changed = false;
    auto turrets = Obj(document->LatheMachineSetup()).Turrets();
    const int32_t turretCount = Obj(turrets).Count();
    // Each component name of a turret's assembly is used as a Contains pattern, so every machine
    // component whose name holds it follows that turret's visibility.
    for (int32_t t = 1; t <= turretCount; ++t) {
        auto turret = turrets->Item(Variant(t));
        const bool visible = SameTurretGroup(Obj(turret).Number(), active);
        auto components = Obj(turret->Assembly()).Components();
        const int32_t count = Obj(components).Count();
        for (int32_t c = 1; c <= count; ++c) {
            const std::string name = Obj(components->Item(c)).Name();
            DebugPrint("SimulateToolTurret: onStart of " + tool->ToolId() + "   Solid: " + name +
                       " is " + TrueFalse(visible));
            if (ShowMatchingComponents(name, visible, none, eMatchContains, machine))
                changed = true;
        }
    }
    auto tools = document->Tools();
    const int32_t toolCount = Obj(tools).Count();
    for (int32_t i = 1; i <= toolCount; ++i) {
        auto technology = query<ITechnology>(tools->Item(Variant(i)));
        const std::string id = Obj(Obj(technology).Item(Variant("ToolId"))).Value().cstr();
        const int32_t turret = Obj(technology->Item(Variant("TurretId"))).Value().clng();
        (void)Obj(technology->Item(Variant("StationId"))).Value();
        // Tools without a positive turret id keep their current state.
        if (turret <= 0)
            continue;
        const bool visible = SameTurretGroup(active, turret);
        // A tool the machine model does not show has nothing to switch.
        auto item = ToolDisplayItem(machine, id);
        if (!item)
            continue;
        item->setActive(visible);
        item->setVisible(visible);
        SetFirstChildrenVisible(item, visible);
        SetSecondChildrenVisible(item, visible);
    }
    // Only switched components ask for a refresh; switching tool items alone does not.
    if (changed)
        document->Refresh();
}

void SetFirstChildrenVisible(const Ref<ISimDisplayItem> &item, bool visible) {
    try {
        // A HostError from the group query or from any child ends the switching quietly.
        SetChildrenVisible(Obj(query<ISimDisplayGroup>(item)).ChildrenA(), visible);
    } catch (const HostError &) {
    }
}

void SetSecondChildrenVisible(const Ref<ISimDisplayItem> &item, bool visible) {
    try {
        SetChildrenVisible(Obj(query<ISimDisplayGroup>(item)).ChildrenB(), visible);
    } catch (const HostError &) {
    }
}

} // namespace olvek
