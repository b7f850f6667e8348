#pragma once
// One per-operation definition ("OPSET" block): for the operations it names, the caption of a
// custom parameter of the technology page, a new caption of a host parameter, or a parameter
// with a CL code that is added where it is missing.
#include "custom_settings/definition_common.h"

#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

enum class eTypOfOpSet : int16_t {
    eUnknown = 0,
    eCustom = 1,
    eCustomstr = 2,
    eCaption = 3,
    eAddCl = 4,
};

class clsCustomSettingOp : public DefinitionCommon {
public:
    // Reads the OPSET line (the block after its key); False when the definition is unusable.
    // Every problem is shown at once.
    bool parse(std::string &S);
    eTypOfOpSet CustType() const { return custType_; }
    int16_t CustNum() const { return custNum_; }
    int16_t OpListCount() const { return static_cast<int16_t>(opNames_.size()); }
    bool IsSingleOp() const { return !opNames_.empty(); }
    // True when S is one of the operation names exactly (they are upper case).
    bool IsInOpList(const std::string &S) const;
    // By the active document's unit: metric, inch, else empty.
    std::string Default() const;
    // As stored, not trimmed.
    const std::string &CSValue() const { return value_; }
    const std::vector<std::string> &OpNames() const { return opNames_; }

private:
    bool parseKind(std::string &S);
    bool parseOperations(std::string &S);
    bool parseCaption(std::string &S);
    bool parseClType(std::string &S);
    bool parseDefaults(std::string &S);
    bool parseListEntries(std::string &S);
    std::string kindNumber() const { return std::to_string(static_cast<int>(custType_)); }

    eTypOfOpSet custType_ = eTypOfOpSet::eUnknown;
    int16_t custNum_ = 0;
    std::vector<std::string> opNames_;
};

} // namespace olvek
