#pragma once
// Machine-specific simulation: the checks, rechuck routines, per-machine helper objects and
// switches that the shell uses of this subsystem.
#include "korven/operations.h"
#include "korven/simulation.h"
#include "machine_sim/cls_collinear.h"
#include "machine_sim/cls_index_abc.h"
#include "machine_sim/cls_index_g200.h"
#include "machine_sim/cls_index_nakamura.h"
#include "machine_sim/cls_machine_without_c.h"
#include "machine_sim/cls_traub.h"
#include "machine_sim/rechuck_simulation_mgr.h"
#include "machine_sim/simulation_limit.h"

namespace olvek {

class clsSimu_ChangeFixture {
public:
    clsSimu_ChangeFixture();
    ~clsSimu_ChangeFixture();
    clsSimu_ChangeFixture(const clsSimu_ChangeFixture &) = delete;
    clsSimu_ChangeFixture &operator=(const clsSimu_ChangeFixture &) = delete;
};

// Clears the switches and the references of this subsystem.
void ResetMachineSimGlobals();

} // namespace olvek
