/*
 * Converts text between Windows-1252 and UTF-8 through one table for the bytes 0x80 to 0x9F; every
 * other byte has the number of its character. Going out, each byte becomes one to three UTF-8
 * bytes. Coming back, one character is decoded at a time and the table is searched in reverse, and
 * the whole-text conversion stops at the first character that fails.
 */
#include "dictionary/Cp1252Utf8.h"

#include <cstdint>

namespace vadrel {

namespace {

// The characters of the bytes 0x80 to 0x9F.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Needs no four-byte form, as the largest character passed in is 0x2122. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one UTF-8 character; false for a malformed sequence (overlong
// forms and surrogates included). pos always moves by at least one byte.
bool DecodeUtf8(std::string_view s, std::size_t& pos, char32_t& c) {
    const auto b0 = static_cast<uint8_t>(s[pos++]);
    if (b0 < 0x80) {
        c = b0;
        return true;
    }
    int extra;
    char32_t min;
    if ((b0 & 0xE0) == 0xC0) {
        extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
        return false;
    }
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so the next call starts reading at it.
        if (pos >= s.size() || (static_cast<uint8_t>(s[pos]) & 0xC0) != 0x80) return false;
        c = (c << 6) | (static_cast<uint8_t>(s[pos++]) & 0x3F);
    }
    // min catches the overlong forms: C1 81 decodes to 0x41, below the 0x80 that two bytes must
    // reach.
    return c >= min && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        const auto b = static_cast<uint8_t>(ch);
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t{b});
    }
    return out;
}

bool Utf8CharToCp1252(std::string_view text, std::size_t& pos, std::string& out) {
    char32_t c = 0;
    if (!DecodeUtf8(text, pos, c)) return false;
    // 0x80 to 0x9F must go through the table: 0x81 is in it and fits, 0x80 is not and fails.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
        out += static_cast<char>(c);
        return true;
    }
    for (int k = 0; k < 32; ++k) {
        if (kHigh[k] == c) {
            out += static_cast<char>(0x80 + k);
            return true;
        }
    }
    return false;
}

bool Utf8ToCp1252(std::string_view text, std::string& out) {
    std::size_t pos = 0;
    while (pos < text.size())
        if (!Utf8CharToCp1252(text, pos, out)) return false;
    return true;
}

}  // namespace vadrel
