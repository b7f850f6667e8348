// Which file gives the definitions of the active document: the post of the chosen NC settings
// entry (a source post compiled first), its INI file, and "CaptionDefExt.ini".
#include "tests/custom_settings/definitions_fixture.h"

#include "korven/host_error.h"
#include "platform/files.h"
#include "shell/public.h"

#include <filesystem>

namespace cstest {
namespace {

using hostsim::NcSettingsData;

// Usable definitions whose text 1 names where they came from.
std::string usable(const std::string &from) {
    // The three blocks are language text 1 carrying the origin, group 1 under root 0, and setting
    // MSS1 in group 1, each ended by CRLF; source() reads the origin back through "L1".
    return "++Lang1|" + from + "++\r\n++Group1|0|G++\r\n++MSS1|I|I|1|1|5++\r\n";
}

// Each test writes files into the simulated machine, opens a document whose setup lists NC
// settings entries, then loads and checks which file supplied text 1.
class LoadDefinitions : public DefinitionsTest {
protected:
    // Post files named by the entries are looked up here, while a compiled source post is written
    // one level up, to C:\Korven\.
    const std::string post = "C:\\Korven\\Post\\";
    // The post's INI file and CaptionDefExt.ini are read from this folder.
    const std::string user = "C:\\Korven\\USER\\";

    // Opens a document whose setup of that kind holds the entries, with its post-file names and
    // active flags.
    void entries(std::vector<NcSettingsData> list, int32_t setupKind = 1) {
        support::DocumentBuilder b;
        b.data.machineSetupType = setupKind;
        // When the document has no setup for the kind, the list is dropped and the document opens
        // without entries.
        if (auto *setup = b.data.machineSetup(setupKind))
            setup->ncSettings = std::move(list);
        openDocument(b);
    }
    // A single active entry whose only post file is name, with empty texts in the remaining
    // fields.
    void onePost(const std::string &name) { entries({{{name}, true, "", "", ""}}); }

    bool load(std::string &postName, const Texts &messages = {}) {
        // The collections are renewed first, so every load starts empty and nothing carries over
        // from a previous case.
        olvek::NewCustomSettingCollections();
        return showing(messages, [&] { return olvek::LoadCustomSettingDefinitions(postName); });
    }
    std::string source() {
        // A load that gave no text 1 compares as "(none)" instead of failing inside Item.
        return olvek::gCustomLanguages->Contains("L1")
                   ? olvek::gCustomLanguages->Item("L1")->LangStr(0)
                   : std::string("(none)");
    }
    // machine.real maps the Windows path onto the simulated machine's real file.
    bool exists(const std::string &path) { return std::filesystem::exists(machine.real(path)); }
};

// Worked cases: with entries inactive, active, active, P2 is used as the lowest active; with none
// active, the first entry, P1, is used. The second entry also lists other.pst, and only its first
// post file counts.
TEST_F(LoadDefinitions, TheLowestActiveEntryElseTheFirst) {
    for (const char *p : {"P1.pst", "P2.pst", "P3.pst"})
        machine.write(post + p, usable(p));
    struct Case {
        bool active1, active2, active3;
        const char *used;
    };
    const Case cases[] = {
        {false, true, true, "P2.pst"},
        {false, false, false, "P1.pst"},
        {false, false, true, "P3.pst"},
        {true, false, true, "P1.pst"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.used);
        entries({{{"P1.pst"}, c.active1, "", "", ""},
                 {{"P2.pst", "other.pst"}, c.active2, "", "", ""},
                 {{"P3.pst"}, c.active3, "", "", ""}});
        // "stale" shows that load overwrites the name it is given.
        std::string name = "stale";
        EXPECT_TRUE(load(name));
        EXPECT_EQ(name, c.used);
        EXPECT_EQ(source(), c.used);
    }
}

// The setup kind picks the list. Kind 2 uses the lathe entry, and the mill's missing post is never
// tried. Kind 3's only entry is inactive but is still used as the first. Kind 4 falls back to
// CaptionDefExt.ini.
TEST_F(LoadDefinitions, EachSetupKindItsOwnList) {
    machine.write(post + "Lathe.pst", usable("lathe"));
    machine.write(post + "Other.pst", usable("other"));
    machine.write(user + "CaptionDefExt.ini", usable("ext"));
    struct Case {
        int32_t kind;
        const char *from;
    };
    const Case cases[] = {{2, "lathe"}, {3, "other"}, {4, "ext"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        support::DocumentBuilder b;
        b.data.machineSetupType = c.kind;
        b.data.millSetup.ncSettings = {{{"Missing.pst"}, true, "", "", ""}};
        b.data.latheSetup.ncSettings = {{{"Lathe.pst"}, true, "", "", ""}};
        b.data.otherSetup.ncSettings = {{{"Other.pst"}, false, "", "", ""}};
        openDocument(b);
        std::string name;
        EXPECT_TRUE(load(name));
        EXPECT_EQ(source(), c.from);
    }
}

// A post that does not exist makes load return false and clear the name, and Mill.ini is not read
// although it exists. Only once CaptionDefExt.ini is there does load succeed, still with an empty
// name.
TEST_F(LoadDefinitions, AMissingPostLeavesOnlyCaptionDefExt) {
    onePost("Mill.pst");
    machine.write(user + "Mill.ini", usable("ini"));
    std::string name = "stale";
    EXPECT_FALSE(load(name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(olvek::gCustomLanguages->Count(), 0);

    machine.write(user + "CaptionDefExt.ini", usable("ext"));
    EXPECT_TRUE(load(name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(source(), "ext");
}

TEST_F(LoadDefinitions, NoPostNamedGivesNoDefinitionsAndNoMessage) {
    machine.write(user + "CaptionDefExt.ini", usable("ext"));
    // A file named by the empty name alone would reveal a lookup made with the empty post name.
    machine.write(post + ".ini", usable("empty name"));
    const std::vector<std::vector<NcSettingsData>> cases = {
        {},                                     // no entry
        {{{}, true, "", "", ""}},               // an entry without post files
        {{{"", "Mill.pst"}, true, "", "", ""}}, // an empty name
    };
    for (const auto &c : cases) {
        entries(c);
        std::string name = "stale";
        EXPECT_TRUE(load(name));
        EXPECT_EQ(name, "");
        EXPECT_EQ(source(), "ext");
    }
}

// The source post is compiled to C:\Korven\Mill.pst, replacing the stale file. The "##" line is
// left out of the compiled text, leaving only its CRLF, so text 9 is not defined. The name stays
// "Mill.asc".
TEST_F(LoadDefinitions, ASourcePostIsCompiledIntoTheDataFolderAndScanned) {
    onePost("Mill.asc");
    machine.write(post + "Mill.asc", "## ++Lang9|commented++\r\n" + usable("source"));
    machine.write("C:\\Korven\\Mill.pst", "++Lang1|stale++");
    std::string name;
    EXPECT_TRUE(load(name));
    EXPECT_EQ(name, "Mill.asc");
    EXPECT_EQ(source(), "source");
    EXPECT_FALSE(olvek::gCustomLanguages->Contains("L9"));
    EXPECT_EQ(machine.read("C:\\Korven\\Mill.pst"), "\r\n" + usable("source"));
}

// Whether the compile call or the compiler's creation fails, the message is shown and the source
// post is scanned instead. A lower-case ".asc" scan skips the "##" line's block, while "MILL.ASC"
// is scanned with that block read.
TEST_F(LoadDefinitions, AFailedCompileScansTheSourceItself) {
    struct Case {
        const char *name;
        const char *failing;
        bool commentRead; // the "##" line's block is read
    };
    const Case cases[] = {
        {"Mill.asc", "IPostCompiler.Compile", false},
        {"Mill.asc", "new Korven.PostCompiler", false},
        {"MILL.ASC", "IPostCompiler.Compile", true}, // compiled alike, but scanned as it stands
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.failing);
        onePost(c.name);
        machine.write(post + c.name, "## ++Lang9|commented++\r\n" + usable("source"));
        machine.write("C:\\Korven\\Mill.pst", "compiled before");
        // Failures are cleared first so that only this case's failing call is armed.
        host->core().clearFailures();
        host->core().failOn(c.failing);
        std::string name;
        EXPECT_TRUE(load(name, {"Error: Cant creat pst file. Please use a compiled post."}));
        EXPECT_EQ(source(), "source");
        EXPECT_EQ(olvek::gCustomLanguages->Contains("L9"), c.commentRead);
        EXPECT_EQ(machine.read("C:\\Korven\\Mill.pst"), "compiled before")
            << "kept until a new one takes its place";
    }
}

// Folder parts in the name locate the source relative to the post folder, yet the compiled post
// always lands as C:\Korven\Mill.pst, and the file where the name alone points is left untouched.
TEST_F(LoadDefinitions, TheCompiledPostStaysInTheDataFolderWhateverTheName) {
    struct Case {
        const char *name;
        const char *sourceFile;
        const char *outside; // where the name alone would have put the compiled post
    };
    const Case cases[] = {
        {"..\\Mill.asc", "C:\\Korven\\Mill.asc", "C:\\Mill.pst"},
        {"sub\\Mill.asc", "C:\\Korven\\Post\\sub\\Mill.asc", "C:\\Korven\\sub\\Mill.pst"},
        {"sub/Mill.asc", "C:\\Korven\\Post\\sub\\Mill.asc", "C:\\Korven\\sub\\Mill.pst"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        machine.write(c.sourceFile, usable("source"));
        machine.write(c.outside, "kept");
        // Deleting the earlier output makes the read below prove this case compiled anew.
        platform::deleteFile("C:\\Korven\\Mill.pst");
        onePost(c.name);
        std::string name;
        EXPECT_TRUE(load(name));
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(machine.read("C:\\Korven\\Mill.pst"), usable("source"));
        EXPECT_EQ(machine.read(c.outside), "kept");
    }
}

// The post gives text 1 and PostVersion (seen as "P0"), and its INI adds text 2 and a group but no
// setting. CaptionDefExt.ini is therefore also read: MSS1 is added, and its second Lang2 is
// reported while "ini" is kept.
TEST_F(LoadDefinitions, ThePostThenItsIniThenCaptionDefExtAddToTheSameCollections) {
    onePost("Mill.pst");
    machine.write(post + "Mill.pst", "++Lang1|post++\r\n++PostVersion|V 1++\r\n");
    machine.write(user + "Mill.ini", "++Lang2|ini++\r\n++Group1|0|G++\r\n");
    machine.write(user + "CaptionDefExt.ini", "++MSS1|I|I|1|2|5++\r\n++Lang2|again++\r\n");
    std::string name;
    EXPECT_TRUE(load(name, {"Double defined: Lang2"}));
    EXPECT_EQ(source(), "post");
    EXPECT_TRUE(olvek::gCustomLanguages->Contains("P0"));
    EXPECT_EQ(olvek::gCustomLanguages->Item("L2")->LangStr(0), "ini");
    EXPECT_TRUE(olvek::gCustomSettings->Contains("MSS1"));

    // With usable definitions in the INI file, CaptionDefExt.ini is not read.
    machine.write(user + "Mill.ini", "++Group1|0|G++\r\n++MSS1|I|I|1|1|5++\r\n");
    EXPECT_TRUE(load(name));
    EXPECT_FALSE(olvek::gCustomLanguages->Contains("L2"));
}

// An empty post falls to its INI, and an empty INI falls to CaptionDefExt.ini. A post named K14MSP
// goes to CaptionDefExt.ini even when the post and its INI are usable. In every case the name is
// the post's name.
TEST_F(LoadDefinitions, EmptyFilesAndTheK14Family) {
    machine.write(user + "CaptionDefExt.ini", usable("ext"));
    struct Case {
        const char *postName;
        std::string postBytes, iniBytes;
        const char *from;
    };
    const Case cases[] = {
        {"Empty.pst", "", usable("ini"), "ini"},
        {"Empty.pst", "", "", "ext"},
        {"K14MSP.pst", usable("post"), usable("ini"), "ext"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.postName);
        onePost(c.postName);
        machine.write(post + c.postName, c.postBytes);
        // Every case rewrites "<base>.ini", even with nothing, so no earlier case's INI content
        // remains.
        machine.write(user + olvek::StripExtension(c.postName) + ".ini", c.iniBytes);
        std::string name;
        EXPECT_TRUE(load(name));
        EXPECT_EQ(name, c.postName);
        EXPECT_EQ(source(), c.from);
    }
}

// A post that cannot be read raises korven::HostError out of load instead of being skipped, and
// its description names the full post path.
TEST_F(LoadDefinitions, APostThatCannotBeReadGoesToTheCaller) {
    onePost("Mill.pst");
    machine.write(post + "Mill.pst", usable("post"));
    const auto lock = platform::lockFile(post + "Mill.pst");
    ASSERT_NE(lock, 0u);
    std::string name;
    try {
        load(name);
        ADD_FAILURE() << "no error";
    } catch (const korven::HostError &e) {
        EXPECT_NE(e.description().find("C:\\Korven\\Post\\Mill.pst"), std::string::npos);
    }
    platform::unlockFile(lock);
}

TEST_F(LoadDefinitions, NoDocumentNoDefinitions) {
    host->closeDocument();
    machine.write(user + "CaptionDefExt.ini", usable("ext"));
    std::string name = "stale";
    EXPECT_FALSE(load(name));
    EXPECT_EQ(name, "");
}

} // namespace
} // namespace cstest
