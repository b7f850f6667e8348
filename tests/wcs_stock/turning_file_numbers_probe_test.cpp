// The turning record ("USER\WCS.ini") is a stored value like the others: a work offset number there
// that its box would refuse must not become another number without a word.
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

// Read as its box reads it, a refused number is not taken as a neighbouring one: "7.6" is not G7,
// "abc" not G0. Open: the record is read without any rule or message yet, and telling the user
// needs a path from both the dialog and the run.
TEST_F(TurningFileNumbers, DISABLED_AWorkOffsetNumberNoBoxTakesIsNotReadAsAnother) {
    const std::vector<std::pair<std::string, int>> cases = {{"7.6", 7}, {"abc", 0}};
    for (const auto &[text, silently] : cases) {
        SCOPED_TRACE(text);
        machine_.write("C:\\Korven\\USER\\WCS.ini",
                       "[Param_Turn]\r\nStandard=G54\r\nStandardNR=" + text + "\r\n");
        olvek::gWcsIni.release();
        olvek::ReadTurningWcSettings();
        EXPECT_NE(olvek::gTurnWcStandardNumber[1], silently);
    }
}

} // namespace
