#pragma once
// The `technology` statement: the user opens an operation's or a tool's technology page, changes
// parameters on it, and sees its visible parameters.
#include "host_sim/application.h"
#include "runner/script.h"

#include <functional>
#include <string>

namespace runner {

// Plays the statement on the open document; prints through line. An empty text on success, else
// what went wrong.
std::string playTechnology(hostsim::SimApplication &host, const Statement &s,
                           const std::function<void(const std::string &)> &line);

} // namespace runner
