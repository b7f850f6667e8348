// The toolbar layout of a profile: what a save writes and in which order, and how a load shows
// and places the toolbars again.
#include "profiles/frm_toolbar.h"

#include "tests/profiles/profile_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace profiletest;
using olvek::frmToolbar;
using olvek::ToolbarLayoutEntry;

namespace {

// Key under which a save writes the toolbar rows of profile A; entry() writes rows here and the
// save tests read them back from here.
const std::string kLayout = kProfiles + "A\\Toolbars";

// One table row: toolbar rows in the host's order and the names they must come out in once sorted.
struct SortCase {
    const char *what;
    std::vector<ToolbarLayoutEntry> rows; // in the host's order
    std::vector<std::string> sorted;      // the names, as saved
};

// Each case has rows that differ in a single key, so it isolates one rule. For example, with code
// 1, tops "10" and "9" compare as text, where "9" is the greater, so descending puts b first.
TEST(ToolbarLayoutSort, OrdersByPositionThenByEachCodesKeys) {
    const SortCase cases[] = {
        {"code 1: tops descending as text",
         {{"a", "1", "10", "0"}, {"b", "1", "9", "0"}},
         {"b", "a"}},
        {"code 4: tops ascending as numbers",
         {{"a", "4", "10", "0"}, {"b", "4", "9", "0"}},
         {"b", "a"}},
        {"code 2: lefts ascending as text",
         {{"a", "2", "0", "9"}, {"b", "2", "0", "10"}},
         {"b", "a"}},
        {"code 3: lefts ascending as numbers",
         {{"a", "3", "0", "10"}, {"b", "3", "0", "9"}},
         {"b", "a"}},
        {"code 1: equal tops, lefts ascending",
         {{"a", "1", "5", "30"}, {"b", "1", "5", "20"}},
         {"b", "a"}},
        {"positions as text, a minus first",
         {{"a", "4", "0", "0"}, {"b", "0", "0", "0"}, {"c", "1", "0", "0"}},
         {"b", "c", "a"}},
        {"code 0 keeps the host's order",
         {{"a", "0", "9", "9"}, {"b", "0", "1", "1"}, {"c", "0", "5", "5"}},
         {"a", "b", "c"}},
        {"equal rows keep the host's order",
         {{"a", "1", "5", "5"}, {"b", "1", "5", "5"}},
         {"a", "b"}},
    };
    for (const SortCase &c : cases) {
        // A blank row at index 0: the sort is given the range 1..n, so the blank lies outside it
        // and the names are read from index 1 on.
        std::vector<ToolbarLayoutEntry> rows(1);
        rows.insert(rows.end(), c.rows.begin(), c.rows.end());
        // The bounds are inclusive: for three rows the range is 1..3.
        frmToolbar::SortToolbarEntries(rows, 1, static_cast<int32_t>(c.rows.size()));
        std::vector<std::string> names;
        for (std::size_t i = 1; i < rows.size(); ++i)
            names.push_back(rows[i].Name);
        EXPECT_EQ(names, c.sorted) << c.what;
    }
}

// The order a neighbour-swap sort gives, narrowing each pass to its last exchange: the order the
// saved rows must keep, ties included.
void neighbourSwapSort(std::vector<ToolbarLayoutEntry> &rows, int32_t first, int32_t last) {
    // Each pass ends with every row past its last exchange already in place, so the next pass
    // stops there. When a pass makes no exchange, swapped stays 0 and the loop ends.
    while (last > 0) {
        int32_t swapped = 0;
        // Compares each row with the next one up to last, so last is an inclusive index. Rows tie
        // whenever ToolbarEntryOutOfOrder is false for them, and tied rows are never exchanged.
        for (int32_t k = first; k <= last - 1; ++k)
            if (frmToolbar::ToolbarEntryOutOfOrder(rows, k, k + 1)) {
                std::swap(rows[static_cast<std::size_t>(k)], rows[static_cast<std::size_t>(k + 1)]);
                swapped = k;
            }
        // Example: for first=1 and last=5 with the last exchange at k=3, rows 4 and 5 are settled
        // and the next pass runs k=1..2.
        last = swapped;
    }
}

// 400 random tables are checked against the reference sort above. The fixed seed makes each run
// draw the same tables.
TEST(ToolbarLayoutSort, GivesTheNeighbourSwapOrderOnRandomRowsWithTies) {
    // Rows as a save reads them (decimal texts), from few values so that keys tie often, and with
    // the texts whose order differs from the numbers' (10 before 9, a minus first).
    std::mt19937 random(35);
    // Picks one of the listed numbers at random and returns it as decimal text, as a saved row
    // holds it.
    auto among = [&](std::initializer_list<int> values) {
        auto it = values.begin();
        std::advance(it, std::uniform_int_distribution<int>(0, int(values.size()) - 1)(random));
        return std::to_string(*it);
    };
    for (int trial = 0; trial < 400; ++trial) {
        // The first 50 trials stay small (0 to 6 rows) and the rest go up to 60. With n=0 the
        // range is 1..0, and neither sort may touch the table.
        const int n = std::uniform_int_distribution<int>(0, trial < 50 ? 6 : 60)(random);
        std::vector<ToolbarLayoutEntry> rows(1);
        for (int i = 0; i < n; ++i)
            rows.push_back({"bar" + std::to_string(i), among({-1, 0, 1, 2, 3, 4, 10}),
                            among({-20, -3, 0, 3, 9, 10, 40000}), among({-3, 0, 9, 10, 25})});
        // Sometimes only a stretch of the table, as the routine allows.
        const int first = n > 4 && trial % 3 == 0 ? 2 : 1;
        // With last = n-1 the final row lies outside the range and must stay where it is.
        const int last = n > 4 && trial % 5 == 0 ? n - 1 : n;
        auto expected = rows;
        neighbourSwapSort(expected, first, last);
        frmToolbar::SortToolbarEntries(rows, first, last);
        // Every row is compared, including row 0 and rows outside the stretch, so the sort may
        // move only rows inside first..last.
        for (std::size_t i = 0; i < rows.size(); ++i)
            ASSERT_TRUE(rows[i].Name == expected[i].Name &&
                        rows[i].Position == expected[i].Position &&
                        rows[i].Top == expected[i].Top && rows[i].Left == expected[i].Left)
                << "trial " << trial << " row " << i << ": " << rows[i].Name << " where "
                << expected[i].Name << " belongs";
    }
}

// The arguments to place are position, left and top, as the expected rows show. Geometry and
// Standard share position 1, and code 1 sorts tops descending as text, so top "9" comes before
// "10". Position "2" sorts after "1", so the add-in's own toolbar comes last.
TEST(ToolbarLayoutSave, WritesTheVisibleToolbarsSortedAndNothingElse) {
    ProfileSession p;
    p.bar("Standard")->place(1, 0, 10);
    p.bar("Geometry")->place(1, 200, 9);
    // A hidden toolbar gets no row.
    p.bar("Machining")->setVisible(false);
    p.s->toolbar()->place(2, -5, 40000);
    // A key left by an earlier save. The last assertion expects Toolbars to be the only subkey, so
    // the save must remove this one.
    writeRegistryText(kProfiles + "A\\CArcs", "Color", "1"); // from an earlier save
    auto form = platform::makeForm<frmToolbar>();
    form->Save_Profil("A");
    // Four values per toolbar, numbered from 1 in sorted order: Name, Position, top and left.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Toolbar1-Name", "Geometry"},
        {"Toolbar1-Position", "1"},
        {"Toolbar1-top", "9"},
        {"Toolbar1-left", "200"},
        {"Toolbar2-Name", "Standard"},
        {"Toolbar2-Position", "1"},
        {"Toolbar2-top", "10"},
        {"Toolbar2-left", "0"},
        {"Toolbar3-Name", "Olvek-Tools"},
        {"Toolbar3-Position", "2"},
        {"Toolbar3-top", "40000"},
        {"Toolbar3-left", "-5"}};
    std::vector<std::pair<std::string, std::string>> written;
    // Values are read in the registry's order, so the comparison checks the order of the writes as
    // well as their content.
    for (const auto &v : registryValues(kLayout)) {
        written.emplace_back(v.name, v.text);
        EXPECT_EQ(v.type, platform::REG_SZ);
    }
    EXPECT_EQ(written, expected);
    EXPECT_EQ(registrySubKeys(kProfiles + "A"), std::vector<std::string>{"Toolbars"});
}

// With every toolbar hidden, key A still exists but holds nothing. The stale Toolbars row written
// below goes away together with its key.
TEST(ToolbarLayoutSave, NoVisibleToolbarLeavesTheProfileKeyEmpty) {
    ProfileSession p;
    for (const auto &bar : p.s->host->commandBars()->bars())
        bar->setVisible(false);
    writeRegistryText(kLayout, "Toolbar1-Name", "Standard");
    platform::makeForm<frmToolbar>()->Save_Profil("A");
    EXPECT_TRUE(registryKeyExists(kProfiles + "A"));
    EXPECT_TRUE(registrySubKeys(kProfiles + "A").empty());
    EXPECT_TRUE(registryValues(kProfiles + "A").empty());
}

// Writes row i of the layout: its four values under Toolbars, all as text.
void entry(int i, const std::string &name, const std::string &position, const std::string &top,
           const std::string &left) {
    const std::string n = "Toolbar" + std::to_string(i);
    writeRegistryText(kLayout, n + "-Name", name);
    writeRegistryText(kLayout, n + "-Position", position);
    writeRegistryText(kLayout, n + "-top", top);
    writeRegistryText(kLayout, n + "-left", left);
}

// Keeps the host calls that start with "IBar." but drops those that start with "IBar.Visible =
// False". The expected lists below therefore show only what the load does to the toolbars it
// shows.
std::vector<std::string> barCalls(const std::vector<std::string> &calls) {
    std::vector<std::string> result;
    for (const auto &c : calls)
        if (c.rfind("IBar.", 0) == 0 && c.rfind("IBar.Visible = False", 0) != 0)
            result.push_back(c);
    return result;
}

// For each row in turn the load makes these calls: show, Prepare(1, 1), set the position (except
// for code 0), read and set the coordinates, then show again. Geometry starts at position 3, so
// the last assertion shows that the load moved it to 2.
TEST(ToolbarLayoutLoad, ShowsAndPlacesTheSavedToolbarsInTheirOrder) {
    ProfileSession p;
    p.bar("Standard")->place(1, 0, 0);
    p.bar("Geometry")->place(3, 70, 0);
    entry(1, "Standard", "1", "0", "300");     // top as it is: only the left is set
    entry(2, "Geometry", "2", "120.5", "8.5"); // halves to even: top 120, left 8
    entry(3, "Machining", "0", "1", "1");      // shown where the host has it
    platform::makeForm<frmToolbar>()->Load_Profil("A");
    const std::vector<std::string> expected = {
        "IBar.Visible = True", "IBar.Prepare(1, 1)", "IBar.Position = 1", "IBar.Left",
        "IBar.Left = 300", "IBar.Top", "IBar.Visible = True",
        // code 2: top before left
        "IBar.Visible = True", "IBar.Prepare(1, 1)", "IBar.Position = 2", "IBar.Top",
        "IBar.Top = 120", "IBar.Left", "IBar.Left = 8", "IBar.Visible = True",
        // code 0: no position, no coordinates
        "IBar.Visible = True", "IBar.Prepare(1, 1)", "IBar.Visible = True"};
    EXPECT_EQ(barCalls(p.calls()), expected);
    // The add-in's own toolbar is not named in the profile and ends hidden.
    EXPECT_FALSE(p.s->toolbar()->visible()); // not named by the profile
    EXPECT_EQ(p.bar("Geometry")->position(), 2);
}

// Rows 1 and 3 exist but row 2 does not, so reading stops after row 1 and Standard stays hidden.
// The values 40000 and -70000 lie outside -32768..32767 and must come back whole.
TEST(ToolbarLayoutLoad, StopsAtAGapAndReadsCoordinatesBeyond16Bits) {
    ProfileSession p;
    entry(1, "Geometry", "4", "40000", "-70000");
    entry(3, "Standard", "1", "0", "0");
    platform::makeForm<frmToolbar>()->Load_Profil("A");
    EXPECT_TRUE(p.bar("Geometry")->visible());
    EXPECT_EQ(p.bar("Geometry")->top(), 40000);
    EXPECT_EQ(p.bar("Geometry")->left(), -70000);
    EXPECT_FALSE(p.bar("Standard")->visible());
    EXPECT_FALSE(p.bar("Machining")->visible());
}

TEST(ToolbarLayoutLoad, NamesAToolbarTheHostNoLongerHasAndGoesOn) {
    ProfileSession p;
    entry(1, "standard", "1", "0", "0"); // differs in case only
    entry(2, "Machining", "1", "0", "0");
    // The scripted user answers OK to the box, whose text must match exactly. The load then goes
    // on and shows Machining, the second row.
    p.ui().expectMsgBox(platform::vbOK, "Toolbar standarddoes not exist!");
    platform::makeForm<frmToolbar>()->Load_Profil("A");
    EXPECT_FALSE(p.bar("Standard")->visible());
    EXPECT_TRUE(p.bar("Machining")->visible());
}

// Saved as REG_SZ, the name is stored as written. The load then finds the same toolbar and shows
// no message box.
TEST(ToolbarLayoutRoundTrip, ANameWithPercentSignsComesBackAsItStands) {
    ProfileSession p;
    p.s->host->commandBars()->Add("Tools %USER% bar");
    p.bar("Tools %USER% bar")->place(1, 5, 5);
    auto form = platform::makeForm<frmToolbar>();
    form->Save_Profil("A");
    EXPECT_EQ(registryValues(kLayout).front().type, platform::REG_SZ);
    form->Load_Profil("A");
    EXPECT_TRUE(p.bar("Tools %USER% bar")->visible());
    EXPECT_TRUE(p.ui().messageBoxes().empty());
}

} // namespace
