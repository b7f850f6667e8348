/*
 * Folds case and trims text held in UTF-8 by way of the Windows-1252 code page: each code point
 * that has a byte there is folded as that byte and written back as UTF-8, and any other sequence
 * is copied unchanged. equalNoCase compares all-ASCII pairs byte by byte and otherwise compares
 * upper-cased copies.
 */
#include "platform/text.h"

#include "platform/codepage.h"

namespace platform {

namespace {

// A character outside Windows-1252, or bytes that are no UTF-8, pass unchanged.
template <class Fold> std::string changeCase(const std::string &utf8, Fold fold) {
    std::string out;
    out.reserve(utf8.size());
    uint32_t cp = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t len = nextCodePoint(utf8, i, cp);
        // A sequence that does not decode (kNoCodePoint) or has no Windows-1252 byte gives -1 and
        // is copied as its len raw bytes.
        const int byte = cp == kNoCodePoint ? -1 : ansiOfUnicode(cp);
        if (byte < 0)
            out.append(utf8, i, len);
        else
            appendCodePoint(out, unicodeOfAnsi(fold(static_cast<unsigned char>(byte))));
        i += len;
    }
    return out;
}

} // namespace

std::string trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // Example: "  ab " gives first 2 and last 3, so substr(2, 2) is "ab"; empty or all-blank text
    // returns empty before this line.
    return std::string(text.substr(first, text.find_last_not_of(blanks) - first + 1));
}

std::string upperText(const std::string &utf8) {
    return changeCase(utf8, ansiUpper);
}

std::string lowerText(const std::string &utf8) {
    return changeCase(utf8, ansiLower);
}

bool equalNoCase(const std::string &a, const std::string &b) {
    // Plain ASCII, the common case, needs no folded copies: hosts compare names this way in
    // loops over every object.
    auto ascii = [](unsigned char c) { return c < 0x80; };
    auto upper = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    bool plain = true;
    for (std::size_t i = 0; plain && i < a.size(); ++i)
        plain = ascii(static_cast<unsigned char>(a[i]));
    for (std::size_t i = 0; plain && i < b.size(); ++i)
        plain = ascii(static_cast<unsigned char>(b[i]));
    if (!plain)
        return upperText(a) == upperText(b);
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(static_cast<unsigned char>(a[i])) != upper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace platform
