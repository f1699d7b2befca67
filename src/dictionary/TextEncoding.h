#pragma once

#include <string>
#include <string_view>

namespace vadrel {

// Conversions between the dictionary's code page (Windows-1252) and the
// Unicode encodings that editors on other systems write. A character that the
// code page cannot hold becomes "?"; a malformed sequence becomes U+FFFD
// (and so "?" in the code page).

std::string Cp1252ToUtf8(std::string_view bytes);
std::string Utf8ToCp1252(std::string_view utf8);
// UTF-16 without a byte-order mark, little- or big-endian, to UTF-8; a lone
// surrogate or an odd last byte becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian);

}  // namespace vadrel
