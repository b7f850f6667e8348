#pragma once
// Module modSimulationLimit: the speed/feed check before NC output and for each simulated
// operation, and the watcher that stops the simulation on an exceeded axis limit.
#include "korven/machine_model.h"
#include "korven/operations.h"

namespace olvek {

// Switches of the settings toolbox, section [Allgemein].
extern bool gSimuAxisLimit;
extern bool gCheckSimulationSF;
extern bool gCheckNCFileSF;
extern bool gCheckMoveP0;

// Runs CheckOperationSpeedFeed on every operation of the active document, in order.
void CheckAllOperationsSpeedFeed();
// When a speed or a feed of an active speed/feed group of the operation's technology is 0, stops
// the simulation and names the operation in a message box. Host errors are ignored: a switch
// that cannot be read counts as on, a value that cannot be read as 0.
void CheckOperationSpeedFeed(const korven::Ref<korven::IOperation> &operation);

// While it lives, names every axis the simulation drives out of its limits and stops the
// simulation. Silent when the simulation runs without its machine model.
class clsSimulationLimit : public korven::IMachineSimulationEvents {
public:
    clsSimulationLimit();
    clsSimulationLimit(const clsSimulationLimit &) = delete;
    clsSimulationLimit &operator=(const clsSimulationLimit &) = delete;

    void MyCustomSim_OnAxisLimitsExceeded(const korven::Ref<korven::ISimComponent> &axis,
                                          double position);
    void OnAxisLimitsExceeded(const korven::Ref<korven::ISimComponent> &axis,
                              double position) override {
        MyCustomSim_OnAxisLimitsExceeded(axis, position);
    }

private:
    korven::EventBinding<korven::IMachineSimulation, korven::IMachineSimulationEvents> MyCustomSim{
        this};
};

} // namespace olvek
