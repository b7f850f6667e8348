#pragma once
// The ISO 286-1 tables as compiled-in text: rows separated by line feeds, values by commas, the
// band's upper limit in millimetres first.
#include <string_view>

namespace olvek {

// 21 bands up to 3150 mm: IT01, IT0, IT1 ... IT18.
std::string_view Iso286ToleranceRows();
// 41 bands up to 3150 mm: the 31 columns a ... zc of the shafts' fundamental deviations.
std::string_view Iso286ShaftDeviationRows();
// 13 bands up to 500 mm: ES of the holes J6, J7, J8.
std::string_view Iso286HoleJRows();

} // namespace olvek
