#pragma once
// The lathe setup's stock in the document format, and the process files the technology utility
// reads (host_sim/lathe_stock.cpp, host_sim/process_files.cpp).
#include "host_sim/document_data.h"

#include <functional>
#include <string>
#include <vector>

namespace hostsim {

// machineSetup.lathe's "stock" ({"type", "diameter", "innerDiameter", "length", "zOffset",
// "profile": a chain, "profileChain": the key of the chain it follows}), "machineName" and
// "assemblyPosition"; written where they are set.
void latheStockFromJson(const Json &j, DocumentData &d);
void latheStockToJson(const DocumentData &d, Json &j);

// The chain tracing a bar of the setup's stock: the rectangle from the face back by the length,
// between half the inner and half the outer diameter, starting on the face at the inner diameter
// and running up the face first. The face stands at zOffset, or at -zOffset for a spindle turned
// round (orientation 2 or 3), whose offset runs along its own axis. Nothing for a bar without
// size.
std::vector<ChainElement> barStockOutline(const LatheStockData &stock, bool turnedRound);

// The lathe setup's stock as the host shows it and hands it to the main spindle: its profile,
// else its bar. Nothing when it has neither.
std::vector<ChainElement> latheStockOutline(const DocumentData &d);

// The setup's profile stock goes with the chain it was taken from: when that chain is among the
// objects just moved, turned, scaled or mirrored in place, its outline is changed the same way.
void carryStockProfile(DocumentData &d, const std::vector<int32_t> &changed,
                       const std::function<ChainElement(ChainElement)> &how);

// A technology of the document format (host_sim/document_json.cpp).
TechnologyData technologyOfJson(const Json &j, const std::string &where);

// The technologies of a process file's text: {"technologies": [technology, ...]}, each as an
// operation's "technology" of a document. Raises (invalid argument, naming where) for another
// text.
std::vector<TechnologyData> processFromJson(const std::string &text, const std::string &where);

} // namespace hostsim
