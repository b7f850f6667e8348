// A profile's configuration values as the registry gives them back, whatever they hold: loading
// never stops, and every stored value is either set in the host as its text reads or named in the
// message of values not loaded, the host keeping its own setting.
#include "korven/configuration.h"
#include "platform/registry.h"
#include "profiles/config_store.h"
#include "profiles/config_value_table.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_host.h"

#include <map>
#include <optional>

namespace {

const std::string kProfileKey = "Software\\Olvek-Tools-KORVEN\\Configurations\\F\\";

// Records the message boxes it closes.
class RecordingPerson : public fuzz::ClosingPerson {
public:
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        prompts.push_back(request.prompt);
        return ClosingPerson::messageBox(request);
    }
    std::vector<std::string> prompts;
};

bool isFont(olvek::ConfigKind kind) {
    return kind == olvek::ConfigKind::FontFlag || kind == olvek::ConfigKind::FontNumber ||
           kind == olvek::ConfigKind::FontName;
}

// The host's value of a row as the text saving would store.
std::string hostText(const olvek::ConfigValueRow &row) {
    korven::Ref<korven::IConfiguration> configuration = fuzz::addinHost().host->Configuration();
    if (row.kind == olvek::ConfigKind::FileLocation)
        return configuration->FileDir(row.id);
    korven::Ref<korven::IUnknown> object = row.take(configuration);
    if (isFont(row.kind))
        object = korven::query<korven::IConfigCAnnotation>(object)->Font();
    return olvek::ConfigValueText(row.kind, row.id, row.get(*object));
}

std::string shownName(const olvek::ConfigValueRow &row) {
    auto trimmed = [](std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    const std::string group = trimmed(row.groupKey);
    return group.empty() ? trimmed(row.valueName) : group + "\\" + trimmed(row.valueName);
}

// The text stored under the row, as the registry gives it back; nothing when there is none.
std::optional<std::string> stored(const olvek::ConfigValueRow &row) {
    platform::HKEY key = 0;
    if (platform::RegOpenKeyExA(platform::HKEY_CURRENT_USER, kProfileKey + row.groupKey, 0,
                                platform::KEY_READ, &key) != platform::ERROR_SUCCESS)
        return std::nullopt;
    platform::DWORD size = 0;
    std::optional<std::string> text;
    if (platform::RegQueryValueExA(key, row.valueName, nullptr, nullptr, nullptr, &size) ==
        platform::ERROR_SUCCESS) {
        std::string data(size, '\0');
        platform::RegQueryValueExA(key, row.valueName, nullptr, nullptr,
                                   reinterpret_cast<uint8_t *>(data.data()), &size);
        text = data.substr(0, data.find('\0'));
    }
    platform::RegCloseKey(key);
    return text;
}

struct Setup {
    std::shared_ptr<RecordingPerson> person = std::make_shared<RecordingPerson>();
    Setup() {
        fuzz::addinHost();
        platform::setUiDriver(person);
        platform::resetRegistry({}); // in memory: a hive file would be written for every value
    }
};

} // namespace

// Records: two bytes choose a value of the table, the rest of the field is its stored text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    static Setup setup;
    platform::resetRegistry({});
    setup.person->prompts.clear();
    const auto records = fuzz::fields(fuzz::text(data, size), 1);
    std::map<std::size_t, bool> written; // row -> stored
    for (const std::string &record : records) {
        if (record.size() < 2)
            continue;
        const std::size_t at =
            (static_cast<unsigned char>(record[0]) * 256u + static_cast<unsigned char>(record[1])) %
            olvek::kConfigValueCount;
        const olvek::ConfigValueRow &row = olvek::kConfigValues[at];
        const std::string text = record.substr(2);
        platform::HKEY key = 0;
        platform::RegCreateKeyExA(platform::HKEY_CURRENT_USER, kProfileKey + row.groupKey, 0, "", 0,
                                  platform::KEY_ALL_ACCESS, nullptr, &key, nullptr);
        platform::RegSetValueExA(key, row.valueName, 0, platform::REG_SZ,
                                 reinterpret_cast<const uint8_t *>(text.c_str()),
                                 static_cast<platform::DWORD>(text.size() + 1));
        platform::RegCloseKey(key);
        written[at] = true;
    }
    std::map<std::size_t, std::string> before;
    for (const auto &[at, _] : written)
        before[at] = hostText(olvek::kConfigValues[at]);

    olvek::LoadConfiguration("F");

    const auto &prompts = setup.person->prompts;
    std::string notLoaded;
    if (!prompts.empty() &&
        prompts.back().rfind(olvek::GetText(olvek::kValuesNotLoadedText), 0) == 0)
        notLoaded = prompts.back() + "\n";
    for (const auto &[at, _] : written) {
        const olvek::ConfigValueRow &row = olvek::kConfigValues[at];
        const std::string text = stored(row).value_or("");
        const bool named = notLoaded.find("\n" + shownName(row) + "\n") != std::string::npos;
        if (named) {
            FUZZ_CHECK(hostText(row) == before[at]);
            continue;
        }
        if (text.empty())
            continue; // the host's own setting is the default
        // Loaded: the host holds what the text reads as.
        std::optional<std::string> expected;
        try {
            expected =
                olvek::ConfigValueText(row.kind, row.id, olvek::ConfigTextValue(row.kind, text));
        } catch (const korven::HostError &) {
        }
        FUZZ_CHECK(expected.has_value());
        FUZZ_CHECK(hostText(row) == *expected);
    }
    return 0;
}
