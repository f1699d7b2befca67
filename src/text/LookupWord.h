// The word a copied or selected text stands for: what the search box takes
// from the clipboard, without the blanks and punctuation around the word.
#pragma once

#include <string>
#include <string_view>

namespace vadrel {

// text (Windows-1252) without the blanks and punctuation at its ends: every
// byte that is not a letter or a digit of the code page goes from both ends,
// while everything between the first and the last letter or digit stays
// ("  went, " gives "went", "-well-known-" gives "well-known", "don't"
// stays). A text without any letter or digit gives "".
std::string TrimLookupWord(std::string_view text);

// Whether byte c is a letter or a digit in Windows-1252.
bool IsCp1252WordCharacter(unsigned char c);

}  // namespace vadrel
