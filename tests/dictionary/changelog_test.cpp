// Tests of the change log and of flushing it into the journal file.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "TestUtil.h"
#include "dictionary/ChangeLog.h"
#include "dictionary/Editing.h"
#include "storage/Journal.h"
#include "storage/IoError.h"

namespace vadrel {
namespace {

// A list of 20 entries "wNN" TAB "dNN", in list order.
class ChangeLogTest : public ::testing::Test {
protected:
    ChangeLogTest() {
        for (int i = 0; i < 20; ++i) s.entries.Insert(i, Entry(i));
        s.LastIndex = 19;
    }
    static std::string Entry(int i) {
        std::string n = std::to_string(i);
        if (i < 10) n.insert(0, 1, '0');
        std::string entry = "w";
        entry.append(n).append("\td").append(n);
        return entry;
    }
    MainState s;
};

TEST_F(ChangeLogTest, ChangesOfOneEntryInARowCoalesce) {
    struct Step {
        int32_t index;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<std::string> before;  // log entries already there
        std::vector<Step> steps;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"three edits of one entry",
         {},
         {{5, "w05\ta"}, {5, "w05\tab"}, {5, "w05\tabc"}},
         {"O\t5\tw05\td05", "C\t5\tw05\tabc"}},
        {"5, 6, then 5 again",
         {},
         {{5, "w05\tx"}, {6, "w06\ty"}, {5, "w05\tz"}},
         {"O\t5\tw05\td05", "C\t5\tw05\tx", "O\t6\tw06\td06", "C\t6\tw06\ty", "O\t5\tw05\tx", "C\t5\tw05\tz"}},
        {"edit right after an insert at the same index",
         {"I\t5\tw\t???"},
         {{5, "w05\tq"}},
         {"I\t5\tw\t???", "O\t5\tw05\td05", "C\t5\tw05\tq"}},
        {"index 1 after a change of index 12",
         {"O\t12\tw12\td12", "C\t12\tw12\tnew"},
         {{1, "w01\tq"}},
         {"O\t12\tw12\td12", "C\t12\tw12\tnew", "O\t1\tw01\td01", "C\t1\tw01\tq"}},
        {"index 12 after a change of index 1",
         {"O\t1\tw01\td01", "C\t1\tw01\tnew"},
         {{12, "w12\tq"}},
         {"O\t1\tw01\td01", "C\t1\tw01\tnew", "O\t12\tw12\td12", "C\t12\tw12\tq"}},
        {"after a delete of the same index",
         {"D\t3\tgone\tx"},
         {{3, "w03\tq"}},
         {"D\t3\tgone\tx", "O\t3\tw03\td03", "C\t3\tw03\tq"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MainState& m = s;
        m.UndoLog = c.before;
        for (int i = 0; i < 20; ++i) m.entries.Put(i, Entry(i));
        for (const Step& step : c.steps) LogAndStore(m, step.index, step.text);
        EXPECT_EQ(m.UndoLog, c.log);
        EXPECT_EQ(m.entries.Get(c.steps.back().index), c.steps.back().text);
    }
}

TEST(ChangeLogParseTest, Fields) {
    struct Case {
        const char* entry;
        const char* kind;
        int32_t index;
        const char* rest;
    };
    const Case cases[] = {
        {"D", "D", -1, ""},
        {"", "", -1, ""},
        {"O\t5\tw05\td05", "O", 5, "w05\td05"},
        {"C\t17\tsrc\ta\tb\tc", "C", 17, "src\ta\tb\tc"},
        {"I\t12", "I", 12, ""},
        {"D\t8\t", "D", 8, ""},
        {"C\tx\tsrc\tdst", "C", -1, "src\tdst"},
        {"C\t\tsrc\tdst", "C", -1, "src\tdst"},
        {"C\t1x\tsrc", "C", -1, "src"},
        {"D\t99999999999\ta", "D", -1, "a"},
    };
    for (const Case& c : cases) {
        const UndoEntry e = ParseUndoEntry(c.entry);
        EXPECT_EQ(e.kind, c.kind) << c.entry;
        EXPECT_EQ(e.index, c.index) << c.entry;
        EXPECT_EQ(e.rest, c.rest) << c.entry;
    }
}

TEST(ChangeLogStackTest, PopOfEmptyLogGivesEmptyText) {
    MainState s;
    EXPECT_EQ(PopUndo(s), "");
    PushUndo(s, "a");
    PushUndo(s, "b");
    EXPECT_EQ(PopUndo(s), "b");
    EXPECT_EQ(s.UndoLog, std::vector<std::string>{"a"});
}

TEST(ChangeLogPathTest, JournalBesideTheDictionary) {
    const std::pair<const char*, const char*> cases[] = {
        {"dict.wb", "dict.usr"},
        {"dir/en_et.wbt", "dir/en_et.usr"},
        {"a.b.wb", "a.b.usr"},
        {"dir.x/dict", "dir.x/dict.usr"},
        {"dict", "dict.usr"},
    };
    for (const auto& [dictionary, journal] : cases) EXPECT_EQ(JournalPath(dictionary), journal);
}

// Each save appends the changes since the last one as one batch; undo keeps
// the whole log.
TEST(ChangeLogJournalTest, EachFlushAppendsTheNewChangesAsOneBatch) {
    test::TempDir dir;
    MainState s;
    s.CurrentFile = dir.File("en_et.wb");
    const std::string journal = dir.File("en_et.usr");

    FlushJournal(s);
    EXPECT_FALSE(std::filesystem::exists(journal)) << "an empty log creates no file";

    s.UndoLog = {"O\t5\tw\td\xF5", "C\t5\tw\tx", "D\t3\tgo\twalk"};
    FlushJournal(s);
    EXPECT_EQ(test::ReadFile(journal), "O\t5\tw\td\xF5\r\nC\t5\tw\tx\r\nD\t3\tgo\twalk\r\n\r\n");
    EXPECT_EQ(s.UndoLog.size(), 3u) << "undo keeps its log";

    FlushJournal(s);
    EXPECT_EQ(test::ReadFile(journal), "O\t5\tw\td\xF5\r\nC\t5\tw\tx\r\nD\t3\tgo\twalk\r\n\r\n")
        << "nothing new: nothing appended";

    s.UndoLog.push_back("I\t1\tc\t???");
    s.UndoLog.push_back("D\t0\ta\tb");
    FlushJournal(s);
    EXPECT_EQ(test::ReadFile(journal),
              "O\t5\tw\td\xF5\r\nC\t5\tw\tx\r\nD\t3\tgo\twalk\r\n\r\n"
              "I\t1\tc\t???\r\nD\t0\ta\tb\r\n\r\n");
}

TEST(ChangeLogJournalTest, WriteFailureRaisesAndKeepsTheLog) {
    test::TempDir dir;
    MainState s;
    s.CurrentFile = dir.File("missing/en_et.wb");
    s.UndoLog = {"D\t0\ta\tb"};
    EXPECT_THROW(FlushJournal(s), IoError);
    EXPECT_EQ(s.UndoLog.size(), 1u);
}

// Caps the size of files this process writes, as a full disk would, and lifts
// the cap again at the end of the scope.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = old_;
        capped.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(ChangeLogJournalTest, FullDiskLeavesNoPartOfTheBatchAndARetryWritesItOnce) {
    test::TempDir dir;
    MainState s;
    s.CurrentFile = dir.File("en_et.wb");
    const std::string journal = dir.File("en_et.usr");
    s.UndoLog = {"D\t0\ta\tb"};
    FlushJournal(s);
    const std::string first = test::ReadFile(journal);

    // A batch far larger than the room left: the write stops inside it.
    std::string batch;
    for (int i = 0; i < 2000; ++i) {
        s.UndoLog.push_back("O\t" + std::to_string(i) + "\tword\ttranslation");
        batch += s.UndoLog.back() + "\r\n";
    }
    batch += "\r\n";
    {
        FileSizeCap cap(first.size() + 1000);
        EXPECT_THROW(FlushJournal(s), IoError);
    }
    EXPECT_EQ(test::ReadFile(journal), first) << "a failed flush leaves the journal as it was";

    FlushJournal(s);
    EXPECT_EQ(test::ReadFile(journal), first + batch) << "the retry adds the batch exactly once";
}

// Replays journal lines by their indices, as a reader that follows the rows
// by position does: "D i" takes entry i out, "I i" puts the text in at i,
// "C i" gives entry i the text ("O" only says what it held before).
std::vector<std::string> ReplayByIndex(std::vector<std::string> list, const std::string& journal) {
    std::size_t at = 0;
    while (at < journal.size()) {
        const std::size_t end = journal.find("\r\n", at);
        const std::string line = journal.substr(at, end - at);
        at = end + 2;
        if (line.empty()) continue;
        const std::size_t tab1 = line.find('\t'), tab2 = line.find('\t', tab1 + 1);
        const auto i = static_cast<std::size_t>(std::stoi(line.substr(tab1 + 1, tab2 - tab1 - 1)));
        const std::string text = line.substr(tab2 + 1);
        switch (line[0]) {
        case 'D':
            EXPECT_EQ(list.at(i), text) << line;
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        case 'I':
            list.insert(list.begin() + static_cast<std::ptrdiff_t>(i), text);
            break;
        case 'C':
            list.at(i) = text;
            break;
        case 'O':
            EXPECT_EQ(list.at(i), text) << line;
            break;
        default:
            ADD_FAILURE() << "unknown line " << line;
        }
    }
    return list;
}

// An edit that takes an entry out of order moves it to its place, and the
// journal says so with a D and an I at the right indices: replayed by
// position, it gives the saved order exactly.
TEST_F(ChangeLogTest, AMovedEntryIsJournaledAsADeletionAndAnInsertionAtItsIndices) {
    test::TempDir dir;
    s.CurrentFile = dir.File("en_et.wb");
    std::vector<std::string> before;
    for (int i = 0; i < 20; ++i) before.push_back(Entry(i));

    SetRecord(s, 3, {"w15x", "d03"});
    EXPECT_EQ(SettleEntry(s, 3), 15);
    SetRecord(s, 18, {"w00a", "d18"});
    EXPECT_EQ(SettleEntry(s, 18), 1);
    FlushJournal(s);

    const std::string journal = test::ReadFile(dir.File("en_et.usr"));
    EXPECT_EQ(journal,
              "O\t3\tw03\td03\r\nC\t3\tw15x\td03\r\nD\t3\tw15x\td03\r\nI\t15\tw15x\td03\r\n"
              "O\t18\tw18\td18\r\nC\t18\tw00a\td18\r\nD\t18\tw00a\td18\r\nI\t1\tw00a\td18\r\n\r\n");
    std::vector<std::string> saved;
    for (int32_t i = 0; i < s.entries.Count(); ++i) saved.push_back(s.entries.Get(i));
    EXPECT_EQ(ReplayByIndex(before, journal), saved);
}

// The list as it is now, entry by entry.
std::vector<std::string> Held(const MainState& s) {
    std::vector<std::string> list;
    for (int32_t i = 0; i < s.entries.Count(); ++i) list.push_back(s.entries.Get(i));
    return list;
}

// Undoing changes that were saved (their journal lines already written)
// takes each back in the list and in the journal: the list is the one
// before the changes, in order, and the journal replayed by position over
// that list gives it back too. Each case is one the random sessions meet
// only now and then.
TEST_F(ChangeLogTest, UndoingSavedChangesPutsTheListBackAndTheJournalAgrees) {
    struct Case {
        const char* name;
        std::function<void(MainState&)> change;
    };
    const Case cases[] = {
        {"an insertion, then its text",
         [](MainState& m) {
             const int32_t at = InsertAfter(m, 5);
             SetRecord(m, at, {"w05z", "new"});
             SettleEntry(m, at);
         }},
        {"an edit that moves the entry forward",
         [](MainState& m) {
             SetRecord(m, 3, {"w15x", "d03"});
             SettleEntry(m, 3);
         }},
        {"an edit that moves the entry back",
         [](MainState& m) {
             SetRecord(m, 18, {"w00a", "d18"});
             SettleEntry(m, 18);
         }},
        {"a deletion", [](MainState& m) { DeleteEntry(m, 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        MainState m;
        for (int i = 0; i < 20; ++i) m.entries.Insert(i, Entry(i));
        m.LastIndex = 19;
        m.TopIndex = 0;
        m.CurrentFile = dir.File("en_et.wb");
        const std::vector<std::string> before = Held(m);

        c.change(m);
        FlushJournal(m);  // the save
        ASSERT_NE(Held(m), before);
        while (Undo(m)) {
        }
        FlushJournal(m);  // the next save

        EXPECT_EQ(Held(m), before);
        EXPECT_EQ(m.LastIndex, 19);
        EXPECT_EQ(ReplayByIndex(before, test::ReadFile(dir.File("en_et.usr"))), before);
    }
}

}  // namespace
}  // namespace vadrel
