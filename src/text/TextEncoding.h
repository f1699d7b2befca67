// Conversions between Windows-1252, the code page every dictionary text is
// held in, and UTF-8 and UTF-16, the encodings of imports, exports and other
// programs. It uses nothing else of the program.
#pragma once

#include <string>
#include <string_view>

namespace vadrel {

// Conversions between the dictionary's code page (Windows-1252) and the
// Unicode encodings that editors and other dictionary formats use. The five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the control characters of the same number, so every byte survives the
// trip out and back. A malformed UTF-8 or UTF-16 sequence reads as U+FFFD,
// which the code page cannot hold.

std::string Cp1252ToUtf8(std::string_view bytes);
// A character that the code page cannot hold becomes "?".
std::string Utf8ToCp1252(std::string_view utf8);
// Whether text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// Appends the UTF-8 character starting at text[pos] to out as its
// Windows-1252 byte and moves pos past it. False, appending nothing, for a
// character the code page cannot hold or a malformed sequence (pos is moved
// on all the same).
bool Utf8CharToCp1252(std::string_view text, std::size_t& pos, std::string& out);
// The whole text; false when any character cannot be held (out is then
// incomplete).
bool Utf8ToCp1252(std::string_view text, std::string& out);

// UTF-16 without a byte-order mark, little- or big-endian, to UTF-8; a lone
// surrogate or an odd last byte becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian);

}  // namespace vadrel
