// Definition blocks in files: the scanner, the dispatch by key, and the choice of the files.
#include "tests/custom_settings/definitions_fixture.h"

#include "korven/host_error.h"
#include "platform/files.h"
#include "shell/public.h"

namespace cstest {
namespace {

using olvek::gCustomGroups;
using olvek::gCustomLanguages;
using olvek::gCustomSettings;
using olvek::gOpLists;
using olvek::gOpSets;

// Each helper runs its action inside showing, so a test passes only if exactly the listed message
// boxes appear, in their order. scan goes through the whole file scanner, and dispatch goes
// through the parser of a single block.
class DefinitionFiles : public DefinitionsTest {
protected:
    // Writes bytes to a file in USER\ and scans it.
    bool scan(const std::string &bytes, const Texts &messages = {},
              const std::string &name = "defs.ini") {
        // The file name is chosen per test because the scanner steers on it: its extension decides
        // whether comments are cut, and some fragments of a name make it ignore the file.
        const std::string path = "C:\\Korven\\USER\\" + name;
        machine.write(path, bytes);
        return showing(messages, [&] { return olvek::ScanDefinitionFile(path); });
    }
    bool dispatch(const std::string &block, const Texts &messages = {}) {
        std::string text = block;
        return showing(messages, [&] { return olvek::ParseDefinitionBlock(text); });
    }
    // The keys of gCustomLanguages that are defined, of those asked for.
    Texts languages(std::initializer_list<const char *> keys) {
        // Only the keys that are present are returned, in the order asked for, so a whole expected
        // subset can be compared in one EXPECT_EQ.
        Texts found;
        for (const char *k : keys)
            if (gCustomLanguages->Contains(k))
                found.push_back(k);
        return found;
    }
    // For a Lang block, LangStr(0) is the first text after the key: "Lang1|A" gives "A".
    std::string english(const std::string &key) { return gCustomLanguages->Item(key)->LangStr(0); }
};

// After an accepted block its closing "++" is spent, so in "++Lang1|A++Lang2|B++" the text Lang2|B
// lies outside any block. After a refused block, including the empty one in "++++", that same pair
// opens the next block; so "++Foo|x++Lang2|B++Lang3|C++" defines L2 but not L3. A second OPLIST
// that differs only in case is refused the same way, and that is why Lang3 is read after it.
TEST_F(DefinitionFiles, BlocksAmongOtherTextAndHowTheirClosingPairSteers) {
    struct Case {
        const char *name;
        std::string bytes;
        Texts defined; // of L1, L2, L3
        Texts messages;
    };
    const Case cases[] = {
        {"blocks on their lines", "post\r\n++Lang1|A++\r\n++Lang2|B++\r\nend", {"L1", "L2"}, {}},
        {"an accepted block's closing pair opens nothing", "++Lang1|A++Lang2|B++", {"L1"}, {}},
        {"a refused block's closing pair opens the next",
         "++Foo|x++Lang2|B++Lang3|C++",
         {"L2"},
         {}},
        {"an empty block is refused", "++++Lang1|A++", {"L1"}, {}},
        {"a closing pair made by the last two bytes", "xx++Lang1|A++", {"L1"}, {}},
        {"a block left open", "++Lang1|A+", {}, {}},
        {"the same key twice",
         "++Lang1|A++\r\n++Lang1|B++\r\n++Lang2|C++",
         {"L1", "L2"},
         {"Double defined: Lang1"}},
        {"a second list of the same name is refused",
         "++OPLIST|M|1++\r\n++OPLIST|m|2++Lang3|C++",
         {"L3"},
         {"Double defined: OPLIST"}},
        {"a single byte", "+", {}, {}},
        {"nothing", "", {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The collections are renewed for each case, so a key from an earlier case can neither
        // count as defined nor as double defined.
        olvek::NewCustomSettingCollections();
        EXPECT_FALSE(scan(c.bytes, c.messages)); // texts alone are not usable definitions
        EXPECT_EQ(languages({"L1", "L2", "L3"}), c.defined);
    }
}

// The second Lang1 is reported and dropped, so the stored text is still the first one's.
TEST_F(DefinitionFiles, TheFirstOfTwoTextsStays) {
    scan("++Lang1|A++\r\n++Lang1|B++", {"Double defined: Lang1"});
    EXPECT_EQ(english("L1"), "A");
}

TEST_F(DefinitionFiles, BlocksOfAtMost298Characters) {
    // "Lang1|" has six characters, so 292 more make the block text 298 long, the longest block
    // that is kept.
    const std::string text298 = "Lang1|" + std::string(292, 'A');
    ASSERT_EQ(text298.size(), 298u);
    scan("++" + text298 + "++");
    ASSERT_EQ(languages({"L1"}), Texts{"L1"});
    EXPECT_EQ(english("L1"), std::string(292, 'A'));

    // One more is dropped without a message; its closing pair then opens the following text.
    olvek::NewCustomSettingCollections();
    // The 299-character block is dropped. Its closing pair then opens "Lang2|C", so L2 is defined
    // and L1 is not.
    scan("++" + text298 + "B++Lang2|C++");
    EXPECT_EQ(languages({"L1", "L2"}), Texts{"L2"});
}

TEST_F(DefinitionFiles, CommentsOfASourcePost) {
    struct Case {
        const char *file;
        std::string bytes;
        Texts defined;
    };
    // When "## " is cut as a comment, it removes the whole first line up to CR LF and leaves only
    // the Lang2 block. When it is not cut, both blocks are read.
    const std::string commented = "## ++Lang1|A++\r\n++Lang2|B++ ";
    const Case cases[] = {
        {"post.asc", commented, {"L2"}},
        {"post.ASC", commented, {"L1", "L2"}}, // only a lower-case "asc" has its comments cut
        {"post.ini", commented, {"L1", "L2"}},
        {"post.asc", "## note\n++Lang1|A++\r\n++Lang2|B++ ", {"L2"}}, // a line feed ends none
        // The pair inside the comment does not close the block; the next line's pair does.
        {"post.asc", "++Lang1|A## x++\r\n++Lang2|B++ ", {"L1"}},
    };
    // In the last case the cut runs from "##" through "x++" to the line end, so the next line's
    // "++" closes Lang1. That block is accepted and its pair opens nothing, which leaves Lang2|B
    // outside any block.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.bytes);
        olvek::NewCustomSettingCollections();
        scan(c.bytes, {}, c.file);
        EXPECT_EQ(languages({"L1", "L2"}), c.defined);
    }
}

TEST_F(DefinitionFiles, FilesOfTheK11ToK16FamiliesGiveNothing) {
    // A text, a group and one setting are enough for scan to report the file usable, as Mill.ini
    // shows.
    const std::string usable = "++Lang1|A++\r\n++Group1|0|G++\r\n++MSS1|I|I|1|1|5++\r\n";
    EXPECT_TRUE(scan(usable, {}, "Mill.ini"));
    // The fragment may sit inside the name ("xK11MSPy") or carry a suffix ("K16MSP_2"). Such a
    // file defines nothing, not even its texts.
    for (const char *name : {"K14MSP.ini", "xK11MSPy.ini", "K16MSP_2.ini"}) {
        SCOPED_TRACE(name);
        olvek::NewCustomSettingCollections();
        EXPECT_FALSE(scan(usable, {}, name));
        EXPECT_EQ(gCustomLanguages->Count(), 0);
    }
    olvek::NewCustomSettingCollections();
    EXPECT_TRUE(scan(usable, {}, "k14msp.ini")); // the fragment is compared with case
}

// In these cases scan returns true just where texts come with a setting or a per-operation
// setting. Texts with groups alone are not enough, nor texts with post information alone, nor a
// group without a text.
TEST_F(DefinitionFiles, UsableDefinitions) {
    struct Case {
        const char *name;
        std::string bytes;
        bool usable;
    };
    const Case cases[] = {
        {"text, group and setting", "++Lang1|A++\r\n++Group1|0|G++\r\n++MSS1|I|I|1|1|5++\r\n",
         true},
        {"text and per-operation setting", "++Lang1|A++\r\n++OPSET|Custom1|101|1|R|0++\r\n", true},
        {"no text", "++Group1|0|G++\r\n", false},
        {"text and group only", "++Lang1|A++\r\n++Group1|0|G++\r\n", false},
        {"text and post information", "++Lang1|A++\r\n++PostVersion|V 1++\r\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        olvek::NewCustomSettingCollections();
        EXPECT_EQ(scan(c.bytes), c.usable);
    }
}

// A file is ANSI unless it starts with UTF-8's byte-order mark; then it is read as UTF-8, its
// blocks counted in characters, and a byte that is no UTF-8 shows as '?'.
TEST_F(DefinitionFiles, AnsiFilesAndFilesMarkedAsUtf8) {
    // This is the UTF-8 byte-order mark. u298 holds 292 two-byte characters, so "Lang1|" + u298 is
    // 298 characters in 590 bytes; u299 holds one character more.
    const std::string mark = "\xEF\xBB\xBF";
    std::string u298, u299;
    for (int i = 0; i < 292; ++i)
        u298 += "\xC3\xBC";
    u299 = u298 + "\xC3\xBC";
    struct Case {
        const char *name;
        std::string bytes;
        Texts defined; // of L1, L2
        std::string english;
    };
    // Without the mark each byte is one ANSI character. So 0xFC alone comes back as the UTF-8
    // bytes C3 BC, and the two bytes of a UTF-8 character become two characters, four bytes once
    // stored.
    const Case cases[] = {
        {"ANSI", "++Lang1|K\xFChlung|Arrosage++ ", {"L1"}, "K\xC3\xBChlung"},
        {"UTF-8 without the mark stays ANSI",
         "++Lang1|K\xC3\xBChlung++ ",
         {"L1"},
         "K\xC3\x83\xC2\xBChlung"},
        {"UTF-8 with the mark",
         mark + "++Lang1|K\xC3\xBChlung|Arrosage++ ",
         {"L1"},
         "K\xC3\xBChlung"},
        {"beyond Windows-1252",
         mark + "++Lang1|\xE2\x89\xA4 70 bar++",
         {"L1"},
         "\xE2\x89\xA4 70 bar"},
        {"a byte that is no UTF-8", mark + "++Lang1|K\xFChlung++ ", {"L1"}, "K?hlung"},
        {"298 characters of two bytes each", mark + "++Lang1|" + u298 + "++", {"L1"}, u298},
        {"299 characters are dropped", mark + "++Lang1|" + u299 + "++Lang2|C++", {"L2"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        olvek::NewCustomSettingCollections();
        scan(c.bytes);
        EXPECT_EQ(languages({"L1", "L2"}), c.defined);
        // An empty expected text skips this check; that is the case in which L1 is not defined.
        if (!c.english.empty()) {
            EXPECT_EQ(english("L1"), c.english);
        }
    }
}

// The read failure is not swallowed: it reaches the caller as a HostError with kErrFileNotFound
// and the path in its description.
TEST_F(DefinitionFiles, AFileThatCannotBeReadGoesToTheCaller) {
    try {
        olvek::ScanDefinitionFile("C:\\Korven\\USER\\missing.ini");
        FAIL() << "no error";
    } catch (const korven::HostError &e) {
        EXPECT_EQ(e.number(), korven::kErrFileNotFound);
        EXPECT_NE(e.description().find("C:\\Korven\\USER\\missing.ini"), std::string::npos);
    }
}

TEST_F(DefinitionFiles, KeysAndTheirNumbers) {
    texts({5});
    groups({1});
    struct Case {
        const char *block;
        bool accepted;
        Texts messages;
        const char *collection; // where the entry goes: S settings, L texts, G groups
        const char *key;        // its key there; empty: nothing added
    };
    // "Lang01" is stored as L1 and a bare PostVersion as P0, while Lang numbers 0, negative and
    // 40000 are refused. MSS20 and FT19 are taken, but MSS21, MSS0 and FT20 are reported out of
    // range and refused. CL4443, CL5000 and CL99999 are reported yet accepted with nothing added,
    // and so is MSS4 with a ClTyp that is not defined.
    const Case cases[] = {
        {"Lang01|Spindle", true, {}, "L", "L1"},
        {"Lang0|x", false, {}, "L", ""},
        {"Lang-3|x", false, {}, "L", ""},
        {"Lang40000|x", false, {}, "L", ""},
        {"PostVersion|V 1.2|Build 7", true, {}, "L", "P0"},
        {"PostVersion1|BLOCKC", true, {}, "L", "P1"},
        {"PostVersion-1|x", false, {}, "L", ""},
        {"Group2|-1|Sub", true, {}, "G", ""},
        {"Group3|1|Sub", true, {}, "G", "G3"},
        {"Group0|0|Top", false, {}, "G", ""},
        {"MSS21|I|I|1|5|0", false, {"Setting: MSS21- index out of range"}, "S", ""},
        {"MSS0|I|I|1|5|0", false, {"Setting: MSS0- index out of range"}, "S", ""},
        {"MS|I|I|1|5|0", false, {"Setting: MS- index out of range"}, "S", ""},
        {"MS_1|I|I|1|5|0", false, {"Setting: MS_1- index out of range"}, "S", ""},
        {"MSS20|I|I|1|5|0", true, {}, "S", "MSS20"},
        {"MST3_2|T|S|1|5|", true, {}, "S", "MST3_2"},
        {"FT19|FT|S|1|5|", true, {}, "S", "FT19"},
        {"FT20|FT|S|1|5|", false, {"Setting: FT20- index out of range"}, "S", ""},
        {"CL5000|I|I|1|5|0", true, {"Setting: CL5000- Clcode out of range"}, "S", ""},
        {"CL4443|I|I|1|5|0", true, {"Setting: CL4443- Clcode out of range"}, "S", ""},
        {"CL99999|I|I|1|5|0", true, {"Setting: CL99999- Clcode out of range"}, "S", ""},
        {"CL4444|I|I|1|5|0", true, {}, "S", "CL4444"},
        {"MSS4|I|Bool|1|5|0", true, {"MSS4 ClTyp not defined: 0"}, "S", ""},
        {"Other|x", false, {}, "S", ""},
        {"lang1|x", false, {}, "L", ""}, // prefixes are compared with case
        {"  |x", false, {}, "S", ""},
        {"", false, {}, "S", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.block);
        // Each case starts from collections that hold only text 5 and group 1, so the count
        // difference below comes from that block alone.
        olvek::NewCustomSettingCollections();
        texts({5});
        groups({1});
        // Counts are taken before the block. The difference in the named collection must be 1
        // exactly when a key is expected, so an accepted block that adds nothing, such as
        // "Group2|-1|Sub", shows as 0.
        const int32_t settings = gCustomSettings->Count();
        const int32_t languages = gCustomLanguages->Count();
        const int32_t groupCount = gCustomGroups->Count();
        EXPECT_EQ(dispatch(c.block, c.messages), c.accepted);
        const std::string where = c.collection;
        const int32_t added = where == "S"   ? gCustomSettings->Count() - settings
                              : where == "L" ? gCustomLanguages->Count() - languages
                                             : gCustomGroups->Count() - groupCount;
        EXPECT_EQ(added, *c.key ? 1 : 0);
        if (*c.key) {
            EXPECT_TRUE(where == "S"   ? gCustomSettings->Contains(c.key)
                        : where == "L" ? gCustomLanguages->Contains(c.key)
                                       : gCustomGroups->Contains(c.key));
        }
    }
}

TEST_F(DefinitionFiles, GroupsTextsAndListsAsDeclared) {
    texts({5});
    groups({1});
    // Spaces around the fields are trimmed, so " 2 " gives parent 2; LangStr(1) is the group's
    // second text, "Broche".
    ASSERT_TRUE(dispatch("Group4 | 2 |Spindle|Broche"));
    const auto group = gCustomGroups->Item("G4");
    EXPECT_EQ(group->Group(), 4);
    EXPECT_EQ(group->Parent(), 2);
    EXPECT_EQ(group->LangStr(1), "Broche");
    // A group that is defined twice is reported, yet dispatch still returns true.
    EXPECT_TRUE(dispatch("Group4|0|Again", {"Double defined: Group4"}));

    ASSERT_TRUE(dispatch("PostVersion|V 1.2||Build 7"));
    EXPECT_EQ(gCustomLanguages->Item("P0")->LangStr(1), "V 1.2");

    // The list's name is stored in upper case and its value trimmed; the fourth field is not part
    // of the value.
    ASSERT_TRUE(dispatch("OPLIST|drills|81 82 |ignored"));
    EXPECT_EQ(gOpLists->Item("DRILLS"), "81 82");

    EXPECT_TRUE(dispatch("OPSET|Custom1|101|5|R|0"));
    // This set differs from Custom1 only in case, so it is not stored, yet the dispatch still
    // returns true.
    EXPECT_TRUE(dispatch("OPSET|custom1|101|5|R|0")); // refused by its parser, still accepted
    EXPECT_EQ(gOpSets->Count(), 1);

    ASSERT_TRUE(dispatch("MSS2|I|I|1|5|7"));
    EXPECT_FALSE(dispatch("mss2|I|I|1|5|8")); // no kind: prefixes are compared with case
    // The duplicate is reported and accepted but dropped, so CSValue keeps the first block's 7.
    EXPECT_TRUE(dispatch("MSS2|I|I|1|5|9", {"Double defined: MSS2"}));
    EXPECT_EQ(gCustomSettings->Item("MSS2")->CSValue(), "7");
}

TEST_F(DefinitionFiles, AClSettingItsLineRefusesIsLeftOut) {
    texts({5});
    groups({1});
    // The type field "0" is reported and the setting is not added, although dispatch returns true.
    // CL4450 is therefore still free, and the next block defines it without a duplicate message.
    EXPECT_TRUE(dispatch("CL4450|I|0|1|5|0", {"CL4450 ClTyp not defined: 0"}));
    EXPECT_FALSE(gCustomSettings->Contains("CL4450"));
    // ...so a later definition of the code is the one that counts.
    EXPECT_TRUE(dispatch("CL4450|I|I|1|5|3"));
    EXPECT_EQ(gCustomSettings->Item("CL4450")->CSValue(), "3");
}

} // namespace
} // namespace cstest
