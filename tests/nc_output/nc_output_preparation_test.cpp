// Command 24 and the host's own NC output prepare the document alike and put it back afterwards;
// a preparation that fails writes no NC code.
#include "host_sim/document_data.h"
#include "korven/constants.h"
#include "nc_output/nc_output.h"
#include "tests/shell/addin_session.h"
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNcCodeCommand = 24;

std::string ReadText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What an NC file says of its operation, from its key to the end of its values, its lines
// sorted: a parameter the operation had already keeps its place and one added for the output
// comes last, so only the order of the first output's lines differs.
std::vector<std::string> operationText(const std::string &text) {
    const auto from = text.find("(KEY ");
    std::istringstream values(
        from == std::string::npos ? text : text.substr(from, text.find("M30") - from));
    std::vector<std::string> lines;
    for (std::string line; std::getline(values, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

// The "Index-T1" lathe of the examples ("Turn outer" on turret 2, "Drill cross" on turret 1 with
// its tool axis Q1 at 0.5, "Mill flat" on turret 1 at 0), with NC settings for command 24 whose
// post adds parameter 4460 to every operation.
support::HostSetup IndexLathe() {
    auto d = hostsim::documentFromJson(
        ReadText(std::filesystem::path(OLVEK_EXAMPLES_DIR) / "index_lathe.json"));
    d.latheSetup.ncSettings = {{{"lathe.pst"}, true, "<NCCodeDirectory>", "", "nc"}};
    support::HostSetup setup;
    setup.document = hostsim::documentToJson(d);
    return setup;
}

const char *const kOpsetPost = "++Lang43|Warm-up|Warm-up|Warm-up|Warm-up|Warm-up++\n"
                               "++OPSET|AddCust4460|ALL|43|O|1++\n";

class NcOutputPreparation : public ::testing::Test {
protected:
    shelltest::AddinSession s{IndexLathe()};
    support::ScriptedUiDriver ui;

    void SetUp() override {
        s.machine.write("C:\\Korven\\Post\\lathe.pst", kOpsetPost);
        s.machine.write("C:\\Korven\\NC\\readme.txt", "");
        s.connect();
    }
    // Command 24 is answered: one file per operation, named after it.
    void answerPerOperation() {
        ui.expectForm("frmNcCode")
            .set("OptOp", "1")
            .set("CheckUseName", "0")
            .set("opt_Name", "1")
            .click("OKButton");
    }
    void command24() { s.host->addInServices()->click(kNcCodeCommand); }
    std::string document() const { return hostsim::documentToJson(s.host->document()->data()); }
    std::string file(const std::string &name) const {
        return s.machine.read("C:\\Korven\\NC\\" + name);
    }
};

// The host's files are named by position, command 24's by operation: the same operation carries
// the same values in both, and both leave the document alike.
TEST_F(NcOutputPreparation, Command24WritesWhatTheHostsOutputWrites) {
    answerPerOperation();
    command24();
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(s.host->core().errors().empty());
    const std::string afterCommand24 = document();
    const std::string drill = file("Drill cross.nc");
    EXPECT_NE(drill.find("(4949 4949 = 29)\n"), std::string::npos) << drill;
    EXPECT_NE(drill.find("(AXIS Q1 = 0)\n"), std::string::npos) << drill;
    EXPECT_NE(drill.find("(4460 Warm-up = True)\n"), std::string::npos) << drill;

    s.host->runCommand(korven::krvCommandNcOutput1);
    EXPECT_TRUE(s.host->core().errors().empty());
    const char *const names[3] = {"Turn outer", "Drill cross", "Mill flat"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(operationText(file(std::string(names[i]) + ".nc")),
                  operationText(file("part_" + std::to_string(i + 1) + ".nc")))
            << names[i];
    EXPECT_EQ(document(), afterCommand24);
    // Put back: the tool axis where it was, no parameter 4949 left.
    const auto &ops = s.host->document()->data().operations;
    EXPECT_EQ(ops[1].wcs.axes,
              (std::vector<std::pair<std::string, double>>{{"X1", 30}, {"B1", 0}, {"Q1", 0.5}}));
    for (const auto &op : ops)
        EXPECT_FALSE(op.technology.find(4949)) << op.name;
}

// With post values on, one that cannot be put into an operation is named before any file is
// written, and command 24 writes none: the post would write the operation without it.
TEST_F(NcOutputPreparation, Command24WritesNothingWithoutAPostValue) {
    olvek::gMSPostCode = true;
    // Each skip lands past the preparation's own calls, on the post value named.
    const struct {
        const char *member;
        int skip;
        const char *parameter;
    } cases[] = {
        {"ITechnology.Exists", 5, "4412"},
        {"ITechnology.Add", 8, "4423"},
        {"ITechnology.Item", 12, "4422"},
        {"ITechnologyParameter.Value", 20, "4905"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        const auto filesBefore = s.host->writtenFiles().size();
        s.host->core().failOn(c.member, hostsim::kErrHostFail, "the host is busy", c.skip, 1);
        answerPerOperation();
        ui.expectMsgBox(platform::vbOK,
                        "The post value " + std::string(c.parameter) +
                            " could not be put into the operation: the host is busy");
        command24();
        s.host->core().clearFailures();
        ASSERT_TRUE(ui.allAnswered());
        EXPECT_EQ(s.host->writtenFiles().size(), filesBefore);
        EXPECT_TRUE(s.host->core().errors().empty());
    }
}

// The custom_output.json of the examples, with NC settings for command 24: its mill setup stores
// the custom settings 4450, 4451 and 4905 that reach every operation while it is written. On a
// vendor setup its machine carries the vendor's cover.
std::string CustomOutput(bool vendor) {
    auto d = hostsim::documentFromJson(
        ReadText(std::filesystem::path(OLVEK_EXAMPLES_DIR) / "custom_output.json"));
    d.millSetup.ncSettings = {{{"Olvek.pst"}, true, "<NCCodeDirectory>", "", "nc"}};
    if (vendor)
        d.millSetup.components = {"Base", "MachineCover_Left"};
    return hostsim::documentToJson(d);
}

// Command 24 writes what the host's output writes for the same document, after a vendor
// document's output and on a vendor setup alike: what the vendor test finds is of the document
// being written, not of the one the last host command ran on.
TEST(VendorSetupAndCommand24, WriteWhatTheHostsOutputWrites) {
    struct Case {
        const char *name;
        bool vendorBefore; // a vendor document's output, then closed
        bool vendor;       // the document written is on a vendor setup
        bool settingsWritten;
    } cases[] = {
        {"AfterAVendorDocument", true, false, true},
        {"OnAVendorSetup", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shelltest::AddinSession s;
        support::ScriptedUiDriver ui;
        s.machine.write("C:\\Korven\\Post\\Olvek.pst", "(a post processor)\n");
        s.machine.write("C:\\Korven\\NC\\readme.txt", "");
        s.machine.write("C:\\Korven\\Parts\\vendor.json", CustomOutput(true));
        s.machine.write("C:\\Korven\\Parts\\custom_output.json", CustomOutput(c.vendor));
        s.connect();
        if (c.vendorBefore) {
            s.host->openDocument("C:\\Korven\\Parts\\vendor.json");
            s.host->runCommand(korven::krvCommandNcOutput1);
            s.host->closeDocument();
        }
        s.host->openDocument("C:\\Korven\\Parts\\custom_output.json");
        auto document = [&] { return hostsim::documentToJson(s.host->document()->data()); };
        auto file = [&](const std::string &name) {
            return s.machine.read("C:\\Korven\\NC\\" + name);
        };
        const std::string before = document();
        ui.expectForm("frmNcCode")
            .set("OptOp", "1")
            .set("CheckUseName", "0")
            .set("opt_Name", "1")
            .click("OKButton");
        s.host->addInServices()->click(kNcCodeCommand);
        EXPECT_TRUE(ui.allAnswered());
        const std::string afterCommand24 = document();
        s.host->runCommand(korven::krvCommandNcOutput1);
        EXPECT_TRUE(s.host->core().errors().empty());
        EXPECT_EQ(document(), afterCommand24);
        if (c.vendor) {
            EXPECT_EQ(afterCommand24, before) << "the vendor's setup is left as it is";
        }

        const char *const names[2] = {"Contour", "Drill"};
        for (int i = 0; i < 2; ++i) {
            const std::string host = file("custom_output_" + std::to_string(i + 1) + ".nc");
            const std::string ours = file(std::string(names[i]) + ".nc");
            ASSERT_FALSE(host.empty()) << names[i];
            EXPECT_EQ(operationText(ours), operationText(host)) << names[i];
            for (const char *line : {"(4450 AdditionalCustomSetting_CL4450 = 2.5)\n",
                                     "(4451 AdditionalCustomSetting_CL4451 = 3)\n",
                                     "(4905 AdditionalCustomSetting_CL4905 = Fanuc)\n"})
                EXPECT_EQ(ours.find(line) != std::string::npos, c.settingsWritten)
                    << names[i] << ": " << line << ours;
        }
    }
}

// Where the machine preparation fails half way ("Drill cross" already turned to 0), what it
// changed is put back, the error is shown and no NC file is written, by either route.
struct FailedPreparationCase {
    const char *name;
    int32_t command; // a host command, or 0 for command 24
    const char *member;
    int skip;
};

class FailedPreparation : public NcOutputPreparation,
                          public ::testing::WithParamInterface<FailedPreparationCase> {};

TEST_P(FailedPreparation, CancelsTheOutputAfterItsUndo) {
    const FailedPreparationCase &c = GetParam();
    // A first output leaves its lasting marks ("TypeOfIndex", parameter 4460) behind.
    s.host->runCommand(korven::krvCommandNcOutput1);
    const std::string before = document();
    const auto filesBefore = s.host->writtenFiles().size();

    s.host->core().failOn(c.member, hostsim::kErrHostFail, "the host is busy", c.skip, 1);
    if (c.command == 0)
        answerPerOperation();
    ui.expectMsgBox(platform::vbOK, "the host is busy");
    if (c.command != 0)
        s.host->runCommand(c.command);
    else
        command24();
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(s.host->writtenFiles().size(), filesBefore);
    EXPECT_EQ(document(), before);
    EXPECT_TRUE(s.host->core().errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FailedPreparation,
    ::testing::Values(
        // "Drill cross" is turned (the read and the write of Q1), "Mill flat"'s read fails.
        FailedPreparationCase{"HostOutputAxisRead", korven::krvCommandNcOutput1,
                              "IOperation.AxisValue", 2},
        FailedPreparationCase{"SecondHostOutputAxisRead", korven::krvCommandNcOutput2,
                              "IOperation.AxisValue", 2},
        FailedPreparationCase{"Command24AxisRead", 0, "IOperation.AxisValue", 2},
        // Parameter 4949 of "Mill flat" cannot be added.
        FailedPreparationCase{"HostOutput4949", korven::krvCommandNcOutput1, "ITechnology.Add", 2},
        FailedPreparationCase{"Command24ParameterAdd", 0, "ITechnology.Add", 2},
        // Whether the machine is the vendor's cannot be told: nothing is prepared, and no NC
        // code is written for a machine that may need another preparation.
        FailedPreparationCase{"HostOutputVendorTest", korven::krvCommandNcOutput1,
                              "ILatheSetup.MachineAssembly", 0},
        FailedPreparationCase{"Command24VendorTest", 0, "ILatheSetup.MachineAssembly", 0},
        // Whether "Mill flat" machines an ordinary feature cannot be told.
        FailedPreparationCase{"HostOutputFeature", korven::krvCommandNcOutput1,
                              "IOperation.Feature", 1},
        FailedPreparationCase{"Command24Feature", 0, "IOperation.Feature", 1}),
    [](const auto &p) { return std::string(p.param.name); });

} // namespace
