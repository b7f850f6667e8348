#include "wcs_stock/wcs_shared.h"

#include "korven/constants.h"
#include "platform/number_format.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/texts.h"

#include <utility>

namespace olvek {

namespace {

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

WcsSettingValues ReadPlainWcsValues(const char *clearanceDefault) {
    gIniFile->setSectionName(kWcsSection);
    WcsSettingValues v;
    v.clearance =
        platform::parseFixedReal(gIniFile->GetString("RotaryClearance", clearanceDefault));
    v.rotateType = gIniFile->GetInt("RotateType", 1);
    v.standard = gIniFile->GetInt("NumberStandard", 54);
    v.additional = gIniFile->GetInt("NumberAdditional", 1);
    return v;
}

WcsSettingValues ReadMachineWcsValues(const std::string &machine, const WcsSettingValues &plain,
                                      bool *rotateTypeSet) {
    gIniFile->setSectionName(kWcsSection);
    const std::string prefix = machine + "_";
    WcsSettingValues v = plain;
    const double clearance =
        platform::parseFixedReal(gIniFile->GetString(prefix + "RotaryClearance", "9999"));
    if (clearance != kUnsetMachineKey)
        v.clearance = clearance;
    auto machineInt = [&](const char *key, int32_t fallback, bool *set) -> int32_t {
        const int16_t value = gIniFile->GetInt(prefix + key, kUnsetMachineKey);
        if (set)
            *set = value != kUnsetMachineKey;
        return value == kUnsetMachineKey ? fallback : value;
    };
    v.rotateType = machineInt("RotateType", plain.rotateType, rotateTypeSet);
    v.standard = machineInt("NumberStandard", plain.standard, nullptr);
    v.additional = machineInt("NumberAdditional", plain.additional, nullptr);
    return v;
}

std::string Filled(int32_t id, const std::string &one, const std::string &two) {
    std::string text = GetText(id);
    std::pair<std::size_t, const std::string *> marks[] = {{text.find("%1"), &one},
                                                           {text.find("%2"), &two}};
    // The later mark first, so that the earlier one still stands where it was found.
    if (marks[0].first != std::string::npos && marks[1].first != std::string::npos &&
        marks[0].first < marks[1].first)
        std::swap(marks[0], marks[1]);
    for (const auto &[at, value] : marks)
        if (at != std::string::npos)
            text.replace(at, 2, *value);
    return text;
}

} // namespace olvek
