#pragma once
// The chains a solid's outline or section gives, as text a failing test shows: each chain's
// corners in order, an arc's start marked.
#include "host_sim/document_data.h"

#include <string>
#include <vector>

namespace solidtest {

inline std::string chainsText(const std::vector<std::vector<hostsim::ChainElement>> &chains) {
    std::string out;
    for (const auto &chain : chains) {
        out += "[";
        for (const hostsim::ChainElement &e : chain)
            out += (e.arc ? " arc (" : " (") + std::to_string(e.start.x) + ", " +
                   std::to_string(e.start.y) + ", " + std::to_string(e.start.z) + ")";
        out += " ]";
    }
    return out;
}

} // namespace solidtest
