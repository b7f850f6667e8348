// The fixture-change definition text: every entry's shift is a finite number, and the text gives
// one entry a line.
#include "machine_sim/fixture_definition.h"
#include "tests/fuzz/fuzz_check.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    const std::string text = fuzz::text(data, size);
    const auto entries = olvek::ParseSimulationSolidDefinition(text);
    std::size_t lines = 0;
    for (std::size_t at = 0; at < text.size(); ++lines) {
        const std::size_t end = text.find("\r\n", at);
        at = end == std::string::npos ? text.size() : end + 2;
    }
    FUZZ_CHECK(entries.size() == lines);
    for (const auto &e : entries)
        FUZZ_CHECK(std::isfinite(e.X) && std::isfinite(e.Y) && std::isfinite(e.Z));
    return 0;
}
