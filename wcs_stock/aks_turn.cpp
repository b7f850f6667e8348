// Loading the turning work coordinate values.
#include "wcs_stock/aks_turn.h"

#include "korven/document.h"
#include "korven/host_error.h"
#include "korven/machine_setup.h"
#include "korven/work_coordinates.h"
#include "shell/commands.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/number_box.h"
#include "shell/public.h"

namespace olvek {

int32_t gSpindleCount = 0;
std::array<int16_t, 3> gSpindleOrientation{};
std::array<std::string, 3> gTurnWcName{};
std::array<int16_t, 3> gTurnWcStandardNumber{};
std::array<int16_t, 3> gTurnWcAdditionalNumber{};
std::array<double, 3> gTurnWcZOffset{};
int16_t gTurnWcZOrient = 0;

namespace {

// At most a main spindle and a sub-spindle.
constexpr int32_t kMaxSpindles = 2;

korven::ILatheSetup &LatheSetup() {
    return Obj(Obj(Obj(gHostApp).ActiveDocument()).LatheMachineSetup());
}

// The rules of the dialog's boxes that show these values.
constexpr NumberLimits kWorkOffsetNumberRule{-32768, 32767, true};
constexpr NumberLimits kZOffsetRule{-32768, 32767};

// A value of the file by its box's rule: absent or empty gives fallback; one the box would refuse
// is named in refused and gives fallback too, rather than a neighbouring number.
double StoredNumber(const std::string &key, NumberLimits rule, double fallback,
                    std::string &refused) {
    const std::string text = gWcsIni->GetString(key, "");
    if (text.empty())
        return fallback;
    if (const auto value = NumberWithin(text, rule))
        return *value;
    refused += (refused.empty() ? "" : ", ") + key + "=" + text;
    return fallback;
}

} // namespace

std::string ReadTurningWcSettings() {
    using korven::resumeNext;
    std::string refused;
    resumeNext([] {
        const int32_t count = Obj(LatheSetup().Spindles()).Count();
        gSpindleCount = count > kMaxSpindles ? kMaxSpindles : count;
    });
    for (int32_t i = 1; i <= gSpindleCount; ++i)
        resumeNext([&] {
            gSpindleOrientation[i] = Obj(Obj(LatheSetup().Spindles()).Item(i)).Orientation();
        });

    const std::string path = korven::valueOr(std::string(), [] { return TurningWcsIniFile(); });
    if (!korven::valueOr(false, [&] { return FileExists(path); })) {
        gTurnWcName[1] = "G54";
        gTurnWcName[2] = "G55";
        gTurnWcStandardNumber[1] = 54;
        gTurnWcStandardNumber[2] = 55;
        gTurnWcAdditionalNumber[1] = 0;
        gTurnWcAdditionalNumber[2] = 0;
        gTurnWcZOffset[1] = 0;
        resumeNext([] { gTurnWcZOffset[2] = -LatheSetup().PartLength(); });
        gTurnWcZOrient = 0;
        return refused;
    }
    auto useFile = [&] {
        gWcsIni->setSectionName("T");
        gWcsIni->setFullPath(path);
        gWcsIni->setSectionName("Param_Turn");
    };
    resumeNext(useFile);
    resumeNext([] { gTurnWcName[1] = gWcsIni->GetString("Standard", "G54"); });
    const auto number = [&](const char *key, NumberLimits rule, double fallback) {
        return StoredNumber(key, rule, fallback, refused);
    };
    resumeNext([&] {
        gTurnWcStandardNumber[1] =
            static_cast<int16_t>(number("StandardNR", kWorkOffsetNumberRule, 54));
    });
    resumeNext([&] {
        gTurnWcAdditionalNumber[1] =
            static_cast<int16_t>(number("StandardAdd", kWorkOffsetNumberRule, 0));
    });
    // Written with a point and as many decimals as needed; older files hold whole numbers.
    resumeNext([&] { gTurnWcZOffset[1] = number("ZOFF1", kZOffsetRule, 0); });
    resumeNext([] { gTurnWcName[2] = gWcsIni->GetString("Standard2", "G55"); });
    resumeNext([&] {
        gTurnWcStandardNumber[2] =
            static_cast<int16_t>(number("StandardNR2", kWorkOffsetNumberRule, 55));
    });
    resumeNext([&] {
        gTurnWcAdditionalNumber[2] =
            static_cast<int16_t>(number("StandardAdd2", kWorkOffsetNumberRule, 0));
    });
    // The sub-spindle's offset always follows the part: a value kept in the file is not read.
    resumeNext([] { gTurnWcZOffset[2] = -LatheSetup().PartLength(); });
    resumeNext([] { gTurnWcZOrient = gWcsIni->GetInt("ZOrient", 0); });
    return refused;
}

void ResetAksTurnGlobals() {
    gSpindleCount = 0;
    gSpindleOrientation = {};
    gTurnWcName = {};
    gTurnWcStandardNumber = {};
    gTurnWcAdditionalNumber = {};
    gTurnWcZOffset = {};
    gTurnWcZOrient = 0;
}

} // namespace olvek
