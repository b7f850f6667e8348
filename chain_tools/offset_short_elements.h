#pragma once
// Elements of the part beside the stretch that are shorter than the offset's distance: at the
// offset's scale they are no edge of the part, and a row of them is none either until the part
// has run the distance.
#include "chain_tools/offset_corner_parts.h"
#include "chain_tools/offset_corner_plane.h"

#include <cstdint>
#include <optional>

namespace olvek::offset_corner {

// Whether the curve is shorter than the distance. Its length is known no better than its ends
// are joined: one drawn exactly as long stays an edge wherever the part lies.
bool ShorterThanDistance(const PlaneCurve &c);
// Element `index` of the side's part.
bool ShorterThanDistance(const Side &side, int32_t index);

// The part's edge at the offset's scale beyond its element `index`, a neighbour `length` long:
// followed away from the stretch, the element on which the part has run the distance, the
// neighbour's own length included; none where the part ends before.
std::optional<PlaneCurve> EdgeBeyond(const Side &side, int32_t index, double length);

// Whether element `index` lies where the part ends before a row of short elements has run the
// distance, counted from the element before it (towards the stretch); only past the element
// beyond the chosen one, and past the edge beyond the chosen one, where the row from it has run
// the distance. Such an element gives no direction to carry on, though the offset may cross it.
bool InRowWithoutEdge(const Side &side, int32_t index);

// Whether the corner carries the neighbour, an element of such a row, on off the element itself.
// Blames the neighbour, to give way to the element beyond it; `why` says no element beyond gives
// a direction either.
Unsound CheckCarriedWithoutEdge(const Side &side, const CornerElements &e, const Pieces &pieces,
                                CornerRefusal &why);

// Whether the corner carries a neighbour shorter than the distance on beside the stretch, inside
// the band the offset was asked for, farther along the stretch than the distance from its end.
// So short an element is no edge of the part at the offset's scale: its direction is noise there,
// and the offset is not given up along the stretch for it. It is judged against the part's edge
// beyond it, past a row of short elements. The neighbour is blamed, to give way to the element
// beyond it; `why` says it is too short to carry on, and whether the part has no edge beyond it.
Unsound CheckShortNeighbour(const Side &side, const CornerElements &e, const Pieces &pieces,
                            bool lineForNeighbour, CornerRefusal &why);

} // namespace olvek::offset_corner
