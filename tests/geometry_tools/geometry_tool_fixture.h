#pragma once
// The chain tools' fixture (a connected host, English texts, a scripted person), with documents
// given as JSON and a count of host calls, for the geometry tools' dialogs.
#include "tests/chain_tools/chain_tool_fixture.h"

#include <algorithm>
#include <string>

namespace geotest {

// The host refusing a command's edit block: opening it, keeping it, or keeping it and then also
// the first roll-back.
struct RefusedBlockCall {
    const char *member;
    int times;
};
inline constexpr RefusedBlockCall kRefusedBlockCalls[] = {{"IDocument.BeginTransaction", 1},
                                                          {"IDocument.EndTransaction", 1},
                                                          {"IDocument.EndTransaction", 2}};

class GeometryToolTest : public chaintest::ChainToolTest {
protected:
    void openJson(const std::string &json) {
        doc = host->openDocumentText(json, "C:\\Korven\\Parts\\part.json");
    }
    int countCalls(const std::string &prefix) const {
        const auto &calls = host->core().calls();
        return static_cast<int>(std::count_if(
            calls.begin(), calls.end(), [&](const auto &c) { return c.rfind(prefix, 0) == 0; }));
    }
};

} // namespace geotest
