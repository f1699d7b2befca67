// Appending the change log's unjournaled changes to the journal file.

#include "storage/Journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "storage/FileIo.h"
#include "storage/IoError.h"
#include "storage/Paths.h"

namespace vadrel {

std::string JournalPath(const std::string& dictionary) { return ChangeExt(dictionary, ".usr"); }

JournalFlush FlushJournal(MainState& s) { return FlushJournal(s, s.CurrentFile); }

JournalFlush FlushJournal(MainState& s, const std::string& dictionary) {
    // If the log has become shorter than the mark, the mark is pulled back to its end; otherwise
    // the test below would see a difference and append a batch with no entries.
    s.JournaledUndo = std::min(s.JournaledUndo, s.UndoLog.size());
    if (s.JournalPending.empty() && s.JournaledUndo == s.UndoLog.size()) return {};
    std::string batch;
    const auto add = [&batch](const std::string& entry) {
        const std::size_t at = batch.size();
        batch += entry;
        batch += "\r\n";
        // A move the journal takes as the deletion and insertion it is.
        if (IsJournalOnly(entry)) batch[at] = entry[0] == kJournalOnlyDelete ? 'D' : 'I';
    };
    for (const std::string& entry : s.JournalPending) add(entry);
    // With JournaledUndo 3 and five entries in the log, entries 3 and 4 go out and the mark then
    // becomes 5.
    for (std::size_t k = s.JournaledUndo; k < s.UndoLog.size(); ++k) add(s.UndoLog[k]);
    batch += "\r\n";
    // The old marks are copied before they change, since TakeBackJournal restores them from here.
    JournalFlush flush{JournalPath(dictionary), -1, s.JournalPending, s.JournaledUndo};
    struct stat st {};
    if (::stat(flush.path.c_str(), &st) == 0) flush.sizeBefore = static_cast<long long>(st.st_size);
    // One append, so the batch lands whole or the call fails.
    AppendToFile(flush.path, batch);
    s.JournalPending.clear();
    s.JournaledUndo = s.UndoLog.size();
    return flush;
}

void TakeBackJournal(MainState& s, const JournalFlush& flush) {
    if (flush.path.empty()) return;
    if (flush.sizeBefore < 0) {
        if (::unlink(flush.path.c_str()) != 0 && errno != ENOENT) throw IoError::FromErrno(flush.path, errno);
    } else {
        const int fd = ::open(flush.path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) throw IoError::FromErrno(flush.path, errno);
        int err = 0;
        // The error is kept before close, which may overwrite errno. The fsync asks for the cut to
        // reach the disk before the changes are marked unjournaled.
        if (::ftruncate(fd, static_cast<off_t>(flush.sizeBefore)) != 0 || ::fsync(fd) != 0) err = errno;
        ::close(fd);
        if (err != 0) throw IoError::FromErrno(flush.path, err);
    }
    // Reached only once the file is cut back: restoring the marks with the batch still in it would
    // let the next flush append the same entries again.
    s.JournalPending = flush.pending;
    s.JournaledUndo = flush.journaledUndo;
}

}  // namespace vadrel
