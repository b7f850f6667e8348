#pragma once
// clsCollinear: on a "COLLASUBP" lathe whose sub-spindle has a collinear Z sub axis, the values
// at which the sub-spindle's operations fix that axis are shifted, for the time of a simulation,
// by the difference between the sub-spindle's place in the lathe setup and in its model.
#include "machine_sim/nc_machine_base.h"

namespace olvek {

class clsCollinear : public clsNcMachineBase {
public:
    clsCollinear() = default;
    clsCollinear(const clsCollinear &) = delete;
    clsCollinear &operator=(const clsCollinear &) = delete;

    // True shifts by the offset; False takes back exactly what this object shifted.
    void doCollAxisSimu(bool &enable);
    bool checkUseCollinear();

private:
    void ShiftBack();

    std::string CollAxisName;
    int16_t CollAxisIndex = 0;
    double CollOffset = 0;

    // Each shift made, with its amount.
    std::vector<AxisChange> shifted_;
};

} // namespace olvek
