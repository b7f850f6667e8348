// Command 24: NC code per tool, per operation or normally, the file names, the messages and the
// dialog's settings.
#include "nc_output/frm_nc_code.h"
#include "platform/clock.h"
#include "shell/ini_file.h"
#include "tests/nc_output/nc_fixture.h"

#include <filesystem>

namespace nctest {
namespace {

using korven::Variant;
using Names = std::vector<std::string>;

const char *const kNc = "C:\\Korven\\NC\\";

class NcCodeOutput : public NcFixture {
protected:
    void SetUp() override {
        NcFixture::SetUp();
        machine.write("C:\\Korven\\Post\\mill.pst", "post");
        machine.write("C:\\Korven\\NC\\readme.txt", "");
        d.millSetup.ncSettings.push_back(
            {{"mill.pst"}, true, "<NCCodeDirectory>", "<DocumentName>", "nc"});
    }
    // An operation on a tool ("" for none), suppressed or not.
    void operation(const std::string &name, const std::string &tool, bool suppressed = false,
                   int32_t feature = 0) {
        hostsim::TechnologyData tech;
        if (!tool.empty())
            tech.parameters.push_back({498, "ToolID", Variant(tool)});
        d.addOperation(name, tech, feature);
        d.operations.back().wcs.suppressed = suppressed;
    }
    // mode 1 per tool, 2 per operation, 3 normal; then OK.
    void answer(int mode, bool usename, bool numbers) {
        ui->expectForm("frmNcCode")
            .run([=](platform::Form &f) {
                auto &n = static_cast<olvek::frmNcCode &>(f);
                (mode == 1 ? n.OptTool : mode == 2 ? n.OptOp : n.OptNormal).setValue(true);
                n.CheckUseName.setValue(static_cast<int16_t>(usename ? 1 : 0));
                (numbers ? n.opt_Number : n.opt_Name).setValue(true);
            })
            .click("OKButton");
    }
    void run(int mode, bool usename, bool numbers) {
        answer(mode, usename, numbers);
        olvek::ShowNcCodeDialog();
        EXPECT_TRUE(ui->allAnswered());
    }
    // The NC files written, by name, with the operations in each.
    std::vector<std::pair<std::string, Names>> files() {
        std::vector<std::pair<std::string, Names>> out;
        for (const auto &path : host->writtenFiles()) {
            const std::string text = machine.read(path);
            Names ops;
            for (std::size_t at = text.find("(OPERATION "); at != std::string::npos;
                 at = text.find("(OPERATION ", at + 1)) {
                const auto start = text.find(' ', at + 11) + 1;
                ops.push_back(text.substr(start, text.find(")\n", start) - start));
            }
            out.emplace_back(path.substr(path.find_last_of('\\') + 1), ops);
        }
        return out;
    }
    int16_t stored(const std::string &key) {
        olvek::gIniFile->setSectionName("NCCode");
        return olvek::gIniFile->GetInt(key, -9);
    }
    using Files = std::vector<std::pair<std::string, Names>>;
};

TEST_F(NcCodeOutput, PerToolOneFileForEachRunOfOneTool) {
    operation("A", "T1");
    operation("B", "T1");
    operation("C", "T2");
    operation("D", "T1");
    open();
    run(1, false, false);
    EXPECT_EQ(files(), (Files{{"T1.nc", {"A", "B"}}, {"T2.nc", {"C"}}, {"T1-1.nc", {"D"}}}));
    // One second after each post run; no operation is left in the group.
    EXPECT_EQ(platform::now().second, 3);
    EXPECT_TRUE(doc->selection().empty());
    EXPECT_EQ(stored("Type"), 1);
    EXPECT_EQ(stored("UseName"), 0);
    EXPECT_EQ(stored("OnlyNumber"), 0);
}

TEST_F(NcCodeOutput, PerToolBodiesByNumberAndName) {
    const int32_t set9 = hostsim::addFeature(d, korven::krvGraphicTypeFeatureSet, "S9", 0, 0, 9);
    operation("Lead", "");
    operation("A", "T1");
    operation("Off", "T1", true);
    operation("Set", "T7", false, set9);
    operation("Free", "");
    operation("C", "T2");
    open();
    run(1, true, true);
    EXPECT_EQ(files(), (Files{{"Part1_0.nc", {"Lead", "A", "Free"}}, {"Part1_1.nc", {"C"}}}));
}

// A group with no tool id, or an operation with no name, is numbered: no file is named by its
// extension alone, nor by blanks before it.
TEST_F(NcCodeOutput, AGroupWithoutANameIsNumbered) {
    const struct {
        int mode;
        bool usename;
        const char *tool; // of every operation; "" for none
        Names operations;
        Files want;
    } cases[] = {
        {1, false, "", {"A", "B"}, {{"0.nc", {"A", "B"}}}},
        {1, true, "", {"A", "B"}, {{"Part1_0.nc", {"A", "B"}}}},
        {1, false, "   ", {"A", "B"}, {{"0.nc", {"A", "B"}}}},
        {2, false, "", {"", "B"}, {{"0.nc", {""}}, {"B.nc", {"B"}}}},
        {2, false, "", {"   ", "B"}, {{"0.nc", {"   "}}, {"B.nc", {"B"}}}},
    };
    for (const auto &c : cases) {
        SetUp();
        d.operations.clear();
        for (const auto &name : c.operations)
            operation(name, c.tool);
        open();
        run(c.mode, c.usename, false);
        EXPECT_EQ(files(), c.want) << c.mode << " " << c.usename;
        for (const auto &path : host->writtenFiles())
            std::filesystem::remove(machine.real(path));
        TearDown();
    }
}

TEST_F(NcCodeOutput, PerOperationNumbersSkipASuppressedOperation) {
    operation("Face 1:2", "T1");
    operation("B", "T1", true);
    operation("C", "T2");
    open();
    run(2, false, true);
    EXPECT_EQ(files(), (Files{{"0.nc", {"Face 1:2"}}, {"2.nc", {"C"}}}));
    host->core().clearCalls();
    run(2, true, false);
    EXPECT_EQ(files().back().first, "Part1_C.nc");
    EXPECT_EQ(files()[2].first, "Part1_Face 1_2.nc");
}

// A suppressed operation the user had grouped stays out of the one file.
TEST_F(NcCodeOutput, NormalTakesEveryOperationThatIsNotSuppressed) {
    operation("A", "T1");
    operation("B", "T1", true);
    operation("C", "T2");
    open();
    doc->select({data().operations[1].key});
    run(3, false, false);
    EXPECT_EQ(files(), (Files{{"Normal.nc", {"A", "C"}}}));
    run(3, true, false);
    EXPECT_EQ(files().back().first, "Part1_.nc");
}

TEST_F(NcCodeOutput, NamingRules) {
    d.millSetup.ncSettings.clear();
    open();
    EXPECT_EQ(olvek::ExpandNCName("Job"), "Job_");
    EXPECT_EQ(olvek::ExpandNCName("<DocumentName>"), "Part1_");
    EXPECT_EQ(olvek::ExpandNCName("x<Other>"), "_");
    EXPECT_EQ(olvek::checkSyntaxOfName("A/B:C\\d?e*f>g<h|i\"j\x1fk\x7f\xc3\xa9"),
              "A_B_C_d_e_f_g_h_i_j_k\x7f\xc3\xa9");
    EXPECT_EQ(olvek::ExpandNCDir("<NCCodeDirectory>\\sub"), "C:\\Korven\\NC\\");
    EXPECT_EQ(olvek::ExpandNCDir("<DocumentDirectory>"), "C:\\Korven\\Parts\\");
    EXPECT_EQ(olvek::ExpandNCDir("D:\\out"), "D:\\out\\");
    EXPECT_EQ(olvek::ExpandNCDir("D:\\out\\"), "D:\\out\\");
    machine.write("C:\\Korven\\NC\\T1.nc", "");
    machine.write("C:\\Korven\\NC\\T1-1.nc", "");
    EXPECT_EQ(olvek::GetUniqueFileName(kNc, "T1", ".nc"), "C:\\Korven\\NC\\T1-2.nc");
    EXPECT_EQ(olvek::GetUniqueFileName(kNc, "T2", ".nc"), "C:\\Korven\\NC\\T2.nc");
    // A document name too short for an extension is taken whole.
    doc = host->openDocumentData(d, "C:\\Korven\\Parts\\ab");
    EXPECT_EQ(olvek::ExpandNCName("<DocumentName>"), "ab_");
    // The extension goes with its dot, whatever its length.
    for (const auto &[name, prefix] : std::vector<std::pair<std::string, std::string>>{
             {"nc_mixed.json", "nc_mixed_"}, {"Part1.prj", "Part1_"}, {"a.b.nc", "a.b_"}}) {
        doc = host->openDocumentData(d, "C:\\Korven\\Parts\\" + name);
        EXPECT_EQ(olvek::ExpandNCName("<DocumentName>"), prefix) << name;
    }
}

// Whatever an operation or a tool is called, its file is written under a name Windows takes; a
// name that is a device's loses its file alone, and the message names the operation.
TEST_F(NcCodeOutput, EveryOperationIsWrittenWhateverItsName) {
    operation("Face", "T1");
    operation("Tap 1/4\"-20 UNC", "T\"2");
    operation("Rough\tpass\x01", "T3");
    operation("Con", "T4");
    operation("Drill \xc3\x98 8", "T5");
    open();
    answer(2, false, false);
    ui->expectMsgBox(platform::vbOK, "No NC file for \"Con\": \"Con.nc\" cannot be used");
    olvek::ShowNcCodeDialog();
    EXPECT_EQ(files(), (Files{{"Face.nc", {"Face"}},
                              {"Tap 1_4_-20 UNC.nc", {"Tap 1/4\"-20 UNC"}},
                              {"Rough_pass_.nc", {"Rough\tpass\x01"}},
                              {"Drill \xc3\x98 8.nc", {"Drill \xc3\x98 8"}}}));
    host->core().clearCalls();
    data().operations[3].technology.parameters[0].value = Variant("aux");
    answer(1, false, false);
    ui->expectMsgBox(platform::vbOK, "No NC file for \"Con\": \"aux.nc\"");
    olvek::ShowNcCodeDialog();
    EXPECT_EQ(files().back().first, "T5.nc");
    EXPECT_EQ(files()[5].first, "T_2.nc");
    EXPECT_EQ(files().size(), 8u);
    EXPECT_TRUE(ui->allAnswered());
}

// A name that cannot be a file's is told in the user's language.
TEST_F(NcCodeOutput, AnUnusableNameIsToldInTheUsersLanguage) {
    olvek::gLanguage = 1;
    operation("Face", "T1");
    operation("Con", "T2");
    open();
    answer(2, false, false);
    ui->expectMsgBox(platform::vbOK, "Keine NC-Datei für \"Con\": \"Con.nc\" kann nicht als "
                                     "Dateiname verwendet werden");
    olvek::ShowNcCodeDialog();
    EXPECT_EQ(files(), (Files{{"Face.nc", {"Face"}}}));
    EXPECT_TRUE(ui->allAnswered());
}

// The NC settings' file name cannot steer the files out of the output folder.
TEST_F(NcCodeOutput, APrefixIsCleanedInEveryMode) {
    d.millSetup.ncSettings.front().fileName = "..\\..\\evil";
    operation("A", "T1");
    open();
    run(1, true, false);
    run(2, true, false);
    EXPECT_EQ(files(), (Files{{".._.._evil_T1.nc", {"A"}}, {".._.._evil_A.nc", {"A"}}}));
    for (const auto &path : host->writtenFiles())
        EXPECT_EQ(path.rfind(kNc, 0), 0u) << path;
}

TEST_F(NcCodeOutput, MessagesWithoutUsableSettingsWriteNoFileButTheChoices) {
    const struct {
        const char *name;
        std::function<void(DocumentData &)> change;
        const char *message;
    } cases[] = {
        {"empty list", [](DocumentData &x) { x.millSetup.ncSettings.clear(); },
         "Please setuo NC settings first"},
        {"mode 3", [](DocumentData &x) { x.machineType = 3; }, "Only for milling"},
        {"missing post",
         [](DocumentData &x) { x.millSetup.ncSettings.front().postFiles = {"lathe.pst"}; },
         "Please check post in NC-settings : lathe.pst"},
        {"no post files", [](DocumentData &x) { x.millSetup.ncSettings.front().postFiles = {}; },
         "Please check post in NC-settings : "},
        {"missing folder",
         [](DocumentData &x) { x.millSetup.ncSettings.front().outputDirectory = "C:\\none"; },
         "Please check path in NC-settings : C:\\none\\"},
        {"missing folder written with its backslash",
         [](DocumentData &x) { x.millSetup.ncSettings.front().outputDirectory = "C:\\none\\"; },
         "Please check path in NC-settings : C:\\none\\"},
    };
    operation("A", "T1");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData x = d;
        c.change(x);
        doc = host->openDocumentData(x, "C:\\Korven\\Parts\\Part1.prj");
        answer(2, true, true);
        ui->expectMsgBox(platform::vbOK, c.message);
        olvek::ShowNcCodeDialog();
        EXPECT_TRUE(ui->allAnswered());
        // The folder is named as written, its backslash once.
        EXPECT_EQ(ui->messageBoxes().back().prompt.find("\\\\"), std::string::npos);
        EXPECT_TRUE(host->writtenFiles().empty());
        EXPECT_EQ(stored("Type"), 2);
        EXPECT_EQ(stored("OnlyNumber"), 1);
        for (const platform::Form *f : platform::loadedForms())
            EXPECT_NE(f->Name(), "frmNcCode");
    }
}

// A document without operations is told so in every mode, rather than OK writing nothing
// without a word; the choices are stored and the dialog goes as after the other messages.
TEST_F(NcCodeOutput, ADocumentWithoutOperationsIsTold) {
    open();
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        answer(mode, false, true);
        ui->expectMsgBox(platform::vbOK, "The document has no operations.");
        olvek::ShowNcCodeDialog();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_TRUE(host->writtenFiles().empty());
        EXPECT_EQ(count("INCCode."), 0);
        EXPECT_EQ(stored("Type"), mode);
        for (const platform::Form *f : platform::loadedForms())
            EXPECT_NE(f->Name(), "frmNcCode");
    }
}

TEST_F(NcCodeOutput, TheDialogShowsTheStoredChoicesAndCancelWritesNothing) {
    open();
    const struct {
        const char *ini;
        bool tool, op, normal;
        int16_t useName;
        bool number;
    } cases[] = {
        {"", false, false, true, 1, false},
        {"Type=1\r\nUseName=0\r\nOnlyNumber=1\r\n", true, false, false, 0, true},
        {"Type=2\r\n", false, true, false, 1, false},
        {"Type=7\r\nUseName=2\r\nOnlyNumber=5\r\n", false, false, true, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ini);
        const std::string ini = std::string("[NCCode]\r\n") + c.ini;
        machine.write("C:\\Olvek Tools\\Olvektools.ini", ini);
        ui->expectForm("frmNcCode")
            .run([&](platform::Form &f) {
                auto &n = static_cast<olvek::frmNcCode &>(f);
                EXPECT_EQ(n.OptTool.Value(), c.tool);
                EXPECT_EQ(n.OptOp.Value(), c.op);
                EXPECT_EQ(n.OptNormal.Value(), c.normal);
                EXPECT_EQ(n.CheckUseName.Value(), c.useName);
                EXPECT_EQ(n.opt_Number.Value(), c.number);
                EXPECT_EQ(n.Caption(), "NC Code Mold");
            })
            .click("CancelButton");
        olvek::ShowNcCodeDialog();
        EXPECT_EQ(machine.read("C:\\Olvek Tools\\Olvektools.ini"), ini);
    }
}

// A host error inside OK is shown; the choices are stored and the dialog goes, so that the next
// command 24 opens a fresh one.
TEST_F(NcCodeOutput, AHostErrorInsideOkIsShownAndTheDialogStillCloses) {
    operation("A", "T1");
    open();
    host->core().failOn("IMillSetup.NcSettingsList", hostsim::kErrHostFail, "no settings");
    answer(2, true, true);
    ui->expectMsgBox(platform::vbOK, "no settings");
    olvek::ShowNcCodeDialog();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(stored("Type"), 2);
    EXPECT_EQ(stored("UseName"), 1);
    EXPECT_EQ(stored("OnlyNumber"), 1);
    for (const platform::Form *f : platform::loadedForms())
        EXPECT_NE(f->Name(), "frmNcCode");
    host->core().clearFailures();
    run(2, false, false);
    EXPECT_EQ(files(), (Files{{"A.nc", {"A"}}}));
}

// A missing post is named before the output folder is looked at, which may not be readable.
TEST_F(NcCodeOutput, TheMissingPostIsNamedBeforeTheFolderIsExpanded) {
    d.millSetup.ncSettings.front().postFiles = {"lathe.pst"};
    d.millSetup.ncSettings.front().outputDirectory = "<DocumentDirectory>";
    open();
    host->core().failOn("IDocument.FullName");
    answer(3, false, false);
    ui->expectMsgBox(platform::vbOK, "Please check post in NC-settings : lathe.pst");
    olvek::ShowNcCodeDialog();
    EXPECT_TRUE(ui->allAnswered());
}

// A failed choice abandons its file (no run, no wait) and the next file follows.
TEST_F(NcCodeOutput, FailuresAbandonOneFile) {
    operation("A", "T1");
    operation("B", "T2");
    open();
    host->core().failOn("INCCode.SelectOperations");
    answer(2, false, false);
    ui->expectMsgBox(platform::vbOK, std::to_string(hostsim::kErrHostFail));
    ui->expectMsgBox(platform::vbOK, std::to_string(hostsim::kErrHostFail));
    olvek::ShowNcCodeDialog();
    EXPECT_TRUE(host->writtenFiles().empty());
    EXPECT_EQ(platform::now().second, 0);
    host->core().clearFailures();

    host->core().failOn("INCCode.Run");
    answer(3, false, false);
    ui->expectMsgBox(platform::vbOK, std::to_string(hostsim::kErrHostFail));
    olvek::ShowNcCodeDialog();
    EXPECT_EQ(platform::now().second, 1); // the wait follows a failed run
    host->core().clearFailures();
    EXPECT_TRUE(ui->allAnswered());
}

// A folder the post cannot write into: one message names the first file, the host's reason and
// the error's number, and the output stops there rather than failing again for every file; no
// operation is left in the group, and the next output writes again.
TEST_F(NcCodeOutput, AFileThatCannotBeWrittenStopsTheOutputWithOneMessage) {
    for (const char *name : {"A", "B", "C"})
        operation(name, std::string("T") + name);
    open();
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        const std::size_t shown = ui->messageBoxes().size();
        const std::size_t written = host->writtenFiles().size();
        host->core().failOn("INCCode.Run", korven::kErrPathNotFound,
                            "Cannot write C:\\Korven\\NC\\A.nc");
        const int runs = count("INCCode.Run");
        answer(mode, false, false);
        ui->expectMsgBox(platform::vbOK,
                         "C:\\Korven\\NC\\" + std::string(mode == 1 ? "T" : "") +
                             "A.nc could not be written: Cannot write "
                             "C:\\Korven\\NC\\A.nc (76). The NC output stops here.");
        olvek::ShowNcCodeDialog();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(ui->messageBoxes().size(), shown + 1);
        EXPECT_EQ(count("INCCode.Run"), runs + 1);
        EXPECT_EQ(host->writtenFiles().size(), written);
        for (const auto &op : doc->data().operations)
            EXPECT_FALSE(doc->selection().contains(op.key)) << op.name;
        host->core().clearFailures();
        run(mode, false, false);
        EXPECT_EQ(host->writtenFiles().size(), written + 3);
    }
}

} // namespace
} // namespace nctest
