// The journal's file: the changes saved into a dictionary, appended beside it
// (.usr) in batches so that a maintainer can replay them. The change log in
// memory that feeds it lives in dictionary/ChangeLog.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "dictionary/ChangeLog.h"
#include "dictionary/MainState.h"

namespace vadrel {

// The journal beside a dictionary: its path with ".usr".
std::string JournalPath(const std::string& dictionary);

// What one FlushJournal appended, for TakeBackJournal: the journal, its
// size before (-1 when there was none) and the marks it changed.
struct JournalFlush {
    std::string path;  // empty when nothing was appended
    long long sizeBefore = -1;
    std::vector<std::string> pending;
    std::size_t journaledUndo = 0;
};

// Appends the changes that are not in the journal yet (JournalPending, then
// UndoLog's unjournaled entries) as one batch (entries, CR LF each, then an
// empty line) to the journal of CurrentFile, and marks them journaled. Does
// nothing when there are none. Keeps UndoLog for undo. Throws IoError, and
// then marks nothing. Called when the dictionary is saved, so that the
// journal holds exactly the changes that reached the saved dictionary.
JournalFlush FlushJournal(MainState& s);
// The same into the journal of another dictionary file (Save As).
JournalFlush FlushJournal(MainState& s, const std::string& dictionary);

// Takes back what flush appended, when the save it went with failed: the
// journal is cut to its size before (removed when the flush made it) and
// the changes are marked unjournaled again, so that a change the user then
// declines never stays in the journal. Throws IoError when the journal
// cannot be cut back.
void TakeBackJournal(MainState& s, const JournalFlush& flush);

}  // namespace vadrel
