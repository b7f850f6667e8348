#include "platform/codepage.h"

#include <cstdint>

namespace platform {

namespace {

// Windows-1252 bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr uint16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

void appendUtf8(std::string &out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

} // namespace

bool plainAscii(const std::string &text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

uint32_t unicodeOfAnsi(unsigned char c) {
    return c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] ? kHigh[c - 0x80] : c;
}

int ansiOfUnicode(uint32_t cp) {
    // The five bytes 0x80..0x9F that Windows-1252 leaves unassigned stand for U+0081 and its
    // kin both ways, so that every byte of a file survives a read and a write.
    const bool unassigned = cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0;
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF) || unassigned)
        return static_cast<int>(cp);
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == cp)
            return 0x80 + k;
    return -1;
}

std::size_t nextCodePoint(const std::string &utf8, std::size_t at, uint32_t &cp) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    std::size_t len;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        len = 2;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        len = 3;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        len = 4;
    } else {
        cp = kNoCodePoint;
        return 1;
    }
    if (at + len > utf8.size()) {
        // Only the lead byte is spent: what follows it, a text's closing NUL included, stays.
        cp = kNoCodePoint;
        return 1;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(utf8[at + k]);
        if ((cc & 0xC0) != 0x80) {
            cp = kNoCodePoint;
            return 1;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    // A longer form than the character needs (C0 80 for NUL) would let a NUL or a backslash
    // through a check made on the bytes; surrogates and what lies beyond U+10FFFF are no
    // characters.
    constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
        cp = kNoCodePoint;
        return 1;
    }
    return len;
}

void appendCodePoint(std::string &out, uint32_t cp) {
    appendUtf8(out, cp);
}

std::string ansiToUtf8(const std::string &ansi) {
    if (plainAscii(ansi))
        return ansi;
    std::string out;
    out.reserve(ansi.size());
    for (unsigned char c : ansi)
        appendUtf8(out, unicodeOfAnsi(c));
    return out;
}

std::string utf8ToAnsi(const std::string &utf8) {
    if (plainAscii(utf8))
        return utf8;
    std::string out;
    out.reserve(utf8.size());
    uint32_t cp = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        i += nextCodePoint(utf8, i, cp);
        const int byte = cp == kNoCodePoint ? -1 : ansiOfUnicode(cp);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

unsigned char ansiUpper(unsigned char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: // s caron
    case 0x9C: // oe
    case 0x9E: // z caron
        return static_cast<unsigned char>(c - 0x10);
    case 0xFF: // y diaeresis
        return 0x9F;
    default:
        return c;
    }
}

unsigned char ansiLower(unsigned char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<unsigned char>(c + 0x20);
    switch (c) {
    case 0x8A: // S caron
    case 0x8C: // OE
    case 0x8E: // Z caron
        return static_cast<unsigned char>(c + 0x10);
    case 0x9F: // Y diaeresis
        return 0xFF;
    default:
        return c;
    }
}

bool ansiEqualNoCase(const std::string &a, const std::string &b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ansiUpper(static_cast<unsigned char>(a[i])) !=
            ansiUpper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace platform
