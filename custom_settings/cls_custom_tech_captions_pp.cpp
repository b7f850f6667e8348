// clsCustomTechCaptionsPP: the post's custom parameters on the host's technology pages.
#include "custom_settings/custom_settings.h"

#include "custom_settings/own_parameter.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "shell/connect.h"
#include "shell/public.h"
#include "shell/public_document.h"

#include <cmath>
#include <optional>

namespace olvek {

namespace {

constexpr int32_t kVariantParameter = 211;
constexpr int32_t kPatternParameter = 214;
constexpr int32_t kTextParameterType = 3;

korven::Ref<korven::ITechnologyParameter> parameterOf(korven::ITechnology &technology,
                                                      int32_t number) {
    return technology.Item(korven::Variant(std::to_string(number)));
}

bool hasDefinitions() {
    return gOpSets != nullptr;
}

// The value written into an added parameter from text, by CL type; kept tells a parameter that
// was there before from a new one, text parameters those numbered from 4950 on.
std::optional<korven::Variant> addedValue(int32_t clType, const std::string &text, bool kept,
                                          bool textCode) {
    const double number = platform::parseFixedReal(text);
    switch (clType) {
    case 1:
    case 2:
        return korven::Variant(number);
    case 3:
        return korven::Variant(text);
    case 4: {
        // The host gives an on/off value back as a Boolean, whose text is a word with no number
        // in it: read as one, a kept value that was on would be switched off.
        const double onOff =
            platform::equalNoCase(platform::trimmed(text, platform::kWhiteSpace), "True") ? -1
                                                                                          : number;
        if (textCode)
            return korven::Variant(onOff != 0);
        if (kept)
            return korven::Variant(onOff);
        return korven::Variant(int16_t{onOff != 0 ? int16_t{1} : int16_t{0}});
    }
    default:
        return std::nullopt;
    }
}

bool isTextCode(int16_t code) {
    return code >= 4950;
}

// A new parameter that cannot be completed goes again: with no value of the definition's it
// would pass for the operation's own at the next output.
void addMissing(korven::ITechnology &technology, int16_t code, clsCustomSettingOp &op,
                const std::string &caption) {
    const bool textCode = isTextCode(code);
    const auto value = addedValue(op.CLType(), op.Default(), false, textCode);
    auto parameter = technology.Add(code, textCode ? kTextParameterType : op.CLType(), caption);
    try {
        Obj(parameter).setCaption(caption);
        if (!textCode)
            parameter->setMode(1);
        if (value)
            parameter->setValue(*value);
    } catch (const korven::HostError &) {
        korven::resumeNext([&] { technology.Remove(code); });
        throw;
    }
}

// The operation's own parameter under a code: one of the definition's type stays where it is
// and is only captioned; one of another type is added anew with its value, and should that
// fail it comes back as it was and the error names it.
void keepAdded(korven::ITechnology &technology, int16_t code, clsCustomSettingOp &op,
               const std::string &caption) {
    auto parameter = parameterOf(technology, code);
    const NotedParameter own = NoteParameter(Obj(parameter), code);
    op.setCSValue(own.value.asText());
    if (own.type == op.CLType()) {
        parameter->setCaption(caption);
        parameter->setMode(1);
        return;
    }
    const auto value = addedValue(op.CLType(), op.CSValue(), true, isTextCode(code));
    technology.Remove(code);
    try {
        parameter = technology.Add(code, op.CLType(), caption);
        Obj(parameter).setCaption(caption);
        parameter->setMode(1);
        if (value)
            parameter->setValue(*value);
    } catch (const korven::HostError &failed) {
        korven::EveryStep putBack;
        PutBackParameter(putBack, technology, own);
        std::string outcome = "kept as it was";
        try {
            putBack.rethrowFirst();
        } catch (const korven::HostError &e) {
            outcome = "lost: " + e.description();
        }
        korven::raiseError(failed.number(), failed.source(),
                           failed.description() + " - parameter " + std::to_string(code) + " \"" +
                               own.caption + "\" " + outcome);
    }
}

} // namespace

clsCustomTechCaptionsPP::clsCustomTechCaptionsPP() {
    TechUtil.bind(Obj(ActiveDocument()).TechnologyUtility());
    CustomCaptionPrefix = CustomParamCaptionPrefix();
    CustomStrCaptionPrefix = CustomTextParamCaptionPrefix();
}

clsCustomTechCaptionsPP::~clsCustomTechCaptionsPP() = default;

void clsCustomTechCaptionsPP::OnEdit(const korven::Ref<korven::ITechnology> &technology) {
    // Of this document, not whatever the last host command found, possibly on another one.
    vendorSetup_ = IsVendorMachineSetup();
    if (vendorSetup_)
        return;
    NewCustomSettingCollections();
    TechObj.bind(technology);
    std::string postName;
    if (LoadCustomSettingDefinitions(postName) && gOpSets->Count() > 0)
        DoCaption();
}

void clsCustomTechCaptionsPP::OnShutdown() {
    ResetCustomSettingsGlobals();
}

// After the utility shut down the definitions are gone; the page is left as it stands.
void clsCustomTechCaptionsPP::OnModify(int32_t number) {
    if (vendorSetup_ || !hasDefinitions())
        return;
    if (number == kVariantParameter || number == kPatternParameter)
        DoCaption();
}

void clsCustomTechCaptionsPP::DoCaption() {
    const auto &technology = TechObj.get();
    const int32_t type = Obj(technology).TechnologyType();
    if (Obj(TechUtil.get()).IsToolType(type)) {
        SetStandardCaptions(technology);
        SetCustomCaption(technology, 10, 1750, eTypOfOpSet::eCustom, CustomCaptionPrefix);
        return;
    }
    SetStandardCaptions(technology);
    if (IsCustomOpTechnology(type)) {
        SetCustomCaption(technology, 40, 630, eTypOfOpSet::eCustom, CustomCaptionPrefix);
        SetCustomCaption(technology, 10, 1799, eTypOfOpSet::eCustomstr, CustomStrCaptionPrefix);
    } else {
        SetCustomCaption(technology, 10, 630, eTypOfOpSet::eCustom, CustomCaptionPrefix);
    }
    SetAddClCodes(technology);
}

void clsCustomTechCaptionsPP::SetStandardCaptions(const korven::Ref<korven::ITechnology> &Tech) {
    auto &technology = Obj(Tech);
    auto reference =
        Obj(TechUtil.get())
            .DefaultTechnology(technology.TechnologyType(), Obj(ActiveDocument()).Unit());
    const int32_t count = technology.Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto parameter = technology.Item(korven::Variant(i));
        const int32_t number = Obj(parameter).Number();
        if (Obj(reference).Exists(korven::Variant(number)))
            parameter->setCaption(Obj(parameterOf(*reference, number)).Caption());
        std::shared_ptr<clsCustomSettingOp> op;
        if (number < -32768 || number > 32767 ||
            !getClass(Tech, eTypOfOpSet::eCaption, static_cast<int16_t>(number), op))
            continue;
        parameter->setCaption(op->CaptionStr());
        if (number != kPatternParameter)
            continue;
        // A pattern value that is no number leaves the definition's own caption.
        const korven::Variant value = parameter->Value();
        double chosen = 0;
        if (!korven::parseNumber(value.asText(), chosen) || chosen != std::floor(chosen) ||
            chosen < -1 || chosen > 32766)
            continue;
        const std::string item = op->ListItemStr(static_cast<int16_t>(chosen + 1));
        if (item != "-1")
            parameter->setCaption(item);
    }
}

void clsCustomTechCaptionsPP::SetCustomCaption(const korven::Ref<korven::ITechnology> &Tech,
                                               int16_t number, int16_t startparam,
                                               eTypOfOpSet Entry, const std::string &Default) {
    auto &technology = Obj(Tech);
    std::shared_ptr<clsCustomSettingOp> op;
    bool defined = false;
    for (int16_t i = 1; i <= number && !defined; ++i)
        if (technology.Exists(korven::Variant(startparam + i)) && getClass(Tech, Entry, i, op))
            defined = true;
    for (int16_t i = 1; i <= number; ++i) {
        if (!technology.Exists(korven::Variant(startparam + i)))
            continue;
        auto parameter = parameterOf(technology, startparam + i);
        if (getClass(Tech, Entry, i, op)) {
            Obj(parameter).setHidden(false);
            parameter->setCaption(op->CaptionStr());
        } else if (defined) {
            Obj(parameter).setHidden(true);
        } else {
            Obj(parameter).setHidden(false);
            parameter->setCaption(Default + std::to_string(i));
        }
    }
}

// A subtype technology without its variant parameter is matched by its type alone.
std::vector<std::string> clsCustomTechCaptionsPP::operationKeys(korven::ITechnology &Tech) {
    std::vector<std::string> keys;
    const int32_t type = Tech.TechnologyType();
    if (IsSubtypeTechnology(type) && Tech.Exists(korven::Variant(kVariantParameter)))
        keys.push_back(std::to_string(type) + "_" +
                       Obj(parameterOf(Tech, kVariantParameter)).Value().asText());
    keys.push_back(std::to_string(type));
    keys.push_back(Obj(TechUtil.get()).IsToolType(type) ? "TOOL" : "ALL");
    return keys;
}

bool clsCustomTechCaptionsPP::getClass(const korven::Ref<korven::ITechnology> &Tech,
                                       eTypOfOpSet custype, int16_t CustNum,
                                       std::shared_ptr<clsCustomSettingOp> &clsCusOp) {
    clsCusOp.reset();
    if (!gOpSets)
        return false;
    for (const auto &key : operationKeys(Obj(Tech))) {
        for (auto &op : *gOpSets) {
            if (op->IsInOpList(key) && op->CustType() == custype && op->CustNum() == CustNum) {
                clsCusOp = op;
                return true;
            }
        }
    }
    return false;
}

void clsCustomTechCaptionsPP::SetAddClCodes(const korven::Ref<korven::ITechnology> &Tech) {
    auto &technology = Obj(Tech);
    auto addOne = [&](int16_t code) {
        std::shared_ptr<clsCustomSettingOp> op;
        if (!getClass(Tech, eTypOfOpSet::eAddCl, code, op))
            return;
        const std::string caption = op->CaptionStr();
        if (technology.Exists(korven::Variant(code)))
            keepAdded(technology, code, *op, caption);
        else
            addMissing(technology, code, *op, caption);
    };
    for (int16_t code = 4498; code >= 4444; --code)
        addOne(code);
    for (int16_t code = 4950; code <= 4997; ++code)
        addOne(code);
}

void clsCustomTechCaptionsPP::AddNotExistingCL() {
    NewCustomSettingCollections();
    std::string postName;
    if (!LoadCustomSettingDefinitions(postName) || gOpSets->Count() == 0)
        return;
    auto operations = Obj(ActiveDocument()).Operations();
    for (const auto &operation : korven::items<korven::IOperation>(Obj(operations)))
        SetAddClCodes(Obj(operation).Technology());
}

} // namespace olvek
