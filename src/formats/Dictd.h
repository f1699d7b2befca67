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
// .dict.dz file) into s.entries: one entry per sense of each index line's
// definition (ParseDictdDefinition), the lines that are no translation
// counted under their reasons. The database's own entries
// ("00-database-..." and "00database...") are not words and are passed over.
// Throws IoError when a file cannot be read; damaged index lines are listed
// in the report and skipped.
void ImportDictd(MainState& s, const std::string& indexPath, const std::string& dictPath, ImportReport& r);

// The number a dictd index writes in base64 digits; false for a bad digit
// or one that does not fit.
bool DecodeDictdNumber(std::string_view digits, uint64_t& value);

// What one definition gives: the head word and its translations, one per
// sense, and the lines that are no translation, each with its reason.
// dictfmt begins every definition with its head line (the head word, in
// FreeDict followed by its pronunciation between slashes, the inflected
// forms between parentheses and its part of speech between angle
// brackets), unless the definition is a single line. The head word is the
// index's when the head line starts with it (letters compared without
// case; the head line's spelling is kept), else the head line up to its
// pronunciation or part of speech. The part of speech is the head line's
// last "<...>" outside parentheses (those inside belong to the inflected
// forms).
//
// The lines after the head line, each one either a translation or left
// out with its reason:
//   "Note: ..."                        note
//   "see: {...}"                       cross-reference
//   "Synonym: {...}", "Synonyms: ..."  synonym list
//   an indented line in quotes         example
//   "1. text", "2. text", ...          a sense and its translation, when
//                                      the first line is numbered
//   "1." alone                         opens a sense whose translation is
//                                      the next indented line; without
//                                      one, sense without a translation
//   any other line                     the translation when no sense has
//                                      one yet (the first such line, or
//                                      the first indented one after a lone
//                                      sense number); else continuation
//                                      when indented (dictfmt wraps long
//                                      lines so), gloss when not (an
//                                      explanation in the source language)
// A first line that is nothing but labels or inflected forms ("[ugs.]",
// "(knives)") goes in front of the translation that follows it; with none
// following, it is the translation itself. Translations are cleaned
// (CleanTranslation); one that cleans to nothing is kept as it is, or left
// out as a pronunciation when it is nothing but "/.../".
struct DictdDefinition {
    struct LeftOut {
        ImportLoss reason;
        std::string line;  // trimmed
    };
    std::string headWord;
    std::string partOfSpeech;  // "<adj>" from the head line, or empty
    std::vector<std::string> translations;
    std::vector<LeftOut> leftOut;
};
// headWord is the index's.
DictdDefinition ParseDictdDefinition(std::string_view definition, std::string_view headWord);

}  // namespace vadrel
