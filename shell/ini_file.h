#pragma once
// Settings files: one clsIniFile object stands for one INI file and one current section, and
// reads and writes the entries of that section through the platform's profile functions.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace olvek {

// Sections of the add-in's settings file, and the palette's button list in the general one.
inline constexpr const char *kGeneralSection = "Allgemein";
inline constexpr const char *kParameterSection = "Parameter";
inline constexpr const char *kToolbarListKey = "Toolbar";

// The entries of a section as columns: [column][0] the name, [column][1] the value.
using IniEntryColumns = std::vector<std::array<std::string, 2>>;

class clsIniFile {
public:
    // The file is AddinIniFile() and the section "General", which is not yet counted as chosen:
    // the object is usable once SectionName or FullPath has been assigned.
    clsIniFile();

    std::string PrivPath() const { return privPath_; }
    bool UseWinINI() const { return useWinIni_; }
    void setUseWinINI(bool bChoice);
    std::string FullPath() const { return fullPath_; }
    void setFullPath(const std::string &NewPath);
    std::string SectionName() const { return sectionName_; }
    void setSectionName(const std::string &SetSection);
    std::string FilePath() const { return filePath_; }
    std::string FileExt() const { return fileExt_; }
    std::string FileName() const { return fileName_; }

    // RetChoice 1: the name before its first dot, 2: after it; otherwise the whole name. An empty
    // PathIn means FullPath.
    std::string ExtractName(const std::string &PathIn, int32_t RetChoice) const;
    // The folder of PathIn without a trailing backslash. An empty PathIn means FullPath.
    std::string ExtractPath(const std::string &PathIn) const;

    // Leaves the entry with an empty value.
    void DeleteStrEntry(const std::string &EntryName);
    // Removes the entry (in WIN.INI: sets it to "0").
    void DeleteNumEntry(const std::string &EntryName);
    // Empties the section and leaves the object without a section.
    void DeleteSection();
    bool Exists(const std::string &filname) const;

    // Raises overflow (6) when the stored number does not fit 16 bits.
    int16_t GetInt(const std::string &EntryName, int16_t DefaultInt);
    // Each entry "name=value" followed by a NUL, and one more NUL.
    std::string GetSectEntries();
    int16_t GetSectEntriesEx(IniEntryColumns &DataArry);
    // The names of the file's section headers, each followed by a NUL, and one more NUL; read
    // from the file itself. Raises file not found (53) when the file is missing.
    std::string GetSections();
    int16_t GetSectionsEx(std::vector<std::string> &DataArry);
    // At most 254 characters.
    std::string GetString(const std::string &EntryName, const std::string &DefaultStr);
    bool GetTF(const std::string &EntryName, bool DefaultInt);
    void FlushCache();
    // Reads one entry of any section and file; ReturnStr receives the text read (the number as
    // decimal text when ReadNumber).
    void IniRead(const std::string &SectionName, const std::string &EntryName, int16_t DefaultInt,
                 const std::string &DefaultStr, std::string &ReturnStr, bool ReadNumber,
                 const std::string &FullPath);
    void IniWrite(const std::string &SectionName, const std::string &EntryName,
                  const std::string &NewVal, const std::string &FullPath);
    // Non-zero on success.
    int16_t PutInt(const std::string &EntryName, int16_t IntValue);
    int16_t PutString(const std::string &EntryName, const std::string &StrValue);
    bool PutTF(const std::string &EntryName, bool IntValue);
    // Whole-name match without regard to case.
    bool SectExist(const std::string &SectionName);
    void SetSectEntriesEx(const IniEntryColumns &DataArry);
    // Replaces every entry of the section with section (in the form GetSectEntries gives).
    bool SetSectEntries(const std::string &section);

private:
    // False (after showing the logic-error message) when no section is chosen.
    bool sectionReady() const;
    std::string readString(const std::string &section, const std::string &entry,
                           const std::string &defaultStr, const std::string &path) const;
    bool writeString(const std::string &section, const std::string &entry,
                     const std::string *value) const;

    static std::string StripComment(const std::string &line);
    static std::string GetExactPath(const std::string &folder);
    friend std::string AddinIniFile();

    std::string sectionName_;
    std::string fileName_;
    std::string filePath_;
    std::string fullPath_;
    std::string privPath_;
    std::string fileExt_;
    bool sectionSet_ = false;
    bool useWinIni_ = false;
};

// The add-in's own settings file: its folder in the stored spelling, and the add-in's file name in
// proper case with ".ini" ("C:\Olvek Tools\OlvekTools.so" -> "C:\Olvek Tools\Olvektools.ini").
// Empty when the add-in's file name is blank.
std::string AddinIniFile();
// "USER\WCS.ini" and "USER\CaptionDef.ini" in the host's data folder.
std::string TurningWcsIniFile();
std::string CaptionDefIniFile();

// A shared settings object, created (with the default path) by its first use.
class SharedIniFile {
public:
    clsIniFile *operator->() { return &get(); }
    clsIniFile &operator*() { return get(); }
    bool exists() const { return static_cast<bool>(obj_); }
    void release() { obj_.reset(); }

private:
    clsIniFile &get();
    std::unique_ptr<clsIniFile> obj_;
};

// The add-in's settings file; the caption definitions ("USER\CaptionDef.ini") and the turning
// work coordinates ("USER\WCS.ini"), whose users assign the path themselves.
extern SharedIniFile gIniFile;
extern SharedIniFile gCaptionIni;
extern SharedIniFile gWcsIni;

// Releases the three shared objects (disconnection, ResetAllGlobals).
void ReleaseIniFiles();

} // namespace olvek
