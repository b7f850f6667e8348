#pragma once
// The configuration values that a profile holds: all 285, in the order in which they are saved,
// each with its registry group key and value name (trailing blanks belong to the names), the
// settings object and the member of the host it comes from, and the kind of its text. Saving and
// loading walk this table; no other place lists the values.
#include "korven/configuration.h"

#include <array>
#include <cstdint>

namespace olvek {

enum class ConfigKind {
    Double,
    Long,
    Boolean,
    String,
    FontFlag,
    FontNumber,
    FontName,
    FileLocation
};

struct ConfigValueRow {
    using TakeObject =
        korven::Ref<korven::IUnknown> (*)(const korven::Ref<korven::IConfiguration> &);
    using GetMember = korven::Variant (*)(korven::IUnknown &);
    using SetMember = void (*)(korven::IUnknown &, const korven::Variant &);

    int16_t number;
    // Relative to the profile key; empty for IConfiguration's own values, which stand in it.
    const char *groupKey;
    const char *valueName;
    // The getter of IConfiguration that hands out the settings object ("" for IConfiguration
    // itself and for the file locations), and the member as the host names it.
    const char *settingsObject;
    const char *hostMember;
    ConfigKind kind;
    // The font's dispatch id, or the file kind of a location.
    int32_t id;
    // Null for the file locations, which go through IConfiguration.FileDir. The font's values
    // take the annotation settings object, and get and set work on its Font.
    TakeObject take;
    GetMember get;
    SetMember set;
};

inline constexpr std::size_t kConfigValueCount = 285;
extern const std::array<ConfigValueRow, kConfigValueCount> kConfigValues;

} // namespace olvek
