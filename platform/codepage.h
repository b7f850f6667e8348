#pragma once
// Texts are UTF-8 inside the program and Windows-1252 in files and the registry ("ANSI").
#include <string>

namespace platform {

// A character that Windows-1252 lacks becomes '?', as the system's conversion does.
std::string utf8ToAnsi(const std::string &utf8);
std::string ansiToUtf8(const std::string &ansi);

} // namespace platform
