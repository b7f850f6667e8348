// ISO 286 fits: the limit deviations of shafts and bores, and the transcribed tables themselves.
#include "geometry_tools/mod_welle.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace olvek;

struct FitCase {
    const char *fit;
    double size;
    double upper, lower;
};

std::ostream &operator<<(std::ostream &os, const FitCase &c) {
    return os << '"' << c.fit << "\" at " << c.size;
}

class ShaftFit : public ::testing::TestWithParam<FitCase> {
protected:
    void SetUp() override { InitFitTables(); }
};

TEST_P(ShaftFit, GivesTheShaftsLimitDeviations) {
    const FitCase &c = GetParam();
    double upper = 99, lower = 99;
    GetFitDeviations(c.fit, c.size, upper, lower);
    EXPECT_NEAR(upper, c.upper, 1e-12);
    EXPECT_NEAR(lower, c.lower, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Oracles, ShaftFit,
    ::testing::Values(FitCase{"0", 20, 0, 0}, FitCase{"0", 4000, 0, 0},
                      FitCase{"h 7", 20, 0, -0.021},
                      // 10 is the upper limit of the band above 6 up to 10.
                      FitCase{"h 7", 10, 0, -0.015}, FitCase{"h 7", 10.001, 0, -0.018},
                      FitCase{"k 6", 20, 0.015, 0.002}, FitCase{"j 6", 20, 0.009, -0.004},
                      FitCase{"s 6", 20, 0.048, 0.035}, FitCase{"n 6", 30, 0.028, 0.015},
                      FitCase{"r 6", 100, 0.073, 0.051}, FitCase{"f 7", 50, -0.025, -0.05},
                      FitCase{"g 6", 3, -0.002, -0.008}, FitCase{"g 6", 0, -0.002, -0.008},
                      FitCase{"h 11", 100, 0, -0.22},
                      // A bore fit answers as the shaft of its letter.
                      FitCase{"H 7", 20, 0, -0.021}, FitCase{"h 6", 3150, 0, -0.135},
                      FitCase{"h 6", 3150.5, 0, 0},
                      // Deviation band 560-630, tolerance band 500-630.
                      FitCase{"m 6", 600, 0.07, 0.026}, FitCase{"j 6", 600, 0.044, 0},
                      FitCase{"k 6", 600, 0.044, 0}, FitCase{"h", 20, 0, 0},
                      FitCase{"w 6", 20, 0, 0}, FitCase{"h 19", 20, 0, 0},
                      FitCase{"h  7", 20, 0, 0}, FitCase{"", 20, 0, 0}));

class BoreFit : public ShaftFit {};

// Limit deviations as ISO 286-2 lists them, where the standard's footnotes and gaps part from
// the general rules: js from IT7 to IT11 is made whole
// micrometres by an even tolerance.
INSTANTIATE_TEST_SUITE_P(
    Footnotes, ShaftFit,
    ::testing::Values(FitCase{"j 6", 500, 0.020, -0.020}, FitCase{"k 6", 300, 0.036, 0.004},
                      FitCase{"m 6", 300, 0.052, 0.020}, FitCase{"js 7", 20, 0.010, -0.010},
                      FitCase{"js 8", 40, 0.019, -0.019}, FitCase{"js 9", 20, 0.026, -0.026},
                      FitCase{"js 6", 20, 0.0065, -0.0065}));

TEST_P(BoreFit, FollowsTheHoleRulesOfTheStandard) {
    const FitCase &c = GetParam();
    double upper = 99, lower = 99;
    GetBoreDeviations(c.fit, c.size, upper, lower);
    EXPECT_NEAR(upper, c.upper, 1e-12);
    EXPECT_NEAR(lower, c.lower, 1e-12);
}

// The hole tables of ISO 286-2 at 20 mm, and a few limits of the rules.
INSTANTIATE_TEST_SUITE_P(
    HoleTables, BoreFit,
    ::testing::Values(FitCase{"H 7", 20, 0.021, 0}, FitCase{"G 6", 20, 0.020, 0.007},
                      FitCase{"F 7", 20, 0.041, 0.020}, FitCase{"J 6", 20, 0.008, -0.005},
                      FitCase{"K 6", 20, 0.002, -0.011}, FitCase{"M 6", 20, -0.004, -0.017},
                      FitCase{"N 6", 20, -0.011, -0.024}, FitCase{"R 6", 20, -0.024, -0.037},
                      FitCase{"S 6", 20, -0.031, -0.044},
                      // Up to 3 mm no delta: K7 0/-10, N7 -4/-14, S7 -14/-24.
                      FitCase{"K 7", 3, 0, -0.010}, FitCase{"N 7", 2, -0.004, -0.014},
                      FitCase{"S 7", 3, -0.014, -0.024},
                      // K8 keeps the k deviation of the finer grades; N9 sits on the size;
                      // P8 has no delta.
                      FitCase{"K 8", 20, 0.010, -0.023}, FitCase{"N 9", 20, 0, -0.052},
                      FitCase{"P 8", 20, -0.022, -0.055}, FitCase{"J 7", 100, 0.022, -0.013},
                      FitCase{"J 6", 600, 0, 0}, FitCase{"H 6", 3150.5, 0, 0},
                      FitCase{"0", 20, 0, 0}, FitCase{"W 6", 20, 0, 0}));

// The hole rules to the footnote, at the sizes where they part from the general ones: M6 from
// 250 to 315 mm has ES -9 rather than -11; the bands on each side, and beyond 500 mm where no
// delta is added; J up to 500 mm only; JS from IT7 to IT11 in whole micrometres; N coarser than
// IT8 not up to 1 mm.
INSTANTIATE_TEST_SUITE_P(
    Footnotes, BoreFit,
    ::testing::Values(FitCase{"M 6", 300, -0.009, -0.041}, FitCase{"M 6", 250.001, -0.009, -0.041},
                      FitCase{"M 6", 315, -0.009, -0.041}, FitCase{"M 6", 250, -0.008, -0.037},
                      FitCase{"M 6", 315.001, -0.010, -0.046}, FitCase{"M 6", 450, -0.010, -0.050},
                      FitCase{"M 6", 2, -0.002, -0.008}, FitCase{"M 6", 600, -0.026, -0.070},
                      FitCase{"M 7", 300, 0, -0.052}, FitCase{"K 6", 300, 0.005, -0.027},
                      FitCase{"K 6", 2, 0, -0.006}, FitCase{"K 6", 600, 0, -0.044},
                      FitCase{"N 6", 300, -0.025, -0.057}, FitCase{"N 6", 5, -0.005, -0.013},
                      FitCase{"N 6", 600, -0.044, -0.088}, FitCase{"J 6", 300, 0.025, -0.007},
                      FitCase{"J 6", 500, 0.033, -0.007}, FitCase{"R 6", 300, -0.089, -0.121},
                      FitCase{"R 6", 5, -0.012, -0.020}, FitCase{"S 6", 300, -0.161, -0.193},
                      FitCase{"S 6", 5, -0.016, -0.024}, FitCase{"G 6", 300, 0.049, 0.017},
                      FitCase{"F 7", 300, 0.108, 0.056}, FitCase{"H 11", 300, 0.32, 0},
                      FitCase{"JS 7", 20, 0.010, -0.010}, FitCase{"JS 11", 5, 0.037, -0.037},
                      FitCase{"N 9", 1, 0, 0}, FitCase{"N 9", 2, -0.004, -0.029}));

// -- the transcribed tables --

class FitTables : public ::testing::Test {
protected:
    void SetUp() override { InitFitTables(); }
    static std::size_t column(const std::string &name) {
        for (std::size_t i = 0; i < gDeviationColumns.size(); ++i)
            if (gDeviationColumns[i] == name)
                return i + 1;
        ADD_FAILURE() << name;
        return 0;
    }
};

TEST_F(FitTables, HaveTheirShapeAndBands) {
    ASSERT_EQ(gToleranceGrades.size(), 20u);
    EXPECT_EQ(gToleranceGrades.front(), "01");
    EXPECT_EQ(gToleranceGrades.back(), "18");
    ASSERT_EQ(gDeviationColumns.size(), 31u);
    const double toleranceLimits[] = {3,   6,   10,  18,  30,   50,   80,   120,  180,  250, 315,
                                      400, 500, 630, 800, 1000, 1250, 1600, 2000, 2500, 3150};
    ASSERT_EQ(gToleranceTable.size(), 21u);
    for (std::size_t b = 0; b < 21; ++b) {
        EXPECT_EQ(gToleranceTable[b][0], toleranceLimits[b]);
        EXPECT_EQ(gToleranceTable[b].size(), 21u);
    }
    const double deviationLimits[] = {
        3,   6,   10,   14,   18,   24,   30,   40,   50,   65,   80,   100,  120, 140,
        160, 180, 200,  225,  250,  280,  315,  355,  400,  450,  500,  560,  630, 710,
        800, 900, 1000, 1120, 1250, 1400, 1600, 1800, 2000, 2240, 2500, 2800, 3150};
    ASSERT_EQ(gDeviationTable.size(), 41u);
    for (std::size_t b = 0; b < 41; ++b) {
        EXPECT_EQ(gDeviationTable[b][0], deviationLimits[b]);
        EXPECT_EQ(gDeviationTable[b].size(), 32u);
    }
    // Our own values above 500 mm: IT01 and IT0 to 630 and to 3150, c and v to 560 and 3150.
    EXPECT_EQ(gToleranceTable[13][1], 4.5);
    EXPECT_EQ(gToleranceTable[13][2], 6);
    EXPECT_EQ(gToleranceTable[20][1], 13);
    EXPECT_EQ(gToleranceTable[20][2], 18);
    EXPECT_EQ(gDeviationTable[25][column("c")], -520);
    EXPECT_EQ(gDeviationTable[25][column("v")], 740);
    EXPECT_EQ(gDeviationTable[40][column("c")], -2500);
    EXPECT_EQ(gDeviationTable[40][column("v")], 3900);
}

TEST_F(FitTables, FillingAgainGivesTheSameContents) {
    const auto tolerances = gToleranceTable;
    const auto deviations = gDeviationTable;
    InitFitTables();
    EXPECT_EQ(gToleranceTable, tolerances);
    EXPECT_EQ(gDeviationTable, deviations);
    EXPECT_EQ(gShaftFitList, "0,h 5,h 7,h 11,h 6,g 6,f 7,j 6,k 6,m 6,n 6,r 6,s 6");
    EXPECT_EQ(gBoreFitList, "0,H 5,H 7,H 11,H 6,G 6,F 7,J 6,K 6,M 6,N 6,R 6,S 6");
}

// A slipped digit breaks the growth of the grades within a band or across bands.
TEST_F(FitTables, StandardTolerancesGrowWithGradeAndSize) {
    for (std::size_t b = 0; b < gToleranceTable.size(); ++b) {
        const auto &row = gToleranceTable[b];
        for (std::size_t g = 2; g < row.size(); ++g) {
            EXPECT_GT(row[g], row[g - 1]) << "band " << row[0] << " grade " << g;
            // From IT6 on (column 8) each grade is about 1.6 times the one before.
            if (g >= 8) {
                EXPECT_GE(row[g] / row[g - 1], 1.35) << "band " << row[0] << " grade " << g;
                EXPECT_LE(row[g] / row[g - 1], 1.85) << "band " << row[0] << " grade " << g;
            }
        }
        if (b > 0) {
            for (std::size_t g = 1; g < row.size(); ++g)
                EXPECT_GE(row[g], gToleranceTable[b - 1][g]) << "band " << row[0] << " grade " << g;
        }
    }
}

TEST_F(FitTables, FundamentalDeviationsRiseTowardsTheZeroLineAndAway) {
    const char *upper[] = {"a", "b", "c", "cd", "d", "e", "ef", "f", "fg", "g", "h"};
    const char *lower[] = {"m", "n", "p", "r", "s", "t", "u", "v", "x", "y", "z", "za", "zb", "zc"};
    for (const auto &row : gDeviationTable) {
        double last = -1e9;
        for (const char *c : upper) {
            const double v = row[column(c)];
            if (v == 0 && std::string(c) != "h")
                continue; // an empty cell
            EXPECT_GT(v, last) << "band " << row[0] << " column " << c;
            last = v;
        }
        last = 0;
        for (const char *c : lower) {
            const double v = row[column(c)];
            if (v == 0)
                continue;
            EXPECT_GT(v, last) << "band " << row[0] << " column " << c;
            last = v;
        }
    }
    // Every filled cell of a column grows, or stays, from band to band.
    for (const char *c : lower) {
        for (std::size_t b = 1; b < gDeviationTable.size(); ++b) {
            if (gDeviationTable[b][column(c)] != 0) {
                EXPECT_GE(gDeviationTable[b][column(c)], gDeviationTable[b - 1][column(c)])
                    << "band " << gDeviationTable[b][0] << " column " << c;
            }
        }
    }
}

TEST_F(FitTables, EmptyCellsAreExactlyTheOnesTheStandardLeavesOut) {
    const std::set<std::string> aboveFiveHundred = {"a",  "b", "cd", "ef", "fg", "j5", "j6",
                                                    "j7", "x", "y",  "z",  "za", "zb", "zc"};
    const std::set<std::string> allZero = {"h", "js", "k8-"};
    for (const auto &row : gDeviationTable) {
        const double limit = row[0];
        for (std::size_t c = 0; c < gDeviationColumns.size(); ++c) {
            const std::string &name = gDeviationColumns[c];
            bool empty = allZero.count(name) != 0;
            empty = empty || ((name == "cd" || name == "ef" || name == "fg") && limit > 10);
            empty = empty || (name == "t" && limit <= 24) || (name == "v" && limit <= 14) ||
                    (name == "y" && limit <= 18);
            empty = empty || (limit > 500 && aboveFiveHundred.count(name) != 0);
            // k of IT4 to IT7 is 0 up to 3 mm and above 500 mm in the standard itself.
            empty = empty || (name == "k4-7" && (limit <= 3 || limit > 500));
            EXPECT_EQ(row[c + 1] == 0, empty) << "band " << limit << " column " << name;
        }
    }
}

} // namespace
