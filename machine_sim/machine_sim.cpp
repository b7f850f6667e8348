// Not built yet: the fixture helper only notes its creation and its release.
#include "machine_sim/machine_sim.h"

#include "shell/pending_services.h"

namespace olvek {

clsSimu_ChangeFixture::clsSimu_ChangeFixture() {
    PendingServiceCall("new clsSimu_ChangeFixture");
}

clsSimu_ChangeFixture::~clsSimu_ChangeFixture() {
    PendingServiceCall("release clsSimu_ChangeFixture");
}

void ResetMachineSimGlobals() {
    gSimuAxisLimit = false;
    gCheckSimulationSF = false;
    gCheckNCFileSF = false;
    gCheckMoveP0 = false;
    gRechuck = false;
    gRechuckMachine.reset();
    gRechuckMainComponent.reset();
    gRechuckSubComponent.reset();
}

} // namespace olvek
