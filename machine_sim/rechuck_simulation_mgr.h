#pragma once
// Module modRechuckSimulationMgr: in lathe simulations the second spindle's part is shown only
// while it is handed over, a rechuck operation moves the main spindle's part along its axis in
// ten visible steps, and before a simulation bar-feed entries of the synchronisation lists are
// re-linked to the previous operation of their channel.
#include "korven/machine_model.h"
#include "korven/operations.h"
#include "korven/simulation.h"
#include "korven/technology.h"

#include <string>

namespace olvek {

// Switch of the settings toolbox, section [Allgemein]: rechuck and bar-feed re-linking.
extern bool gRechuck;
// The machine model of the simulation and the components that carry the parts of spindles 1
// and 2, found at each simulation begin.
extern korven::Ref<korven::IMachineSimulation> gRechuckMachine;
extern korven::Ref<korven::ISimComponent> gRechuckMainComponent;
extern korven::Ref<korven::ISimComponent> gRechuckSubComponent;

void RechuckSimulationBegin(const korven::Ref<korven::ISimulation> &simulation);
void RechuckSimulateOperation(const korven::Ref<korven::IOperation> &operation);
// The first component, up to three levels deep in the assembly of that name of gRechuckMachine,
// whose axis is parallel to (x, y, z) within the host's approximation tolerance (or, with
// eitherWay, to its reverse); nothing when none is.
korven::Ref<korven::ISimComponent> FindAxisComponent(const std::string &name, double x, double y,
                                                     double z, bool eitherWay);

void ResyncBarFeedOperations();
void RelinkBarFeedEntries(const korven::Ref<korven::IOperation> &operation);
// The spindle (arrangement 0), turret (1) or parameter 797 (3) of the technology, rounded half
// to even; 0 for any other turret arrangement of the lathe setup.
int32_t GetChannelKey(const korven::Ref<korven::ITechnology> &technology);

// The rechuck steps on a machine model and its two part components, shared by the module and
// clsRechuckSimulation.
void RechuckBeginOn(const korven::Ref<korven::IMachineSimulation> &machine,
                    korven::Ref<korven::ISimComponent> &mainComponent,
                    korven::Ref<korven::ISimComponent> &subComponent);
void RechuckOperationOn(const korven::Ref<korven::IMachineSimulation> &machine,
                        const korven::Ref<korven::ISimComponent> &mainComponent,
                        const korven::Ref<korven::ISimComponent> &subComponent,
                        const korven::Ref<korven::IOperation> &operation);

} // namespace olvek
