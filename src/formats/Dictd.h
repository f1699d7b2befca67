#pragma once

#include <string>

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

// The translation line of one definition. dictfmt begins every definition
// with its head line (the head word, in FreeDict followed by its
// pronunciation between slashes), unless the definition is a single line.
// The head word is the index's when the head line starts with it (letters
// compared without case; the head line's spelling is kept), else the head
// line up to its pronunciation. The translation is the first line that is
// not blank after the head line. headWord comes in as the index's and goes
// out as the entry's.
std::string_view DictdTranslation(std::string_view definition, std::string& headWord);

}  // namespace vadrel
