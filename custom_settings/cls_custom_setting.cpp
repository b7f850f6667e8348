/*
 * Parses one definition line of a custom setting into its value type, class type, group, caption,
 * defaults and, for lists, its entries and values, and serves the parsed data back. parse runs the
 * field parsers in a fixed order, each taking its field off the front of S at the "|" separators,
 * and stops at the first one that fails. Problems are shown in a message box that starts with
 * custType_, so setCustType should come before parse. After a successful parse value_ holds the
 * default, which DefaultValue turns into a list entry or value where the type needs one.
 * SetCSValueFromList can later set value_ from free text, and in EMS mode Default returns value_
 * instead of the unit-dependent default.
 */
#include "custom_settings/cls_custom_setting.h"

#include "custom_settings/custom_settings.h"
#include "custom_settings/definition_fields.h"
#include "korven/constants.h"
#include "korven/variant.h"
#include "platform/codepage.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/public.h"

#include <algorithm>
#include <cmath>

namespace olvek {

using enum eTypOfValue;

namespace {

// One accepted spelling of a value type; fixed marks the spellings that set fixed_.
struct ValueTypeCode {
    const char *code;
    eTypOfValue type;
    bool fixed;
};

// Each type has a number, an enum-style name and a letter code, plus a fixed form of each (the
// number plus 10, or F appended); eListms has no fixed form. Matching is exact and case-sensitive,
// and no spelling occurs twice.
constexpr ValueTypeCode kValueTypeCodes[] = {
    {"1", eInt, false},
    {"eInt", eInt, false},
    {"I", eInt, false},
    {"11", eInt, true},
    {"eIntF", eInt, true},
    {"IF", eInt, true},
    {"2", eReal, false},
    {"eReal", eReal, false},
    {"R", eReal, false},
    {"12", eReal, true},
    {"eRealF", eReal, true},
    {"RF", eReal, true},
    {"3", eText, false},
    {"eText", eText, false},
    {"T", eText, false},
    {"13", eText, true},
    {"eTextF", eText, true},
    {"TF", eText, true},
    {"4", eList, false},
    {"eList", eList, false},
    {"L", eList, false},
    {"14", eList, true},
    {"eListF", eList, true},
    {"LF", eList, true},
    {"5", eFixedText, false},
    {"eFixedText", eFixedText, false},
    {"FT", eFixedText, false},
    {"15", eFixedText, true},
    {"eFixedTextF", eFixedText, true},
    {"FTF", eFixedText, true},
    {"6", eListnv, false},
    {"eListNV", eListnv, false},
    {"LNV", eListnv, false},
    {"16", eListnv, true},
    {"eListNVF", eListnv, true},
    {"LNVF", eListnv, true},
    {"7", eListms, false},
    {"eListMS", eListms, false},
    {"LMS", eListms, false},
};

bool isListType(eTypOfValue type) {
    return type == eList || type == eListnv || type == eListms;
}

// The blank-separated words of text.
std::vector<std::string> wordsOf(const std::string &text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        // Runs of blanks are skipped, so "  A  B" gives A and B with no empty words; only the
        // space character separates words.
        const std::size_t start = text.find_first_not_of(' ', at);
        if (start == std::string::npos)
            break;
        const std::size_t end = std::min(text.find(' ', start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

} // namespace

void clsCustomSetting::show(const std::string &problem, const std::string &value) const {
    platform::MsgBox(custType_ + problem + value);
}

bool clsCustomSetting::toInteger(const std::string &field, int16_t &result) const {
    return DefinitionInteger(field, custType_, result);
}

bool clsCustomSetting::SetClassForEMS(bool isString) {
    // Strings become text with class type 3 and everything else real with class type 2; emsMode_
    // makes Default return value_.
    valueType_ = isString ? eText : eReal;
    clType_ = isString ? 3 : 2;
    emsMode_ = true;
    return false;
}

bool clsCustomSetting::parse(std::string &S) {
    // The short-circuit order matters: each parser expects S to begin with its own field.
    if (!parseValueType(S) || !parseClType(S) || !parseGroup(S) || !parseCaption(S) ||
        !parseDefaults(S))
        return false;
    // Only list types carry an entries field, and only eListnv and eListms carry a values field
    // after it.
    if (isListType(valueType_) && !parseListEntries(S))
        return false;
    if ((valueType_ == eListnv || valueType_ == eListms) && !parseListValues(S))
        return false;
    // A list's value is its entry's from the start, so that an untouched list shows its
    // default entry and stores what that entry writes.
    value_ = DefaultValue();
    return true;
}

bool clsCustomSetting::parseValueType(std::string &S) {
    std::string field = SplitFirst(S, "|");
    // Worked: a field "L, 5, 7" gives eList with master groups 5 and 7; empty pieces are skipped,
    // and for types other than lists the pieces after the code are ignored.
    const std::string code = TrimBlanks(SplitFirst(field, ","));
    const ValueTypeCode *found = nullptr;
    for (const auto &c : kValueTypeCodes)
        if (code == c.code)
            found = &c;
    if (!found) {
        valueType_ = eUnknown;
        show(" SetupTyp not defined: ", "0");
        return false;
    }
    valueType_ = found->type;
    fixed_ = found->fixed;
    if (isListType(valueType_)) {
        for (const auto &piece : SplitPieces(field, ",")) {
            const std::string group = TrimBlanks(piece);
            if (group.empty())
                continue;
            int16_t number = 0;
            if (!toInteger(group, number))
                return false;
            masterGroups_.push_back(number);
        }
    }
    return true;
}

bool clsCustomSetting::parseClType(std::string &S) {
    clType_ = ClTypeOfCode(SplitFirst(S, "|"));
    if (clType_ == 0) {
        show(" ClTyp not defined: ", "0");
        return false;
    }
    return true;
}

bool clsCustomSetting::parseGroup(std::string &S) {
    std::string field = SplitFirst(S, "|");
    int16_t group = 0, subgroup = 0;
    if (!toInteger(SplitFirst(field, ","), group) || !toInteger(field, subgroup))
        return false;
    // The group must be known as "G" plus its number, so group 4 looks for "G4"; without
    // gCustomGroups every group fails.
    if (!gCustomGroups || !gCustomGroups->Contains("G" + std::to_string(group))) {
        group_ = -1;
        show(" Group not defined: ", std::to_string(group));
        return false;
    }
    group_ = group;
    subgroup_ = subgroup;
    return true;
}

bool clsCustomSetting::parseCaption(std::string &S) {
    std::string field = SplitFirst(S, "|");
    int16_t caption = 0, tooltip = 0;
    if (!toInteger(SplitFirst(field, ","), caption))
        return false;
    // A third member is reported but does not fail the field; the tooltip then stays 0, which
    // means none.
    if (field.find(',') != std::string::npos)
        platform::MsgBox("Error, too many Caption member in :" + custType_);
    else if (!toInteger(field, tooltip))
        return false;
    // A missing caption does not stop the tooltip check, so both problems are shown in one pass.
    bool found = true;
    if (HasDefinitionText(caption)) {
        caption_ = caption;
    } else {
        caption_ = -1;
        show(" Caption not defined: ", std::to_string(caption));
        found = false;
    }
    if (tooltip > 0) {
        if (HasDefinitionText(tooltip)) {
            tooltip_ = tooltip;
        } else {
            tooltip_ = -1;
            show(" ToolTip not defined: ", std::to_string(tooltip));
            found = false;
        }
    }
    return found;
}

bool clsCustomSetting::parseDefaults(std::string &S) {
    std::string metric, inch;
    SplitDefaults(SplitFirst(S, "|"), metric, inch);
    auto asInteger = [&](std::string &value) {
        int16_t number = 0;
        // Commas are read as decimal points before the conversion, and the stored default is the
        // integer written back as text.
        if (!toInteger(CommaToDot(value), number))
            return false;
        value = std::to_string(number);
        return true;
    };
    switch (valueType_) {
    case eInt:
        if (!asInteger(metric) || !asInteger(inch))
            return false;
        break;
    case eReal:
        // Real defaults are parsed and written back in the definition text form.
        metric = RealToDefinitionText(platform::parseFixedReal(CommaToDot(metric)));
        inch = RealToDefinitionText(platform::parseFixedReal(CommaToDot(inch)));
        break;
    case eList:
    case eListnv:
    case eListms: {
        double number = 0;
        // A list default must first read as a number at all, which has its own message, and then
        // as an integer; it is the 0-based entry index that defaultInList checks.
        if (!korven::parseNumber(CommaToDot(metric), number) ||
            !korven::parseNumber(CommaToDot(inch), number)) {
            show(" Default of list has to be a number: ", metric + " " + inch);
            return false;
        }
        if (!asInteger(metric) || !asInteger(inch))
            return false;
        break;
    }
    // Text defaults are stored as given.
    default:
        break;
    }
    metricDefault_ = metric;
    inchDefault_ = inch;
    return true;
}

bool clsCustomSetting::parseListEntries(std::string &S) {
    std::string field = SplitFirst(S, "|");
    std::vector<std::string> pieces;
    // Entries are the comma pieces of the field, except for a plain eList whose field has no
    // comma: then this field and every remaining "|" field of S become one entry each, and S is
    // used up.
    if (field.find(',') != std::string::npos || valueType_ != eList) {
        pieces = SplitPieces(field, ",");
    } else if (!field.empty() || !S.empty()) {
        pieces.push_back(field);
        for (auto &piece : SplitPieces(S, "|"))
            pieces.push_back(std::move(piece));
        S.clear();
    }
    if (!addListIds(pieces, custType_, custType_ + " List not defined: "))
        return false;
    return defaultInList();
}

bool clsCustomSetting::parseListValues(std::string &S) {
    std::size_t counted = 0;
    for (const auto &piece : SplitPieces(SplitFirst(S, "|"), ",")) {
        // Empty pieces are not counted, and pieces beyond the number of list ids are reported and
        // dropped without failing; with three ids, "a,,b,c,d" keeps a, b and c and reports the
        // empty piece and d.
        if (!piece.empty() && ++counted <= listIds_.size())
            listValues_.push_back(piece);
        else
            show(" List not defined for value: ", piece);
    }
    // Anything left in S after the values is discarded.
    S.clear();
    return defaultInList();
}

bool clsCustomSetting::defaultInList() const {
    const double n = platform::parseFixedReal(metricDefault_);
    // Only the metric default is checked: it must be a whole number from 0 to the entry count
    // minus one, so with three entries "2" passes and "3" fails.
    if (n >= 0 && n < static_cast<double>(listIds_.size()) && n == std::floor(n))
        return true;
    show(" List out of range: ", metricDefault_);
    return false;
}

std::string clsCustomSetting::ListNVItemStr(int16_t i) const {
    // Positions count from 1; outside 1..ListNVCount() the result is empty.
    if (i < 1 || i > ListNVCount())
        return {};
    return listValues_[static_cast<std::size_t>(i - 1)];
}

void clsCustomSetting::SetCSValueFromList(const std::string &sList) {
    // A value counts when it stands in the text as a word of its own; only when none does, a
    // value that occurs anywhere in it (G10 names 10).
    const std::string text = UpperText(sList);
    const auto words = wordsOf(text);
    const std::string *whole = nullptr;
    const std::string *inside = nullptr;
    // For each kind of match the last matching value in listValues_ wins; with no match value_ is
    // left as it was. Worked: values G1 and G10 with the text "X G10" give G10 as a whole word,
    // while G1 only occurs inside it.
    for (const auto &value : listValues_) {
        const std::string upper = UpperText(value);
        if (std::find(words.begin(), words.end(), upper) != words.end())
            whole = &value;
        if (text.find(upper) != std::string::npos)
            inside = &value;
    }
    if (whole)
        value_ = *whole;
    else if (inside)
        value_ = *inside;
}

std::string clsCustomSetting::Default() const {
    if (emsMode_)
        return value_;
    return DefaultByUnit(metricDefault_, inchDefault_);
}

std::string clsCustomSetting::DefaultValue() const {
    // A string-coded plain list stores the entry text, eListnv and eListms store the value at the
    // default's position, and every other type stores the default as it is.
    if (valueType_ == eList && clType_ == korven::krvTechnologyCodeString)
        return ListItemStr(DefaultPosition(*this));
    if (valueType_ == eListnv || valueType_ == eListms)
        return ListNVItemStr(DefaultPosition(*this));
    return Default();
}

int16_t DefaultPosition(const clsCustomSetting &s) {
    // The stored default is a 0-based index, so adding 1 gives the 1-based position the item
    // lookups take; default "0" gives position 1, the first entry, and the result is clamped to
    // the int16_t range.
    const int32_t position = DefinitionValueInteger(s.Default()) + 1;
    return static_cast<int16_t>(std::clamp<int32_t>(position, -32768, 32767));
}

std::string clsCustomSetting::TooltipStr() const {
    return tooltip_ > 0 ? DefinitionText(tooltip_) : std::string();
}

void clsCustomSetting::setCustType(const std::string &value) {
    custType_ = TrimBlanks(value);
}

std::string clsCustomSetting::CSValue() const {
    return TrimBlanks(value_);
}

int16_t clsCustomSetting::GetMasterGroup(int16_t i) const {
    // Master groups count from 1; outside 1..MasterGroupCount() the result is -1.
    if (i < 1 || i > MasterGroupCount())
        return -1;
    return masterGroups_[static_cast<std::size_t>(i - 1)];
}

} // namespace olvek
