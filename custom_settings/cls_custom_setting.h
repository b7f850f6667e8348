#pragma once
// One custom setting that the post processor declares: a machine-setup number (MSS), text
// (MST, or one word of it: MST3_1), a fixed-text line of the settings dialog (FT) or a CL code
// (CL4444); its definition and its current value as text.
#include "custom_settings/definition_common.h"

#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

enum class eTypOfValue : int16_t {
    eUnknown = 0,
    eInt = 1,
    eReal = 2,
    eText = 3,
    eList = 4,
    eFixedText = 5,
    eListnv = 6,
    eListms = 7,
};

class clsCustomSetting : public DefinitionCommon {
public:
    bool hasSubGroup() const { return subgroup_ != 0; }
    // Makes the setting a plain text (isString) or real number whose default is its own value.
    bool SetClassForEMS(bool isString);
    // Reads the setting line (the block after its key); False when the setting is unusable.
    // Every problem is shown at once.
    bool parse(std::string &S);

    eTypOfValue ValueType() const { return valueType_; }
    int16_t ListNVCount() const { return static_cast<int16_t>(listValues_.size()); }
    // Entry value i counted from 1; empty when there is none.
    std::string ListNVItemStr(int16_t i) const;
    // Takes the entry value that sList names; see the definition.
    void SetCSValueFromList(const std::string &sList);
    // By the active document's unit (metric, inch, else empty); its own value in EMS mode.
    std::string Default() const;
    // The value the default stands for: of a list, the entry at the default's position (its
    // text for a String list, its own value for a list with entry values; a plain list's value
    // is the position itself); of any other setting, Default.
    std::string DefaultValue() const;
    int16_t Tooltip() const { return tooltip_; }
    std::string TooltipStr() const;
    std::string Group() const { return std::to_string(group_); }
    const std::string &CustType() const { return custType_; }
    void setCustType(const std::string &value);
    // Trimmed.
    std::string CSValue() const;
    int16_t CSsubgroup() const { return subgroup_; }
    // Master group i counted from 1; -1 when there is none.
    int16_t GetMasterGroup(int16_t i) const;
    int16_t MasterGroupCount() const { return static_cast<int16_t>(masterGroups_.size()); }
    bool isFixed() const { return fixed_; }
    bool EmsMode() const { return emsMode_; }

private:
    bool parseValueType(std::string &S);
    bool parseClType(std::string &S);
    bool parseGroup(std::string &S);
    bool parseCaption(std::string &S);
    bool parseDefaults(std::string &S);
    bool parseListEntries(std::string &S);
    bool parseListValues(std::string &S);
    bool defaultInList() const;
    // The field's leading number as a 16-bit integer; False after the out-of-range message.
    bool toInteger(const std::string &field, int16_t &result) const;
    void show(const std::string &problem, const std::string &value) const;

    std::string custType_;
    eTypOfValue valueType_ = eTypOfValue::eUnknown;
    int16_t group_ = 0;
    int16_t subgroup_ = 0;
    int16_t tooltip_ = 0;
    std::vector<std::string> listValues_;
    std::vector<int16_t> masterGroups_;
    bool fixed_ = false;
    bool emsMode_ = false;
};

// The list position (from 1) that a list setting's default names.
int16_t DefaultPosition(const clsCustomSetting &s);

} // namespace olvek
