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

// What is written in the code page for a character it lacks but has a
// stand-in for, or nullptr. The table:
//   U+2010 hyphen, U+2011 non-breaking hyphen, U+2043 hyphen bullet,
//   U+2212 minus sign                                  "-"
//   U+2012 figure dash                                 en dash (0x96)
//   U+2015 horizontal bar                              em dash (0x97)
//   U+201B reversed single quote, U+2032 prime         "'"
//   U+201F reversed double quote, U+2033 double prime  '"'
//   U+2002 to U+2006, U+2008 to U+200A (spaces of set widths),
//   U+205F medium mathematical space                   " "
//   U+2007 figure space, U+202F narrow no-break space  no-break space (0xA0)
//   U+2024 one dot leader                              "."
//   U+2044 fraction slash                              "/"
//   U+200B zero width space, U+2060 word joiner,
//   U+FEFF zero width no-break space                   nothing
const char* Cp1252StandIn(char32_t c);

// Like Utf8CharToCp1252, but a character with a stand-in appends the
// stand-in and sets standIn (left as it is otherwise).
bool Utf8CharToCp1252OrStandIn(std::string_view text, std::size_t& pos, std::string& out, bool& standIn);

// UTF-16 without a byte-order mark, little- or big-endian, to UTF-8; a lone
// surrogate or an odd last byte becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian);
std::string Utf8ToUtf16(std::string_view utf8, bool bigEndian);

}  // namespace vadrel
