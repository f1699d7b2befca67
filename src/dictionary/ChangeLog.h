// The change log in memory: what undo takes back and what the journal is
// given at the next save. The journal's file is storage's; this half only
// keeps and reads the log's entries.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/MainState.h"

namespace vadrel {

struct UndoEntry {
    std::string kind;
    int32_t index = -1;
    std::string rest;
};

// Kinds of log entries that only the journal takes (as "D" and "I"): an
// edited entry moving to its place in the order. Undo passes over them.
inline constexpr char kJournalOnlyDelete = 'd';
inline constexpr char kJournalOnlyInsert = 'i';
inline bool IsJournalOnly(std::string_view entry) {
    return !entry.empty() && (entry[0] == kJournalOnlyDelete || entry[0] == kJournalOnlyInsert);
}

void PushUndo(MainState& s, std::string entry);
// The newest entry, removed; empty when the log is empty.
std::string PopUndo(MainState& s);
UndoEntry ParseUndoEntry(std::string_view entry);

// Undo can no longer reach the logged changes (a merge moved the entries):
// the log is emptied, and what of it is not journaled waits in
// JournalPending for the next save.
void ForgetUndo(MainState& s);

// The user declined the changes: nothing of them goes to the journal.
void DiscardChanges(MainState& s);

// Whether undo's newest entry is in the journal already; then undoing it
// must journal its reversal.
bool NewestUndoJournaled(const MainState& s);

// Logs a change of entry i to newText: continues the newest "C" entry when
// it is a change of this very entry (same index, and the entry still holds
// its text) that is not journaled yet, otherwise adds "O" with the current
// text of entry i. Stores newText at i in between.
void LogAndStore(MainState& s, int32_t i, std::string_view newText);

}  // namespace vadrel
