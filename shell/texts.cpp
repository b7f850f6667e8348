/*
 * Holds the user texts in gTextTable, with one row per id and one column per language, as views
 * onto the text table entries or onto texts given to SetText. SelectLanguage picks the column from
 * the host's language and fills the table. GetText and Filled read the cell of the selected
 * column, and ResetTexts empties everything.
 */
#include "shell/texts.h"

#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/host_error.h"
#include "resources/text_table.h"
#include "shell/globals.h"

#include <map>
#include <utility>

namespace olvek {

std::array<std::array<std::string_view, kTextLanguageColumns>, kTextIdCount> gTextTable;
int16_t gLanguage = 0;

namespace {

// The texts given to SetText, by id: the cells of those ids view them.
std::map<int32_t, std::array<std::string, 4>> &ownTexts() {
    // A std::map never moves its elements, so views into an entry's strings stay valid while that
    // entry exists.
    static std::map<int32_t, std::array<std::string, 4>> texts;
    return texts;
}

void checkSubscript(int32_t index, int32_t count) {
    if (index < 0 || index >= count)
        korven::raiseError(korven::kErrSubscriptOutOfRange);
}

// Columns 1 to 4 hold German, English, French and Italian; any other language reads English.
int16_t languageColumn(int32_t hostLanguage) {
    switch (hostLanguage) {
    case korven::krvLanguageGerman:
        return 1;
    case korven::krvLanguageFrench:
        return 3;
    case korven::krvLanguageItalian:
        return 4;
    default:
        return 2;
    }
}

} // namespace

void SelectLanguage() {
    int32_t hostLanguage = 0;
    {
        korven::Ref<korven::IConfiguration> configuration = korven::Obj(gHostApp).Configuration();
        hostLanguage = korven::Obj(configuration).Language();
    }
    gLanguage = languageColumn(hostLanguage);
    FillTextTable();
}

void FillTextTable() {
    for (const TextTableEntry &entry : TextTableEntries()) {
        auto &row = gTextTable[entry.id];
        row[1] = entry.german;
        row[2] = entry.english;
        row[3] = entry.french;
        row[4] = entry.italian;
    }
}

void SetText(int32_t id, const std::string &german, const std::string &english,
             const std::string &french, const std::string &italian) {
    checkSubscript(id, kTextIdCount);
    auto &own = ownTexts()[id];
    // Assigning replaces the strings the row viewed, so the row is pointed at the new strings
    // right after.
    own = {german, english, french, italian};
    auto &row = gTextTable[id];
    for (std::size_t i = 0; i < own.size(); ++i)
        row[i + 1] = own[i];
}

std::string GetText(int32_t id) {
    checkSubscript(id, kTextIdCount);
    // gLanguage is a global anyone can write; a bad column must not read past the row.
    checkSubscript(gLanguage, kTextLanguageColumns);
    // Column 0 is never filled, so while gLanguage is 0, before SelectLanguage or after
    // ResetTexts, every id reads empty.
    return std::string(gTextTable[id][gLanguage]);
}

std::string Filled(int32_t id, const std::string &one, const std::string &two) {
    std::string text = GetText(id);
    std::pair<std::size_t, const std::string *> marks[] = {{text.find("%1"), &one},
                                                           {text.find("%2"), &two}};
    // The later mark first, so that the earlier one still stands where it was found.
    if (marks[0].first != std::string::npos && marks[1].first != std::string::npos &&
        marks[0].first < marks[1].first)
        std::swap(marks[0], marks[1]);
    // For "%1 of %2", %2 at 6 is replaced first and then %1 at 0; only the first occurrence of
    // each mark is replaced.
    for (const auto &[at, value] : marks)
        if (at != std::string::npos)
            text.replace(at, 2, *value);
    return text;
}

void ResetTexts() {
    gLanguage = 0;
    // The table is cleared before the owned strings, so no cell is left viewing a destroyed
    // string.
    gTextTable = {};
    ownTexts().clear();
}

} // namespace olvek
