/*
 * Checks the text of a dialog box against NumberLimits and words the refusal. NumberWithin does
 * the parsing and the range test, NumberLimitsText fills the text's marks, and ReadNumberBox
 * chains the two, showing the message and returning nothing when the number is refused.
 */
#include "shell/number_box.h"

#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/texts.h"

#include <cmath>

namespace olvek {

namespace {

// Text numbers handed to GetText: the first for any real, the second where the limits ask a whole
// number.
constexpr int32_t kNumberLimitsText = 1798;
constexpr int32_t kWholeNumberLimitsText = 1800;

// Only the first occurrence is replaced; a text without the mark stays unchanged.
void ReplaceFirst(std::string &text, const std::string &mark, const std::string &by) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos)
        text.replace(at, mark.size(), by);
}

} // namespace

std::optional<double> NumberWithin(const std::string &text, NumberLimits limits) {
    const auto value = platform::parseBoxReal(text);
    // Written as a negated range test so that a NaN is refused too, since every comparison with
    // NaN is false.
    if (!value || !(*value >= limits.low && *value <= limits.high))
        return std::nullopt;
    // For example 2.5 floors to 2 and is refused, while 3.0 equals its floor and passes.
    if (limits.whole && *value != std::floor(*value))
        return std::nullopt;
    return value;
}

std::string NumberLimitsText(const std::string &name, NumberLimits limits) {
    std::string text = GetText(limits.whole ? kWholeNumberLimitsText : kNumberLimitsText);
    // A label's own colon would stand before the text's.
    std::string label = name;
    // For example "Depth: " becomes "Depth".
    while (!label.empty() && (label.back() == ':' || label.back() == ' '))
        label.pop_back();
    // The name last: a mark in it stays as typed.
    ReplaceFirst(text, "%2", platform::realToUserText(limits.low));
    ReplaceFirst(text, "%3", platform::realToUserText(limits.high));
    ReplaceFirst(text, "%1", label);
    return text;
}

std::optional<double> ReadNumberBox(const platform::TextBox &box, const std::string &name,
                                    NumberLimits limits, const std::string &prefix) {
    if (const auto value = NumberWithin(box.Text(), limits))
        return value;
    // The ": " joiner is added only when a prefix is given.
    platform::MsgBox((prefix.empty() ? "" : prefix + ": ") + NumberLimitsText(name, limits),
                     platform::vbOKOnly);
    return std::nullopt;
}

} // namespace olvek
