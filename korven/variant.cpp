/*
 * Converts host variants the way the language's conversion functions do. readNumber is the single
 * text reader: parseNumber exposes it, and cdbl uses it to tell text that is out of range
 * (overflow, error 6) from text that is not a number. cdbl is the hub that clng, cint and cbool go
 * through, so they all read text, Empty and Boolean the same way. Each as* function runs its c*
 * function through valueOr, which gives 0, False or empty text where the header says a value does
 * not convert.
 */
#include "korven/variant.h"

#include "korven/host_error.h"
#include "platform/number_format.h"
#include "platform/text.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace korven {

namespace {

// parseNumber, telling apart a number beyond the language's range (overflow).
bool readNumber(const std::string &text, double &result, bool &overflow) {
    overflow = false;
    std::string t = platform::trimmed(text, platform::kWhiteSpace);
    if (t.empty())
        return false;
    // The length above 2 requires at least one digit after the prefix; a bare "&H" falls through
    // to the decimal check, where '&' makes it fail.
    if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
        const bool hex = t[1] == 'H' || t[1] == 'h';
        if (t.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "01234567", 2) !=
            std::string::npos)
            return false;
        // The literal's reading is the language's, which also types it as Integer or Long.
        auto v = platform::parseUserReal(t);
        // The digits were already checked, so a failed read is taken as a value beyond the
        // language's range, not as bad text.
        overflow = !v;
        result = v.value_or(0);
        return v.has_value();
    }
    // Only plain decimal forms; strtod would also accept "inf", "nan" and hex floats.
    for (char c : t) {
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' ||
              c == 'e' || c == 'E'))
            return false;
    }
    char *end = nullptr;
    double v = std::strtod(t.c_str(), &end);
    if (end == t.c_str() || *end != '\0')
        return false;
    // strtod returns an infinity for "1e999", so that text counts as overflow, which cdbl raises
    // as error 6 instead of a type mismatch.
    overflow = !std::isfinite(v);
    result = v;
    return !overflow;
}

} // namespace

bool parseNumber(const std::string &text, double &result) {
    bool overflow;
    return readNumber(text, result, overflow);
}

std::string realToText(double value) {
    // This also catches -0.0, which %G would print as "-0".
    if (value == 0)
        return "0";
    char buf[64];
    // %G switches to exponent form only for very large or very small exponents. For example,
    // 0.1+0.2 prints as "0.300000000000000" and is trimmed to "0.3".
    std::snprintf(buf, sizeof buf, "%.15G", value);
    std::string s = buf;
    // Drop trailing zeros of the mantissa ("1.50000" -> "1.5", "2.000E+20" -> "2E+20").
    std::size_t epos = s.find('E');
    std::string mantissa = epos == std::string::npos ? s : s.substr(0, epos);
    std::string exponent = epos == std::string::npos ? "" : s.substr(epos);
    // Zeros are trimmed only after a point, so "100" and "1E+20" keep theirs.
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.')
            mantissa.pop_back();
    }
    return mantissa + exponent;
}

int32_t roundToLong(double value) {
    double r = std::nearbyint(value); // default rounding mode: half to even
    // The negated test also rejects NaN, since every comparison with NaN is false.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        raiseError(kErrOverflow);
    return static_cast<int32_t>(r);
}

int16_t roundToInteger(double value) {
    // Rounding comes before the range test, so 32767.5 rounds to 32768 and overflows.
    double r = std::nearbyint(value);
    if (!(r >= -32768.0 && r <= 32767.0))
        raiseError(kErrOverflow);
    return static_cast<int16_t>(r);
}

bool Variant::isNumeric() const {
    switch (type()) {
    // Empty and Boolean count as numeric because cdbl turns them into 0 and -1. Text counts only
    // when parseNumber reads it, so "True" is not numeric even though cdbl accepts it.
    case Type::Empty:
    case Type::Boolean:
    case Type::Integer:
    case Type::Long:
    case Type::Double:
        return true;
    case Type::String: {
        double d;
        return parseNumber(std::get<std::string>(value_), d);
    }
    default:
        return false;
    }
}

double Variant::cdbl() const {
    switch (type()) {
    case Type::Empty:
        return 0;
    case Type::Boolean:
        return std::get<bool>(value_) ? -1 : 0;
    case Type::Integer:
        return std::get<int16_t>(value_);
    case Type::Long:
        return std::get<int32_t>(value_);
    case Type::Double:
        return std::get<double>(value_);
    case Type::String: {
        const auto &s = std::get<std::string>(value_);
        double d;
        bool overflow;
        // The order is number first, then overflow, then the words. For example, " true " gives -1
        // after trimming and a case-blind match.
        if (readNumber(s, d, overflow))
            return d;
        if (overflow)
            raiseError(kErrOverflow);
        std::string t = platform::trimmed(s, platform::kWhiteSpace);
        if (platform::equalNoCase(t, "True"))
            return -1;
        if (platform::equalNoCase(t, "False"))
            return 0;
        raiseError(kErrTypeMismatch);
    }
    default:
        raiseError(kErrTypeMismatch);
    }
}

int32_t Variant::clng() const {
    return roundToLong(cdbl());
}

int16_t Variant::cint() const {
    return roundToInteger(cdbl());
}

bool Variant::cbool() const {
    if (type() == Type::Boolean)
        return std::get<bool>(value_);
    // Any other type is true when non-zero, so "0.0" is False and "abc" raises error 13.
    return cdbl() != 0;
}

std::string Variant::cstr() const {
    switch (type()) {
    case Type::Empty:
        return "";
    case Type::Boolean:
        return std::get<bool>(value_) ? "True" : "False";
    case Type::Integer:
        return std::to_string(std::get<int16_t>(value_));
    case Type::Long:
        return std::to_string(std::get<int32_t>(value_));
    case Type::Double:
        return realToText(std::get<double>(value_));
    case Type::String:
        return std::get<std::string>(value_);
    default:
        raiseError(kErrTypeMismatch);
    }
}

double Variant::asDouble() const {
    return valueOr(0.0, [&] { return cdbl(); });
}

int32_t Variant::asLong() const {
    return valueOr(int32_t{0}, [&] { return clng(); });
}

bool Variant::asBool() const {
    return valueOr(false, [&] { return cbool(); });
}

std::string Variant::asText() const {
    return valueOr(std::string(), [&] { return cstr(); });
}

const Ref<IUnknown> &Variant::object() const {
    if (type() != Type::Object)
        raiseError(kErrObjectRequired);
    return std::get<Ref<IUnknown>>(value_);
}

const Variant::Bytes &Variant::bytes() const {
    if (type() != Type::Bytes)
        raiseError(kErrTypeMismatch);
    return std::get<Bytes>(value_);
}

bool operator==(const Variant &a, const Variant &b) {
    using T = Variant::Type;
    // Objects and bytes equal only their own type. Two texts compare by characters, so "1" differs
    // from "1.0".
    if (a.type() == T::Object || b.type() == T::Object)
        return a.type() == b.type() &&
               std::get<Ref<IUnknown>>(a.value_) == std::get<Ref<IUnknown>>(b.value_);
    if (a.type() == T::Bytes || b.type() == T::Bytes)
        return a.type() == b.type() &&
               std::get<Variant::Bytes>(a.value_) == std::get<Variant::Bytes>(b.value_);
    if (a.type() == T::String && b.type() == T::String)
        return std::get<std::string>(a.value_) == std::get<std::string>(b.value_);
    if (a.isEmpty() && b.type() == T::String)
        return std::get<std::string>(b.value_).empty();
    if (b.isEmpty() && a.type() == T::String)
        return std::get<std::string>(a.value_).empty();
    // Text against a number compares through cdbl. Unreadable text gives false rather than an
    // error, while "1.0" equals the Long 1.
    if (a.type() == T::String || b.type() == T::String) {
        double x, y;
        if (!valueOr(false, [&] {
                x = a.cdbl();
                y = b.cdbl();
                return true;
            }))
            return false;
        return x == y;
    }
    // What remains are numbers, Empty and Boolean, so Empty equals 0 and True equals -1.
    return a.cdbl() == b.cdbl();
}

} // namespace korven
