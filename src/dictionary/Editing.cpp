// Editing entries, undo and bookmarks.

#include "dictionary/Editing.h"

#include "dictionary/ChangeLog.h"
#include "dictionary/Entries.h"
#include "messages/MessageLanguage.h"

namespace vadrel {

namespace {

bool HoldsEntry(const MainState& s, int32_t i) { return i >= 0 && i <= s.LastIndex; }

std::string_view SourceOf(std::string_view entry) {
    std::string_view source, destination;
    SplitEntry(entry, source, destination);
    return source;
}

std::string Logged(char kind, int32_t i, std::string_view text) {
    std::string out(1, kind);
    out += '\t';
    out += std::to_string(i);
    out += '\t';
    out += text;
    return out;
}

bool InView(const MainState& s, int32_t i) {
    return i >= s.TopIndex && static_cast<int64_t>(i) <= static_cast<int64_t>(s.TopIndex) + s.RowCount - 1;
}

void Removed(MainState& s, int32_t i) {
    s.DefinedCount -= DefinedWeight(s.entries.View(i));
    s.entries.Delete(i);
    --s.LastIndex;
}

}  // namespace

void SetRecord(MainState& s, int32_t i, const EntryRecord& record) {
    if (!HoldsEntry(s, i)) return;
    // Stored as given: whoever edits limits the field typed in, and a field
    // read longer than a row shows keeps its text until it is edited.
    std::string text = record.Source;
    text += '\t';
    text += record.Destination;
    s.DefinedCount += DefinedWeight(text) - DefinedWeight(s.entries.View(i));
    LogAndStore(s, i, text);
}

int32_t SelectedEntry(const MainState& s) {
    // SelectedRow is 0 until a row has been entered or right-clicked; without
    // this, delete and insert would act on the entry above the first row.
    if (s.SelectedRow < 1 || s.SelectedRow > s.RowCount) return -1;
    const int32_t i = s.TopIndex + s.SelectedRow - 1;
    return HoldsEntry(s, i) ? i : -1;
}

std::string DeleteQuestion(const MainState& s, int32_t i) {
    std::string_view source, destination;
    const std::string entry = s.entries.Get(i);
    SplitEntry(entry, source, destination);
    return MsgCp1252("Really delete record \r\n%1 -- %2?", source, destination);
}

void DeleteEntry(MainState& s, int32_t i) {
    if (!HoldsEntry(s, i)) return;
    PushUndo(s, Logged('D', i, s.entries.View(i)));
    Removed(s, i);
    s.Modified = true;
    s.Refresh();
}

int32_t FindEntryText(const MainState& s, std::string_view text) {
    int32_t less = 0, notAfter = 0;
    if (s.LastIndex == s.entries.Count() - 1 && s.entries.CountBefore(text, less, notAfter)) {
        for (int32_t k = less; k < notAfter; ++k)
            if (s.entries.View(k) == text) return k;
        return -1;
    }
    // A list out of order (an edit not settled yet): look at every entry.
    for (int32_t k = 0; k <= s.LastIndex; ++k)
        if (s.entries.View(k) == text) return k;
    return -1;
}

namespace {

// Where text would be inserted: before the entries that compare equal to it.
int32_t SortedPlace(const MainState& s, std::string_view text) {
    int32_t less = 0, notAfter = 0;
    if (!(s.LastIndex == s.entries.Count() - 1 && s.entries.CountBefore(text, less, notAfter))) {
        // Out of order somewhere: before the first entry that sorts after it.
        less = 0;
        while (less <= s.LastIndex && s.entries.Compare(s.entries.View(less), text) < 0) ++less;
    }
    return less;
}

}  // namespace

int32_t InsertAfterEqual(MainState& s, std::string_view text) {
    int32_t less = 0, notAfter = 0;
    if (!(s.LastIndex == s.entries.Count() - 1 && s.entries.CountBefore(text, less, notAfter))) {
        // Out of order somewhere: after the last entry that sorts at or
        // before it.
        notAfter = s.LastIndex + 1;
        while (notAfter > 0 && s.entries.Compare(s.entries.View(notAfter - 1), text) > 0) --notAfter;
    }
    if (notAfter == s.entries.Count()) {
        // At the end, where Add puts it too, and Add also fits the keys
        // to the texts as the list grows.
        s.entries.Add(text);
    } else {
        s.entries.Insert(notAfter, text);
    }
    ++s.LastIndex;
    s.DefinedCount += DefinedWeight(text);
    return notAfter;
}

int32_t InsertSorted(MainState& s, std::string_view text) {
    const int32_t less = SortedPlace(s, text);
    s.entries.Insert(less, text);
    ++s.LastIndex;
    s.DefinedCount += DefinedWeight(text);
    return less;
}

namespace {

// Moves entry i to its place when it is out of order; returns its index.
int32_t MoveToPlace(MainState& s, int32_t i) {
    if (!HoldsEntry(s, i)) return i;
    const std::string text = s.entries.Get(i);
    const bool afterPrevious = i == 0 || s.entries.Compare(s.entries.View(i - 1), text) <= 0;
    const bool beforeNext = i == s.LastIndex || s.entries.Compare(text, s.entries.View(i + 1)) <= 0;
    if (afterPrevious && beforeNext) return i;
    Removed(s, i);
    // The list was in order but for this entry; without it, it is again.
    s.entries.RecheckOrder();
    return InsertSorted(s, text);
}

}  // namespace

int32_t SettleEntry(MainState& s, int32_t i) {
    const int32_t to = MoveToPlace(s, i);
    if (to != i) {
        // The journal follows the rows by their index: it learns of the
        // move. Undo passes over these; it finds entries by their text.
        const std::string text = s.entries.Get(to);
        PushUndo(s, Logged(kJournalOnlyDelete, i, text));
        PushUndo(s, Logged(kJournalOnlyInsert, to, text));
    }
    return to;
}

int32_t InsertAfter(MainState& s, int32_t i) {
    // An empty list takes its first entry "after" index -1.
    const bool first = i == -1 && s.LastIndex < 0;
    if (!HoldsEntry(s, i) && !first) return -1;
    std::string source;
    if (i < s.LastIndex) {
        const std::string a(SourceOf(s.entries.View(i)));
        const std::string_view b = SourceOf(s.entries.View(i + 1));
        std::size_t n = 0;
        while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
        source = a.substr(0, n);
    } else {
        source = kUndefinedMarker;
    }
    const std::string text = source + '\t' + kUndefinedMarker;
    const int32_t at = InsertSorted(s, text);
    PushUndo(s, Logged('I', at, text));
    s.Modified = true;
    s.Refresh();
    return at;
}

int32_t InsertEntry(MainState& s, std::string_view text) {
    const int32_t at = InsertSorted(s, text);
    PushUndo(s, Logged('I', at, text));
    s.Modified = true;
    return at;
}

bool Undo(MainState& s) {
    // A move that only the journal needs to see has nothing to take back.
    while (!s.UndoLog.empty() && IsJournalOnly(s.UndoLog.back())) PopUndo(s);
    if (s.UndoLog.empty()) return false;
    const UndoEntry e = ParseUndoEntry(s.UndoLog.back());
    // A change of an entry's text is an "O" with the old text and the "C"
    // after it; anything else stands alone.
    UndoEntry before;
    if (e.kind == "C" && s.UndoLog.size() >= 2) before = ParseUndoEntry(s.UndoLog[s.UndoLog.size() - 2]);
    const bool change = e.kind == "C" && before.kind == "O";

    // A damaged or foreign entry: no usable index, or one past any list the
    // change could have been made in (undo goes newest first, so the list
    // is at least as long as it was right after the change).
    if (e.index < 0 || static_cast<int64_t>(e.index) > static_cast<int64_t>(s.LastIndex) + 1) {
        PopUndo(s);
        return true;
    }
    // Where the reversal happens: a deleted entry comes back at its place,
    // the others are found by their text.
    int32_t at = -1;
    if (e.kind == "D") {
        int32_t less = 0, notAfter = 0;
        at = s.LastIndex == s.entries.Count() - 1 && s.entries.CountBefore(e.rest, less, notAfter) ? less : 0;
    } else if (e.kind == "I" || change) {
        at = FindEntryText(s, e.rest);
        if (at < 0) {
            // Gone (deleted or changed since by a merge): nothing to take back.
            PopUndo(s);
            if (change) PopUndo(s);
            s.Message(MsgCp1252("Cannot undo: \"%1\" is no longer in the dictionary.", e.rest));
            return true;
        }
    } else {
        PopUndo(s);  // a damaged or foreign entry
        return true;
    }
    // A deleted entry may come back right after the last one: the view
    // shows the place it comes back to when it shows the last entry. An
    // empty list has nothing to show first.
    if (s.LastIndex >= 0 && !InView(s, std::min(at, s.LastIndex))) {
        // Show the change before reversing it: the next undo does the work.
        s.TopIndex = std::max(0, std::min(at, s.LastTopIndex()));
        s.Refresh();
        return true;
    }

    // A journaled change is taken back in the journal too, by its reversal.
    const bool journaled = NewestUndoJournaled(s);
    PopUndo(s);
    if (change) PopUndo(s);
    if (e.kind == "D") {
        const int32_t back = InsertSorted(s, e.rest);
        if (s.TopIndex < 0) s.TopIndex = 0;  // the list was empty
        if (journaled) s.JournalPending.push_back(Logged('I', back, e.rest));
    } else if (e.kind == "I") {
        Removed(s, at);
        if (journaled) s.JournalPending.push_back(Logged('D', at, e.rest));
    } else {
        s.DefinedCount += DefinedWeight(before.rest) - DefinedWeight(e.rest);
        s.entries.Put(at, before.rest);
        const int32_t to = MoveToPlace(s, at);
        if (journaled) {
            s.JournalPending.push_back(Logged('O', at, e.rest));
            s.JournalPending.push_back(Logged('C', at, before.rest));
            if (to != at) {
                s.JournalPending.push_back(Logged('D', at, before.rest));
                s.JournalPending.push_back(Logged('I', to, before.rest));
            }
        }
    }
    s.Modified = true;
    s.Refresh();
    return true;
}

Bookmark MarkTopRow(const MainState& s) {
    Bookmark mark{s.TopIndex, {}};
    AnchorBookmark(s, mark);
    return mark;
}

void AnchorBookmark(const MainState& s, Bookmark& mark) {
    if (mark.Entry.empty() && HoldsEntry(s, mark.Row)) mark.Entry = s.entries.Get(mark.Row);
}

int32_t BookmarkRow(const MainState& s, const Bookmark& mark) {
    if (mark.Entry.empty()) return mark.Row;
    if (HoldsEntry(s, mark.Row) && s.entries.View(mark.Row) == mark.Entry) return mark.Row;
    const int32_t at = FindEntryText(s, mark.Entry);
    return at >= 0 ? at : SortedPlace(s, mark.Entry);
}

}  // namespace vadrel
