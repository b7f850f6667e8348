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
// and "YZX", every plane and system of that name lies on the spindle axis with W along it (in
// either sense), wherever along the axis. One off the axis is a milling plane the user made.
// Host errors reach the caller.
bool IsOwnTurningName(const std::string &name);

// Whether a plane or system of that name and frame is a spindle's: it bears a spindle's name
// (ignoring case; never a world plane's) and lies on the spindle axis with W along it.
bool IsSpindlePlace(const std::string &name, const korven::WcsFrame &frame);

// Loads the spindles of the lathe setup and the values of the file (or their defaults) into the
// turning globals. Host errors are skipped step by step. A number of the file that its box would
// refuse gives the default instead; the result names each such key with its text ("KEY=TEXT, …"),
// empty when every value was read.
std::string ReadTurningWcSettings();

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
