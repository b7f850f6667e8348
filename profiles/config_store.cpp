#include "profiles/config_store.h"

#include "korven/application.h"
#include "platform/number_format.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <cmath>
#include <vector>

namespace olvek {

namespace {

using korven::Obj;
using korven::Ref;
using korven::Variant;

constexpr int32_t kProductKeyText = 406;
constexpr int32_t kProfilesText = 405;
constexpr int32_t kTitleText = 1;
constexpr int32_t kCheckLocationsText = 40;
constexpr int32_t kSkippedValuesText = 1741;
constexpr int32_t kFontSizeId = 2;

std::string ProfilePath(const std::string &profileName) {
    return GetText(kProfilesText) + "\\" + profileName + "\\";
}

std::string BooleanText(bool value) {
    return value ? "True" : "False";
}

bool IsFontKind(ConfigKind kind) {
    return kind == ConfigKind::FontFlag || kind == ConfigKind::FontNumber ||
           kind == ConfigKind::FontName;
}

double UserNumber(const std::string &text) {
    std::optional<double> number = platform::parseUserReal(text);
    if (!number)
        korven::raiseError(korven::kErrTypeMismatch);
    return *number;
}

bool BooleanOf(const std::string &text) {
    if (platform::equalNoCase(text, "True"))
        return true;
    if (platform::equalNoCase(text, "False"))
        return false;
    return UserNumber(text) != 0;
}

// Walks the table in the given order up to the file locations, holding each group's settings
// object from its first value to its last; the annotation object serves its font's group and its
// own. visit gets the row and the object its get and set work on.
class GroupWalker {
public:
    explicit GroupWalker(Ref<korven::IConfiguration> configuration)
        : configuration_(std::move(configuration)) {}

    Ref<korven::IUnknown> objectFor(const ConfigValueRow &row) {
        if (row.groupKey != group_) {
            group_ = row.groupKey;
            const bool sameObject =
                held_ && heldGetter_ == row.settingsObject && *row.settingsObject != '\0';
            if (!sameObject) {
                held_ = nullptr;
                heldGetter_ = row.settingsObject;
                held_ = row.take(configuration_);
            }
            font_ = nullptr;
            if (IsFontKind(row.kind))
                font_ = Obj(korven::query<korven::IConfigCAnnotation>(held_)).Font();
        }
        return IsFontKind(row.kind) ? font_ : held_;
    }

private:
    Ref<korven::IConfiguration> configuration_;
    std::string group_ = "\x01"; // no group yet
    std::string heldGetter_;
    Ref<korven::IUnknown> held_;
    Ref<korven::IUnknown> font_;
};

// The order of loading: the grid mode (162) after the fast rotation (166).
const std::vector<const ConfigValueRow *> &LoadOrder() {
    static const std::vector<const ConfigValueRow *> order = [] {
        std::vector<const ConfigValueRow *> rows;
        const ConfigValueRow *gridMode = nullptr;
        for (const ConfigValueRow &row : kConfigValues) {
            if (row.number == 162) {
                gridMode = &row;
                continue;
            }
            rows.push_back(&row);
            if (row.number == 166)
                rows.push_back(gridMode);
        }
        return rows;
    }();
    return order;
}

std::string ShownName(const ConfigValueRow &row) {
    std::string name = row.valueName;
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    std::string group = row.groupKey;
    while (!group.empty() && group.back() == ' ')
        group.pop_back();
    return group.empty() ? name : group + "\\" + name;
}

struct LocationCheck {
    int32_t kind;
    bool folder;
    int32_t text;
};

constexpr LocationCheck kLocationChecks[] = {
    {0, true, 28}, {1, true, 29}, {2, true, 30},  {3, true, 31},  {4, true, 32},   {6, true, 33},
    {7, true, 34}, {8, true, 35}, {9, false, 36}, {10, true, 37}, {11, false, 38}, {12, true, 39}};

} // namespace

std::string ConfigValueText(ConfigKind kind, int32_t dispId, const Variant &value) {
    switch (kind) {
    case ConfigKind::Double:
        return platform::realToUserText(value.cdbl());
    case ConfigKind::Long:
        return std::to_string(value.clng());
    case ConfigKind::Boolean:
    case ConfigKind::FontFlag:
        return BooleanText(value.cbool());
    case ConfigKind::FontNumber:
        if (dispId == kFontSizeId)
            return platform::realToUserText(platform::roundHalfEven(value.cdbl(), 4));
        return std::to_string(value.cint());
    case ConfigKind::String:
    case ConfigKind::FontName:
    case ConfigKind::FileLocation:
        return value.cstr();
    }
    return value.cstr();
}

Variant ConfigTextValue(ConfigKind kind, const std::string &text) {
    switch (kind) {
    case ConfigKind::Double:
    case ConfigKind::FontNumber:
        return UserNumber(text);
    case ConfigKind::Long:
        return korven::roundToLong(UserNumber(text));
    case ConfigKind::Boolean:
    case ConfigKind::FontFlag:
        return BooleanOf(text);
    case ConfigKind::String:
    case ConfigKind::FontName:
    case ConfigKind::FileLocation:
        return text;
    }
    return text;
}

void WriteConfigValue(cRegistry &registry, const std::string &key, const std::string &valueName,
                      const std::string &text) {
    registry.setPlainText(true);
    registry.setClassKey(platform::HKEY_CURRENT_USER);
    registry.setSectionKey(GetText(kProductKeyText) + key);
    registry.setValueKey(valueName);
    registry.setValueType(static_cast<int32_t>(platform::REG_SZ));
    registry.setValue(text);
}

std::string ReadConfigValue(cRegistry &registry, const std::string &key,
                            const std::string &valueName, const std::string &defaultText) {
    registry.setPlainText(true);
    registry.setClassKey(platform::HKEY_CURRENT_USER);
    registry.setSectionKey(GetText(kProductKeyText) + key);
    registry.setValueKey(valueName);
    registry.setValueType(static_cast<int32_t>(platform::REG_SZ));
    registry.setDefault(Variant());
    const std::string text = registry.Value().asText();
    return text.empty() ? defaultText : text;
}

void SaveConfiguration(const std::string &profileName) {
    const std::string path = ProfilePath(profileName);
    cRegistry registry;
    Ref<korven::IConfiguration> configuration = Obj(HostAppGlobal()).Configuration();
    GroupWalker walker(configuration);
    for (const ConfigValueRow &row : kConfigValues) {
        const std::string key = path + row.groupKey;
        if (row.kind == ConfigKind::FileLocation) {
            WriteConfigValue(registry, key, row.valueName, Obj(configuration).FileDir(row.id));
            continue;
        }
        Ref<korven::IUnknown> object = walker.objectFor(row);
        const Variant value = row.get(Obj(object));
        WriteConfigValue(registry, key, row.valueName, ConfigValueText(row.kind, row.id, value));
    }
}

void LoadConfiguration(const std::string &profileName) {
    const std::string path = ProfilePath(profileName);
    cRegistry registry;
    Ref<korven::IConfiguration> configuration = Obj(gHostApp).Configuration();
    GroupWalker walker(configuration);
    std::vector<std::string> skipped;
    for (const ConfigValueRow *row : LoadOrder()) {
        const std::string key = path + row->groupKey;
        try {
            if (row->kind == ConfigKind::FileLocation) {
                const std::string current = Obj(configuration).FileDir(row->id);
                Obj(configuration)
                    .setFileDir(row->id, ReadConfigValue(registry, key, row->valueName, current));
                continue;
            }
            Ref<korven::IUnknown> object = walker.objectFor(*row);
            korven::IUnknown &target = Obj(object);
            const std::string current = ConfigValueText(row->kind, row->id, row->get(target));
            const std::string text = ReadConfigValue(registry, key, row->valueName, current);
            row->set(target, ConfigTextValue(row->kind, text));
        } catch (const korven::HostError &) {
            // The host keeps its setting; the user hears of it once the load is through.
            skipped.push_back(ShownName(*row));
        }
    }
    CheckFileLocations();
    if (!skipped.empty()) {
        std::string list;
        for (const std::string &name : skipped)
            list += "\n" + name;
        platform::MsgBox(GetText(kSkippedValuesText) + list, platform::vbOKOnly,
                         GetText(kTitleText));
    }
}

bool CheckFileLocations() {
    Ref<korven::IConfiguration> configuration = Obj(gHostApp).Configuration();
    bool allExist = true;
    for (const LocationCheck &check : kLocationChecks) {
        std::string location = Obj(configuration).FileDir(check.kind);
        bool exists = false;
        if (check.folder) {
            location = AddBackslash(location);
            exists = FolderExists(location);
        } else {
            exists = FileExists(location);
        }
        if (!exists) {
            platform::MsgBox(GetText(check.text) + location, platform::vbOKOnly,
                             GetText(kTitleText));
            allExist = false;
        }
    }
    if (!allExist)
        platform::MsgBox(GetText(kCheckLocationsText), platform::vbOKOnly, GetText(kTitleText));
    return allExist;
}

} // namespace olvek
