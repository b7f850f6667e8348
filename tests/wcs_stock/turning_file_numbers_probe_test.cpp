// The turning record ("USER\WCS.ini") holds stored values like the others: one that its box would
// refuse must not become another number without a word.
#include "host_sim/document_data.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "tests/support/host_fixture.h"
#include "tests/support/lathe_machine.h"
#include "tests/support/temp_machine.h"
#include "wcs_stock/aks_turn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TurningFileNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        olvek::ResetAllGlobals();
        host_ =
            support::makeHost({.document = hostsim::documentToJson(support::TwoSpindleLathe())});
        olvek::gHostApp = host_;
    }
    void TearDown() override { olvek::ResetAllGlobals(); }

    support::TempMachine machine_;
    std::shared_ptr<hostsim::SimApplication> host_;
};

// Read as its box reads it, a refused value is not taken as a neighbouring one ("7.6" is not G7,
// "abc" not G0): the default stands in, and the key is named for the user.
TEST_F(TurningFileNumbers, AValueNoBoxTakesGivesTheDefaultAndIsNamed) {
    struct Case {
        std::string key, text;
        int16_t standard1, additional1, standard2;
        double zOffset1;
    };
    const std::vector<Case> cases = {
        {"StandardNR", "7.6", 54, 0, 55, 0},    {"StandardNR", "abc", 54, 0, 55, 0},
        {"StandardAdd", "1e400", 54, 0, 55, 0}, {"StandardNR2", "32768", 54, 0, 55, 0},
        {"ZOFF1", "abc", 54, 0, 55, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key + "=" + c.text);
        machine_.write("C:\\Korven\\USER\\WCS.ini",
                       "[Param_Turn]\r\nStandard=G54\r\n" + c.key + "=" + c.text + "\r\n");
        olvek::gWcsIni.release();
        const std::string refused = olvek::ReadTurningWcSettings();
        EXPECT_EQ(refused, c.key + "=" + c.text);
        EXPECT_EQ(olvek::gTurnWcStandardNumber[1], c.standard1);
        EXPECT_EQ(olvek::gTurnWcAdditionalNumber[1], c.additional1);
        EXPECT_EQ(olvek::gTurnWcStandardNumber[2], c.standard2);
        EXPECT_EQ(olvek::gTurnWcZOffset[1], c.zOffset1);
    }
    // What the boxes take is read as the number, a comma or a point alike.
    machine_.write("C:\\Korven\\USER\\WCS.ini",
                   "[Param_Turn]\r\nStandardNR= 56 \r\nStandardAdd=+2\r\nZOFF1=-12,5\r\n"
                   "StandardNR2=57.0\r\n");
    olvek::gWcsIni.release();
    EXPECT_EQ(olvek::ReadTurningWcSettings(), "");
    EXPECT_EQ(olvek::gTurnWcStandardNumber[1], 56);
    EXPECT_EQ(olvek::gTurnWcAdditionalNumber[1], 2);
    EXPECT_EQ(olvek::gTurnWcZOffset[1], -12.5);
    EXPECT_EQ(olvek::gTurnWcStandardNumber[2], 57);
}

} // namespace
