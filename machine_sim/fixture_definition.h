#pragma once
// The free text of a fixture-change definition operation and the entries it gives, one a line.
#include <string>
#include <vector>

namespace olvek {

// One line of a definition: the components whose names contain Name are shown (Enable) or
// hidden and shifted by (X, Y, Z) while the target operation runs; Auto takes that back at
// its end.
struct FixtureSolidEntry {
    std::string Name;
    bool Enable = false;
    bool Auto = false;
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// A line such as "Clamp = 1A X=0 Y=12.5 Z=-40". Never fails: what does not read gives an empty
// name, False flags or 0.
FixtureSolidEntry ParseSimulationSolidLine(const std::string &line);

// One entry per line (lines end with CR LF; a final line end adds no line), empty lines included.
std::vector<FixtureSolidEntry> ParseSimulationSolidDefinition(const std::string &text);

} // namespace olvek
