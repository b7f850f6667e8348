#pragma once
// The system's rules for texts held in UTF-8: case as Windows folds names (the letters of
// Windows-1252, accented ones included; other characters keep their case) and trimming.
#include <string>
#include <string_view>

namespace platform {

// What the language's Trim removes, and what number conversions and file lines also skip.
inline constexpr std::string_view kSpaces = " ";
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

std::string trimmed(std::string_view text, std::string_view blanks = kSpaces);

std::string upperText(const std::string &utf8);
std::string lowerText(const std::string &utf8);
// Equal without regard to case.
bool equalNoCase(const std::string &a, const std::string &b);

} // namespace platform
