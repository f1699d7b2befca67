// Parsing journals, folding their changes and replaying them into the master.

#include "exchange/JournalReplay.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "dictionary/ChangeLog.h"
#include "dictionary/Entries.h"
#include "storage/FileIo.h"
#include "messages/MessageLanguage.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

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
        const std::string_view e = s.entries.View(i);
        if (f(i, e)) return;
        if (s.entries.Compare(SourceOf(e), source) > 0) return;
    }
}

// A master entry other than except with the same source and a translation
// that differs from text's; empty when there is none.
std::string EntryInTheWay(const MainState& s, std::string_view text, int32_t except) {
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

void Sync(MainState& s) {
    s.LastIndex = s.entries.Count() - 1;
    s.Modified = true;
}

void RemoveAt(MainState& s, int32_t i) {
    if (!DestinationOf(s.entries.View(i)).empty()) --s.DefinedCount;
    s.entries.Delete(i);
    Sync(s);
}

// Adds text by sorted insertion, or fills an undefined entry of the same
// source with it when text brings a translation.
void Place(MainState& s, std::string_view text) {
    const std::string_view source = SourceOf(text);
    int32_t undefined = -1;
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
        if (DestinationOf(s.entries.View(undefined)).empty()) ++s.DefinedCount;
        s.entries.Put(undefined, text);
    } else {
        s.entries.Add(text);
        if (!DestinationOf(text).empty()) ++s.DefinedCount;
    }
    Sync(s);
}

bool IsKind(std::string_view k) { return k == "O" || k == "C" || k == "D" || k == "I"; }

// Rows of the user's dictionary that hold entries a journal made, each with
// the number of the change that made it. An insert or delete in the user's
// dictionary moves every row after it, so the rows live in a treap whose
// subtrees carry a pending shift: moving all rows from one on is a split
// and a merge, not a pass over every row.
class LiveRows {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    void Insert(int32_t row, std::size_t change) {
        nodes_.push_back({row, 0, NextPriority(), kNil, kNil, change});
        const int32_t node = static_cast<int32_t>(nodes_.size() - 1);
        auto [before, after] = Split(root_, row);
        root_ = Merge(Merge(before, node), after);
    }

    // Adds delta to every row at or after from.
    void Shift(int32_t from, int32_t delta) {
        auto [before, after] = Split(root_, from);
        if (after != kNil) nodes_[after].pending += delta;
        root_ = Merge(before, after);
    }

    // Removes the entries at row and returns the change of the one that
    // fits; kNone when none does. A row holds one entry at a time, so the
    // others there are stale (written over since) and go too: a journal
    // that changes one row many times keeps one entry there, not one per
    // change, and each change costs a logarithmic step.
    template <typename Fits>
    std::size_t Take(int32_t row, Fits fits) {
        auto [before, rest] = Split(root_, row);
        auto [at, after] = Split(rest, row + 1);
        std::vector<int32_t> here;
        Collect(at, here);
        std::size_t found = kNone;
        for (int32_t n : here)
            if (found == kNone && fits(nodes_[n].change)) found = nodes_[n].change;
        root_ = Merge(before, after);
        return found;
    }

private:
    static constexpr int32_t kNil = -1;
    struct Node {
        int32_t row, pending;
        uint32_t priority;
        int32_t left, right;
        std::size_t change;
    };

    uint32_t NextPriority() {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return seed_;
    }

    void Push(int32_t n) {
        Node& x = nodes_[n];
        if (x.pending == 0) return;
        x.row += x.pending;
        if (x.left != kNil) nodes_[x.left].pending += x.pending;
        if (x.right != kNil) nodes_[x.right].pending += x.pending;
        x.pending = 0;
    }

    // Rows below row, and rows at or after it.
    std::pair<int32_t, int32_t> Split(int32_t n, int32_t row) {
        if (n == kNil) return {kNil, kNil};
        Push(n);
        if (nodes_[n].row < row) {
            auto [a, b] = Split(nodes_[n].right, row);
            nodes_[n].right = a;
            return {n, b};
        }
        auto [a, b] = Split(nodes_[n].left, row);
        nodes_[n].left = b;
        return {a, n};
    }

    // Every row of a lies at or before every row of b.
    int32_t Merge(int32_t a, int32_t b) {
        if (a == kNil) return b;
        if (b == kNil) return a;
        if (nodes_[a].priority > nodes_[b].priority) {
            Push(a);
            nodes_[a].right = Merge(nodes_[a].right, b);
            return a;
        }
        Push(b);
        nodes_[b].left = Merge(a, nodes_[b].left);
        return b;
    }

    void Collect(int32_t n, std::vector<int32_t>& out) {
        if (n == kNil) return;
        Push(n);
        Collect(nodes_[n].left, out);
        out.push_back(n);
        Collect(nodes_[n].right, out);
    }

    std::vector<Node> nodes_;
    int32_t root_ = kNil;
    uint32_t seed_ = 2463534242u;
};

}  // namespace

std::string DescribeEntry(std::string_view text) {
    std::string out = "\"";
    out += SourceOf(text);
    out += "\" = \"";
    out += DestinationOf(text);
    out += '"';
    return out;
}

int32_t FindEntry(const MainState& s, std::string_view text) {
    int32_t found = -1;
    ScanSource(s, SourceOf(text), [&](int32_t i, std::string_view e) {
        if (e != text) return false;
        found = i;
        return true;
    });
    return found;
}

namespace {

// Parses a journal line by line: an "O" line waits for the "C" line that
// must follow it, an empty line closes a batch.
class JournalParser {
public:
    JournalParser(const std::string& fileName, std::vector<JournalChange>& changes,
                  std::vector<JournalProblem>& problems)
        : fileName_(fileName), changes_(changes), problems_(problems) {}

    void Line(std::string_view line) {
        ++lineNo_;
        if (line.empty()) {
            DropPendingOld();
            if (batchHasLines_) ++batch_;
            batchHasLines_ = false;
            return;
        }
        batchHasLines_ = true;
        const JournalOrigin origin{fileName_, batch_, lineNo_};
        const UndoEntry e = ParseUndoEntry(line);
        // The reasons are in the code page, as the journal's texts are.
        std::string reason = ControlByteProblem(line);
        if (!reason.empty())
            reason = MsgCp1252("the line %1", Utf8ToCp1252(reason));
        else if (!IsKind(e.kind))
            reason = MsgCp1252("unknown kind \"%1\" (O, C, D or I expected)", e.kind);
        else if (e.index < 0)
            reason = MsgCp1252("the index is not a decimal number");
        else if (e.rest.find('\t') == std::string::npos)
            reason = MsgCp1252("the entry text has no TAB between source and destination");
        if (!reason.empty()) {
            DropPendingOld();
            Problem(lineNo_, std::move(reason));
            return;
        }

        if (e.kind == "C") {
            if (!pendingOld_ || old_.index != e.index) {
                DropPendingOld();
                Problem(lineNo_, "a \"C\" line without the \"O\" line of the same index before it");
                return;
            }
            pendingOld_ = false;
            old_.newText = e.rest;
            changes_.push_back(std::move(old_));
            return;
        }
        DropPendingOld();
        if (e.kind == "O") {
            old_ = JournalChange{JournalChange::kChange, e.index, e.rest, {}, origin};
            pendingOld_ = true;
        } else if (e.kind == "D") {
            changes_.push_back({JournalChange::kDelete, e.index, e.rest, {}, origin});
        } else {
            changes_.push_back({JournalChange::kInsert, e.index, {}, e.rest, origin});
        }
    }

    void Finish() { DropPendingOld(); }

private:
    void Problem(int32_t line, std::string reason) {
        problems_.push_back({{fileName_, batch_, line}, std::move(reason)});
    }
    void DropPendingOld() {
        if (pendingOld_) Problem(old_.origin.line, "an \"O\" line without the \"C\" line that must follow it");
        pendingOld_ = false;
    }

    const std::string& fileName_;
    std::vector<JournalChange>& changes_;
    std::vector<JournalProblem>& problems_;
    int32_t batch_ = 1, lineNo_ = 0;
    bool batchHasLines_ = false;
    bool pendingOld_ = false;
    JournalChange old_;
};

}  // namespace

void ParseJournal(const std::string& bytes, const std::string& fileName, std::vector<JournalChange>& changes,
                  std::vector<JournalProblem>& problems) {
    JournalParser parser(fileName, changes, problems);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // Lines end at CR LF, CR or LF, as in every text file read here.
        const std::size_t end = pos + FindLineBreak(bytes.data() + pos, bytes.size() - pos);
        parser.Line(std::string_view(bytes.data() + pos, end - pos));
        pos = end == bytes.size() ? end : PastLineBreak(bytes.data(), bytes.size(), end);
    }
    parser.Finish();
}

void ReadJournal(const std::string& path, std::vector<JournalChange>& changes, std::vector<JournalProblem>& problems) {
    // Line by line, a long line held only as far as its fields can show it
    // (see LineReader), so that memory does not grow with one line.
    LineReader reader(path, LineReader::kJournalLines);
    JournalParser parser(path, changes, problems);
    std::string_view line;
    while (reader.Next(line)) parser.Line(line);
    parser.Finish();
}

std::vector<JournalChange> NetChanges(const std::vector<JournalChange>& changes) {
    std::vector<JournalChange> net;
    std::vector<bool> dropped;
    // Entries the journal itself made (inserted or edited), by their row in
    // the user's dictionary as it moves with later inserts and deletes, with
    // the change that made them.
    LiveRows live;
    // The same changes by the text they made. Entries with the same source
    // may trade places in the user's list (an edited word moving to its
    // place goes before its equals), so a change is also found by its text
    // when its row does not match.
    std::vector<char> isLive;
    std::unordered_map<std::string, std::vector<std::size_t>> byText;
    auto made = [&](std::size_t k, int32_t row) {
        live.Insert(row, k);
        isLive[k] = 1;
        byText[net[k].newText].push_back(k);
    };
    auto madeAt = [&](int32_t row, std::string_view text) {
        std::size_t k = live.Take(row, [&](std::size_t c) { return isLive[c] && net[c].newText == text; });
        if (k == LiveRows::kNone) {
            if (const auto it = byText.find(std::string(text)); it != byText.end()) {
                while (k == LiveRows::kNone && !it->second.empty()) {
                    const std::size_t c = it->second.back();
                    it->second.pop_back();
                    if (isLive[c] && net[c].newText == text) k = c;
                }
            }
        }
        if (k != LiveRows::kNone) isLive[k] = 0;
        return k;
    };

    for (const JournalChange& c : changes) {
        switch (c.kind) {
            case JournalChange::kInsert:
                live.Shift(c.index, 1);
                net.push_back(c);
                dropped.push_back(false);
                isLive.push_back(0);
                made(net.size() - 1, c.index);
                break;
            case JournalChange::kDelete:
                if (const std::size_t k = madeAt(c.index, c.oldText); k != LiveRows::kNone) {
                    JournalChange& made = net[k];
                    if (made.kind == JournalChange::kInsert) {
                        dropped[k] = true;
                    } else {
                        made.kind = JournalChange::kDelete;
                        made.newText.clear();
                    }
                } else {
                    net.push_back(c);
                    dropped.push_back(false);
                    isLive.push_back(0);
                }
                live.Shift(c.index + 1, -1);
                break;
            case JournalChange::kChange:
                if (const std::size_t k = madeAt(c.index, c.oldText); k != LiveRows::kNone) {
                    net[k].newText = c.newText;
                    made(k, c.index);
                } else {
                    net.push_back(c);
                    dropped.push_back(false);
                    isLive.push_back(0);
                    made(net.size() - 1, c.index);
                }
                break;
        }
    }
    // An entry deleted and later inserted again with the very same text (an
    // edited word moved away and undone back, say) is where it was.
    std::unordered_map<std::string_view, std::vector<std::size_t>> deletedTexts;
    for (std::size_t k = 0; k < net.size(); ++k) {
        if (dropped[k]) continue;
        if (net[k].kind == JournalChange::kDelete) {
            deletedTexts[net[k].oldText].push_back(k);
        } else if (net[k].kind == JournalChange::kInsert) {
            const auto it = deletedTexts.find(net[k].newText);
            if (it != deletedTexts.end() && !it->second.empty()) {
                dropped[it->second.back()] = true;
                it->second.pop_back();
                dropped[k] = true;
            }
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

ReplayOutcome ReplayChange(MainState& s, const JournalChange& change) {
    switch (change.kind) {
        case JournalChange::kDelete: {
            const int32_t i = FindEntry(s, change.oldText);
            if (i < 0) {
                // Gone already is what the user wanted, unless the word is
                // there with another translation: someone changed the entry
                // the user deleted, and a person has to decide.
                std::string other = EntryInTheWay(s, change.oldText, -1);
                if (!other.empty()) return {ReplayResult::kConflict, std::move(other)};
                return {ReplayResult::kAlreadyDone, {}};
            }
            RemoveAt(s, i);
            return {ReplayResult::kApplied, {}};
        }
        case JournalChange::kInsert: {
            if (FindEntry(s, change.newText) >= 0) return {ReplayResult::kAlreadyDone, {}};
            std::string other = EntryInTheWay(s, change.newText, -1);
            if (!other.empty()) return {ReplayResult::kConflict, std::move(other)};
            Place(s, change.newText);
            return {ReplayResult::kApplied, {}};
        }
        case JournalChange::kChange: {
            const int32_t i = FindEntry(s, change.oldText);
            const bool haveNew = FindEntry(s, change.newText) >= 0;
            if (i < 0) return {haveNew ? ReplayResult::kAlreadyDone : ReplayResult::kMissing, {}};
            if (haveNew) {
                // The outcome is there; only the old text is left to go.
                RemoveAt(s, i);
                return {ReplayResult::kApplied, {}};
            }
            const bool sameSource = SourceOf(change.oldText) == SourceOf(change.newText);
            if (!sameSource) {
                std::string other = EntryInTheWay(s, change.newText, i);
                if (!other.empty()) return {ReplayResult::kConflict, std::move(other)};
            }
            if (sameSource) {
                // The source decides the order, so the entry stays in place.
                const bool wasDefined = !DestinationOf(s.entries.View(i)).empty();
                const bool isDefined = !DestinationOf(change.newText).empty();
                s.DefinedCount += static_cast<int32_t>(isDefined) - static_cast<int32_t>(wasDefined);
                s.entries.Put(i, change.newText);
                Sync(s);
            } else {
                RemoveAt(s, i);
                Place(s, change.newText);
            }
            return {ReplayResult::kApplied, {}};
        }
    }
    return {};
}

}  // namespace vadrel
