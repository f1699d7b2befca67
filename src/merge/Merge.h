// Merging text lines into the dictionary in memory under its update policy:
// the window's imports, the update files and the tool's merge all bring lines
// in through here, and the statistics and lists of refused or skipped lines
// that a merge leaves are made here too.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictionary/MainState.h"

namespace vadrel {

// Merges one text line into entries under UpdatePolicy.
void MergeLine(MainState& s, std::string_view line, bool definitionsOnly);

// The five-line statistics message of the last merge.
std::string MergeStatistics(const MainState& s);

// What the merges refused (MainState's MergeRefusals, "FILE:LINE: reason"):
// their count and the first `shown` of them, one a line; empty when there
// were none.
std::string MergeRefusalsText(const std::vector<std::string>& refusals, std::size_t shown = 5);

// Merges every line of a file, resets the view, flushes the journal (import
// only), empties the change log, refreshes and shows the statistics through
// ShowMessage. Throws IoError; steps after a failure do not run. Emptying
// the search box and disabling "undo" are left to the window, after the
// call returns.
void ImportFile(MainState& s, const std::string& path);
void ImportDefinitionsFile(MainState& s, const std::string& path);

// A line of a file that an import left out: its number (from 1), its text
// in the code page (a character it cannot hold as "?") and why.
struct SkippedLine {
    long long number = 0;
    std::string text;
    std::string reason;
};

// Lines an import left out: how many, and the first few.
struct SkippedLines {
    static constexpr std::size_t kNamed = 5;
    long long count = 0;
    std::vector<SkippedLine> first;
    void Add(long long number, std::string_view text, const char* reason);
};

// Whether a file to import is UTF-8: it begins with the byte-order mark, or
// it is well-formed UTF-8 and holds a byte above 127. Reading stops at the
// first byte that cannot be UTF-8 (or at byte 26, which ends a text file).
bool IsUtf8File(const std::string& path);

// The lines of a UTF-8 file converted to the code page, each ending in
// CR LF; a line with a character the code page cannot hold becomes blank
// and goes to skipped, so the lines keep their numbers.
std::string Utf8FileToCp1252(const std::string& path, SkippedLines& skipped);

// The import of a file that a user chose (the window's "import" and
// "import definitions"): as ImportFile and ImportDefinitionsFile, but a
// UTF-8 file is converted to the code page first, and a line the code page
// cannot hold or without a TAB is left out; the statistics then name those
// lines. A file in the code page merges as ImportFile merges it.
void ImportChosenFile(MainState& s, const std::string& path, bool definitionsOnly);

// The statistics with the lines that were left out, the first few named.
std::string MergeStatistics(const MainState& s, const SkippedLines& skipped);

}  // namespace vadrel
