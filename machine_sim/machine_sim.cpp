#include "machine_sim/machine_sim.h"

#include "machine_sim/multi_sprint.h"

namespace olvek {

void ResetMachineSimGlobals() {
    gSimuAxisLimit = false;
    gCheckSimulationSF = false;
    gCheckNCFileSF = false;
    gCheckMoveP0 = false;
    gRechuck = false;
    gRechuckMachine.reset();
    gRechuckMainComponent.reset();
    gRechuckSubComponent.reset();
    gMultiSprint = false;
}

} // namespace olvek
