// Conversions between Windows-1252, UTF-8 and UTF-16.

#include "text/TextEncoding.h"

#include <cstdint>
#include <optional>

namespace vadrel {

namespace {

// 0x80..0x9F; the five bytes the code page leaves undefined map to the C1
// code points of the same value, so that they survive a round trip.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// It lies above 0xFF and is absent from kHigh, so ToCp1252 gives nothing for it.
constexpr char32_t kReplacement = 0xFFFD;

// Writes c without checking it, so callers must already have replaced surrogates and values above
// 0x10FFFF. For example 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The next code point of UTF-8 text at pos, moving pos past it; a malformed,
// overlong or surrogate sequence yields U+FFFD and moves one byte.
char32_t NextUtf8(std::string_view s, std::size_t& pos) {
    // pos must be below s.size(), since the first byte is read unchecked; the loops in this file
    // test that before each call.
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int len = 0;
    // min is the smallest code point that needs len bytes. C0 80 decodes to 0, below 0x80, and is
    // therefore refused as overlong.
    char32_t c = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        ++pos;
        return kReplacement;
    }
    // This must come before the loop below, which reads the continuation bytes without a bounds
    // check.
    if (pos + static_cast<std::size_t>(len) > s.size()) {
        ++pos;
        return kReplacement;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[pos + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Only the lead byte is given up, so the byte that broke the sequence is read afresh:
            // E2 41 42 gives U+FFFD, "A", "B".
            ++pos;
            return kReplacement;
        }
        c = (c << 6) | (b & 0x3F);
    }
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += static_cast<std::size_t>(len);
    return c;
}

// The code page's byte for c, or nothing when it has none.
std::optional<char> ToCp1252(char32_t c) {
    // Code points 0x80 to 0x9F are kept out of this shortcut because the code page uses most of
    // those bytes for other characters. The table settles them: U+0081 is found and gives byte
    // 0x81, while U+0080 is not found and has no byte.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int k = 0; k < 32; ++k)
        if (kHigh[k] == c) return static_cast<char>(0x80 + k);
    return std::nullopt;
}

// Reads two bytes, so at + 1 must be inside bytes; Utf16ToUtf8 tests this before each call.
uint16_t Unit(std::string_view bytes, std::size_t at, bool bigEndian) {
    const auto a = static_cast<unsigned char>(bytes[at]);
    const auto b = static_cast<unsigned char>(bytes[at + 1]);
    return static_cast<uint16_t>(bigEndian ? (a << 8) | b : (b << 8) | a);
}

void AppendUnit(std::string& out, uint16_t u, bool bigEndian) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

}  // namespace

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        // Outside 0x80 to 0x9F a byte's value is already its code point, so only that range goes
        // through the table.
        AppendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) out += ToCp1252(NextUtf8(utf8, pos)).value_or('?');
    return out;
}

bool IsUtf8(std::string_view text) {
    static constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";
    for (std::size_t pos = 0; pos < text.size();) {
        // NextUtf8 moves pos, so the start is kept to look at the original bytes afterwards.
        const std::size_t at = pos;
        // U+FFFD also stands for a malformed sequence; only its own three
        // bytes are the character itself.
        if (NextUtf8(text, pos) == kReplacement && text.substr(at, 3) != kReplacementUtf8) return false;
    }
    return true;
}

bool Utf8CharToCp1252(std::string_view text, std::size_t& pos, std::string& out) {
    // U+FFFD itself has no byte either, so a malformed sequence and the
    // replacement character both fail here.
    const auto b = ToCp1252(NextUtf8(text, pos));
    if (b) out += *b;
    return b.has_value();
}

// An empty string and nullptr mean different things here: the first drops the character and counts
// as success, the second makes the conversion fail. The strings hold code page bytes, not UTF-8.
const char* Cp1252StandIn(char32_t c) {
    switch (c) {
        case 0x2010: case 0x2011: case 0x2043: case 0x2212: return "-";
        case 0x2012: return "\x96";
        case 0x2015: return "\x97";
        case 0x201B: case 0x2032: return "'";
        case 0x201F: case 0x2033: return "\"";
        case 0x2002: case 0x2003: case 0x2004: case 0x2005: case 0x2006: case 0x2008: case 0x2009: case 0x200A:
        case 0x205F: return " ";
        case 0x2007: case 0x202F: return "\xA0";
        case 0x2024: return ".";
        case 0x2044: return "/";
        case 0x200B: case 0x2060: case 0xFEFF: return "";
        default: return nullptr;
    }
}

bool Utf8CharToCp1252OrStandIn(std::string_view text, std::size_t& pos, std::string& out, bool& standIn) {
    const char32_t c = NextUtf8(text, pos);
    if (const auto b = ToCp1252(c)) {
        out += *b;
        return true;
    }
    // A malformed sequence reads as U+FFFD, which has no stand-in.
    const char* near = Cp1252StandIn(c);
    if (near == nullptr) return false;
    out += near;
    standIn = true;
    return true;
}

// Appends to out without clearing it, and stops at the first failure with the characters before it
// already added.
bool Utf8ToCp1252(std::string_view text, std::string& out) {
    std::size_t pos = 0;
    while (pos < text.size())
        if (!Utf8CharToCp1252(text, pos, out)) return false;
    return true;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    // An odd last byte ends the loop unread and is dealt with after it.
    while (at + 1 < bytes.size()) {
        const uint16_t u = Unit(bytes, at, bigEndian);
        at += 2;
        char32_t c = u;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // At the end of the text 0 serves as the next unit; it is no low surrogate, so the
            // lone high one becomes U+FFFD.
            const uint16_t low = at + 1 < bytes.size() ? Unit(bytes, at, bigEndian) : 0;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Without a valid low half, at
                // stays put and the next unit is decoded on its own.
                c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            } else {
                c = kReplacement;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            c = kReplacement;
        }
        AppendUtf8(out, c);
    }
    if (at < bytes.size()) AppendUtf8(out, kReplacement);
    return out;
}

std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian) {
    std::string out;
    // Two bytes per input byte is enough for the worst case, ASCII or malformed bytes, where each
    // input byte becomes one unit.
    out.reserve(utf8.size() * 2);
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t c = NextUtf8(utf8, pos);
        if (c < 0x10000) {
            // NextUtf8 refuses surrogates, so this unit cannot be mistaken for half of a pair.
            AppendUnit(out, static_cast<uint16_t>(c), bigEndian);
        } else {
            // The reverse of the pairing in Utf16ToUtf8: 0x1F600 leaves 0xF600, whose upper bits
            // 0x3D give D83D and lower ten bits 0x200 give DE00.
            const char32_t v = c - 0x10000;
            AppendUnit(out, static_cast<uint16_t>(0xD800 + (v >> 10)), bigEndian);
            AppendUnit(out, static_cast<uint16_t>(0xDC00 + (v & 0x3FF)), bigEndian);
        }
    }
    return out;
}

}  // namespace vadrel
