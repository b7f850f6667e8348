#pragma once
// A fresh simulated host on the stand-in machine, with an optional open document.
#include "host_sim/application.h"

#include <memory>
#include <optional>
#include <string>

namespace support {

struct HostSetup {
    int32_t version = 1620;
    int32_t language = 3; // English
    // An open document: JSON text of the document format (examples/README.md), and its name.
    std::optional<std::string> document;
    std::string documentName = "C:\\Korven\\Parts\\part.json";
    bool recordCalls = true;
};

// The host as the runner sets it up: data folder C:\Korven\ (with USER\), host file names
// mapped through the stand-in machine's drives, NC output into C:\Korven\NC\. A TempMachine
// must be alive.
std::shared_ptr<hostsim::SimApplication> makeHost(const HostSetup &setup = {});

// A small milled document: machining mode 2 with the named operations, each with a speed (194)
// and a feed (191).
std::string millDocument(std::initializer_list<const char *> operations);

// A document built in a few lines on hostsim::DocumentData's builders (addFeatureChain,
// addSolid, addLayer, addWorkPlane, addSelectionSet, addOperation with its feature, addProperty
// on a drawn object's or a machine setup's list), then opened.
class DocumentBuilder {
public:
    explicit DocumentBuilder(int32_t machineType = 2) { data.machineType = machineType; }

    // A feature chain; its key.
    int32_t chain(const std::string &name, std::vector<hostsim::ChainElement> elements) {
        return data.addFeatureChain(name, std::move(elements));
    }
    // The closed rectangle from corner a to corner b, in the plane z.
    int32_t rectangle(const std::string &name, double ax, double ay, double bx, double by,
                      double z = 0) {
        return chain(name, hostsim::polygon({{ax, ay, z}, {bx, ay, z}, {bx, by, z}, {ax, by, z}}));
    }
    int32_t box(const std::string &name, hostsim::Xyz minimum, hostsim::Xyz maximum) {
        return data.addSolid(name, hostsim::makeBox(minimum, maximum, data.lastKey));
    }
    int32_t operation(const std::string &name, int32_t feature = 0) {
        return data.addOperation(name, {}, feature);
    }
    // A custom property of a drawn object; of the machine setup of kind setupKind (1 mill,
    // 2 lathe, 3 other) when object is 0.
    void property(int32_t object, const std::string &name, int32_t type, korven::Variant value,
                  int32_t setupKind = 1) {
        auto &list = object ? data.findGraphic(object)->properties
                            : data.machineSetup(setupKind)->properties;
        data.addProperty(list, name, type, std::move(value));
    }
    std::string json() const { return hostsim::documentToJson(data); }

    hostsim::DocumentData data;
};

} // namespace support
