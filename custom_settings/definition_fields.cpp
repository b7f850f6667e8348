/*
 * Turns definition-file field text into numbers, CL types and unit defaults. It also resolves text
 * ids through gCustomLanguages in the host's current language.
 */
#include "custom_settings/definition_fields.h"

#include "custom_settings/custom_settings.h"
#include "korven/application.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/variant.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"

#include <cmath>

namespace olvek {

std::string RealToDefinitionText(double value) {
    std::string text = platform::realToPointText(value);
    // Drops the leading zero: "0.25" gives ".25", "-0.25" gives "-.25", and "10.5" stays as it is.
    if (text.starts_with("0."))
        return text.substr(1);
    if (text.starts_with("-0."))
        return "-" + text.substr(2);
    return text;
}

std::string TrimBlanks(const std::string &text) {
    return platform::trimmed(text);
}

std::string UpperText(const std::string &text) {
    return platform::upperText(text);
}

std::vector<std::string> SplitPieces(std::string field, const std::string &separator) {
    std::vector<std::string> pieces;
    // The field is taken by value, so the caller's text is left alone. An empty field gives no
    // pieces.
    while (!field.empty())
        pieces.push_back(SplitFirst(field, separator));
    return pieces;
}

bool DefinitionInteger(const std::string &text, const std::string &key, int16_t &result) {
    // A rounding failure leaves result unchanged and shows a message naming key and text.
    try {
        result = korven::roundToInteger(platform::parseFixedReal(text));
        return true;
    } catch (const korven::HostError &) {
        platform::MsgBox(key + " number out of range: " + text);
        return false;
    }
}

int16_t DefinitionValueInteger(const std::string &value) {
    const double number = platform::parseFixedReal(value);
    // A magnitude of 32768 or more gives 0, and 32767.5 up to 32768 clamps to 32767 so rounding
    // cannot overflow.
    if (std::fabs(number) >= 32768)
        return 0;
    if (number >= 32767.5)
        return 32767;
    return korven::roundToInteger(number);
}

int32_t ClTypeOfCode(const std::string &code) {
    // Accepts the digit, the name or the letter. Anything else gives 0, which makes ValueByClType
    // keep the current value.
    if (code == "1" || code == "Integer" || code == "I")
        return 1;
    if (code == "2" || code == "Real" || code == "R")
        return 2;
    if (code == "3" || code == "String" || code == "S")
        return 3;
    if (code == "4" || code == "OnOff" || code == "O" || code == "OO")
        return 4;
    return 0;
}

void SplitDefaults(const std::string &field, std::string &metric, std::string &inch) {
    // "5:0.2" gives metric "5" and inch "0.2". "5" gives "5" for both, ":0.2" gives "0.2" for
    // both, and in "1:2:3" the third part is ignored.
    const std::size_t first = field.find(':');
    metric = TrimBlanks(field.substr(0, first));
    inch.clear();
    if (first != std::string::npos) {
        const std::size_t second = field.find(':', first + 1);
        inch = TrimBlanks(field.substr(
            first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    }
    if (inch.empty())
        inch = metric;
    if (metric.empty())
        metric = inch;
}

std::string ValueByClType(int32_t clType, const std::string &text, const std::string &current) {
    switch (clType) {
    case 1:
    case 2:
        return CommaToDot(text);
    case 3:
    case 4:
        return TrimBlanks(text);
    default:
        return current;
    }
}

std::string DefaultByUnit(const std::string &metric, const std::string &inch) {
    // Without a host or document, or for a unit that is neither metric nor inch, the result is
    // empty.
    auto document = gHostApp ? gHostApp->ActiveDocument() : nullptr;
    if (!document)
        return {};
    switch (document->Unit()) {
    case korven::krvUnitMetric:
        return metric;
    case korven::krvUnitInch:
        return inch;
    default:
        return {};
    }
}

bool HasDefinitionText(int16_t id) {
    // Text ids are keyed as "L" and the number, so id 12 is "L12". The result is false while the
    // collection does not exist.
    return gCustomLanguages && gCustomLanguages->Contains("L" + std::to_string(id));
}

std::string DefinitionText(int16_t id) {
    if (!HasDefinitionText(id))
        return {};
    return gCustomLanguages->Item("L" + std::to_string(id))->CurLangStr();
}

} // namespace olvek
