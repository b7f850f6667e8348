#pragma once
// The content of a document as plain values: what an edit block snapshots and restores, and
// what is loaded from and saved to JSON.
#include "shell/host/variant.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

using Json = nlohmann::ordered_json;

struct TechParameter {
    int32_t number = 0;
    std::string name;
    korven::Variant value; // Long, Double, String or Boolean
};

struct TechnologyData {
    int32_t type = 0; // technology type
    std::vector<TechParameter> parameters;

    const TechParameter *find(int32_t number) const;
};

struct OperationData {
    int32_t key = 0;
    std::string name;
    TechnologyData technology;
    bool rebuild = false;
    bool marked = false;
};

struct DocumentData {
    int32_t machineType = 2;               // KrvMachiningMode
    int32_t unit = 71;                     // KrvUnit
    std::vector<OperationData> operations; // in the host's order
    // Sections of kinds this host does not model yet, kept as they were read.
    Json otherSections = Json::object();
    // The last key handed out; keys are unique within the document.
    int32_t lastKey = 0;

    int32_t newKey() { return ++lastKey; }
    OperationData *findOperation(int32_t key);
    // Appends an operation with a new key and returns that key.
    int32_t addOperation(std::string name, TechnologyData technology = {});
};

// JSON text of a document and back. Reading raises HostError with a message naming what is
// wrong (not JSON, a section of the wrong kind, a value of the wrong type).
std::string documentToJson(const DocumentData &data);
DocumentData documentFromJson(const std::string &text);

} // namespace hostsim
