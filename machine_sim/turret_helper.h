#pragma once
// What the two turret-position helpers of a simulation share: the machine test, the tool of an
// operation, re-fixing an axis of an operation and the component of the machine model they turn.
// Each binds itself to the document's simulation only when its machine matches.
#include "korven/events.h"
#include "korven/machine_model.h"
#include "korven/machine_setup.h"
#include "korven/simulation.h"
#include "korven/technology.h"

#include <string>

namespace olvek {

class clsTurretHelper : public korven::ISimulationEvents {
public:
    clsTurretHelper() = default;
    clsTurretHelper(const clsTurretHelper &) = delete;
    clsTurretHelper &operator=(const clsTurretHelper &) = delete;
    ~clsTurretHelper() override = default;

    // The last of the document's tools whose id is the technology's parameter 498; nothing when
    // none is. Host errors are ignored.
    korven::Ref<korven::ITool> GetOpTool(const korven::Ref<korven::ITechnology> &techop);
    // Fixes each fixed axis of the operation labelled AxisName anew at AxisValue; an axis that is
    // not fixed is not added. True when one was changed.
    bool Set_FixAxis(const korven::Ref<korven::IOperation> &op, const std::string &AxisName,
                     double AxisValue);

    // Whether the helper takes part in the simulation.
    bool Bound() const { return static_cast<bool>(MySimul); }

    virtual void MySimul_OnSimulateOperation(const korven::Ref<korven::IOperation> &operation) = 0;
    virtual void MySimul_OnSimulateTool(const korven::Ref<korven::ITool> &tool) = 0;
    void OnSimulateOperation(const korven::Ref<korven::IOperation> &operation) override {
        MySimul_OnSimulateOperation(operation);
    }
    void OnSimulateTool(const korven::Ref<korven::ITool> &tool) override {
        MySimul_OnSimulateTool(tool);
    }

protected:
    // A lathe document whose MST1 starts with keyword (letter case ignored) and which has two
    // spindles, the second carried by a turret.
    static bool MachineMatches(const std::string &keyword);
    void Bind();
    // The first component of that name (exactly) among the direct components of the model's
    // assemblies; nothing when none is. Host errors are ignored.
    korven::Ref<korven::ISimComponent> FindComponentByName(const std::string &name);
    // The component, when the operation runs on the sub-spindle with a tool of turret 2.
    korven::Ref<korven::ISimComponent>
    SubSpindleOperationComponent(const korven::Ref<korven::IOperation> &operation,
                                 const std::string &componentName);
    static korven::Ref<korven::ILatheSetup> LatheSetup();
    static korven::Ref<korven::IStation> Spindle2Station();
    static void Redraw();

    korven::EventBinding<korven::ISimulation, korven::ISimulationEvents> MySimul{this};
};

} // namespace olvek
