// The number readers and writers: whatever the text, no reading gives an infinite or NaN value,
// and the text a writer gives reads back as the same text.
#include "korven/host_error.h"
#include "korven/variant.h"
#include "platform/number_format.h"
#include "tests/fuzz/fuzz_check.h"

#include <cfloat>
#include <cmath>

namespace {

void checkWriters(double value) {
    FUZZ_CHECK(std::isfinite(value));
    for (int decimals = 0; decimals <= 16; decimals += 4)
        FUZZ_CHECK(std::isfinite(platform::roundHalfEven(value, decimals)));
    // Below the normal reals fewer than 15 digits are exact, and next to the largest the
    // written text lies beyond it.
    const double size = std::fabs(value);
    if ((size != 0 && size < DBL_MIN) || size > 1e308)
        return;
    const std::string point = platform::realToPointText(value);
    FUZZ_CHECK(platform::realToPointText(platform::parseFixedReal(point)) == point);
    const std::string str = platform::realToStrText(value);
    FUZZ_CHECK(platform::realToStrText(platform::parseFixedReal(str)) == str);
    const std::string user = platform::realToUserText(value);
    const auto back = platform::parseUserReal(user);
    FUZZ_CHECK(back && platform::realToUserText(*back) == user);
    // What the dialogs write into their boxes is a number typed right.
    for (const std::string &written : {point, str, user}) {
        const auto typed = platform::parseBoxReal(written);
        FUZZ_CHECK(typed && platform::realToPointText(*typed) == point);
    }
}

// A box takes a number only where the lenient reading of the same text, a comma as a point, reads
// that very number.
void checkBoxReading(const std::string &text) {
    const auto typed = platform::parseBoxReal(text);
    if (!typed)
        return;
    std::string pointed = text;
    for (char &c : pointed)
        if (c == ',')
            c = '.';
    const auto lenient = platform::parseTypedReal(pointed);
    FUZZ_CHECK(lenient && *lenient == *typed);
    checkWriters(*typed);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte picks the user's separators.
    static const char *const formats[][2] = {
        {".", ","}, {",", "."}, {",", "\xC2\xA0"}, {".", "'"}, {",", " "}};
    const auto &format = formats[data[0] % (sizeof formats / sizeof formats[0])];
    platform::setNumberFormat(format[0], format[1]);
    const std::string text = fuzz::text(data + 1, size - 1);

    checkWriters(platform::parseFixedReal(text));
    if (auto value = platform::parseTypedReal(text))
        checkWriters(*value);
    checkBoxReading(text);
    if (auto value = platform::parseUserReal(text))
        checkWriters(*value);
    double number = 0;
    if (korven::parseNumber(text, number))
        FUZZ_CHECK(std::isfinite(number));
    try {
        FUZZ_CHECK(std::isfinite(korven::Variant(text).cdbl()));
    } catch (const korven::HostError &e) {
        FUZZ_CHECK(e.number() == korven::kErrTypeMismatch || e.number() == korven::kErrOverflow);
    }
    platform::resetNumberFormat();
    return 0;
}
