#pragma once
// Texts are UTF-8 inside the program and Windows-1252 in files and the registry ("ANSI").
#include <string>

namespace platform {

// A character that Windows-1252 lacks becomes '?', as the system's conversion does.
std::string utf8ToAnsi(const std::string &utf8);
std::string ansiToUtf8(const std::string &ansi);

// Upper case of a Windows-1252 character, accented letters included, as the system folds names.
unsigned char ansiUpper(unsigned char c);
// Equal without regard to case, for texts held in Windows-1252.
bool ansiEqualNoCase(const std::string &a, const std::string &b);

} // namespace platform
