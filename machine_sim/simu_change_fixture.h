#pragma once
// clsSimu_ChangeFixture: keeps the machine model's fixtures, tool stations, turrets and tools
// visible only where they belong while the host simulates. Made by the shell when a simulation
// begins; it decides then which of its modes apply and, when any does, follows the simulation's
// events until it is released.
#include "korven/events.h"
#include "korven/machine_model.h"
#include "korven/machine_setup.h"
#include "korven/operations.h"
#include "korven/simulation.h"

#include <cstdint>

namespace olvek {

class clsSimu_ChangeFixture : public korven::ISimulationEvents {
public:
    // Runs doSimuInitCF; a failing host call goes to the caller.
    clsSimu_ChangeFixture();
    ~clsSimu_ChangeFixture() override;
    clsSimu_ChangeFixture(const clsSimu_ChangeFixture &) = delete;
    clsSimu_ChangeFixture &operator=(const clsSimu_ChangeFixture &) = delete;

    // Decides the modes (fixture change, station solids, MultiSprint turrets) and connects to the
    // document's simulation, with its machine model, when any applies.
    void doSimuInitCF();
    // Whether the active setup has more than one tool station (mill) or a turret with more than
    // one station (lathe).
    bool checkStationSimu();
    // Rewrites the fixture-change entries of the document from its definition operations; True
    // when any operation is named with "Set-SimulationSolid".
    bool checkCFSimu();

    void MySimul_OnBegin();
    void MySimul_AfterBegin();
    void MySimul_OnOperationStart(const korven::Ref<korven::IOperation> &operation);
    void MySimul_OnOperationEnd(const korven::Ref<korven::IOperation> &operation);
    void MySimul_OnSimulateTool(const korven::Ref<korven::ITool> &tool);
    void MySimul_OnEnd();

    void OnBegin() override { MySimul_OnBegin(); }
    void AfterBegin() override { MySimul_AfterBegin(); }
    void OnOperationStart(const korven::Ref<korven::IOperation> &operation) override {
        MySimul_OnOperationStart(operation);
    }
    void OnOperationEnd(const korven::Ref<korven::IOperation> &operation) override {
        MySimul_OnOperationEnd(operation);
    }
    void OnSimulateTool(const korven::Ref<korven::ITool> &tool) override {
        MySimul_OnSimulateTool(tool);
    }
    void OnEnd() override { MySimul_OnEnd(); }

    bool Connected() const { return static_cast<bool>(MySimul); }
    bool CFSimuActive() const { return CFSimuActive_; }
    bool StationSimuActive() const { return StationSimuActive_; }
    const korven::Ref<korven::IMachineSimulation> &MachineSim() const { return MachineSim_; }

private:
    // The position of the operation during whose simulation the definition at index acts; 0
    // when none follows.
    int32_t FindTargetOperation(int32_t index);
    int32_t GetOperationChannel(const korven::Ref<korven::IOperation> &operation);
    void SimulateToolStation(const korven::Ref<korven::ITool> &tool);
    // The entries of the operation's list at its start (ending false) or end (ending true).
    void ApplyFixtureEntries(const korven::Ref<korven::IOperation> &operation, bool ending);
    // Walks the entries of the operation's list; whether anything may have changed.
    bool ApplyEntries(const korven::Ref<korven::IProperties> &list,
                      const korven::Ref<korven::IOperation> &operation, bool ending);
    void Connect(const korven::Ref<korven::ISimulation> &simulation);

    korven::EventBinding<korven::ISimulation, korven::ISimulationEvents> MySimul{this};
    korven::Ref<korven::IMachineSimulation> MachineSim_;
    bool CFSimuActive_ = false;
    bool StationSimuActive_ = false;
};

} // namespace olvek
