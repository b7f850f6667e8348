/*
 * Reads the work coordinate values of the [WCS_SETTINGS] section into WcsSettingValues, and also
 * gives the active document and a check on settings writes. ReadPlainWcsValues reads the plain
 * keys. ReadMachineWcsValues starts from that result and overrides each value whose
 * machine-prefixed key is set. A stored value its box would refuse is appended to unreadable, and
 * its fallback is used instead. Both readers set the section name on the shared settings object
 * before reading.
 */
#include "wcs_stock/wcs_shared.h"

#include "korven/constants.h"
#include "platform/number_format.h"
#include "shell/globals.h"
#include "shell/ini_file.h"

#include <algorithm>
#include <optional>

namespace olvek {

namespace {

// The value an unset per-machine key holds. It is also StoredWhole's fallback here, so an absent
// key reads as unset.
constexpr int16_t kUnsetMachineKey = 9999;

} // namespace

korven::IDocument &ActiveDoc() {
    return korven::Obj(korven::Obj(gHostApp).ActiveDocument());
}

bool IsLatheDocument() {
    return ActiveDoc().MachineType() == korven::krvMachiningModeLathe;
}

void Written(int16_t result) {
    if (result == 0)
        korven::raiseError(korven::kErrPermissionDenied);
}

namespace {

// A stored clearance: the leading number of the text, which must begin with one and lie within
// the box's limits.
std::optional<double> StoredClearance(const std::string &text) {
    // An optional sign and one optional dot may come before the first digit, so "-3", ".5" and
    // "+.5" pass while "abc" or "-" give no value. Only then is the text parsed.
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return std::nullopt;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    if (at < text.size() && text[at] == '.')
        ++at;
    if (at >= text.size() || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    const double value = platform::parseFixedReal(text);
    // The range test is negated so that a NaN result fails too.
    if (!(value >= kWcsClearanceLimits.low && value <= kWcsClearanceLimits.high))
        return std::nullopt;
    return value;
}

void Unreadable(WcsSettingValues &v, const std::string &key, const std::string &text) {
    if (!v.unreadable.empty())
        v.unreadable += ", ";
    v.unreadable += key + "=" + text;
}

// A whole-number key: absent or empty gives fallback; a value its box would refuse is told and
// gives fallback too.
int32_t StoredWhole(WcsSettingValues &v, const std::string &key, NumberLimits limits,
                    int32_t fallback) {
    // A key that is present but empty counts as absent, not as unreadable.
    const std::string text = gIniFile->GetString(key, "");
    if (text.empty())
        return fallback;
    const auto value = NumberWithin(text, limits);
    if (!value) {
        Unreadable(v, key, text);
        return fallback;
    }
    return static_cast<int32_t>(*value);
}

} // namespace

WcsSettingValues ReadPlainWcsValues(const char *clearanceDefault) {
    gIniFile->setSectionName(kWcsSection);
    WcsSettingValues v;
    const std::string clearance = gIniFile->GetString("RotaryClearance", clearanceDefault);
    if (const auto value = StoredClearance(clearance)) {
        v.clearance = *value;
    } else {
        Unreadable(v, "RotaryClearance", clearance);
        // For example, a stored "abc" with default "401" gives clearance 401 and unreadable
        // "RotaryClearance=abc".
        v.clearance = platform::parseFixedReal(clearanceDefault);
    }
    v.rotateType = StoredWhole(v, "RotateType", kWcsRotateTypeLimits, 1);
    v.standard = StoredWhole(v, "NumberStandard", kWcsNumberLimits, 54);
    v.additional = StoredWhole(v, "NumberAdditional", kWcsNumberLimits, 1);
    return v;
}

WcsSettingValues ReadMachineWcsValues(const std::string &machine, const WcsSettingValues &plain,
                                      bool *rotateTypeSet) {
    gIniFile->setSectionName(kWcsSection);
    const std::string prefix = machine + "_";
    WcsSettingValues v = plain;
    const std::string clearanceKey = prefix + "RotaryClearance";
    // The "9999" default makes an absent key read as the unset value.
    const std::string clearance = gIniFile->GetString(clearanceKey, "9999");
    // 9999 leads an unset key, as the engine reads it.
    if (platform::parseFixedReal(clearance) != kUnsetMachineKey) {
        if (const auto value = StoredClearance(clearance))
            v.clearance = *value;
        else
            Unreadable(v, clearanceKey, clearance);
    }
    auto machineInt = [&](const char *key, NumberLimits limits, int32_t fallback,
                          bool *set) -> int32_t {
        // told is a scratch record used to learn whether StoredWhole refused the text. The upper
        // limit is widened to admit 9999, so that the unset value is not reported as unreadable.
        WcsSettingValues told;
        const int32_t value =
            StoredWhole(told, prefix + key, {limits.low, std::max(limits.high, 9999.0), true},
                        kUnsetMachineKey);
        if (!told.unreadable.empty())
            Unreadable(v, prefix + key, gIniFile->GetString(prefix + key, ""));
        const bool isSet = value != kUnsetMachineKey && told.unreadable.empty();
        if (set)
            *set = isSet;
        // The widened limits let values up to 9999 through, so they are checked again against the
        // box's own limits. For example, a stored RotateType of 5 is set (and *set stays true), is
        // reported as "<machine>_RotateType=5", and gives way to the plain rotation type.
        if (isSet && !NumberWithin(std::to_string(value), limits)) {
            Unreadable(v, prefix + key, std::to_string(value));
            return fallback;
        }
        return isSet ? value : fallback;
    };
    v.rotateType = machineInt("RotateType", kWcsRotateTypeLimits, plain.rotateType, rotateTypeSet);
    v.standard = machineInt("NumberStandard", kWcsNumberLimits, plain.standard, nullptr);
    v.additional = machineInt("NumberAdditional", kWcsNumberLimits, plain.additional, nullptr);
    return v;
}

} // namespace olvek
