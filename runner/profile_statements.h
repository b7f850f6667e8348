#pragma once
// Statements on the host's toolbars and configuration and a look into the registry, for the
// sessions of the configuration profiles:
//   bar NAME [visible=0|1] [position=N] [left=N] [top=N]   changes a toolbar as a user would
//   config GROUP NAME=VALUE ...                            changes configuration values
//   print bars | print config [GROUP] | print registry HIVE\KEY
#include "host_sim/application.h"
#include "runner/script.h"

#include <functional>
#include <string>

namespace runner {

using LineOut = std::function<void(const std::string &)>;

// Usage problems of the statements, for the script check: empty when the statement is well made.
std::string checkProfileStatement(const Statement &s);
// Play the statement; an empty text on success, else what went wrong.
std::string playBar(hostsim::SimApplication &host, const Statement &s, const LineOut &line);
std::string playConfig(hostsim::SimApplication &host, const Statement &s, const LineOut &line);
void printBars(hostsim::SimApplication &host, const LineOut &line);
// Every value, or those of one group.
void printConfig(hostsim::SimApplication &host, const std::string &group, const LineOut &line);
// The key with its values (names in quotes, so trailing blanks show) and its sub-keys, deepest
// last.
std::string printRegistry(const std::string &key, const LineOut &line);

} // namespace runner
