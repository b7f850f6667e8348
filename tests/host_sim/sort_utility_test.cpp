// The host maker's sort library on a small grid with two records on one spot, so that each mode
// shows both its order and that ties keep the order they came in.
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "korven/host_classes.h"
#include "korven/sort_utility.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace korven;

namespace {

// The grid, keys by place (key 10 lies on key 2):
//
//   y=20   7   8   9
//   y=10   4   5   6
//   y=0    1  2,10 3
//         x=0 10  20
//
// given in this order:
const std::vector<SortRecord> kGrid = {
    {10, 10, 5, {}}, {20, 20, 9, {}}, {10, 0, 10, {}}, {0, 0, 1, {}},   {0, 20, 7, {}},
    {20, 0, 3, {}},  {10, 20, 8, {}}, {10, 0, 2, {}},  {20, 10, 6, {}}, {0, 10, 4, {}},
};

std::vector<int32_t> keys(const std::vector<SortRecord> &records) {
    std::vector<int32_t> k;
    for (const auto &r : records)
        k.push_back(r.Key);
    return k;
}

class SortLibrary : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();
    Ref<ISortUtility> sorter = createObject<ISortUtility>(kClassSortUtility);
};

TEST_F(SortLibrary, EachModeOrdersTheGridAndKeepsTies) {
    const double deg90 = 90 * 3.14159265358979 / 180;
    struct Case {
        const char *name;
        std::function<void(ISortUtility &, std::vector<SortRecord> &)> sort;
        std::vector<int32_t> expected;
    } cases[] = {
        // From key 5 at (10, 10): of the four records 10 away the first given (10), then 2 on
        // the same spot, then 1 before 3 (given first) ...
        {"shortest way from the first record",
         [](auto &s, auto &r) { s.SortShortestWay(r, 0); },
         {5, 10, 2, 1, 4, 7, 8, 9, 6, 3}},
        {"shortest way from record 3 (key 1)",
         [](auto &s, auto &r) { s.SortShortestWay(r, 3); },
         {1, 10, 2, 5, 8, 9, 6, 3, 4, 7}},
        {"reference (0, 0) near to far",
         [](auto &s, auto &r) { s.SortByReference(r, 0, 0, true); },
         {1, 10, 2, 4, 5, 7, 3, 8, 6, 9}},
        {"reference (0, 0) far to near",
         [](auto &s, auto &r) { s.SortByReference(r, 0, 0, false); },
         {9, 8, 6, 7, 3, 5, 10, 2, 4, 1}},
        {"X small to big",
         [](auto &s, auto &r) { s.SortByCoordinate(r, true, true); },
         {1, 7, 4, 5, 10, 8, 2, 9, 3, 6}},
        {"Y big to small",
         [](auto &s, auto &r) { s.SortByCoordinate(r, false, false); },
         {9, 7, 8, 5, 6, 4, 10, 1, 3, 2}},
        // Rows of 10 from the lower left: a record on a row's top border (y = 10) is the next
        // row's.
        {"rows from the lower left",
         [](auto &s, auto &r) { s.SortZigZagHorizontal(r, 10, krvSortCornerLowerLeft); },
         {1, 10, 2, 3, 6, 5, 4, 7, 8, 9}},
        {"rows from the upper right",
         [](auto &s, auto &r) { s.SortZigZagHorizontal(r, 10, krvSortCornerUpperRight); },
         {9, 8, 7, 4, 5, 6, 3, 10, 2, 1}},
        {"rows 20 high from the lower left",
         [](auto &s, auto &r) { s.SortZigZagHorizontal(r, 20, krvSortCornerLowerLeft); },
         {1, 4, 5, 10, 2, 3, 6, 9, 8, 7}},
        {"columns from the lower left",
         [](auto &s, auto &r) { s.SortZigZagVertical(r, 10, krvSortCornerLowerLeft); },
         {1, 4, 7, 8, 5, 10, 2, 3, 6, 9}},
        {"columns from the upper left",
         [](auto &s, auto &r) { s.SortZigZagVertical(r, 10, krvSortCornerUpperLeft); },
         {7, 4, 1, 10, 2, 5, 8, 9, 6, 3}},
        {"columns from the lower right",
         [](auto &s, auto &r) { s.SortZigZagVertical(r, 10, krvSortCornerLowerRight); },
         {3, 6, 9, 8, 5, 10, 2, 1, 4, 7}},
        // The sort dialog's design angles 90 and 0: bands across Y run along X, as rows.
        {"vector V1 at 90 degrees, V2 at 0",
         [deg90](auto &s, auto &r) {
             s.SortZigZagVector(r, 10, std::cos(deg90), std::sin(deg90), 1, 0);
         },
         {1, 10, 2, 3, 6, 5, 4, 7, 8, 9}},
        {"vector V1 along X, V2 along Y: columns",
         [](auto &s, auto &r) { s.SortZigZagVector(r, 10, 2, 0, 0, 3); },
         {1, 4, 7, 8, 5, 10, 2, 3, 6, 9}},
        // V2 against X: each band runs from the right first.
        {"vector V1 along Y, V2 against X",
         [](auto &s, auto &r) { s.SortZigZagVector(r, 10, 0, 1, -1, 0); },
         {3, 10, 2, 1, 4, 5, 6, 9, 8, 7}},
    };
    for (const auto &c : cases) {
        auto records = kGrid;
        c.sort(*sorter, records);
        EXPECT_EQ(keys(records), c.expected) << c.name;
        for (const auto &r : records) { // each record travels whole
            auto given = std::find_if(kGrid.begin(), kGrid.end(),
                                      [&](const SortRecord &g) { return g.Key == r.Key; });
            ASSERT_NE(given, kGrid.end()) << c.name;
            EXPECT_TRUE(given->X == r.X && given->Y == r.Y) << c.name << ": key " << r.Key;
        }
    }
}

TEST_F(SortLibrary, ArgumentsItCannotSortByFailAndChangeNothing) {
    struct Case {
        const char *name;
        std::function<void(ISortUtility &, std::vector<SortRecord> &)> sort;
    } cases[] = {
        {"band width 0",
         [](auto &s, auto &r) { s.SortZigZagHorizontal(r, 0, krvSortCornerLowerLeft); }},
        {"negative band width", [](auto &s, auto &r) { s.SortZigZagVector(r, -5, 0, 1, 1, 0); }},
        {"corner 4", [](auto &s, auto &r) { s.SortZigZagVertical(r, 10, 4); }},
        {"V1 of no length", [](auto &s, auto &r) { s.SortZigZagVector(r, 10, 0, 0, 1, 0); }},
        {"start past the last record", [](auto &s, auto &r) { s.SortShortestWay(r, 10); }},
        {"negative start", [](auto &s, auto &r) { s.SortShortestWay(r, -1); }},
        {"a position that is not a number",
         [](auto &s, auto &r) {
             r[4].Y = std::nan("");
             s.SortByCoordinate(r, true, true);
         }},
    };
    for (const auto &c : cases) {
        auto records = kGrid;
        try {
            c.sort(*sorter, records);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const HostError &e) {
            EXPECT_EQ(e.number(), static_cast<int32_t>(0x80070057)) << c.name; // E_INVALIDARG
        }
        EXPECT_EQ(keys(records), keys(kGrid)) << c.name;
    }
}

// Many records on few spots and in lines: the shortest way must be the one a walk over all
// records finds, taking of equally near ones the one given first.
TEST_F(SortLibrary, TheShortestWayIsTheNearestNeighbourWalkWithTiesToTheFirstGiven) {
    std::vector<SortRecord> records;
    uint32_t seed = 7;
    for (int32_t key = 1; key <= 400; ++key) {
        seed = seed * 1103515245u + 12345u;
        const double x = (seed >> 16) % 12, y = key % 3 == 0 ? 0 : (seed >> 8) % 7;
        records.push_back({x * 2.5, y, key, {}});
    }
    for (int32_t start : {0, 199, 399}) {
        std::vector<SortRecord> left = records, walk;
        walk.push_back(left[static_cast<std::size_t>(start)]);
        left.erase(left.begin() + start);
        while (!left.empty()) {
            std::size_t best = 0;
            auto distance = [&](const SortRecord &r) {
                return std::hypot(r.X - walk.back().X, r.Y - walk.back().Y);
            };
            for (std::size_t i = 1; i < left.size(); ++i)
                if (distance(left[i]) < distance(left[best]))
                    best = i;
            walk.push_back(left[best]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
        }
        auto sorted = records;
        sorter->SortShortestWay(sorted, start);
        EXPECT_EQ(keys(sorted), keys(walk)) << "from " << start;
    }
}

TEST_F(SortLibrary, NoRecordsOrOneAreSortedAsTheyAre) {
    std::vector<SortRecord> none;
    sorter->SortShortestWay(none, 0);
    sorter->SortZigZagHorizontal(none, 10, krvSortCornerUpperLeft);
    EXPECT_TRUE(none.empty());
    std::vector<SortRecord> one = {{3, 4, 7, {}}};
    sorter->SortZigZagVector(one, 10, 0, 1, 1, 0);
    sorter->SortByReference(one, 100, 100, false);
    EXPECT_EQ(keys(one), std::vector<int32_t>{7});
}

} // namespace
