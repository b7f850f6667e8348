#pragma once
// The user's number format and the conversions between reals and text that depend on it, or
// that must not depend on it. Nothing here reads the C/C++ locale of the process.
#include <optional>
#include <string>

namespace platform {

// The user's decimal and thousands separators (default "." and ","). Either may be more than one
// character (UTF-8), as Windows allows.
void setNumberFormat(const std::string &decimalSeparator, const std::string &thousandsSeparator);
const std::string &decimalSeparator();
const std::string &thousandsSeparator();

// Text to real in the user's format, as the language's CDbl: blanks around the number, a leading
// sign, thousands separators between the digits of the integer part, one decimal separator, an
// exponent (E with optional sign), or "&H"/"&O" with hexadecimal/octal digits (the language's
// Integer or Long, two's complement: "&HFFFF" is -1). Nothing when the text is not such a number,
// does not fit a real, or its "&H"/"&O" digits do not fit 32 bits.
std::optional<double> parseUserReal(const std::string &text);

// The fixed-format reading of the language's Val: blanks, tabs and line feeds anywhere are
// skipped; an optional sign, digits, a point with digits and an exponent (E or D, optional sign)
// are read up to the first character that cannot continue the number; "&H"/"&O" read hexadecimal
// or octal digits as parseUserReal does. No number gives 0, and so do "&H"/"&O" digits beyond 32
// bits; a value too large for a real gives the largest real of its sign. Never fails, never
// gives an infinite or NaN value.
double parseFixedReal(const std::string &text);

// A number a person typed, read as parseFixedReal reads it, when a real can hold it: nothing when
// the number lies beyond the range of reals (the largest real itself included, which is where
// parseFixedReal saturates), or when the text spells an infinite or undefined value ("inf",
// "infinity", "nan" in any case, signed or not), which parseFixedReal would take for 0.
std::optional<double> parseTypedReal(const std::string &text);

// A number a person typed into a number box: the whole text, blanks and tabs around it aside, is
// one decimal number (an optional sign, digits with one decimal point or comma, an optional
// exponent E with optional sign) that a real can hold. Nothing for an empty text, a typo ("12,5.3",
// "1..5", "5mm", "1e"), or a number parseTypedReal refuses. A number below the smallest real is 0.
std::optional<double> parseBoxReal(const std::string &text);

// Rounds to the given number of decimals (0 or more), a half going to the even neighbour. The
// half is judged on the value as it is written with 15 significant digits, so 0.0625 to 3
// decimals is 0.062 and 2.675 to 2 is 2.68, whatever its binary value. Infinite and NaN values
// are returned unchanged.
double roundHalfEven(double value, int decimals);

// A real as text in its shortest form with up to 15 significant digits (exponent form "1E+20",
// "1E-05" outside the plain range), no blanks: with the user's decimal separator (the language's
// CStr) or with a point (Str, without its leading blank).
std::string realToUserText(double value);
std::string realToPointText(double value);

// A real as the language's Str writes it into a text box: a blank in place of the sign when it
// is not negative, and no 0 before the point below 1 (" 15", " .5", "-.5", " 0", " 1E-05").
std::string realToStrText(double value);

// Back to point and comma.
void resetNumberFormat();

} // namespace platform
