#pragma once
// clsRechuckSimulation: the rechuck steps behind a simulation event source of its own, for
// clients that create it. It ignores the toolbox switch.
#include "korven/machine_model.h"
#include "korven/simulation.h"

namespace olvek {

class clsRechuckSimulation : public korven::ISimulationEvents {
public:
    // Connects to the active document's simulation when the document is a lathe document.
    clsRechuckSimulation();
    clsRechuckSimulation(const clsRechuckSimulation &) = delete;
    clsRechuckSimulation &operator=(const clsRechuckSimulation &) = delete;

    void MySimul_OnBegin();
    void MySimul_OnSimulateOperation(const korven::Ref<korven::IOperation> &operation);
    void OnBegin() override { MySimul_OnBegin(); }
    void OnSimulateOperation(const korven::Ref<korven::IOperation> &operation) override {
        MySimul_OnSimulateOperation(operation);
    }

    const korven::Ref<korven::ISimComponent> &MainComponent() const { return mainComponent_; }
    const korven::Ref<korven::ISimComponent> &SubComponent() const { return subComponent_; }

private:
    korven::EventBinding<korven::ISimulation, korven::ISimulationEvents> MySimul{this};
    korven::Ref<korven::IMachineSimulation> machine_;
    korven::Ref<korven::ISimComponent> mainComponent_;
    korven::Ref<korven::ISimComponent> subComponent_;
};

} // namespace olvek
