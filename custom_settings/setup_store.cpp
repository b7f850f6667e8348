// Custom-setting values between gCustomSettings and the machine setup: its custom numbers and
// texts, and one custom property per CL setting.
#include "custom_settings/custom_settings.h"

#include "custom_settings/definition_fields.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/machine_setup.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/public.h"
#include "shell/public_document.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace olvek {

namespace {

constexpr int32_t kMillNumbers = 10;
constexpr int32_t kLatheNumbers = 20;
constexpr int32_t kTexts = 10;

std::string numbered(const char *stem, int32_t n) {
    return stem + std::to_string(n);
}

clsCustomSetting &setting(const std::string &key) {
    return *gCustomSettings->Item(key);
}

// A number as a stored setting writes it: a point and at most 15 significant digits.
std::string numberText(double value) {
    return korven::realToText(value);
}

// The value a CL setting's property holds; nothing for a CL type without a property. An Integer
// or OnOff value whose rounded number leaves the 32-bit range, and a Real value that is not
// finite, have no property value either; outOfRange tells them apart.
std::optional<korven::Variant> propertyValue(const clsCustomSetting &item, int32_t &type,
                                             bool &outOfRange) {
    outOfRange = false;
    const auto wholeNumber = [&]() -> std::optional<int32_t> {
        const double rounded = platform::roundHalfEven(item.CSValueD(), 0);
        if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) {
            outOfRange = true;
            return std::nullopt;
        }
        return static_cast<int32_t>(rounded);
    };
    switch (item.CLType()) {
    case korven::krvTechnologyCodeInteger: {
        type = korven::krvPropertyTypeLong;
        auto n = wholeNumber();
        return n ? std::optional<korven::Variant>(korven::Variant(*n)) : std::nullopt;
    }
    case korven::krvTechnologyCodeReal:
        type = korven::krvPropertyTypeDouble;
        // A number no real can hold would be stored as the largest real.
        if (!platform::parseTypedReal(item.CSValue())) {
            outOfRange = true;
            return std::nullopt;
        }
        return korven::Variant(item.CSValueD());
    case korven::krvTechnologyCodeString:
        type = korven::krvPropertyTypeString;
        return korven::Variant(item.CSValue());
    case korven::krvTechnologyCodeOnOff: {
        type = korven::krvPropertyTypeBoolean;
        auto n = wholeNumber();
        return n ? std::optional<korven::Variant>(korven::Variant(*n != 0)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A property value as a setting's text; a Boolean as 1 or 0, so that every numeric reading of
// the setting keeps it.
std::string propertyText(const korven::Variant &value) {
    switch (value.type()) {
    case korven::Variant::Type::Boolean:
        return value.asBool() ? "1" : "0";
    case korven::Variant::Type::Double:
        return numberText(value.asDouble());
    default:
        return value.asText();
    }
}

template <class Setup> void storeFields(Setup &setup, int32_t numbers) {
    for (int32_t n = 1; n <= numbers; ++n) {
        const std::string key = numbered("MSS", n);
        if (CollectionHasKey(gCustomSettings, key) &&
            !platform::parseTypedReal(setting(key).CSValue())) {
            platform::MsgBox("Setting: " + key + " - value out of range", platform::vbOKOnly);
            return;
        }
    }
    for (int32_t n = 1; n <= numbers; ++n)
        if (CollectionHasKey(gCustomSettings, numbered("MSS", n)))
            setup.setMSS(n, setting(numbered("MSS", n)).CSValueD());
    for (int32_t n = 1; n <= kTexts; ++n) {
        const std::string name = numbered("MST", n);
        if (CollectionHasKey(gCustomSettings, name + "_1"))
            setup.setMST(n, JoinCustomTextParts(name));
        else if (CollectionHasKey(gCustomSettings, name))
            setup.setMST(n, setting(name).CSValue());
    }
}

template <class Setup> void loadFields(Setup &setup, int32_t numbers) {
    for (int32_t n = 1; n <= numbers; ++n)
        if (CollectionHasKey(gCustomSettings, numbered("MSS", n)))
            setting(numbered("MSS", n)).setCSValue(numberText(setup.MSS(n)));
    for (int32_t n = 1; n <= kTexts; ++n) {
        const std::string name = numbered("MST", n);
        if (CollectionHasKey(gCustomSettings, name + "_1"))
            SplitCustomTextParts(name, setup.MST(n));
        else if (CollectionHasKey(gCustomSettings, name))
            setting(name).setCSValue(setup.MST(n));
    }
}

korven::Ref<korven::IProperties> setupProperties() {
    korven::Ref<korven::IProperties> list;
    GetMachineSetupAttributes(list);
    return list;
}

// The setting a stored property carries: its name less the prefix's length.
std::string storedKey(const std::string &name) {
    const std::size_t prefixLength = std::string(kCustomSettingPropertyPrefix).size();
    return name.size() > prefixLength ? name.substr(prefixLength) : "";
}

} // namespace

// The lathe setup is chosen by the setup kind in both directions, so that what is loaded from
// a lathe setup is also stored back into it whatever the document's machining mode.
void SetCustomSettingsToMachine() {
    auto doc = ActiveDocument();
    const int32_t kind = Obj(doc).MachineSetupType();
    if (kind == korven::krvMachineSetupTypeOther)
        SetCustomSettingsToProperties(setupProperties());
    if (kind == korven::krvMachineSetupTypeMill) {
        SetCustomSettingsToProperties(setupProperties());
        storeFields(Obj(Obj(doc).MillMachineSetup()), kMillNumbers);
    }
    if (kind == korven::krvMachineSetupTypeLathe) {
        SetCustomSettingsToProperties(setupProperties());
        storeFields(Obj(Obj(doc).LatheMachineSetup()), kLatheNumbers);
    }
}

// A property list that cannot be read is an error here, not an empty list: a caller that went
// on would take the stored settings for absent and store its defaults over them.
void GetCustomSettingsFromMachine() {
    auto doc = ActiveDocument();
    const int32_t kind = Obj(doc).MachineSetupType();
    if (kind == korven::krvMachineSetupTypeOther)
        GetCustomSettingsFromProperties(Obj(Obj(doc).OtherMachineSetup()).Properties());
    if (kind == korven::krvMachineSetupTypeMill) {
        auto setup = Obj(doc).MillMachineSetup();
        GetCustomSettingsFromProperties(Obj(setup).Properties());
        loadFields(*setup, kMillNumbers);
    }
    if (kind == korven::krvMachineSetupTypeLathe) {
        auto setup = Obj(doc).LatheMachineSetup();
        GetCustomSettingsFromProperties(Obj(setup).Properties());
        loadFields(*setup, kLatheNumbers);
    }
}

std::string JoinCustomTextParts(const std::string &name) {
    std::string result;
    for (int32_t m = 1;; ++m) {
        const std::string key = name + "_" + std::to_string(m);
        if (!CollectionHasKey(gCustomSettings, key))
            return result;
        const std::string value = setting(key).CSValue();
        if (value != "0")
            result += " " + value;
    }
}

void SplitCustomTextParts(const std::string &name, const std::string &text) {
    for (int32_t m = 1;; ++m) {
        const std::string key = name + "_" + std::to_string(m);
        if (!CollectionHasKey(gCustomSettings, key))
            return;
        setting(key).SetCSValueFromList(text);
    }
}

// Every value is converted and every stored setting read before anything is touched, so a
// value that cannot be stored leaves the properties as they were. A stored setting keeps its
// property and only takes the new value; settings that had none are added before anything is
// removed, and a failure while adding or setting takes back what was done, so the list holds
// the old settings or the new ones. What is left over of the old ones then goes without another
// look at the list; should a removal or the re-adding of a setting of another type fail, what
// was removed comes back unless its setting is in anew.
void SetCustomSettingsToProperties(const korven::Ref<korven::IProperties> &list) {
    if (!list)
        return;
    struct Entry {
        std::string name;
        int32_t type;
        korven::Variant value;
    };
    std::vector<Entry> entries;
    if (gCustomSettings) {
        for (auto &item : *gCustomSettings) {
            if (item->CustType().rfind("CL", 0) != 0)
                continue;
            int32_t type = 0;
            bool outOfRange = false;
            auto value = propertyValue(*item, type, outOfRange);
            if (outOfRange) {
                platform::MsgBox("Setting: " + item->CustType() + " - value out of range",
                                 platform::vbOKOnly);
                return;
            }
            if (value)
                entries.push_back({kCustomSettingPropertyPrefix + item->CustType(), type, *value});
        }
    }
    // The stored settings as they are now, in the list's order; of a name stored twice the
    // first one counts.
    struct Stored {
        int32_t position;
        std::string name;
        korven::Ref<korven::IProperty> property;
        int32_t type;
        std::string caption;
        korven::Variant value;
        bool kept = false;
    };
    std::vector<Stored> stored;
    std::unordered_map<std::string, std::size_t> byName;
    const int32_t oldCount = list->Count();
    for (int32_t i = 1; i <= oldCount; ++i) {
        auto property = list->Item(korven::Variant(i));
        const std::string name = Obj(property).Name();
        if (name.find(kCustomSettingPropertyPrefix) == std::string::npos)
            continue;
        byName.emplace(name, stored.size());
        stored.push_back(
            {i, name, property, property->Type(), property->Caption(), property->Value()});
    }
    const auto storedAs = [&](const Entry &e) -> Stored * {
        const auto found = byName.find(e.name);
        return found == byName.end() ? nullptr : &stored[found->second];
    };
    std::vector<std::string> added;
    std::vector<const Stored *> changed;
    try {
        for (const auto &e : entries)
            if (!storedAs(e)) {
                Obj(list).Add(e.name, e.name, e.type, e.value);
                added.push_back(e.name);
            }
        for (const auto &e : entries) {
            Stored *s = storedAs(e);
            if (!s || s->type != e.type)
                continue;
            s->kept = true;
            if (s->value == e.value)
                continue;
            changed.push_back(s);
            Obj(s->property).setValue(e.value);
        }
    } catch (const korven::HostError &) {
        for (auto i = changed.rbegin(); i != changed.rend(); ++i)
            korven::resumeNext([&] { (*i)->property->setValue((*i)->value); });
        for (auto i = added.rbegin(); i != added.rend(); ++i)
            korven::resumeNext([&] { list->Remove(korven::Variant(*i)); });
        throw;
    }
    // The new settings are all in: what is left over of the old ones goes, from the back so the
    // positions ahead stay valid. A stored setting whose key the collection does not hold was
    // never loaded into it (a load that failed, or none), so it is not the store's to remove.
    std::vector<const Stored *> removed;
    std::vector<std::string> readded;
    try {
        for (auto s = stored.rbegin(); s != stored.rend(); ++s) {
            if (s->kept || !CollectionHasKey(gCustomSettings, storedKey(s->name)))
                continue;
            list->Remove(korven::Variant(s->position));
            removed.push_back(&*s);
        }
        // A setting whose stored property had another type takes its place last.
        for (const auto &e : entries) {
            const Stored *s = storedAs(e);
            if (!s || s->type == e.type)
                continue;
            list->Add(e.name, e.name, e.type, e.value);
            readded.push_back(e.name);
        }
    } catch (const korven::HostError &) {
        // Each name comes back once, as the first of its properties, unless it is in already.
        std::unordered_set<std::string> held(readded.begin(), readded.end());
        for (const auto &s : stored)
            if (s.kept)
                held.insert(s.name);
        for (auto s = removed.rbegin(); s != removed.rend(); ++s) {
            if (!held.insert((*s)->name).second)
                continue;
            // Tried once more, as a removed setting that does not come back is lost.
            for (int attempt = 0; attempt < 2; ++attempt)
                try {
                    list->Add((*s)->name, (*s)->caption, (*s)->type, (*s)->value);
                    break;
                } catch (const korven::HostError &) {
                }
        }
        throw;
    }
}

void GetCustomSettingsFromProperties(const korven::Ref<korven::IProperties> &list,
                                     const std::vector<std::string> &onlyKeys) {
    if (!list)
        return;
    const auto wanted = [&](const std::string &key) {
        return onlyKeys.empty() ||
               std::any_of(onlyKeys.begin(), onlyKeys.end(),
                           [&](const std::string &k) { return UpperText(k) == UpperText(key); });
    };
    for (int32_t i = list->Count(); i >= 1; --i) {
        auto property = list->Item(korven::Variant(i));
        const std::string name = Obj(property).Name();
        if (name.find(kCustomSettingPropertyPrefix) == std::string::npos)
            continue;
        const std::string key = storedKey(name);
        if (key.empty() || !wanted(key))
            continue;
        const std::string text = propertyText(property->Value());
        if (CollectionHasKey(gCustomSettings, key))
            setting(key).setCSValue(text);
        else
            SetCustomSettingValue(key, property->Type() == korven::krvPropertyTypeString, text);
    }
}

void SetCustomSettingValue(const std::string &key, bool isText, const std::string &text) {
    if (!gCustomSettings)
        gCustomSettings = std::make_shared<CustomSettingCollection>();
    if (!CollectionHasKey(gCustomSettings, key)) {
        auto item = std::make_shared<clsCustomSetting>();
        gCustomSettings->Add(item, key);
        item->setCustType(key);
        item->SetClassForEMS(isText);
    }
    if (isText)
        setting(key).setCSValue(text);
    else
        setting(key).setCSValue(numberText(platform::parseFixedReal(text)));
}

} // namespace olvek
