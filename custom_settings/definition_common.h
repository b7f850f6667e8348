#pragma once
// What a custom setting and a per-operation setting share: the CL type that decides how a new
// value is stored, the value as text, the caption and list entries as text ids, and the two
// defaults.
#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

class DefinitionCommon {
public:
    int32_t CLType() const { return clType_; }
    int16_t Caption() const { return caption_; }
    // Empty when the caption id names no text.
    std::string CaptionStr() const;
    // Entry i counted from 1: its text in the current language ("-1" when there is none), its
    // text id (-1 when there is none).
    std::string ListItemStr(int16_t i) const;
    int16_t ListItem(int16_t i) const;
    int16_t ListCount() const { return static_cast<int16_t>(listIds_.size()); }
    // The value's leading number; as a 16-bit integer 0 when it is 32768 or more in absolute
    // value and 32767 where rounding would pass the range; not 0.
    double CSValueD() const;
    int16_t CSValueI() const;
    bool CSValueB() const;
    // By CL type: Integer and Real turn commas into points, String and OnOff trim blanks, an
    // unset CL type ignores the value.
    void setCSValue(const std::string &value);
    const std::string &MetricDefault() const { return metricDefault_; }
    const std::string &InchDefault() const { return inchDefault_; }

protected:
    // Appends the text id of every piece that names a text; for an empty piece or one without a
    // text shows missing followed by the piece, and goes on. False when a piece's number does
    // not fit a 16-bit integer (reported for key).
    bool addListIds(const std::vector<std::string> &pieces, const std::string &key,
                    const std::string &missing);

    int32_t clType_ = 0;
    int16_t caption_ = 0;
    std::vector<int16_t> listIds_;
    std::string metricDefault_, inchDefault_;
    std::string value_;
};

} // namespace olvek
