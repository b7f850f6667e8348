/*
 * Embeds three ISO 286 tables as text, taken from include files when compiled, and hands out views
 * of them. The views point to static storage and stay valid for the module's life.
 */
#include "resources/fit_tables.h"

namespace olvek {

namespace {

constexpr std::string_view kToleranceRows =
#include "resources/iso286_tolerances.inc"
    ;
constexpr std::string_view kShaftDeviationRows =
#include "resources/iso286_shaft_deviations.inc"
    ;
constexpr std::string_view kHoleJRows =
#include "resources/iso286_hole_j.inc"
    ;

} // namespace

std::string_view Iso286ToleranceRows() {
    return kToleranceRows;
}

std::string_view Iso286ShaftDeviationRows() {
    return kShaftDeviationRows;
}

std::string_view Iso286HoleJRows() {
    return kHoleJRows;
}

} // namespace olvek
