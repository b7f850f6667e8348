#pragma once
// Module modMultiSprint: the seven-turret lathe marked "MultiSprint", on which only the turret
// group of the tool in use is shown (turrets 1 and 7 form one group).
#include "korven/machine_model.h"
#include "korven/machine_setup.h"

namespace olvek {

// The turret mode of the running simulation; set at every creation of clsSimu_ChangeFixture.
extern bool gMultiSprint;

// True on a lathe setup whose MST1 holds "MultiSprint" (any case) and whose layout fits; a
// layout that does not fit is named in a message box.
bool checkSimuMultiSprint();
// Exactly 2 spindles and 7 turrets, the turret at each position i having number i.
bool IsMultiSprintSetup();
// Shows the turrets and tools of the tool's turret group and hides all others. A tool of the
// document without a display item of its id is passed over.
void SimulateToolTurret(const korven::Ref<korven::ITool> &tool,
                        const korven::Ref<korven::IMachineSimulation> &machine);
// Sets Active and Visible of the children in the group's first or second list; stops quietly at
// the first failure.
void SetFirstChildrenVisible(const korven::Ref<korven::ISimDisplayItem> &item, bool visible);
void SetSecondChildrenVisible(const korven::Ref<korven::ISimDisplayItem> &item, bool visible);

} // namespace olvek
