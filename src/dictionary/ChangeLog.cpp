// The change log: logging, reading and forgetting its entries.

#include "dictionary/ChangeLog.h"

#include <algorithm>
#include <limits>

#include "text/Numbers.h"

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
    s.JournaledUndo = std::min(s.JournaledUndo, s.UndoLog.size());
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

void ForgetUndo(MainState& s) {
    s.JournaledUndo = std::min(s.JournaledUndo, s.UndoLog.size());
    s.JournalPending.insert(s.JournalPending.end(), s.UndoLog.begin() + static_cast<std::ptrdiff_t>(s.JournaledUndo),
                            s.UndoLog.end());
    s.UndoLog.clear();
    s.JournaledUndo = 0;
}

void DiscardChanges(MainState& s) {
    s.UndoLog.clear();
    s.JournaledUndo = 0;
    s.JournalPending.clear();
}

bool NewestUndoJournaled(const MainState& s) { return !s.UndoLog.empty() && s.UndoLog.size() <= s.JournaledUndo; }

void LogAndStore(MainState& s, int32_t i, std::string_view newText) {
    bool continuesRun = false;
    if (!s.UndoLog.empty() && !NewestUndoJournaled(s)) {
        std::string newest = PopUndo(s);
        // The whole index field up to its TAB must match (index 1 is not
        // 12), and the entry must still hold the run's text: the entry at i
        // may be another one since (an edited entry moves to its place).
        const std::string prefix = EntryPrefix('C', i);
        continuesRun = newest.starts_with(prefix) &&
                       std::string_view(newest).substr(prefix.size()) == s.entries.View(i);
        if (!continuesRun) PushUndo(s, std::move(newest));
    }
    if (!continuesRun) PushUndo(s, EntryPrefix('O', i) + s.entries.Get(i));
    s.entries.Put(i, newText);
    PushUndo(s, EntryPrefix('C', i) + std::string(newText));
}

}  // namespace vadrel
