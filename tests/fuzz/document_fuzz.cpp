// The document loader: any text loads or is refused with the host's error, and a loaded document
// saved, loaded again and saved gives the same text.
#include "host_sim/document_data.h"
#include "korven/host_error.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    hostsim::DocumentData document;
    try {
        document = hostsim::documentFromJson(fuzz::text(data, size), OLVEK_EXAMPLES);
    } catch (const korven::HostError &) {
        return 0;
    }
    const std::string saved = hostsim::documentToJson(document);
    hostsim::DocumentData again;
    try {
        again = hostsim::documentFromJson(saved, OLVEK_EXAMPLES);
    } catch (const korven::HostError &e) {
        std::fprintf(stderr, "the saved document does not load: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(hostsim::documentToJson(again) == saved);
    return 0;
}
