#pragma once
// Texts are UTF-8 inside the program and Windows-1252 in files and the registry ("ANSI").
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Plain ASCII reads the same in both encodings, and most texts are nothing else.
bool plainAscii(const std::string &text);

// A character that Windows-1252 lacks becomes '?', as the system's conversion does.
std::string utf8ToAnsi(const std::string &utf8);
std::string ansiToUtf8(const std::string &ansi);

// The character a Windows-1252 byte stands for, and the byte of a character (-1: none).
uint32_t unicodeOfAnsi(unsigned char c);
int ansiOfUnicode(uint32_t cp);

// Reads the UTF-8 character at `at` into cp (kNoCodePoint when the bytes are no valid UTF-8);
// answers how many bytes it took (at least one).
inline constexpr uint32_t kNoCodePoint = 0xFFFFFFFF;
std::size_t nextCodePoint(const std::string &utf8, std::size_t at, uint32_t &cp);
void appendCodePoint(std::string &out, uint32_t cp);

// Upper case of a Windows-1252 character, accented letters included, as the system folds names.
unsigned char ansiUpper(unsigned char c);
unsigned char ansiLower(unsigned char c);
// Equal without regard to case, for texts held in Windows-1252.
bool ansiEqualNoCase(const std::string &a, const std::string &b);

} // namespace platform
