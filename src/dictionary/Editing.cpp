#include "dictionary/Editing.h"

#include "dictionary/ChangeLog.h"
#include "dictionary/Entries.h"

namespace vadrel {

namespace {

bool HoldsEntry(const MainState& s, int32_t i) { return i >= 0 && i <= s.LastIndex; }

std::string_view SourceOf(std::string_view entry) {
    std::string_view source, destination;
    SplitEntry(entry, source, destination);
    return source;
}

}  // namespace

void SetRecord(MainState& s, int32_t i, const EntryRecord& record) {
    if (!HoldsEntry(s, i)) return;
    // The record's fields are fixed-width: whatever is longer is cut, as
    // storing into the record would.
    std::string text = record.Source.substr(0, EntryRecord::kSourceWidth);
    text += '\t';
    text += record.Destination.substr(0, EntryRecord::kDestinationWidth);
    LogAndStore(s, i, text);
}

int32_t SelectedEntry(const MainState& s) {
    // SelectedRow is 0 until a row has been entered or right-clicked; without
    // this, delete and insert would act on the entry above the first row.
    if (s.SelectedRow < 1 || s.SelectedRow > 10) return -1;
    const int32_t i = s.TopIndex + s.SelectedRow - 1;
    return HoldsEntry(s, i) ? i : -1;
}

std::string DeleteQuestion(const MainState& s, int32_t i) {
    std::string_view source, destination;
    const std::string entry = s.entries.Get(i);
    SplitEntry(entry, source, destination);
    std::string text = "Really delete record \r\n";
    text += source;
    text += " -- ";
    text += destination;
    text += '?';
    return text;
}

void DeleteEntry(MainState& s, int32_t i) {
    if (!HoldsEntry(s, i)) return;
    const std::string entry = s.entries.Get(i);
    PushUndo(s, "D\t" + std::to_string(i) + '\t' + entry);
    s.entries.Delete(i);
    --s.LastIndex;
    std::string_view source, destination;
    SplitEntry(entry, source, destination);
    // "???" is not empty, so an undefined entry read from a file still counts.
    if (!destination.empty()) --s.DefinedCount;
    s.Modified = true;
    s.Refresh();
}

void InsertAfter(MainState& s, int32_t i) {
    if (!HoldsEntry(s, i)) return;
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
    s.entries.Insert(i + 1, text);
    PushUndo(s, "I\t" + std::to_string(i + 1) + '\t' + text);
    ++s.LastIndex;
    s.Modified = true;
    s.Refresh();
}

bool Undo(MainState& s) {
    std::string entry = PopUndo(s);
    if (entry.empty()) return false;
    const UndoEntry e = ParseUndoEntry(entry);

    // An entry without a usable index cannot be reversed; moving the view to
    // it would put TopIndex before the first entry, so it is dropped.
    if (e.index < 0) return true;
    // Nor can one beyond the end of the list (a damaged or foreign entry):
    // moving the view there would leave it there for good. A deleted entry
    // may come back right after the last one.
    if (static_cast<int64_t>(e.index) > static_cast<int64_t>(s.LastIndex) + 1) return true;

    if (e.index < s.TopIndex || static_cast<int64_t>(e.index) > static_cast<int64_t>(s.TopIndex) + 9) {
        // Show the change before reversing it: the next undo does the work.
        PushUndo(s, std::move(entry));
        s.TopIndex = e.index;
        s.Refresh();
        return true;
    }

    if (e.kind == "D") {
        if (e.index > s.LastIndex + 1) return true;
        s.entries.Insert(e.index, e.rest);
        ++s.LastIndex;
        s.Refresh();
    } else if (e.kind == "I") {
        if (!HoldsEntry(s, e.index)) return true;
        s.entries.Delete(e.index);
        --s.LastIndex;
        s.Refresh();
    } else if (e.kind == "C") {
        // Every "C" follows the "O" that holds the text before the run.
        const UndoEntry before = ParseUndoEntry(PopUndo(s));
        if (HoldsEntry(s, before.index)) s.entries.Put(before.index, before.rest);
        s.Refresh();
    }
    return true;
}

}  // namespace vadrel
