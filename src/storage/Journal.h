// The journal's file: the changes saved into a dictionary, appended beside it
// (.usr) in batches so that a maintainer can replay them. The change log in
// memory that feeds it lives in dictionary/ChangeLog.
#pragma once

#include <string>

#include "dictionary/ChangeLog.h"
#include "dictionary/MainState.h"

namespace vadrel {

// The journal beside a dictionary: its path with ".usr".
std::string JournalPath(const std::string& dictionary);

// Appends the changes that are not in the journal yet (JournalPending, then
// UndoLog's unjournaled entries) as one batch (entries, CR LF each, then an
// empty line) to the journal of CurrentFile, and marks them journaled. Does
// nothing when there are none. Keeps UndoLog for undo. Throws IoError, and
// then marks nothing. Called when the dictionary is saved, so that the
// journal holds exactly the changes that reached the saved dictionary.
void FlushJournal(MainState& s);
// The same into the journal of another dictionary file (Save As).
void FlushJournal(MainState& s, const std::string& dictionary);

}  // namespace vadrel
