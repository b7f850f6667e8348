/*
 * Stores one definition text in up to 16 language positions and reads it back by language code,
 * clamping any code into the array. It fills the positions from a "|"-separated definition field
 * and reads in the host's current language, falling back to English at position 0.
 */
#include "custom_settings/cls_language.h"

#include "custom_settings/definition_fields.h"
#include "korven/application.h"
#include "korven/configuration.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"

namespace olvek {

namespace {

std::size_t position(int32_t code) {
    if (code < 0)
        return 0;
    return code > 15 ? 15 : static_cast<std::size_t>(code);
}

} // namespace

void clsLanguage::setLangStr(int16_t LangId, const std::string &text) {
    texts_[position(LangId)] = text;
}

std::string clsLanguage::LangStr(int16_t LangId) const {
    return texts_[position(LangId)];
}

std::string clsLanguage::CurLangStr() const {
    if (!gHostApp)
        return texts_[0];
    const int32_t code = gHostApp->Configuration()->Language();
    // Unlike LangStr, a code above 15 falls back to English here instead of using position 15.
    if (code < 0 || code > 15 || texts_[static_cast<std::size_t>(code)].empty())
        return texts_[0];
    return texts_[static_cast<std::size_t>(code)];
}

int16_t clsLanguage::LangCountAv() const {
    // Counts down from 15 to 0 and returns an index, not a count: texts only at 0 and 3 give 3.
    for (std::size_t k = texts_.size(); k-- > 0;)
        if (!texts_[k].empty())
            return static_cast<int16_t>(k);
    return 0;
}

void clsLanguage::parse(std::string &S) {
    std::size_t at = 0;
    while (!S.empty()) {
        std::string field = SplitFirst(S, "|");
        const std::size_t pair = field.find("//");
        if (pair != std::string::npos)
            field.erase(pair, 3); // the pair and the one character after it, when there is one
        // An empty field copies the English text, so "Hello||Hallo" puts "Hello" at position 1.
        texts_[at] = field.empty() ? texts_[0] : TrimBlanks(field);
        // Every field after the sixteenth overwrites position 15, so the last one wins.
        if (at < 15)
            ++at;
    }
    if (texts_[0].empty())
        platform::MsgBox("There is no text defined for the english language entry");
}

} // namespace olvek
