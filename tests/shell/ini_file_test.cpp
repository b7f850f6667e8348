/*
 * Tests clsIniFile, the add-in's settings-file object, on a temporary machine that maps
 * drive-letter paths to real files. A scripted UI driver answers and records the message boxes.
 * Each test starts from ResetAllGlobals and a FakeApp host with the path C:\Korven\, so derived
 * paths are predictable. The tests show the following: an object must have a section or path
 * assigned before it reads or writes; reads keep fixed limits; writes report success or fail
 * without touching the file; and there are rules for how sections and entries are listed, how
 * paths split, and how WIN.INI mode and the lazily created shared objects behave.
 */
#include "shell/ini_file.h"

#include "korven/host_error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

using namespace std::string_literals;
using olvek::clsIniFile;

namespace {

// A single NUL character, which is the whole entry list returned for an absent section.
const std::string kNul(1, '\0');
// The settings file that clsIniFile objects and the shared gIniFile resolve to in these tests when
// no path is set.
const std::string kAddinIni = "C:\\Olvek Tools\\Olvektools.ini";

// Only Path and Version give values. Every other accessor returns null or does nothing, and the
// USER paths checked later are built under Path, which ends in a backslash.
class FakeApp : public korven::IApplication {
public:
    std::string Path() override { return "C:\\Korven\\"; }
    int32_t Version() override { return 1620; }
    korven::Ref<korven::IDocument> ActiveDocument() override { return nullptr; }
    korven::Ref<korven::IAddInServices> AddInServices() override { return nullptr; }
    korven::Ref<korven::ICommandBars> CommandBars() override { return nullptr; }
    korven::Ref<korven::IConfiguration> Configuration() override { return nullptr; }
    korven::Ref<korven::IMenus> Menus() override { return nullptr; }
    korven::Ref<korven::IOutputWindow> OutputWindow() override { return nullptr; }
    bool ScreenUpdating() override { return true; }
    void setScreenUpdating(bool) override {}
    void RunCommand(int32_t) override {}
    // advise hands back a fixed cookie and unadvise ignores it; this host never raises application
    // events.
    uint64_t advise(korven::IApplicationEvents *) override { return 1; }
    void unadvise(uint64_t) override {}
};

class IniFileTest : public ::testing::Test {
protected:
    // Globals are reset before the host is installed, so nothing cached by an earlier test
    // survives. TearDown resets again so the next test starts clean.
    void SetUp() override {
        olvek::ResetAllGlobals();
        olvek::gHostApp = std::make_shared<FakeApp>();
    }
    void TearDown() override { olvek::ResetAllGlobals(); }

    // An object on the add-in's settings file with a section chosen.
    clsIniFile onSection(const std::string &content, const std::string &section = "S") {
        machine_.write(kAddinIni, content);
        clsIniFile ini;
        ini.setSectionName(section);
        return ini;
    }

    // The next calls must show the logic-error message exactly this often.
    void expectLogicError(int times) {
        // Queues one OK answer per expected box; checkLogicErrors later fails if any is left
        // unanswered.
        for (int i = 0; i < times; ++i)
            ui_.expectMsgBox(platform::vbOK,
                             "[Section] and FileName Not Registered in Private.Ini!");
    }
    // Checks that every queued answer was used and that every box shown had the logic-error title
    // and the OK-only information style. context names the phase in the failure output.
    void checkLogicErrors(const char *context) {
        EXPECT_TRUE(ui_.allAnswered()) << context;
        for (auto &m : ui_.messageBoxes()) {
            EXPECT_EQ(m.title, "IniFile Logic Error") << context;
            EXPECT_EQ(m.buttons, platform::vbOKOnly + platform::vbInformation) << context;
        }
    }

    support::TempMachine machine_;
    support::ScriptedUiDriver ui_; // after the machine, whose reset restores the default driver
};

// Both a .so and a .dll module give an .ini file with the module's base name in the module's
// folder, and AddinIniFile, FullPath and PrivPath agree. A new object starts in General. The
// expected values use the stored case of folder and name rather than the typed one.
TEST_F(IniFileTest, SettingsFileIsNamedAfterTheAddin) {
    std::filesystem::create_directories(machine_.real("C:\\Programs\\Olvek Tools"));
    struct Case {
        const char *module;
        const char *fullPath, *filePath, *fileName, *fileExt;
    } cases[] = {
        {"C:\\Olvek Tools\\OlvekTools.so", "C:\\Olvek Tools\\Olvektools.ini", "C:\\Olvek Tools",
         "Olvektools", "ini"},
        // Folders typed in another case come back as stored; the drive letter stays as typed.
        {"c:\\PROGRAMS\\olvek tools\\oLVEK tOOLS.dll", "c:\\Programs\\Olvek Tools\\Olvek Tools.ini",
         "c:\\Programs\\Olvek Tools", "Olvek Tools", "ini"},
    };
    for (const auto &c : cases) {
        platform::setModulePath(c.module);
        clsIniFile ini;
        EXPECT_EQ(olvek::AddinIniFile(), c.fullPath) << c.module;
        EXPECT_EQ(ini.FullPath(), c.fullPath) << c.module;
        EXPECT_EQ(ini.PrivPath(), c.fullPath) << c.module;
        EXPECT_EQ(ini.FilePath(), c.filePath) << c.module;
        EXPECT_EQ(ini.FileName(), c.fileName) << c.module;
        EXPECT_EQ(ini.FileExt(), c.fileExt) << c.module;
        EXPECT_EQ(ini.SectionName(), "General") << c.module;
    }
    // No name: no path and no section at all.
    platform::setModulePath("C:\\Olvek Tools\\ .so");
    clsIniFile nameless;
    EXPECT_EQ(nameless.FullPath(), "");
    EXPECT_EQ(nameless.SectionName(), "");
}

TEST_F(IniFileTest, SectionMustBeChosenBeforeTheFileIsUsed) {
    machine_.write(kAddinIni, "[General]\r\nKey=general\r\n[Parameter]\r\nKey=param\r\n");
    clsIniFile ini;
    // "General" is stored but does not count until a section or path is assigned. GetTF and
    // SectExist reach the check once, through GetString and GetSections.
    expectLogicError(6);
    // The six expected boxes come one each from GetString, GetTF, SectExist, PutString, PutInt and
    // DeleteNumEntry. GetTF returns false despite its true default, because the check makes
    // GetString return empty. The failed writes return 0.
    EXPECT_EQ(ini.GetString("Key", "d"), "");
    EXPECT_FALSE(ini.GetTF("Key", true));
    EXPECT_FALSE(ini.SectExist("General"));
    EXPECT_EQ(ini.PutString("Key", "changed"), 0);
    EXPECT_EQ(ini.PutInt("Key", 1), 0);
    ini.DeleteNumEntry("Key");
    checkLogicErrors("new object");
    EXPECT_EQ(machine_.read(kAddinIni), "[General]\r\nKey=general\r\n[Parameter]\r\nKey=param\r\n");

    ini.setSectionName("Parameter");
    EXPECT_EQ(ini.GetString("Key", "d"), "param");

    // Assigning only a path also counts, and the stored General section is then used, giving
    // "general".
    clsIniFile byPath;
    byPath.setFullPath(kAddinIni);
    EXPECT_EQ(byPath.GetString("Key", "d"), "general");

    expectLogicError(1);
    // A section name of blanks counts as not chosen, so GetInt shows the box and returns 0 rather
    // than its default 5.
    byPath.setSectionName("   ");
    EXPECT_EQ(byPath.GetInt("Key", 5), 0);
    checkLogicErrors("blank section");

    // DeleteSection removes the section's entries but leaves its header in the file. It also
    // clears SectionName, so the object is back to the unchosen state and the next read shows the
    // box again.
    ini.DeleteSection();
    EXPECT_EQ(ini.SectionName(), "");
    EXPECT_EQ(machine_.read(kAddinIni), "[General]\r\nKey=general\r\n[Parameter]\r\n");
    expectLogicError(1);
    EXPECT_EQ(ini.GetInt("Key", 5), 0);
    checkLogicErrors("after DeleteSection");
}

// -32768 is the low end and is read. 32768 and 70000 fall outside the 16-bit range and raise
// overflow instead of wrapping. A missing key gives the default.
TEST_F(IniFileTest, GetIntIsSixteenBit) {
    auto ini = onSection("[S]\r\nTwelve=12\r\nLow=-32768\r\nHigh=32768\r\nBig=70000\r\n");
    EXPECT_EQ(ini.GetInt("Twelve", 7), 12);
    EXPECT_EQ(ini.GetInt("Low", 7), -32768);
    EXPECT_EQ(ini.GetInt("Missing", 7), 7);
    for (const char *key : {"High", "Big"}) {
        try {
            ini.GetInt(key, 7);
            ADD_FAILURE() << key << " read without overflow";
        } catch (const korven::HostError &e) {
            EXPECT_EQ(e.number(), korven::kErrOverflow) << key;
        }
    }
}

// Stored values and defaults alike are cut to 254 characters. A key that is present with an empty
// value returns "", not the default.
TEST_F(IniFileTest, GetStringReadsAtMost254Characters) {
    auto ini = onSection("[S]\r\nLong=" + std::string(300, 'x') + "\r\nEmpty=\r\n");
    EXPECT_EQ(ini.GetString("Long", "d"), std::string(254, 'x'));
    EXPECT_EQ(ini.GetString("Missing", "default"), "default");
    EXPECT_EQ(ini.GetString("Missing", std::string(300, 'd')), std::string(254, 'd'));
    EXPECT_EQ(ini.GetString("Empty", "default"), "");
}

// The test shows that " yes " with blanks, "On", "-1" and "t" read as true, while "Nein" and "2"
// read as false. An empty value is false even with a true default; only a missing key falls back
// to the default.
TEST_F(IniFileTest, GetTFKnowsSevenWordsForTrue) {
    auto ini = onSection("[S]\r\nA= yes \r\nB=On\r\nC=-1\r\nD=t\r\nE=Nein\r\nF=2\r\nEmpty=\r\n");
    struct Case {
        const char *key;
        bool defaultValue, expected;
    } cases[] = {{"A", false, true},      {"B", false, true},        {"C", false, true},
                 {"D", false, true},      {"E", true, false},        {"F", true, false},
                 {"Missing", true, true}, {"Missing", false, false}, {"Empty", true, false}};
    for (const auto &c : cases)
        EXPECT_EQ(ini.GetTF(c.key, c.defaultValue), c.expected)
            << c.key << " default " << c.defaultValue;
}

// PutInt and PutString return nonzero on success, and PutTF returns true. The section is created
// in an empty file, entries follow in write order, TF is stored as "True", and the string keeps
// its blanks. A path whose folder does not exist makes the writes return 0 or false.
TEST_F(IniFileTest, PutWritesTextAndReportsSuccess) {
    auto ini = onSection("");
    EXPECT_NE(ini.PutInt("Neg", -5), 0);
    EXPECT_TRUE(ini.PutTF("Flag", true));
    EXPECT_NE(ini.PutString("Text", " as is "), 0);
    EXPECT_EQ(machine_.read(kAddinIni), "[S]\r\nNeg=-5\r\nFlag=True\r\nText= as is \r\n");

    ini.setFullPath("C:\\Missing\\x.ini");
    EXPECT_EQ(ini.PutInt("Neg", -5), 0);
    EXPECT_FALSE(ini.PutTF("Flag", true));
}

// A write that runs out of disk space reports failure and leaves the file as it was.
TEST_F(IniFileTest, PutOnAFullDiskFailsAndKeepsTheFile) {
    const std::string before = "[S]\r\nName=Alpha\r\nToolbar=5,22\r\n";
    auto ini = onSection(before);
    // Only 8 bytes of free space are left, too few for these writes, so each one fails. nullopt
    // lifts the limit again before the file is read back unchanged.
    platform::setFreeSpace(8);
    EXPECT_EQ(ini.PutString("Toolbar", "5,22,17,18,1,2,3"), 0);
    EXPECT_EQ(ini.PutInt("Count", 12), 0);
    EXPECT_FALSE(ini.PutTF("Flag", true));
    platform::setFreeSpace(std::nullopt);
    EXPECT_EQ(machine_.read(kAddinIni), before);
}

// DeleteStrEntry keeps the key with an empty value, while DeleteNumEntry removes the line. Both
// match the key without regard to case.
TEST_F(IniFileTest, DeleteStrEntryEmptiesDeleteNumEntryRemoves) {
    auto ini = onSection("[S]\r\nA=1\r\nB=2\r\nC=3\r\n");
    ini.DeleteStrEntry("a");
    ini.DeleteNumEntry("b");
    EXPECT_EQ(machine_.read(kAddinIni), "[S]\r\nA=\r\nC=3\r\n");
}

TEST_F(IniFileTest, SectionListComesFromTheFileItself) {
    auto ini = onSection("[Parameter]\r\n"
                         "a=1\r\n"
                         "[Allgemein] ; a comment after the header\r\n"
                         ";[Commented]\r\n"
                         "x = 1 ; [Behind]\r\n"
                         "[Odd]x]\r\n"
                         "  [Spaced]  \n"
                         "x=[NotHeader]\r"
                         "[]\r\n"
                         "[After]");
    // A header is a line whose trimmed text starts with "[", with the name running to the first
    // "]" and followed only by blanks or a ";" comment. That is why "[Odd]x]" and the commented or
    // embedded brackets are skipped. A bare LF or CR also ends a line, and "[]" adds an empty
    // name. Each name ends in a NUL, and the list ends in one more NUL.
    EXPECT_EQ(ini.GetSections(), "Parameter\0Allgemein\0Spaced\0\0After\0\0"s);

    std::vector<std::string> names{"old0", "old1", "old2", "old3", "old4"};
    // names is replaced by the names found, its five old entries dropped, and the count is
    // returned.
    EXPECT_EQ(ini.GetSectionsEx(names), 3); // the empty name ends the list
    EXPECT_EQ(names, (std::vector<std::string>{"Parameter", "Allgemein", "Spaced"}));

    struct Case {
        const char *name;
        bool found;
    } cases[] = {{"parameter", true},  {"PARAM", false},  {"Allgemein", true},
                 {"Commented", false}, {"Behind", false}, {"Odd", false},
                 {"NotHeader", false}, {"after", true},   {"", true}};
    // Names must match whole but ignore case, so the prefix "PARAM" fails. The empty name matches
    // the "[]" header.
    for (const auto &c : cases)
        EXPECT_EQ(ini.SectExist(c.name), c.found) << c.name;

    std::vector<std::string> untouched{"keep"};
    auto empty = onSection("no headers\r\n");
    // With no headers the list is just the closing NULs. GetSectionsEx then returns 0 and leaves
    // the vector as it was.
    EXPECT_EQ(empty.GetSections(), "\0\0"s);
    EXPECT_EQ(empty.GetSectionsEx(untouched), 0);
    EXPECT_EQ(untouched, std::vector<std::string>{"keep"});

    ini.setFullPath("C:\\Olvek Tools\\Missing.ini");
    // On a missing file both calls raise file-not-found rather than returning empty. The unary +
    // turns each captureless lambda into a function pointer, so the initializer list has a single
    // element type.
    for (auto call :
         {+[](clsIniFile &o) { o.GetSections(); }, +[](clsIniFile &o) { o.SectExist("S"); }}) {
        try {
            call(ini);
            ADD_FAILURE() << "a missing file was read";
        } catch (const korven::HostError &e) {
            EXPECT_EQ(e.number(), korven::kErrFileNotFound);
        }
    }
}

TEST_F(IniFileTest, SectionEntriesRoundTrip) {
    auto ini = onSection("[S]\r\nA=1\r\nNoValue\r\nB = two words \r\n[T]\r\nz=9\r\n");
    // Each entry comes as key=value, trimmed around "=" and at both ends. A line without "=" comes
    // back as its bare text.
    EXPECT_EQ(ini.GetSectEntries(), "A=1\0NoValue\0B=two words\0\0"s);

    olvek::IniEntryColumns columns(7);
    // The seven rows shrink to the three entries. Column 0 holds the key and column 1 the value,
    // so the line without "=" lands in the value column with an empty key.
    ASSERT_EQ(ini.GetSectEntriesEx(columns), 3);
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[1][0], "");
    EXPECT_EQ(columns[1][1], "NoValue");
    EXPECT_EQ(columns[2][1], "two words");

    // What was read is written back whole, the last column included.
    columns[0][1] = "10";
    // Every row is written back as key=value, so the bare line returns as "=NoValue". The trimmed
    // blanks are gone, and the other section is untouched.
    ini.SetSectEntriesEx(columns);
    EXPECT_EQ(machine_.read(kAddinIni), "[S]\r\nA=10\r\n=NoValue\r\nB=two words\r\n[T]\r\nz=9\r\n");

    ini.setSectionName("Missing");
    // An absent section gives a single NUL, while a file without headers gives two from
    // GetSections.
    EXPECT_EQ(ini.GetSectEntries(), kNul);
    EXPECT_EQ(ini.GetSectEntriesEx(columns), 0);
}

// Without a dot, FileName and FileExt both give the whole name. FilePath drops the trailing
// backslash, even for a root, and ExtractName treats a drive colon as a separator.
TEST_F(IniFileTest, FileNameAndExtensionSplitAtTheFirstDot) {
    clsIniFile ini;
    ini.setFullPath("C:\\Data\\my.settings.ini");
    EXPECT_EQ(ini.FileName(), "my");
    EXPECT_EQ(ini.FileExt(), "settings.ini");
    EXPECT_EQ(ini.FilePath(), "C:\\Data");
    ini.setFullPath("C:\\Data\\README");
    EXPECT_EQ(ini.FileName(), "README");
    EXPECT_EQ(ini.FileExt(), "README");
    EXPECT_EQ(ini.ExtractName("D:name.ext", 1), "name");
    EXPECT_EQ(ini.ExtractPath("C:\\"), "C:");
}

// In WIN.INI mode FullPath and FileName point at C:\Windows\WIN.INI while PrivPath keeps the
// private file. DeleteNumEntry then writes 0 instead of removing the key. Switching back restores
// the private path and its own value.
TEST_F(IniFileTest, WinIniModeAndBack) {
    auto ini = onSection("[S]\r\nKey=private\r\n");
    ini.setUseWinINI(true);
    EXPECT_EQ(ini.FullPath(), "C:\\Windows\\WIN.INI");
    EXPECT_EQ(ini.FileName(), "WIN");
    EXPECT_EQ(ini.PrivPath(), kAddinIni);
    EXPECT_NE(ini.PutString("Key", "windows"), 0);
    EXPECT_EQ(ini.GetString("Key", "d"), "windows");
    ini.DeleteNumEntry("Key"); // zeroed, not removed
    EXPECT_EQ(machine_.read("C:\\Windows\\win.ini"), "[S]\r\nKey=0\r\n");
    ini.setUseWinINI(false);
    EXPECT_EQ(ini.FullPath(), kAddinIni);
    EXPECT_EQ(ini.GetString("Key", "d"), "private");
}

// Exists counts files only and ignores case. A name without an extension gets ".*" added, which
// matches both notes.txt and README. Wildcards pass through, folders do not count, and an unknown
// drive gives false rather than raising.
TEST_F(IniFileTest, ExistsListsFilesOnly) {
    machine_.write("C:\\Data\\notes.txt", "x");
    machine_.write("C:\\Data\\README", "x");
    std::filesystem::create_directories(machine_.real("C:\\Data\\Folder.d"));
    clsIniFile ini;
    EXPECT_TRUE(ini.Exists("C:\\data\\NOTES.TXT"));
    EXPECT_TRUE(ini.Exists("C:\\Data\\notes"));  // ".*" is added
    EXPECT_TRUE(ini.Exists("C:\\Data\\README")); // and matches no extension too
    EXPECT_TRUE(ini.Exists("C:\\Data\\*.txt"));
    EXPECT_FALSE(ini.Exists("C:\\Data\\Folder.d"));
    EXPECT_FALSE(ini.Exists("C:\\Data\\missing.txt"));
    EXPECT_FALSE(ini.Exists("Q:\\x.txt"));
}

// The shared objects are empty holders until the first -> creates them; gIniFile then points at
// the add-in file. The WCS and CaptionDef paths are built under the host's Path plus USER, and
// gCaptionIni starts in General. ResetAllGlobals releases all three.
TEST_F(IniFileTest, SharedObjectsAreCreatedOnFirstUseAndReleased) {
    EXPECT_FALSE(olvek::gIniFile.exists());
    EXPECT_EQ(olvek::gIniFile->FullPath(), kAddinIni);
    EXPECT_TRUE(olvek::gIniFile.exists());

    olvek::gWcsIni->setSectionName("T");
    olvek::gWcsIni->setFullPath(olvek::TurningWcsIniFile());
    EXPECT_EQ(olvek::gWcsIni->FullPath(), "C:\\Korven\\USER\\WCS.ini");
    EXPECT_EQ(olvek::CaptionDefIniFile(), "C:\\Korven\\USER\\CaptionDef.ini");
    EXPECT_EQ(olvek::gCaptionIni->SectionName(), "General");

    olvek::ResetAllGlobals();
    EXPECT_FALSE(olvek::gIniFile.exists());
    EXPECT_FALSE(olvek::gWcsIni.exists());
    EXPECT_FALSE(olvek::gCaptionIni.exists());
}

} // namespace
