#pragma once
// The one rule for a number typed into a box of a dialog: the text is read by platform's
// parseBoxReal (a comma is a decimal point; a typo, an empty box and a number no real can hold
// are refused) and the number is held to the limits of what the box's value is used for. A box
// refused is told by its name with its limits, and its caller stores nothing from it.
#include "platform/ui/controls.h"

#include <optional>
#include <string>

namespace olvek {

// The closed range a box's number may take; a box that counts something (a number of a work
// offset, a setting of whole numbers) takes whole numbers only.
struct NumberLimits {
    double low = 0;
    double high = 0;
    bool whole = false;
};

// Lengths and coordinates of the model in document units: a million (a kilometre in millimetres)
// lies beyond any part, and a thousandth (a micrometre) is the shortest length worth drawing.
inline constexpr double kLargestModelValue = 1e6;
inline constexpr double kShortestModelLength = 0.001;
inline constexpr NumberLimits kCoordinateLimits{-kLargestModelValue, kLargestModelValue};
inline constexpr NumberLimits kLengthLimits{kShortestModelLength, kLargestModelValue};
inline constexpr NumberLimits kAllowanceLimits{0, kLargestModelValue};
// An angle in degrees: one turn either way.
inline constexpr NumberLimits kAngleLimits{-360, 360};

// The number of a text by the rule, when it lies within the limits (and is whole where they ask
// it).
std::optional<double> NumberWithin(const std::string &text, NumberLimits limits);

// "NAME: a number from LOW to HIGH, please." (a whole number, where the limits ask one) in the
// user's language and number format.
std::string NumberLimitsText(const std::string &name, NumberLimits limits);

// The number in a box by the rule; otherwise a message box tells the box's name and limits
// (after the prefix, when one is given: a text of the dialog's own) and nothing is returned.
std::optional<double> ReadNumberBox(const platform::TextBox &box, const std::string &name,
                                    NumberLimits limits, const std::string &prefix = {});

} // namespace olvek
