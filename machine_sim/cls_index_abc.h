#pragma once
// clsIndexABC: on an "INDEX ABC" lathe the upper index unit ("IndexUpper") turns, during a
// simulation, to the sub-spindle's station for its operations with a tool of turret 2, and to a
// fixed angle beside it for the tools of turret 3.
#include "machine_sim/turret_helper.h"

namespace olvek {

class clsIndexABC : public clsTurretHelper {
public:
    clsIndexABC();
    ~clsIndexABC() override;

    void MySimul_OnSimulateOperation(const korven::Ref<korven::IOperation> &operation) override;
    void MySimul_OnSimulateTool(const korven::Ref<korven::ITool> &tool) override;
};

} // namespace olvek
