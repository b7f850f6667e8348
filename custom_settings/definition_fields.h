#pragma once
// Text and number rules of the definition lines that the parsers share.
#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

// A real as a definition writes it: a point, at most 15 significant digits, and no zero before
// the point between -1 and 1 (0.1 is ".1", -0.25 is "-.25").
std::string RealToDefinitionText(double value);

// Without leading and trailing blanks (tabs and line breaks stay).
std::string TrimBlanks(const std::string &text);

// Upper case, accented letters of the ANSI code page included.
std::string UpperText(const std::string &text);

// The pieces of a field cut at separator: each but the last trimmed, the last as it stands.
// An empty field has no pieces.
std::vector<std::string> SplitPieces(std::string field, const std::string &separator);

// The leading number of text rounded to a 16-bit integer, halves to even. False when it does not
// fit, after the message "<key> number out of range: <text>".
bool DefinitionInteger(const std::string &text, const std::string &key, int16_t &result);

// A value's leading number as a 16-bit integer: 0 when it is 32768 or more in absolute value,
// 32767 where rounding would pass the range.
int16_t DefinitionValueInteger(const std::string &value);

// A CL type code (1 Integer, 2 Real, 3 String, 4 OnOff, by digit, word or letter); 0 for any
// other text.
int32_t ClTypeOfCode(const std::string &code);

// The metric and the inch value of a defaults field ("metric:inch"); an empty one takes the other.
void SplitDefaults(const std::string &field, std::string &metric, std::string &inch);

// The value stored for a new text by CL type: Integer and Real with commas turned into points,
// String and OnOff trimmed of blanks; any other CL type keeps current.
std::string ValueByClType(int32_t clType, const std::string &text, const std::string &current);

// The default for the active document's unit: metric (71), inch (70), else empty; empty while
// no document is open.
std::string DefaultByUnit(const std::string &metric, const std::string &inch);

// The text of a definition text id ("L" and the id in gCustomLanguages) in the current language;
// empty when there is none.
bool HasDefinitionText(int16_t id);
std::string DefinitionText(int16_t id);

} // namespace olvek
