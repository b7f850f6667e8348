// A profile's toolbar layout as the registry gives it back, whatever its entries hold: loading
// goes through every entry up to the first empty name; each toolbar the host has ends shown and
// placed as its last entry reads, or is named as not loaded; each one it lacks is named as
// missing; the toolbars no entry names stay hidden.
#include "host_sim/command_bars.h"
#include "platform/number_format.h"
#include "platform/registry.h"
#include "profiles/config_store.h"
#include "profiles/frm_toolbar.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_host.h"

#include <cmath>
#include <limits>
#include <map>

namespace {

const std::string kLayoutKey = "Software\\Olvek-Tools-KORVEN\\Configurations\\F\\Toolbars\\";
const char *const kEndings[] = {"-Name", "-Position", "-top", "-left"};

class RecordingPerson : public fuzz::ClosingPerson {
public:
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        prompts.push_back(request.prompt);
        return ClosingPerson::messageBox(request);
    }
    std::vector<std::string> prompts;
};

std::string read(platform::HKEY key, const std::string &name) {
    platform::DWORD size = 0;
    if (platform::RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size) !=
        platform::ERROR_SUCCESS)
        return {};
    std::string data(size, '\0');
    platform::RegQueryValueExA(key, name, nullptr, nullptr,
                               reinterpret_cast<uint8_t *>(data.data()), &size);
    return data.substr(0, data.find('\0'));
}

// A stored number as loading reads it: the number the text begins with, halves to even; 0 when
// it does not fit 32 bits.
int32_t number(const std::string &text) {
    const double value = platform::roundHalfEven(platform::parseFixedReal(text), 0);
    if (!(value >= std::numeric_limits<int32_t>::min() &&
          value <= std::numeric_limits<int32_t>::max()))
        return 0;
    return static_cast<int32_t>(value);
}

struct Entry {
    std::string name;
    int32_t position, top, left;
};

struct Setup {
    std::shared_ptr<RecordingPerson> person = std::make_shared<RecordingPerson>();
    std::shared_ptr<olvek::frmToolbar> form;
    Setup() {
        fuzz::addinHost();
        platform::setUiDriver(person);
        platform::resetRegistry({});
        form = platform::makeForm<olvek::frmToolbar>();
    }
};

} // namespace

// Fields, four to an entry: name, position, top and left, numbered from 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    static Setup setup;
    platform::resetRegistry({});
    setup.person->prompts.clear();
    const auto fields = fuzz::fields(fuzz::text(data, size), 0);
    platform::HKEY key = 0;
    platform::RegCreateKeyExA(platform::HKEY_CURRENT_USER, kLayoutKey, 0, "", 0,
                              platform::KEY_ALL_ACCESS, nullptr, &key, nullptr);
    for (std::size_t i = 0; i < fields.size() && i < 64; ++i) {
        const std::string name = "Toolbar" + std::to_string(i / 4 + 1) + kEndings[i % 4];
        platform::RegSetValueExA(key, name, 0, platform::REG_SZ,
                                 reinterpret_cast<const uint8_t *>(fields[i].c_str()),
                                 static_cast<platform::DWORD>(fields[i].size() + 1));
    }
    // What loading reads: the entries up to the first empty name; the last one of a name counts.
    std::map<std::string, Entry> last;
    std::vector<std::string> order;
    for (int i = 1;; ++i) {
        const std::string n = "Toolbar" + std::to_string(i);
        Entry e{read(key, n + "-Name"), number(read(key, n + "-Position")),
                number(read(key, n + "-top")), number(read(key, n + "-left"))};
        if (e.name.empty())
            break;
        order.push_back(e.name);
        last[e.name] = e;
    }
    platform::RegCloseKey(key);

    setup.form->Load_Profil("F");

    std::string prompts = "\n";
    for (const auto &p : setup.person->prompts)
        prompts += p + "\n";
    const auto &bars = fuzz::addinHost().host->commandBars()->bars();
    for (const auto &bar : bars) {
        auto it = last.find(bar->Name());
        if (it == last.end()) {
            FUZZ_CHECK(!bar->visible());
            continue;
        }
        const Entry &e = it->second;
        const bool named = prompts.find("\nToolbars\\" + e.name + "\n") != std::string::npos;
        const int32_t p = e.position;
        const bool placed = bar->visible() && (p == 0 || bar->position() == p) &&
                            (p < 1 || p > 4 || (bar->left() == e.left && bar->top() == e.top));
        FUZZ_CHECK(placed || named);
    }
    for (const std::string &name : order) {
        bool has = false;
        for (const auto &bar : bars)
            has = has || bar->Name() == name;
        if (!has)
            FUZZ_CHECK(prompts.find(olvek::GetText(408) + name + olvek::GetText(409)) !=
                       std::string::npos);
    }
    return 0;
}
