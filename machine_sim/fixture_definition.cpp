#include "machine_sim/fixture_definition.h"

#include "platform/number_format.h"
#include "platform/text.h"
#include "shell/public.h"

#include <string_view>

namespace olvek {

namespace {

// The number after the first "=" of a coordinate piece; 0 without "=" or without a number.
double CoordinateValue(const std::string &piece) {
    const auto equals = piece.find('=');
    if (equals == std::string::npos)
        return 0;
    const std::string number = piece.substr(equals + 1);
    // Only decimal numbers count; the run-time's reading would take "&H" as hexadecimal.
    if (!number.empty() && number[0] == '&')
        return 0;
    return platform::parseFixedReal(number);
}

} // namespace

FixtureSolidEntry ParseSimulationSolidLine(const std::string &line) {
    FixtureSolidEntry entry;
    std::string rest = line;
    if (rest.find('=') == std::string::npos) {
        entry.Name = platform::trimmed(rest);
        return entry;
    }
    entry.Name = SplitFirst(rest, "=");
    rest = platform::trimmed(rest);
    const std::string flags = SplitFirst(rest, " ");
    entry.Enable = !flags.empty() && flags[0] == '1';
    entry.Auto = flags.find('A') != std::string::npos;
    rest = CommaToDot(rest);
    while (!rest.empty()) {
        const std::string piece = platform::trimmed(SplitFirst(rest, " "));
        if (piece.empty())
            continue;
        switch (piece[0]) {
        case 'X':
            entry.X = CoordinateValue(piece);
            break;
        case 'Y':
            entry.Y = CoordinateValue(piece);
            break;
        case 'Z':
            entry.Z = CoordinateValue(piece);
            break;
        default:
            break;
        }
    }
    return entry;
}

std::vector<FixtureSolidEntry> ParseSimulationSolidDefinition(const std::string &text) {
    // Cut as SplitFirst with "\r\n" cuts (each line trimmed but the last), without copying the
    // rest of a long text for every line.
    constexpr std::string_view kBreak = "\r\n";
    const std::string_view all = text;
    std::vector<FixtureSolidEntry> entries;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = all.find(kBreak, start);
        if (end == std::string::npos) {
            entries.push_back(ParseSimulationSolidLine(std::string(all.substr(start))));
            break;
        }
        entries.push_back(
            ParseSimulationSolidLine(platform::trimmed(all.substr(start, end - start))));
        start = end + kBreak.size();
    }
    return entries;
}

} // namespace olvek
