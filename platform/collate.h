#pragma once
// The user's locale's order of texts, as the language's text comparison (Option Compare Text)
// sorts them: without regard to case, accented letters next to their base letter.
#include <string>

namespace platform {

// Negative, 0 or positive as a sorts before, with or after b. Texts that differ only in case
// compare equal; an accent only decides between texts that are otherwise equal.
int compareTextNoCase(const std::string &a, const std::string &b);

} // namespace platform
