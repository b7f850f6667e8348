#pragma once
// Module modAKSTurn: the turning work coordinate values, one work plane and system per spindle
// of a lathe setup, kept in "USER\WCS.ini" of the host's data folder.
#include "korven/features.h"
#include "korven/work_coordinates.h"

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

// The host cuts longer names of work coordinate systems, so a spindle's name must fit.
inline constexpr std::size_t kTurningNameLength = 31;

// Whether the turning step may take the document's plane and system of that name (ignoring
// case) for a spindle: the document has none of that name, or, but for the world planes' "XYZ"
// and "YZX", every plane and system of that name has the axes the step gives a spindle's, its
// origin on the spindle axis, and lies where the step left it: the document records the name
// with that place as one of the step's own (the step records each plane and system it frames,
// in the document's property "TurningWorkPlanes"). So a plane the user moved, or drew again
// under a recorded name elsewhere on the axis, is the user's. A document without that record
// (one no run of the step has recorded in) has only the turning file to tell them: given, the
// spindles' names, and offsets, their Z offsets, indexed as gTurnWcName (those the dialog's
// last OK stored, in whatever document, or G54 and G55 at 0 without the file); a plane of a
// spindle's name is the step's there where its origin lies that spindle's offset from the
// origin, on either side. Host errors reach the caller.
bool IsOwnTurningName(const std::string &name, const std::array<std::string, 3> &given,
                      const std::array<double, 3> &offsets);

// Loads the spindles of the lathe setup and the values of the file (or their defaults) into the
// turning globals. Host errors are skipped step by step.
void ReadTurningWcSettings();

// Writes the turning globals to the file (errors of the file reach the caller), then, unless
// ignoreTurn, gives each spindle its plane and work coordinate system and every turning
// operation's feature the system of its spindle. ignoreTurn is the effective setting of the
// dialog: always set in a document that is not a lathe document.
void CreateTurningWorkCoordinates(bool ignoreTurn);

// Gives the feature wc; when it keeps another system, gives wc to the feature sets it heads,
// set by set. failed: -1 when the feature and its sets kept another system, 0 when wc took.
// Host errors reach the caller with failed as it stood.
void SetFeatureChainWorkCoordinate(const korven::Ref<korven::IWorkCoordinate> &wc,
                                   const korven::Ref<korven::IFeatureChain> &chain,
                                   int16_t &failed);
void SetFeatureSetWorkCoordinate(const korven::Ref<korven::IWorkCoordinate> &wc,
                                 const korven::Ref<korven::IFeatureSet> &set, int16_t &failed);

void ResetAksTurnGlobals();

} // namespace olvek
