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

// Why an entry of another format did not come in whole.
enum class ImportLoss : uint8_t {
    NotInCodePage,   // a character Windows-1252 cannot hold: left out
    SourceCut,       // head word longer than the dictionary holds: cut
    TranslationCut,  // translation longer than the dictionary holds: cut
    Duplicate,       // the same entry came already: left out
    Malformed,       // a damaged or empty record of the input: left out
    NotReadBack,     // written, but the file format does not give it back the same
};
inline constexpr std::size_t kImportLossKinds = 6;

// "not in the code page", "source cut", "translation cut", "duplicate",
// "malformed line", "not kept by the text format".
const char* ImportLossName(ImportLoss reason);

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
    std::unordered_set<std::string> seen;  // the entries added, to find exact duplicates

    int64_t Count(ImportLoss reason) const { return counts[static_cast<std::size_t>(reason)]; }
    bool AnyLoss() const;
    void Reject(ImportLoss reason, std::string_view word, std::string_view translation, std::string detail);
};

// Sets the report's widths for the dictionary file path (.wb or .wbt).
void SetImportWidths(ImportReport& r, const std::string& path);

// Adds one entry read from a UTF-8 format: the head word and the
// translation, each with control characters turned into blanks, trimmed,
// converted to Windows-1252 and cut to the report's widths (the cut
// counted). An entry with a character the code page cannot hold (or bad
// UTF-8) in its kept part is left out whole, never mangled; one without a
// head word, or one that came already, is left out too; each is counted.
// Keeps LastIndex and DefinedCount.
void AddImportedEntry(MainState& s, std::string_view word, std::string_view translation, ImportReport& r);

// A translation as a dictionary line holds it: pronunciations between
// slashes ("/ˈɛs/") taken out, runs of blanks made one, a stray sense number
// at the end (" 2.") and a trailing comma or semicolon dropped. Empty when
// nothing but a pronunciation was left ("[ák]", "/ák/").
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
