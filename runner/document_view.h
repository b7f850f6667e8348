#pragma once
// The open document as the transcript shows it: what a statement changed, one line per kind of
// item, and the document's JSON with points and vectors on one line.
#include "host_sim/document_data.h"

#include <string>
#include <vector>

namespace runner {

// One line per kind of item that differs ("+ work coordinate systems "Top" G54, "Front" G55",
// "2 features changed: "Slot", "Pocket""), items matched by their key, and a line for operations
// in another order ("operations reordered: …", the new order); settings outside the lists are
// named by their key. Nothing when the two are the same.
std::vector<std::string> documentChanges(const hostsim::Json &before, const hostsim::Json &after);

// Indented JSON in which a list of numbers stays on one line.
std::string readableJson(const hostsim::Json &j);

} // namespace runner
