#include "geometry_tools/mod_welle.h"

#include "platform/number_format.h"
#include "resources/fit_tables.h"
#include "shell/public.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace olvek {

std::string gShaftFitList;
std::string gBoreFitList;
std::vector<std::string> gToleranceGrades;
std::vector<std::string> gDeviationColumns;
std::vector<std::vector<double>> gToleranceTable;
std::vector<std::vector<double>> gDeviationTable;

namespace {

// Positions in gDeviationColumns.
constexpr std::size_t kColumnH = 10;
constexpr std::size_t kColumnJs = 11;
constexpr std::size_t kColumnJ5 = 12;

// Sizes above 3 mm up to 500 mm get the grade's delta on the holes K to ZC.
constexpr double kDeltaFromSize = 3;
constexpr double kDeltaToSize = 500;
// N coarser than IT8 is not used up to 1 mm.
constexpr double kNoCoarseNToSize = 1;

std::vector<std::vector<double>> readRows(std::string_view text) {
    std::vector<std::vector<double>> rows;
    std::string rest(text);
    while (!rest.empty()) {
        std::string line = SplitFirst(rest, "\n");
        if (line.empty())
            continue;
        std::vector<double> row;
        while (!line.empty())
            row.push_back(platform::parseFixedReal(SplitFirst(line, ",")));
        rows.push_back(std::move(row));
    }
    return rows;
}

// The first band whose upper limit is at or above the size, or null above the last.
const std::vector<double> *bandOf(const std::vector<std::vector<double>> &table, double size) {
    for (const auto &row : table)
        if (row[0] >= size)
            return &row;
    return nullptr;
}

std::ptrdiff_t indexOf(const std::vector<std::string> &names, const std::string &name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : it - names.begin();
}

struct ParsedFit {
    std::string letter; // lower case
    std::string grade;
};

// False for "0" and for a fit without a letter or grade.
bool parseFit(const std::string &fit, ParsedFit &out) {
    if (fit == "0")
        return false;
    std::string rest = fit;
    out.letter = SplitFirst(rest, " ");
    out.grade = rest;
    if (out.letter.empty() || out.grade.empty())
        return false;
    for (auto &c : out.letter)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return true;
}

// The shaft column a letter reads at a grade ("j" and "k" depend on the grade).
std::string shaftColumn(const std::string &letter, double grade) {
    if (letter == "k")
        return grade >= 4 && grade <= 7 ? "k4-7" : "k8-";
    if (letter == "j")
        return grade < 6 ? "j5" : grade == 6 ? "j6" : "j7";
    return letter;
}

struct Lookup {
    double deviation = 0; // micrometres
    double tolerance = 0;
    double previousTolerance = 0; // of the grade below, 0 for the finest
    std::size_t column = 0;
};

bool lookUp(const std::string &column, const std::string &grade, double size, Lookup &out) {
    const auto c = indexOf(gDeviationColumns, column);
    const auto g = indexOf(gToleranceGrades, grade);
    if (c < 0 || g < 0)
        return false;
    const auto *deviations = bandOf(gDeviationTable, size);
    const auto *tolerances = bandOf(gToleranceTable, size);
    if (!deviations || !tolerances)
        return false;
    out.column = static_cast<std::size_t>(c);
    out.deviation = (*deviations)[out.column + 1];
    out.tolerance = (*tolerances)[static_cast<std::size_t>(g) + 1];
    out.previousTolerance = g > 0 ? (*tolerances)[static_cast<std::size_t>(g)] : 0;
    return true;
}

// The table of the holes J: one row per size band up to 500 mm.
const std::vector<std::vector<double>> &holeJRows() {
    static const std::vector<std::vector<double>> rows = readRows(Iso286HoleJRows());
    return rows;
}

// ES of the holes J6, J7 and J8 up to 500 mm, in micrometres.
bool holeJ(double grade, double size, double &upper) {
    if (grade < 6 || grade > 8 || grade != static_cast<int>(grade))
        return false;
    const auto *band = bandOf(holeJRows(), size);
    if (!band)
        return false;
    upper = (*band)[static_cast<std::size_t>(grade) - 5];
    return true;
}

// Half the tolerance of js and JS; from IT7 to IT11 an odd tolerance is first made even
// (downwards), so that the limits are whole micrometres.
double halfOfJs(double grade, double tolerance) {
    if (grade >= 7 && grade <= 11 && tolerance == static_cast<int>(tolerance) &&
        static_cast<int>(tolerance) % 2 != 0)
        return (tolerance - 1) / 2;
    return tolerance / 2;
}

} // namespace

void InitFitTables() {
    gShaftFitList = "0,h 5,h 7,h 11,h 6,g 6,f 7,j 6,k 6,m 6,n 6,r 6,s 6";
    gBoreFitList = "0,H 5,H 7,H 11,H 6,G 6,F 7,J 6,K 6,M 6,N 6,R 6,S 6";
    gToleranceGrades = {"01", "0"};
    for (int grade = 1; grade <= 18; ++grade)
        gToleranceGrades.push_back(std::to_string(grade));
    gToleranceTable = readRows(Iso286ToleranceRows());
    gDeviationColumns = {"a",  "b",  "c",  "cd", "d",    "e",   "ef", "f",  "fg", "g", "h",
                         "js", "j5", "j6", "j7", "k4-7", "k8-", "m",  "n",  "p",  "r", "s",
                         "t",  "u",  "v",  "x",  "y",    "z",   "za", "zb", "zc"};
    gDeviationTable = readRows(Iso286ShaftDeviationRows());
}

void ResetFitTables() {
    gShaftFitList.clear();
    gBoreFitList.clear();
    gToleranceGrades.clear();
    gDeviationColumns.clear();
    gToleranceTable.clear();
    gDeviationTable.clear();
}

void GetFitDeviations(const std::string &fit, double size, double &upper, double &lower) {
    upper = 0;
    lower = 0;
    ParsedFit parsed;
    Lookup found;
    if (!parseFit(fit, parsed))
        return;
    const double grade = platform::parseFixedReal(parsed.grade);
    if (!lookUp(shaftColumn(parsed.letter, grade), parsed.grade, size, found))
        return;
    if (found.column == kColumnJs) {
        // Symmetric about the nominal size, as the standard defines js.
        upper = halfOfJs(grade, found.tolerance) / 1000;
        lower = 0.0 - upper;
    } else if (found.column <= kColumnH) {
        upper = found.deviation / 1000;
        lower = (found.deviation - found.tolerance) / 1000;
    } else if (found.column >= kColumnJ5) {
        lower = found.deviation / 1000;
        upper = (found.deviation + found.tolerance) / 1000;
    }
}

bool FitBeyondTables(const std::string &fit, double size) {
    ParsedFit parsed;
    if (!parseFit(fit, parsed) || gToleranceTable.empty() || gDeviationTable.empty())
        return false;
    return !bandOf(gToleranceTable, size) || !bandOf(gDeviationTable, size);
}

bool BoreFitBeyondItsTable(const std::string &fit, double size) {
    ParsedFit parsed;
    return parseFit(fit, parsed) && parsed.letter == "j" && !bandOf(holeJRows(), size);
}

void GetBoreDeviations(const std::string &fit, double size, double &upper, double &lower) {
    upper = 0;
    lower = 0;
    ParsedFit parsed;
    if (!parseFit(fit, parsed))
        return;
    const double grade = platform::parseFixedReal(parsed.grade);
    const std::string &letter = parsed.letter;
    // K's deviation for the finer grades is the one of k4-7 whatever the grade.
    const std::string column = letter == "k"   ? (grade <= 8 ? "k4-7" : "k8-")
                               : letter == "j" ? "j5"
                                               : letter;
    Lookup found;
    if (!lookUp(column, parsed.grade, size, found))
        return;
    const double it = found.tolerance;
    double es = 0; // micrometres
    if (letter == "j") {
        if (!holeJ(grade, size, es))
            return;
    } else if (found.column == kColumnJs) {
        es = halfOfJs(grade, it);
    } else if (found.column <= kColumnH) {
        es = -found.deviation + it;
    } else {
        const bool deltaSize = size > kDeltaFromSize && size <= kDeltaToSize;
        const double delta = found.tolerance - found.previousTolerance;
        const bool upToP = letter == "k" || letter == "m" || letter == "n";
        if (upToP && grade <= 8)
            es = -found.deviation + (deltaSize ? delta : 0);
        else if (letter == "n" && size <= kNoCoarseNToSize)
            return;
        else if (letter == "n" && size > kDeltaFromSize)
            es = 0; // N coarser than IT8 sits on the nominal size
        else if (!upToP && grade <= 7)
            es = -found.deviation + (deltaSize ? delta : 0);
        else
            es = -found.deviation;
        // The standard's own exception to the delta rule.
        if (letter == "m" && grade == 6 && size > 250 && size <= 315)
            es = -9;
    }
    upper = es / 1000 + 0.0; // never a negative zero
    // JS lies symmetric about the nominal size, also where its tolerance was made even.
    lower = found.column == kColumnJs ? 0.0 - upper : (es - it) / 1000;
}

} // namespace olvek
