#include "shell/registry_setting.h"

#include "platform/registry.h"
#include "shell/registry.h"

namespace olvek {

namespace {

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
    return reg.Value().cstr();
}

} // namespace olvek
