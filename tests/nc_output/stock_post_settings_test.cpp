// The stock box of the simulation for post processors that write a block form.
#include "tests/nc_output/nc_fixture.h"
#include "wcs_stock/auto_stock.h"
#include "wcs_stock/wcs_stock.h"

#include <cmath>

namespace nctest {
namespace {

using olvek::WriteStockToPostSettings;

const std::vector<std::string> kClKeys = {"CL4444", "CL4445", "CL4446", "CL4447",
                                          "CL4448", "CL4449", "CL4997", "CL4498",
                                          "CL4497", "CL4496", "CL4495"};

class StockPostSettings : public NcFixture {
protected:
    // Seeds every key with "old" so a key the writer leaves untouched is visible; only CL4997,
    // which receives an axis letter, gets true as the third argument, as the comma-separator test
    // below does for keys that must hold text.
    void clSettings(const std::vector<std::string> &keys = kClKeys) {
        for (const auto &k : keys)
            setting(k, "old", k == "CL4997");
    }
    // Reads the keys in the order given, so a whole row is checked with one comparison and a wrong
    // order shows as a mismatch.
    std::vector<std::string> values(const std::vector<std::string> &keys = kClKeys) {
        std::vector<std::string> out;
        for (const auto &k : keys)
            out.push_back(value(k));
        return out;
    }
    // Reads MSS(1) to MSS(6) from the machine setup as numbers; mode 1 writes there rather than
    // into the settings.
    std::vector<double> mss() {
        std::vector<double> out;
        for (int32_t n = 1; n <= 6; ++n)
            out.push_back(doc->MillMachineSetup()->MSS(n));
        return out;
    }
};

using Values = std::vector<std::string>;

// Each row: one stock in mode 2, and the eleven values CL4444 to CL4449, CL4997, CL4498, CL4497,
// CL4496, CL4495 afterwards ("old": left alone).
TEST_F(StockPostSettings, EachShapeGivesItsBoxAndACylinderItsAxis) {
    // Each case builds its own document from scratch inside the loop, so one case's stock never
    // leaks into the next.
    const struct {
        const char *name;
        std::function<void(DocumentData &)> make;
        Values expected;
    } cases[] = {
        {"block running back from its first corner",
         [](DocumentData &x) {
             // The two points are opposite corners and each axis is sorted: x 10 and -90 give
             // -90..10, y 20..70, z 30 and 10 give 10..30.
             hostsim::addBlockPart(x, "B", 1, {10, 20, 30}, {-90, 70, 10});
         },
         {"-90", "20", "10", "10", "70", "30", "old", "old", "old", "old", "old"}},
        {"cylinder along Z, upper end first",
         [](DocumentData &x) {
             // Ends at z 10 and -40 with radius 25 give x and y -25..25 and z -40..10; CL4497 is
             // the length 10 - (-40) = 50, CL4496 the lower end -40, and CL4495 the inner size
             // 12.5.
             hostsim::addCylinderPart(x, "C", 1, {0, 0, 10}, {0, 0, -40}, 25);
             x.simulation.parts.back().innerSize = 12.5;
         },
         {"-25", "-25", "-40", "25", "25", "10", "Z", "25", "50", "-40", "12.5"}},
        {"cylinder slanting in XY: every range widened once, the last axis letter wins",
         [](DocumentData &x) {
             // From (0,0,0) to (10,10,0) with radius 1, every axis is widened by 1 once: x and y
             // -1..11, z -1..1; the Y letter and the 10 and 0 come from the last axis that
             // changed.
             hostsim::addCylinderPart(x, "C", 1, {0, 0, 0}, {10, 10, 0}, 1);
         },
         {"-1", "-1", "-1", "11", "11", "1", "Y", "1", "10", "0", "0"}},
        {"cylinder whose ends coincide",
         [](DocumentData &x) {
             // Equal ends give a box that is just the point with no radius added, an empty axis
             // letter and zero for length, end and inner size, while the radius 3 is still
             // written.
             hostsim::addCylinderPart(x, "C", 1, {5, 6, 7}, {5, 6, 7}, 3);
         },
         {"5", "6", "7", "5", "6", "7", "", "3", "0", "0", "0"}},
        {"block read from an STL file: no shape step, no source step",
         [](DocumentData &x) {
             hostsim::addBlockPart(x, "B", 1, {0, 0, 0}, {1, 1, 1});
             x.simulation.parts.back().stlFile = "part.stl";
         },
         Values(11, "old")},
        {"a target is no stock",
         [](DocumentData &x) {
             hostsim::addBlockPart(x, "T", 2, {0, 0, 0}, {1, 1, 1});
         },
         Values(11, "old")},
        {"rounded to four decimals",
         [](DocumentData &x) {
             hostsim::addBlockPart(x, "B", 1, {0.00004, 0, 0}, {1.23456, 1, 1});
         },
         {"0", "0", "0", "1.2346", "1", "1", "old", "old", "old", "old", "old"}},
    };
    // Mode 2 runs on machine type 2 here; the settings collections are recreated after opening
    // each document so the previous case's values are gone.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        d = DocumentData{};
        d.machineType = 2;
        c.make(d);
        open();
        olvek::NewCustomSettingCollections();
        clSettings();
        WriteStockToPostSettings(2);
        EXPECT_EQ(values(), c.expected);
    }
}

// An extruded stock spans its source chain, offset as the stock was, and its extrusion along the
// chain's normal; a stock made from a solid is measured on the solid, in the plane "XYZ".
TEST_F(StockPostSettings, SourceStepsMeasureTheExtrusionOrTheSolid) {
    // A 40 by 30 rectangle at z 5, so extrusions along +Z start from that height.
    const int32_t chain = d.addFeatureChain(
        "Outline", hostsim::polygon({{0, 0, 5}, {40, 0, 5}, {40, 30, 5}, {0, 30, 5}}));
    // A 40 x 14.14 plate tilted 45 degrees about X: its normal is (0, -1, 1) / sqrt 2.
    const int32_t tilted = d.addFeatureChain(
        "Tilted", hostsim::polygon({{0, 0, 0}, {40, 0, 0}, {40, 10, 10}, {0, 10, 10}}));
    // The solid's box runs from (1,2,3) to (11,12,13), the values the "from a solid" row expects.
    const int32_t solid = d.addSolid("Part", hostsim::makeBox({1, 2, 3}, {11, 12, 13}, d.lastKey));
    // Returns a maker for an extruded stock on the given chain: length goes along the chain's
    // normal, bottom the other way, and the offset is applied to the right side; e.g. length 10
    // and bottom 2 from z 5 give z 3..15.
    const auto extrusion = [](int32_t source, double length, double bottom, double offset = 0) {
        return [=](DocumentData &x) {
            hostsim::addExtrudedPart(x, "E", 1, x.findGraphic(source)->chain, length, bottom,
                                     source);
            x.simulation.parts.back().offset = offset;
            x.simulation.parts.back().offsetSide = korven::krvOffsetSideRight;
        };
    };
    const struct {
        const char *name;
        std::function<void(DocumentData &)> make;
        Values expected;
    } cases[] = {
        {"extruded up by 10", extrusion(chain, 10, 0), {"0", "0", "5", "40", "30", "15"}},
        {"extruded down by 10", extrusion(chain, 0, 10), {"0", "0", "-5", "40", "30", "5"}},
        {"extruded up by 10 and down by 2",
         extrusion(chain, 10, 2),
         {"0", "0", "3", "40", "30", "15"}},
        {"offset by 2 outwards: the box reaches the rounded corners",
         extrusion(chain, 10, 0, 2),
         {"-2", "-2", "5", "42", "32", "15"}},
        {"tilted chain extruded by 14.14 along its normal",
         extrusion(tilted, std::sqrt(200.0), 0),
         {"0", "-10", "0", "40", "10", "20"}},
        {"tilted chain offset by 1 outwards",
         extrusion(tilted, std::sqrt(200.0), 0, 1),
         {"-1", "-10.7071", "-0.7071", "41", "10.7071", "20.7071"}},
        {"from a solid",
         [&](DocumentData &x) { hostsim::addSolidPart(x, "S", 1, solid); },
         {"1", "2", "3", "11", "12", "13"}},
    };
    // Only the six box keys are compared, because extrusions and solids write no cylinder values.
    const Values boxKeys(kClKeys.begin(), kClKeys.begin() + 6);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case copies the shared document, so chains and the solid are present but earlier
        // cases' stocks are not.
        DocumentData x = d;
        c.make(x);
        doc = host->openDocumentData(x, "C:\\Korven\\Parts\\Part1.prj");
        olvek::NewCustomSettingCollections();
        clSettings();
        WriteStockToPostSettings(2);
        EXPECT_EQ(values(boxKeys), c.expected);
    }
}

// The add-in's own automatic stock: the part with 3 all round, 2 below and 2 above, extruded
// from an outline at the part's bottom. Each target gets its height.
TEST_F(StockPostSettings, TheAutomaticStockHasItsHeightInEveryMode) {
    d.activeWorkPlane = d.addWorkPlane("XYZ");
    d.addLayer("Default");
    // A 100 by 50 by 24 box; offsets 3 sideways, 2 below and 2 above make the stock -3..103,
    // -3..53, -2..26.
    const int32_t part = d.addSolid("Part", hostsim::makeBox({0, 0, 0}, {100, 50, 24}, d.lastKey));
    d.findGraphic(part)->layer = d.layerNamed("Default");
    open();
    olvek::gAutoStockType = 2;
    olvek::gAutoStockOffsetXY = 3;
    olvek::gAutoStockOffsetZ = 2;
    olvek::gAutoStockOffsetZminus = 2;
    olvek::AutoStockBeforeSimulation();
    // Both checks confirm the add-in built exactly one stock and that it is an extrusion, so the
    // box values below come from the extrusion path.
    ASSERT_EQ(data().simulation.parts.size(), 1u);
    ASSERT_EQ(data().simulation.parts[0].stockType, korven::krvSimStockTypeExtrusion);
    olvek::NewCustomSettingCollections();
    clSettings();
    const Values mssKeys = {"MSS1", "MSS2", "MSS3", "MSS4", "MSS5", "MSS6"};
    for (const auto &k : mssKeys)
        setting(k);
    // Mode 1 writes the machine setup's MSS numbers, mode 2 the CL keys (only the z range is
    // checked here) and mode 3 the MSS keys as settings, all with the same box.
    WriteStockToPostSettings(1);
    EXPECT_EQ(mss(), (std::vector<double>{-3, -3, -2, 103, 53, 26}));
    WriteStockToPostSettings(2);
    EXPECT_EQ(values({"CL4446", "CL4449"}), (Values{"-2", "26"}));
    WriteStockToPostSettings(3);
    EXPECT_EQ(values(mssKeys), (Values{"-3", "-3", "-2", "103", "53", "26"}));
}

TEST_F(StockPostSettings, ModesChooseTheirTargetsAndDocumentKinds) {
    hostsim::addCylinderPart(d, "C", 1, {0, 0, 10}, {0, 0, -40}, 25);
    const Values mssKeys = {"MSS1", "MSS2", "MSS3", "MSS4", "MSS5", "MSS6"};
    const Values cylinder = {"-25", "-25", "-40", "25", "25", "10"};
    // Type 1 is served but not written to the machine setup, type 4 is not served at all; 2, 3 and
    // 20 are served mill types.
    for (int32_t machineType : {1, 2, 3, 20, 4}) {
        SCOPED_TRACE(machineType);
        d.machineType = machineType;
        open();
        for (int n = 1; n <= 6; ++n)
            data().millSetup.mss[static_cast<std::size_t>(n - 1)] = 99;
        olvek::NewCustomSettingCollections();
        clSettings();
        for (const auto &k : mssKeys)
            setting(k);
        const bool served = machineType != 4;
        // Clears the recorded host calls so the count below covers only this document's writes.
        host->core().clearCalls();

        WriteStockToPostSettings(1);
        // Mode 1 changes the machine setup only for served types other than 1.
        const bool mill = served && machineType != 1;
        const std::vector<double> box = {-25, -25, -40, 25, 25, 10};
        EXPECT_EQ(mss(), mill ? box : std::vector<double>(6, 99));
        WriteStockToPostSettings(3);
        EXPECT_EQ(values(mssKeys), served ? cylinder : Values(6, "old"));
        EXPECT_EQ(value("CL4444"), "old"); // mode 3 leaves the CL box alone
        EXPECT_EQ(value("CL4997"), served ? "Z" : "old");
        WriteStockToPostSettings(2);
        EXPECT_EQ(value("CL4449"), served ? "10" : "old");
        if (!served) {
            EXPECT_EQ(count("ISimulation.Count"), 0);
        }
    }
}

TEST_F(StockPostSettings, OtherModesAndMissingKeysWriteNothing) {
    hostsim::addBlockPart(d, "B", 1, {0, 0, 0}, {10, 20, 30});
    open();
    olvek::NewCustomSettingCollections();
    // CL4447 is left out so the test can show the writer never creates a key that does not already
    // exist.
    clSettings({"CL4444", "CL4445", "CL4446", "CL4448", "CL4449"});
    for (int16_t mode : {0, 4})
        WriteStockToPostSettings(mode);
    EXPECT_EQ(value("CL4444"), "old");
    // Modes 0 and 4 write nothing but each call still fetches the one part, hence two item calls.
    EXPECT_EQ(count("ISimulation.Item"), 2); // the solids are walked all the same
    WriteStockToPostSettings(2);
    EXPECT_EQ(values({"CL4444", "CL4445", "CL4446", "CL4448", "CL4449"}),
              (Values{"0", "0", "0", "20", "30"}));
    EXPECT_FALSE(olvek::gCustomSettings->Contains("CL4447"));
    // Without any settings at all nothing is written and nothing fails.
    olvek::gCustomSettings.reset();
    EXPECT_NO_THROW(WriteStockToPostSettings(2));
}

TEST_F(StockPostSettings, TheLastStockWinsWhereItWritesAndEarlierValuesStay) {
    // The cylinder comes first, so its own keys keep their values when the block that follows
    // overwrites only the box.
    hostsim::addCylinderPart(d, "C", 1, {0, 0, 0}, {0, 0, 50}, 20);
    hostsim::addBlockPart(d, "B", 1, {0, 0, 0}, {10, 20, 30});
    open();
    olvek::NewCustomSettingCollections();
    clSettings();
    WriteStockToPostSettings(2);
    EXPECT_EQ(values(), (Values{"0", "0", "0", "10", "20", "30", "Z", "20", "50", "0", "0"}));
}

// A text setting gets the number with a point whatever the user's separator, so that the post
// processor reads what a number setting would give it.
TEST_F(StockPostSettings, NumbersGoWithAPointUnderACommaSeparator) {
    // The block runs x 0.5..12.5, so both written numbers have a decimal part that would show a
    // comma if the user's format were used.
    hostsim::addBlockPart(d, "B", 1, {0.5, 0, 0}, {12.5, 1, 1});
    open();
    platform::setNumberFormat(",", ".");
    olvek::NewCustomSettingCollections();
    // Only these two keys exist, both seeded with true as the third argument.
    setting("CL4444", "old", true);
    setting("CL4447", "old", true);
    WriteStockToPostSettings(2);
    EXPECT_EQ(value("CL4444"), "0.5");
    EXPECT_EQ(value("CL4447"), "12.5");
}

// The source chain of the second stock is gone: the host's error names that stock and reaches
// the caller; the first stock's values stay.
TEST_F(StockPostSettings, AMissingSourceEndsTheWalkAndKeepsWhatWasWritten) {
    const int32_t chain = d.addFeatureChain(
        "Outline", hostsim::polygon({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 0}}));
    hostsim::addBlockPart(d, "B", 1, {0, 0, 0}, {10, 20, 30});
    // The middle stock is extruded from the chain that is removed once the document is open; the
    // block named "Never" after it is not reached.
    hostsim::addExtrudedPart(d, "Lost", 1, d.findGraphic(chain)->chain, 10, 0, chain);
    hostsim::addBlockPart(d, "Never", 1, {0, 0, 0}, {1, 1, 1});
    open();
    doc->FeatureChains()->Remove(korven::Variant(chain));
    olvek::NewCustomSettingCollections();
    clSettings();
    try {
        WriteStockToPostSettings(2);
        ADD_FAILURE() << "no error";
    } catch (const korven::HostError &e) {
        EXPECT_NE(e.description().find("\"Lost\""), std::string::npos) << e.description();
    }
    // The first block was written before the error, so its z maximum 30 stays.
    EXPECT_EQ(value("CL4449"), "30");
    // Mode 1 meets the same error, yet the first block's box is already in the machine setup.
    EXPECT_THROW(WriteStockToPostSettings(1), korven::HostError);
    EXPECT_EQ(mss(), (std::vector<double>{0, 0, 0, 10, 20, 30}));
}

} // namespace
} // namespace nctest
