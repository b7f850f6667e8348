// Command 24 where the host cannot write or choose: one message that names the file, no NC file
// left behind, the document as it was; and the output folder written with or without its
// trailing backslash.
#include "host_sim/document_data.h"
#include "korven/constants.h"
#include "korven/host_error.h"
#include "tests/shell/addin_session.h"
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNcCodeCommand = 24;

std::string ReadText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lathe of the examples, its three operations on different tools, written into folder.
support::HostSetup IndexLathe(const std::string &folder) {
    auto d = hostsim::documentFromJson(
        ReadText(std::filesystem::path(OLVEK_EXAMPLES_DIR) / "index_lathe.json"));
    d.latheSetup.ncSettings = {{{"lathe.pst"}, true, folder, "", "nc"}};
    support::HostSetup setup;
    setup.document = hostsim::documentToJson(d);
    return setup;
}

struct Mode {
    const char *option;
    const char *name;
};
const Mode kModes[] = {
    {"OptTool", "per tool"}, {"OptOp", "per operation"}, {"OptNormal", "one file"}};

class NcWriteFailure : public ::testing::Test {
protected:
    void start(const std::string &folder) {
        ui.reset();
        s.reset();
        s = std::make_unique<shelltest::AddinSession>(IndexLathe(folder));
        ui = std::make_unique<support::ScriptedUiDriver>();
        s->machine.write("C:\\Korven\\Post\\lathe.pst", "(a post processor)\n");
        s->machine.write("C:\\Korven\\NC\\readme.txt", "");
        s->connect();
    }
    // Command 24 in the mode, one file named after each operation or tool; then that many
    // messages.
    void command24(const Mode &mode, int messages = 0) {
        ui->expectForm("frmNcCode")
            .set(mode.option, "1")
            .set("CheckUseName", "0")
            .set("opt_Name", "1")
            .click("OKButton");
        for (int i = 0; i < messages; ++i)
            ui->expectMsgBox(platform::vbOK);
        s->host->addInServices()->click(kNcCodeCommand);
    }
    std::vector<std::string> ncFiles() const {
        std::vector<std::string> found;
        for (const auto &e :
             std::filesystem::directory_iterator(s->machine.real("C:\\Korven\\NC\\")))
            if (e.path().extension() == ".nc")
                found.push_back(e.path().filename().string());
        return found;
    }
    std::vector<std::string> runs() const {
        std::vector<std::string> found;
        for (const auto &c : s->host->core().calls())
            if (c.rfind("INCCode.Run", 0) == 0)
                found.push_back(c);
        return found;
    }
    // A session and a person at the keyboard for each case.
    std::unique_ptr<shelltest::AddinSession> s;
    std::unique_ptr<support::ScriptedUiDriver> ui;
};

// The post cannot write the first file: in every mode one message names that file, the host's
// reason and the error's number, and the output stops there, with no NC file written.
TEST_F(NcWriteFailure, AFileThePostCannotWriteIsToldOnceByName) {
    for (const Mode &mode : kModes) {
        SCOPED_TRACE(mode.name);
        start("<NCCodeDirectory>");
        s->host->core().failOn("INCCode.Run", korven::kErrPathNotFound,
                               "Cannot write C:\\Korven\\NC");
        command24(mode, 1);
        EXPECT_TRUE(ui->allAnswered());
        ASSERT_EQ(ui->messageBoxes().size(), 1u);
        const std::string &prompt = ui->messageBoxes().back().prompt;
        EXPECT_EQ(prompt.rfind("C:\\Korven\\NC\\", 0), 0u) << prompt;
        EXPECT_NE(prompt.find(".nc could not be written: Cannot write C:\\Korven\\NC (76)"),
                  std::string::npos)
            << prompt;
        EXPECT_TRUE(ncFiles().empty());
        EXPECT_EQ(runs().size(), 1u);
    }
}

// The host cannot choose the operations of any file: each file is passed over with a message
// that names it and the host's reason, never the number alone, and nothing is written.
TEST_F(NcWriteFailure, OperationsTheHostCannotChooseAreToldByFile) {
    for (const Mode &mode : kModes) {
        SCOPED_TRACE(mode.name);
        start("<NCCodeDirectory>");
        s->host->core().failOn("INCCode.SelectOperations", korven::kErrPathNotFound,
                               "No such operation");
        // One file per operation in that mode; the example's operations share one tool.
        const int files = std::string(mode.option) == "OptOp" ? 3 : 1;
        command24(mode, files);
        EXPECT_TRUE(ui->allAnswered());
        ASSERT_EQ(ui->messageBoxes().size(), static_cast<std::size_t>(files));
        for (const auto &box : ui->messageBoxes()) {
            EXPECT_EQ(box.prompt.rfind("C:\\Korven\\NC\\", 0), 0u) << box.prompt;
            EXPECT_NE(box.prompt.find(".nc was not written"), std::string::npos) << box.prompt;
            EXPECT_NE(box.prompt.find("No such operation (76)"), std::string::npos) << box.prompt;
        }
        EXPECT_TRUE(ncFiles().empty());
        EXPECT_TRUE(runs().empty());
    }
}

// A folder given with or without its closing backslash, and the post's folder as the host gives
// it: the same files, each path the host is handed with one backslash before its name.
TEST_F(NcWriteFailure, AFolderWithOrWithoutItsBackslashGetsTheSameFiles) {
    for (const char *folder : {"C:\\Korven\\NC", "C:\\Korven\\NC\\"}) {
        for (const Mode &mode : kModes) {
            SCOPED_TRACE(std::string(folder) + ", " + mode.name);
            start(folder);
            const std::size_t shown = ui->messageBoxes().size();
            command24(mode);
            EXPECT_TRUE(ui->allAnswered());
            EXPECT_EQ(ui->messageBoxes().size(), shown);
            const auto files = ncFiles();
            // The example's operations carry no tool number: one tool, one file.
            EXPECT_EQ(files.size(), std::string(mode.option) == "OptOp" ? 3u : 1u);
            for (const auto &run : runs())
                EXPECT_EQ(run.find("\\\\"), std::string::npos) << run;
        }
    }
}

} // namespace
