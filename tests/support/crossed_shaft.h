#pragma once
// A turned shaft as the document format describes it, for the tests of what turning sees of a
// solid that cross features cut.
#include <string>

namespace support {

// A shaft turned about X from 200 to 330: diameter 32 to X 250, 40 with a groove 5 wide and 2
// deep at 270, 28 from 300 with a groove at 310, and a bore of diameter 16 from the right end to
// X 300. With cut (a solid of the format), the shaft with that solid cut away.
inline std::string CrossedShaft(const std::string &cut = {}) {
    const std::string shaft = R"({"revolution": {"profile": [
        {"line": [[330, 8], [330, 14]]}, {"line": [[330, 14], [314, 14]]},
        {"line": [[314, 14], [314, 12.5]]}, {"line": [[314, 12.5], [310, 12.5]]},
        {"line": [[310, 12.5], [310, 14]]}, {"line": [[310, 14], [300, 14]]},
        {"line": [[300, 14], [300, 20]]}, {"line": [[300, 20], [275, 20]]},
        {"line": [[275, 20], [275, 18]]}, {"line": [[275, 18], [270, 18]]},
        {"line": [[270, 18], [270, 20]]}, {"line": [[270, 20], [250, 20]]},
        {"line": [[250, 20], [250, 16]]}, {"line": [[250, 16], [200, 16]]},
        {"line": [[200, 16], [200, 0]]}, {"line": [[200, 0], [300, 0]]},
        {"line": [[300, 0], [300, 8]]}, {"line": [[300, 8], [330, 8]]}],
        "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
    return cut.empty() ? shaft : R"({"cut": [)" + shaft + ", " + cut + "]}";
}

} // namespace support
