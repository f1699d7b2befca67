// Words with their translations written out for flash-card programs: UTF-8
// lines of "word TAB translation", or CSV with a heading line when the file's
// name ends in .csv.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vadrel {

enum class CardFormat { Tabs, Csv };

// Csv for a name ending in .csv (any letter case), else Tabs.
CardFormat CardFormatFor(const std::string& fileName);

// One card: source and translation as the dictionary holds them
// (Windows-1252 bytes).
using Card = std::pair<std::string, std::string>;

// The file's text in UTF-8. Tabs: one "word TAB translation" line a card,
// ended by LF; a TAB or line break inside a field becomes a space. Csv: the
// heading "word,translation" and one record a card, each ended by CRLF, a
// field in double quotes (with its quotes doubled) where it holds a comma, a
// quote or a line break (RFC 4180).
std::string FlashCardText(const std::vector<Card>& cards, CardFormat format);

// Writes the cards to file atomically in the format its name asks for.
// Throws IoError.
void WriteFlashCards(const std::string& file, const std::vector<Card>& cards);

}  // namespace vadrel
