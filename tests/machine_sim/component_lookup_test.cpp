// Finding the setup's components by name and switching the machine model's display items.
#include "tests/machine_sim/fixture_machines.h"

#include "machine_sim/component_lookup.h"
#include "tests/shell/addin_session.h"

#include <gtest/gtest.h>

using namespace machinesimtest;
using olvek::ComponentNameMatches;

namespace {

struct MatchCase {
    const char *component;
    const char *pattern;
    int32_t mode;
    bool matches;
};

class NameMatch : public ::testing::TestWithParam<MatchCase> {};

// The mode is passed as a plain integer, so the out-of-range values 0 and 6 reach the function
// unchanged.
TEST_P(NameMatch, ByMode) {
    const MatchCase &c = GetParam();
    EXPECT_EQ(ComponentNameMatches(c.component, c.pattern, c.mode), c.matches)
        << c.component << " / " << c.pattern << " / " << c.mode;
}

// Contains, NoCase, EndsWith and StartsWith all ignore case, and only Exact keeps it. For EndsWith
// and StartsWith, a pattern at least as long as the name must equal the whole name: "vice" against
// "VICE" matches, while "Vice" against "MyVice" does not. Case folding also covers "Ä" and "ä".
INSTANTIATE_TEST_SUITE_P(Modes, NameMatch,
                         ::testing::Values(
                             // Contains, ignoring case.
                             MatchCase{"Vice_1", "vice", olvek::eMatchContains, true},
                             MatchCase{"SubVICE", "vice", olvek::eMatchContains, true},
                             MatchCase{"Clamp", "vice", olvek::eMatchContains, false},
                             // Exact: with case.
                             MatchCase{"Vice_1", "vice", olvek::eMatchExact, false},
                             MatchCase{"vice", "vice", olvek::eMatchExact, true},
                             MatchCase{"VICE", "vice", olvek::eMatchExact, false},
                             // Equal ignoring case.
                             MatchCase{"VICE", "vice", olvek::eMatchNoCase, true},
                             MatchCase{"Vice_1", "vice", olvek::eMatchNoCase, false},
                             // The last or first characters, ignoring case.
                             MatchCase{"Fix_Station#1", "STATION#1", olvek::eMatchEndsWith, true},
                             MatchCase{"Fix_Station#10", "Station#1", olvek::eMatchEndsWith, false},
                             MatchCase{"Fix_Station#1", "FIX", olvek::eMatchStartsWith, true},
                             MatchCase{"Fix_Station#1", "Station", olvek::eMatchStartsWith, false},
                             // A pattern longer than the name compares the whole name.
                             MatchCase{"Vice", "MyVice", olvek::eMatchEndsWith, false},
                             MatchCase{"Vice", "ViceJaw", olvek::eMatchStartsWith, false},
                             MatchCase{"vice", "VICE", olvek::eMatchEndsWith, true},
                             // An empty name or pattern, or a mode outside 1 to 5, matches nothing.
                             MatchCase{"Vice", "", olvek::eMatchContains, false},
                             MatchCase{"", "Vice", olvek::eMatchContains, false},
                             MatchCase{"Vice", "Vice", 0, false},
                             MatchCase{"Vice", "Vice", 6, false},
                             // Accented letters fold too.
                             MatchCase{"Spannbacke_Ä", "_ä", olvek::eMatchEndsWith, true}));

using ComponentLookup = FixtureSim;

// Every display item carrying the exact name is changed: both "Vice" items, in the order Active,
// Visible, Shift, item after item. Active and visible both take the passed flag, here false, and
// "Clamp" stays shown and unshifted.
TEST_F(ComponentLookup, EveryItemOfTheNameIsSetActiveFirstThenVisibleThenShifted) {
    auto d = MillSetup(1);
    d.machineModel.displayItems = {DisplayItem("Vice"), DisplayItem("Clamp"), DisplayItem("Vice")};
    open(d);
    host->core().clearCalls();
    EXPECT_TRUE(olvek::SetDisplayItemState("Vice", false, vector(1, 2, 3), model()));
    for (auto *i : items("Vice")) {
        EXPECT_FALSE(i->active);
        EXPECT_FALSE(i->visible);
        EXPECT_EQ(i->shift, (hostsim::Xyz{1, 2, 3}));
    }
    EXPECT_TRUE(shown("Clamp"));
    EXPECT_EQ(item("Clamp").shift, (hostsim::Xyz{}));
    // Two shifts, one for each "Vice" item, prove that the second item with the name is not
    // skipped.
    EXPECT_EQ(count("ISimDisplayShift.Shift"), 2);
    EXPECT_TRUE(shelltest::callsInOrder(host->core().calls(),
                                        {"ISimDisplayItem.Active", "ISimDisplayItem.Visible",
                                         "ISimDisplayShift.Shift", "ISimDisplayItem.Active",
                                         "ISimDisplayItem.Visible", "ISimDisplayShift.Shift"}));
    // The name is compared with case.
    EXPECT_FALSE(olvek::SetDisplayItemState("vice", true, vector(0, 0, 0), model()));
}

// A mill setup is walked in three groups: unit assembly, then parts, then machine assembly.
// Matching components are hidden and shifted, and "Clamp" and "Cover" stay shown because "VICE" is
// not in their names.
TEST_F(ComponentLookup, MillGroupsUnitThenPartsThenMachine) {
    auto d = MillSetup(1, {"Table_Vice"}, {"Vice_Jaw", "Clamp"}, {"Cover", "ViceBase"});
    d.machineModel.displayItems = DisplayItems({"Table_Vice", "Vice_Jaw", "Clamp", "Cover"});
    open(d);
    host->core().clearCalls();
    EXPECT_TRUE(olvek::ShowMatchingComponents("VICE", false, vector(0, 0, 1), olvek::eMatchContains,
                                              model()));
    EXPECT_FALSE(shown("Table_Vice"));
    EXPECT_FALSE(shown("Vice_Jaw"));
    EXPECT_TRUE(shown("Clamp"));
    EXPECT_TRUE(shown("Cover"));
    // ViceBase matches but has no display item: nothing happens to it.
    EXPECT_TRUE(shelltest::callsInOrder(
        host->core().calls(),
        {"IMillSetup.UnitAssembly", "IMillSetup.Parts", "IMillSetup.MachineAssembly"}));
}

// When the parts group fails, the unit group has already been handled, so Vice_Unit is hidden.
// Vice_Part and Vice_Machine keep their state, and the HostError reaches the caller.
TEST_F(ComponentLookup, AGroupThatFailsEndsTheWalkAfterTheGroupsBeforeIt) {
    auto d = MillSetup(1, {"Vice_Unit"}, {"Vice_Part"}, {"Vice_Machine"});
    d.machineModel.displayItems = DisplayItems({"Vice_Unit", "Vice_Part", "Vice_Machine"});
    open(d);
    host->core().failOn("IMillSetup.Parts");
    EXPECT_THROW(olvek::ShowMatchingComponents("vice", false, vector(0, 0, 0),
                                               olvek::eMatchContains, model()),
                 korven::HostError);
    EXPECT_EQ(visibility({"Vice_Unit", "Vice_Part", "Vice_Machine"}),
              (std::vector<bool>{false, true, true}));
}

// A lathe setup is walked as parts, each spindle's assembly, each turret's assembly, then the
// machine assembly.
TEST_F(ComponentLookup, LatheGroupsPartsSpindlesTurretsThenMachine) {
    // The same name in every group names one display item, which is set once: one shift.
    auto d = LatheSetup({{"Jaw"}, {"Jaw"}}, {Turret(1, 4, 1, {"Jaw"}), Turret(2, 4, 1, {"Jaw"})},
                        {"Jaw"}, {"Jaw"});
    d.machineModel.displayItems = {DisplayItem("Jaw")};
    open(d);
    host->core().clearCalls();
    EXPECT_TRUE(
        olvek::ShowMatchingComponents("jaw", true, vector(1, 0, 0), olvek::eMatchNoCase, model()));
    // The shift is (1, 0, 0), not a sum of several, which confirms the single display item was
    // changed only once.
    EXPECT_EQ(item("Jaw").shift, (hostsim::Xyz{1, 0, 0}));
    EXPECT_TRUE(shelltest::callsInOrder(host->core().calls(),
                                        {"ILatheSetup.Parts", "ISpindle.Assembly",
                                         "ISpindle.Assembly", "ITurret.Assembly",
                                         "ITurret.Assembly", "ILatheSetup.MachineAssembly"}));
}

// Each case returns false and leaves "Vice" shown and unshifted. The "other setup kind" case uses
// kind 3, whose components are not walked even though "Vice" would match.
TEST_F(ComponentLookup, NothingMatchesNothingChanges) {
    struct Case {
        const char *name;
        const char *pattern;
        int32_t mode;
        int32_t setupKind;
    };
    const Case cases[] = {
        {"empty pattern", "", olvek::eMatchContains, 1},
        {"mode 0", "Vice", 0, 1},
        {"mode 6", "Vice", 6, 1},
        {"exact with other case", "vice", olvek::eMatchExact, 1},
        {"no component of that name", "Clamp", olvek::eMatchContains, 1},
        {"other setup kind", "Vice", olvek::eMatchContains, 3},
    };
    for (const Case &c : cases) {
        auto d = MillSetup(1, {"Vice"}, {"Clamp_NoItem"});
        d.machineSetupType = c.setupKind;
        d.machineModel.displayItems = {DisplayItem("Vice")};
        open(d);
        EXPECT_FALSE(
            olvek::ShowMatchingComponents(c.pattern, false, vector(5, 5, 5), c.mode, model()))
            << c.name;
        EXPECT_TRUE(shown("Vice")) << c.name;
        EXPECT_EQ(item("Vice").shift, (hostsim::Xyz{})) << c.name;
    }
}

// A null model is harmless while nothing matches. It causes a HostError as soon as a matching
// display item has to be changed.
TEST_F(ComponentLookup, AMachineModelNeverReceivedFailsOnTheFirstMatch) {
    auto d = MillSetup(1, {"Vice"});
    d.machineModel.displayItems = {DisplayItem("Vice")};
    open(d);
    EXPECT_FALSE(olvek::ShowMatchingComponents("Clamp", false, vector(0, 0, 0),
                                               olvek::eMatchContains, nullptr));
    EXPECT_THROW(olvek::ShowMatchingComponents("Vice", false, vector(0, 0, 0),
                                               olvek::eMatchContains, nullptr),
                 korven::HostError);
}

// Components of every lathe group are hidden when their name contains "DisAtStart" in any case.
// Their shift stays zero, and "Chuck" and "Door" stay shown.
TEST_F(ComponentLookup, DisAtStartComponentsOfEveryLatheGroupAreHidden) {
    auto d = LatheSetup({{"Chuck_DisAtStart", "Chuck"}}, {Turret(1, 4, 1, {"Tool_disatstart"})},
                        {"Clamp_DisAtStart"}, {"Door_DISATSTART", "Door"});
    d.machineModel.displayItems =
        DisplayItems({"Chuck_DisAtStart", "Chuck", "Tool_disatstart", "Clamp_DisAtStart",
                      "Door_DISATSTART", "Door", "Loose_DisAtStart"});
    open(d);
    olvek::HideDisAtStartComponents(model());
    for (const char *name :
         {"Chuck_DisAtStart", "Tool_disatstart", "Clamp_DisAtStart", "Door_DISATSTART"}) {
        EXPECT_FALSE(shown(name)) << name;
        EXPECT_EQ(item(name).shift, (hostsim::Xyz{})) << name;
    }
    EXPECT_TRUE(shown("Chuck"));
    EXPECT_TRUE(shown("Door"));
    // An item that names no component of the setup is not looked at.
    EXPECT_TRUE(shown("Loose_DisAtStart"));
    // Hiding asks for no redraw.
    EXPECT_EQ(refreshes(), 0);
}

// A graphic counts when any of its property names contains the text with exact case, anywhere in
// the name. A differently cased name, or no properties at all, gives false.
TEST_F(ComponentLookup, PropertyNamesHoldingTheTextWithCase) {
    struct Case {
        std::vector<std::string> names;
        bool expected;
    };
    const Case cases[] = {
        {{"Other", "Set-SimulationSolid"}, true},
        {{"Old_Set-SimulationSolid_2"}, true},
        {{"set-simulationsolid"}, false},
        {{}, false},
    };
    for (const Case &c : cases) {
        hostsim::DocumentData d = MillSetup(1);
        const int32_t solid = d.addGraphic(10, "Part");
        // Each property is added with type 8 and an empty value, so only its name can decide the
        // result.
        for (const auto &n : c.names)
            d.addProperty(d.findGraphic(solid)->properties, n, 8, Variant(""));
        open(d);
        EXPECT_EQ(olvek::HasPropertyListLike(doc->graphic(solid), "Set-SimulationSolid"),
                  c.expected)
            << (c.names.empty() ? "none" : c.names.back());
    }
}

} // namespace
