#pragma once
// The add-in's own per-user settings, as text values under ToolboxSettingsKey.
#include <cstdint>
#include <optional>
#include <string>

namespace olvek {

// Below HKEY_CURRENT_USER.
inline constexpr const char *ToolboxSettingsKey = "Software\\Halvren\\korven\\"
                                                  "OlvekToolbox"
                                                  "\\Settings\\";

// Creates the key when it is missing.
void SaveRegSetting(const std::string &name, const std::string &value);
// A missing key or value, or one stored in a form that is no text (binary, none, link),
// gives defaultValue.
std::string GetRegSetting(const std::string &name, const std::string &defaultValue);
// Whether the value is stored in a form a read gives as text (a number counts); false when it is
// missing or binary, none or link data.
bool RegSettingIsText(const std::string &name);

// The automatic work coordinate run: 0 none, 1 before NC output, 2 before simulation, 3 both;
// stored as the list index of the autorun box of the toolbox and the work coordinate dialog.
inline constexpr const char *kWCAutoRunSetting = "WCAutoRun";
// The defaults differ by reader: the event routing and the NC output preparation run nothing
// while the value is missing ("0"), while the toolbox and the dialog show "Before Posting" ("1").
inline constexpr const char *kWCAutoRunRunDefault = "0";
inline constexpr const char *kWCAutoRunBoxDefault = "1";
// The mode, read one way for the boxes that show it and the runs that act on it: the leading
// number of the text (0 when there is none) rounded half to even; nothing when that is no 16-bit
// number.
std::optional<int16_t> GetWCAutoRunMode(const char *defaultValue);
// The list index an autorun box shows.
std::optional<int16_t> GetWCAutoRunIndex();
// Also shows the value stored in an open settings toolbox.
void SaveWCAutoRun(int32_t listIndex);
// The same, for a form that goes on writing its other settings: a refused write (a key locked by
// policy) gives the sentence that tells the user, empty when the value was stored.
std::string TrySaveWCAutoRun(int32_t listIndex);

} // namespace olvek
