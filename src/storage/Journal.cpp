// Appending the change log's unjournaled changes to the journal file.

#include "storage/Journal.h"

#include <algorithm>

#include "storage/FileIo.h"
#include "storage/Paths.h"

namespace vadrel {

std::string JournalPath(const std::string& dictionary) { return ChangeExt(dictionary, ".usr"); }

void FlushJournal(MainState& s) { FlushJournal(s, s.CurrentFile); }

void FlushJournal(MainState& s, const std::string& dictionary) {
    s.JournaledUndo = std::min(s.JournaledUndo, s.UndoLog.size());
    if (s.JournalPending.empty() && s.JournaledUndo == s.UndoLog.size()) return;
    std::string batch;
    const auto add = [&batch](const std::string& entry) {
        const std::size_t at = batch.size();
        batch += entry;
        batch += "\r\n";
        // A move the journal takes as the deletion and insertion it is.
        if (IsJournalOnly(entry)) batch[at] = entry[0] == kJournalOnlyDelete ? 'D' : 'I';
    };
    for (const std::string& entry : s.JournalPending) add(entry);
    for (std::size_t k = s.JournaledUndo; k < s.UndoLog.size(); ++k) add(s.UndoLog[k]);
    batch += "\r\n";
    // One append, so the batch lands whole or the call fails.
    AppendToFile(JournalPath(dictionary), batch);
    s.JournalPending.clear();
    s.JournaledUndo = s.UndoLog.size();
}

}  // namespace vadrel
