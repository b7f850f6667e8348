// Lookups shared by the host objects of the machine model, the setups and the tools.
#pragma once

#include "host_sim/host_core.h"
#include "korven/variant.h"

#include <cmath>
#include <string>
#include <vector>

namespace hostsim::machine_items {

[[noreturn]] inline void gone(const std::string &what) {
    raiseHostError(kErrHostFail, "The " + what + " no longer exists");
}

// A position from 1 as an index from 0; raises for anything else.
inline std::size_t indexOf(const korven::Variant &index, std::size_t size,
                           const std::string &member) {
    if (index.isNumeric()) {
        const double d = index.asDouble();
        if (d >= 1 && d <= static_cast<double>(size) && d == std::floor(d))
            return static_cast<std::size_t>(d) - 1;
    }
    raiseHostError(kErrHostInvalidArg, member + ": no item " + index.asText());
}

template <class T> T &at(std::vector<T> &list, std::size_t index, const char *what) {
    if (index >= list.size())
        gone(what);
    return list[index];
}

inline std::string real(double v) {
    return korven::realToText(v);
}

} // namespace hostsim::machine_items
