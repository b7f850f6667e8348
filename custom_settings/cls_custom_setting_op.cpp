/*
 * Reads one OPSET definition field by field. Each step takes the next "|"-separated field off the
 * front of S, so the steps must run in the order parse calls them, and a field is taken even when
 * its content is ignored. Operation names are expanded through gOpLists into opNames_, the caption
 * and list ids must name loaded definition texts, and the defaults are normalised by CL type. The
 * first failing step ends the parse.
 */
#include "custom_settings/cls_custom_setting_op.h"

#include "custom_settings/custom_settings.h"
#include "custom_settings/definition_fields.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/public.h"

#include <algorithm>
#include <deque>
#include <set>

namespace olvek {

using enum eTypOfOpSet;

namespace {

constexpr const char *kKey = "OPSET";

struct KindWord {
    const char *word;
    eTypOfOpSet kind;
};

// "Custom" before "CustStr" is safe: neither begins with the other.
constexpr KindWord kKindWords[] = {
    {"Custom", eCustom}, {"CustStr", eCustomstr}, {"Caption", eCaption}, {"AddCust", eAddCl}};

} // namespace

bool clsCustomSettingOp::parse(std::string &S) {
    if (!parseKind(S) || !parseOperations(S) || !parseCaption(S) || !parseClType(S) ||
        !parseDefaults(S))
        return false;
    return parseListEntries(S);
}

bool clsCustomSettingOp::parseKind(std::string &S) {
    const std::string field = TrimBlanks(SplitFirst(S, "|"));
    // The field is a kind word followed directly by its number. For example, "AddCust4450" gives
    // eAddCl with custNum_ 4450, and it is refused when a setting CL4450 is already declared. A
    // field that starts with no kind word fails without a message.
    for (const auto &k : kKindWords) {
        const std::string word = k.word;
        if (!field.starts_with(word))
            continue;
        int16_t number = 0;
        if (!DefinitionInteger(field.substr(word.size()), kKey, number))
            return false;
        if (k.kind == eAddCl && gCustomSettings &&
            gCustomSettings->Contains("CL" + std::to_string(number))) {
            platform::MsgBox("CLcode already in use: " + field);
            return false;
        }
        custType_ = k.kind;
        custNum_ = number;
        return true;
    }
    return false;
}

bool clsCustomSettingOp::parseOperations(std::string &S) {
    // Each list is expanded once; a list met again among its own members is a cycle, reported
    // once, and adds nothing more.
    struct Pending {
        std::string name;
        std::vector<std::string> within; // the lists this name came from, outermost first
    };
    // Names are upper-cased and queued. An OPLIST name is replaced by its members, and any other
    // name is kept once, in first-seen order. Example: the field "a l1" with L1 = "B L1" gives A,
    // then B and L1. The second L1 already has L1 in its within, so the cycle is reported, and
    // since L1 is already expanded it adds nothing. The result is opNames_ {A, B}.
    std::deque<Pending> pending;
    for (auto &name : SplitPieces(TrimBlanks(SplitFirst(S, "|")), " "))
        pending.push_back({UpperText(name), {}});
    std::set<std::string> expanded, reported;
    while (!pending.empty()) {
        Pending next = std::move(pending.front());
        pending.pop_front();
        if (next.name.empty())
            continue;
        if (gOpLists && gOpLists->Contains(next.name)) {
            const bool cycle =
                std::find(next.within.begin(), next.within.end(), next.name) != next.within.end();
            if (cycle && reported.insert(next.name).second)
                platform::MsgBox("OPLIST cycle: " + next.name);
            // A list reached a second time by another path, with no cycle, is skipped as well, so
            // its members are never queued twice.
            if (!expanded.insert(next.name).second)
                continue;
            next.within.push_back(next.name);
            for (auto &member : SplitPieces(TrimBlanks(gOpLists->Item(next.name)), " "))
                pending.push_back({UpperText(member), next.within});
        } else if (std::find(opNames_.begin(), opNames_.end(), next.name) == opNames_.end()) {
            opNames_.push_back(next.name);
        }
    }
    if (opNames_.empty()) {
        platform::MsgBox(kindNumber() + " Group not defined ");
        return false;
    }
    return true;
}

bool clsCustomSettingOp::parseCaption(std::string &S) {
    const std::string field = CommaToDot(SplitFirst(S, "|"));
    int16_t id = 0;
    // Commas become dots before the number is read. The id must name a loaded definition text;
    // otherwise caption_ is set to -1.
    if (!DefinitionInteger(field, kKey, id))
        return false;
    if (!HasDefinitionText(id)) {
        caption_ = -1;
        platform::MsgBox(kindNumber() + " Caption not defined: " + std::to_string(id));
        return false;
    }
    caption_ = id;
    return true;
}

bool clsCustomSettingOp::parseClType(std::string &S) {
    // The field is always taken so that the later fields stay in place. Custom and CustStr
    // override it with codes 2 and 3, whatever it holds.
    std::string code = SplitFirst(S, "|");
    if (custType_ == eCustom)
        code = "2";
    else if (custType_ == eCustomstr)
        code = "3";
    clType_ = ClTypeOfCode(code);
    if (clType_ == 0) {
        platform::MsgBox(kindNumber() + " ClTyp not defined: 0");
        return false;
    }
    return true;
}

bool clsCustomSettingOp::parseDefaults(std::string &S) {
    std::string metric, inch;
    SplitDefaults(SplitFirst(S, "|"), metric, inch);
    // Both unit defaults are rewritten in place. CL type 1 keeps the integer, type 4 becomes "1"
    // for any non-zero number ("5" gives "1"), and type 2 is rewritten as a real. Other types keep
    // their text.
    for (std::string *value : {&metric, &inch}) {
        int16_t number = 0;
        switch (clType_) {
        case 1:
        case 4:
            if (!DefinitionInteger(CommaToDot(*value), kKey, number))
                return false;
            *value = clType_ == 1 ? std::to_string(number) : (number != 0 ? "1" : "0");
            break;
        case 2:
            *value = RealToDefinitionText(platform::parseFixedReal(CommaToDot(*value)));
            break;
        default:
            break;
        }
    }
    // Stored only after both values have passed, so a failure leaves the earlier defaults.
    metricDefault_ = metric;
    inchDefault_ = inch;
    return true;
}

bool clsCustomSettingOp::parseListEntries(std::string &S) {
    return addListIds(SplitPieces(SplitFirst(S, "|"), ","), kKey,
                      " OPSET Type: " + kindNumber() + "Text:" + std::to_string(caption_) +
                          " List not defined: ");
}

// Exact match: callers pass keys such as "12_3", "12", "TOOL" or "ALL".
bool clsCustomSettingOp::IsInOpList(const std::string &S) const {
    return std::find(opNames_.begin(), opNames_.end(), S) != opNames_.end();
}

std::string clsCustomSettingOp::Default() const {
    return DefaultByUnit(metricDefault_, inchDefault_);
}

} // namespace olvek
