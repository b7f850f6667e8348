// Technology-page captions from the caption file, and the caption manager's import and export.
#include "tests/custom_settings/definitions_fixture.h"

#include "custom_settings/cls_custom_tech_captions.h"
#include "custom_settings/frm_caption_manager.h"
#include "host_sim/document.h"
#include "host_sim/technology.h"
#include "korven/document.h"
#include "korven/operations.h"
#include "platform/files.h"

#include <filesystem>
#include <optional>

namespace cstest {
namespace {

using hostsim::TechnologyData;
using korven::Variant;

constexpr const char *kCaptionFile = "C:\\Korven\\USER\\CaptionDef.ini";

// Fixture for caption-file tests. Each test writes the caption file through the simulated machine,
// then calls open, then edits one operation or tool through utility(). It then reads the resulting
// captions back from the document's data.
class CaptionFile : public DefinitionsTest {
protected:
    // Built in open only after the document is open, so each open gets a new instance and drops
    // the previous one.
    std::unique_ptr<olvek::clsCustomTechCaptions> captions;

    // Operations are added in the order given, so technology(1) is the first one. Tools go to the
    // machine model's tool list, which toolData reads back 1-based.
    void open(std::vector<TechnologyData> operations, std::vector<TechnologyData> tools = {}) {
        support::DocumentBuilder b;
        for (auto &t : operations)
            b.data.addOperation("Op", std::move(t));
        for (auto &t : tools)
            b.data.machineModel.tools.push_back({"T", 1, 0, std::move(t)});
        openDocument(b);
        captions = std::make_unique<olvek::clsCustomTechCaptions>();
    }
    // n counts from 1, so toolData(1) reads tools[0]; n is not checked against the list size.
    TechnologyData &toolData(int n) {
        return host->document()
            ->data()
            .machineModel.tools[static_cast<std::size_t>(n - 1)]
            .technology;
    }
    static std::string caption(const TechnologyData &t, int32_t number) {
        const auto *p = t.find(number);
        return p ? p->shownCaption() : "<none>";
    }
    static bool hidden(const TechnologyData &t, int32_t number) { return t.find(number)->hidden; }
    // Every parameter of a range as "number caption", or "number -" when hidden.
    static std::vector<std::string> range(const TechnologyData &t, int32_t from, int32_t to) {
        std::vector<std::string> result;
        // Numbers missing from the technology are left out rather than listed. For example, 634 to
        // 637 without 635 gives three entries.
        for (int32_t n = from; n <= to; ++n)
            if (const auto *p = t.find(n))
                result.push_back(std::to_string(n) + " " + (p->hidden ? "-" : p->shownCaption()));
        return result;
    }
    // For example, subtype(173, 2) is a type-173 technology with variant 2, which the caption file
    // can address as section 173_2.
    static TechnologyData subtype(int32_t type, int32_t variant) {
        auto t = hostsim::standardTechnology(type);
        t.parameters[0].value = Variant(variant); // 211
        return t;
    }
};

// Each section captions the first custom parameter with its own name, so the caption shows
// which section was chosen.
struct SectionCase {
    const char *name;
    // Written in this order, each section captioning Custom1 with its own name.
    std::vector<std::string> sections;
    int32_t type;
    int32_t variant; // parameter 211 of a subtype technology
    // True edits tool 1 and checks its first custom parameter 1751; false edits operation 1 and
    // checks 631.
    bool tool;
    const char *chosen; // nullptr: none, the captions stay
};

class SectionChoice : public CaptionFile, public ::testing::WithParamInterface<SectionCase> {};

// Whichever section's name appears as the caption of the first custom parameter shows which rule
// matched. When no section matched, the default caption CL1 stays.
TEST_P(SectionChoice, FirstRuleThatFindsASectionWins) {
    const auto &c = GetParam();
    std::string file;
    // For {"173_2", "173"} this gives "[173_2]\r\nCustom1=173_2\r\n[173]\r\nCustom1=173\r\n".
    for (const auto &s : c.sections)
        file += "[" + s + "]\r\nCustom1=" + s + "\r\n";
    machine.write(kCaptionFile, file);
    if (c.tool) {
        open({}, {hostsim::standardTechnology(c.type)});
        utility().edit(tool(1));
        EXPECT_EQ(caption(toolData(1), 1751), c.chosen ? c.chosen : "CL1");
    } else {
        open({subtype(c.type, c.variant)});
        utility().edit(technology(1));
        EXPECT_EQ(caption(data(1), 631), c.chosen ? c.chosen : "CL1");
    }
    // None of the cases, including those where no section fits, may report an error.
    EXPECT_TRUE(host->core().errors().empty());
}

// The rows set the order of rules. A subtype name comes before the bare type, whether exact or
// contained. An exact type name beats names containing it: 15 wins over 150 and 1500. Among
// containing names, the last one wins. Operations fall back to All in any letter case. Tools fall
// back to Tool and never to All.
INSTANTIATE_TEST_SUITE_P(
    CaptionFile, SectionChoice,
    ::testing::Values(
        SectionCase{"SubtypeSection", {"173_2", "173"}, 173, 2, false, "173_2"},
        SectionCase{"OtherVariantTakesTheType", {"173_2", "173"}, 173, 3, false, "173"},
        // Without [173] the name containing 173 serves every variant.
        SectionCase{"SubtypeNameContainsTheType", {"173_2"}, 173, 3, false, "173_2"},
        // Rule 2 (a name containing 173_2) comes before the exact type.
        SectionCase{"ContainedSubtypeBeforeType", {"173", "x173_2y"}, 173, 2, false, "x173_2y"},
        SectionCase{
            "LastNameContainingTheType", {"150", "Drill 15 16"}, 15, 0, false, "Drill 15 16"},
        SectionCase{"OnlyContainingName", {"150"}, 15, 0, false, "150"},
        SectionCase{"ExactNameBeforeContaining", {"1500", "15", "150"}, 15, 0, false, "15"},
        SectionCase{"OperationFallsBackToAll", {"Tool", "All"}, 100, 0, false, "All"},
        SectionCase{"AllWithoutRegardToCase", {"ALL"}, 100, 0, false, "ALL"},
        SectionCase{"ToolFallsBackToTool", {"All", "Tool"}, 1001, 0, true, "Tool"},
        SectionCase{"ToolNeverAll", {"All"}, 1001, 0, true, nullptr},
        SectionCase{"ToolByItsType", {"Tool", "1001"}, 1001, 0, true, "1001"},
        SectionCase{"NoSectionFits", {"200"}, 100, 0, false, nullptr}),
    [](const auto &row) { return std::string(row.param.name); });

// parameters[4] is 631 in the standard technology 100. A caption set directly on the data survives
// the edit when there is no caption file.
TEST_F(CaptionFile, WithoutTheFileNothingChanges) {
    open({hostsim::standardTechnology(100)});
    data(1).parameters[4].caption = "Mine";
    utility().edit(technology(1));
    EXPECT_EQ(caption(data(1), 631), "Mine");
    EXPECT_TRUE(host->core().errors().empty());
}

TEST_F(CaptionFile, HideEmptyCaptionHidesOnlyForOne) {
    // HideEmptyCaption=1 in section 100 hides every custom parameter without a caption from the
    // file. HideEmptyCaption=2 in 101 does not hide them, and also shows 631 again.
    machine.write(kCaptionFile, "[100]\r\nHideEmptyCaption=1\r\nCustom2=Depth\r\n"
                                "[101]\r\nHideEmptyCaption=2\r\nCustom2=Depth\r\n");
    auto t = hostsim::standardTechnology(100);
    t.parameters[4].hidden = true; // 631, hidden before: an empty caption shows it again in 101
    // A copy of type 101 starts with 631 hidden too, so only the section's setting explains why it
    // shows afterwards.
    auto u = t;
    u.type = 101;
    open({t, u});
    utility().edit(technology(1));
    EXPECT_EQ(range(data(1), 631, 640),
              (std::vector<std::string>{"631 -", "632 Depth", "633 -", "634 -", "635 -", "636 -",
                                        "637 -", "638 -", "639 -", "640 -"}));
    utility().edit(technology(2));
    EXPECT_EQ(range(data(2), 631, 634),
              (std::vector<std::string>{"631 CL1", "632 Depth", "633 CL3", "634 CL4"}));
    EXPECT_EQ(caption(data(2), 640), "CL10");
}

TEST_F(CaptionFile, CustomOperationsCaptionFortyNumbersAndTenTexts) {
    // Custom1 to Custom40 map to 631 to 670, so Custom40 lands on 670. CustomStrN maps to 1799+N,
    // so CustomStr2 is 1801. Parameters not named in the file keep CL<n> or CLText<n>.
    machine.write(kCaptionFile, "[All]\r\nCustom1=First\r\nCustom40=Last\r\nCustomStr2=Name\r\n");
    open({hostsim::standardTechnology(283), hostsim::standardTechnology(316)});
    for (int op : {1, 2}) {
        utility().edit(technology(op));
        const auto &d = data(op);
        EXPECT_EQ(caption(d, 631), "First");
        EXPECT_EQ(caption(d, 639), "CL9");
        EXPECT_EQ(caption(d, 670), "Last");
        EXPECT_EQ(range(d, 1800, 1802),
                  (std::vector<std::string>{"1800 CLText1", "1801 Name", "1802 CLText3"}));
        EXPECT_EQ(caption(d, 1809), "CLText10");
    }
}

TEST_F(CaptionFile, ToolsUseTheirOwnRangeAndStandardCaptions) {
    // For tools Custom1 is 1751, so Custom10 is 1760. ChangeCaption applies to tools, but
    // AddCustom does not.
    machine.write(kCaptionFile, "[Tool]\r\nCustom10=Shank\r\nChangeCaption1=1751,Holder\r\n"
                                "AddCustom1=4444,krvTechnologyCodeReal,Offset\r\n");
    open({}, {hostsim::standardTechnology(1001)});
    utility().edit(tool(1));
    EXPECT_EQ(caption(toolData(1), 1751), "Holder");
    EXPECT_EQ(caption(toolData(1), 1760), "Shank");
    EXPECT_EQ(caption(toolData(1), 1752), "CL2");
    EXPECT_FALSE(toolData(1).find(4444)) << "only operations get added parameters";
}

TEST_F(CaptionFile, ChangeCaptionListEndsAtTheFirstGap) {
    // ChangeCaption entries are read from 1 upward until the first missing number. Entry 9 is
    // absent, so entry 10 never captions 211. Entries with a bad number, an empty caption or an
    // absent parameter are skipped without ending the list. Spaces around fields are trimmed and a
    // third field is ignored. ChangeCaption1 overrides Custom3 on 633 because it is applied later.
    machine.write(kCaptionFile, "[All]\r\nCustom3=From custom\r\n"
                                "ChangeCaption1=633,From change\r\n"
                                "ChangeCaption2=0,Zero\r\n"         // number must be above 0
                                "ChangeCaption3=4000,Too high\r\n"  // and below 4000
                                "ChangeCaption4=700,Absent\r\n"     // not in the technology
                                "ChangeCaption5=99999,Overflow\r\n" // no 16-bit number
                                "ChangeCaption6=214,\r\n"           // empty caption
                                "ChangeCaption7= 221 , Radius, extra\r\n"
                                "ChangeCaption8=220.5,Half\r\n" // to the even 220: absent
                                "ChangeCaption10=211,After the gap\r\n");
    open({hostsim::standardTechnology(100)});
    utility().edit(technology(1));
    EXPECT_TRUE(host->core().errors().empty());
    EXPECT_EQ(caption(data(1), 633), "From change")
        << "the standard captions come after the custom ones";
    EXPECT_EQ(caption(data(1), 214), "Pattern");
    EXPECT_EQ(caption(data(1), 221), "Radius");
    EXPECT_EQ(caption(data(1), 211), "Variant");
    EXPECT_FALSE(data(1).find(700));
}

TEST_F(CaptionFile, AddCustomAddsOrRenamesAndSkipsBadEntries) {
    // AddCustom entries are read up to the first missing number, so entry 11 is ignored. A new
    // number is added with the given type; an existing one (4448) is only renamed. Entries are
    // refused for a wrong-case type name, a 16-bit overflow, an empty caption, or a number outside
    // the range these rows show (4443, 4997). A leading space in the caption is kept.
    machine.write(kCaptionFile, "[All]\r\n"
                                "AddCustom1=4444,krvTechnologyCodeReal,Offset\r\n"
                                "AddCustom2=4997,krvTechnologyCodeString,Too far\r\n"
                                "AddCustom3=4950,krvTechnologyCodeString, Name\r\n"
                                "AddCustom4=4445,krvTechnologyCodereal,Wrong case\r\n"
                                "AddCustom5=70000,krvTechnologyCodeInteger,Overflow\r\n"
                                "AddCustom6=4446,krvTechnologyCodeOnOff,\r\n"
                                "AddCustom7=4447,krvTechnologyCodeOnOff,Switch,ignored\r\n"
                                "AddCustom8=4448,krvTechnologyCodeInteger,Renamed\r\n"
                                "AddCustom9=4443,krvTechnologyCodeInteger,Below\r\n"
                                "AddCustom11=4449,krvTechnologyCodeInteger,After the gap\r\n");
    auto t = hostsim::standardTechnology(100);
    // Type 2 is the type the added Real parameter 4444 gets, so the rename to a Real entry matches
    // and the value 7.0 must survive.
    hostsim::TechParameter kept(4448, "Old", Variant(7.0));
    kept.type = 2;
    t.parameters.push_back(kept);
    open({t});
    utility().edit(technology(1));
    EXPECT_TRUE(host->core().errors().empty());
    const auto &d = data(1);
    struct Added {
        int32_t number, type;
        std::string caption;
    };
    for (const auto &[number, type, text] : {Added{4444, 2, "Offset"}, Added{4950, 3, " Name"},
                                             Added{4447, 4, "Switch"}, Added{4448, 2, "Renamed"}}) {
        ASSERT_TRUE(d.find(number)) << number;
        EXPECT_EQ(d.find(number)->type, type) << number;
        EXPECT_EQ(caption(d, number), text) << number;
    }
    EXPECT_EQ(d.find(4448)->value, Variant(7.0)) << "a renamed parameter keeps its value";
    for (int32_t absent : {4997, 4445, 4446, 4443, 4449})
        EXPECT_FALSE(d.find(absent)) << absent;
}

TEST_F(CaptionFile, MissingParametersOfARangeArePassedBy) {
    // With 635 removed, Custom5 has nowhere to go and is skipped. Custom6 still goes to 636 rather
    // than shifting down.
    machine.write(kCaptionFile, "[100]\r\nCustom4=Four\r\nCustom6=Six\r\n");
    auto t = hostsim::standardTechnology(100);
    std::erase_if(t.parameters, [](const auto &p) { return p.number == 635; });
    open({t});
    utility().edit(technology(1));
    EXPECT_TRUE(host->core().errors().empty());
    EXPECT_EQ(range(data(1), 634, 637),
              (std::vector<std::string>{"634 Four", "636 Six", "637 CL7"}));
}

TEST_F(CaptionFile, VariantChangeChoosesTheSectionAgain) {
    machine.write(kCaptionFile, "[173_2]\r\nCustom1=Two\r\n[173_3]\r\nCustom1=Three\r\n");
    open({subtype(173, 2)});
    utility().edit(technology(1));
    EXPECT_EQ(caption(data(1), 631), "Two");
    // A change to any parameter other than 211 leaves the chosen section as it is.
    utility().modify(technology(1), 214, Variant(int32_t{3}));
    EXPECT_EQ(caption(data(1), 631), "Two") << "only parameter 211 re-captions";
    // Setting the variant 211 to 3 re-chooses the section, now 173_3.
    utility().modify(technology(1), 211, Variant(int32_t{3}));
    EXPECT_EQ(caption(data(1), 631), "Three");
}

// -- caption manager --

constexpr const char *kExported = "C:\\Exchange\\mill.kcm";

// Each test queues the user's clicks, file choices and message boxes on ui before show runs the
// manager. btnOpen imports a file over the caption file and CancelButton exports the caption file.
class CaptionManager : public DefinitionsTest {
protected:
    // Shows the caption manager as the settings toolbox does; the person acts as planned.
    void show() {
        // Shown modally, so show returns only once the queued actions have closed the form. Then
        // it must be unloaded and every queued answer must have been used.
        auto manager = platform::makeForm<olvek::frmCaptionManager>();
        manager->Show(platform::vbModal);
        EXPECT_FALSE(manager->Loaded());
        EXPECT_TRUE(ui.allAnswered());
    }
    // Returns nullopt for a missing file so tests can tell absent from empty.
    std::optional<std::string> read(const std::string &path) {
        if (!std::filesystem::exists(machine.real(path)))
            return std::nullopt;
        return machine.read(path);
    }
};

// The chosen file replaces an existing caption file with no message box. The open dialog's flags
// 6144 equal 0x1800, so both bits 0x1000 and 0x800 are set; the export dialog checks these bits
// separately.
TEST_F(CaptionManager, ImportCopiesTheChosenFileOverTheCaptionFile) {
    machine.write(kCaptionFile, "[Old]\r\n");
    machine.write(kExported, "[All]\r\nCustom1=A\r\n");
    ui.expectForm("frmCaptionManager").click("btnOpen");
    ui.expectFile(kExported);
    show();
    EXPECT_EQ(read(kCaptionFile), "[All]\r\nCustom1=A\r\n") << "replaced without asking";
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    const auto &d = ui.fileDialogs()[0];
    EXPECT_FALSE(d.save);
    EXPECT_EQ(d.initDir, "C:\\");
    EXPECT_EQ(d.filter, "Captionfile (*.kcm)|*.kcm");
    EXPECT_EQ(d.flags, 6144);
    EXPECT_EQ(d.defaultExt, "kcm");
    EXPECT_TRUE(ui.messageBoxes().empty());
}

TEST_F(CaptionManager, ExportWritesANewFileAndAsksBeforeReplacing) {
    machine.write(kCaptionFile, "[All]\r\nCustom1=A\r\n");
    // Leaves C:\Exchange holding another file while mill.kcm is absent, so the export creates a
    // new file.
    machine.write("C:\\Exchange\\other.txt", "");
    ui.expectForm("frmCaptionManager").click("CancelButton");
    ui.expectFile(kExported);
    show();
    EXPECT_EQ(read(kExported), "[All]\r\nCustom1=A\r\n");
    ASSERT_EQ(ui.fileDialogs().size(), 1u);
    const auto &d = ui.fileDialogs()[0];
    EXPECT_TRUE(d.save);
    EXPECT_EQ(d.filter, "*.KCM");
    EXPECT_EQ(d.defaultExt, "KCM");
    EXPECT_EQ(d.flags & 0x1000, 0) << "a new file need not exist";
    EXPECT_NE(d.flags & 0x2, 0) << "an existing one is only replaced after asking";
    EXPECT_NE(d.flags & 0x800, 0);
}

// With no caption file to export, the manager closes on the first click and no file dialog opens.
TEST_F(CaptionManager, ExportWithoutCaptionFileClosesAtOnce) {
    ui.expectForm("frmCaptionManager").click("CancelButton");
    show();
    EXPECT_TRUE(ui.fileDialogs().empty());
}

TEST_F(CaptionManager, CancelledDialogsKeepTheManagerOpen) {
    machine.write(kCaptionFile, "[All]\r\n");
    machine.write("C:\\Exchange\\other.txt", "");
    // Each click after a cancel finds the manager still open; the last export closes it.
    ui.expectForm("frmCaptionManager").click("btnOpen").click("CancelButton").click("CancelButton");
    // The two cancelled dialogs answer the import and the first export. The third answer lets the
    // last export close the manager. The caption file is unchanged throughout.
    ui.expectFileCancel();
    ui.expectFileCancel();
    ui.expectFile(kExported);
    show();
    EXPECT_EQ(read(kCaptionFile), "[All]\r\n");
}

TEST_F(CaptionManager, AFailedCopyIsShownAndTheManagerStaysOpen) {
    machine.write(kCaptionFile, "[All]\r\n");
    machine.write("C:\\Exchange\\other.txt", "");
    ui.expectForm("frmCaptionManager")
        .click("btnOpen")      // the chosen file has gone meanwhile
        .click("CancelButton") // the target folder does not exist
        .click("CancelButton");
    // gone.kcm is never written, so the import copy fails. The next answer points to a folder that
    // is not there, so the export copy fails too. Each failure shows one OK message box, and the
    // final export succeeds.
    ui.expectFile("C:\\Exchange\\gone.kcm");
    ui.expectMsgBox(platform::vbOK, "could not be copied from C:\\Exchange\\gone.kcm");
    ui.expectFile("C:\\Nowhere\\mill.kcm");
    ui.expectMsgBox(platform::vbOK, "to C:\\Nowhere\\mill.kcm");
    ui.expectFile(kExported);
    show();
    EXPECT_EQ(read(kCaptionFile), "[All]\r\n");
    EXPECT_EQ(read(kExported), "[All]\r\n");
}

// The failed copy is told in the user's language, with both files named.
TEST_F(CaptionManager, AFailedCopyIsToldInTheUsersLanguage) {
    // Language 1 gives the German message, which names the caption file as source and the chosen
    // file as target.
    olvek::gLanguage = 1;
    machine.write(kCaptionFile, "[All]\r\n");
    machine.write("C:\\Exchange\\other.txt", "");
    ui.expectForm("frmCaptionManager").click("CancelButton").click("CancelButton");
    ui.expectFile("C:\\Nowhere\\mill.kcm");
    ui.expectMsgBox(platform::vbOK, "Die Beschriftungsdatei konnte nicht von " +
                                        std::string(kCaptionFile) +
                                        " nach C:\\Nowhere\\mill.kcm kopiert werden.");
    ui.expectFile(kExported);
    show();
    EXPECT_EQ(read(kExported), "[All]\r\n");
}

// A full disk stops the copy: the file it was to replace stays whole, and it is said.
TEST_F(CaptionManager, AFullDiskKeepsTheOldFileWhole) {
    const std::string old = "[Old]\r\n" + std::string(400, 'o') + "\r\n";
    const std::string chosen = "[All]\r\n" + std::string(4000, 'n') + "\r\n";
    // Import makes the caption file the target; export makes kExported the target. In both runs
    // the target starts as the 400-character old text and the source is larger than the 1000 bytes
    // left free.
    for (const bool import : {true, false}) {
        machine.write(kCaptionFile, import ? old : chosen);
        machine.write(kExported, import ? chosen : old);
        platform::setFreeSpace(1000);
        ui.expectForm("frmCaptionManager")
            .click(import ? "btnOpen" : "CancelButton")
            .run([](platform::Form &form) {
                EXPECT_TRUE(form.Visible()) << "the manager stays open";
                platform::setFreeSpace(std::nullopt);
            })
            .closeBox();
        ui.expectFile(kExported);
        ui.expectMsgBox(platform::vbOK, "could not be copied");
        show();
        // The target must still hold the old text in full, not a partial copy.
        EXPECT_EQ(read(import ? kCaptionFile : kExported), old) << import;
    }
}

} // namespace
} // namespace cstest
