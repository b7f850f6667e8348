// Not built yet: the per-machine helper objects only note their creation, their calls and their
// release.
#include "machine_sim/machine_sim.h"

#include "machine_sim/multi_sprint.h"
#include "shell/pending_services.h"

namespace olvek {

clsIndexG200::clsIndexG200() {
    PendingServiceCall("new clsIndexG200");
}

clsIndexG200::~clsIndexG200() {
    PendingServiceCall("release clsIndexG200");
}

void clsIndexG200::doNCInit() {
    PendingServiceCall("clsIndexG200.doNCInit");
}

void clsIndexG200::UndoNCInit() {
    PendingServiceCall("clsIndexG200.UndoNCInit");
}

clsIndexNakamura::clsIndexNakamura() {
    PendingServiceCall("new clsIndexNakamura");
}

clsIndexNakamura::~clsIndexNakamura() {
    PendingServiceCall("release clsIndexNakamura");
}

void clsIndexNakamura::doNCInit() {
    PendingServiceCall("clsIndexNakamura.doNCInit");
}

void clsIndexNakamura::UndoNCInit() {
    PendingServiceCall("clsIndexNakamura.UndoNCInit");
}

clsMachineWithoutC::clsMachineWithoutC() {
    PendingServiceCall("new clsMachineWithoutC");
}

clsMachineWithoutC::~clsMachineWithoutC() {
    PendingServiceCall("release clsMachineWithoutC");
}

void clsMachineWithoutC::doNCInit() {
    PendingServiceCall("clsMachineWithoutC.doNCInit");
}

void clsMachineWithoutC::UndoNCInit() {
    PendingServiceCall("clsMachineWithoutC.UndoNCInit");
}

clsCollinear::clsCollinear() {
    PendingServiceCall("new clsCollinear");
}

clsCollinear::~clsCollinear() {
    PendingServiceCall("release clsCollinear");
}

clsTraub::clsTraub() {
    PendingServiceCall("new clsTraub");
}

clsTraub::~clsTraub() {
    PendingServiceCall("release clsTraub");
}

clsIndexABC::clsIndexABC() {
    PendingServiceCall("new clsIndexABC");
}

clsIndexABC::~clsIndexABC() {
    PendingServiceCall("release clsIndexABC");
}

void clsCollinear::doCollAxisSimu(bool &enable) {
    PendingServiceCall(std::string("clsCollinear.doCollAxisSimu ") + (enable ? "True" : "False"));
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
    gMultiSprint = false;
}

} // namespace olvek
