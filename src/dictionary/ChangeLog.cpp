#include "dictionary/ChangeLog.h"

#include <limits>

#include "dictionary/FileIo.h"
#include "dictionary/Paths.h"
#include "dictionary/Numbers.h"

namespace vadrel {

namespace {

std::string EntryPrefix(char kind, int32_t i) {
    std::string out(1, kind);
    out += '\t';
    out += std::to_string(i);
    out += '\t';
    return out;
}

}  // namespace

void PushUndo(MainState& s, std::string entry) { s.UndoLog.push_back(std::move(entry)); }

std::string PopUndo(MainState& s) {
    if (s.UndoLog.empty()) return {};
    std::string entry = std::move(s.UndoLog.back());
    s.UndoLog.pop_back();
    return entry;
}

UndoEntry ParseUndoEntry(std::string_view entry) {
    UndoEntry out;
    const auto tab1 = entry.find('\t');
    if (tab1 == std::string_view::npos) {
        out.kind = std::string(entry);
        return out;
    }
    out.kind = std::string(entry.substr(0, tab1));
    const std::string_view remainder = entry.substr(tab1 + 1);
    const auto tab2 = remainder.find('\t');
    if (!ParseDecimal(remainder.substr(0, tab2), out.index)) out.index = -1;
    if (tab2 != std::string_view::npos) out.rest = std::string(remainder.substr(tab2 + 1));
    return out;
}

std::string JournalPath(const std::string& dictionary) { return ChangeExt(dictionary, ".usr"); }

void FlushJournal(const MainState& s) {
    if (s.UndoLog.empty()) return;
    std::string batch;
    for (const std::string& entry : s.UndoLog) {
        batch += entry;
        batch += "\r\n";
    }
    batch += "\r\n";
    // One append, so the batch lands whole or the call fails.
    AppendToFile(JournalPath(s.CurrentFile), batch);
}

void LogAndStore(MainState& s, int32_t i, std::string_view newText) {
    bool continuesRun = false;
    if (!s.UndoLog.empty()) {
        std::string newest = PopUndo(s);
        // The whole index field up to its TAB must match: index 1 is not 12.
        continuesRun = newest.starts_with(EntryPrefix('C', i));
        if (!continuesRun) PushUndo(s, std::move(newest));
    }
    if (!continuesRun) PushUndo(s, EntryPrefix('O', i) + s.entries.Get(i));
    s.entries.Put(i, newText);
    PushUndo(s, EntryPrefix('C', i) + std::string(newText));
}

}  // namespace vadrel
