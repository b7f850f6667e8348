#include "platform/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace platform {

namespace {

// The precision in which reals are written and in which a half is recognised.
constexpr int kSignificantDigits = 15;

struct Format {
    std::string decimal = ".";
    std::string thousands = ",";
};

Format &format() {
    static Format f;
    return f;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool startsWith(const std::string &text, std::size_t pos, const std::string &part) {
    return !part.empty() && text.compare(pos, part.size(), part) == 0;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the digits of "&H.." / "&O.." from pos up to the first that does not belong; count tells
// how many were read. The language types such a literal as its Integer when the value fits 16
// bits and as its Long when it fits 32, each in two's complement ("&HFFFF" and "&HFFFFFFFF" are
// -1); a longer one overflows its integers, which the language raises as an overflow: nothing.
std::optional<double> readRadix(const std::string &text, std::size_t &pos, int radix, int &count) {
    uint64_t value = 0;
    bool overflow = false;
    count = 0;
    for (; pos < text.size(); ++pos) {
        int d = hexValue(text[pos]);
        if (d < 0 || d >= radix)
            break;
        if (!overflow) {
            value = value * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
            overflow = value > 0xFFFFFFFFu;
        }
        ++count;
    }
    if (overflow)
        return std::nullopt;
    if (value <= 0xFFFFu)
        return static_cast<int16_t>(static_cast<uint16_t>(value));
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int radixOf(const std::string &text, std::size_t pos) {
    if (pos + 1 >= text.size() || text[pos] != '&')
        return 0;
    char r = text[pos + 1];
    if (r == 'H' || r == 'h')
        return 16;
    if (r == 'O' || r == 'o')
        return 8;
    return 0;
}

// A plain decimal number: the parts as digit strings, read independently of any locale.
struct DecimalText {
    bool negative = false;
    std::string integer;
    std::string fraction;
    long exponent = 0;
};

// The real nearest to the number; a value beyond the range of reals saturates, one below it is 0.
double toReal(const DecimalText &d) {
    std::string s = d.negative ? "-" : "";
    s += d.integer.empty() ? "0" : d.integer;
    if (!d.fraction.empty())
        s += "." + d.fraction;
    s += "e" + std::to_string(d.exponent);
    double value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    (void)end;
    if (ec != std::errc::result_out_of_range)
        return value;
    // Place of the leading significant digit decides between overflow and underflow.
    std::size_t lead = d.integer.find_first_not_of('0');
    long magnitude;
    if (lead != std::string::npos) {
        magnitude = static_cast<long>(d.integer.size() - lead) - 1 + d.exponent;
    } else {
        std::size_t f = d.fraction.find_first_not_of('0');
        if (f == std::string::npos)
            return 0;
        magnitude = -static_cast<long>(f) - 1 + d.exponent;
    }
    if (magnitude <= 0)
        return d.negative ? -0.0 : 0.0;
    double max = std::numeric_limits<double>::max();
    return d.negative ? -max : max;
}

// Reads an exponent's optional sign and digits at pos; false (pos unchanged) when no digit
// follows. Saturates far beyond any real's range.
bool readExponent(const std::string &text, std::size_t &pos, long &exponent) {
    std::size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-'))
        negative = text[p++] == '-';
    if (p >= text.size() || !isDigit(text[p]))
        return false;
    long value = 0;
    for (; p < text.size() && isDigit(text[p]); ++p)
        value = std::min(value * 10 + (text[p] - '0'), 100000L);
    exponent = negative ? -value : value;
    pos = p;
    return true;
}

// The end of a number that must fill its text: the digits read into d, an optional exponent (E
// with optional sign and digits) at pos, then nothing more. Nothing when the text does not end
// so, or when the number lies beyond the range of reals (the conversion overflows).
std::optional<double> wholeNumberEnd(const std::string &t, std::size_t pos, DecimalText &d) {
    if (d.integer.empty() && d.fraction.empty())
        return std::nullopt;
    if (pos < t.size() && (t[pos] == 'E' || t[pos] == 'e')) {
        ++pos;
        if (!readExponent(t, pos, d.exponent))
            return std::nullopt;
    }
    if (pos != t.size())
        return std::nullopt;
    const double value = toReal(d);
    if (std::fabs(value) == std::numeric_limits<double>::max())
        return std::nullopt;
    return value;
}

// The 15 significant digits of |value| and the decimal exponent of the first:
// |value| = d0.d1d2...d14 x 10^exponent.
void significantDigits(double value, std::string &digits, int &exponent) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, kSignificantDigits - 1);
    (void)ec;
    std::string s(buf, end);
    std::size_t e = s.find('e');
    digits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (isDigit(s[i]))
            digits += s[i];
    exponent = std::stoi(s.substr(e + 1));
}

std::string realText(double value, const std::string &separator) {
    if (value == 0 || !std::isfinite(value)) {
        if (value == 0)
            return "0";
        if (std::isnan(value))
            return "NaN";
        return value > 0 ? "Infinity" : "-Infinity";
    }
    std::string digits;
    int exponent;
    significantDigits(value, digits, exponent);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = value < 0 ? "-" : "";
    if (exponent < -4 || exponent >= kSignificantDigits) {
        out += digits.substr(0, 1);
        if (digits.size() > 1)
            out += separator + digits.substr(1);
        std::string e = std::to_string(std::abs(exponent));
        if (e.size() < 2)
            e = "0" + e;
        return out + "E" + (exponent < 0 ? "-" : "+") + e;
    }
    if (exponent < 0)
        return out + "0" + separator + std::string(static_cast<std::size_t>(-exponent - 1), '0') +
               digits;
    std::size_t intLen = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= intLen)
        return out + digits + std::string(intLen - digits.size(), '0');
    return out + digits.substr(0, intLen) + separator + digits.substr(intLen);
}

} // namespace

void setNumberFormat(const std::string &decimal, const std::string &thousands) {
    format().decimal = decimal;
    format().thousands = thousands;
}

const std::string &decimalSeparator() {
    return format().decimal;
}

const std::string &thousandsSeparator() {
    return format().thousands;
}

std::optional<double> parseUserReal(const std::string &text) {
    std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    std::size_t e = text.find_last_not_of(" \t") + 1;
    const std::string t = text.substr(b, e - b);
    std::size_t pos = 0;
    if (int radix = radixOf(t, 0)) {
        pos = 2;
        int count;
        auto value = readRadix(t, pos, radix, count);
        if (count == 0 || pos != t.size())
            return std::nullopt;
        return value;
    }
    const std::string &dec = format().decimal;
    const std::string &sep = format().thousands;
    DecimalText d;
    if (t[pos] == '+' || t[pos] == '-')
        d.negative = t[pos++] == '-';
    // Integer part: a thousands separator only between two digits.
    while (pos < t.size()) {
        if (isDigit(t[pos])) {
            d.integer += t[pos++];
        } else if (!d.integer.empty() && startsWith(t, pos, sep) && !startsWith(t, pos, dec) &&
                   pos + sep.size() < t.size() && isDigit(t[pos + sep.size()])) {
            pos += sep.size();
        } else {
            break;
        }
    }
    if (startsWith(t, pos, dec)) {
        pos += dec.size();
        while (pos < t.size() && isDigit(t[pos]))
            d.fraction += t[pos++];
    }
    return wholeNumberEnd(t, pos, d);
}

double parseFixedReal(const std::string &text) {
    std::string t;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            t += c;
    std::size_t pos = 0;
    if (int radix = radixOf(t, 0)) {
        pos = 2;
        int count;
        // The overflow the language raises cannot fail this reading: it reads no number.
        return readRadix(t, pos, radix, count).value_or(0);
    }
    DecimalText d;
    if (pos < t.size() && (t[pos] == '+' || t[pos] == '-'))
        d.negative = t[pos++] == '-';
    while (pos < t.size() && isDigit(t[pos]))
        d.integer += t[pos++];
    if (pos < t.size() && t[pos] == '.') {
        ++pos;
        while (pos < t.size() && isDigit(t[pos]))
            d.fraction += t[pos++];
    }
    if (d.integer.empty() && d.fraction.empty())
        return 0;
    if (pos < t.size() && (t[pos] == 'E' || t[pos] == 'e' || t[pos] == 'D' || t[pos] == 'd')) {
        ++pos;
        readExponent(t, pos, d.exponent);
    }
    return toReal(d);
}

std::optional<double> parseTypedReal(const std::string &text) {
    std::string word;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n')
            word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!word.empty() && (word[0] == '+' || word[0] == '-'))
        word.erase(0, 1);
    if (word == "inf" || word == "infinity" || word == "nan")
        return std::nullopt;
    const double value = parseFixedReal(text);
    if (std::fabs(value) == std::numeric_limits<double>::max())
        return std::nullopt;
    return value;
}

std::optional<double> parseBoxReal(const std::string &text) {
    const std::size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::nullopt;
    const std::string t = text.substr(b, text.find_last_not_of(" \t") + 1 - b);
    auto isPoint = [](char c) { return c == '.' || c == ','; };
    std::size_t pos = 0;
    DecimalText d;
    if (t[pos] == '+' || t[pos] == '-')
        d.negative = t[pos++] == '-';
    while (pos < t.size() && isDigit(t[pos]))
        d.integer += t[pos++];
    if (pos < t.size() && isPoint(t[pos])) {
        ++pos;
        while (pos < t.size() && isDigit(t[pos]))
            d.fraction += t[pos++];
    }
    return wholeNumberEnd(t, pos, d);
}

double roundHalfEven(double value, int decimals) {
    if (!std::isfinite(value) || value == 0 || decimals < 0)
        return value;
    std::string digits;
    int exponent;
    significantDigits(value, digits, exponent);
    // Index of the last digit kept (digit i stands for 10^(exponent - i)).
    long last = static_cast<long>(exponent) + decimals;
    if (last >= static_cast<long>(digits.size()) - 1)
        return value; // no digit beyond the 15th is dropped
    if (last < -1)
        return 0;
    std::string kept = digits.substr(0, static_cast<std::size_t>(last + 1));
    char next = digits[static_cast<std::size_t>(last + 1)];
    bool restNonZero =
        digits.find_first_not_of('0', static_cast<std::size_t>(last + 2)) != std::string::npos;
    bool keptOdd = !kept.empty() && (kept.back() - '0') % 2 == 1;
    bool up = next > '5' || (next == '5' && (restNonZero || keptOdd));
    if (up) {
        int i = static_cast<int>(kept.size()) - 1;
        for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i)
            kept[static_cast<std::size_t>(i)] = '0';
        if (i < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[static_cast<std::size_t>(i)];
    }
    if (kept.empty() || kept.find_first_not_of('0') == std::string::npos)
        return 0;
    DecimalText d;
    d.negative = value < 0;
    d.integer = kept;
    d.exponent = -decimals;
    return toReal(d);
}

std::string realToUserText(double value) {
    return realText(value, format().decimal);
}

std::string realToPointText(double value) {
    return realText(value, ".");
}

std::string realToStrText(double value) {
    std::string text = realText(value, ".");
    bool negative = !text.empty() && text[0] == '-';
    std::string body = negative ? text.substr(1) : text;
    if (body.size() > 2 && body[0] == '0' && body[1] == '.')
        body.erase(0, 1);
    return (negative ? "-" : " ") + body;
}

void resetNumberFormat() {
    format() = Format{};
}

} // namespace platform
