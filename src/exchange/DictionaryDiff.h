// The maintainers' diff: the update file that takes one dictionary to another,
// checked by merging it back, with what an update file cannot carry (deletions,
// entries a line cannot hold, translations a merge would replace).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "dictionary/MainState.h"

namespace vadrel {

// An entry that OLD and NEW both hold as it is, which merging the update
// replaces all the same: its word has several translations, and the merge
// puts an update line of that word in the place of the first translation it
// meets. by holds the update lines of the word.
struct Overwrite {
    std::string entry;
    std::vector<std::string> by;
};

struct DictionaryDiff {
    // The entries of NEW that OLD lacks, in NEW's order: the update file's
    // lines.
    std::vector<std::string> lines;
    // Entries that OLD still has after merging the lines with policy 1 but
    // NEW has not: NEW deleted them, and an update file cannot delete.
    std::vector<std::string> leftOver;
    // Entries of NEW that the merge does not bring over as they are (a
    // second translation of one source, a text the line format trims or
    // cuts, a comment-like source); the entries of words left out by an
    // append-only diff are in leftOut instead.
    std::vector<std::string> notCarried;
    // Entries of NEW left out of the update because a line cannot hold
    // them (a NUL, byte 26, a CR or LF, another control byte), each with
    // the reason; they are among notCarried too.
    std::vector<std::pair<std::string, std::string>> refused;
    // Untouched entries that merging the update replaces (none in an
    // append-only diff, which leaves their words out instead).
    std::vector<Overwrite> overwritten;
    // Append-only: the lines left out of the update because merging them
    // would replace an untouched translation of their word, in NEW's order.
    std::vector<std::string> leftOut;
    // The update file: the lines, each ended with CR LF.
    std::string update;
};

// Computes the update that takes oldDict to newDict and checks it by
// merging it into oldDict under policy 1, read back from its bytes line by
// line exactly as the program reads and merges an update file;
// oldDict holds the merged result afterwards (for appendOnly, of the update
// before the words were left out: the words left out are as OLD has them in
// what the lists above tell). Both lists must be sorted (as read from a
// file) with LastIndex = Count - 1.
//
// appendOnly leaves out every line of a word whose untouched translation
// the update would replace (a merge line replaces only entries of its own
// word), so that merging the update replaces no entry that NEW kept.
DictionaryDiff DiffDictionaries(MainState& oldDict, const MainState& newDict, bool appendOnly = false);

}  // namespace vadrel
