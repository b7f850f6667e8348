#pragma once
// What the work coordinate files share: the active document and its kind, a settings write that
// must succeed, and the values that [WCS_SETTINGS] gives a work coordinate system.
#include "korven/document.h"
#include "shell/number_box.h"

#include <cstdint>
#include <string>

namespace olvek {

inline constexpr const char *kWcsSection = "WCS_SETTINGS";

// The active document; nothing open raises 91.
korven::IDocument &ActiveDoc();
bool IsLatheDocument();

// A settings object reports a write it could not do by its result only; this raises it (70).
void Written(int16_t result);

// What the boxes of the work coordinate dialog take, and so what a stored value may hold: a
// clearance within the model, a rotation type of the list (none, point and orientation, point
// only), work offset numbers that fit 16 bits.
inline constexpr NumberLimits kWcsClearanceLimits = kCoordinateLimits;
inline constexpr NumberLimits kWcsRotateTypeLimits{0, 2, true};
inline constexpr NumberLimits kWcsNumberLimits{-32768, 32767, true};

struct WcsSettingValues {
    double clearance = 0;
    int32_t rotateType = 1;
    int32_t standard = 54;
    int32_t additional = 1;
    // The stored values no box would take, "key=value" apart by ", "; each of them stands at its
    // default above.
    std::string unreadable;
};

// The plain keys of [WCS_SETTINGS], each read by the rule of its box (the clearance by its
// leading number, as the engine reads it). The clearance's default is the caller's: the run reads
// "401", the dialog shows "400" when the key is absent.
WcsSettingValues ReadPlainWcsValues(const char *clearanceDefault);

// Each per-machine key ("<machine>_RotaryClearance", …) that is set, else the plain value; a key
// holding 9999 counts as unset. rotateTypeSet tells whether the machine's rotation type is set.
WcsSettingValues ReadMachineWcsValues(const std::string &machine, const WcsSettingValues &plain,
                                      bool *rotateTypeSet = nullptr);

} // namespace olvek
