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

void PushUndo(MainState& s, std::string entry);
// The newest entry, removed; empty when the log is empty.
std::string PopUndo(MainState& s);
UndoEntry ParseUndoEntry(std::string_view entry);

// The journal beside a dictionary: its path with ".usr".
std::string JournalPath(const std::string& dictionary);

// Appends the log as one batch (entries, CR LF each, then an empty line) to
// the journal of CurrentFile. Does nothing for an empty log. Does not empty
// the log. Throws IoError.
void FlushJournal(const MainState& s);

// Logs a change of entry i to newText: coalesces with the newest "C" entry
// of the same index, otherwise adds "O" with the current text of entry i.
// Stores newText at i in between.
void LogAndStore(MainState& s, int32_t i, std::string_view newText);

}  // namespace vadrel
