/*
 * Turns the bytes of a change journal into a list of changes, reduces that list to its net effect,
 * and applies single changes to a dictionary. ParseJournal yields changes in file order, the form
 * NetChanges needs, because it follows row indexes as inserts and deletes move them. ReplayChange
 * ignores those indexes and finds entries by their text, so it also works where the rows differ.
 * The helpers that alter the list also keep LastIndex, DefinedCount and Modified in step with it.
 */
#include "dictionary/JournalReplay.h"

#include "dictionary/ChangeLog.h"
#include "dictionary/Entries.h"
#include "dictionary/FileIo.h"

namespace vadrel {

namespace {

// An entry without a TAB is all source, and its destination is then empty. Only the first TAB
// divides; later ones stay in the destination.
std::string_view SourceOf(std::string_view entry) {
    const auto tab = entry.find('\t');
    return tab == std::string_view::npos ? entry : entry.substr(0, tab);
}

std::string_view DestinationOf(std::string_view entry) {
    const auto tab = entry.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : entry.substr(tab + 1);
}

// Calls f(i) for every entry from one before the key's position up to the
// first entry whose source sorts after source; f returns true to stop.
template <typename F>
void ScanSource(const MainState& s, std::string_view source, F f) {
    std::string key(source);
    key += '\t';
    int32_t i = FindPosition(s, key);
    if (i > 0) --i;
    for (; i <= s.LastIndex; ++i) {
        const std::string_view e = s.srt1.View(i);
        // f runs before the stop test, so it may also see an entry before the source's run and the
        // first one after it. Callers therefore compare the source bytes themselves.
        if (f(i, e)) return;
        if (s.srt1.Compare(SourceOf(e), source) > 0) return;
    }
}

// A master entry other than except with the same source and a translation
// that differs from text's; empty when there is none.
std::string EntryInTheWay(const MainState& s, std::string_view text, int32_t except) {
    // Undefined entries are not in the way, because Place fills them. With "cat TAB x" in the
    // list, the text "cat TAB y" gets the former back. The result is a copy, so it outlives later
    // changes to the list.
    const std::string_view source = SourceOf(text);
    std::string found;
    ScanSource(s, source, [&](int32_t i, std::string_view e) {
        if (i != except && e != text && SourceOf(e) == source && !IsUndefined(DestinationOf(e))) {
            found = std::string(e);
            return true;
        }
        return false;
    });
    return found;
}

// Needed after each change to the list: ScanSource runs up to LastIndex, so a stale value would
// miss entries or read past the end.
void Sync(MainState& s) {
    s.LastIndex = s.srt1.Count() - 1;
    s.Modified = true;
}

void RemoveAt(MainState& s, int32_t i) {
    // The count is taken first, while row i still holds the entry to be removed. Only an empty
    // destination counts as not defined here.
    if (!DestinationOf(s.srt1.View(i)).empty()) --s.DefinedCount;
    s.srt1.Delete(i);
    Sync(s);
}

// Adds text by sorted insertion, or fills an undefined entry of the same
// source with it when text brings a translation.
void Place(MainState& s, std::string_view text) {
    const std::string_view source = SourceOf(text);
    int32_t undefined = -1;
    // A text that brings no translation has nothing to fill in, so it skips the scan and is added.
    if (!IsUndefined(DestinationOf(text))) {
        ScanSource(s, source, [&](int32_t i, std::string_view e) {
            if (SourceOf(e) == source && IsUndefined(DestinationOf(e))) {
                undefined = i;
                return true;
            }
            return false;
        });
    }
    if (undefined >= 0) {
        // The test must come before Put overwrites the row. An undefined entry with a non-empty
        // destination was counted already, so only an empty one raises the count.
        if (DestinationOf(s.srt1.View(undefined)).empty()) ++s.DefinedCount;
        s.srt1.Put(undefined, text);
    } else {
        s.srt1.Add(text);
        if (!DestinationOf(text).empty()) ++s.DefinedCount;
    }
    Sync(s);
}

// "O" and "C" carry the old and new text of one edit, "D" the text of a deleted entry and "I" that
// of an inserted one.
bool IsKind(std::string_view k) { return k == "O" || k == "C" || k == "D" || k == "I"; }

}  // namespace

std::string DescribeEntry(std::string_view text) {
    std::string out = "\"";
    out += SourceOf(text);
    out += "\" = \"";
    out += DestinationOf(text);
    out += '"';
    return out;
}

// The whole text must match byte for byte; of identical entries the first one scanned is taken,
// and -1 means none.
int32_t FindEntry(const MainState& s, std::string_view text) {
    int32_t found = -1;
    ScanSource(s, SourceOf(text), [&](int32_t i, std::string_view e) {
        if (e != text) return false;
        found = i;
        return true;
    });
    return found;
}

// Appends to both lists without clearing them, so several journals can be gathered. A refused line
// is reported and parsing goes on with the next.
void ParseJournal(const std::string& bytes, const std::string& fileName, std::vector<JournalChange>& changes,
                  std::vector<JournalProblem>& problems) {
    int32_t batch = 1, lineNo = 0;
    bool batchHasLines = false;
    // An "O" line waits here for the "C" line that must follow it.
    bool pendingOld = false;
    JournalChange old;
    auto problem = [&](int32_t line, std::string reason) {
        problems.push_back({{fileName, batch, line}, std::move(reason)});
    };
    auto dropPendingOld = [&] {
        if (pendingOld) problem(old.origin.line, "an \"O\" line without the \"C\" line that must follow it");
        pendingOld = false;
    };

    std::size_t pos = 0;
    while (pos < bytes.size()) {
        auto end = bytes.find("\r\n", pos);
        const bool lastWithoutEnd = end == std::string::npos;
        // A last line without CR LF is still parsed, as far as the bytes go.
        if (lastWithoutEnd) end = bytes.size();
        const std::string_view line(bytes.data() + pos, end - pos);
        pos = lastWithoutEnd ? end : end + 2;
        ++lineNo;

        if (line.empty()) {
            // This must come before the batch number moves on, since problem() reports the current
            // batch and the waiting "O" line belongs to the one ending here.
            dropPendingOld();
            // Blank lines at the start or in a row do not count: only a batch that had lines, even
            // refused ones, advances the number.
            if (batchHasLines) ++batch;
            batchHasLines = false;
            continue;
        }
        batchHasLines = true;
        const JournalOrigin origin{fileName, batch, lineNo};
        const UndoEntry e = ParseUndoEntry(line);
        std::string reason;
        if (line.find('\n') != std::string_view::npos || line.find('\r') != std::string_view::npos)
            reason = "the line holds a lone CR or LF (journal lines end in CR LF)";
        else if (!IsKind(e.kind))
            reason = "unknown kind \"" + e.kind + "\" (O, C, D or I expected)";
        else if (e.index < 0)
            reason = "the index is not a decimal number";
        else if (e.rest.find('\t') == std::string::npos)
            reason = "the entry text has no TAB between source and destination";
        if (!reason.empty()) {
            // A refused line also breaks a pair: in "O", bad line, "C", all three are reported,
            // the "O" first.
            dropPendingOld();
            problem(lineNo, std::move(reason));
            continue;
        }

        if (e.kind == "C") {
            // Both halves must name the same index. An "O" for 5 followed by a "C" for 6 gives two
            // problems and no change.
            if (!pendingOld || old.index != e.index) {
                dropPendingOld();
                problem(lineNo, "a \"C\" line without the \"O\" line of the same index before it");
                continue;
            }
            pendingOld = false;
            // The finished change keeps the origin of its "O" line, and enters the list only now
            // that both texts are known.
            old.newText = e.rest;
            changes.push_back(std::move(old));
            continue;
        }
        dropPendingOld();
        if (e.kind == "O") {
            old = JournalChange{JournalChange::kChange, e.index, e.rest, {}, origin};
            pendingOld = true;
        } else if (e.kind == "D") {
            changes.push_back({JournalChange::kDelete, e.index, e.rest, {}, origin});
        } else {
            changes.push_back({JournalChange::kInsert, e.index, {}, e.rest, origin});
        }
    }
    // An "O" line at the very end has no later line to report it.
    dropPendingOld();
}

void ReadJournal(const std::string& path, std::vector<JournalChange>& changes, std::vector<JournalProblem>& problems) {
    InputFile f(path);
    std::string bytes;
    char buf[1 << 16];
    while (const std::size_t n = f.Read(buf, sizeof buf)) bytes.append(buf, n);
    ParseJournal(bytes, path, changes, problems);
}

// Folds successive changes to one entry into one. Inserting "a TAB b" and then editing it to "a
// TAB c" gives a single insert of "a TAB c"; deleting that as well leaves nothing. Cancelled
// changes are only flagged in dropped, which runs parallel to net, because erasing them would
// shift the positions that Live keeps.
std::vector<JournalChange> NetChanges(const std::vector<JournalChange>& changes) {
    std::vector<JournalChange> net;
    std::vector<bool> dropped;
    // Entries the journal itself made (inserted or edited), by their row
    // index in the user's dictionary as it moves with later inserts and
    // deletes, with the change that made them.
    struct Live {
        int32_t index;
        std::size_t change;
    };
    std::vector<Live> live;
    // Both row and text must agree. The pointer is good only until live next grows or shrinks.
    auto findLive = [&](int32_t index, std::string_view text) -> Live* {
        for (Live& l : live)
            if (l.index == index && net[l.change].newText == text) return &l;
        return nullptr;
    };
    // The last element fills the gap, which is fine because the order of live carries no meaning.
    auto forget = [&](Live* l) {
        *l = live.back();
        live.pop_back();
    };

    for (const JournalChange& c : changes) {
        switch (c.kind) {
            case JournalChange::kInsert:
                // Rows at or below the insertion move down before the new entry joins live, or it
                // would be shifted too.
                for (Live& l : live)
                    if (l.index >= c.index) ++l.index;
                net.push_back(c);
                dropped.push_back(false);
                live.push_back({c.index, net.size() - 1});
                break;
            case JournalChange::kDelete:
                if (Live* l = findLive(c.index, c.oldText)) {
                    JournalChange& made = net[l->change];
                    // Deleting an entry the journal inserted cancels both. Deleting one it edited
                    // becomes a delete of the text from before the edit, which oldText still
                    // holds.
                    if (made.kind == JournalChange::kInsert) {
                        dropped[l->change] = true;
                    } else {
                        made.kind = JournalChange::kDelete;
                        made.newText.clear();
                    }
                    forget(l);
                } else {
                    net.push_back(c);
                    dropped.push_back(false);
                }
                // Later rows move up only after the lookup, because c.index is a row as it was
                // before the delete.
                for (Live& l : live)
                    if (l.index > c.index) --l.index;
                break;
            case JournalChange::kChange:
                if (Live* l = findLive(c.index, c.oldText)) {
                    // The first oldText stays and the newest newText wins, so edits from x to y
                    // and y to z become x to z. An insert remains an insert.
                    net[l->change].newText = c.newText;
                } else {
                    net.push_back(c);
                    dropped.push_back(false);
                    live.push_back({c.index, net.size() - 1});
                }
                break;
        }
    }
    std::vector<JournalChange> out;
    out.reserve(net.size());
    for (std::size_t k = 0; k < net.size(); ++k) {
        if (dropped[k]) continue;
        // An edit that came back to where it started does nothing.
        if (net[k].kind == JournalChange::kChange && net[k].oldText == net[k].newText) continue;
        out.push_back(std::move(net[k]));
    }
    return out;
}

// The dictionary is altered only when the result is kApplied; each other outcome is returned
// before anything is touched.
ReplayOutcome ReplayChange(MainState& s, const JournalChange& change) {
    switch (change.kind) {
        case JournalChange::kDelete: {
            const int32_t i = FindEntry(s, change.oldText);
            // Gone already is what the user wanted.
            if (i < 0) return {ReplayResult::kAlreadyDone, {}};
            RemoveAt(s, i);
            return {ReplayResult::kApplied, {}};
        }
        case JournalChange::kInsert: {
            // The exact entry is looked for first, because EntryInTheWay passes over an identical
            // text and Place would then add it twice.
            if (FindEntry(s, change.newText) >= 0) return {ReplayResult::kAlreadyDone, {}};
            std::string other = EntryInTheWay(s, change.newText, -1);
            if (!other.empty()) return {ReplayResult::kConflict, std::move(other)};
            Place(s, change.newText);
            return {ReplayResult::kApplied, {}};
        }
        case JournalChange::kChange: {
            const int32_t i = FindEntry(s, change.oldText);
            // The two texts must differ, or the entry found as the old one would also count as the
            // new one and be removed below. NetChanges leaves such edits out.
            const bool haveNew = FindEntry(s, change.newText) >= 0;
            if (i < 0) return {haveNew ? ReplayResult::kAlreadyDone : ReplayResult::kMissing, {}};
            if (haveNew) {
                // The outcome is there; only the old text is left to go.
                RemoveAt(s, i);
                return {ReplayResult::kApplied, {}};
            }
            const bool sameSource = SourceOf(change.oldText) == SourceOf(change.newText);
            if (!sameSource) {
                // The conflict is looked for before the old entry is removed, so a refused change
                // loses nothing. An edit that keeps its source is not checked, and other
                // translations of that source do not stop it.
                std::string other = EntryInTheWay(s, change.newText, i);
                if (!other.empty()) return {ReplayResult::kConflict, std::move(other)};
            }
            if (sameSource) {
                // The source decides the order, so the entry stays in place.
                const bool wasDefined = !DestinationOf(s.srt1.View(i)).empty();
                const bool isDefined = !DestinationOf(change.newText).empty();
                // Adds 1 when an empty destination gets text, takes 1 away when it loses it, and
                // otherwise adds 0.
                s.DefinedCount += static_cast<int32_t>(isDefined) - static_cast<int32_t>(wasDefined);
                s.srt1.Put(i, change.newText);
                Sync(s);
            } else {
                // Removal comes first because i is valid only until Place inserts a row. Place
                // then finds the position for the new source, or fills an undefined entry there.
                RemoveAt(s, i);
                Place(s, change.newText);
            }
            return {ReplayResult::kApplied, {}};
        }
    }
    return {};
}

}  // namespace vadrel
