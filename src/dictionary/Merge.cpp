#include "dictionary/Merge.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "dictionary/ChangeLog.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/Entries.h"
#include "dictionary/FileIo.h"

namespace vadrel {

namespace {

// The source part of an entry text; empty when it has no TAB.
std::string_view SourceOf(std::string_view entry) {
    const auto tab = entry.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : entry.substr(0, tab);
}

// What follows a completed file merge. The window clears its search box
// and disables "undo" once ImportFile has returned.
void FinishMerge(MainState& s, bool flushJournal) {
    s.TopIndex = 0;
    s.LastIndex = s.srt1.Count() - 1;
    if (flushJournal) FlushJournal(s);
    s.UndoLog.clear();
    s.Refresh();
    s.Message(MergeStatistics(s));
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
        const std::string_view e = s.srt1.View(i);
        if (e == entry) {
            handled = true;
            ++s.CoveredCount;
            break;
        }
        if (e == undefined) {
            s.srt1.Put(i, entry);
            ++s.NewCount;
            ++s.DefinedCount;
            handled = true;
            s.Modified = true;
            break;
        }
        const std::string_view eSource = SourceOf(e);
        if (eSource == source) {
            handled = true;
            if (s.UpdatePolicy == 1) {
                s.srt1.Put(i, entry);
                ++s.ChangedCount;
                s.Modified = true;
                break;
            }
            if (s.UpdatePolicy == 2) {
                std::string variant(source);
                variant += "!!!\t";
                variant += destination;
                s.srt1.Add(variant);
                ++s.ChangedCount;
                ++s.LastIndex;
                ++s.DefinedCount;
                s.Modified = true;
                break;
            }
            // Any other policy keeps the entry and looks on.
        }
        ++i;
        if (i > s.LastIndex || s.srt1.Compare(eSource, source) > 0) break;
    }

    if (!handled && !definitionsOnly) {
        s.srt1.Add(entry);
        ++s.NewCount;
        ++s.LastIndex;
        ++s.DefinedCount;
        s.Modified = true;
    }
}

// The trimmed line split as ParseTextLine splits it, without copies.
bool SplitLine(std::string_view line, std::string_view& source, std::string_view& destination) {
    line = TrimControl(line);
    if (line.empty() || line[0] == '#') return false;
    const auto tab = line.find('\t');
    if (tab == std::string_view::npos) {
        source = line.substr(0, kTextSourceWidth);
        destination = {};
    } else {
        source = line.substr(0, std::min(tab, kTextSourceWidth));
        destination = line.substr(tab + 1, kTextDestinationWidth);
    }
    return true;
}

// Lines read but not merged yet: each kept as its entry, source TAB
// destination, in one buffer.
class Batch {
public:
    Batch() {
        // Room for a full batch of the usual lines; pages are only taken as
        // they fill.
        lines_.reserve(kMaxLines);
        text_.reserve(kMaxBytes);
    }
    void Add(std::string_view source, std::string_view destination) {
        lines_.push_back({static_cast<uint32_t>(text_.size()), static_cast<uint32_t>(source.size()),
                          static_cast<uint32_t>(source.size() + 1 + destination.size())});
        text_ += source;
        text_ += '\t';
        text_ += destination;
    }
    std::size_t Size() const { return lines_.size(); }
    bool Full() const { return lines_.size() >= kMaxLines || text_.size() >= kMaxBytes; }
    std::string_view Entry(std::size_t i) const { return std::string_view(text_).substr(lines_[i].at, lines_[i].size); }
    std::string_view Source(std::size_t i) const { return Entry(i).substr(0, lines_[i].source); }
    std::string_view Destination(std::size_t i) const { return Entry(i).substr(lines_[i].source + 1); }
    void Clear() {
        lines_.clear();
        text_.clear();
    }

private:
    static constexpr std::size_t kMaxLines = std::size_t{1} << 18;
    static constexpr std::size_t kMaxBytes = std::size_t{24} << 20;
    struct Line {
        uint32_t at, source, size;
    };
    std::vector<Line> lines_;
    std::string text_;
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
// ends of the list (see Tsrt::Add): at the end when nothing sorts after
// it, after the first entry when nothing sorts before its class and the
// list holds three or more. The merge below keeps each class as a short
// chain, runs the lines against the chains, and writes the chains back in
// one pass. An entry without a TAB has the empty source to the scan, which
// stops there when the empty text sorts after the line's source; a class
// where that could happen is checked for such entries.
bool MergeBatch(MainState& s, const Batch& b, bool definitionsOnly) {
    Tsrt& list = s.srt1;
    const int32_t n0 = list.Count();
    if (s.LastIndex != n0 - 1 || !list.OrdersByPartBefore('\t')) return false;
    const std::size_t m = b.Size();
    const bool variants = s.UpdatePolicy == 2;

    // The sources, then under policy 2 the variants' sources.
    std::string variantText;
    std::vector<uint32_t> variantAt;
    std::vector<std::string_view> keys;
    keys.reserve((variants ? 2 * m : m) + 1);
    for (std::size_t i = 0; i < m; ++i) keys.push_back(b.Source(i));
    if (variants) {
        variantAt.reserve(m + 1);
        for (std::size_t i = 0; i < m; ++i) {
            variantAt.push_back(static_cast<uint32_t>(variantText.size()));
            variantText += b.Source(i);
            variantText += "!!!\t";
            variantText += b.Destination(i);
        }
        variantAt.push_back(static_cast<uint32_t>(variantText.size()));
        for (std::size_t i = 0; i < m; ++i)
            keys.push_back(std::string_view(variantText).substr(variantAt[i], b.Source(i).size() + 3));
    }
    auto variant = [&](std::size_t i) {
        return std::string_view(variantText).substr(variantAt[i], variantAt[i + 1] - variantAt[i]);
    };

    // Last the empty text: its class tells which sources sort before it.
    keys.emplace_back();
    std::vector<int32_t> rank, less, notAfter;
    std::vector<std::string_view> held;
    std::vector<uint64_t> slotKeys;
    if (!list.RankAndLocate(keys, rank, less, notAfter, held, slotKeys)) return false;
    const auto classes = static_cast<int32_t>(less.size());
    // The texts of a class share their key.
    std::vector<uint64_t> classKey(static_cast<std::size_t>(classes));
    for (std::size_t i = 0; i < keys.size(); ++i) classKey[static_cast<std::size_t>(rank[i])] = slotKeys[i];

    // Each class as a chain of its entries, first those of the list.
    struct Node {
        std::string_view text;
        int32_t orig;  // index in the list, -1 for an added entry
        int32_t next;
        uint32_t held;  // the size of the list's text
        bool changed;
    };
    struct Chain {
        int32_t head = -1, tail = -1;
    };
    std::vector<Node> nodes;
    std::vector<Chain> chains(static_cast<std::size_t>(classes));
    nodes.reserve(held.size() + m);
    // The scan stops at an entry without a TAB only when the empty text
    // sorts after the line's source; then it could stop before the class
    // (the scan starts at most three entries before it) or inside it, so
    // there must be none there.
    for (int32_t c = 0; c < rank.back(); ++c) {
        const auto cc = static_cast<std::size_t>(c);
        for (int32_t j = std::max(0, less[cc] - 3); j < notAfter[cc]; ++j)
            if (list.View(j).find('\t') == std::string_view::npos) return false;
    }
    std::size_t next = 0;  // in held
    for (int32_t c = 0; c < classes; ++c) {
        Chain& k = chains[static_cast<std::size_t>(c)];
        for (int32_t j = less[static_cast<std::size_t>(c)]; j < notAfter[static_cast<std::size_t>(c)]; ++j) {
            const auto id = static_cast<int32_t>(nodes.size());
            nodes.push_back({held[next], j, -1, static_cast<uint32_t>(held[next].size()), false});
            ++next;
            if (k.tail < 0)
                k.head = id;
            else
                nodes[static_cast<std::size_t>(k.tail)].next = id;
            k.tail = id;
        }
    }

    // What the lines do, kept apart until the list has taken the batch.
    int32_t read = 0, fresh = 0, covered = 0, changed = 0, added = 0, defined = 0;
    bool modified = false, put = false;
    int32_t lowestAdded = INT32_MAX, highestAdded = -1;
    // Add's place for a text of class c, in the chain of c.
    auto add = [&](int32_t c, std::string_view text) {
        const auto cc = static_cast<std::size_t>(c);
        Chain& k = chains[cc];
        const int32_t n = n0 + added;
        const bool nothingBefore = less[cc] == 0 && lowestAdded >= c;
        const bool nothingAfter = notAfter[cc] == n0 && highestAdded <= c;
        const auto id = static_cast<int32_t>(nodes.size());
        nodes.push_back({text, -1, -1, 0, false});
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
        ++added;
        ++defined;
        modified = true;
        lowestAdded = std::min(lowestAdded, c);
        highestAdded = std::max(highestAdded, c);
    };

    // The order the lines run in. Where a class has entries of other
    // classes on both sides, an added text goes to the start of its chain
    // whatever the other lines did, and then the classes may run one after
    // the other, each with its lines in file order, which reads the chains
    // in order. The classes at the ends of the list (nothing before them,
    // or nothing after) depend on each other's additions only, and run
    // afterwards in file order. Under policy 2 a line adds to its
    // variant's class, and a list of fewer than three entries places by
    // its size: there every line runs in file order.
    std::vector<int32_t> runs(m);
    if (!variants && n0 >= 3) {
        std::vector<int32_t> first(static_cast<std::size_t>(classes) + 1, 0);
        const auto atEnd = [&](int32_t c) {
            return less[static_cast<std::size_t>(c)] == 0 || notAfter[static_cast<std::size_t>(c)] == n0;
        };
        std::size_t ends = 0;
        for (std::size_t i = 0; i < m; ++i) {
            if (atEnd(rank[i]))
                ++ends;
            else
                ++first[static_cast<std::size_t>(rank[i]) + 1];
        }
        for (std::size_t c = 0; c < static_cast<std::size_t>(classes); ++c) first[c + 1] += first[c];
        std::size_t tail = m - ends;
        for (std::size_t i = 0; i < m; ++i) {
            if (atEnd(rank[i]))
                runs[tail++] = static_cast<int32_t>(i);
            else
                runs[static_cast<std::size_t>(first[static_cast<std::size_t>(rank[i])]++)] = static_cast<int32_t>(i);
        }
    } else {
        for (std::size_t i = 0; i < m; ++i) runs[i] = static_cast<int32_t>(i);
    }

    constexpr std::size_t kAhead = 8;  // lines whose text is fetched ahead
    for (std::size_t r = 0; r < m; ++r) {
        if (r + kAhead < m) {
            const auto ahead = static_cast<std::size_t>(runs[r + kAhead]);
            __builtin_prefetch(b.Entry(ahead).data());
            if (const int32_t head = chains[static_cast<std::size_t>(rank[ahead])].head; head >= 0)
                __builtin_prefetch(nodes[static_cast<std::size_t>(head)].text.data());
        }
        const auto i = static_cast<std::size_t>(runs[r]);
        const std::string_view entry = b.Entry(i), source = b.Source(i);
        const std::string_view undefined = entry.substr(0, source.size() + 1);
        ++read;
        bool handled = false;
        for (int32_t id = chains[static_cast<std::size_t>(rank[i])].head; id >= 0;) {
            Node& e = nodes[static_cast<std::size_t>(id)];
            if (e.text == entry) {
                handled = true;
                ++covered;
                break;
            }
            if (e.text == undefined) {
                e.text = entry;
                e.changed = put = modified = true;
                ++fresh;
                ++defined;
                handled = true;
                break;
            }
            // Its source is the line's: the same bytes, then the TAB.
            if (e.text.size() > source.size() && e.text[source.size()] == '\t' && e.text.starts_with(source)) {
                handled = true;
                if (s.UpdatePolicy == 1) {
                    e.text = entry;
                    e.changed = put = modified = true;
                    ++changed;
                    break;
                }
                if (s.UpdatePolicy == 2) {
                    ++changed;
                    add(rank[m + i], variant(i));
                    break;
                }
            }
            id = e.next;
        }
        if (!handled && !definitionsOnly) {
            ++fresh;
            add(rank[i], entry);
        }
    }

    // The chains back into the list, in class order.
    std::vector<Tsrt::Splice> splices;
    splices.reserve(m);
    for (int32_t c = 0; c < classes; ++c) {
        int32_t at = less[static_cast<std::size_t>(c)];
        const uint64_t key = classKey[static_cast<std::size_t>(c)];
        for (int32_t id = chains[static_cast<std::size_t>(c)].head; id >= 0;) {
            const Node& e = nodes[static_cast<std::size_t>(id)];
            if (e.orig < 0) {
                splices.push_back({at, e.text, false, key});
            } else {
                if (e.changed) splices.push_back({at, e.text, true, key, e.held});
                ++at;
            }
            id = e.next;
        }
    }
    list.ApplySplices(splices, put);
    s.ReadCount += read;
    s.NewCount += fresh;
    s.CoveredCount += covered;
    s.ChangedCount += changed;
    s.LastIndex += added;
    s.DefinedCount += defined;
    if (modified) s.Modified = true;
    return true;
}

void Flush(MainState& s, Batch& b, bool definitionsOnly) {
    if (b.Size() == 0) return;
    if (!MergeBatch(s, b, definitionsOnly))
        for (std::size_t i = 0; i < b.Size(); ++i) MergeEntry(s, b.Source(i), b.Destination(i), definitionsOnly);
    b.Clear();
}

void MergeFile(MainState& s, const std::string& path, bool definitionsOnly) {
    s.ReadCount = s.NewCount = s.CoveredCount = s.ChangedCount = 0;
    LineReader reader(path);
    // Lines gather in a batch until the window is to be told where the
    // merge stands; with nobody to tell, until the batch is full.
    const bool watched = s.ShowCounters || s.ProcessMessages;
    Batch batch;
    std::string_view line, source, destination;
    for (;;) {
        bool more;
        try {
            more = reader.Next(line);
        } catch (...) {
            // The lines before the one that failed are merged.
            Flush(s, batch, definitionsOnly);
            throw;
        }
        if (!more) break;
        if (SplitLine(line, source, destination)) batch.Add(source, destination);
        // Skipped lines while the count stands on a multiple of 100 (0
        // included) also let the window breathe.
        if (watched && (s.ReadCount + static_cast<int32_t>(batch.Size())) % 100 == 0) {
            Flush(s, batch, definitionsOnly);
            s.Counters();
            s.LetMessagesRun();
        } else if (batch.Full()) {
            Flush(s, batch, definitionsOnly);
        }
    }
    Flush(s, batch, definitionsOnly);
}

}  // namespace

void MergeLine(MainState& s, std::string_view line, bool definitionsOnly) {
    std::string_view source, destination;
    if (SplitLine(line, source, destination)) MergeEntry(s, source, destination, definitionsOnly);
}

std::string MergeStatistics(const MainState& s) {
    return "Statistika: \r\nloetud : " + std::to_string(s.ReadCount) + "\r\np\xE4ris uusi : " +
           std::to_string(s.NewCount) + "\r\nkattus : " + std::to_string(s.CoveredCount) + "\r\nmuutus : " +
           std::to_string(s.ChangedCount);
}

void ImportFile(MainState& s, const std::string& path) {
    MergeFile(s, path, false);
    FinishMerge(s, true);
}

void ImportDefinitionsFile(MainState& s, const std::string& path) {
    MergeFile(s, path, true);
    FinishMerge(s, false);
}

}  // namespace vadrel
