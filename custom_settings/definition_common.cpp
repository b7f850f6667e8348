/*
 * Implements DefinitionCommon's lookups. Caption and list entries are text ids resolved through
 * DefinitionText in the current language. The value text is converted on each read.
 */
#include "custom_settings/definition_common.h"

#include "custom_settings/definition_fields.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"

namespace olvek {

std::string DefinitionCommon::CaptionStr() const {
    return DefinitionText(caption_);
}

std::string DefinitionCommon::ListItemStr(int16_t i) const {
    if (i < 1 || i > ListCount())
        return "-1";
    return DefinitionText(ListItem(i));
}

int16_t DefinitionCommon::ListItem(int16_t i) const {
    if (i < 1 || i > ListCount())
        return -1;
    // Entries count from 1, so entry i is stored at index i - 1.
    return listIds_[static_cast<std::size_t>(i - 1)];
}

bool DefinitionCommon::addListIds(const std::vector<std::string> &pieces, const std::string &key,
                                  const std::string &missing) {
    for (const auto &piece : pieces) {
        int16_t id = 0;
        // A number outside the 16-bit range stops the list, and ids appended from earlier pieces
        // stay in listIds_.
        if (!piece.empty() && !DefinitionInteger(piece, key, id))
            return false;
        if (!piece.empty() && HasDefinitionText(id))
            listIds_.push_back(id);
        else
            platform::MsgBox(missing + piece);
    }
    return true;
}

double DefinitionCommon::CSValueD() const {
    return platform::parseFixedReal(value_);
}

int16_t DefinitionCommon::CSValueI() const {
    return DefinitionValueInteger(value_);
}

bool DefinitionCommon::CSValueB() const {
    // Any nonzero number counts as true, "0.5" included.
    return CSValueD() != 0;
}

void DefinitionCommon::setCSValue(const std::string &value) {
    // The current value is passed so that an unset CL type keeps it.
    value_ = ValueByClType(clType_, value, value_);
}

} // namespace olvek
