#pragma once
// clsTraub: on a "TRAUB_SUBT3" lathe the component named like turret 2's tool axis turns, during
// a simulation, to the station of each tool of turret 3 put into use.
#include "machine_sim/turret_helper.h"

namespace olvek {

class clsTraub : public clsTurretHelper {
public:
    clsTraub();
    ~clsTraub() override;

    void MySimul_OnSimulateOperation(const korven::Ref<korven::IOperation> &operation) override;
    void MySimul_OnSimulateTool(const korven::Ref<korven::ITool> &tool) override;

private:
    std::string ToolAxisName;
};

} // namespace olvek
