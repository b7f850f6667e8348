#pragma once
// The `picture` statement: the graphics window of the open document written as a PNG or SVG
// picture, for a person to look at.
#include "host_sim/application.h"
#include "host_sim/window_picture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace runner {

// Whether name ends in .png or .svg, whatever the case.
bool isPictureName(const std::string &name);

inline constexpr const char *kPictureUsage =
    "picture FILE.png|FILE.svg [around KEY ... [margin MM]] [from x|-x|y|-y|z|-z] [names] "
    "[highlight KEY ...] [toolpaths] [window X,Y,Z X,Y,Z] [mark X,Y,Z TEXT ...]";

// The options that follow the file name; raises std::invalid_argument with the usage when they
// are not those of kPictureUsage.
hostsim::PictureView pictureOptions(const std::vector<std::string> &words);

// Writes the picture of the open document's window to file (name as the script gave it) and
// prints where through line. An empty text on success, else what went wrong.
std::string playPicture(hostsim::SimApplication &host, const std::string &name,
                        const std::filesystem::path &file, const hostsim::PictureView &view,
                        const std::function<void(const std::string &)> &line);

} // namespace runner
