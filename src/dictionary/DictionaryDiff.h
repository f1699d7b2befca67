#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dictionary/MainState.h"

namespace vadrel {

struct DictionaryDiff {
    // The entries of NEW that OLD lacks, in NEW's order: the update file's
    // lines.
    std::vector<std::string> lines;
    // Entries that OLD still has after merging the lines with policy 1 but
    // NEW has not: NEW deleted them, and an update file cannot delete.
    std::vector<std::string> leftOver;
    // Entries of NEW that the merge does not bring over as they are (a
    // second translation of one source, a text the line format trims or
    // cuts, a comment-like source).
    std::vector<std::string> notCarried;
    // Entries of NEW left out of the update because a line cannot hold
    // them (a NUL, byte 26, a CR or LF, another control byte), each with
    // the reason; they are among notCarried too.
    std::vector<std::pair<std::string, std::string>> refused;
    // The update file: the lines, each ended with CR LF.
    std::string update;
};

// Computes the update that takes oldDict to newDict and checks it by
// merging it into oldDict under policy 1, read back from its bytes line by
// line exactly as the program reads and merges an update file;
// oldDict holds the merged result afterwards. Both lists must be sorted
// (as read from a file) with LastIndex = Count - 1.
DictionaryDiff DiffDictionaries(MainState& oldDict, const MainState& newDict);

}  // namespace vadrel
