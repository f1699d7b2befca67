// What the imports of other formats (dictd, StarDict, TSV lists) share: the
// report of what came in and what was cut or left out, adding one converted
// entry, cleaning translations, and reading input files, gzip or not.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "storage/InputLimits.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/MainState.h"

namespace vadrel {

// Why an entry of another format did not come in whole, or why a line of
// its input gave no entry; also why an export left an entry out.
enum class ImportLoss : uint8_t {
    NotInCodePage,   // a character Windows-1252 cannot hold: left out
    SourceCut,       // head word longer than the dictionary holds: cut
    TranslationCut,  // translation longer than the dictionary holds: cut
    Duplicate,       // the same entry came already: left out
    Malformed,       // a damaged or empty record of the input: left out
    NotReadBack,     // written, but the file format does not give it back the same
    // Lines of a DICT server definition that are no translation: left out.
    Example,         // a usage example ("build a house" - ein Haus bauen)
    Note,            // "Note: ..."
    CrossReference,  // "see: {...}"
    SynonymList,     // "Synonyms: {...}"
    Gloss,           // an explanation in the source language
    Continuation,    // a wrapped line after a translation's first line
    EmptySense,      // a sense number without a translation
    // Changes to a StarDict article's lines.
    Pronunciation,   // a line before the translations that is only a pronunciation: left out
    SenseNumber,     // "1. " taken from the start of a numbered sense
    // A character the code page lacks written as the one it has for it
    // (a typographic hyphen as "-"); the entry is added.
    Converted,
    // An export's entries that the other format cannot hold.
    NoSource,        // an entry without a head word: not written
    NoTranslation,   // an entry without a translation: not written
};
inline constexpr std::size_t kImportLossKinds = 18;

// The reason's name, marked for translation: "not in the code page",
// "source cut", "translation cut", "duplicate", "malformed line", "not kept
// by the text format", "example", "note", "cross-reference", "synonym
// list", "gloss", "continuation", "sense without a translation",
// "pronunciation", "sense number taken out", "converted", "no source word",
// "no translation".
const char* ImportLossName(ImportLoss reason);

// Whether the reason leaves the written dictionary short of what the input
// held (all but Converted, which writes the same text in the code page's
// own characters).
bool IsLoss(ImportLoss reason);

// One entry that did not come in whole: its texts as the input had them
// (UTF-8) and what was wrong (the offending character, the length kept, the
// place in the input).
struct ImportRejected {
    ImportLoss reason;
    std::string word, translation, detail;
};

// What an import read, added and left out or cut.
struct ImportReport {
    // The widths of the dictionary written (a .wb holds 31 and 53
    // characters, a .wbt 32 and 52); longer fields are cut and counted.
    std::size_t sourceWidth = kTextSourceWidth;
    std::size_t destinationWidth = kTextDestinationWidth;

    int64_t records = 0;     // records of the input (index lines, .idx entries, lines)
    int64_t notWords = 0;    // records describing the database, not words
    int64_t read = 0;        // entries met (a record gives one per sense)
    int64_t added = 0;       // entries added to the dictionary
    std::array<int64_t, kImportLossKinds> counts{};
    // The first kListedPerReason entries of each reason, as examples; the
    // rest are only counted, so that memory does not grow with the number
    // of records left out (an index whose every record names one article).
    static constexpr int64_t kListedPerReason = 1000;
    std::vector<ImportRejected> rejected;
    // Whether Reject keeps each entry in rejected or only counts it (a
    // large dictionary's left-out lines need not be held when nobody lists
    // them).
    bool keepRejected = true;
    std::unordered_set<std::string> seen;  // the entries added, to find exact duplicates

    int64_t Count(ImportLoss reason) const { return counts[static_cast<std::size_t>(reason)]; }
    // Whether any reason but Converted was counted.
    bool AnyLoss() const;
    void Reject(ImportLoss reason, std::string_view word, std::string_view translation, std::string detail);
};

// Sets the report's widths for the dictionary file path (.wb or .wbt).
void SetImportWidths(ImportReport& r, const std::string& path);

// Adds one entry read from a UTF-8 format: the head word and the
// translation, each trimmed, converted to Windows-1252 and cut to the
// report's widths (the cut counted). Control characters become blanks,
// but for a TAB in the translation, which the entry keeps (an entry is
// the head word, a TAB and the translation). A character the code page
// lacks but has a stand-in for (Cp1252StandIn) is written as that, counted
// as converted. An entry with another character the code page cannot hold
// (or bad UTF-8) in its kept part is left out whole, never mangled; one
// without a head word, or one that came already, is left out too; each is
// counted. The entry goes after those equal to it under the collation, so
// that the senses of a word keep the input's order. Keeps LastIndex and
// DefinedCount.
void AddImportedEntry(MainState& s, std::string_view word, std::string_view translation, ImportReport& r);

// A translation as a dictionary line holds it: pronunciations between
// slashes ("/ˈɛs/") taken out, runs of blanks made one, a stray sense number
// at the end (" 2.") and a trailing comma or semicolon dropped. Empty when
// nothing but a pronunciation between slashes was left ("/ák/").
std::string CleanTranslation(std::string_view text);

// The number of characters of UTF-8 text.
std::size_t Utf8Length(std::string_view s);

// The length of a sense number at the start of line ("1. ", "12. "), or 0.
std::size_t SenseNumberLength(std::string_view line);

// The first line of text that is not blank, trimmed.
std::string_view FirstLine(std::string_view text);

// The whole file. Throws IoError; InputTooLarge for a file of more than
// maxBytes.
std::string ReadAllBytes(const std::string& path, long long maxBytes = kMaxImportBytes);

// The whole file; a gzip file (a dictzip .dz among them) is inflated. Throws
// IoError, also for damaged compressed data; InputTooLarge when the file, or
// what it inflates to, is larger than maxBytes (found while inflating, so
// memory stays near maxBytes whatever the data claims).
std::string ReadMaybeCompressed(const std::string& path, long long maxBytes = kMaxImportBytes);

}  // namespace vadrel
