// Not built yet: every service only notes that it was reached, and the helper objects note
// their creation and release.
#include "machine_sim/machine_sim.h"

#include "shell/pending_services.h"

namespace olvek {

bool gSimuAxisLimit = false;
bool gCheckSimulationSF = false;
bool gCheckNCFileSF = false;
bool gCheckMoveP0 = false;
bool gRechuck = false;

void CheckAllOperationsSpeedFeed() {
    PendingServiceCall("CheckAllOperationsSpeedFeed");
}

void CheckOperationSpeedFeed(const korven::Ref<korven::IOperation> &operation) {
    (void)operation;
    PendingServiceCall("CheckOperationSpeedFeed");
}

void ResyncBarFeedOperations() {
    PendingServiceCall("ResyncBarFeedOperations");
}

void RechuckSimulationBegin(const korven::Ref<korven::ISimulation> &simulation) {
    (void)simulation;
    PendingServiceCall("RechuckSimulationBegin");
}

void RechuckSimulateOperation(const korven::Ref<korven::IOperation> &operation) {
    (void)operation;
    PendingServiceCall("RechuckSimulateOperation");
}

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

clsSimu_ChangeFixture::clsSimu_ChangeFixture() {
    PendingServiceCall("new clsSimu_ChangeFixture");
}

clsSimu_ChangeFixture::~clsSimu_ChangeFixture() {
    PendingServiceCall("release clsSimu_ChangeFixture");
}

clsSimulationLimit::clsSimulationLimit() {
    PendingServiceCall("new clsSimulationLimit");
}

clsSimulationLimit::~clsSimulationLimit() {
    PendingServiceCall("release clsSimulationLimit");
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
}

} // namespace olvek
