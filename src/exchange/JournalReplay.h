// The maintainers' side of the journal: reading the journals users sent,
// folding each into its net changes and replaying them into the master
// dictionary by the entries' texts, for the tool's journal commands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dictionary/MainState.h"

namespace vadrel {

// Where a journal line came from.
struct JournalOrigin {
    std::string file;
    int32_t batch = 0;  // 1 for the first batch of the file
    int32_t line = 0;   // 1 for the first line of the file
};

// One change of a user's journal: an edit ("O" and "C" lines), a deletion
// ("D") or an insertion ("I"). index is the row index in the user's own
// dictionary at the time of the change.
struct JournalChange {
    enum Kind : uint8_t { kChange, kDelete, kInsert };
    Kind kind = kChange;
    int32_t index = 0;
    std::string oldText;  // kChange, kDelete
    std::string newText;  // kChange, kInsert
    JournalOrigin origin;
};

// A line that is not a well-formed journal line; it is skipped, never
// guessed at.
struct JournalProblem {
    JournalOrigin origin;
    std::string reason;
};

// Parses journal bytes: batches of CR LF lines, each batch closed by an
// empty line. Appends the changes in the file's order and the problems.
void ParseJournal(const std::string& bytes, const std::string& fileName, std::vector<JournalChange>& changes,
                  std::vector<JournalProblem>& problems);

// Reads and parses a journal file. Throws IoError.
void ReadJournal(const std::string& path, std::vector<JournalChange>& changes, std::vector<JournalProblem>& problems);

// Folds the changes of one journal into what they do in the end: an entry
// that the journal inserted and then edited is one insertion of its last
// text, a chain of edits of one entry is one edit from its first text to its
// last, and an entry inserted and then deleted leaves nothing. Entries are
// followed through the row indices the journal records, and a fold needs the
// text to match as well, so a journal whose indices went astray (an unsaved
// session) is replayed change by change instead.
std::vector<JournalChange> NetChanges(const std::vector<JournalChange>& changes);

// What replaying one change into the master did.
enum class ReplayResult : uint8_t {
    kApplied,
    kAlreadyDone,  // the master already holds the outcome
    kMissing,      // the entry to change or delete is not in the master
    kConflict,     // the outcome's source is held by a different master entry
};

struct ReplayOutcome {
    ReplayResult result = ReplayResult::kApplied;
    std::string otherEntry;  // kConflict: the master entry in the way
};

// Applies one change to the master in s.entries by the entries' texts, never by
// the journal's indices: a change finds the old entry through the collation,
// an insertion adds its entry by sorted insertion (filling an undefined
// entry of the same source when it brings a translation), a deletion removes
// the entry with that text. Keeps LastIndex and DefinedCount and sets
// Modified when it changes the list.
ReplayOutcome ReplayChange(MainState& s, const JournalChange& change);

// The index of an entry with exactly this text, or -1.
int32_t FindEntry(const MainState& s, std::string_view text);

// "source" = "destination", for messages and listings.
std::string DescribeEntry(std::string_view text);

}  // namespace vadrel
