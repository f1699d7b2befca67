// The file merge takes whole batches of lines in one sorted pass where it
// can. These tests hold it to the line-by-line merge it replaces, kept here
// word for word as the reference: the same entries in the same order, the
// same counters and message, under every policy and many collations,
// including lists that are out of order or become so.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "TestUtil.h"
#include "collation/Profiles.h"
#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "dictionary/MainState.h"
#include "merge/Merge.h"

using namespace vadrel;

namespace {

// --- The reference: the line-by-line merge, written plainly. ---

// What an entry adds to the count of defined entries: a destination that is
// neither empty nor the undefined marker.
int32_t RefDefined(std::string_view entry) {
    const auto tab = entry.find('\t');
    const std::string_view d = tab == std::string_view::npos ? entry : entry.substr(tab + 1);
    return d.empty() || d == "???" ? 0 : 1;
}

// Whether the list holds text: among the entries that compare equal to it
// when the list is known to be in order, else anywhere.
bool RefHolds(const MainState& s, std::string_view text) {
    int32_t from = 0, to = s.entries.Count();
    if (!s.entries.CountBefore(text, from, to)) from = 0, to = s.entries.Count();
    for (int32_t k = from; k < to; ++k)
        if (s.entries.View(k) == text) return true;
    return false;
}

std::string_view RefSourceOf(std::string_view entry) {
    const auto tab = entry.find('\t');
    return tab == std::string_view::npos ? std::string_view{} : entry.substr(0, tab);
}

// The binary search and walk back, without any shortcut.
int32_t RefFindPosition(const MainState& s, std::string_view key) {
    int32_t lo = 0, hi = s.LastIndex;
    do {
        const int32_t mid = (lo + hi) / 2;
        if (s.entries.Compare(s.entries.View(mid), key) > 0)
            hi = mid;
        else
            lo = mid;
    } while (hi > lo + 1);
    while (lo > 0 && s.entries.Compare(s.entries.View(lo - 1), key) >= 0) --lo;
    return lo;
}

void RefMergeLine(MainState& s, std::string_view line, bool definitionsOnly) {
    std::string source, destination;
    if (!ParseTextLine(line, source, destination)) return;
    std::string entry = source;
    entry += '\t';
    const std::string undefined = entry;
    entry += destination;

    ++s.ReadCount;

    int32_t i = RefFindPosition(s, undefined);
    if (i > 0) --i;
    bool handled = false;
    for (;;) {
        const std::string_view e = s.entries.View(i);
        if (e == entry) {
            handled = true;
            ++s.CoveredCount;
            break;
        }
        // Without a translation, or with the undefined marker: filled.
        if (e == undefined || e == undefined + "???") {
            s.entries.Put(i, entry);
            ++s.NewCount;
            s.DefinedCount += RefDefined(entry);
            handled = true;
            s.Modified = true;
            break;
        }
        const std::string_view eSource = RefSourceOf(e);
        if (eSource == source) {
            handled = true;
            if (s.UpdatePolicy == 1) {
                s.DefinedCount += RefDefined(entry) - RefDefined(e);
                s.entries.Put(i, entry);
                ++s.ChangedCount;
                s.Modified = true;
                break;
            }
            if (s.UpdatePolicy == 2) {
                std::string variant = source;
                variant += "!!!\t";
                variant += destination;
                if (RefHolds(s, variant)) {
                    ++s.CoveredCount;  // that variant is there already
                    break;
                }
                s.entries.Add(variant);
                ++s.ChangedCount;
                ++s.LastIndex;
                s.DefinedCount += RefDefined(variant);
                s.Modified = true;
                break;
            }
        }
        ++i;
        if (i > s.LastIndex || s.entries.Compare(eSource, source) > 0) break;
    }

    if (!handled && !definitionsOnly) {
        s.entries.Add(entry);
        ++s.NewCount;
        ++s.LastIndex;
        s.DefinedCount += RefDefined(entry);
        s.Modified = true;
    }
}

void RefMergeFile(MainState& s, const std::string& path, bool definitionsOnly) {
    s.ReadCount = s.NewCount = s.CoveredCount = s.ChangedCount = 0;
    LineReader reader(path);
    std::string line;
    while (reader.Next(line)) {
        RefMergeLine(s, line, definitionsOnly);
        if (s.ReadCount % 100 == 0) {
            s.Counters();
            s.LetMessagesRun();
        }
    }
    s.TopIndex = 0;
    s.LastIndex = s.entries.Count() - 1;
    s.UndoLog.clear();
    s.Refresh();
    s.Message(MergeStatistics(s));
}

// --- Random dictionaries and update files. ---

// A collation to merge under, set on a list that has the program's profile.
struct Collation {
    const char* name;
    void (*set)(CollatedList&);
};

const Collation kCollations[] = {
    {"program's profile", [](CollatedList&) {}},
    {"first level only", [](CollatedList& t) { t.SetLevel(1); }},
    {"second level", [](CollatedList& t) { t.SetLevel(2); }},
    {"Estonian profile", [](CollatedList& t) { InstallProfile(t, Profile(2)); }},
    // '!' skipped: a variant's source ties with its own.
    {"skips ! and -", [](CollatedList& t) { t.SetSkipchars("!-"); }},
    {"cut after 3 bytes", [](CollatedList& t) { t.SetPosEnd(3); }},
    {"reverse", [](CollatedList& t) { t.SetReverse(true); }},
    {"decreasing", [](CollatedList& t) { t.SetDecreasing(true); }},
    // The destination takes part in the order: a replacement can move an
    // entry out of place.
    {"no end mark", [](CollatedList& t) { t.SetStrEnd(""); }},
    {"starts at byte 2", [](CollatedList& t) { t.SetPosBeg(2); }},
    {"starts after b", [](CollatedList& t) { t.SetStrBeg("b"); }},
    // A blank that is a letter sorts after '#' and digits, so the empty
    // source of an entry without a TAB sorts after such sources.
    {"blank in the alphabet", [](CollatedList& t) {
         t.SetAlphabet(" aAbBcC");
         t.SetSortkey("1123123");
     }},
};

std::string Word(std::mt19937& rng, int maxLen) {
    // Few letters, so that words repeat; case and an accent tie at the
    // first level; '!' and '-' meet the skip set and the variants.
    static const char kBytes[] = {'a', 'b', 'c', 'A', 'B', '\xE1', '!', '-', ' ', '1', '#'};
    std::uniform_int_distribution<int> len(1, maxLen), pick(0, 99);
    std::string w;
    const int n = len(rng);
    for (int k = 0; k < n; ++k) {
        const int p = pick(rng);
        w += p < 30 ? 'a' : p < 50 ? 'b' : p < 62 ? 'c' : p < 72 ? 'A' : p < 78 ? 'B' : p < 84 ? '\xE1'
             : p < 88 ? '!' : p < 91 ? '-' : p < 94 ? ' ' : p < 97 ? '1' : kBytes[10];
    }
    return w;
}

std::string Destination(std::mt19937& rng) {
    static const char* kWords[] = {"", "", "x", "y", "zz", "???", "x y", "a\tb"};
    return kWords[std::uniform_int_distribution<int>(0, 7)(rng)];
}

struct Scenario {
    std::vector<std::string> entries;  // put in with Add, or Insert where unsorted
    bool unsorted = false;
    bool tabless = false;
    std::string update;
    int policy = 1;
    bool definitionsOnly = false;
};

Scenario MakeScenario(std::mt19937& rng) {
    Scenario c;
    std::uniform_int_distribution<int> pick(0, 99);
    const int size = pick(rng) < 10 ? pick(rng) % 4 : pick(rng) * 3;
    c.unsorted = pick(rng) < 10;
    c.tabless = pick(rng) < 20;
    for (int k = 0; k < size; ++k) {
        if (c.tabless && pick(rng) < 10)
            c.entries.push_back(Word(rng, 4));  // no TAB at all
        else
            c.entries.push_back(Word(rng, 4) + "\t" + Destination(rng));
    }
    const int lines = 1 + pick(rng) * 3;
    for (int k = 0; k < lines; ++k) {
        const int p = pick(rng);
        std::string line;
        if (p < 4)
            line = "# remark\tx";
        else if (p < 7)
            line = " \t ";
        else if (p < 35 && !c.entries.empty())
            line = c.entries[static_cast<std::size_t>(pick(rng)) % c.entries.size()];  // an entry again
        else if (p < 40)
            line = Word(rng, 3);  // no TAB
        else if (p < 43)
            line = std::string(36, 'b') + "\t" + std::string(40, 'x') + " y " + std::string(20, 'z');  // cut
        else if (p < 46)
            line = "  " + Word(rng, 3) + "\t" + Destination(rng) + " \t";
        else
            line = Word(rng, 4) + "\t" + Destination(rng);
        c.update += line + (pick(rng) < 90 ? "\r\n" : "\n");
    }
    c.policy = std::array<int, 5>{0, 1, 1, 2, 3}[static_cast<std::size_t>(pick(rng) % 5)];
    c.definitionsOnly = pick(rng) < 25;
    return c;
}

// What a merge leaves behind, and what the window saw during it.
struct Outcome {
    std::vector<std::string> entries;
    int32_t read, fresh, covered, changed, defined, last;
    bool modified, dirty;
    std::vector<std::string> messages;
    std::vector<std::string> turns;  // the state at each turn of the window

    bool operator==(const Outcome&) const = default;
};

void Watch(MainState& s, Outcome& o) {
    const auto turn = [&s, &o] {
        std::string t = std::to_string(s.ReadCount) + "/" + std::to_string(s.entries.Count()) + "/" +
                        std::to_string(s.NewCount) + "/" + std::to_string(s.DefinedCount) + ":";
        for (int32_t i = 0; i < s.entries.Count(); ++i) t += s.entries.Get(i) + "|";
        o.turns.push_back(t);
    };
    s.ShowCounters = turn;
    s.ProcessMessages = [&o] { o.turns.push_back("pump"); };
}

Outcome MergeOnce(const Collation& col, const Scenario& c, const std::string& path, bool reference, bool watched) {
    MainState s;
    col.set(s.entries);
    for (const std::string& e : c.entries) {
        if (c.unsorted)
            s.entries.Insert(s.entries.Count() / 2, e);
        else
            s.entries.Add(e);
    }
    s.LastIndex = s.entries.Count() - 1;
    s.UpdatePolicy = c.policy;
    Outcome o{};
    s.ShowMessage = [&o](const std::string& m) { o.messages.push_back(m); };
    if (watched) Watch(s, o);
    if (reference)
        RefMergeFile(s, path, c.definitionsOnly);
    else if (c.definitionsOnly)
        ImportDefinitionsFile(s, path);
    else
        ImportFile(s, path);
    for (int32_t i = 0; i < s.entries.Count(); ++i) o.entries.push_back(s.entries.Get(i));
    o.read = s.ReadCount;
    o.fresh = s.NewCount;
    o.covered = s.CoveredCount;
    o.changed = s.ChangedCount;
    o.defined = s.DefinedCount;
    o.last = s.LastIndex;
    o.modified = s.Modified;
    o.dirty = s.entries.Dirty();
    return o;
}

class MergeLikeLineByLine : public ::testing::TestWithParam<std::tuple<std::size_t, unsigned>> {};

TEST_P(MergeLikeLineByLine, RandomDictionariesAndUpdates) {
    const Collation& col = kCollations[std::get<0>(GetParam())];
    std::mt19937 rng(std::get<1>(GetParam()));
    test::TempDir dir;
    const std::string path = dir.File("update.wbt");
    for (int round = 0; round < 40; ++round) {
        const Scenario c = MakeScenario(rng);
        test::WriteFile(path, c.update);
        SCOPED_TRACE(::testing::Message() << col.name << ", round " << round << ", policy " << c.policy
                                          << (c.definitionsOnly ? ", definitions only" : "")
                                          << (c.unsorted ? ", unsorted" : "") << ", " << c.entries.size()
                                          << " entries");
        for (const bool watched : {false, true}) {
            const Outcome want = MergeOnce(col, c, path, true, watched);
            const Outcome got = MergeOnce(col, c, path, false, watched);
            ASSERT_EQ(got.entries, want.entries) << (watched ? "watched" : "unwatched");
            ASSERT_EQ(got, want) << (watched ? "watched" : "unwatched");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CollationsTimesSeeds, MergeLikeLineByLine,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(kCollations)),
                                            ::testing::Values(1u, 2u, 3u)));

// Long runs of lines into a list of many blocks, with nobody watching, so
// that a batch is the whole file: blocks split, the keys are fitted anew
// when the list passes 2^12 texts, the file is read in spans cut in two,
// the batch is shared between two threads, and a second merge must still
// find everything the first one put in. The longest file holds more lines
// than a batch, so a batch fills up in the middle of a span.
TEST(MergeLikeLineByLineLarge, ManyLinesIntoManyBlocks) {
    struct Case {
        std::size_t collation;
        int entries, lines, policy;
    } cases[] = {{0, 20000, 30000, 0}, {0, 20000, 30000, 1}, {0, 20000, 30000, 2}, {0, 3900, 2500, 1},
                 {0, 3900, 2500, 2},   {1, 20000, 30000, 1}, {2, 20000, 30000, 2}, {3, 20000, 30000, 0},
                 {4, 20000, 30000, 2}, {5, 20000, 30000, 1}, {6, 20000, 30000, 0}, {9, 20000, 30000, 1},
                 {11, 20000, 30000, 2}, {0, 2000, 300000, 1}};
    std::mt19937 rng(99);
    test::TempDir dir;
    const std::string first = dir.File("first.wbt"), second = dir.File("second.wbt");
    for (const Case& k : cases) {
        const Collation& col = kCollations[k.collation];
        SCOPED_TRACE(::testing::Message() << col.name << ", " << k.entries << " entries, " << k.lines
                                          << " lines, policy " << k.policy);
        Scenario c;
        for (int e = 0; e < k.entries; ++e) c.entries.push_back(Word(rng, 7) + "\t" + Destination(rng));
        std::string again;
        for (int l = 0; l < k.lines; ++l) {
            const std::string line = l % 3 == 0 ? c.entries[static_cast<std::size_t>(l) % c.entries.size()]
                                                : Word(rng, 7) + "\t" + Destination(rng);
            // Mostly CR LF, some lone CRs and a few LFs, which join lines.
            c.update += line + (l % 11 == 0 ? "\r" : l % 17 == 0 ? "\n" : "\r\n");
            if (l % 2 == 0) again += line + "x\r\n";
            if (l % 5 == 0) again += line + "\r\n";
        }
        c.policy = k.policy;
        test::WriteFile(first, c.update);
        test::WriteFile(second, again);
        MainState want, got;
        for (MainState* s : {&want, &got}) {
            col.set(s->entries);
            for (const std::string& e : c.entries) s->entries.Add(e);
            s->LastIndex = s->entries.Count() - 1;
            s->UpdatePolicy = k.policy;
        }
        for (const std::string& path : {first, second}) {
            RefMergeFile(want, path, false);
            ImportFile(got, path);
            ASSERT_EQ(got.entries.Count(), want.entries.Count());
            for (int32_t i = 0; i < want.entries.Count(); ++i) ASSERT_EQ(got.entries.Get(i), want.entries.Get(i)) << i;
            EXPECT_EQ(MergeStatistics(got), MergeStatistics(want));
            EXPECT_EQ(got.DefinedCount, want.DefinedCount);
            EXPECT_EQ(got.entries.Dirty(), want.entries.Dirty());
        }
    }
}

// Lines that fall together in the list: numbered sources with one prefix,
// shuffled, ascending past the list's end, or descending before its start,
// some of them again, into a list that holds some of them already. Each
// batch after the first meets a long run of the list's entries whose keys
// are equal. Merged as a whole (batches of many lines) and as the window
// merges (a batch every hundred lines), both as line by line.
TEST(MergeLikeLineByLineLarge, LinesThatFallTogether) {
    enum class Shape { Shuffled, Ascending, Descending };
    struct Case {
        std::size_t collation;
        Shape shape;
        int lines, policy;
        bool watched;
    } cases[] = {{0, Shape::Shuffled, 300000, 1, false}, {0, Shape::Ascending, 300000, 2, false},
                 {0, Shape::Shuffled, 6000, 1, true},     {0, Shape::Ascending, 6000, 0, true},
                 {0, Shape::Descending, 6000, 2, true},   {1, Shape::Shuffled, 6000, 1, true},
                 {4, Shape::Shuffled, 6000, 2, true},     {7, Shape::Shuffled, 6000, 1, true},
                 {3, Shape::Descending, 30000, 1, false}};
    std::mt19937 rng(38);
    test::TempDir dir;
    const std::string path = dir.File("update.wbt");
    for (const Case& k : cases) {
        const Collation& col = kCollations[k.collation];
        SCOPED_TRACE(::testing::Message() << col.name << ", shape " << static_cast<int>(k.shape) << ", " << k.lines
                                          << " lines, policy " << k.policy << (k.watched ? ", watched" : ""));
        const char* prefix = k.shape == Shape::Ascending ? "zzzz" : k.shape == Shape::Descending ? "aaaa" : "m";
        const auto numbered = [&](int i) {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%s%08d", prefix, i);
            return std::string(buf);
        };
        std::vector<int> order(static_cast<std::size_t>(k.lines));
        for (int i = 0; i < k.lines; ++i) order[static_cast<std::size_t>(i)] = i;
        if (k.shape == Shape::Shuffled) std::shuffle(order.begin(), order.end(), rng);
        if (k.shape == Shape::Descending) std::reverse(order.begin(), order.end());
        std::vector<std::string> entries;
        for (int e = 0; e < 3000; ++e) entries.push_back(Word(rng, 7) + "\t" + Destination(rng));
        for (int i = 0; i < k.lines; i += 97) entries.push_back(numbered(i) + "\t" + Destination(rng));
        std::string update;
        for (std::size_t l = 0; l < order.size(); ++l) {
            update += numbered(order[l]) + "\t" + Destination(rng) + "\r\n";
            if (l % 13 == 0) update += numbered(order[l / 2]) + "\tagain\r\n";
        }
        test::WriteFile(path, update);
        MainState want, got;
        for (MainState* s : {&want, &got}) {
            col.set(s->entries);
            for (const std::string& e : entries) s->entries.Add(e);
            s->LastIndex = s->entries.Count() - 1;
            s->UpdatePolicy = k.policy;
        }
        if (k.watched) {
            got.ShowCounters = [] {};
            got.ProcessMessages = [] {};
        }
        RefMergeFile(want, path, false);
        ImportFile(got, path);
        ASSERT_EQ(got.entries.Count(), want.entries.Count());
        for (int32_t i = 0; i < want.entries.Count(); ++i) ASSERT_EQ(got.entries.Get(i), want.entries.Get(i)) << i;
        EXPECT_EQ(MergeStatistics(got), MergeStatistics(want));
        EXPECT_EQ(got.DefinedCount, want.DefinedCount);
        EXPECT_EQ(got.entries.Dirty(), want.entries.Dirty());
    }
}

}  // namespace
