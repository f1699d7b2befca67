// The standard Windows-1252 mapping as the C library's converter (iconv)
// knows it, to hold the program's own tables to. The converter leaves the
// five bytes the code page does not define (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// without a character.
#pragma once

#include <iconv.h>

#include <cerrno>
#include <optional>
#include <string>
#include <string_view>

namespace vadrel::reference {

// in converted from one encoding to another, or nothing when iconv refuses
// any of it.
inline std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
    const iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(in.size() * 4 + 8, '\0');
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    const std::size_t r = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || srcLeft != 0) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

// The code page's byte as UTF-8, or nothing for an undefined byte.
inline std::optional<std::string> StandardCp1252ToUtf8(unsigned char byte) {
    const char b = static_cast<char>(byte);
    return Convert("UTF-8", "WINDOWS-1252", std::string_view(&b, 1));
}

// The code point c as UTF-8 (nothing for a surrogate or beyond U+10FFFF).
inline std::optional<std::string> CodePointToUtf8(char32_t c) {
    const char units[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                           static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
    return Convert("UTF-8", "UTF-32LE", std::string_view(units, 4));
}

// The code page's byte for the UTF-8 character, or nothing when it has none.
inline std::optional<std::string> StandardUtf8ToCp1252(std::string_view utf8) {
    return Convert("WINDOWS-1252", "UTF-8", utf8);
}

inline bool IsUndefinedCp1252Byte(unsigned char byte) {
    return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

}  // namespace vadrel::reference
