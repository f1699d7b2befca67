// Merging lines and whole files into the entries.

#include "merge/Merge.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "collation/TwoThreads.h"
#include "dictionary/ChangeLog.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/Editing.h"
#include "dictionary/Entries.h"
#include "messages/ExchangeTexts.h"
#include "storage/FileIo.h"
#include "messages/MessageLanguage.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

// The source part of an entry text; empty when it has no TAB.
std::string_view SourceOf(std::string_view entry) {
    const auto tab = entry.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : entry.substr(0, tab);
}

// What follows a completed file merge. The window clears its search box
// and disables "undo" once ImportFile has returned. The user's changes
// before the merge wait for the next save to go to the journal.
void FinishMerge(MainState& s, const SkippedLines* skipped = nullptr) {
    s.TopIndex = 0;
    s.LastIndex = s.entries.Count() - 1;
    ForgetUndo(s);
    s.Refresh();
    s.Message(skipped != nullptr ? MergeStatistics(s, *skipped) : MergeStatistics(s));
}

// One parsed line, source and destination already cut.
void MergeEntry(MainState& s, std::string_view source, std::string_view destination, bool definitionsOnly) {
    std::string entry(source);
    entry += '\t';
    const std::string undefined = entry;  // the same source, no destination
    entry += destination;

    ++s.ReadCount;

    int32_t i = FindPosition(s, undefined);
    if (i > 0) --i;
    bool handled = false;
    for (;;) {
        const std::string_view e = s.entries.View(i);
        if (e == entry) {
            handled = true;
            ++s.CoveredCount;
            break;
        }
        // An entry without a translation, or one that "insert record" left
        // undefined, is filled.
        if (e.starts_with(undefined) && IsUndefined(e.substr(undefined.size()))) {
            s.entries.Put(i, entry);
            ++s.NewCount;
            s.DefinedCount += DefinedWeight(entry);
            handled = true;
            s.Modified = true;
            break;
        }
        const std::string_view eSource = SourceOf(e);
        if (eSource == source) {
            handled = true;
            if (s.UpdatePolicy == 1) {
                s.DefinedCount += DefinedWeight(entry) - DefinedWeight(e);
                s.entries.Put(i, entry);
                ++s.ChangedCount;
                s.Modified = true;
                break;
            }
            if (s.UpdatePolicy == 2) {
                std::string variant(source);
                variant += "!!!\t";
                variant += destination;
                // The same variant again adds nothing: it is there already.
                if (FindEntryText(s, variant) >= 0) {
                    ++s.CoveredCount;
                    break;
                }
                s.entries.Add(variant);
                ++s.ChangedCount;
                ++s.LastIndex;
                s.DefinedCount += DefinedWeight(variant);
                s.Modified = true;
                break;
            }
            // Any other policy keeps the entry and looks on.
        }
        ++i;
        if (i > s.LastIndex || s.entries.Compare(eSource, source) > 0) break;
    }

    if (!handled && !definitionsOnly) {
        s.entries.Add(entry);
        ++s.NewCount;
        ++s.LastIndex;
        s.DefinedCount += DefinedWeight(entry);
        s.Modified = true;
    }
}

// The trimmed line split as ParseTextLine splits it, without copies; whole:
// the fields not cut to the text file's widths (a wide dictionary's UTF-8
// lines).
bool SplitLine(std::string_view line, std::string_view& source, std::string_view& destination, bool whole = false) {
    line = TrimControl(line);
    if (line.empty() || line[0] == '#') return false;
    const auto tab = line.find('\t');
    if (whole) {
        source = line.substr(0, tab);
        destination = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
        return true;
    }
    if (tab == std::string_view::npos) {
        source = line.substr(0, kTextSourceWidth);
        destination = {};
    } else {
        source = line.substr(0, std::min(tab, kTextSourceWidth));
        destination = line.substr(tab + 1, kTextDestinationWidth);
    }
    return true;
}

// Batches of this many lines are shared between two threads, and spans of
// the file of this many bytes; a span is this long.
constexpr std::size_t kSharedLines = std::size_t{1} << 14;
constexpr std::size_t kSharedSpan = std::size_t{1} << 16;
constexpr std::size_t kSpanBytes = std::size_t{16} << 20;

// One line read, as its entry: source TAB destination.
struct LineEntry {
    const char* at;
    uint32_t source, size;
};

// Copies of entries that the lines do not hold as they stand, in chunks
// that never move.
class EntryCopies {
public:
    const char* Store(std::string_view source, std::string_view destination) {
        const std::size_t n = source.size() + 1 + destination.size();
        if (n > left_) {
            chunks_.emplace_back(new char[std::max(n, kChunk)]);
            next_ = chunks_.back().get();
            left_ = std::max(n, kChunk);
        }
        char* at = next_;
        if (!source.empty()) std::memcpy(at, source.data(), source.size());
        at[source.size()] = '\t';
        if (!destination.empty()) std::memcpy(at + source.size() + 1, destination.data(), destination.size());
        next_ += n;
        left_ -= n;
        return at;
    }
    void Clear() {
        chunks_.clear();
        left_ = 0;
    }

private:
    static constexpr std::size_t kChunk = std::size_t{1} << 16;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr;
    std::size_t left_ = 0;
};

// The entry of a line split by SplitLine: where the line holds it as it
// stands, its own bytes, else a copy.
LineEntry EntryOf(std::string_view source, std::string_view destination, EntryCopies& copies) {
    const auto sourceSize = static_cast<uint32_t>(source.size());
    const auto size = static_cast<uint32_t>(source.size() + 1 + destination.size());
    if (destination.data() == source.data() + source.size() + 1 && source.data()[source.size()] == '\t')
        return {source.data(), sourceSize, size};
    return {copies.Store(source, destination), sourceSize, size};
}

// Lines read but not merged yet, as their entries. Their bytes stay where
// the caller keeps them (a span of the file) or among the batch's own
// copies.
class Batch {
public:
    Batch() {
        // Room for a full batch; pages are only taken as they fill.
        entries_.reserve(kMaxLines);
        sources_.reserve(kMaxLines);
    }
    // Copies the entry.
    void Add(std::string_view source, std::string_view destination) {
        Add({copies_.Store(source, destination), static_cast<uint32_t>(source.size()),
             static_cast<uint32_t>(source.size() + 1 + destination.size())});
    }
    void Add(const LineEntry& line) {
        entries_.emplace_back(line.at, line.size);
        sources_.push_back(line.source);
        bytes_ += line.size;
    }
    // Takes the entries of lines as a whole where they fit (an empty batch
    // takes the vectors themselves); false, taking nothing, where they do
    // not.
    bool Take(std::vector<std::string_view>& entries, std::vector<uint32_t>& sources, std::size_t bytes) {
        if (entries_.size() + entries.size() > kMaxLines || bytes_ + bytes > kMaxBytes) return false;
        if (entries_.empty()) {
            entries_.swap(entries);
            sources_.swap(sources);
        } else {
            entries_.insert(entries_.end(), entries.begin(), entries.end());
            sources_.insert(sources_.end(), sources.begin(), sources.end());
        }
        bytes_ += bytes;
        return true;
    }
    std::size_t Size() const { return entries_.size(); }
    bool Full() const { return entries_.size() >= kMaxLines || bytes_ >= kMaxBytes; }
    const std::vector<std::string_view>& Entries() const { return entries_; }
    std::string_view Entry(std::size_t i) const { return entries_[i]; }
    std::string_view Source(std::size_t i) const { return entries_[i].substr(0, sources_[i]); }
    std::string_view Destination(std::size_t i) const { return entries_[i].substr(sources_[i] + 1); }
    void Clear() {
        entries_.clear();
        sources_.clear();
        copies_.Clear();
        bytes_ = 0;
    }

private:
    static constexpr std::size_t kMaxLines = std::size_t{1} << 18;
    static constexpr std::size_t kMaxBytes = std::size_t{24} << 20;
    std::vector<std::string_view> entries_;
    std::vector<uint32_t> sources_;
    EntryCopies copies_;
    std::size_t bytes_ = 0;
};

// One entry of a class as the lines meet it, in a chain: the list's
// entries of the class, and the texts the lines added where Add puts them.
struct Node {
    std::string_view text;
    int32_t next;
    uint32_t held;  // the size of the list's text there, kAdded for an added one
    bool changed;
};
constexpr uint32_t kAdded = UINT32_MAX;

// The changes a class's chain makes to the list, from index at on.
void WriteChain(const std::vector<Node>& nodes, int32_t head, int32_t at, uint64_t key,
                std::vector<CollatedList::Splice>& out) {
    for (int32_t id = head; id >= 0;) {
        const Node& e = nodes[static_cast<std::size_t>(id)];
        if (e.held == kAdded) {
            out.push_back({.index = at, .key = key, .text = e.text});
        } else {
            if (e.changed)
                out.push_back({.index = at, .key = key, .text = e.text, .replaced = e.held, .replace = true});
            ++at;
        }
        id = e.next;
    }
}

// What a line did on meeting its class.
enum class Met { Nothing, Kept, Covered, Defined, Replaced, Variant };

// MergeEntry's scan over the chain of the line's class from head: a Put
// replaces the node's text.
Met MeetClass(std::vector<Node>& nodes, int32_t head, std::string_view entry, std::size_t sourceSize, int policy) {
    const std::string_view source = entry.substr(0, sourceSize), undefined = entry.substr(0, sourceSize + 1);
    Met met = Met::Nothing;
    for (int32_t id = head; id >= 0;) {
        Node& e = nodes[static_cast<std::size_t>(id)];
        if (e.text == entry) return Met::Covered;
        if (e.text.starts_with(undefined) && IsUndefined(e.text.substr(undefined.size()))) {
            e.text = entry;
            e.changed = true;
            return Met::Defined;
        }
        // Its source is the line's: the same bytes, then the TAB.
        if (e.text.size() > sourceSize && e.text[sourceSize] == '\t' && e.text.starts_with(source)) {
            met = Met::Kept;
            if (policy == 1) {
                e.text = entry;
                e.changed = true;
                return Met::Replaced;
            }
            if (policy == 2) return Met::Variant;
        }
        id = e.next;
    }
    return met;
}

// What an entry whose TAB is at tab adds to DefinedCount.
int32_t DestinationWeight(std::string_view entry, std::size_t tab) {
    return tab + 1 < entry.size() && entry.substr(tab + 1) != kUndefinedMarker ? 1 : 0;
}

// Whether the chain from head holds text.
bool ChainHolds(const std::vector<Node>& nodes, int32_t head, std::string_view text) {
    for (int32_t id = head; id >= 0; id = nodes[static_cast<std::size_t>(id)].next)
        if (nodes[static_cast<std::size_t>(id)].text == text) return true;
    return false;
}

// What the lines did, kept apart until the list has taken the batch.
struct Tally {
    int32_t read = 0, fresh = 0, covered = 0, changed = 0, added = 0, defined = 0;
    int32_t lowestAdded = INT32_MAX, highestAdded = -1;  // classes
    bool modified = false, put = false;

    // The counts of what a line met; true where it adds its entry. A line
    // fills, replaces or adds only entries that were or are defined as its
    // own destination is: lineDefined is DefinedWeight of its entry.
    bool Count(Met met, bool definitionsOnly, int32_t lineDefined) {
        ++read;
        switch (met) {
            case Met::Covered:
                ++covered;
                return false;
            case Met::Defined:
                ++fresh;
                defined += lineDefined;
                put = modified = true;
                return false;
            case Met::Replaced:
                // What it replaced had a destination of its own.
                ++changed;
                defined += lineDefined - 1;
                put = modified = true;
                return false;
            case Met::Variant:
                ++changed;
                return false;
            case Met::Kept:
                return false;
            case Met::Nothing:
                break;
        }
        if (definitionsOnly) return false;
        ++fresh;
        return true;
    }
    void Added(int32_t c, int32_t textDefined) {
        ++added;
        defined += textDefined;
        modified = true;
        lowestAdded = std::min(lowestAdded, c);
        highestAdded = std::max(highestAdded, c);
    }
    void Take(const Tally& t) {
        read += t.read;
        fresh += t.fresh;
        covered += t.covered;
        changed += t.changed;
        added += t.added;
        defined += t.defined;
        lowestAdded = std::min(lowestAdded, t.lowestAdded);
        highestAdded = std::max(highestAdded, t.highestAdded);
        modified = modified || t.modified;
        put = put || t.put;
    }
};

// Merges a batch of lines as MergeEntry would merge them one after the
// other, but with one sorted pass over the list instead of a search per
// line; false, with nothing changed, where that is not sure to give the
// same list (then the caller merges line by line).
//
// Why it gives the same: while the list is in increasing order and the
// part before the TAB alone decides the order of entries, the scan of a
// line starts at or before the first entry that compares equal to its
// source, passes the entries before them without a match (their sources
// differ in some byte) and stops after the last equal one. So a line sees
// only its class, the run of entries equal to its source, and changes
// only that class or the class of its "!!!" variant: a Put keeps the
// source, and Add places a text at the start of its class, except at the
// ends of the list (see CollatedList::Add): at the end when nothing sorts after
// it, after the first entry when nothing sorts before its class and the
// list holds three or more. The merge below keeps each class as a short
// chain, runs the lines against the chains, and writes the chains back in
// one pass. An entry without a TAB has the empty source to the scan, which
// stops there when the empty text sorts after the line's source; a class
// where that could happen is checked for such entries.
//
// The order the lines run in: where a class has entries of other classes
// on both sides, an added text goes to the start of its chain whatever the
// other lines did, so those classes run one by one, each with its lines in
// file order, and two threads share them. The classes at the ends of the
// list (nothing before them, or nothing after) depend on each other's
// additions only, and run afterwards in file order. Under policy 2 a line
// adds to its variant's class, and a list of fewer than three entries
// places by its size: there every line runs in file order.
bool MergeBatch(MainState& s, const Batch& b, bool definitionsOnly) {
    CollatedList& list = s.entries;
    const int32_t n0 = list.Count();
    if (s.LastIndex != n0 - 1 || !list.OrdersByPartBefore('\t')) return false;
    const std::size_t m = b.Size();
    const int policy = s.UpdatePolicy;
    const bool variants = policy == 2;

    // The lines' entries, which compare as their sources; under policy 2
    // then their variants.
    std::string variantText;
    std::vector<uint32_t> variantAt;
    std::vector<std::string_view> withVariants;
    if (variants) {
        withVariants.reserve(2 * m);
        withVariants = b.Entries();
        variantAt.reserve(m + 1);
        for (std::size_t i = 0; i < m; ++i) {
            variantAt.push_back(static_cast<uint32_t>(variantText.size()));
            variantText += b.Source(i);
            variantText += "!!!\t";
            variantText += b.Destination(i);
        }
        variantAt.push_back(static_cast<uint32_t>(variantText.size()));
        for (std::size_t i = 0; i < m; ++i)
            withVariants.push_back(std::string_view(variantText).substr(variantAt[i], variantAt[i + 1] - variantAt[i]));
    }
    const std::vector<std::string_view>& texts = variants ? withVariants : b.Entries();
    CollatedList::Located loc;
    if (!list.Rank(texts, loc)) return false;
    const std::vector<int32_t>& rank = loc.rank;
    const std::vector<int32_t>& less = loc.less;
    const std::vector<int32_t>& notAfter = loc.notAfter;
    const auto classes = static_cast<int32_t>(less.size());
    const auto cls = [](int32_t c) { return static_cast<std::size_t>(c); };

    // The scan stops at an entry without a TAB only when the empty text
    // sorts after the line's source; then it could stop before the class
    // (the scan starts at most three entries before it) or inside it, so
    // there must be none there.
    int32_t beforeEmpty = 0, notBefore = classes;
    while (beforeEmpty < notBefore) {
        const int32_t c = beforeEmpty + (notBefore - beforeEmpty) / 2;
        if (list.Compare(loc.Sorted(cls(loc.classAt[cls(c)])), {}) < 0)
            beforeEmpty = c + 1;
        else
            notBefore = c;
    }
    const auto emptyStops = [&] {
        for (int32_t c = 0; c < beforeEmpty; ++c)
            for (int32_t j = std::max(0, less[cls(c)] - 3); j < notAfter[cls(c)]; ++j)
                if (list.View(j).find('\t') == std::string_view::npos) return true;
        return false;
    };

    // The classes in between: those with entries of other classes on both
    // sides, when they may run one by one. They run part by part, each part
    // right after it is located, while its entries are still at hand, and
    // both threads take parts in turn.
    const bool inBetween = !variants && n0 >= 3;
    const auto between = [&](int32_t c) { return inBetween && less[cls(c)] > 0 && notAfter[cls(c)] < n0; };
    struct Part {
        std::vector<std::string_view> entries;  // the list's entries of its classes, where the ends need them
        std::vector<CollatedList::Placed> placed;
        Tally tally;
    };
    std::vector<Part> done(loc.Parts());
    // What a thread works with, kept from one part to the next.
    struct Room {
        std::vector<std::string_view> entries;
        std::vector<Node> nodes;
        std::vector<CollatedList::Splice> splices;
    };
    std::mutex storing;
    const auto runPart = [&](std::size_t p, Room& room, const std::vector<std::string_view>& entries) {
        Part& out = done[p];
        std::vector<Node>& nodes = room.nodes;
        std::vector<CollatedList::Splice>& splices = room.splices;
        splices.clear();
        const auto c0 = static_cast<int32_t>(loc.partAt[p]), c1 = static_cast<int32_t>(loc.partAt[p + 1]);
        std::size_t held = 0;  // where the class's entries start in entries
        for (int32_t c = c0; c < c1; ++c) {
            const std::size_t from = held;
            held += static_cast<std::size_t>(notAfter[cls(c)] - less[cls(c)]);
            if (!between(c)) continue;
            nodes.clear();
            int32_t head = -1;
            for (std::size_t j = held; j-- > from;) {
                nodes.push_back({entries[j], head, static_cast<uint32_t>(entries[j].size()), false});
                head = static_cast<int32_t>(nodes.size()) - 1;
            }
            for (int32_t k = loc.classAt[cls(c)]; k < loc.classAt[cls(c) + 1]; ++k) {
                const std::string_view entry = loc.Sorted(cls(k));
                const std::size_t tab = entry.find('\t');
                const Met met = MeetClass(nodes, head, entry, tab, policy);
                const int32_t weight = DestinationWeight(entry, tab);
                if (out.tally.Count(met, definitionsOnly, weight)) {
                    nodes.push_back({entry, head, kAdded, false});
                    head = static_cast<int32_t>(nodes.size()) - 1;
                    out.tally.Added(c, weight);
                }
            }
            WriteChain(nodes, head, less[cls(c)], loc.Key(cls(c)), splices);
        }
        // The texts go into the list's store while the other thread works on.
        const std::lock_guard<std::mutex> lock(storing);
        list.Store(splices, out.placed);
    };
    const auto eachPart = [&](auto&& work) {
        if (m >= kSharedLines) {
            ShareOutWith<Room>(loc.Parts(), work);
        } else {
            Room room;
            for (std::size_t p = 0; p < loc.Parts(); ++p) work(p, room);
        }
    };
    // Where an entry without a TAB might stop a scan, every part is located
    // before that is checked and before anything is stored. Else each part
    // runs right after it is located, and keeps the list's entries of its
    // classes only where some of them are at the ends.
    if (beforeEmpty > 0) {
        eachPart([&](std::size_t p, Room&) { list.LocatePart(loc, p, done[p].entries); });
        if (emptyStops()) return false;
        eachPart([&](std::size_t p, Room& room) { runPart(p, room, done[p].entries); });
    } else {
        eachPart([&](std::size_t p, Room& room) {
            room.entries.clear();
            list.LocatePart(loc, p, room.entries);
            runPart(p, room, room.entries);
            const auto c0 = static_cast<int32_t>(loc.partAt[p]), c1 = static_cast<int32_t>(loc.partAt[p + 1]);
            if (c0 < c1 && (!between(c0) || !between(c1 - 1))) done[p].entries = room.entries;
        });
    }
    // Less and notAfter rise with the class, so the classes in between are
    // those of [middle, last).
    int32_t middle = classes, last = classes;
    if (inBetween) {
        middle = 0;
        while (middle < classes && less[cls(middle)] == 0) ++middle;
        last = middle;
        while (last < classes && notAfter[cls(last)] < n0) ++last;
    }
    Tally tally;
    for (const Part& part : done) tally.Take(part.tally);

    // The other classes, each as a chain of its entries, first those of
    // the list, with their lines in file order.
    const auto general = [&](int32_t c) { return c < middle || c >= last; };
    std::vector<Node> nodes;
    struct Chain {
        int32_t head = -1, tail = -1;
    };
    // Only the classes at the ends have chains here.
    std::vector<Chain> chainsAt(cls(middle + classes - last));
    const auto chainOf = [&](int32_t c) -> Chain& { return chainsAt[cls(c < middle ? c : middle + c - last)]; };
    // The list's entries of a class are among those of its part.
    for (std::size_t p = 0, held = 0; p < done.size(); ++p, held = 0) {
        const std::vector<std::string_view>& entries = done[p].entries;
        for (auto c = static_cast<int32_t>(loc.partAt[p]); c < static_cast<int32_t>(loc.partAt[p + 1]); ++c) {
            const std::size_t from = held;
            held += static_cast<std::size_t>(notAfter[cls(c)] - less[cls(c)]);
            if (!general(c)) continue;
            Chain& k = chainOf(c);
            for (std::size_t j = from; j < held; ++j) {
                const auto id = static_cast<int32_t>(nodes.size());
                nodes.push_back({entries[j], -1, static_cast<uint32_t>(entries[j].size()), false});
                if (k.tail < 0)
                    k.head = id;
                else
                    nodes[static_cast<std::size_t>(k.tail)].next = id;
                k.tail = id;
            }
        }
    }
    // Add's place for a text of class c, in the chain of c.
    auto add = [&](int32_t c, std::string_view text, int32_t weight) {
        Chain& k = chainOf(c);
        const int32_t n = n0 + tally.added;
        const bool nothingBefore = less[cls(c)] == 0 && tally.lowestAdded >= c;
        const bool nothingAfter = notAfter[cls(c)] == n0 && tally.highestAdded <= c;
        const auto id = static_cast<int32_t>(nodes.size());
        nodes.push_back({text, -1, kAdded, false});
        Node& fresh = nodes.back();
        if (n == 0 || nothingAfter) {
            if (k.tail < 0)
                k.head = id;
            else
                nodes[static_cast<std::size_t>(k.tail)].next = id;
            k.tail = id;
        } else if (n >= 3 && nothingBefore && k.head >= 0) {
            Node& head = nodes[static_cast<std::size_t>(k.head)];
            fresh.next = head.next;
            head.next = id;
            if (k.tail == k.head) k.tail = id;
        } else {
            fresh.next = k.head;
            k.head = id;
            if (k.tail < 0) k.tail = id;
        }
        tally.Added(c, weight);
    };
    constexpr std::size_t kAhead = 8;  // lines whose text is fetched ahead
    for (std::size_t i = 0; i < m; ++i) {
        if (!general(rank[i])) continue;
        if (i + kAhead < m) __builtin_prefetch(b.Entry(i + kAhead).data());
        const std::string_view entry = b.Entry(i);
        Met met = MeetClass(nodes, chainOf(rank[i]).head, entry, b.Source(i).size(), policy);
        const int32_t weight = DestinationWeight(entry, b.Source(i).size());
        if (met == Met::Variant) {
            const std::string_view variant =
                std::string_view(variantText).substr(variantAt[i], variantAt[i + 1] - variantAt[i]);
            // The same variant again adds nothing: it is there already.
            if (ChainHolds(nodes, chainOf(rank[m + i]).head, variant))
                met = Met::Covered;
            else
                add(rank[m + i], variant, weight);
        }
        if (tally.Count(met, definitionsOnly, weight)) add(rank[i], entry, weight);
    }

    // The chains back into the list, in class order.
    std::vector<std::vector<CollatedList::Placed>> runs;
    runs.reserve(done.size() + 2);
    const auto writeChains = [&](int32_t from, int32_t to) {
        std::vector<CollatedList::Splice> splices;
        for (int32_t c = from; c < to; ++c)
            WriteChain(nodes, chainOf(c).head, less[cls(c)], loc.Key(cls(c)), splices);
        list.Store(splices, runs.emplace_back());
    };
    writeChains(0, middle);
    for (Part& part : done) runs.push_back(std::move(part.placed));
    writeChains(last, classes);
    // The sorted copy of the lines and the places found are not needed any
    // more; a long batch gives their memory back on the other thread while
    // this one changes the list.
    if (m >= kSharedLines)
        Together([&] { list.ApplySplices(runs, tally.put); }, [&] { CollatedList::Located gone = std::move(loc); });
    else
        list.ApplySplices(runs, tally.put);
    s.ReadCount += tally.read;
    s.NewCount += tally.fresh;
    s.CoveredCount += tally.covered;
    s.ChangedCount += tally.changed;
    s.LastIndex += tally.added;
    s.DefinedCount += tally.defined;
    if (tally.modified) s.Modified = true;
    return true;
}

void Flush(MainState& s, Batch& b, bool definitionsOnly) {
    if (b.Size() == 0) return;
    if (!MergeBatch(s, b, definitionsOnly))
        for (std::size_t i = 0; i < b.Size(); ++i) MergeEntry(s, b.Source(i), b.Destination(i), definitionsOnly);
    b.Clear();
}

// Why a line's fields may not be merged (a control byte inside one), or
// empty when they may.
std::string FieldProblem(std::string_view source, std::string_view destination) {
    if (std::string why = ControlByteProblem(source); !why.empty()) return Msg("its source %1", why);
    if (std::string why = ControlByteProblem(destination); !why.empty()) return Msg("its translation %1", why);
    return {};
}

// The lines refused by a merge, found by their place in the file, reported
// in MainState's MergeRefusals as "FILE:LINE: reason".
void ReportRefusals(MainState& s, const std::string& path, std::vector<std::pair<long long, std::string>> refused,
                    long long cutAt) {
    if (cutAt >= 0) refused.emplace_back(cutAt, Msg("byte 26 ends the text here: the rest of the file is not read"));
    if (refused.empty()) return;
    std::stable_sort(refused.begin(), refused.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<long long> offsets;
    for (const auto& r : refused) offsets.push_back(r.first);
    const std::vector<long long> lines = LineNumbersAt(path, offsets);
    for (std::size_t k = 0; k < refused.size(); ++k)
        s.MergeRefusals.push_back(path + ":" + std::to_string(lines[k]) + ": " + refused[k].second);
}

// A file's lines are merged as they stand, or, for a user's own file
// (skipped set), line by line with the lines that are not entries left out
// and named; text, when set, holds the file's lines already converted to
// the code page.
void MergeFile(MainState& s, const std::string& path, bool definitionsOnly, SkippedLines* skipped = nullptr,
               const std::string* text = nullptr) {
    s.ReadCount = s.NewCount = s.CoveredCount = s.ChangedCount = 0;
    const bool whole = s.IsWide();
    std::optional<LineReader> reader;
    if (text == nullptr) reader.emplace(path);
    // Lines with a control byte inside a field, by their offset in the file.
    std::vector<std::pair<long long, std::string>> refused;
    // Lines gather in a batch until the window is to be told where the
    // merge stands; with nobody to tell, until the batch is full.
    const bool watched = s.ShowCounters || s.ProcessMessages;
    Batch batch;
    if (!watched && skipped == nullptr && text == nullptr) {
        // The file comes in spans of whole lines, a long one split on both
        // threads. Its lines refer to its bytes, which the next span may
        // move: the batch is merged before that.
        std::string_view span;
        for (;;) {
            try {
                if (!reader->NextSpan(span, kSpanBytes)) break;
            } catch (...) {
                Flush(s, batch, definitionsOnly);
                throw;
            }
            // Where span starts in the file (an over-long line comes kept in
            // part, shorter than in the file).
            const long long spanAt = reader->SpanStart();
            struct Part {
                std::string_view bytes;
                std::vector<std::string_view> entries;
                std::vector<uint32_t> sources;
                std::size_t size = 0;
                EntryCopies copies;
                std::vector<std::pair<long long, std::string>> refused;  // offsets in bytes
            } parts[2];
            const std::size_t cut =
                span.size() >= kSharedSpan ? LineReader::LineEndAfter(span, span.size() / 2) : span.size();
            parts[0].bytes = span.substr(0, cut);
            parts[1].bytes = span.substr(cut);
            // Room for lines of eight bytes, and more where they are shorter.
            for (Part& p : parts) {
                p.entries.reserve(p.bytes.size() / 8 + 16);
                p.sources.reserve(p.bytes.size() / 8 + 16);
            }
            const auto parse = [&](std::size_t k) {
                Part& p = parts[k];
                std::string_view source, destination;
                // Only a part that holds a control byte looks at each line.
                const bool clean = FindControlByte(p.bytes, true) == std::string_view::npos;
                LineReader::EachLine(p.bytes, [&](std::string_view line) {
                    if (!SplitLine(line, source, destination, whole)) return;
                    if (!clean) {
                        if (std::string why = FieldProblem(source, destination); !why.empty()) {
                            p.refused.emplace_back(line.data() - p.bytes.data(), std::move(why));
                            return;
                        }
                    }
                    const LineEntry e = EntryOf(source, destination, p.copies);
                    p.entries.emplace_back(e.at, e.size);
                    p.sources.push_back(e.source);
                    p.size += e.size;
                });
            };
            ShareOut(cut < span.size() ? 2 : 1, parse);
            for (std::size_t k = 0; k < 2; ++k)
                for (auto& [at, why] : parts[k].refused)
                    refused.emplace_back(spanAt + static_cast<long long>(k == 0 ? 0 : cut) + at, std::move(why));
            // The parts keep their copies until the span is merged.
            for (Part& p : parts) {
                if (batch.Take(p.entries, p.sources, p.size)) continue;
                for (std::size_t i = 0; i < p.entries.size(); ++i) {
                    batch.Add({p.entries[i].data(), p.sources[i], static_cast<uint32_t>(p.entries[i].size())});
                    if (batch.Full()) Flush(s, batch, definitionsOnly);
                }
            }
            Flush(s, batch, definitionsOnly);
        }
        ReportRefusals(s, path, std::move(refused), reader->CutByByte26At());
        return;
    }
    std::string_view line, source, destination, rest;
    if (text != nullptr) rest = *text;
    long long number = 0;
    for (;;) {
        bool more;
        if (text != nullptr) {
            more = !rest.empty();
            if (more) {
                line = rest.substr(0, rest.find_first_of("\r\n"));
                rest.remove_prefix(LineReader::LineEndAfter(rest, 0));
            }
        } else {
            try {
                more = reader->Next(line);
            } catch (...) {
                // The lines before the one that failed are merged.
                Flush(s, batch, definitionsOnly);
                throw;
            }
        }
        if (!more) break;
        ++number;
        if (SplitLine(line, source, destination, whole)) {
            if (std::string why = FieldProblem(source, destination); !why.empty())
                s.MergeRefusals.push_back(path + ":" + std::to_string(number) + ": " + why);
            else if (skipped != nullptr && destination.empty() && line.find('\t') == std::string_view::npos)
                skipped->Add(number, TrimControl(line), MsgText("no TAB between the word and its translation"));
            else
                batch.Add(source, destination);
        }
        // Skipped lines while the count stands on a multiple of 100 (0
        // included) also let the window breathe.
        if ((s.ReadCount + static_cast<int32_t>(batch.Size())) % 100 == 0) {
            Flush(s, batch, definitionsOnly);
            s.Counters();
            s.LetMessagesRun();
        } else if (batch.Full()) {
            Flush(s, batch, definitionsOnly);
        }
    }
    Flush(s, batch, definitionsOnly);
    ReportRefusals(s, path, {}, reader ? reader->CutByByte26At() : -1);
}

}  // namespace

void MergeLine(MainState& s, std::string_view line, bool definitionsOnly) {
    std::string_view source, destination;
    if (SplitLine(line, source, destination, s.IsWide())) MergeEntry(s, source, destination, definitionsOnly);
}

std::string MergeStatistics(const MainState& s) {
    return std::string(kStatisticsHeading) + "\r\n" + kStatisticsRead + std::to_string(s.ReadCount) + "\r\n" +
           kStatisticsNew + std::to_string(s.NewCount) + "\r\n" + kStatisticsCovered + std::to_string(s.CoveredCount) +
           "\r\n" + kStatisticsChanged + std::to_string(s.ChangedCount);
}

std::string MergeRefusalsText(const std::vector<std::string>& refusals, std::size_t shown) {
    if (refusals.empty()) return {};
    std::string text =
        refusals.size() == 1 ? Msg("%1 line was not merged:", 1) : Msg("%1 lines were not merged:", refusals.size());
    for (std::size_t k = 0; k < refusals.size() && k < shown; ++k) text += "\r\n" + refusals[k];
    if (refusals.size() > shown) text += "\r\n...";
    return text;
}

void ImportFile(MainState& s, const std::string& path) {
    MergeFile(s, path, false);
    FinishMerge(s);
}

void ImportDefinitionsFile(MainState& s, const std::string& path) {
    MergeFile(s, path, true);
    FinishMerge(s);
}

void SkippedLines::Add(long long number, std::string_view text, const char* reason) {
    ++count;
    // The lines come in two passes (conversion, then merge): the first few
    // in the file are kept in its order.
    const auto at = std::upper_bound(first.begin(), first.end(), number,
                                     [](long long n, const SkippedLine& line) { return n < line.number; });
    if (static_cast<std::size_t>(at - first.begin()) >= kNamed) return;
    first.insert(at, {number, std::string(text), TranslatedCp1252(reason)});
    if (first.size() > kNamed) first.pop_back();
}

bool IsUtf8File(const std::string& path) {
    InputFile file(path);
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    const auto byte = [](char c) { return static_cast<unsigned char>(c); };
    std::string buf;  // a character the last block cut, then the new block
    bool first = true, beyondAscii = false;
    for (;;) {
        const std::size_t held = buf.size();
        buf.resize(held + kBlock);
        std::size_t got = file.Read(buf.data() + held, kBlock);
        bool end = got == 0;
        // Byte 26 ends a text file wherever it stands.
        if (const void* z = std::memchr(buf.data() + held, 26, got)) {
            got = static_cast<std::size_t>(static_cast<const char*>(z) - (buf.data() + held));
            end = true;
        }
        buf.resize(held + got);
        if (first) {
            if (buf.starts_with("\xEF\xBB\xBF")) return true;
            first = false;
        }
        // The last character of a block may go on in the next one: it
        // waits for it.
        std::size_t whole = buf.size();
        if (!end) {
            std::size_t k = buf.size();
            while (k > 0 && buf.size() - k < 4 && (byte(buf[k - 1]) & 0xC0) == 0x80) --k;
            if (k > 0 && byte(buf[k - 1]) >= 0xC0) whole = k - 1;
        }
        const std::string_view chars(buf.data(), whole);
        if (!IsUtf8(chars)) return false;
        beyondAscii = beyondAscii || std::any_of(chars.begin(), chars.end(), [&](char c) { return byte(c) > 127; });
        if (end) return beyondAscii;
        buf.erase(0, whole);
    }
}

std::string Utf8FileToCp1252(const std::string& path, SkippedLines& skipped) {
    LineReader reader(path);
    std::string out, converted;
    std::string_view line;
    long long number = 0;
    while (reader.Next(line)) {
        if (++number == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        converted.clear();
        if (Utf8ToCp1252(line, converted)) {
            out += converted;
        } else {
            const std::string_view trimmed = TrimControl(line);
            // A comment or a blank line is no entry to leave out.
            if (!trimmed.empty() && trimmed[0] != '#')
                skipped.Add(number, Utf8ToCp1252(trimmed), MsgText("a character the code page cannot hold"));
        }
        out += "\r\n";
    }
    return out;
}

void ImportChosenFile(MainState& s, const std::string& path, bool definitionsOnly) {
    SkippedLines skipped;
    // A wide dictionary takes UTF-8 lines as they are.
    if (!s.IsWide() && IsUtf8File(path)) {
        const std::string text = Utf8FileToCp1252(path, skipped);
        MergeFile(s, path, definitionsOnly, &skipped, &text);
    } else {
        MergeFile(s, path, definitionsOnly, &skipped);
    }
    FinishMerge(s, &skipped);
}

std::string MergeStatistics(const MainState& s, const SkippedLines& skipped) {
    std::string text = MergeStatistics(s);
    if (skipped.count == 0) return text;
    text += "\r\n\r\n" + (skipped.count == 1 ? MsgCp1252("%1 line not imported:", 1)
                                             : MsgCp1252("%1 lines not imported:", skipped.count));
    for (const SkippedLine& line : skipped.first) {
        constexpr std::size_t kShown = 40;
        std::string shown = line.text.substr(0, kShown);
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32) c = ' ';
        if (line.text.size() > kShown) shown += "...";
        text += "\r\n" + MsgCp1252("line %1: %2: \"%3\"", line.number, line.reason, shown);
    }
    if (skipped.count > static_cast<long long>(skipped.first.size())) text += "\r\n...";
    return text;
}

}  // namespace vadrel
