// Importing DICT server dictionaries (dictd's .index and .dict or .dict.dz, as
// FreeDict publishes them) into the dictionary in memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/MainState.h"
#include "formats/Import.h"

namespace vadrel {

// Reads a DICT server dictionary (the .index file and the .dict or dictzip
// .dict.dz file) into s.entries: one entry per index line, its head word and
// the first line of its definition. The database's own entries
// ("00-database-..." and "00database...") are not words and are passed over.
// Throws IoError when a file cannot be read; damaged index lines are listed
// in the report and skipped.
void ImportDictd(MainState& s, const std::string& indexPath, const std::string& dictPath, ImportReport& r);

// The number a dictd index writes in base64 digits; false for a bad digit
// or one that does not fit.
bool DecodeDictdNumber(std::string_view digits, uint64_t& value);

// What one definition gives: the head word and its translations, one per
// sense. dictfmt begins every definition with its head line (the head word,
// in FreeDict followed by its pronunciation between slashes and its part of
// speech between angle brackets), unless the definition is a single line.
// The head word is the index's when the head line starts with it (letters
// compared without case; the head line's spelling is kept), else the head
// line up to its pronunciation or part of speech. The translation is the
// first line that is not blank after the head line (blank lines between
// them are passed over); when it begins with "1.", each line that begins
// with a sense number is a translation of its own. Translations are
// cleaned (CleanTranslation); those left empty are dropped.
struct DictdDefinition {
    std::string headWord;
    std::string partOfSpeech;  // "<adj>" from the head line, or empty
    std::vector<std::string> translations;
};
// headWord is the index's.
DictdDefinition ParseDictdDefinition(std::string_view definition, std::string_view headWord);

}  // namespace vadrel
