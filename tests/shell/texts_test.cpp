/*
 * Tests the shared text table through the global functions that own it: FillTextTable loads the
 * texts, SelectLanguage reads the host's language through gHostApp and sets gLanguage, and GetText
 * and SetText read and write rows by id. Per SetText's test, a row has six columns: German to
 * Italian in columns 1 to 4, with columns 0 and 5 left empty. The table and gLanguage are
 * process-wide, so every test starts and ends from ResetAllGlobals. The tests expect an empty text
 * for ids without a text and HostError numbers for ids or languages outside the table.
 */
#include "korven/constants.h"
#include "korven/host_error.h"
#include "resources/text_table.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using namespace olvek;

namespace {

// Each language number is also the column that holds its text: SetText(id, de, en, fr, it) writes
// columns 1 to 4 in that order.
constexpr int16_t kGerman = 1, kEnglish = 2, kFrench = 3, kItalian = 4;
constexpr int16_t kLanguages[] = {kGerman, kEnglish, kFrench, kItalian};

class Texts : public ::testing::Test {
protected:
    // gTextTable and gLanguage are globals, so resetting on both sides keeps a filled table or a
    // chosen language from one test out of the next.
    void SetUp() override { ResetAllGlobals(); }
    void TearDown() override { ResetAllGlobals(); }

    // The text as the add-in reads it after a connection in that language.
    static std::string textIn(int16_t language, int32_t id) {
        // The language is set globally and stays set, so later plain GetText calls in the same
        // test read this column too.
        gLanguage = language;
        return GetText(id);
    }
};

// Runs the call and returns the number of the HostError it throws, or 0 if it returns normally;
// any other exception escapes and fails the test.
int32_t errorOf(auto &&call) {
    try {
        call();
    } catch (const korven::HostError &e) {
        return e.number();
    }
    return 0;
}

// The code points of a UTF-8 text; an empty result for a malformed one.
std::vector<char32_t> codePoints(const std::string &text) {
    std::vector<char32_t> result;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        // The count of continuation bytes comes from the lead byte: below 0x80 gives 0, 110xxxxx
        // gives 1 and 1110xxxx gives 2; every other lead, including a stray continuation byte or a
        // four-byte lead, gives -1, so code points past U+FFFF count as malformed.
        int extra = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : -1;
        // Rejects a sequence cut off by the end: for a 3-byte text with i = 2 and extra = 1, 3 > 2
        // returns empty; size() - 1 cannot wrap because the loop only runs while size() > 0.
        if (extra < 0 || i + extra > text.size() - 1)
            return {};
        char32_t cp = extra == 0 ? lead : extra == 1 ? lead & 0x1F : lead & 0x0F;
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return {};
            // Six payload bits per continuation byte: for "é" = C3 A9, the lead gives 0x03, then
            // (0x03 << 6) | 0x29 = 0xE9.
            cp = (cp << 6) | (next & 0x3F);
        }
        result.push_back(cp);
        i += extra + 1;
    }
    return result;
}

// Before any language is chosen gLanguage is 0, and column 0 stays empty even in a filled table,
// so every id reads as an empty text rather than an error.
TEST_F(Texts, EveryTextIsEmptyBeforeALanguageIsChosen) {
    EXPECT_EQ(gLanguage, 0);
    EXPECT_EQ(GetText(8), "");
    FillTextTable(); // filled, but no column chosen yet
    for (int32_t id = 0; id < kTextIdCount; ++id)
        ASSERT_EQ(GetText(id), "") << id;
}

// Connected to a simulated host whose user interface runs in a given language.
class TextsOnHost : public Texts {
protected:
    // Builds a simulated host whose interface reports the given language code and installs it as
    // gHostApp, where SelectLanguage looks for it; the member keeps the host alive for the rest of
    // the test.
    void connect(int32_t hostLanguage) {
        support::HostSetup setup;
        setup.language = hostLanguage;
        host = support::makeHost(setup);
        gHostApp = host;
    }
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host;
};

// Only the German, French and Italian host codes choose their own columns; every other code,
// including 0, negatives and INT32_MAX, falls back to English. Text 8 reads the same in every
// column.
TEST_F(TextsOnHost, HostLanguageCodeChoosesTheColumn) {
    struct Case {
        int32_t hostCode;
        int16_t language;
        const char *close; // text 18
    } cases[] = {
        {korven::krvLanguageGerman, kGerman, "Ende"},
        {korven::krvLanguageFrench, kFrench, "Fermer"},
        {korven::krvLanguageItalian, kItalian, "Chiudi"},
        {0, kEnglish, "close"},
        {3, kEnglish, "close"},
        {5, kEnglish, "close"},
        {-1, kEnglish, "close"},
        {INT32_MAX, kEnglish, "close"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hostCode);
        // Each case starts from an empty table and language 0, so a pass cannot come from a column
        // filled by the case before.
        ResetAllGlobals();
        connect(c.hostCode);
        SelectLanguage();
        EXPECT_EQ(gLanguage, c.language);
        EXPECT_EQ(GetText(18), c.close);
        EXPECT_EQ(GetText(8), "Olvek-Tools");
    }
}

TEST_F(TextsOnHost, ALaterConnectionRefillsInTheHostsNewLanguage) {
    connect(korven::krvLanguageGerman);
    SelectLanguage();
    EXPECT_EQ(GetText(52), "Symbole anzeigen");
    // Blanking the French cell first shows that the second SelectLanguage fills the table again,
    // not just switch the column over an already filled table.
    gTextTable[52][kFrench] = {};
    host->setLanguage(korven::krvLanguageFrench);
    SelectLanguage();
    EXPECT_EQ(GetText(52), "Montrer les astuces");
}

// If the host fails while its language is read, the HostError reaches the caller, gLanguage stays
// 0 and the table stays empty.
TEST_F(TextsOnHost, AnUnreadableLanguageLeavesLanguageAndTableAlone) {
    connect(korven::krvLanguageFrench);
    host->core().failOn("IConfiguration.Language");
    EXPECT_NE(errorOf([] { SelectLanguage(); }), 0);
    EXPECT_EQ(gLanguage, 0);
    EXPECT_EQ(gTextTable[18][kFrench], "");

    gHostApp.reset(); // no host at all: "object variable not set", not a crash
    // Error 91 is the "object variable not set" error named above.
    EXPECT_EQ(errorOf([] { SelectLanguage(); }), 91);
    EXPECT_EQ(gLanguage, 0);
}

// Ids -1 and 2001 lie just outside 0 to 2000, the ids the other tests read; both reading and
// writing must raise the error instead of touching memory.
TEST_F(Texts, IdsOutsideTheTableRaiseSubscriptOutOfRange) {
    FillTextTable();
    gLanguage = kGerman;
    for (int32_t id : {-1, 2001, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(errorOf([&] { (void)GetText(id); }), korven::kErrSubscriptOutOfRange);
        EXPECT_EQ(errorOf([&] { SetText(id, "a", "b", "c", "d"); }),
                  korven::kErrSubscriptOutOfRange);
    }
    gLanguage = 6; // no such column: an error, never a read past the row
    // Column 5 is a real column of each row (see EveryListedIdHasATextInEachLanguage), so 6 is the
    // first index past it.
    EXPECT_EQ(errorOf([] { (void)GetText(18); }), korven::kErrSubscriptOutOfRange);
    gLanguage = -1;
    EXPECT_EQ(errorOf([] { (void)GetText(18); }), korven::kErrSubscriptOutOfRange);
}

// Ids 0 and 2000 are the ends of the table; 11, 104 and 1603 lie inside it but have no text.
TEST_F(Texts, IdsWithoutTextAreEmptyInEveryLanguage) {
    FillTextTable();
    for (int16_t language : kLanguages)
        for (int32_t id : {0, 11, 104, 1603, 2000})
            EXPECT_EQ(textIn(language, id), "") << language << " " << id;
}

TEST_F(Texts, SetTextWritesOnlyTheFourLanguageColumns) {
    // No FillTextTable first: SetText works on the empty table and touches only this row's four
    // language columns.
    SetText(2000, "de", "en", "fr", "it");
    EXPECT_EQ(gTextTable[2000],
              (std::array<std::string_view, kTextLanguageColumns>{"", "de", "en", "fr", "it", ""}));
    EXPECT_EQ(textIn(kItalian, 2000), "it");
}

// Texts are compared byte for byte, so any trimming, blank folding or re-encoding of "…", "„" or
// the accented letters would fail a case.
TEST_F(Texts, TextsAreKeptExactlyAsWritten) {
    FillTextTable();
    struct Case {
        const char *what;
        int32_t id;
        int16_t language;
        const char *text;
    } cases[] = {
        {"profile key in Italian", 405, kItalian, "Configurazioni"},
        {"profile key in German", 405, kGerman, "Configurations"},
        {"profile key in English", 405, kEnglish, "Configurations"},
        {"profile key in French", 405, kFrench, "Configurations"},
        {"blanks on both sides", 103, kEnglish, " on "},
        {"leading blank", 668, kEnglish, " Part"},
        {"leading blank, German", 668, kGerman, " Drehteil"},
        {"no blank in French", 668, kFrench, "Pièce"},
        {"low quote ends it", 653, kFrench, " - „"},
        {"blanks around the dash", 653, kEnglish, " - "},
        {"lower-case close", 18, kEnglish, "close"},
        {"OK in Italian", 19, kItalian, "OK"},
        {"Ok in German", 19, kGerman, "Ok"},
        {"Ok in English", 19, kEnglish, "Ok"},
        {"Ok in French", 19, kFrench, "Ok"},
        {"command 8 tooltip, English", 203, kEnglish,
         "Dynamic scale of simple geometry. Please select geometry first!"},
        {"command 8 description, English", 204, kEnglish, "DynamicScale"},
        {"command 8 tooltip, German", 203, kGerman, "Dynamisches Skalieren"},
        {"command 8 description, German", 204, kGerman,
         "Dynamisches Skalieren von einfachen Geometrien. Geometrie zuerst markieren!"},
        {"stock chain name, German", 1491, kGerman, "Auto Rohteil Feature"},
        {"stock chain name, English", 1491, kEnglish, "AutoStock feature "},
        {"accelerator", 7, kGerman, "Symbolleis&ten..."},
        {"ellipsis", 457, kFrench, "Nouveau Profil…"},
        {"doubled blank", 601, kEnglish, "FX  Hole feature recognition"},
        {"trailing blanks", 29, kItalian, "Posizione non esiste: File Setup Machine  "},
        {"no blank before the value", 175, kItalian,
         "Errore! Per favore controlla il Piano della Feature:"},
        {"backslashes", 406, kFrench, "Software\\Olvek-Tools-KORVEN\\"},
        {"registration key", 22, kEnglish, "SOFTWARE\\Halvren\\KORVEN\\AddIns\\OlvekTools.Connect"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textIn(c.language, c.id), c.text) << c.what;
}

// For each listed id, the English text must not be empty and every language must show exactly that
// text. Text 1491 differs in German but carries the English one, trailing blank included, in
// French and Italian.
TEST_F(Texts, UntranslatedTextsCarryTheEnglishOne) {
    FillTextTable();
    // The add-in's name, registration texts, registry key, most command names and a few words
    // are the same everywhere.
    const int32_t sameEverywhere[] = {1,   2,   3,   4,   8,   9,    10,   22,   23,   24,   406,
                                      27,  53,  102, 202, 205, 212,  252,  302,  402,  502,  602,
                                      652, 702, 802, 852, 902, 1202, 1252, 1460, 1488, 1502, 1600,
                                      105, 132, 408, 773, 774, 786,  931,  932,  1317, 1318, 1509};
    // Never translated: every language shows the English text.
    const int32_t englishOnly[] = {70, 353, 1000, 1220, 1504};
    // Spans let one loop walk both arrays even though their lengths differ.
    for (const auto &ids :
         {std::span<const int32_t>(sameEverywhere), std::span<const int32_t>(englishOnly)})
        for (int32_t id : ids) {
            const std::string english = textIn(kEnglish, id);
            ASSERT_NE(english, "") << id;
            for (int16_t language : kLanguages)
                EXPECT_EQ(textIn(language, id), english) << id << " in " << language;
        }
    EXPECT_EQ(textIn(kFrench, 1491), "AutoStock feature ");
    EXPECT_EQ(textIn(kItalian, 1491), "AutoStock feature ");
}

TEST_F(Texts, EveryListedIdHasATextInEachLanguage) {
    // The listed entries must be strictly ascending from 1 to 1941, with no id equal to or past
    // kTextIdCount. After filling, columns 0 and 5 must be empty, every listed id must have a
    // valid UTF-8 text of allowed characters in each language, and every other id must be empty in
    // all of them.
    const auto entries = TextTableEntries();
    // The table's size and last id: a text lost in a merge of the table shows here.
    ASSERT_EQ(entries.size(), 518u);
    std::set<int32_t> ids;
    // Starting from 0 makes id 0 fail the ordering check, so it can never be listed.
    int32_t previous = 0;
    for (const TextTableEntry &entry : entries) {
        // Strictly greater fails a repeated id as well as one out of order.
        EXPECT_GT(entry.id, previous) << "ids out of order or repeated";
        previous = entry.id;
        ids.insert(entry.id);
    }
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), 1941);
    EXPECT_LT(*ids.rbegin(), kTextIdCount);

    FillTextTable();
    for (int32_t id = 0; id < kTextIdCount; ++id) {
        EXPECT_EQ(gTextTable[id][0], "") << id;
        EXPECT_EQ(gTextTable[id][5], "") << id;
        for (int16_t language : kLanguages) {
            const std::string text = textIn(language, id);
            if (!ids.count(id)) {
                ASSERT_EQ(text, "") << id;
                continue;
            }
            ASSERT_NE(text, "") << id << " in " << language;
            const auto points = codePoints(text);
            // The text was checked as non-empty just above, so an empty result here can only mean
            // codePoints found malformed UTF-8.
            ASSERT_FALSE(points.empty()) << id << " is not UTF-8 in " << language;
            for (char32_t cp : points)
                // Printable ASCII, the Latin-1 letters, the low double quote and the ellipsis.
                EXPECT_TRUE((cp >= 0x20 && cp < 0x7F) || (cp >= 0xC0 && cp <= 0xFF) ||
                            cp == U'\u201E' || cp == U'\u2026')
                    << id << " in " << language << ": U+" << std::hex << uint32_t(cp);
        }
    }
}

} // namespace
