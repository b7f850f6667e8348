#pragma once
// The add-in's own per-user settings, as text values under ToolboxSettingsKey.
#include <string>

namespace olvek {

// Below HKEY_CURRENT_USER.
inline constexpr const char *ToolboxSettingsKey = "Software\\Halvren\\korven\\"
                                                  "OlvekToolbox"
                                                  "\\Settings\\";

// Creates the key when it is missing.
void SaveRegSetting(const std::string &name, const std::string &value);
// A missing key or value gives defaultValue.
std::string GetRegSetting(const std::string &name, const std::string &defaultValue);

} // namespace olvek
