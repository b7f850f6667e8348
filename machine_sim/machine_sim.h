#pragma once
// Machine-specific simulation: the checks, rechuck routines, per-machine helper objects and
// switches that the shell uses of this subsystem.
#include "korven/operations.h"
#include "korven/simulation.h"
#include "machine_sim/rechuck_simulation_mgr.h"
#include "machine_sim/simu_change_fixture.h"
#include "machine_sim/simulation_limit.h"

namespace olvek {

// Helpers around NC output (and simulation start): doNCInit prepares the machine named in the
// lathe setup, UndoNCInit takes it back; both may be called on any document.
class clsIndexG200 {
public:
    clsIndexG200();
    ~clsIndexG200();
    clsIndexG200(const clsIndexG200 &) = delete;
    clsIndexG200 &operator=(const clsIndexG200 &) = delete;
    void doNCInit();
    void UndoNCInit();
};

class clsIndexNakamura {
public:
    clsIndexNakamura();
    ~clsIndexNakamura();
    clsIndexNakamura(const clsIndexNakamura &) = delete;
    clsIndexNakamura &operator=(const clsIndexNakamura &) = delete;
    void doNCInit();
    void UndoNCInit();
};

class clsMachineWithoutC {
public:
    clsMachineWithoutC();
    ~clsMachineWithoutC();
    clsMachineWithoutC(const clsMachineWithoutC &) = delete;
    clsMachineWithoutC &operator=(const clsMachineWithoutC &) = delete;
    void doNCInit();
    void UndoNCInit();
};

// Shifts the collinear sub-spindle axis for a simulation (enable True) and restores the
// operations it shifted (False).
class clsCollinear {
public:
    clsCollinear();
    ~clsCollinear();
    clsCollinear(const clsCollinear &) = delete;
    clsCollinear &operator=(const clsCollinear &) = delete;
    void doCollAxisSimu(bool &enable);
};

// Helpers that hook the simulation's events themselves while they live.
class clsTraub {
public:
    clsTraub();
    ~clsTraub();
    clsTraub(const clsTraub &) = delete;
    clsTraub &operator=(const clsTraub &) = delete;
};

class clsIndexABC {
public:
    clsIndexABC();
    ~clsIndexABC();
    clsIndexABC(const clsIndexABC &) = delete;
    clsIndexABC &operator=(const clsIndexABC &) = delete;
};

// Clears the switches and the references of this subsystem.
void ResetMachineSimGlobals();

} // namespace olvek
