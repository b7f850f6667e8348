#pragma once
// clsMachineWithoutC: on a "MachineWithoutC" lathe, which has no C axis, the main spindle's
// rotary axis of milling operations is set to 0 before NC output and simulation start, and stays
// there.
#include "machine_sim/nc_machine_base.h"

namespace olvek {

class clsMachineWithoutC : public clsNcMachineBase {
public:
    clsMachineWithoutC() = default;
    clsMachineWithoutC(const clsMachineWithoutC &) = delete;
    clsMachineWithoutC &operator=(const clsMachineWithoutC &) = delete;

    // The zeroed values are not restored.
    void UndoNCInit() {}
    void doNCInit();
    bool checkMachineWithoutC();
};

} // namespace olvek
