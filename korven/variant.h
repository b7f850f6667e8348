#pragma once
// Values that the host passes as variants (technology parameters, custom properties,
// configuration values, registry values).
//
// Two families of conversions:
// - cdbl/clng/cint/cbool/cstr convert like the language's own conversion functions: text must be
//   a number (read with a point as decimal separator), integers round half to even, and a value
//   that does not convert raises type mismatch (13) or overflow (6).
// - asDouble/asLong/asText/asBool never fail: an unreadable value is 0, False or empty text.
// Reals become text in their shortest form with up to 15 significant digits and a point.
#include "korven/ref.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace korven {

class Variant {
public:
    enum class Type { Empty, Boolean, Integer, Long, Double, String, Object, Bytes };
    using Bytes = std::vector<uint8_t>;

    Variant() = default;
    Variant(bool b) : value_(b) {}
    Variant(int16_t i) : value_(i) {}
    Variant(int32_t l) : value_(l) {}
    Variant(double d) : value_(d) {}
    Variant(std::string s) : value_(std::move(s)) {}
    Variant(const char *s) : value_(std::string(s)) {}
    Variant(Ref<IUnknown> o) : value_(std::move(o)) {}
    Variant(Bytes b) : value_(std::move(b)) {}
    template <class T> Variant(const Ref<T> &o) : value_(Ref<IUnknown>(o)) {}

    Type type() const { return static_cast<Type>(value_.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNumeric() const;
    bool isText() const { return type() == Type::String; }
    bool isObject() const { return type() == Type::Object; }
    bool isBytes() const { return type() == Type::Bytes; }

    double cdbl() const;
    int32_t clng() const;
    int16_t cint() const;
    bool cbool() const;
    std::string cstr() const;

    double asDouble() const;
    int32_t asLong() const;
    bool asBool() const;
    std::string asText() const;

    const Ref<IUnknown> &object() const;
    template <class T> Ref<T> objectAs() const { return query<T>(object()); }
    const Bytes &bytes() const;

    // Loose equality as the language compares a variant with a value: numbers by value, text by
    // its characters, empty equal to 0 and to the empty text.
    friend bool operator==(const Variant &a, const Variant &b);

private:
    std::variant<std::monostate, bool, int16_t, int32_t, double, std::string, Ref<IUnknown>, Bytes>
        value_;
};

// A real as text: shortest form with up to 15 significant digits, point as separator.
std::string realToText(double value);

// Reads text as a number with a point (blanks around it allowed, "&H"/"&O" prefixes); false when
// the whole text is not a number.
bool parseNumber(const std::string &text, double &result);

// Round half to even to a whole number, raising overflow when out of the target's range.
int32_t roundToLong(double value);
int16_t roundToInteger(double value);

} // namespace korven
