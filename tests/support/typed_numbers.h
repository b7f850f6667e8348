#pragma once
// What people type into the number boxes of the dialogs, with the number each stands for when
// it is one: typos, numbers no real can hold, and numbers written in each way a box takes. A
// dialog's test plays every text on each of its boxes, whose limits it states.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace support {

struct TypedNumber {
    std::string text;
    std::optional<double> value; // none: no number a real can hold, or a typo
};

inline const std::vector<TypedNumber> &typedNumbers() {
    static const std::vector<TypedNumber> numbers = {
        // Typos.
        {"12,5.3", std::nullopt},
        {"5mm", std::nullopt},
        {"1..5", std::nullopt},
        {"1e", std::nullopt},
        {"2 5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        // Beyond every real.
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1" + std::string(399, '0'), std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        // Numbers, in each way a box takes them.
        {"1e308", 1e308},
        {"-1e308", -1e308},
        {"1e300", 1e300},
        {"1e-320", 1e-320},
        {"0", 0},
        {"12,5", 12.5},
        {" 7 ", 7},
        {"-3.5", -3.5},
        {"2.5E1", 25},
        {".5", 0.5},
        {"+4", 4},
        {"1000000", 1e6},
        {"1000001", 1000001},
    };
    return numbers;
}

// The closed range of a box.
struct BoxRange {
    double low, high;
    bool whole = false; // a box that counts takes whole numbers only
};

// The number a box of that range takes from a typed text; none when it refuses the text.
inline std::optional<double> takenBy(const TypedNumber &typed, BoxRange range) {
    if (!typed.value || *typed.value < range.low || *typed.value > range.high)
        return std::nullopt;
    if (range.whole && *typed.value != std::floor(*typed.value))
        return std::nullopt;
    return typed.value;
}

// The ranges the dialogs give their boxes, in document units and degrees.
inline constexpr BoxRange kLengthRange{0.001, 1e6};
inline constexpr BoxRange kAllowanceRange{0, 1e6};
inline constexpr BoxRange kCoordinateRange{-1e6, 1e6};
inline constexpr BoxRange kAngleRange{-360, 360};

} // namespace support
