/*
 * Sorts texts by a two-level key: the text is lowered with lowerText, then baseLetters replaces
 * each accented lower-case letter listed in kFolds with its plain letter or letters.
 * compareTextNoCase compares the base strings first and falls back to the lowered strings only on
 * a tie, so an accent only breaks ties.
 */
#include "platform/collate.h"

#include "platform/text.h"

#include <string_view>
#include <utility>

namespace platform {

namespace {

// Lower-case accented letters of Windows-1252 (UTF-8) and the letters they sort with.
constexpr std::pair<std::string_view, std::string_view> kFolds[] = {
    {"à", "a"}, {"á", "a"}, {"â", "a"},  {"ã", "a"},  {"ä", "a"}, {"å", "a"}, {"æ", "ae"},
    {"ç", "c"}, {"è", "e"}, {"é", "e"},  {"ê", "e"},  {"ë", "e"}, {"ì", "i"}, {"í", "i"},
    {"î", "i"}, {"ï", "i"}, {"ð", "d"},  {"ñ", "n"},  {"ò", "o"}, {"ó", "o"}, {"ô", "o"},
    {"õ", "o"}, {"ö", "o"}, {"ø", "o"},  {"ù", "u"},  {"ú", "u"}, {"û", "u"}, {"ü", "u"},
    {"ý", "y"}, {"ÿ", "y"}, {"ß", "ss"}, {"œ", "oe"}, {"š", "s"}, {"ž", "z"}};

std::string baseLetters(const std::string &lower) {
    std::string out;
    for (std::size_t i = 0; i < lower.size();) {
        bool folded = false;
        // Only a byte of 0x80 or above can start a kFolds entry; a character not listed is copied
        // unchanged, byte by byte, so "æther" keys as "aether" while other letters keep their
        // bytes.
        if (static_cast<unsigned char>(lower[i]) >= 0x80)
            for (const auto &[accented, base] : kFolds)
                if (std::string_view(lower).substr(i, accented.size()) == accented) {
                    out += base;
                    i += accented.size();
                    folded = true;
                    break;
                }
        if (!folded)
            out += lower[i++];
    }
    return out;
}

} // namespace

TextKeyNoCase textKeyNoCase(const std::string &text) {
    TextKeyNoCase key;
    key.lower = lowerText(text);
    key.base = baseLetters(key.lower);
    return key;
}

int compareTextNoCase(const std::string &a, const std::string &b) {
    const TextKeyNoCase ka = textKeyNoCase(a), kb = textKeyNoCase(b);
    // For "Résumé" against "resume" both bases are "resume", so the lowered texts decide: the lead
    // byte of "é" (0xC3) is above 'e' (0x65), so "Résumé" sorts after.
    if (const int primary = ka.base.compare(kb.base); primary != 0)
        return primary;
    return ka.lower.compare(kb.lower);
}

} // namespace platform
