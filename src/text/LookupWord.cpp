// Trimming a copied text down to the word it holds.

#include "text/LookupWord.h"

namespace vadrel {

bool IsCp1252WordCharacter(unsigned char c) {
    // f with hook, S and s with caron, OE and oe, Z and z with caron, Y with
    // diaeresis, the ordinal indicators, the micro sign, superscript digits.
    constexpr std::string_view kOtherLetters = "\x83\x8A\x8C\x8E\x9A\x9C\x9E\x9F\xAA\xB2\xB3\xB5\xB9\xBA";
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (kOtherLetters.find(static_cast<char>(c)) != std::string_view::npos) return true;
    // The Latin-1 letters, without the multiplication and division signs.
    return c >= 0xC0 && c != 0xD7 && c != 0xF7;
}

std::string TrimLookupWord(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && !IsCp1252WordCharacter(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && !IsCp1252WordCharacter(static_cast<unsigned char>(text[end - 1]))) --end;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace vadrel
