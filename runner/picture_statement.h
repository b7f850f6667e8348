#pragma once
// The `picture` statement: the graphics window of the open document written as a PNG or SVG
// picture, for a person to look at.
#include "host_sim/application.h"

#include <filesystem>
#include <functional>
#include <string>

namespace runner {

// Whether name ends in .png or .svg, whatever the case.
bool isPictureName(const std::string &name);

// Writes the picture of the open document's window to file (name as the script gave it) and
// prints where through line. An empty text on success, else what went wrong.
std::string playPicture(hostsim::SimApplication &host, const std::string &name,
                        const std::filesystem::path &file,
                        const std::function<void(const std::string &)> &line);

} // namespace runner
