/*
 * Runs the rechuck steps from its own simulation events. Each simulation begin resets the machine
 * and both components, fetches the machine simulation and hands all three to RechuckBeginOn. Each
 * simulated operation then passes the same three to RechuckOperationOn.
 */
#include "machine_sim/rechuck_simulation.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "machine_sim/rechuck_simulation_mgr.h"
#include "shell/commands.h"
#include "shell/public_document.h"

namespace olvek {

using namespace korven;

clsRechuckSimulation::clsRechuckSimulation() {
    auto document = ActiveDocument();
    // A non-lathe document leaves MySimul unbound, so the handlers are never connected.
    if (Obj(document).MachineType() == krvMachiningModeLathe)
        MySimul.bind(document->Simulation());
}

void clsRechuckSimulation::MySimul_OnBegin() {
    // Reset first, so nothing from an earlier run reaches RechuckBeginOn.
    machine_.reset();
    mainComponent_.reset();
    subComponent_.reset();
    machine_ = Obj(MySimul.get()).MachineSimulation();
    RechuckBeginOn(machine_, mainComponent_, subComponent_);
}

void clsRechuckSimulation::MySimul_OnSimulateOperation(const Ref<IOperation> &operation) {
    RechuckOperationOn(machine_, mainComponent_, subComponent_, operation);
}

} // namespace olvek
