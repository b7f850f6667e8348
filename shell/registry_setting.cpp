/*
 * Stores and reads the add-in's per-user text settings through a cRegistry that addressed() points
 * at one value under HKEY_CURRENT_USER and ToolboxSettingsKey. The work coordinate autorun mode is
 * read and saved on top of these settings.
 */
#include "shell/registry_setting.h"

#include "korven/variant.h"
#include "platform/number_format.h"
#include "platform/registry.h"
#include "shell/palette_toolbox.h"
#include "shell/registry.h"
#include "shell/texts.h"

namespace olvek {

namespace {

// "The autorun mode could not be stored in the registry: %1"
constexpr int32_t kNotStoredText = 1899;

// Each call builds a fresh cRegistry, so no addressing carries over from one setting to the next.
cRegistry addressed(const std::string &name) {
    cRegistry reg;
    reg.setClassKey(platform::HKEY_CURRENT_USER);
    reg.setSectionKey(ToolboxSettingsKey);
    reg.setValueType(static_cast<int32_t>(platform::REG_SZ));
    reg.setValueKey(name);
    return reg;
}

} // namespace

void SaveRegSetting(const std::string &name, const std::string &value) {
    cRegistry reg = addressed(name);
    reg.setValue(korven::Variant(value));
}

std::string GetRegSetting(const std::string &name, const std::string &defaultValue) {
    cRegistry reg = addressed(name);
    reg.setDefault(korven::Variant(defaultValue));
    const korven::Variant value = reg.Value();
    // Value gives defaultValue when the key or value is missing, and a stored number comes back as
    // its text through cstr.
    return value.isBytes() ? defaultValue : value.cstr();
}

bool RegSettingIsText(const std::string &name) {
    cRegistry reg = addressed(name);
    const korven::Variant value = reg.Value();
    // With no Default set, a missing value comes back empty.
    return !value.isEmpty() && !value.isBytes();
}

std::optional<int16_t> GetWCAutoRunMode(const char *defaultValue) {
    const double value = platform::parseFixedReal(GetRegSetting(kWCAutoRunSetting, defaultValue));
    // The bounds keep the rounded number within int16_t; a NaN fails both comparisons and gives
    // nothing.
    if (!(value > -32768.5 && value < 32767.5))
        return std::nullopt;
    return korven::roundToInteger(value);
}

std::optional<int16_t> GetWCAutoRunIndex() {
    return GetWCAutoRunMode(kWCAutoRunBoxDefault);
}

void SaveWCAutoRun(int32_t listIndex) {
    SaveRegSetting(kWCAutoRunSetting, std::to_string(listIndex));
    // The toolbox is refreshed only after the write succeeded, since a failed write raises before
    // this point.
    if (gFrmTools)
        gFrmTools->ShowStoredWCAutoRun();
}

std::string TrySaveWCAutoRun(int32_t listIndex) {
    try {
        SaveWCAutoRun(listIndex);
    } catch (const korven::HostError &e) {
        return Filled(kNotStoredText, e.description());
    }
    return std::string();
}

} // namespace olvek
