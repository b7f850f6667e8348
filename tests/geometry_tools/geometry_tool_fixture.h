#pragma once
// The chain tools' fixture (a connected host, English texts, a scripted person), with documents
// given as JSON and a count of host calls, for the geometry tools' dialogs.
#include "tests/chain_tools/chain_tool_fixture.h"

#include <algorithm>
#include <string>

namespace geotest {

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
