// Tests of reading entries: records, positions of words and moving the view.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dictionary/Entries.h"
#include "dictionary/MainState.h"

using namespace vadrel;

namespace {

// A state holding the given entries in the given order, as after opening.
void Fill(MainState& s, const std::vector<std::string>& entries) {
    s.entries.Clear();
    for (std::size_t i = 0; i < entries.size(); ++i) s.entries.Insert(static_cast<int32_t>(i), entries[i]);
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
}

}  // namespace

TEST(GetRecord, SplitsAndCuts) {
    const std::string src31(31, 's'), dst53(53, 'd'), dst60(60, 'e');
    struct Case {
        std::string entry;
        std::string source, destination;
    } cases[] = {
        {"go\twalk", "go", "walk"},
        {"go\t", "go", ""},
        {"a\tb\tc", "a", "b\tc"},
        {"\tonly", "", "only"},
        {"no tab here", "", "no tab here"},
        {src31 + "\t" + dst53, std::string(30, 's'), std::string(52, 'd')},
        {"x\t" + dst60, "x", std::string(52, 'e')},
        {dst60, "", std::string(52, 'e')},  // no TAB: all destination, cut
        {"", "", ""},
        {"\xF5un\t\xF5unapuu", "\xF5un", "\xF5unapuu"},
    };
    MainState s;
    std::vector<std::string> entries;
    for (const Case& c : cases) entries.push_back(c.entry);
    Fill(s, entries);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const EntryRecord r = GetRecord(s, static_cast<int32_t>(i));
        EXPECT_EQ(r.Source, cases[i].source) << cases[i].entry;
        EXPECT_EQ(r.Destination, cases[i].destination) << cases[i].entry;
    }
    const EntryRecord empty{};
    EXPECT_EQ(GetRecord(s, s.LastIndex + 1), empty);
    EXPECT_EQ(GetRecord(s, 1000000), empty);
}

TEST(FindPosition, EdgeCases) {
    struct Case {
        std::vector<std::string> list;
        std::string key;
        int32_t expected;
    } cases[] = {
        {{"a\t1", "b\t1", "b\t2", "b\t3", "c\t1", "d\t1"}, "b", 1},  // first b, by walking back
        {{"a\t1", "b\t1", "b\t2", "b\t3", "c\t1", "d\t1"}, "b\tanything", 1},
        {{"a", "c", "e"}, "d", 1},
        {{"a", "c", "e"}, "f", 1},  // never the last index
        {{"a", "c", "e"}, "e", 1},
        {{"a", "c", "e"}, "0", 0},
        {{"a", "c", "e"}, "a", 0},
        {{"a", "c", "e"}, "c", 1},
        {{"a", "B", "c"}, "b", 0},  // b sorts before B at the third level
        {{"a", "B", "c"}, "B", 1},
        {{"a"}, "z", 0},
        {{"a"}, "", 0},
        {{}, "a", 0},
        {{}, "", 0},
        {{"a", "b"}, "z", 0},
        {{"a", "b", "c", "d", "e", "f", "g", "h"}, "e", 4},
        {{"a", "b", "c", "d", "e", "f", "g", "h"}, "ee", 4},
        {{"b", "b", "b", "b"}, "b", 0},
        {{"a", "ice-cream", "icecream", "j"}, "ice cream", 1},
    };
    for (const Case& c : cases) {
        MainState s;
        Fill(s, c.list);
        EXPECT_EQ(FindPosition(s, c.key), c.expected) << "key '" << c.key << "' in " << c.list.size() << " entries";
    }
}

TEST(FindPosition, SortedListsAnswerLikeTheWrittenSearch) {
    // Lists read through Add (in order, so the list answers from counts of
    // the texts before the key) against the binary search and walk back as
    // written, on texts that tie under the collation in many ways, past the
    // sizes where the list refits its keys.
    auto written = [](const MainState& s, const std::string& key) {
        int32_t lo = 0, hi = s.LastIndex;
        do {
            const int32_t mid = (lo + hi) / 2;
            if (s.entries.Compare(s.entries.Get(mid), key) > 0)
                hi = mid;
            else
                lo = mid;
        } while (hi > lo + 1);
        while (lo > 0 && s.entries.Compare(s.entries.Get(lo - 1), key) >= 0) --lo;
        return lo;
    };
    std::mt19937 rng(31);
    auto text = [&] {
        static const char* stems[] = {"", "un", "unconstitutional", "r\xE9", "Re-", "zz"};
        std::string w = stems[rng() % 6];
        for (std::size_t k = rng() % 4; k > 0; --k) w += "aAbB-. \xE0\xE4"[rng() % 10];
        return w + (rng() % 2 ? "\tx" : "\t");
    };
    for (const int n : {1, 2, 3, 5, 40, 5000}) {
        MainState s;
        for (int i = 0; i < n; ++i) s.entries.Add(text());
        s.LastIndex = s.entries.Count() - 1;
        for (int k = 0; k < 300; ++k) {
            const std::string key = k % 3 ? text() : s.entries.Get(static_cast<int32_t>(rng() % n));
            ASSERT_EQ(FindPosition(s, key), written(s, key)) << "key '" << key << "' in " << n << " entries";
        }
    }
}

TEST(GoToWord, MovesTheViewWithinTheList) {
    struct Case {
        int entries;
        std::string key;
        int32_t top;
    } cases[] = {
        {8, "zzz", 0},    {8, "w050", 0},  {8, "", 0},     {100, "zzz", 90}, {100, "w095", 90},
        {100, "w050", 50}, {100, "", 0},   {100, "w089", 89}, {0, "x", 0},   {10, "zzz", 0},
        {11, "zzz", 1},
    };
    for (const Case& c : cases) {
        MainState s;
        std::vector<std::string> list;
        for (int i = 0; i < c.entries; ++i) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "w%03d\tx", i);
            list.push_back(buf);
        }
        Fill(s, list);
        s.TopIndex = 5;
        int refreshed = 0;
        s.RefreshRows = [&] { ++refreshed; };
        GoToWord(s, c.key);
        EXPECT_EQ(s.TopIndex, c.top) << c.entries << " entries, key " << c.key;
        EXPECT_EQ(refreshed, 1);
    }
}

TEST(Entries, UndefinedDestinations) {
    EXPECT_TRUE(IsUndefined(""));
    EXPECT_TRUE(IsUndefined("???"));
    EXPECT_FALSE(IsUndefined("??"));
    EXPECT_FALSE(IsUndefined("???x"));
    EXPECT_FALSE(IsUndefined("maja"));
}
