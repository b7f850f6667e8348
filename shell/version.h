#pragma once
// The add-in's own version.
#include <cstdint>
#include <string>

namespace olvek {

inline constexpr int32_t kVersionMajor = 1;
inline constexpr int32_t kVersionMinor = 0;
inline constexpr int32_t kVersionRevision = 0;

// "1.0.0": each part in decimal without leading zeros.
inline std::string VersionText() {
    return std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) + "." +
           std::to_string(kVersionRevision);
}

// "Version:  1. 0. 0": each part as a number shows in a label, with a blank in place of its sign.
inline std::string VersionCaption() {
    return "Version: " + (" " + std::to_string(kVersionMajor)) + "." +
           (" " + std::to_string(kVersionMinor)) + "." + (" " + std::to_string(kVersionRevision));
}

} // namespace olvek
