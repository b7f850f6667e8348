#include "shell/texts.h"

#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/host_error.h"
#include "resources/text_table.h"
#include "shell/globals.h"

namespace olvek {

std::array<std::array<std::string, kTextLanguageColumns>, kTextIdCount> gTextTable;
int16_t gLanguage = 0;

namespace {

void checkSubscript(int32_t index, int32_t count) {
    if (index < 0 || index >= count)
        korven::raiseError(korven::kErrSubscriptOutOfRange);
}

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
    for (const TextTableEntry &entry : TextTableEntries())
        SetText(entry.id, entry.german, entry.english, entry.french, entry.italian);
}

void SetText(int32_t id, const std::string &german, const std::string &english,
             const std::string &french, const std::string &italian) {
    checkSubscript(id, kTextIdCount);
    auto &row = gTextTable[id];
    row[1] = german;
    row[2] = english;
    row[3] = french;
    row[4] = italian;
}

std::string GetText(int32_t id) {
    checkSubscript(id, kTextIdCount);
    // gLanguage is a global anyone can write; a bad column must not read past the row.
    checkSubscript(gLanguage, kTextLanguageColumns);
    return gTextTable[id][gLanguage];
}

void ResetTexts() {
    gLanguage = 0;
    for (auto &row : gTextTable)
        for (auto &text : row)
            text.clear();
}

} // namespace olvek
