#pragma once
// Module modAKSTurn: the turning work coordinate values, one work plane and system per spindle
// of a lathe setup, kept in "USER\WCS.ini" of the host's data folder.
#include <array>
#include <cstdint>
#include <string>

namespace olvek {

// Indexed by spindle: 1 the main spindle, 2 the sub-spindle; index 0 is not used.
extern int32_t gSpindleCount;
extern std::array<int16_t, 3> gSpindleOrientation;
extern std::array<std::string, 3> gTurnWcName;
extern std::array<int16_t, 3> gTurnWcStandardNumber;
extern std::array<int16_t, 3> gTurnWcAdditionalNumber;
extern std::array<double, 3> gTurnWcZOffset;
// 1: a reversed spindle reverses its work coordinate system.
extern int16_t gTurnWcZOrient;

// Loads the spindles of the lathe setup and the values of the file (or their defaults) into the
// turning globals. Host errors are skipped step by step.
void ReadTurningWcSettings();

void ResetAksTurnGlobals();

} // namespace olvek
