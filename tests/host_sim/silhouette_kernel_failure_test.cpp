// A kernel step of the turning silhouette that fails, or is done with nothing in it, as the kernel
// may on any shape: the silhouette is then the one traced without the failure, or nothing, never
// an outline in pieces or with a stretch left out; and the refusal says it could not be traced.
#include "host_sim/solid_model.h"
#include "tests/host_sim/solid_chains_text.h"
#include "tests/support/cross_features.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

using hostsim::ChainElement;
using hostsim::SolidData;

SolidData described(const std::string &json) {
    int32_t keys = 0;
    return hostsim::solidFromJson(hostsim::Json::parse(json), "solid", keys, "");
}

using solidtest::chainsText;

struct Part {
    std::string name, json;
};

// A spigot of many steps turned on a stretch of hexagon bar, which its sections through the
// hexagon's corners trace once it is cut out of the part, and a bar beside the axis, which no
// turned face bounds.
std::vector<Part> parts() {
    const std::string spigot = R"({"revolution": {"profile": [
        {"line": [[-30, 0], [0, 0]]}, {"line": [[0, 0], [0, 3]]}, {"line": [[0, 3], [-1.5, 3]]},
        {"line": [[-1.5, 3], [-1.5, 4]]}, {"line": [[-1.5, 4], [-3, 4]]},
        {"line": [[-3, 4], [-3, 5]]}, {"line": [[-3, 5], [-6, 5]]},
        {"line": [[-6, 5], [-6, 6]]}, {"line": [[-6, 6], [-12, 6]]},
        {"line": [[-12, 6], [-12, 8]]}, {"line": [[-12, 8], [-18, 8]]},
        {"line": [[-18, 8], [-18, 6]]}, {"line": [[-18, 6], [-24, 6]]},
        {"line": [[-24, 6], [-24, 8]]}, {"line": [[-24, 8], [-30, 8]]},
        {"line": [[-30, 8], [-30, 0]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
    return {
        {"a hexagon bar with a turned spigot",
         R"({"fuse": [)" + support::polygonBar(6, 12, 10, 0, 0, -60, -30) + ", " + spigot + "]}"},
        {"a square bar beside the axis", support::polygonBar(4, 5, 20, 0, 30, -60, 0)},
    };
}

const char *const kSteps[] = {
    "half section",          "stretches cut out",    "section across the axis",
    "union of the sections", "union above the axis", "outline"};

TEST(SilhouetteKernelFailure, EachStepFailingOrGivingNothingGivesTheSilhouetteOrNothing) {
    std::set<std::string> reached;
    for (const Part &p : parts()) {
        const auto plain =
            hostsim::turningSilhouette(described(p.json), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        ASSERT_EQ(plain.chains.size(), 1u) << p.name;
        for (const std::string step : kSteps)
            for (const std::string how : {"", ", giving nothing"}) {
                const std::string failing = step + how;
                bool asked = false;
                hostsim::failKernelSteps([&](const std::string &s) {
                    asked = asked || s == failing;
                    return s == failing;
                });
                const auto shown =
                    hostsim::turningSilhouette(described(p.json), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
                hostsim::failKernelSteps({});
                if (!asked)
                    continue;
                reached.insert(failing);
                if (!shown.chains.empty()) {
                    EXPECT_EQ(chainsText(shown.chains), chainsText(plain.chains))
                        << p.name << ": " << failing;
                }
            }
    }
    EXPECT_EQ(reached.size(), 2 * std::size(kSteps));
}

} // namespace
