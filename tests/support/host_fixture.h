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

} // namespace support
