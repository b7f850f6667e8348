// Every example document keeps every value it holds through a save and a reload.
#include "host_sim/document_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using hostsim::Json;

std::string readFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool emptyValue(const Json &v) {
    return (v.is_number() && v.get<double>() == 0) || (v.is_boolean() && !v.get<bool>()) ||
           (v.is_string() && v.get<std::string>().empty()) || (v.is_array() && v.empty());
}

// The document format's shorter notations, which a save writes out in full: a work plane named
// where its key is saved, a circle saved as a closed arc.
bool sameInFull(const Json &original, const Json &saved, const Json &savedDocument) {
    if (original.is_string() && saved.is_number_integer() && savedDocument.contains("workPlanes"))
        for (const auto &plane : savedDocument.at("workPlanes"))
            if (plane.value("key", 0) == saved.get<int>() && plane.value("name", "") == original)
                return true;
    if (original.is_object() && original.contains("circle") && saved.is_object() &&
        saved.contains("arc")) {
        const Json &c = original.at("circle"), &a = saved.at("arc");
        auto at = [](const Json &p, std::size_t i) {
            return i < p.size() ? p[i].get<double>() : 0.0;
        };
        const double r = c.at("radius").get<double>();
        const double dx = at(a.at("start"), 0) - at(c.at("center"), 0);
        const double dy = at(a.at("start"), 1) - at(c.at("center"), 1);
        return std::abs(std::hypot(dx, dy) - r) < 1e-9 && a.at("start") == a.at("end") &&
               std::abs(at(a.at("center"), 0) - at(c.at("center"), 0)) < 1e-9 &&
               std::abs(at(a.at("center"), 1) - at(c.at("center"), 1)) < 1e-9;
    }
    return false;
}

// Where saved lacks or changes a value that original holds (numbers by value, so 1 and 1.0
// agree; a value left out is lost unless it is 0, false or empty, which the format leaves out);
// a value saved beyond the original is no loss.
void losses(const Json &original, const Json &saved, const Json &savedDocument,
            const std::string &at, std::vector<std::string> &found) {
    if (sameInFull(original, saved, savedDocument))
        return;
    if (original.is_number() && saved.is_number()) {
        const double a = original.get<double>(), b = saved.get<double>();
        if (std::abs(a - b) > 1e-9 * std::max(1.0, std::abs(a)))
            found.push_back(at + ": " + original.dump() + " saved as " + saved.dump());
        return;
    }
    if (original.is_object() && saved.is_object()) {
        for (auto it = original.begin(); it != original.end(); ++it) {
            if (!saved.contains(it.key())) {
                if (!emptyValue(it.value()))
                    found.push_back(at + "." + it.key() + " not saved");
            } else {
                losses(it.value(), saved.at(it.key()), savedDocument, at + "." + it.key(), found);
            }
        }
        return;
    }
    // A list of numbers may be written short: [x, y] is the point [x, y, 0], and the numbers
    // a setup does not give are 0.
    const bool numbers =
        original.is_array() &&
        std::all_of(original.begin(), original.end(), [](const Json &v) { return v.is_number(); });
    if (original.is_array() && saved.is_array() &&
        (original.size() == saved.size() || (numbers && original.size() < saved.size()))) {
        for (std::size_t i = 0; i < saved.size(); ++i)
            losses(i < original.size() ? original[i] : Json(0), saved[i], savedDocument,
                   at + "[" + std::to_string(i) + "]", found);
        return;
    }
    if (original != saved)
        found.push_back(at + ": " + original.dump() + " saved as " + saved.dump());
}

TEST(DocumentRoundTrip, EveryExampleKeepsEveryValueThroughSaveAndReload) {
    const fs::path examples(OLVEK_EXAMPLES_DIR);
    int documents = 0;
    for (const auto &entry : fs::directory_iterator(examples)) {
        if (entry.path().extension() != ".json")
            continue;
        ++documents;
        const std::string name = entry.path().filename().string();
        const std::string text = readFile(entry.path());
        const std::string folder = examples.string();
        const std::string saved = hostsim::documentToJson(hostsim::documentFromJson(text, folder));
        std::vector<std::string> found;
        const Json savedJson = Json::parse(saved);
        losses(Json::parse(text), savedJson, savedJson, name, found);
        EXPECT_TRUE(found.empty()) << ::testing::PrintToString(found);
        // What was saved loads to the same document.
        EXPECT_EQ(hostsim::documentToJson(hostsim::documentFromJson(saved, folder)), saved) << name;
    }
    EXPECT_GE(documents, 10);
}

// A value held alone in its section is saved as well: a machine setup with nothing but its
// program's name.
TEST(DocumentRoundTrip, ASetupHoldingOnlyItsProgramKeepsIt) {
    for (const char *setup : {"mill", "lathe", "other"}) {
        const std::string text =
            std::string(R"({"machineSetup": {")") + setup + R"(": {"programName": "O1234"}}})";
        const hostsim::DocumentData d =
            hostsim::documentFromJson(hostsim::documentToJson(hostsim::documentFromJson(text)));
        const hostsim::MachineSetupData &m = setup[0] == 'm'   ? d.millSetup
                                             : setup[0] == 'l' ? d.latheSetup
                                                               : d.otherSetup;
        EXPECT_EQ(m.programName, "O1234") << setup;
    }
}

} // namespace
