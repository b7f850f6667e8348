#pragma once
// The default stock of a turned part: a profile's extents, the bar sized from them with its
// centre hole, or the forging outline drawn on the stock layer.
#include "korven/geometry.h"
#include "korven/selection.h"

#include <string>

namespace olvek {

// How close a profile's point lies to the stock, or to the axis, to lie on it: far above the
// noise of a drawn or traced profile, far below any size a turner makes.
inline constexpr double kStockTolerance = 0.0001;

// Largest and smallest diameter (twice the radius) and the smallest and largest X of the
// profile: its vertices and the quadrant points inside its arcs.
void GetProfileExtents(const korven::Ref<korven::IChainGeometry> &profile, double &Dmax,
                       double &Dmin, double &Zmin, double &Zmax);
// The multiple of step nearest to value (halves to the even multiple), plus one step. Overflow
// (6) when the multiple does not fit a 32-bit integer.
double RoundUpToStep(double value, double step);
// The lathe setup's bar stock for the profile, laid out by spindle 1's orientation and the
// machine, and a centre-hole feature when the profile does not reach the axis. Raises what the
// host raises; a missing plane for the centre hole adds no feature.
void SetDefaultBarStock(const korven::Ref<korven::IChainGeometry> &profile);
// True when a closed outline on the stock layer became the stock (as " Forging"); the other
// chains made from that layer are removed. Without a closed one: message 667 and False. Raises
// what the host raises, the lookup of the stock layer included.
bool SetForgingStock(const korven::Ref<korven::IChainGeometry> &profile);
// The length from one drawn coordinate to another, on a grid of 1e-9: their difference carries
// their rounding (-123.45 - -183.45 is 59.999999999999986), which is no length anybody drew.
double DrawnLength(double from, double to);
// Adds the active document's objects on the stock layer to the set; with looseOnly, only those
// that are neither feature chains nor solids.
void AddStockLayerObjects(korven::ISelectionSet &set, bool looseOnly);
// The active document's selection set of that name, made when missing.
korven::Ref<korven::ISelectionSet> FindOrAddSelectionSet(const std::string &name);

} // namespace olvek
