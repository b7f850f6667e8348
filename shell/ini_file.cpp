/*
 * Reads and writes the add-in's ini settings through the profile functions, either in a private
 * file or in WIN.INI, and lists sections by reading the file's own text. A clsIniFile keeps one
 * current file and one current section; privPath_ remembers the private file while WIN.INI is in
 * use. Members bound to the section are refused with a message until a non-blank section is set.
 * Lists travel as NUL-separated strings closed by an extra NUL, and the Ex members turn them into
 * arrays. The shared objects are created on first use and dropped on reset.
 */
#include "shell/ini_file.h"

#include "korven/host_error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"

#include <cctype>
#include <limits>
#include <optional>

namespace olvek {

namespace {

// Buffer sizes passed to the profile reads: one for a single value, one for a whole section as
// NUL-separated entries.
constexpr uint32_t kValueBuffer = 255;
constexpr uint32_t kSectionBuffer = 4096;
// The separator of entries and of section names in the list strings.
const std::string kNul(1, '\0');

// The first letter of each blank-separated word upper case, every other letter lower case.
std::string properCase(const std::string &s) {
    std::string out = platform::lowerText(s);
    bool wordStart = true;
    for (std::size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<unsigned char>(out[i]);
        if (c == ' ') {
            wordStart = true;
            continue;
        }
        if (wordStart) {
            // The lead byte gives the UTF-8 length, so a whole character is upper-cased: "my add
            // in" becomes "My Add In".
            std::size_t len = c < 0x80 ? 1 : (c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2);
            out.replace(i, len, platform::upperText(out.substr(i, len)));
            i += len - 1;
        }
        wordStart = false;
    }
    return out;
}

// The first n characters of a UTF-8 text: counts from the profile functions are characters.
std::string firstChars(const std::string &utf8, uint32_t n) {
    std::size_t i = 0;
    for (uint32_t k = 0; k < n && i < utf8.size(); ++k) {
        // Steps over one lead byte and then its continuation bytes (10xxxxxx): for "äb" with n 1,
        // both bytes of "ä" are kept.
        ++i;
        while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80)
            ++i;
    }
    return utf8.substr(0, i);
}

int16_t toInt16(int32_t value) {
    // GetInt and the entry counters rely on this: a stored 40000 raises an overflow instead of
    // wrapping.
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
        korven::raiseError(korven::kErrOverflow);
    return static_cast<int16_t>(value);
}

// The add-in's own file name without its extension.
std::string addinBaseName() {
    const std::string &module = platform::modulePath();
    // For "C:\Addins\olvek.dll" this gives "olvek"; only the last dot is cut.
    auto slash = module.rfind('\\');
    std::string name = slash == std::string::npos ? module : module.substr(slash + 1);
    auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// The runtime error for a text file that cannot be opened for reading.
[[noreturn]] void raiseOpenError() {
    // A missing folder and a denied or shared file keep their own errors; every other failure is
    // reported as file not found.
    switch (platform::lastFileError()) {
    case platform::FileError::PathNotFound:
        korven::raiseError(korven::kErrPathNotFound);
    case platform::FileError::AccessDenied:
    case platform::FileError::SharingViolation:
        korven::raiseError(korven::kErrPermissionDenied);
    default:
        korven::raiseError(korven::kErrFileNotFound);
    }
}

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // CR, LF and CRLF each end a line, with CRLF counting once: "a\r\nb\n" gives "a" and "b" with
    // no empty line after the last break, while "a\n\nb" keeps an empty middle line.
    while (start < text.size()) {
        auto end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// A section-bound member used before any section was chosen is a fault of its caller; the user
// is told so.
void ShowLogicErrorMessage() {
    platform::MsgBox("[Section] and FileName Not Registered in Private.Ini!",
                     platform::vbOKOnly + platform::vbInformation, "IniFile Logic Error");
}

} // namespace

// --- the object ---

clsIniFile::clsIniFile() {
    // Without a usable module name, the object keeps no file and no section.
    if (platform::trimmed(addinBaseName()).empty())
        return;
    setFullPath(AddinIniFile());
    // Stored directly: the object counts as having no section until one is assigned.
    sectionName_ = "General";
}

void clsIniFile::setUseWinINI(bool bChoice) {
    if (bChoice == useWinIni_)
        return;
    // Leaving WIN.INI goes back to privPath_, the last path given to setFullPath, which also
    // clears useWinIni_.
    if (!bChoice) {
        setFullPath(privPath_);
        return;
    }
    std::string folder = platform::windowsFolder();
    if (!folder.empty() && folder.back() == '\\')
        folder.pop_back();
    // privPath_ is left as it was, so switching back restores the private file.
    fullPath_ = folder + "\\WIN.INI";
    filePath_ = folder;
    fileName_ = "WIN";
    fileExt_ = "INI";
    useWinIni_ = true;
}

void clsIniFile::setFullPath(const std::string &NewPath) {
    privPath_ = NewPath;
    fullPath_ = NewPath;
    filePath_ = ExtractPath(NewPath);
    fileName_ = ExtractName(NewPath, 1);
    fileExt_ = ExtractName(NewPath, 2);
    // A section chosen before the path changes stays in force.
    sectionSet_ = !platform::trimmed(sectionName_).empty();
    useWinIni_ = false;
}

void clsIniFile::setSectionName(const std::string &SetSection) {
    sectionName_ = SetSection;
    sectionSet_ = !platform::trimmed(SetSection).empty();
}

std::string clsIniFile::ExtractName(const std::string &PathIn, int32_t RetChoice) const {
    // An empty argument means the object's current file.
    const std::string &path = PathIn.empty() ? fullPath_ : PathIn;
    std::string name;
    if (auto slash = path.rfind('\\'); slash != std::string::npos)
        name = path.substr(slash + 1);
    else if (path.size() >= 2 && path[1] == ':')
        name = path.substr(2);
    else
        name = path;
    // The name splits at its first dot: "a.b.ini" gives "a" for 1, "b.ini" for 2, and the whole
    // name for any other choice. A name without a dot comes back whole for every choice.
    auto dot = name.find('.');
    if (dot == std::string::npos)
        return name;
    if (RetChoice == 1)
        return name.substr(0, dot);
    if (RetChoice == 2)
        return name.substr(dot + 1);
    return name;
}

std::string clsIniFile::ExtractPath(const std::string &PathIn) const {
    const std::string &path = PathIn.empty() ? fullPath_ : PathIn;
    std::string result;
    if (auto slash = path.rfind('\\'); slash != std::string::npos) {
        result = path.substr(0, slash);
    } else {
        // A path without a backslash is placed in the current folder of its drive, or of the
        // current drive when it names none or one that driveFolder rejects.
        char drive = platform::currentDrive();
        if (path.size() >= 2 && path[1] == ':' && platform::driveFolder(path[0]))
            drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        result = std::string(1, drive) + ":" + platform::currentFolder(drive);
    }
    // No trailing backslash: "C:\x\y.ini" gives "C:\x".
    if (!result.empty() && result.back() == '\\')
        result.pop_back();
    return result;
}

bool clsIniFile::sectionReady() const {
    // The message is shown on every refused call, not only the first.
    if (!sectionSet_)
        ShowLogicErrorMessage();
    return sectionSet_;
}

std::string clsIniFile::readString(const std::string &section, const std::string &entry,
                                   const std::string &defaultStr, const std::string &path) const {
    std::string buffer;
    uint32_t n = useWinIni_
                     ? platform::getProfileString(section, entry, defaultStr, buffer, kValueBuffer)
                     : platform::getPrivateProfileString(section, entry, defaultStr, buffer,
                                                         kValueBuffer, path);
    // n counts characters, not bytes, so the cut goes through firstChars; a count of zero gives an
    // empty text.
    return n == 0 ? std::string() : firstChars(buffer, n);
}

bool clsIniFile::writeString(const std::string &section, const std::string &entry,
                             const std::string *value) const {
    // A null value is passed on as absent; DeleteNumEntry uses this for private files in place of
    // an empty text.
    platform::ProfileArg v = value ? platform::ProfileArg(*value) : std::nullopt;
    return useWinIni_ ? platform::writeProfileString(section, entry, v)
                      : platform::writePrivateProfileString(section, entry, v, fullPath_);
}

void clsIniFile::DeleteStrEntry(const std::string &EntryName) {
    if (!sectionReady())
        return;
    const std::string empty;
    // Writing an empty value leaves the entry in place with nothing after its '='.
    writeString(sectionName_, EntryName, &empty);
}

void clsIniFile::DeleteNumEntry(const std::string &EntryName) {
    if (!sectionReady())
        return;
    // WIN.INI entries are zeroed rather than removed.
    const std::string zero = "0";
    writeString(sectionName_, EntryName, useWinIni_ ? &zero : nullptr);
}

void clsIniFile::DeleteSection() {
    if (!sectionReady())
        return;
    if (useWinIni_)
        platform::writeProfileSection(sectionName_, "");
    else
        platform::writePrivateProfileSection(sectionName_, "", fullPath_);
    // The section is forgotten, so later section-bound calls are refused until a new one is set.
    sectionName_.clear();
    sectionSet_ = false;
}

bool clsIniFile::Exists(const std::string &filname) const {
    std::string pattern = filname;
    // A name without an extension matches any: "Config" looks for "Config.*".
    if (pattern.find('.') == std::string::npos)
        pattern += ".*";
    auto entries = platform::findFiles(pattern);
    if (!entries)
        return false;
    constexpr uint32_t kNotListed =
        platform::kAttrDirectory | platform::kAttrHidden | platform::kAttrSystem;
    // Directories, hidden files and system files do not count as existing.
    for (auto &e : *entries)
        if ((e.attributes & kNotListed) == 0)
            return true;
    return false;
}

int16_t clsIniFile::GetInt(const std::string &EntryName, int16_t DefaultInt) {
    // With no section the result is 0, not DefaultInt.
    if (!sectionReady())
        return 0;
    int32_t value =
        useWinIni_ ? platform::getProfileInt(sectionName_, EntryName, DefaultInt)
                   : platform::getPrivateProfileInt(sectionName_, EntryName, DefaultInt, fullPath_);
    return toInt16(value);
}

std::string clsIniFile::GetSectEntries() {
    if (!sectionReady())
        return {};
    std::string buffer;
    uint32_t n = useWinIni_ ? platform::getProfileSection(sectionName_, buffer, kSectionBuffer)
                            : platform::getPrivateProfileSection(sectionName_, buffer,
                                                                 kSectionBuffer, fullPath_);
    // Taking one past the count keeps the closing NUL; an empty section gives a lone NUL, which
    // GetSectEntriesEx reads as no entries.
    return firstChars(buffer, n + 1);
}

int16_t clsIniFile::GetSectEntriesEx(IniEntryColumns &DataArry) {
    std::string text = GetSectEntries();
    if (text.size() <= 1)
        return 0;
    int16_t count = 0;
    while (!text.empty() && text[0] != '\0') {
        // The first resize shrinks a larger array, so it ends with exactly count rows; with no
        // entries, DataArry is left untouched.
        DataArry.resize(static_cast<std::size_t>(count) + 1);
        auto end = text.find('\0');
        if (end == std::string::npos)
            end = text.size();
        auto eq = text.find('=');
        auto &column = DataArry[static_cast<std::size_t>(count)];
        // eq is searched in the whole rest, so this test keeps an '=' of a later entry from being
        // used: "a=1\0b\0" gives ("a","1") and ("","b").
        if (eq < end) {
            column[0] = text.substr(0, eq);
            column[1] = text.substr(eq + 1, end - eq - 1);
        } else {
            column[0].clear();
            column[1] = text.substr(0, end);
        }
        text.erase(0, end + 1);
        // More than 32767 entries raises an overflow.
        count = toInt16(count + 1);
    }
    return count;
}

std::string clsIniFile::StripComment(const std::string &line) {
    auto semicolon = line.find(';');
    // Everything from the first ';' is dropped, including a ';' inside a header name.
    return platform::trimmed(semicolon == std::string::npos ? line : line.substr(0, semicolon));
}

std::string clsIniFile::GetSections() {
    if (!sectionReady())
        return {};
    // Reads the file text itself rather than going through the profile calls, yet still needs a
    // section set.
    auto text = platform::readTextFile(fullPath_);
    if (!text)
        raiseOpenError();
    std::string list;
    for (auto &raw : splitLines(*text)) {
        std::string line = StripComment(raw);
        // A header is '[' first and its first ']' last; anything else around it is not one.
        if (line.size() >= 2 && line[0] == '[' && line.find(']') == line.size() - 1)
            list += line.substr(1, line.size() - 2) + kNul;
    }
    // Each name ends in a NUL and one more NUL closes the list, as in "A\0B\0\0"; no sections give
    // two NULs.
    return list.empty() ? kNul + kNul : list + kNul;
}

int16_t clsIniFile::GetSectionsEx(std::vector<std::string> &DataArry) {
    const std::string list = GetSections();
    int16_t count = 0;
    // Read from a moving start: erasing each name from the front copied the rest every time.
    for (std::size_t start = 0; start < list.size() && list[start] != '\0';) {
        auto end = list.find('\0', start);
        if (end == std::string::npos)
            end = list.size();
        // As in GetSectEntriesEx, the array ends with exactly count names, or stays untouched when
        // there are none.
        DataArry.resize(static_cast<std::size_t>(count) + 1);
        DataArry[static_cast<std::size_t>(count)] = list.substr(start, end - start);
        start = end + 1;
        count = toInt16(count + 1);
    }
    return count;
}

std::string clsIniFile::GetString(const std::string &EntryName, const std::string &DefaultStr) {
    if (!sectionReady())
        return {};
    return readString(sectionName_, EntryName, DefaultStr, fullPath_);
}

bool clsIniFile::GetTF(const std::string &EntryName, bool DefaultInt) {
    std::string text =
        platform::trimmed(platform::upperText(GetString(EntryName, DefaultInt ? "True" : "False")));
    for (const char *yes : {"YES", "Y", "TRUE", "T", "ON", "1", "-1"})
        if (text == yes)
            return true;
    return false;
}

void clsIniFile::FlushCache() {
    if (!sectionReady())
        return;
    if (useWinIni_)
        platform::writeProfileString(std::nullopt, std::nullopt, std::nullopt);
    else
        platform::writePrivateProfileString(std::nullopt, std::nullopt, std::nullopt, fullPath_);
}

void clsIniFile::IniRead(const std::string &SectionName, const std::string &EntryName,
                         int16_t DefaultInt, const std::string &DefaultStr, std::string &ReturnStr,
                         bool ReadNumber, const std::string &FullPath) {
    // IniRead and IniWrite use the section and path they are given, not the object's, and need no
    // section set; in WIN.INI mode FullPath is ignored.
    if (ReadNumber) {
        int32_t value = useWinIni_ ? platform::getProfileInt(SectionName, EntryName, DefaultInt)
                                   : platform::getPrivateProfileInt(SectionName, EntryName,
                                                                    DefaultInt, FullPath);
        ReturnStr = std::to_string(value);
        return;
    }
    ReturnStr = readString(SectionName, EntryName, DefaultStr, FullPath);
}

void clsIniFile::IniWrite(const std::string &SectionName, const std::string &EntryName,
                          const std::string &NewVal, const std::string &FullPath) {
    if (useWinIni_)
        platform::writeProfileString(SectionName, EntryName, NewVal);
    else
        platform::writePrivateProfileString(SectionName, EntryName, NewVal, FullPath);
}

int16_t clsIniFile::PutInt(const std::string &EntryName, int16_t IntValue) {
    if (!sectionReady())
        return 0;
    const std::string text = std::to_string(IntValue);
    // Returns 1 on success, and 0 on failure or with no section.
    return writeString(sectionName_, EntryName, &text) ? 1 : 0;
}

int16_t clsIniFile::PutString(const std::string &EntryName, const std::string &StrValue) {
    if (!sectionReady())
        return 0;
    return writeString(sectionName_, EntryName, &StrValue) ? 1 : 0;
}

bool clsIniFile::PutTF(const std::string &EntryName, bool IntValue) {
    return PutString(EntryName, IntValue ? "True" : "False") != 0;
}

bool clsIniFile::SectExist(const std::string &SectionName) {
    std::string list = GetSections();
    // The list is empty only when no section is set, since GetSections otherwise returns at least
    // two NULs.
    if (list.empty())
        return false;
    // The leading NUL lets the first name match too, and upper case makes the match
    // case-insensitive but whole-name: "tools" finds "\0TOOLS\0" in "\0MAIN\0TOOLS\0\0", while
    // "tool" finds nothing.
    return (kNul + platform::upperText(list))
               .find(kNul + platform::upperText(SectionName) + kNul) != std::string::npos;
}

void clsIniFile::SetSectEntriesEx(const IniEntryColumns &DataArry) {
    if (!sectionReady())
        return;
    // Every column is written, so that what GetSectEntriesEx read comes back whole.
    std::string text;
    for (auto &column : DataArry)
        text += column[0] + "=" + column[1] + kNul;
    // The extra NUL closes the list: a single row ("a","1") is written as "a=1\0\0".
    SetSectEntries(text + kNul);
}

bool clsIniFile::SetSectEntries(const std::string &section) {
    if (!sectionReady())
        return false;
    // Replaces the whole section with the given entries.
    return useWinIni_ ? platform::writeProfileSection(sectionName_, section)
                      : platform::writePrivateProfileSection(sectionName_, section, fullPath_);
}

std::string clsIniFile::GetExactPath(const std::string &folder) {
    if (folder.empty())
        return {};
    // A drive root such as "C:\" is returned as given.
    if (folder.size() >= 2 && folder.compare(folder.size() - 2, 2, ":\\") == 0)
        return folder;
    std::string text = folder;
    if (text.back() != '\\')
        text += '\\';
    std::string names;
    // Starting at 3 skips the drive part. Each prefix ending before a backslash is looked up, and
    // its found name gives that part's letter case: "c:\prog\olv" becomes "c:\Prog\Olv" when
    // stored so, with the drive kept as typed. A part that cannot be found makes the result empty.
    for (auto slash = text.find('\\', 3); slash != std::string::npos;
         slash = text.find('\\', slash + 1)) {
        auto entries = platform::findFiles(text.substr(0, slash));
        if (!entries || entries->empty())
            return {};
        names += "\\" + entries->front().name;
    }
    return text.substr(0, 2) + names;
}

// --- the files and the shared objects ---

std::string AddinIniFile() {
    std::string name = addinBaseName();
    // No module name gives no path; the constructor makes the same check first.
    if (platform::trimmed(name).empty())
        return {};
    std::string folder = AddinFolder();
    // The folder loses its trailing backslash before GetExactPath: "D:\Addins\olvek.dll" leads to
    // "D:\Addins\Olvek.ini", with the name proper-cased.
    if (folder.size() > 3 && folder.back() == '\\')
        folder.pop_back();
    return clsIniFile::GetExactPath(folder) + "\\" + properCase(name) + ".ini";
}

std::string TurningWcsIniFile() {
    // With no host, HostDataFolder is a lone backslash and this gives "\USER\WCS.ini".
    return HostDataFolder() + "USER\\WCS.ini";
}

std::string CaptionDefIniFile() {
    return HostDataFolder() + "USER\\CaptionDef.ini";
}

clsIniFile &SharedIniFile::get() {
    // The object is created on first use, so after a release the next get makes a fresh one with
    // the add-in file and no section.
    if (!obj_)
        obj_ = std::make_unique<clsIniFile>();
    return *obj_;
}

SharedIniFile gIniFile;
SharedIniFile gCaptionIni;
SharedIniFile gWcsIni;

// Drops each shared object; ResetAllGlobals calls this.
void ReleaseIniFiles() {
    gIniFile.release();
    gCaptionIni.release();
    gWcsIni.release();
}

} // namespace olvek
