#pragma once
// The faces of a document's solids as a session names them (SOLID/FACE): a list of them, and
// why a name fits none.
#include "host_sim/document_data.h"

#include <functional>
#include <string>

namespace runner {

// Prints each face of the solid with that key (every solid when empty): its handle, surface,
// normal or axis, extent and colour. A problem (no such solid) is returned, nothing printed.
std::string printFaces(const hostsim::DocumentData &d, const std::string &solid,
                       const std::function<void(const std::string &)> &out);

// Why SOLID/FACE names no face of the document, with the handles that would; empty when it does.
std::string faceProblem(const hostsim::DocumentData &d, int32_t solid, int32_t face);

} // namespace runner
