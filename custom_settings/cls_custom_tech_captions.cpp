/*
 * Captions the parameters of the technology being edited from the sections of a caption ini file.
 * Edit events bind the technology and run DoCaption; a change to the variant parameter runs it
 * again, since that value is part of the section name. DoCaption first selects a section on the
 * shared gCaptionIni, and every later CaptionGetInt or CaptionGetString reads from that section. A
 * section must therefore be chosen before any caption is read.
 */
#include "custom_settings/cls_custom_tech_captions.h"

#include "custom_settings/custom_settings.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "shell/ini_file.h"
#include "shell/public.h"
#include "shell/public_document.h"

#include <array>
#include <optional>

namespace olvek {

namespace {

constexpr int32_t kVariantParameter = 211;
// Set before the path, so a section chosen for an earlier technology does not carry over;
// chooseSection then picks the real one.
constexpr const char *kPlaceholderSection = "T";

struct AddedKind {
    const char *name;
    int32_t parameterType;
    int16_t first, last;
};
// An AddCustom entry must name one of these kinds exactly. The kind's type is used when its code
// is added, and the code must lie within first to last; for example, a String entry must use 4950
// to 4996.
constexpr std::array<AddedKind, 4> kAddedKinds{{
    {"krvTechnologyCodeInteger", 1, 4444, 4497},
    {"krvTechnologyCodeReal", 2, 4444, 4497},
    {"krvTechnologyCodeString", 3, 4950, 4996},
    {"krvTechnologyCodeOnOff", 4, 4444, 4497},
}};

// A field's leading number rounded to 16 bits; nothing when it does not fit, so that the entry
// is passed by instead of ending the captioning half-way.
std::optional<int16_t> fieldNumber(const std::string &field) {
    try {
        return korven::roundToInteger(platform::parseFixedReal(field));
    } catch (const korven::HostError &) {
        return std::nullopt;
    }
}

korven::Ref<korven::ITechnologyParameter> parameterOf(korven::ITechnology &technology,
                                                      int32_t number) {
    return technology.Item(korven::Variant(std::to_string(number)));
}

bool hasParameter(korven::ITechnology &technology, int32_t number) {
    return technology.Exists(korven::Variant(number));
}

} // namespace

// Binding the utility is what delivers OnEdit. The prefixes are read once and serve as fallback
// captions.
clsCustomTechCaptions::clsCustomTechCaptions() {
    TechUtil.bind(Obj(ActiveDocument()).TechnologyUtility());
    CustomCaptionPrefix = CustomParamCaptionPrefix();
    CustomStrCaptionPrefix = CustomTextParamCaptionPrefix();
}

clsCustomTechCaptions::~clsCustomTechCaptions() = default;

void clsCustomTechCaptions::OnEdit(const korven::Ref<korven::ITechnology> &technology) {
    // Bound before captioning, because DoCaption reads TechObj and this binding delivers OnModify
    // for that technology.
    TechObj.bind(technology);
    DoCaption();
}

void clsCustomTechCaptions::OnModify(int32_t number) {
    if (number == kVariantParameter)
        DoCaption();
}

bool clsCustomTechCaptions::openCaptionFile() {
    const std::string path = CaptionDefIniFile();
    if (!FileExists(path))
        return false;
    gCaptionIni->setSectionName(kPlaceholderSection);
    gCaptionIni->setFullPath(path);
    return true;
}

bool clsCustomTechCaptions::chooseSection(const std::string &text) {
    if (gCaptionIni->SectExist(text)) {
        gCaptionIni->setSectionName(text);
        return true;
    }
    const std::string containing = IsInSection(text);
    if (containing.empty())
        return false;
    gCaptionIni->setSectionName(containing);
    return true;
}

bool clsCustomTechCaptions::GetCaption(const std::string &techtype, const std::string &drilltype) {
    if (!openCaptionFile())
        return false;
    // For type 12 with variant 3, the order tried is "12_3", then the last section containing
    // "12_3", then "12", then the last section containing "12", and finally "All".
    if (!drilltype.empty() && chooseSection(techtype + drilltype))
        return true;
    if (chooseSection(techtype))
        return true;
    if (!gCaptionIni->SectExist("All"))
        return false;
    gCaptionIni->setSectionName("All");
    return true;
}

bool clsCustomTechCaptions::GetCaptionTool(const std::string &techtype) {
    if (!openCaptionFile())
        return false;
    if (chooseSection(techtype))
        return true;
    if (!gCaptionIni->SectExist("Tool"))
        return false;
    gCaptionIni->setSectionName("Tool");
    return true;
}

std::string clsCustomTechCaptions::IsInSection(const std::string &techtype) {
    std::vector<std::string> sections;
    if (gCaptionIni->GetSectionsEx(sections) <= 0)
        return {};
    // Walking backwards makes the last matching section in file order win.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        if (it->find(techtype) != std::string::npos)
            return *it;
    return {};
}

int16_t clsCustomTechCaptions::CaptionGetInt(const std::string &S, const std::string &Default) {
    return gCaptionIni->GetInt(S, korven::roundToInteger(platform::parseFixedReal(Default)));
}

std::string clsCustomTechCaptions::CaptionGetString(const std::string &S,
                                                    const std::string &Default) {
    return gCaptionIni->GetString(S, Default);
}

void clsCustomTechCaptions::DoCaption() {
    auto &technology = Obj(TechObj.get());
    const int32_t type = technology.TechnologyType();
    std::string drilltype;
    // Only subtype technologies append "_" and the trimmed value of parameter 211, for example
    // "_3".
    if (IsSubtypeTechnology(type))
        drilltype = "_" + platform::trimmed(
                              Obj(parameterOf(technology, kVariantParameter)).Value().asText());
    const std::string techtype = std::to_string(type);

    if (Obj(TechUtil.get()).IsToolType(type)) {
        if (!GetCaptionTool(techtype))
            return;
        // Tool technologies get parameters 1751 to 1760 from Custom1 to Custom10, then the
        // ChangeCaption list; nothing is added.
        SetCustomCaption(10, 1750, "Custom", CustomCaptionPrefix);
        SetStandardCaptions();
        return;
    }
    if (!GetCaption(techtype, drilltype))
        return;
    const bool customOp = IsCustomOpTechnology(type);
    // Operations get 631 to 640. Custom-op types get 631 to 670 instead, plus text parameters 1800
    // to 1809 from the CustomStr keys.
    SetCustomCaption(customOp ? 40 : 10, 630, "Custom", CustomCaptionPrefix);
    if (customOp)
        SetCustomCaption(10, 1799, "CustomStr", CustomStrCaptionPrefix);
    SetStandardCaptions();
    AddCustomParameters();
}

void clsCustomTechCaptions::SetCustomCaption(int16_t number, int16_t startparam,
                                             const std::string &IniEntry,
                                             const std::string &Default) {
    auto &technology = Obj(TechObj.get());
    const bool hide = CaptionGetInt("HideEmptyCaption", "0") == 1;
    for (int32_t i = 1; i <= number; ++i) {
        if (!hasParameter(technology, startparam + i))
            continue;
        auto parameter = parameterOf(technology, startparam + i);
        // Each existing parameter is shown first, so one hidden on an earlier pass reappears. For
        // example, i = 3 with no "Custom3" key and hiding off is captioned with the prefix and
        // "3".
        Obj(parameter).setHidden(false);
        const std::string caption = CaptionGetString(IniEntry + std::to_string(i), "");
        if (!caption.empty())
            parameter->setCaption(caption);
        else if (hide)
            parameter->setHidden(true);
        else
            parameter->setCaption(Default + std::to_string(i));
    }
}

void clsCustomTechCaptions::SetStandardCaptions() {
    auto &technology = Obj(TechObj.get());
    for (int32_t i = 1;; ++i) {
        // Keys run ChangeCaption1, 2, and so on up to the first empty or missing one, so a gap
        // ends the list. Each entry is "number,caption", e.g. "120,Feed". The entry is skipped
        // when the number is unreadable or outside 1 to 3999, the caption is empty, or the
        // technology lacks the parameter.
        std::string entry = CaptionGetString("ChangeCaption" + std::to_string(i), "");
        if (entry.empty())
            return;
        const auto number = fieldNumber(SplitFirst(entry, ","));
        const std::string caption = SplitFirst(entry, ",");
        if (!number || *number <= 0 || *number >= 4000 || caption.empty() ||
            !hasParameter(technology, *number))
            continue;
        Obj(parameterOf(technology, *number)).setCaption(caption);
    }
}

void clsCustomTechCaptions::AddCustomParameters() {
    auto &technology = Obj(TechObj.get());
    for (int32_t i = 1;; ++i) {
        // These are numbered like the ChangeCaption keys, and each is "code,kind,caption", e.g.
        // "4950,krvTechnologyCodeString,Note".
        std::string entry = CaptionGetString("AddCustom" + std::to_string(i), "");
        if (entry.empty())
            return;
        const auto code = fieldNumber(SplitFirst(entry, ","));
        const std::string kindName = SplitFirst(entry, ",");
        const std::string caption = SplitFirst(entry, ",");
        const AddedKind *kind = nullptr;
        for (const auto &k : kAddedKinds)
            if (kindName == k.name)
                kind = &k;
        if (!kind || !code || *code < kind->first || *code > kind->last || caption.empty())
            continue;
        korven::Ref<korven::ITechnologyParameter> parameter;
        // An existing parameter is only recaptioned and keeps its type, even when the entry names
        // another kind.
        if (hasParameter(technology, *code))
            parameter = parameterOf(technology, *code);
        else
            parameter = technology.Add(*code, kind->parameterType, caption);
        Obj(parameter).setCaption(caption);
    }
}

} // namespace olvek
