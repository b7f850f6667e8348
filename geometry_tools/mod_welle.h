#pragma once
// ISO 286 fits: the tables of standard tolerances and fundamental deviations, the fits the shaft
// generator offers, and the limit deviations of a fit at a nominal size.
#include <string>
#include <vector>

namespace olvek {

// The offered fits, comma-separated, "0" (no tolerance) first.
extern std::string gShaftFitList;
extern std::string gBoreFitList;
// "01", "0", "1" ... "18": the columns of gToleranceTable after the band limit.
extern std::vector<std::string> gToleranceGrades;
// "a" ... "zc": the columns of gDeviationTable after the band limit.
extern std::vector<std::string> gDeviationColumns;
// One row per size band in ascending order: the band's upper limit in mm, then one value in
// micrometres per grade (gToleranceTable) or per column (gDeviationTable).
extern std::vector<std::vector<double>> gToleranceTable;
extern std::vector<std::vector<double>> gDeviationTable;

// Fills the lists and tables; filling them again gives the same contents.
void InitFitTables();
// Empties them, as before the first load of the dialog.
void ResetFitTables();

// The shaft's upper and lower deviation in mm of a fit such as "h 7" at a nominal size in mm. A
// bore fit ("H 7") answers as the shaft of the same letter. Whatever cannot be resolved (no
// tolerance "0", an unknown letter or grade, a size above 3150 mm, a class the standard does not
// define at that size) gives 0 and 0.
void GetFitDeviations(const std::string &fit, double size, double &upper, double &lower);

// Whether the fit, other than "0", is asked at a size above the tables' last band, where it
// has no deviations (above 3150 mm).
bool FitBeyondTables(const std::string &fit, double size);
// Whether a bore fit J is asked above the last band of its own table (500 mm), where it has no
// deviations either.
bool BoreFitBeyondItsTable(const std::string &fit, double size);

// The bore's upper (ES) and lower (EI) deviation in mm of a fit such as "K 6", derived from the
// shafts' deviations by the rules of ISO 286-1 (J from the standard's own column, K to ZC with
// the grade's delta where the standard adds it, and the standard's exceptions to both).
// Unresolvable fits give 0 and 0, as above.
void GetBoreDeviations(const std::string &fit, double size, double &upper, double &lower);

} // namespace olvek
