// Tests of reading, folding and replaying journals, and the tool's journal commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "dictionary/ChangeLog.h"
#include "storage/Journal.h"
#include "dictionary/Editing.h"
#include "dictionary/Entries.h"
#include "exchange/JournalReplay.h"
#include "dictionary/MainState.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::Tool;
using vadrel::test::WriteFile;

namespace {

using Bag = std::map<std::string, int>;

// Counts equal texts and ignores where they stand, so two lists compare equal when they hold the
// same entries in different orders. A count of two shows that a text is held twice.
Bag BagOf(const MainState& s) {
    Bag b;
    for (int32_t i = 0; i < s.entries.Count(); ++i) ++b[s.entries.Get(i)];
    return b;
}

// Expects a fresh state, as nothing is cleared first. The texts need not come in order: the
// sessions test passes a master whose "a" and "m" words alternate and later expects the list
// sorted. LastIndex has to follow the count, being the index of the last entry.
void Load(MainState& s, const std::vector<std::string>& entries) {
    for (const auto& e : entries) s.entries.Add(e);
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
}

// Writes n as three base-26 digits after the first letter, lowest digit first: Word('a', 27) is
// "abba" and Word('a', 833) is "abgb". Words differ as long as n stays below 26 * 26 * 26 = 17576,
// well above what the tests here use.
std::string Word(char first, int n) {
    std::string w(1, first);
    for (int k = 0; k < 3; ++k, n /= 26) w += static_cast<char>('a' + n % 26);
    return w;
}

// Undoes the newest change; an undo far from the view first moves the view
// there, and an inserted entry is never left standing with its made-up
// "???" text (users type a word into it), so the insertion goes too.
void UndoOnce(MainState& s) {
    // Four calls at most, so an undo that keeps changing nothing cannot hang the test.
    for (int k = 0; k < 4 && !s.UndoLog.empty(); ++k) {
        const std::size_t before = s.UndoLog.size();
        Undo(s);
        // An unchanged size means the call only moved the view, so the loop calls again. An 'I'
        // record on top means the edit of an inserted entry was just undone, and the next call
        // takes the insertion back too. The emptiness test must come before back(), which needs at
        // least one record.
        if (s.UndoLog.size() != before && (s.UndoLog.empty() || s.UndoLog.back()[0] != 'I')) return;
    }
}

// Keeps only what the parser complained about; the changes it read are dropped. The file name is
// just a label here, since the bytes are passed in directly.
std::vector<JournalProblem> Problems(const std::string& bytes) {
    std::vector<JournalChange> changes;
    std::vector<JournalProblem> problems;
    ParseJournal(bytes, "j.usr", changes, problems);
    return problems;
}

}  // namespace

// A user edits, inserts, deletes and undoes in a dictionary that holds only
// part of the master, so every row index differs from the master's, and
// saves after each session (undo then reaches back into saved changes, whose
// reversal the journal gets); an edited source moves to its place as in the
// window. The journal the core writes, replayed by content, must give the
// master exactly the user's net changes, and replaying it again must change
// nothing.
TEST(JournalReplay, UserSessionsReachTheMasterByContent) {
    // Each seed gives one repeatable run, and the failure messages name it.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        std::vector<std::string> userEntries, masterEntries;
        // The user gets 120 "a" words; the master gets the same 120 and an "m" word after each,
        // 240 in all. New sources start with "n", so they never meet a word that only the master
        // translates. That is why every net change below can be expected to apply.
        for (int n = 0; n < 120; ++n) {
            userEntries.push_back(Word('a', n * 7) + "\tt" + std::to_string(n));
            masterEntries.push_back(userEntries.back());
            masterEntries.push_back(Word('m', n) + "\tmaster " + std::to_string(n));
        }
        MainState user, master;
        Load(user, userEntries);
        Load(master, masterEntries);
        const Bag userBefore = BagOf(user), masterBefore = BagOf(master);

        TempDir dir;
        // Must be set before the first flush: the journal is read back below from the path that
        // JournalPath derives from this name.
        user.CurrentFile = dir.File("user.wb");
        // Counts on through all three sessions, so no new source is made twice. At most 450 are
        // used, within the range where Word gives distinct results.
        int fresh = 0;
        for (int session = 0; session < 3; ++session) {
            for (int op = 0; op < 150; ++op) {
                const int32_t i = static_cast<int32_t>(rng() % static_cast<unsigned>(user.entries.Count()));
                // Puts the view up to four rows above the picked one, or at the top for rows 0 to
                // 3. The view thus jumps about between steps, and an undo often finds its change
                // out of sight, the case UndoOnce loops for.
                user.TopIndex = std::max(0, i - 4);
                // Values 4 and 5 both fall to the default, so about a third of the steps are undos
                // and the other four kinds get a sixth each.
                switch (rng() % 6) {
                    case 0:
                        SetRecord(user, i, {Word('n', fresh++), "new " + std::to_string(op)});
                        // The source has changed, so the entry may have to move; after this call
                        // row i may hold another entry.
                        SettleEntry(user, i);
                        break;
                    case 1:
                        // Only the translation changes and the source is kept, so no settling
                        // follows.
                        SetRecord(user, i, {GetRecord(user, i).Source, "changed " + std::to_string(op)});
                        break;
                    case 2:
                        DeleteEntry(user, i);
                        break;
                    case 3: {
                        // The new entry is filled through the returned row, not through i, and
                        // within the same step, so that no later step meets it with its
                        // placeholder text.
                        const int32_t at = InsertAfter(user, i);
                        SetRecord(user, at, {Word('n', fresh++), "inserted"});
                        SettleEntry(user, at);
                        break;
                    }
                    default:
                        UndoOnce(user);
                        break;
                }
            }
            FlushJournal(user);
        }

        std::vector<JournalChange> changes;
        std::vector<JournalProblem> problems;
        ReadJournal(JournalPath(user.CurrentFile), changes, problems);
        EXPECT_TRUE(problems.empty()) << "seed " << seed;
        // The fold runs over all three sessions at once, so an entry edited in the first and
        // undone in the third yields no change to replay.
        for (const JournalChange& c : NetChanges(changes)) {
            const ReplayOutcome r = ReplayChange(master, c);
            EXPECT_EQ(r.result, ReplayResult::kApplied) << "seed " << seed << " line " << c.origin.line;
        }

        // What the user's list lost is taken from the master and what it gained is added. An
        // untouched shared entry counts 1 - 1 + 1 = 1, a deleted one 1 - 1 = 0, a new one 0 + 1 =
        // 1, and an entry only the master holds stays at 1.
        Bag expected = masterBefore;
        const Bag userAfter = BagOf(user);
        for (const auto& [e, n] : userBefore) expected[e] -= n;
        for (const auto& [e, n] : userAfter) expected[e] += n;
        // A key with count 0 would make the map differ from BagOf(master), which has no key for an
        // absent entry.
        std::erase_if(expected, [](const auto& kv) { return kv.second == 0; });
        EXPECT_EQ(BagOf(master), expected) << "seed " << seed;
        // The bags ignore order, so the order of the master is checked apart. Equal neighbours are
        // allowed.
        for (int32_t k = 1; k < master.entries.Count(); ++k)
            ASSERT_LE(master.entries.Compare(master.entries.View(k - 1), master.entries.View(k)), 0) << "seed " << seed;

        for (const JournalChange& c : NetChanges(changes)) {
            // Nothing is applied twice. A deletion of a word the journal
            // itself gave another translation is a conflict the second time.
            EXPECT_NE(ReplayChange(master, c).result, ReplayResult::kApplied) << "seed " << seed;
        }
        // Whatever the second replay answered, it must have left no trace in the entries.
        EXPECT_EQ(BagOf(master), expected) << "seed " << seed;
    }
}

TEST(JournalReplay, FoldsWhatOneJournalDidToOneEntry) {
    struct Case {
        const char* name;
        std::string journal;
        std::vector<std::string> net;  // kind letter and texts
    } cases[] = {
        {"insert then edit is one insertion",
         "I\t3\tca\t???\r\nO\t3\tca\t???\r\nC\t3\tcab\ttakso\r\n\r\n",
         {"I cab\ttakso"}},
        {"insert then delete leaves nothing", "I\t3\tca\t???\r\nD\t3\tca\t???\r\n\r\n", {}},
        {"a chain of edits across batches is one edit",
         "O\t5\tgo\trun\r\nC\t5\tgoo\trun\r\n\r\nO\t5\tgoo\trun\r\nC\t5\tgo\twalk\r\n\r\n",
         {"C go\trun>go\twalk"}},
        {"an edit back to the start does nothing",
         "O\t5\tgo\trun\r\nC\t5\tgo\twalk\r\nO\t5\tgo\twalk\r\nC\t5\tgo\trun\r\n",
         {}},
        {"edit then delete deletes the original",
         "O\t5\tgo\trun\r\nC\t5\tgo\twalk\r\nD\t5\tgo\twalk\r\n",
         {"D go\trun"}},
        {"an insertion before moves the edited row",
         "O\t5\tgo\trun\r\nC\t5\tgo\twalk\r\nI\t2\tb\t???\r\nO\t6\tgo\twalk\r\nC\t6\tgo\tstroll\r\n",
         {"C go\trun>go\tstroll", "I b\t???"}},
        {"a journal with LF line ends reads as one with CR LF",
         "O\t5\tgo\trun\nC\t5\tgo\twalk\n\nI\t2\tb\t???\n",
         {"C go\trun>go\twalk", "I b\t???"}},
        {"and one with CR line ends",
         "O\t5\tgo\trun\rC\t5\tgo\twalk\r\rI\t2\tb\t???\r",
         {"C go\trun>go\twalk", "I b\t???"}},
        // Entries of one source trade places in the user's list; the text
        // made earlier is found where its row does not match (two entries of
        // the same text are interchangeable, so the outcome is the same).
        {"a row index that does not match folds by the text",
         "O\t5\tgo\trun\r\nC\t5\tgo\twalk\r\nO\t9\tgo\twalk\r\nC\t9\tgo\tstroll\r\n",
         {"C go\trun>go\tstroll"}},
        {"a move of an edited word is a deletion and an insertion",
         "O\t5\tgo\trun\r\nC\t5\tzoo\trun\r\nD\t5\tzoo\trun\r\nI\t90\tzoo\trun\r\n",
         {"D go\trun", "I zoo\trun"}},
        {"moved away and back is where it was",
         "D\t5\tgo\trun\r\nI\t90\tgo\trun\r\n",
         {}},
    };
    // The comparison is sensitive to order as well as content. Where an insertion at row 2 pushes
    // the edited row from 5 to 6, the two edits still fold into one, and it comes out before the
    // insertion because it began earlier in the journal.
    for (const Case& c : cases) {
        std::vector<JournalChange> changes;
        std::vector<JournalProblem> problems;
        ParseJournal(c.journal, "j.usr", changes, problems);
        // Some cases expect an empty result, which a parser that rejected every line would also
        // give; this check tells the two apart.
        EXPECT_TRUE(problems.empty()) << c.name;
        std::vector<std::string> got;
        for (const JournalChange& n : NetChanges(changes)) {
            if (n.kind == JournalChange::kInsert) got.push_back("I " + n.newText);
            if (n.kind == JournalChange::kDelete) got.push_back("D " + n.oldText);
            if (n.kind == JournalChange::kChange) got.push_back("C " + n.oldText + ">" + n.newText);
        }
        EXPECT_EQ(got, c.net) << c.name;
    }
}

TEST(JournalReplay, MalformedLinesAreReportedWithTheirLineAndSkipped) {
    struct Case {
        std::string journal;
        int32_t line, batch;
        std::string reasonStart;
    } cases[] = {
        {"X\t1\ta\tb\r\n", 1, 1, "unknown kind"},
        {"D\tone\ta\tb\r\n", 1, 1, "the index is not"},
        {"D\t-1\ta\tb\r\n", 1, 1, "the index is not"},
        {"D\t1\tab\r\n", 1, 1, "the entry text has no TAB"},
        {"D\t1\ta\tb\r\n\r\nC\t1\ta\tb\r\n", 3, 2, "a \"C\" line without"},
        {"O\t1\ta\tb\r\nC\t2\ta\tc\r\n", 1, 1, "an \"O\" line without"},
        {"O\t1\ta\tb\r\n\r\n", 1, 1, "an \"O\" line without"},
        // Bytes that do not come back from a text file as they went in.
        {std::string("D\t1\ta\0\tb\r\n", 10), 1, 1, "the line holds a NUL"},
        {"I\t1\ta\tb\r\nD\t1\ta\x1A\tb\r\n", 2, 1, "the line holds byte 26"},
        {"D\t1\ta\tb\x1B\r\n", 1, 1, "the line holds the control byte 27"},
        {"D\t1\ta\tb\x7F\r\n", 1, 1, "the line holds the control byte 127"},
    };
    for (const Case& c : cases) {
        const auto problems = Problems(c.journal);
        // Has to stop the test when it fails, since the first problem is read next. Only that
        // first one is compared; a case may yield more.
        ASSERT_FALSE(problems.empty()) << c.journal;
        EXPECT_EQ(problems[0].origin.line, c.line) << c.journal;
        EXPECT_EQ(problems[0].origin.batch, c.batch) << c.journal;
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test and the rest of the reason may vary.
        EXPECT_EQ(problems[0].reason.rfind(c.reasonStart, 0), 0u) << problems[0].reason;
    }
    // A bad line costs only itself: the next change still counts.
    std::vector<JournalChange> changes;
    std::vector<JournalProblem> problems;
    // The "D" line shows that the "O" before it has no partner, yet it must still be read as a
    // change of its own.
    ParseJournal("O\t1\ta\tb\r\nD\t4\tx\ty\r\n", "j.usr", changes, problems);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].oldText, "x\ty");
    EXPECT_EQ(changes[0].origin.line, 2);
}

TEST(JournalReplay, ChangesTheMasterCannotTakeAreRefused) {
    struct Case {
        const char* name;
        // The same 0 is given in every case wherever the entry stands in the master, so the
        // outcome rests on the texts alone.
        JournalChange change;
        ReplayResult result;
        // The master's entry that stands in the way of a conflicting change; empty for the other
        // results.
        std::string other;
    } cases[] = {
        {"edit of an entry the master lacks",
         {JournalChange::kChange, 0, "cow\tlehm", "cow\tveis", {}},
         ReplayResult::kMissing,
         ""},
        {"rename onto a word the master translates otherwise",
         {JournalChange::kChange, 0, "hause\tmaja", "house\tkodu", {}},
         ReplayResult::kConflict,
         "house\tmaja"},
        {"insertion of a word the master translates otherwise",
         {JournalChange::kInsert, 0, "", "go\tjooksma", {}},
         ReplayResult::kConflict,
         "go\tk\xF5ndima"},
        {"a second translation of the same source is no conflict",
         {JournalChange::kChange, 0, "go\tk\xF5ndima", "go\tminema", {}},
         ReplayResult::kApplied,
         ""},
        {"an insertion fills an undefined entry",
         {JournalChange::kInsert, 0, "", "cat\tkass", {}},
         ReplayResult::kApplied,
         ""},
        {"deleting what is gone already",
         {JournalChange::kDelete, 0, "cow\tlehm", "", {}},
         ReplayResult::kAlreadyDone,
         ""},
        {"deleting an entry another journal changed",
         {JournalChange::kDelete, 0, "house\tkodu", "", {}},
         ReplayResult::kConflict,
         "house\tmaja"},
    };
    for (const Case& c : cases) {
        // A new master for each case, so that neither its entries nor its Modified flag carry over
        // from the case before.
        MainState m;
        Load(m, {"cat\t???", "go\tk\xF5ndima", "hause\tmaja", "house\tmaja"});
        const ReplayOutcome r = ReplayChange(m, c.change);
        EXPECT_EQ(r.result, c.result) << c.name;
        EXPECT_EQ(r.otherEntry, c.other) << c.name;
        // Covers a change that was already done as well as the refused ones: neither may mark the
        // master as needing a save.
        if (c.result != ReplayResult::kApplied) {
            EXPECT_FALSE(m.Modified) << c.name;
        }
    }
    MainState m;
    Load(m, {"cat\t???", "dog\tkoer"});
    ReplayChange(m, {JournalChange::kInsert, 0, "", "cat\tkass", {}});
    EXPECT_EQ(BagOf(m), (Bag{{"cat\tkass", 1}, {"dog\tkoer", 1}}));
}

TEST(JournalTool, ShowApplyAndApplyAgain) {
    TempDir dir;
    // The journal's rows do not fit this master: "dog" is given row 0 but stands second, and "cat"
    // is given row 7 in a file of four entries. The changes must be found by text.
    const std::string master = dir.File("master.wbt"), journal = dir.File("en_et.usr"), report = dir.File("report.txt");
    WriteFile(master, "cat\tkass\r\ndog\tkoer\r\nhouse\tmaja\r\n\xF5un\t\r\n");
    WriteFile(journal,
              "O\t0\tdog\tkoer\r\nC\t0\tdog\tpeni\r\nD\t7\tcat\tkass\r\n\r\n"
              "O\t2\tcow\tlehm\r\nC\t2\tcow\tveis\r\nZ\t1\tx\ty\r\nI\t3\t\xF5un\t\xF5un\r\n\r\n");

    auto show = Tool({"journal", "show", journal});
    // One unreadable line is enough for status 3, though the good changes are still listed.
    EXPECT_EQ(show.status, 3);
    // A change made of an "O" and a "C" line is reported at the line of its "O".
    EXPECT_NE(show.out.find(":1: batch 1, row 0: change \"dog\" = \"koer\" -> \"dog\" = \"peni\"\n"), std::string::npos)
        << show.out;
    EXPECT_NE(show.out.find(":3: batch 1, row 7: delete \"cat\" = \"kass\"\n"), std::string::npos);
    EXPECT_NE(show.err.find("en_et.usr:7: batch 2: skipped: unknown kind \"Z\""), std::string::npos) << show.err;

    auto first = Tool({"journal", "apply", master, journal, "--report", report});
    EXPECT_EQ(first.status, 3) << first.err;
    // "dog" is changed, "cat" is deleted and the empty translation of the last word is filled,
    // which makes the three applied changes counted below. The edit of "cow" has no entry to act
    // on. Without -o the master file itself is rewritten.
    EXPECT_EQ(ReadFile(master), "dog\tpeni\r\nhouse\tmaja\r\n\xF5un\t\xF5un\r\n");
    const std::string rep = ReadFile(report);
    EXPECT_NE(rep.find("en_et.usr:5: batch 2: not applied: change \"cow\" = \"lehm\" -> \"cow\" = \"veis\": the master "
                       "has no entry \"cow\" = \"lehm\""),
              std::string::npos)
        << rep;
    EXPECT_NE(rep.find("en_et.usr:7: batch 2: skipped: unknown kind"), std::string::npos) << rep;
    EXPECT_NE(first.out.find("applied: 3\n"), std::string::npos) << first.out;

    const std::string once = ReadFile(master);
    auto second = Tool({"journal", "apply", master, journal, "-o", dir.File("again.wbt")});
    // Still 3 although nothing is left to apply, because the "cow" edit and the "Z" line fail
    // again.
    EXPECT_EQ(second.status, 3);
    EXPECT_EQ(ReadFile(dir.File("again.wbt")), once);
    EXPECT_NE(second.out.find("applied: 0\nalready in the master: 3\n"), std::string::npos) << second.out;

    // A report that cannot be written leaves the master as it was.
    WriteFile(master, "cat\tkass\r\ndog\tkoer\r\nhouse\tmaja\r\n\xF5un\t\r\n");
    // The master was put back to its first contents just above. With the journal already applied,
    // a run would have nothing to change, and an unchanged file would prove nothing.
    const std::string before = ReadFile(master);
    auto noReport = Tool({"journal", "apply", master, journal, "--report", dir.File("no/such/report.txt")});
    EXPECT_EQ(noReport.status, 1) << noReport.err;
    EXPECT_EQ(ReadFile(master), before);

    // A missing journal stops the command before the master is touched.
    auto missing = Tool({"journal", "apply", master, dir.File("none.usr"), "-o", dir.File("x.wbt")});
    EXPECT_EQ(missing.status, 1);
    // The output file must not exist either, not even empty.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.wbt")));
    // Status 2 is for a wrong command line: no journal given, an output name ending in .txt, or an
    // unknown subcommand. A file that cannot be read or written gives 1, as above.
    EXPECT_EQ(Tool({"journal", "apply", master}).status, 2);
    EXPECT_EQ(Tool({"journal", "apply", master, journal, "-o", dir.File("x.txt")}).status, 2);
    EXPECT_EQ(Tool({"journal", "frobnicate"}).status, 2);
}
