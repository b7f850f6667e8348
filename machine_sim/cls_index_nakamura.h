#pragma once
// clsIndexNakamura: on a "Nakamura-T1" lathe the milling operations of turret 1 on the
// sub-spindle whose tool axis is at 0 are output with the axis turned by 180 degrees; after the
// output the axis is turned back.
#include "machine_sim/nc_machine_base.h"

namespace olvek {

class clsIndexNakamura : public clsTurret1Machine {
public:
    clsIndexNakamura() = default;
    clsIndexNakamura(const clsIndexNakamura &) = delete;
    clsIndexNakamura &operator=(const clsIndexNakamura &) = delete;

    void UndoNCInit();
    void doNCInit();
    bool checkIndexNakamura();
};

} // namespace olvek
