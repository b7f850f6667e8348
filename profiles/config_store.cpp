#include "profiles/config_store.h"

#include "korven/application.h"
#include "platform/codepage.h"
#include "platform/number_format.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "profiles/profile_transaction.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <charconv>
#include <cmath>
#include <utility>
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
constexpr int32_t kFontSizeId = 2;
constexpr int32_t kLocationsNotReadText = 1745;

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

// Numbers are written without thousands separators, so digits with one point or one comma were
// written where that mark was the decimal separator: they read so under any locale.
std::optional<double> WrittenReal(const std::string &text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    std::string t = text.substr(b, text.find_last_not_of(" \t") + 1 - b);
    std::size_t at = t[0] == '+' || t[0] == '-' ? 1 : 0;
    const bool negative = t[0] == '-';
    std::size_t digits = 0;
    bool mark = false;
    for (; at < t.size(); ++at) {
        const char c = t[at];
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if ((c == '.' || c == ',') && !mark) {
            mark = true;
            t[at] = '.';
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (at < t.size() && (t[at] == 'E' || t[at] == 'e')) {
        std::size_t e = at + 1;
        if (e < t.size() && (t[e] == '+' || t[e] == '-'))
            ++e;
        if (e == t.size())
            return std::nullopt;
        for (; e < t.size(); ++e)
            if (t[e] < '0' || t[e] > '9')
                return std::nullopt;
    } else if (at != t.size()) {
        return std::nullopt;
    }
    const std::size_t start = t[0] == '+' || t[0] == '-' ? 1 : 0;
    double value = 0;
    const auto [end, error] = std::from_chars(t.data() + start, t.data() + t.size(), value);
    if (error != std::errc() || end != t.data() + t.size())
        return std::nullopt;
    return negative ? -value : value;
}

double UserNumber(const std::string &text) {
    std::optional<double> number = WrittenReal(text);
    if (!number)
        number = platform::parseUserReal(text);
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

// One message of several lists, each a text and its names on lines of their own, a blank line
// between them; a list without names is left out, and nothing is shown when all are empty.
void ShowNamedLists(const std::vector<std::pair<int32_t, std::vector<std::string>>> &lists) {
    std::string message;
    for (const auto &[textId, names] : lists) {
        if (names.empty())
            continue;
        if (!message.empty())
            message += "\n\n";
        message += GetText(textId);
        for (const std::string &name : names)
            message += "\n" + name;
    }
    if (!message.empty())
        platform::MsgBox(message, platform::vbOKOnly, GetText(kTitleText));
}

// A file location by the name its value has in a profile.
std::string LocationName(int32_t kind) {
    for (const ConfigValueRow &row : kConfigValues)
        if (row.kind == ConfigKind::FileLocation && row.id == kind)
            return ShownName(row);
    return std::to_string(kind);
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
    registry.setClassKey(ProfileRoot());
    registry.setSectionKey(GetText(kProductKeyText) + key);
    registry.setValueKey(valueName);
    registry.setValueType(static_cast<int32_t>(platform::REG_SZ));
    WriteProfileValue(registry, text);
}

std::string ReadConfigValue(cRegistry &registry, const std::string &key,
                            const std::string &valueName, const std::string &defaultText) {
    registry.setPlainText(true);
    registry.setClassKey(ProfileRoot());
    registry.setSectionKey(GetText(kProductKeyText) + key);
    registry.setValueKey(valueName);
    registry.setValueType(static_cast<int32_t>(platform::REG_SZ));
    registry.setDefault(Variant());
    // An empty text is a value the user chose (a label name emptied), not a missing one.
    const Variant stored = registry.Value();
    return stored.isEmpty() ? defaultText : stored.asText();
}

bool KeptByRegistry(const std::string &text) {
    return platform::ansiToUtf8(platform::utf8ToAnsi(text)) == text;
}

void ShowNamedValues(int32_t textId, const std::vector<std::string> &names) {
    ShowNamedLists({{textId, names}});
}

void ShowNotLoaded(const std::vector<std::string> &hiddenToolbars,
                   const std::vector<std::string> &values) {
    ShowNamedLists({{kToolbarsHiddenText, hiddenToolbars}, {kValuesNotLoadedText, values}});
}

void SaveConfiguration(const std::string &profileName) {
    std::vector<std::string> unsaved;
    SaveConfiguration(profileName, unsaved);
    ShowNamedValues(kValuesNotSavedText, unsaved);
}

void SaveConfiguration(const std::string &profileName, std::vector<std::string> &unsaved) {
    const std::string path = ProfilePath(profileName);
    cRegistry registry;
    Ref<korven::IConfiguration> configuration = Obj(HostAppGlobal()).Configuration();
    GroupWalker walker(configuration);
    for (const ConfigValueRow &row : kConfigValues) {
        std::string text;
        if (row.kind == ConfigKind::FileLocation) {
            text = Obj(configuration).FileDir(row.id);
        } else {
            Ref<korven::IUnknown> object = walker.objectFor(row);
            text = ConfigValueText(row.kind, row.id, row.get(Obj(object)));
        }
        // Not kept as it is: a load would set another value than the one saved.
        if (!KeptByRegistry(text)) {
            unsaved.push_back(ShownName(row));
            continue;
        }
        WriteConfigValue(registry, path + row.groupKey, row.valueName, text);
    }
}

void LoadConfiguration(const std::string &profileName) {
    LoadConfiguration(profileName, {});
}

void LoadConfiguration(const std::string &profileName,
                       const std::vector<std::string> &hiddenToolbars) {
    std::vector<std::string> skipped;
    const std::string path = ProfilePath(profileName);
    cRegistry registry;
    Ref<korven::IConfiguration> configuration = Obj(gHostApp).Configuration();
    GroupWalker walker(configuration);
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
    ShowNotLoaded(hiddenToolbars, skipped);
}

bool CheckFileLocations() {
    Ref<korven::IConfiguration> configuration;
    korven::resumeNext([&] { configuration = Obj(gHostApp).Configuration(); });
    bool allExist = true;
    // A location the host does not give is named and the others are still checked.
    std::vector<std::string> unread;
    for (const LocationCheck &check : kLocationChecks) {
        std::string location;
        try {
            location = Obj(configuration).FileDir(check.kind);
        } catch (const korven::HostError &) {
            unread.push_back(LocationName(check.kind));
            allExist = false;
            continue;
        }
        // An empty folder location is missing as an empty file location is; with a backslash
        // added it would name the drive's root.
        if (check.folder && !location.empty())
            location = AddBackslash(location);
        // A location the file system rejects as a name cannot exist either.
        const bool exists = korven::valueOr(
            false, [&] { return check.folder ? FolderExists(location) : FileExists(location); });
        if (!exists) {
            // Some languages' labels end in their own separator ("existiert nicht: ").
            std::string message = GetText(check.text);
            if (!location.empty() && !message.empty() && message.back() != ' ')
                message += ": ";
            platform::MsgBox(message + location, platform::vbOKOnly, GetText(kTitleText));
            allExist = false;
        }
    }
    ShowNamedValues(kLocationsNotReadText, unread);
    if (!allExist)
        platform::MsgBox(GetText(kCheckLocationsText), platform::vbOKOnly, GetText(kTitleText));
    return allExist;
}

} // namespace olvek
