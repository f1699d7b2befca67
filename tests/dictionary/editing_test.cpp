// Tests of editing the dictionary in memory: changes, inserts, deletes, undo and bookmarks.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

#include "TestUtil.h"
#include "merge/Merge.h"

#include "dictionary/ChangeLog.h"
#include "storage/Journal.h"
#include "dictionary/Editing.h"
#include "dictionary/Entries.h"

namespace vadrel {
namespace {

// A list held in the given order, with LastIndex, DefinedCount and a counted
// refresh hook as the window keeps them.
class EditingTest : public ::testing::Test {
protected:
    void Fill(const std::vector<std::string>& entries) {
        s.entries.Clear();
        for (std::size_t i = 0; i < entries.size(); ++i) s.entries.Insert(static_cast<int32_t>(i), entries[i]);
        s.LastIndex = static_cast<int32_t>(entries.size()) - 1;
        s.TopIndex = 0;
        s.DefinedCount = 0;
        for (const auto& e : entries) s.DefinedCount += DefinedWeight(e);
        s.UndoLog.clear();
        s.Modified = false;
        refreshes = 0;
    }
    void FillNumbered(int n) {
        std::vector<std::string> entries;
        for (int i = 0; i < n; ++i) {
            std::string entry = "w";
            entry.append(std::to_string(i)).append("\td").append(std::to_string(i));
            entries.push_back(std::move(entry));
        }
        Fill(entries);
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < s.entries.Count(); ++i) out.push_back(s.entries.Get(i));
        return out;
    }

    MainState s;
    int refreshes = 0;

    void SetUp() override {
        s.RefreshRows = [this] { ++refreshes; };
    }
};

TEST_F(EditingTest, BookmarksFollowTheirEntries) {
    struct Case {
        const char* name;
        int32_t row;
        std::function<void(MainState&)> change;
        int32_t expected;
    };
    const Case cases[] = {
        {"nothing changed", 3, [](MainState&) {}, 3},
        {"an entry inserted before it", 3, [](MainState& m) { InsertSorted(m, "aardvark\tx"); }, 4},
        {"an entry deleted before it", 3, [](MainState& m) { DeleteEntry(m, 0); }, 2},
        {"an entry inserted after it", 3, [](MainState& m) { InsertSorted(m, "zebra\tz"); }, 3},
        // Gone: the entry after it, as where it would stand.
        {"its own entry deleted", 3, [](MainState& m) { DeleteEntry(m, 3); }, 3},
        {"its own entry edited", 3, [](MainState& m) { SetRecord(m, 3, {"grape", "h"}); }, 3},
        {"deleted, with an insert before it", 3,
         [](MainState& m) {
             DeleteEntry(m, 3);
             InsertSorted(m, "aardvark\tx");
         },
         4},
        // On no entry it can only stay a row.
        {"beyond the end", 9, [](MainState& m) { InsertSorted(m, "aardvark\tx"); }, 9},
        {"set before any dictionary", -1, [](MainState& m) { InsertSorted(m, "aardvark\tx"); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill({"apple\ta", "berry\tb", "cherry\tc", "grape\tg", "lemon\tl"});
        s.TopIndex = c.row;
        const Bookmark mark = MarkTopRow(s);
        c.change(s);
        EXPECT_EQ(BookmarkRow(s, mark), c.expected);
    }
}

TEST_F(EditingTest, ABookmarkReadAsARowIsTiedToItsEntryOnceAnchored) {
    Fill({"apple\ta", "berry\tb", "cherry\tc"});
    Bookmark read{1, {}};
    Bookmark unanchored = read;
    AnchorBookmark(s, read);
    EXPECT_EQ(read.Entry, "berry\tb");
    InsertSorted(s, "aardvark\tx");
    EXPECT_EQ(BookmarkRow(s, read), 2);
    EXPECT_EQ(BookmarkRow(s, unanchored), 1);
}

TEST_F(EditingTest, SelectedEntryNeedsASelectedRowThatHoldsAnEntry) {
    FillNumbered(20);
    struct Case {
        int32_t top, row, expected;
    };
    const Case cases[] = {
        {0, 0, -1},   // nothing selected yet
        {5, 0, -1},   // would otherwise be the entry above the first row
        {0, 1, 0},   {5, 3, 7},   {10, 10, 19},
        {15, 6, -1},  // past the last entry
        {-1, 1, -1},  // no dictionary view yet
    };
    for (const Case& c : cases) {
        s.TopIndex = c.top;
        s.SelectedRow = c.row;
        EXPECT_EQ(SelectedEntry(s), c.expected) << c.top << " " << c.row;
    }
}

// The record is stored as given: the editor limits the field typed in, and
// the other field keeps the text it was read with, however long.
TEST_F(EditingTest, SetRecordStoresBothFieldsWholeAndLogs) {
    const std::string longDest(60, 'x');
    Fill({"go\t" + longDest});
    EntryRecord r = GetRecord(s, 0);
    r.Source = std::string(35, 's');
    r.Destination = longDest;
    SetRecord(s, 0, r);
    EXPECT_EQ(s.entries.Get(0), std::string(35, 's') + "\t" + longDest);
    EXPECT_EQ(s.UndoLog,
              (std::vector<std::string>{"O\t0\tgo\t" + longDest, "C\t0\t" + std::string(35, 's') + "\t" + longDest}));
    SetRecord(s, 1, r);  // no entry there: nothing is stored or logged
    EXPECT_EQ(s.UndoLog.size(), 2u);
    EXPECT_EQ(s.entries.Count(), 1);
}

TEST_F(EditingTest, DeleteQuestionText) {
    Fill({"go\twalk", "\xF5un\tapple\tpie", "notab"});
    EXPECT_EQ(DeleteQuestion(s, 0), "Really delete record \r\ngo -- walk?");
    EXPECT_EQ(DeleteQuestion(s, 1), "Really delete record \r\n\xF5un -- apple\tpie?");
    EXPECT_EQ(DeleteQuestion(s, 2), "Really delete record \r\n -- notab?");
}

TEST_F(EditingTest, DeleteMovesCountsAndLogs) {
    struct Case {
        const char* entry;
        int32_t definedChange;
    };
    const Case cases[] = {{"go\twalk", -1}, {"go\t???", 0}, {"go\t", 0}};
    for (const Case& c : cases) {
        Fill({"a\tb", c.entry, "z\ty"});
        const int32_t defined = s.DefinedCount;
        DeleteEntry(s, 1);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"a\tb", "z\ty"}));
        EXPECT_EQ(s.LastIndex, 1);
        EXPECT_EQ(s.DefinedCount - defined, c.definedChange) << c.entry;
        EXPECT_EQ(s.UndoLog, std::vector<std::string>{std::string("D\t1\t") + c.entry});
        EXPECT_TRUE(s.Modified);
        EXPECT_EQ(refreshes, 1);
    }
    Fill({"a\tb"});
    DeleteEntry(s, -1);
    DeleteEntry(s, 1);
    EXPECT_EQ(s.entries.Count(), 1);
    EXPECT_TRUE(s.UndoLog.empty());
    EXPECT_FALSE(s.Modified);
}

// The new entry goes to its place in the order at once, so the list stays
// sorted and a search finds it.
TEST_F(EditingTest, InsertTakesTheCommonBeginningOfTheNeighboursAtItsPlace) {
    struct Case {
        std::vector<std::string> entries;
        int32_t after;
        const char* inserted;
    };
    const Case cases[] = {
        {{"cat\tkass", "cattle\tkari"}, 0, "cat\t???"},
        {{"cat\tkass", "cattle\tkari"}, 1, "???\t???"},  // after the last entry
        {{"Apple\t\xF5un", "apricot\taprikoos"}, 0, "\t???"},  // letter case counts
        {{"\xE4ra\tx", "ara\ty"}, 0, "\t???"},                  // so do accents
        {{"house\tmaja", "house\tkoda"}, 0, "house\t???"},
        {{"in\tx", "inside\ty", "z\tz"}, 0, "in\t???"},
    };
    for (const Case& c : cases) {
        Fill(c.entries);
        const int32_t defined = s.DefinedCount;
        const int32_t at = InsertAfter(s, c.after);
        ASSERT_GE(at, 0);
        EXPECT_EQ(s.entries.Get(at), c.inserted);
        std::vector<std::string> rest = Entries();
        rest.erase(rest.begin() + at);
        EXPECT_EQ(rest, c.entries);
        if (at > 0) EXPECT_LE(s.entries.Compare(s.entries.View(at - 1), c.inserted), 0);
        if (at < s.LastIndex) EXPECT_LE(s.entries.Compare(c.inserted, s.entries.View(at + 1)), 0);
        EXPECT_EQ(s.LastIndex, static_cast<int32_t>(c.entries.size()));
        EXPECT_EQ(s.UndoLog, std::vector<std::string>{"I\t" + std::to_string(at) + "\t" + c.inserted});
        EXPECT_EQ(s.DefinedCount, defined);
        EXPECT_TRUE(s.Modified);
        EXPECT_EQ(refreshes, 1);
    }
}

TEST_F(EditingTest, UndoReversesEachKindOfChange) {
    const std::vector<std::string> original = {"a\t1", "cat\tkass", "cattle\tkari", "dog\tkoer"};
    struct Case {
        const char* name;
        std::function<void(MainState&)> change;
    };
    const Case cases[] = {
        {"delete", [](MainState& m) { DeleteEntry(m, 2); }},
        {"delete of the last entry", [](MainState& m) { DeleteEntry(m, 3); }},
        {"insert", [](MainState& m) { InsertAfter(m, 1); }},
        {"insert after the last entry", [](MainState& m) { InsertAfter(m, 3); }},
        {"three edits of a destination",
         [](MainState& m) {
             for (const char* d : {"k", "ka", "kas"}) SetRecord(m, 1, {"cat", d});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fill(original);
        const int32_t defined = s.DefinedCount;
        c.change(s);
        s.Modified = false;  // as after a save
        EXPECT_TRUE(Undo(s));
        EXPECT_EQ(Entries(), original);
        EXPECT_EQ(s.LastIndex, 3);
        EXPECT_TRUE(s.UndoLog.empty());
        EXPECT_TRUE(s.Modified) << "the list differs from the saved file again";
        EXPECT_EQ(s.DefinedCount, defined);
        EXPECT_FALSE(Undo(s)) << "nothing left to undo";
    }
}

TEST_F(EditingTest, UndoUnwindsASequenceNewestFirst) {
    FillNumbered(12);
    const std::vector<std::string> original = Entries();
    SetRecord(s, 4, {"w4", "changed"});
    InsertAfter(s, 2);     // shifts entry 4 to 5
    DeleteEntry(s, 0);     // shifts everything back by one
    SetRecord(s, 3, {"w3", "edited"});
    InsertAfter(s, 8);
    while (Undo(s)) {
    }
    EXPECT_EQ(Entries(), original);
    EXPECT_EQ(s.LastIndex, 11);
}

TEST_F(EditingTest, UndoFirstBringsAScrolledAwayChangeIntoView) {
    FillNumbered(100);
    s.TopIndex = 45;
    SetRecord(s, 50, {"w50", "new"});
    const std::vector<std::string> log = s.UndoLog;

    for (int32_t top : {0, 51, 40}) {
        s.TopIndex = top;
        refreshes = 0;
        EXPECT_TRUE(Undo(s));
        EXPECT_EQ(s.TopIndex, 50);
        EXPECT_EQ(s.UndoLog, log) << "the entry goes back on the log";
        EXPECT_EQ(s.entries.Get(50), "w50\tnew");
        EXPECT_EQ(refreshes, 1);
    }
    // In rows 1..10 from TopIndex: reversed where the view stands.
    s.TopIndex = 41;
    EXPECT_TRUE(Undo(s));
    EXPECT_EQ(s.TopIndex, 41);
    EXPECT_EQ(s.entries.Get(50), "w50\td50");
    EXPECT_TRUE(s.UndoLog.empty());
}

TEST_F(EditingTest, UndoDropsEntriesItCannotReverse) {
    FillNumbered(5);
    const std::vector<std::string> original = Entries();
    struct Case {
        const char* entry;
    };
    const Case cases[] = {{"X\t1\tw\tq"}, {"O\t1\tw\tq"}, {"D"}, {"D\tbad\tw\tq"}, {"I\t-4\tw\t???"}};
    for (const Case& c : cases) {
        s.TopIndex = 0;
        s.UndoLog = {c.entry};
        EXPECT_TRUE(Undo(s)) << c.entry;
        EXPECT_TRUE(s.UndoLog.empty()) << c.entry;
        EXPECT_EQ(s.TopIndex, 0) << c.entry;
        EXPECT_EQ(Entries(), original) << c.entry;
    }
}

TEST_F(EditingTest, UndoOfAnIndexBeyondTheListEnds) {
    // Indexes near the top of the 32-bit range must neither overflow the
    // test for the ten rows nor keep the view waiting there for good.
    for (const char* entry : {"D\t2147483647\tw\tq", "I\t2147483640\tw\t???", "D\t2147483638\tw\tq", "D\t6\tw\tq"}) {
        FillNumbered(5);
        const std::vector<std::string> original = Entries();
        s.UndoLog = {"O\t2147483646\tw\tq", "C\t2147483646\tw\tx", entry};
        int calls = 0;
        while (Undo(s) && calls < 10) ++calls;
        EXPECT_LE(calls, 3) << entry;
        EXPECT_TRUE(s.UndoLog.empty()) << entry;
        EXPECT_EQ(Entries(), original) << entry;
        EXPECT_GE(s.TopIndex, 0) << entry;
        EXPECT_LE(s.TopIndex, s.LastIndex) << entry;
    }
}

TEST_F(EditingTest, DeleteInTenEntriesThenUndoRestoresTheEnd) {
    FillNumbered(10);
    DeleteEntry(s, 9);
    EXPECT_EQ(s.LastIndex, 8);
    EXPECT_TRUE(Undo(s));
    EXPECT_EQ(s.LastIndex, 9);
    EXPECT_EQ(s.entries.Get(9), "w9\td9");
}

// The last entry of a long list, deleted and undone from the top of the
// list: one undo shows the end, the next brings the entry back.
TEST_F(EditingTest, UndoOfTheLastEntrysDeletionFromFarAway) {
    std::vector<std::string> entries;
    for (char c = 'a'; c <= 't'; ++c) entries.push_back(std::string(1, c) + "\tx");
    Fill(entries);
    DeleteEntry(s, 19);
    s.TopIndex = 0;
    int calls = 0;
    while (Undo(s) && calls < 5) ++calls;
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Entries(), entries);
}

// The only entry deleted: the list is empty, nothing to bring into view,
// and one undo brings it back (the undo used to "move the view" forever).
TEST_F(EditingTest, UndoOfTheOnlyEntrysDeletion) {
    Fill({"a\tx"});
    DeleteEntry(s, 0);
    ASSERT_EQ(s.LastIndex, -1);
    int calls = 0;
    while (Undo(s) && calls < 5) ++calls;
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Entries(), std::vector<std::string>{"a\tx"});
    EXPECT_EQ(s.LastIndex, 0);
    EXPECT_EQ(s.TopIndex, 0);
}

// Random sequences of edits (sources and translations), inserts, deletes,
// undos, saves and merges, as the window runs them: the list stays in order,
// every entry is found where its text sorts, and the defined-entries count
// is the number of entries with a translation.
class EditingProperty : public ::testing::TestWithParam<int> {};

TEST_P(EditingProperty, ListStaysOrderedFindableAndCounted) {
    const int size = GetParam();
    test::TempDir dir;
    std::mt19937 rng(static_cast<unsigned>(size));
    const auto word = [&rng] {
        std::string w;
        const int n = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < n; ++k) w += static_cast<char>("aabcdeosAE\xE4\xF5-"[rng() % 13]);
        return w;
    };
    const auto check = [](const MainState& s, bool everyEntry) {
        ASSERT_EQ(s.LastIndex, s.entries.Count() - 1);
        int32_t defined = 0;
        for (int32_t k = 0; k <= s.LastIndex; ++k) {
            defined += DefinedWeight(s.entries.View(k));
            if (k > 0) ASSERT_LE(s.entries.Compare(s.entries.View(k - 1), s.entries.View(k)), 0) << k;
        }
        ASSERT_EQ(s.DefinedCount, defined);
        if (!everyEntry) return;
        for (int32_t k = 0; k <= s.LastIndex; ++k) ASSERT_GE(FindEntryText(s, s.entries.View(k)), 0) << k;
    };
    const int rounds = size >= 10000 ? 1 : 6;
    const int steps = size >= 10000 ? 3000 : 400;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        MainState s;
        s.CurrentFile = dir.File("d" + std::to_string(round) + ".wb");
        s.entries.BeginLoad();
        for (int k = 0; k < size; ++k) s.entries.LoadText(word() + "\t" + (rng() % 5 == 0 ? "???" : word()));
        s.entries.EndLoad();
        s.LastIndex = s.entries.Count() - 1;
        for (int32_t k = 0; k <= s.LastIndex; ++k) s.DefinedCount += DefinedWeight(s.entries.View(k));
        s.TopIndex = 0;
        for (int step = 0; step < steps; ++step) {
            const int32_t i = static_cast<int32_t>(rng() % static_cast<unsigned>(s.LastIndex + 1));
            s.TopIndex = std::max(0, i - 4);
            switch (rng() % 9) {
                case 0:
                case 1: {  // a new source, settled when the edit ends
                    EntryRecord r = GetRecord(s, i);
                    r.Source = word();
                    SetRecord(s, i, r);
                    SettleEntry(s, i);
                    break;
                }
                case 2: {  // a new translation, sometimes none
                    EntryRecord r = GetRecord(s, i);
                    r.Destination = rng() % 4 == 0 ? std::string() : word();
                    SetRecord(s, i, r);
                    break;
                }
                case 3:
                    DeleteEntry(s, i);
                    break;
                case 4:
                    InsertAfter(s, i);
                    break;
                case 5:
                case 6:
                    Undo(s);
                    break;
                case 7:
                    FlushJournal(s);  // a save
                    break;
                default: {  // a merge of a line; undo cannot reach past it
                    MergeLine(s, word() + "\t" + word(), rng() % 2 == 0);
                    ForgetUndo(s);
                    break;
                }
            }
            if (s.LastIndex < 1) break;
            if (size < 10000 || step % 500 == 0) check(s, size < 10000 || step % 1500 == 0);
            if (::testing::Test::HasFatalFailure()) return;
        }
        check(s, true);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, EditingProperty, ::testing::Values(1000, 100000));

}  // namespace
}  // namespace vadrel
