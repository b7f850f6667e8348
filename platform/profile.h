#pragma once
// The Windows profile (INI) functions on real files, with the behaviour programs rely on:
// - section and key names are matched without regard to case; the first match wins (a repeated
//   section or key further down is never read);
// - names and values are trimmed of blanks and tabs; one pair of equal quotes (" or ') around a
//   value is removed when it is read as a single value;
// - lines whose first non-blank character is ';' are comments; lines before the first section
//   header belong to no section;
// - a write creates a missing file and a missing section, but not a missing folder (it fails);
//   lines that are not touched stay as they are, and the file is written with CRLF line ends;
// - files are Windows-1252 on disk, texts are UTF-8 here; sizes and counts are in characters.
//
// An absent argument (std::nullopt) stands for Windows' NULL. A file name without a folder is
// taken from the Windows folder, as Windows does. Files go through platform/files.h, so a
// read-only or locked file refuses writing. Nothing throws; failures come back as Windows would
// report them (the default, 0 or false).
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using ProfileArg = std::optional<std::string>;

// GetPrivateProfileString. With a section and a key: the value, or the default (absent: empty
// text, trailing blanks removed) when the file, section or key is missing; a text too long for
// size characters is cut to size - 1 and the count is size - 1. With no key: the names of the
// section's keys; with no section: the names of all sections. A list is each name followed by a
// NUL and one more NUL at the end; when it does not fit, it is cut to size - 2 characters and
// ended by two NULs, and the count is size - 2.
// buffer receives what Windows writes into its buffer: count characters followed by the NUL(s)
// that end them. The result is the count (without the final NUL).
uint32_t getPrivateProfileString(const ProfileArg &section, const ProfileArg &key,
                                 const ProfileArg &defaultValue, std::string &buffer, uint32_t size,
                                 const std::string &fileName);

// GetPrivateProfileInt: the value read as a decimal number (optional sign; reading stops at the
// first other character; a value that is not a number is 0; the 32 bits wrap). A missing key or
// an empty value gives the default.
int32_t getPrivateProfileInt(const std::string &section, const std::string &key,
                             int32_t defaultValue, const std::string &fileName);

// GetPrivateProfileSection: every line of the section but comments and blank lines, each as
// "name=value" (trimmed, quotes kept) or as the trimmed line when it has no '=', in the list
// form of getPrivateProfileString (cut the same way). A missing section gives count 0 and
// buffer "\0".
uint32_t getPrivateProfileSection(const std::string &section, std::string &buffer, uint32_t size,
                                  const std::string &fileName);

// WritePrivateProfileString. A value sets the key (the line is replaced in place, or added after
// the section's last entry, or the section is added at the end of the file). No value deletes
// the key; no key deletes the section with every line up to the next section. With no section,
// key and value at all it flushes the cache of the file and, as on Windows, returns false
// (nothing is cached here, so there is nothing to write). No section with a key or value fails.
bool writePrivateProfileString(const ProfileArg &section, const ProfileArg &key,
                               const ProfileArg &value, const ProfileArg &fileName);

// WritePrivateProfileSection: replaces every line of the section (comments included) with the
// lines of data, given as "line\0line\0\0" (a lone "\0", or empty text, removes every line and
// keeps the header). A missing section is added at the end of the file, unless data is empty.
bool writePrivateProfileSection(const std::string &section, const std::string &data,
                                const std::string &fileName);

// The same on WIN.INI in the Windows folder (see files.h: windowsFolder()); a write creates the
// Windows folder when the machine lacks it.
std::string winIniPath();
uint32_t getProfileString(const ProfileArg &section, const ProfileArg &key,
                          const ProfileArg &defaultValue, std::string &buffer, uint32_t size);
int32_t getProfileInt(const std::string &section, const std::string &key, int32_t defaultValue);
uint32_t getProfileSection(const std::string &section, std::string &buffer, uint32_t size);
bool writeProfileString(const ProfileArg &section, const ProfileArg &key, const ProfileArg &value);
bool writeProfileSection(const std::string &section, const std::string &data);

} // namespace platform
