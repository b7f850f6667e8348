#pragma once
// The items of freeform features (a drawn object's `items`: `item`, a face's handle or a solid's
// key, and `role`, default 1) and the document section "modelFeatures": the CAD model's feature
// tree. Each feature has `type`,
// `name`, `displayName` (default its name), `pattern` (default false), `faces` (handles of the
// document's faces), `repeats` (names of the features a pattern repeats besides its own
// `features`) and `features` (the level below it).
#include "host_sim/document_data.h"

namespace hostsim {

// Reads the section when the document has one; raises "Invalid document: ..." naming the fault.
void modelFeaturesFromJson(const Json &j, DocumentData &d);
void modelFeaturesToJson(const DocumentData &d, Json &j);

} // namespace hostsim
