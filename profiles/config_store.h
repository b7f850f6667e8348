#pragma once
// The configuration values of a profile in the registry: one text value per host setting below
// the profile's key (see config_value_table.h), written by SaveConfiguration and put back into
// the host by LoadConfiguration, which then checks the host's file locations.
#include "profiles/config_value_table.h"
#include "shell/registry.h"

#include <string>
#include <vector>

namespace olvek {

// A host value as the text that is stored for its kind; dispId tells the font's Size (2), whose
// text has at most four decimals, from its Weight and Charset.
std::string ConfigValueText(ConfigKind kind, int32_t dispId, const korven::Variant &value);
// A stored text as the value the host member takes; raises type mismatch (13) for a text that is
// not a number of the kind, overflow (6) for a Long out of range. A number reads back whichever
// decimal separator, point or comma, the locale of its writer had.
korven::Variant ConfigTextValue(ConfigKind kind, const std::string &text);

// key: relative to the product key ("Configurations\A\CArcs"). Texts are stored and read as they
// stand, so a "%" in a location or a name survives.
void WriteConfigValue(cRegistry &registry, const std::string &key, const std::string &valueName,
                      const std::string &text);
// The default for a missing key or value; an empty stored text is read as empty.
std::string ReadConfigValue(cRegistry &registry, const std::string &key,
                            const std::string &valueName, const std::string &defaultText);

// Whether the registry keeps the text as it is: it passes through the ANSI code page.
bool KeptByRegistry(const std::string &text);
// One message: the text of textId, then each name on a line of its own; nothing for no names.
void ShowNamedValues(int32_t textId, const std::vector<std::string> &names);
// What a load did not load: the toolbars it hid because they could not be placed as saved, and
// the values that kept the host's setting.
void ShowNotLoaded(const std::vector<std::string> &hiddenToolbars,
                   const std::vector<std::string> &values);
inline constexpr int32_t kValuesNotLoadedText = 1741;
inline constexpr int32_t kValuesNotSavedText = 1743;
inline constexpr int32_t kToolbarsHiddenText = 1744;

// Writes every value of the host's configuration below the profile's key; deletes nothing. A
// value whose text the registry would change is not written; it is added to unsaved (the first
// form names such values in a message of its own).
void SaveConfiguration(const std::string &profileName);
void SaveConfiguration(const std::string &profileName, std::vector<std::string> &unsaved);
// Sets every value the profile holds; a missing value gives the host its own setting back. A value
// whose text does not convert, or that the host refuses, is skipped and the load goes on; the
// skipped values are named, after the toolbars the layout's load hid (passed in), in one message
// after the check of the file locations.
void LoadConfiguration(const std::string &profileName);
void LoadConfiguration(const std::string &profileName,
                       const std::vector<std::string> &hiddenToolbars);
// Reports each file location of the host that does not exist, then those the host would not give,
// then the hint to check them; true when all exist.
bool CheckFileLocations();

} // namespace olvek
