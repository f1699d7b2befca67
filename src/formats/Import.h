#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/MainState.h"

namespace vadrel {

// What an import read, added and left out.
struct ImportReport {
    int64_t read = 0;                       // entries met in the other format
    int64_t added = 0;                      // entries added to the dictionary
    int64_t skipped = 0;                    // entries without a head word
    int64_t leftOut = 0;                    // entries with characters Windows-1252 cannot hold
    std::vector<std::string> leftOutWords;  // their head words, UTF-8
    std::vector<std::string> problems;      // damaged parts of the input that were skipped
};

// Adds one entry read from a UTF-8 format: the head word and the
// translation, each with control characters turned into blanks, trimmed and
// cut to the text dictionary's widths (32 and 52 characters), converted to
// Windows-1252. An entry whose kept part holds a character the code page
// cannot hold (or bad UTF-8) is left out whole, never mangled. Keeps
// LastIndex and DefinedCount.
void AddImportedEntry(MainState& s, std::string_view word, std::string_view translation, ImportReport& r);

// The first line of text that is not blank, trimmed.
std::string_view FirstLine(std::string_view text);

// The whole file. Throws IoError.
std::string ReadAllBytes(const std::string& path);

// The whole file; a gzip file (a dictzip .dz among them) is inflated. Throws
// IoError, also for damaged compressed data.
std::string ReadMaybeCompressed(const std::string& path);

}  // namespace vadrel
