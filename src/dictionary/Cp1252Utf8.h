#pragma once

#include <string>
#include <string_view>

namespace vadrel {

// Windows-1252 and UTF-8 both ways. The five bytes the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the control characters
// of the same number, so every byte text survives the trip out and back.

std::string Cp1252ToUtf8(std::string_view text);

// Appends the UTF-8 character starting at text[pos] to out as its
// Windows-1252 byte and moves pos past it. False, appending nothing, for a
// character the code page cannot hold or a malformed UTF-8 sequence (pos is
// moved past the bad bytes all the same).
bool Utf8CharToCp1252(std::string_view text, std::size_t& pos, std::string& out);

// The whole text; false when any character cannot be held (out is then
// incomplete).
bool Utf8ToCp1252(std::string_view text, std::string& out);

}  // namespace vadrel
