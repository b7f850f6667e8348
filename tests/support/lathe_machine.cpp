/*
 * Builds the two-spindle lathe document that the simulation tests start from, and a helper that
 * pairs a technology type with its parameters. TwoSpindleLathe fills only the machine model and
 * the lathe setup, and the test adds the operations.
 */
#include "tests/support/lathe_machine.h"

namespace support {

using hostsim::SimAssemblyData;
using hostsim::SimComponentData;

hostsim::DocumentData TwoSpindleLathe() {
    hostsim::DocumentData d;
    d.machineType = 1;
    d.machineSetupType = 2;
    d.latheSetup.wcs.spindles = {0, 2};
    auto &m = d.machineModel;
    m.frames = {"Machine", "Chuck"};
    // The base and both part components run from -kNoLimit to kNoLimit. Only the turret's X1 and
    // Z1 get finite ranges.
    SimComponentData base{"MainBase",         {1, 0, 0},         0,          true,
                          -hostsim::kNoLimit, hostsim::kNoLimit, "MainSlide"};
    SimComponentData partMain{"PartMain",         {0, 0, 1},         0, true,
                              -hostsim::kNoLimit, hostsim::kNoLimit, ""};
    SimComponentData partSub{"PartSub",          {0, 0, -1},        0, true,
                             -hostsim::kNoLimit, hostsim::kNoLimit, ""};
    SimComponentData x1{"X1", {1, 0, 0}, 0, true, -10, 300, ""};
    SimComponentData z1{"Z1", {0, 0, 1}, 0, true, -500, 500, ""};
    // Assemblies refer to each other by name: "Main" names "RootMain", and MainBase's last field
    // names "MainSlide". Renaming one here means renaming its references too.
    m.assemblies = {
        SimAssemblyData{"RootMain", {base}, "", "", "", {}},
        SimAssemblyData{"MainSlide", {partMain}, "", "", "", {}},
        SimAssemblyData{"RootSub", {partSub}, "", "", "", {}},
        SimAssemblyData{"Main", {}, "RootMain", "", "", {10, 20, 100}},
        SimAssemblyData{"Turret1", {x1, z1}, "", "", "", {}},
    };
    m.lathe.spindles = {{"Main", 1, 0, 0, 0, "C1", {}}, {"Sub", 2, 0, 0, 400, "C2", {}}};
    m.lathe.turrets = {{"T1", 1, 4, {{0, 0}, {0.5, 20}}, {}}};
    m.tools = {{"T0101", 1, 1, {}}, {"T0202", 2, 1, {}}};
    return d;
}

// Only type and parameters are set, and every other field of TechnologyData keeps its default.
hostsim::TechnologyData Technology(int32_t type, std::vector<hostsim::TechParameter> parameters) {
    hostsim::TechnologyData t;
    t.type = type;
    t.parameters = std::move(parameters);
    return t;
}

} // namespace support
