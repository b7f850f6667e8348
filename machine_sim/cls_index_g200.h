#pragma once
// clsIndexG200: on an "Index-T1" lathe the tool axis angle of turret 1's milling operations goes
// to the post processor as parameter 4949 while the axis itself is output at 0; after the output
// the axis is turned back.
#include "machine_sim/nc_machine_base.h"

namespace olvek {

class clsIndexG200 : public clsTurret1Machine {
public:
    clsIndexG200() = default;
    clsIndexG200(const clsIndexG200 &) = delete;
    clsIndexG200 &operator=(const clsIndexG200 &) = delete;

    void UndoNCInit();
    void doNCInit();
    bool checkIndexG200();
};

} // namespace olvek
