// The post's definition files and the blocks in them: any file is scanned without a fault, and
// every setting it defines holds a finite number.
#include "custom_settings/cls_custom_setting.h"
#include "custom_settings/custom_settings.h"
#include "korven/host_error.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_host.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    auto &h = fuzz::addinHost();
    if (size == 0)
        return 0;
    // The first byte picks the kind of file: a source post (whose "##" comments hide blocks) or
    // a settings file; with bit 1 the rest is one block handed to the dispatcher.
    const std::string path =
        data[0] & 1 ? "C:\\Korven\\USER\\post.asc" : "C:\\Korven\\USER\\defs.ini";
    const std::string text = fuzz::text(data + 1, size - 1);
    olvek::NewCustomSettingCollections();
    try {
        if (data[0] & 2) {
            std::string block = text;
            olvek::ParseDefinitionBlock(block);
        } else {
            h.machine.write(path, text);
            olvek::ScanDefinitionFile(path);
        }
    } catch (const korven::HostError &) {
    }
    for (const auto &setting : *olvek::gCustomSettings) {
        FUZZ_CHECK(std::isfinite(setting->CSValueD()));
        try {
            FUZZ_CHECK(std::isfinite(korven::Variant(setting->Default()).cdbl()));
        } catch (const korven::HostError &) {
        }
    }
    return 0;
}
