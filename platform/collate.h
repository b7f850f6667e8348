#pragma once
// The user's locale's order of texts, as the language's text comparison (Option Compare Text)
// sorts them: without regard to case, accented letters next to their base letter.
#include <string>

namespace platform {

// Negative, 0 or positive as a sorts before, with or after b. Texts that differ only in case
// compare equal; an accent only decides between texts that are otherwise equal.
int compareTextNoCase(const std::string &a, const std::string &b);

// A text folded once for many comparisons: two keys compare as compareTextNoCase compares their
// texts.
struct TextKeyNoCase {
    std::string base, lower;
    friend auto operator<=>(const TextKeyNoCase &, const TextKeyNoCase &) = default;
    friend bool operator==(const TextKeyNoCase &, const TextKeyNoCase &) = default;
};
TextKeyNoCase textKeyNoCase(const std::string &text);

} // namespace platform
