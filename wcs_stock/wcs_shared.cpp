#include "wcs_stock/wcs_shared.h"

#include "korven/constants.h"
#include "platform/number_format.h"
#include "shell/globals.h"
#include "shell/ini_file.h"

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

} // namespace olvek
