#pragma once
// The relief groove command: the user shows a corner of a turned contour (a point, two segments
// or two elements of feature chains), and the groove dialog opens for it.
#include "korven/geometry.h"

#include <cstdint>
#include <vector>

namespace olvek {

// True: an outside groove; False: an inside one. Reset at every start of the command.
extern bool gGrooveOD;
// True: the main-spindle side; False: the sub-spindle side. Reset at every start.
extern bool gGrooveHS;

// The types the first pick takes: point, segment, arc, chain element, feature chain.
inline const std::vector<int32_t> kGroovePickFilter{1, 4, 5, 3002, 6};

// False when the host's intersection raised; points is then left as it was.
bool GetIntersection(const korven::Ref<korven::IGeometry> &first,
                     const korven::Ref<korven::IGeometry> &second,
                     std::vector<korven::Ref<korven::IGeoPoint>> &points);
// Decides the groove's side from the far ends of the two elements seen from the corner (a tie
// takes the end point): HS when the first one's far end lies at greater X, OD when the second
// one's lies farther from the axis.
void GetCornerSides(const korven::Ref<korven::IGeoPoint> &corner,
                    const korven::Ref<korven::ICurve> &first,
                    const korven::Ref<korven::ICurve> &second, bool &OD, bool &HS);
double GetDistance(const korven::Ref<korven::IGeoPoint> &a,
                   const korven::Ref<korven::IGeoPoint> &b);

} // namespace olvek
