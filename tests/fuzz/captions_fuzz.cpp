// The caption file: whatever it holds, editing an operation's and a tool's technology returns no
// error to the host, and every parameter keeps a finite value.
#include "custom_settings/cls_custom_tech_captions.h"
#include "host_sim/document.h"
#include "host_sim/technology.h"
#include "korven/document.h"
#include "korven/operations.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_host.h"

#include <cmath>

namespace {

// Reads each parameter as a double; a HostError means a text parameter, which is skipped, so only
// numeric values must be finite.
void checkValues(const hostsim::TechnologyData &t) {
    for (const auto &p : t.parameters) {
        try {
            FUZZ_CHECK(std::isfinite(p.value.cdbl()));
        } catch (const korven::HostError &) {
            // a text parameter
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    auto &h = fuzz::addinHost();
    h.machine.write("C:\\Korven\\USER\\CaptionDef.ini", fuzz::text(data, size));
    support::DocumentBuilder b;
    auto subtype = hostsim::standardTechnology(173);
    subtype.parameters[0].value = korven::Variant(2); // its variant
    b.data.addOperation("Op", std::move(subtype));
    b.data.addOperation("Custom", hostsim::standardTechnology(100));
    b.data.machineModel.tools.push_back({"T", 1, 0, hostsim::standardTechnology(1001)});
    h.host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json");
    // Clears errors left by opening the document, so the check at the end counts only errors from
    // the edits.
    h.host->core().clearErrors();
    {
        // The block ends the captions object's life before the errors and values are read.
        olvek::clsCustomTechCaptions captions;
        auto &utility = h.host->document()->technologyUtility();
        auto document = h.host->document();
        // Items 1 and 2 are the two operations added above, "Op" and "Custom".
        for (int op = 1; op <= 2; ++op)
            utility.edit(document->Operations()->Item(korven::Variant(op))->Technology());
        // Tool item 1 is the tool pushed above, edited through its technology interface.
        utility.edit(
            korven::query<korven::ITechnology>(document->Tools()->Item(korven::Variant(1))));
    }
    // Printing comes before the check so an aborted run still shows each message.
    for (const auto &e : h.host->core().errors())
        std::fprintf(stderr, "error returned to the host: %s\n", e.message().c_str());
    FUZZ_CHECK(h.host->core().errors().empty());
    for (const auto &op : h.host->document()->data().operations)
        checkValues(op.technology);
    for (const auto &tool : h.host->document()->data().machineModel.tools)
        checkValues(tool.technology);
    return 0;
}
