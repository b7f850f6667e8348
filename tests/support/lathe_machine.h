#pragma once
// A two-spindle lathe with its machine model, for the simulation's tests:
// - frames "Machine" and "Chuck";
// - "RootMain": the base "MainBase" (axis X) carrying "MainSlide", whose "PartMain" (axis Z) holds
//   the part of spindle 1; "RootSub": "PartSub" (axis -Z) holds the part of spindle 2;
// - "Main", spindle 1's part assembly, hung on "RootMain" at (10, 20, 100);
// - "Turret1": "X1" (axis X, limits -10 to 300) and "Z1" (axis Z, limits -500 to 500);
// - spindles "Main" (type 1, orientation 0) and "Sub" (type 2, orientation 2); turret "T1"
//   (number 1, type 4) with two stations; tools "T0101" (turret 1, station 1) and "T0202".
// Operations are added by the test.
#include "host_sim/document_data.h"

namespace support {

hostsim::DocumentData TwoSpindleLathe();

// A technology of that type with parameters (number, name, value); name empty for a plain
// numbered one.
hostsim::TechnologyData Technology(int32_t type, std::vector<hostsim::TechParameter> parameters);

} // namespace support
