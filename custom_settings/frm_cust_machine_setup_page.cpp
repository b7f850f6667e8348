// The group tree and the setting rows of the custom machine-setup dialog: which settings a page
// shows, how a row shows one, and how a choice or a typed value goes back into the setting.
#include "custom_settings/custom_settings.h"
#include "custom_settings/definition_fields.h"
#include "custom_settings/frm_cust_machine_setup.h"
#include "korven/constants.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/number_box.h"
#include "shell/public.h"
#include "shell/public_forms.h"
#include "shell/texts.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <vector>

namespace olvek {

using enum eTypOfValue;

namespace {

// Backspace passes the number filters so that a typed digit can still be deleted.
constexpr int16_t kKeyBackspace = 8;
// Numbers of the texts GetText shows when a key is refused in a whole-number box or a real box.
constexpr int32_t kIntegerCharactersText = 1796;
constexpr int32_t kRealCharactersText = 1797;
// A whole-number setting is stored as a 32-bit integer; a real one goes to the post as a length
// or value of the part and the machine, as the extended settings do.
constexpr NumberLimits kIntegerSettingLimits{-2147483648.0, 2147483647.0, true};
constexpr NumberLimits kRealSettingLimits = kCoordinateLimits;
constexpr double kRowsTop = 315;
constexpr double kRowPitch = 365;
// A fixed-text row shows no box, so its label takes the wide width and the box's room.
constexpr double kNarrowLabel = 2100;
constexpr double kWideLabel = 4000;

// A number a box took, as the setting keeps it: a whole one without decimals, a real one with a
// point as the post reads it.
std::string SettingNumberText(const clsCustomSetting &s, double value) {
    // A whole value goes through int64_t, which drops any fraction: 42.0 gives "42".
    if (s.ValueType() == eInt)
        return std::to_string(static_cast<int64_t>(value));
    return platform::realToPointText(value);
}

// Lists whose stored value is the text of an entry of the value list (ListNVItemStr), not the
// entry's position.
bool isNvList(eTypOfValue type) {
    return type == eListnv || type == eListms;
}

// An eList setting of this CL type keeps the entry's own text as its value, not the entry's
// position.
bool isStringCode(const clsCustomSetting &s) {
    return s.CLType() == korven::krvTechnologyCodeString;
}

// A fixed list setting always shows its default entry.
void TakeFixedDefault(clsCustomSetting &s) {
    // Writes the default into the setting itself, so the matching that follows compares against
    // the default.
    if (s.isFixed())
        s.setCSValue(s.DefaultValue());
}

// Sub-group number -> the last setting in collection order whose master groups hold it.
using MasterIndex = std::unordered_map<int16_t, std::shared_ptr<clsCustomSetting>>;

// Built once per page, so each row's check finds its master without scanning the collection again.
// A later setting overwrites an earlier one for the same sub-group, the rule GetMaster keeps. With
// no settings the map is empty and every sub-group setting is hidden.
MasterIndex IndexMasters() {
    MasterIndex masters;
    if (!gCustomSettings)
        return masters;
    for (auto &item : *gCustomSettings)
        for (int16_t i = 1; i <= item->MasterGroupCount(); ++i)
            masters[item->GetMasterGroup(i)] = item;
    return masters;
}

bool IsShown(clsCustomSetting &s, const MasterIndex &masters,
             std::set<const clsCustomSetting *> &visited) {
    // A setting already met on this walk means the masters form a cycle, so the walk stops with
    // hidden instead of recursing forever.
    if (!visited.insert(&s).second)
        return false;
    auto found = masters.find(s.CSsubgroup());
    if (found == masters.end())
        return false;
    clsCustomSetting &m = *found->second;
    // Entry position from 1: a master at index 1 gives pos 2 and so selects its second master
    // group.
    int16_t pos = static_cast<int16_t>(GetIndexOfMaster(m) + 1);
    if (m.MasterGroupCount() == 1)
        pos = pos == 1 ? -1 : 1;
    if (m.GetMasterGroup(pos) != s.CSsubgroup())
        return false;
    // The master must itself be shown, so the walk goes on up until it reaches a master without a
    // sub-group.
    return !m.hasSubGroup() || IsShown(m, masters, visited);
}

} // namespace

// Scans every setting, so a later master overrides an earlier one, as IndexMasters does.
std::shared_ptr<clsCustomSetting> GetMaster(int16_t subgroup) {
    std::shared_ptr<clsCustomSetting> master;
    if (!gCustomSettings)
        return master;
    for (auto &item : *gCustomSettings)
        for (int16_t i = 1; i <= item->MasterGroupCount(); ++i)
            if (item->GetMasterGroup(i) == subgroup)
                master = item;
    return master;
}

// An empty list returns 0 before any fixed default is taken. A string-code eList matches entry
// texts, the last match winning. Another eList uses its stored index only within 0..ListCount-1,
// so index 5 in a three-entry list gives 0. Text and number types return CSValueI unchecked.
int16_t GetIndexOfMaster(clsCustomSetting &m) {
    int16_t result = 0;
    switch (m.ValueType()) {
    case eList:
        if (m.ListCount() == 0)
            break;
        TakeFixedDefault(m);
        if (isStringCode(m)) {
            for (int16_t j = 1; j <= m.ListCount(); ++j)
                if (m.ListItemStr(j) == m.CSValue())
                    result = static_cast<int16_t>(j - 1);
        } else if (m.CSValueI() >= 0 && m.CSValueI() < m.ListCount()) {
            result = m.CSValueI();
        }
        break;
    case eListnv:
    case eListms:
        if (m.ListCount() == 0)
            break;
        TakeFixedDefault(m);
        for (int16_t j = 1; j <= m.ListNVCount(); ++j)
            if (m.ListNVItemStr(j) == m.CSValue())
                result = static_cast<int16_t>(j - 1);
        break;
    case eText:
    case eFixedText:
    case eInt:
    case eReal:
        result = m.CSValueI();
        break;
    default:
        break;
    }
    return result;
}

bool CheckCSForOutput(clsCustomSetting &s) {
    // Builds a fresh master index on each call; ShowGroupPage shares one index across a whole
    // page.
    std::set<const clsCustomSetting *> visited;
    return IsShown(s, IndexMasters(), visited);
}

void frm_CustMachineSetup::FillGroupTree() {
    TViewGroup.setIndentation(250);
    TViewGroup.setLineStyle(platform::TreeView::tvwRootLines);
    TViewGroup.setLabelEdit(platform::TreeView::tvwManual);
    TViewGroup.clearNodes();
    if (!gCustomGroups)
        return;
    std::vector<clsLanguage *> children;
    // Groups with parent 0 become roots at once, and those with a positive parent wait for the
    // placing rounds. A group with a negative parent gets no node.
    for (auto &group : *gCustomGroups) {
        if (group->Parent() == 0)
            TViewGroup.addNode("", platform::TreeView::tvwLast, group->GroupS(),
                               group->CurLangStr());
        else if (group->Parent() > 0)
            children.push_back(group.get());
    }
    // A child may come before its parent in the definitions: place what can be placed until a
    // round places nothing; a child whose parent never gets a node is left out.
    for (bool placed = true; placed && !children.empty();) {
        placed = false;
        // erase_if visits the entries in order, so a child whose parent was placed earlier in the
        // same round is placed in that round too.
        std::erase_if(children, [&](clsLanguage *group) {
            if (!TViewGroup.findNode(group->ParentS()))
                return false;
            TViewGroup.addNode(group->ParentS(), platform::TreeView::tvwChild, group->GroupS(),
                               group->CurLangStr());
            placed = true;
            return true;
        });
    }
    if (TViewGroup.NodeCount() > 0) {
        const std::string first = TViewGroup.Roots().front()->Key;
        TViewGroup.setSelectedItem(first);
        TViewGroup.EnsureVisible(first);
    }
}

void frm_CustMachineSetup::ShowGroupPage() {
    // A call while a page is being built, as a stored list choice that switches a sub-group can
    // make, only asks for one more build.
    if (building_) {
        rebuildAsked_ = true;
        return;
    }
    // At most two builds: a request during the second build is not honoured, so master changes
    // made while rows are built cannot loop.
    for (int round = 0; round < 2; ++round) {
        rebuildAsked_ = false;
        const platform::TreeView::Node *node = TViewGroup.SelectedItem();
        if (TViewGroup.NodeCount() == 0 || !node)
            return;
        // The node key without its first character, read as a number and rounded half to even, so
        // a key "x12" gives group 12.
        const double group =
            platform::roundHalfEven(platform::parseFixedReal(node->Key.substr(1)), 0);
        ClearSettingRows();
        frame_CustSet.setCaption(node->Text);
        if (!gCustomSettings)
            return;
        building_ = true;
        try {
            const MasterIndex masters = IndexMasters();
            int16_t row = 0;
            for (auto &item : *gCustomSettings) {
                // Groups compare as numbers, so a setting of group "07" belongs on the page of
                // group 7.
                if (platform::parseFixedReal(item->Group()) != group)
                    continue;
                std::set<const clsCustomSetting *> visited;
                // Settings without a sub-group are always listed.
                if (item->hasSubGroup() && !IsShown(*item, masters, visited))
                    continue;
                // The row is counted before the check, so the twelfth shown setting brings the
                // message and ends the page with eleven rows built.
                if (++row > kSettingRows) {
                    platform::MsgBox(" Too many Settings for Group:" + node->Text);
                    break;
                }
                ShowSettingRow(row, *item);
            }
        } catch (...) {
            // Clears the flag before rethrowing, so that a later call builds the page instead of
            // only asking for a rebuild.
            building_ = false;
            throw;
        }
        building_ = false;
        if (!rebuildAsked_)
            return;
    }
}

void frm_CustMachineSetup::ClearSettingRows() {
    // Each list is emptied so that the next build does not add its entries after the old ones.
    // Each box is enabled again because only text-type rows set that state.
    for (int16_t i = 1; i <= kSettingRows; ++i) {
        CuSetName(i).setCaption("");
        CuSetName(i).setVisible(false);
        CuSet_txt(i).setText("");
        CuSet_txt(i).setEnabled(true);
        CuSet_txt(i).setVisible(false);
        cmb_CSet(i).setVisible(false);
        cmb_CSet(i).Clear();
    }
}

void frm_CustMachineSetup::SelectListEntry(int16_t row, int32_t entry) {
    cmb_CSet(row).setListIndex(entry);
}

void frm_CustMachineSetup::ShowSettingRow(int16_t row, clsCustomSetting &s) {
    platform::Label &label = CuSetName(row);
    platform::TextBox &box = CuSet_txt(row);
    platform::ComboBox &list = cmb_CSet(row);
    label.setToolTipText(s.TooltipStr());
    switch (s.ValueType()) {
    case eInt:
    case eReal:
    case eText:
    case eFixedText: {
        const bool fixedText = s.ValueType() == eFixedText;
        label.setCaption(s.CaptionStr());
        label.setVisible(true);
        label.setWidth(fixedText ? kWideLabel : kNarrowLabel);
        // The Tag is the setting's CustType, the key SettingOf looks the setting up by when the
        // row's control raises an event.
        box.setTag(s.CustType());
        box.setText(s.CSValue());
        box.setVisible(!fixedText);
        // A fixed setting is shown, but its box cannot be typed into.
        box.setEnabled(!s.isFixed());
        break;
    }
    case eList:
    case eListnv:
    case eListms: {
        label.setCaption(s.CaptionStr());
        label.setVisible(true);
        label.setWidth(kNarrowLabel);
        list.setEnabled(!s.isFixed());
        // An empty list leaves a row with a label only: the list stays hidden and gets no Tag.
        if (s.ListCount() <= 0)
            break;
        list.setVisible(true);
        list.setTag(s.CustType());
        for (int16_t i = 1; i <= s.ListCount(); ++i)
            list.AddItem(s.ListItemStr(i));
        FitComboDropWidth(list);
        TakeFixedDefault(s);
        // Each selection stores the entry at once, as a choice of it would.
        if (s.ValueType() == eList && isStringCode(s)) {
            // Each matching entry is selected in turn, so the last match stays selected.
            for (int32_t j = 0; j < list.ListCount(); ++j)
                if (list.List(j) == s.CSValue())
                    SelectListEntry(row, j);
        } else if (s.ValueType() == eList) {
            const int16_t k = s.CSValueI();
            if (k >= 0 && k < list.ListCount())
                SelectListEntry(row, k);
        } else {
            // Value entry j is shown at list position j-1, so it is selected only when the list
            // has that many entries.
            for (int16_t j = 1; j <= s.ListNVCount(); ++j)
                if (s.ListNVItemStr(j) == s.CSValue() && j - 1 < list.ListCount())
                    SelectListEntry(row, j - 1);
        }
        break;
    }
    default:
        break;
    }
}

std::shared_ptr<clsCustomSetting>
frm_CustMachineSetup::SettingOf(const platform::Control &control) const {
    // An empty or unknown Tag gives null, so events from a row without a setting do nothing.
    if (!gCustomSettings || control.Tag().empty() || !gCustomSettings->Contains(control.Tag()))
        return nullptr;
    return gCustomSettings->Item(control.Tag());
}

// A choice is stored by the rule that selects an entry when the row is built, so that showing a
// value never changes it; a list without a selection keeps its value.
void frm_CustMachineSetup::StoreListChoice(int16_t index, bool chosen) {
    const platform::ComboBox &list = cmb_CSet(index);
    auto setting = SettingOf(list);
    if (!setting)
        return;
    clsCustomSetting &s = *setting;
    const int32_t k = list.ListIndex();
    if (k < 0)
        return;
    // Keys are compared in upper case. A key that starts with none of MSS, MST or CL stores
    // nothing.
    const std::string key = UpperText(s.CustType());
    const bool mss = key.starts_with("MSS");
    const bool textKey = key.starts_with("MST") || key.starts_with("CL");
    if (!mss && !textKey)
        return;
    enum class Rule { Value, Index, Text } rule;
    // For an MSS key, an eListnv stores the entry's value and any other list stores its position.
    // For MST and CL keys, a string code stores the value for an NV list and the entry text
    // otherwise, and a CL eListnv stores the value. Every remaining case stores the position, e.g.
    // "2" for the third entry.
    if (mss)
        rule = s.ValueType() == eListnv ? Rule::Value : Rule::Index;
    else if (isStringCode(s))
        rule = isNvList(s.ValueType()) ? Rule::Value : Rule::Text;
    else if (key.starts_with("CL") && s.ValueType() == eListnv)
        rule = Rule::Value;
    else
        rule = Rule::Index;

    const std::string before = s.CSValue();
    const int16_t beforeIndex = s.CSValueI();
    bool changed = false;
    switch (rule) {
    case Rule::Value: {
        // The list position counts from 0 and the value list from 1, hence k + 1.
        const std::string value = s.ListNVItemStr(static_cast<int16_t>(k + 1));
        changed = value != before;
        s.setCSValue(value);
        break;
    }
    case Rule::Index:
        changed = k != beforeIndex;
        s.setCSValue(std::to_string(k));
        break;
    case Rule::Text:
        changed = list.Text() != before;
        s.setCSValue(list.Text());
        break;
    }
    // Only a click that changes a master's value rebuilds the page, since it may switch which
    // sub-group settings are shown.
    if (chosen && changed && s.MasterGroupCount() > 0)
        ShowGroupPage();
}

void frm_CustMachineSetup::cmb_CSet_Click(int16_t index) {
    StoreListChoice(index, true);
}

void frm_CustMachineSetup::cmb_CSet_Validate(int16_t index) {
    StoreListChoice(index, false);
}

void frm_CustMachineSetup::CuSet_txt_KeyPress(int16_t index, int16_t &KeyAscii) {
    auto setting = SettingOf(CuSet_txt(index));
    if (!setting)
        return;
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    const bool passes = digit || KeyAscii == '+' || KeyAscii == '-' || KeyAscii == kKeyBackspace;
    int32_t refusedText = 0;
    // Whole numbers take digits, signs and Backspace, and reals also take a point, a typed comma
    // becoming one. Text types pass every key.
    switch (setting->ValueType()) {
    case eInt:
        if (!passes)
            refusedText = kIntegerCharactersText;
        break;
    case eReal:
        if (KeyAscii == ',')
            KeyAscii = '.';
        else if (!passes && KeyAscii != '.')
            refusedText = kRealCharactersText;
        break;
    default:
        break;
    }
    if (!refusedText)
        return;
    // A character left out without a word changes the number ("1e400" would read 1400); control
    // keys type nothing and go silently.
    if (KeyAscii >= ' ')
        platform::MsgBox(CuSetName(index).Caption() + ": " + GetText(refusedText),
                         platform::vbOKOnly);
    // KeyAscii 0 drops the key.
    KeyAscii = 0;
}

bool frm_CustMachineSetup::CuSet_txt_Validate(int16_t index) {
    auto setting = SettingOf(CuSet_txt(index));
    // A box without a setting stores nothing and passes.
    if (!setting)
        return true;
    const std::string &text = CuSet_txt(index).Text();
    const auto type = setting->ValueType();
    if (type == eInt || type == eReal) {
        const NumberLimits limits = type == eInt ? kIntegerSettingLimits : kRealSettingLimits;
        const auto value = NumberWithin(text, limits);
        if (!value) {
            platform::MsgBox(NumberLimitsText(CuSetName(index).Caption(), limits),
                             platform::vbOKOnly);
            return false;
        }
        // The number read, not the text around it (" 50 ", "+3", "010", "1e-400").
        setting->setCSValue(SettingNumberText(*setting, *value));
        return true;
    }
    // A text setting stores the box text as typed, blanks included.
    setting->setCSValue(text);
    return true;
}

// Checks the stored value of every number setting, including those on pages not shown now. Only
// the first failure is told, with its stored text in brackets.
bool frm_CustMachineSetup::StoredNumbersValid() {
    if (!gCustomSettings)
        return true;
    for (auto &item : *gCustomSettings) {
        const auto type = item->ValueType();
        if (type != eInt && type != eReal)
            continue;
        const NumberLimits limits = type == eInt ? kIntegerSettingLimits : kRealSettingLimits;
        if (NumberWithin(item->CSValue(), limits))
            continue;
        platform::MsgBox(NumberLimitsText(item->CaptionStr(), limits) + " (" + item->CSValue() +
                             ")",
                         platform::vbOKOnly);
        return false;
    }
    return true;
}

} // namespace olvek
