// Tests of merging lines and files, and of the tool's merge.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "dictionary/ChangeLog.h"
#include "storage/Journal.h"
#include "dictionary/Entries.h"
#include "storage/FileIo.h"
#include "storage/IoError.h"
#include "dictionary/MainState.h"
#include "merge/Merge.h"

using namespace vadrel;

namespace {

using List = std::vector<std::string>;

// Puts the entries in exactly the given order (the caller keeps it sorted)
// and sets the state as an opened dictionary has it.
void Load(MainState& s, const List& entries) {
    // Inserting at Count() appends, so the collation has no say in the place. That lets a case fix
    // the order of entries whose sources tie, such as two entries for go.
    for (const auto& e : entries) s.entries.Insert(s.entries.Count(), e);
    // An empty list gives LastIndex -1, the state in which the first line of a merge has nothing
    // to be compared with.
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
    s.DefinedCount = 0;
    // The starting count is summed over the loaded entries, so that a later change in DefinedCount
    // can be put down to the merge alone.
    for (const auto& e : entries) s.DefinedCount += DefinedWeight(e);
}

// Copies the entries in list order, so a comparison with the result checks their places as well as
// their texts.
List Entries(const MainState& s) {
    List out;
    for (int32_t i = 0; i < s.entries.Count(); ++i) out.push_back(s.entries.Get(i));
    return out;
}

// Builds the message an import must show, with CR LF between its lines and none at the end. The
// byte E4 is the code page's a with two dots, so the text is compared in the code page and not in
// UTF-8.
std::string Stats(int read, int fresh, int covered, int changed) {
    return "Statistika: \r\nloetud : " + std::to_string(read) + "\r\np\xE4ris uusi : " + std::to_string(fresh) +
           "\r\nkattus : " + std::to_string(covered) + "\r\nmuutus : " + std::to_string(changed);
}

}  // namespace

TEST(MergeLine, PoliciesAndDefinitionsOnly) {
    // The expected values after one line merged into a list that held before. The four counters
    // are absolute, since a new state starts them at 0; definedDelta is relative, since the loaded
    // entries already count as defined or not.
    struct Case {
        const char* name;
        List before;
        std::string line;
        int policy;
        bool definitionsOnly;
        List after;
        int read, fresh, covered, changed, definedDelta;
        bool modified;
    };
    // Both fields are longer than an entry may hold. Of the 40 bytes of the source 32 stay, and of
    // the 60 bytes of the destination 52, so the merged entry has 85 bytes with its TAB.
    const std::string a40(40, 'a'), b60(60, 'b');
    // Policy 0 keeps the old translation, 1 replaces it, 2 adds a variant whose source ends in
    // "!!!"; 7 and -1 keep it as 0 does. A conflict that is kept does not stop the scan. With
    // go/run and go/walk in the list, go/walk under policy 0 passes the first entry and is covered
    // by the second; under policy 1 the first entry is replaced at once, which leaves go/walk
    // twice. A filled entry counts as new, a replaced one or an added variant as changed.
    const Case cases[] = {
        {"identical", {"go\twalk"}, "go\twalk", 1, false, {"go\twalk"}, 1, 0, 1, 0, 0, false},
        {"identical last entry", {"a\tx", "go\twalk"}, "go\twalk", 2, false, {"a\tx", "go\twalk"}, 1, 0, 1, 0, 0, false},
        {"identical first entry", {"go\twalk", "z\tx"}, "go\twalk", 2, false, {"go\twalk", "z\tx"}, 1, 0, 1, 0, 0, false},
        {"fill", {"a\tx", "go\t", "z\ty"}, "go\twalk", 0, false, {"a\tx", "go\twalk", "z\ty"}, 1, 1, 0, 0, 1, true},
        {"fill, definitions only", {"go\t"}, "go\twalk", 0, true, {"go\twalk"}, 1, 1, 0, 0, 1, true},
        {"conflict kept", {"go\trun"}, "go\twalk", 0, false, {"go\trun"}, 1, 0, 0, 0, 0, false},
        {"conflict replaced", {"go\trun"}, "go\twalk", 1, false, {"go\twalk"}, 1, 0, 0, 1, 0, true},
        {"conflict variant", {"go\trun"}, "go\twalk", 2, false, {"go\trun", "go!!!\twalk"}, 1, 0, 0, 1, 1, true},
        {"unknown policy keeps", {"go\trun"}, "go\twalk", 7, false, {"go\trun"}, 1, 0, 0, 0, 0, false},
        {"negative policy keeps", {"go\trun"}, "go\twalk", -1, false, {"go\trun"}, 1, 0, 0, 0, 0, false},
        {"conflict kept, defs", {"go\trun"}, "go\twalk", 0, true, {"go\trun"}, 1, 0, 0, 0, 0, false},
        {"conflict replaced, defs", {"go\trun"}, "go\twalk", 1, true, {"go\twalk"}, 1, 0, 0, 1, 0, true},
        {"conflict variant, defs", {"go\trun"}, "go\twalk", 2, true, {"go\trun", "go!!!\twalk"}, 1, 0, 0, 1, 1, true},
        {"missing word added", {"a\tx", "z\ty"}, "go\twalk", 0, false, {"a\tx", "go\twalk", "z\ty"}, 1, 1, 0, 0, 1, true},
        {"missing word dropped", {"a\tx"}, "go\twalk", 1, true, {"a\tx"}, 1, 0, 0, 0, 0, false},
        {"into an empty list", {}, "go\twalk", 1, false, {"go\twalk"}, 1, 1, 0, 0, 1, true},
        // An added entry without a destination is not defined.
        {"no TAB", {}, "go", 1, false, {"go\t"}, 1, 1, 0, 0, 0, true},
        {"trailing TAB trimmed", {}, "go\t \r", 1, false, {"go\t"}, 1, 1, 0, 0, 0, true},
        {"undefined marker added", {}, "go\t???", 1, false, {"go\t???"}, 1, 1, 0, 0, 0, true},
        {"replaced by no destination", {"go\trun"}, "go", 1, false, {"go\t"}, 1, 0, 0, 1, -1, true},
        {"leading TAB trimmed", {}, "\tgo\twalk", 1, false, {"go\twalk"}, 1, 1, 0, 0, 1, true},
        {"second TAB kept", {}, "go\ta\tb", 1, false, {"go\ta\tb"}, 1, 1, 0, 0, 1, true},
        {"comment", {"a\tx"}, "   # go\twalk", 1, false, {"a\tx"}, 0, 0, 0, 0, 0, false},
        {"blank", {"a\tx"}, " \t \x01 ", 1, false, {"a\tx"}, 0, 0, 0, 0, 0, false},
        {"hash later is text", {}, "go#\twalk", 1, false, {"go#\twalk"}, 1, 1, 0, 0, 1, true},
        {"cut to 32 and 52", {}, a40 + "\t" + b60, 1, false, {a40.substr(0, 32) + "\t" + b60.substr(0, 52)}, 1, 1, 0, 0, 1, true},
        {"case differs: new entry", {"go\trun"}, "Go\twalk", 0, false, {"go\trun", "Go\twalk"}, 1, 1, 0, 0, 1, true},
        {"scan passes a case variant", {"go\trun", "Go\tmove"}, "Go\twalk", 1, false, {"go\trun", "Go\twalk"}, 1, 0, 0, 1, 0, true},
        // What "insert record" left undefined is filled like an empty one.
        {"undefined marker filled", {"go\t???"}, "go\twalk", 0, false, {"go\twalk"}, 1, 1, 0, 0, 1, true},
        {"undefined marker filled, variants", {"go\t???"}, "go\twalk", 2, false, {"go\twalk"}, 1, 1, 0, 0, 1, true},
        {"variant there already", {"go\trun", "go!!!\twalk"}, "go\twalk", 2, false, {"go\trun", "go!!!\twalk"}, 1, 0, 1, 0, 0, false},
        // The first entry that decides ends the scan.
        {"conflict before identical, replace", {"go\trun", "go\twalk"}, "go\twalk", 1, false, {"go\twalk", "go\twalk"}, 1, 0, 0, 1, 0, true},
        {"conflict before identical, keep", {"go\trun", "go\twalk"}, "go\twalk", 0, false, {"go\trun", "go\twalk"}, 1, 0, 1, 0, 0, false},
        {"middle of a longer list", {"a\t1", "b\t2", "c\t3", "d\t4", "e\t5"}, "c\tnew", 1, false, {"a\t1", "b\t2", "c\tnew", "d\t4", "e\t5"}, 1, 0, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each case, because MergeLine adds to the counters and does not reset
        // them; only the import of a whole file does.
        MainState s;
        Load(s, c.before);
        s.UpdatePolicy = c.policy;
        // Taken after Load, which has already counted the entries. Replacing go/run by go without
        // a translation brings the count from 1 to 0, the -1 of that case.
        const int32_t defined = s.DefinedCount;
        // A conflict needs a source that is the same byte for byte. Go and go may stand next to
        // each other in the list, but they are two words: Go/walk is added beside go/run, and
        // replaces Go/move while it leaves go/run alone.
        MergeLine(s, c.line, c.definitionsOnly);
        EXPECT_EQ(Entries(s), c.after);
        // The merge has to move LastIndex with each entry it adds, as the next search takes it for
        // the end of the list.
        EXPECT_EQ(s.LastIndex, s.entries.Count() - 1);
        EXPECT_EQ(s.ReadCount, c.read);
        EXPECT_EQ(s.NewCount, c.fresh);
        EXPECT_EQ(s.CoveredCount, c.covered);
        EXPECT_EQ(s.ChangedCount, c.changed);
        EXPECT_EQ(s.DefinedCount - defined, c.definedDelta);
        EXPECT_EQ(s.Modified, c.modified);
        // Load puts nothing in the log, so a record found here would be one MergeLine had written
        // for its own change.
        EXPECT_TRUE(s.UndoLog.empty());
    }
}

TEST(MergeLine, LaterLinesSeeEarlierAdditions) {
    MainState s;
    Load(s, {"a\tx"});
    // The first zz goes behind the old last entry and the first b between two entries. The second
    // copy of each must be found at its new place, so the search has to reach past the old end.
    // The policy does not matter here, because an identical entry is covered under all of them.
    for (const char* line : {"zz\tlast", "zz\tlast", "b\tmid", "b\tmid"}) MergeLine(s, line, false);
    EXPECT_EQ(Entries(s), (List{"a\tx", "b\tmid", "zz\tlast"}));
    EXPECT_EQ(s.NewCount, 2);
    EXPECT_EQ(s.CoveredCount, 2);
}

// The same update merged again under policy 2 adds its variant once.
TEST(MergeLine, VariantPolicyAddsEachVariantOnce) {
    MainState s;
    Load(s, {"go\trun"});
    s.UpdatePolicy = 2;
    // The first round finds go/run in conflict and adds the variant, which makes ChangedCount 1.
    // The other two meet the same conflict, find the variant there and add to CoveredCount
    // instead, which makes 2.
    for (int k = 0; k < 3; ++k) MergeLine(s, "go\twalk", false);
    MergeLine(s, "go\tleave", false);
    // The translation has no part in the order, so the two variants tie and the later one stands
    // behind the earlier, although leave comes before walk in the alphabet.
    EXPECT_EQ(Entries(s), (List{"go\trun", "go!!!\twalk", "go!!!\tleave"}));
    EXPECT_EQ(s.ChangedCount, 2);
    EXPECT_EQ(s.CoveredCount, 2);
    EXPECT_EQ(s.LastIndex, 2);
}

// Stands in for the main window. Each hook only counts its calls or stores the message, so a test
// can tell how often an import turned to the window and what it said.
class ImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The name is needed because the path of the journal is derived from it; the dictionary
        // itself is not written here.
        s.CurrentFile = dir.File("dict.wbt");
        s.RefreshRows = [this] { ++refreshes; };
        s.ShowCounters = [this] { ++counters; };
        s.ProcessMessages = [this] { ++pumps; };
        s.ShowMessage = [this](const std::string& m) { messages.push_back(m); };
    }
    // Returns the full path, so that the call can stand as the argument of an import.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = dir.File(name);
        test::WriteFile(path, bytes);
        return path;
    }
    test::TempDir dir;
    MainState s;
    int refreshes = 0, counters = 0, pumps = 0;
    List messages;
};

// The user's changes before a merge wait for the save: the journal holds
// only changes that reached the saved dictionary.
TEST_F(ImportTest, MergesCountsResetsTheViewAndKeepsChangesForTheSave) {
    Load(s, {"a\tx", "go\t", "run\tjooksma", "z\tzz"});
    s.UpdatePolicy = 1;
    // The view starts away from the top, so that the reset to 0 after the merge can be seen.
    s.TopIndex = 2;
    s.UndoLog = {"C\t1\tgo\t"};
    // The last line has no line end and no TAB, and blanks in front. It must still be read,
    // trimmed and added with an empty translation.
    const std::string path = Write("upd.txt",
                                   "# update\r\n"
                                   "go\tk\xE4ima\r\n"
                                   "run\tjooksma\r\n"
                                   "\r\n"
                                   "z\tsebra\r\n"
                                   "new\tuus\r\n"
                                   "  last line without an end");
    ImportFile(s, path);
    EXPECT_EQ(Entries(s), (List{"a\tx", "go\tk\xE4ima", "last line without an end\t", "new\tuus", "run\tjooksma",
                                "z\tsebra"}));
    // Five lines count as read, as the comment and the blank line do not. go is filled, new and
    // the last line are added, which makes 3 new; run is already there; z is replaced.
    ASSERT_EQ(messages, List{Stats(5, 3, 1, 1)});
    EXPECT_EQ(s.TopIndex, 0);
    EXPECT_EQ(s.LastIndex, 5);
    EXPECT_TRUE(s.Modified);
    // An empty log does not mean the change is lost. It is set aside for FlushJournal, which
    // writes it below.
    EXPECT_TRUE(s.UndoLog.empty());
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(FileExists(JournalPath(s.CurrentFile)));
    FlushJournal(s);
    // Only the user's own record comes out, followed by an empty line. The entries the merge
    // filled, added and replaced leave no records.
    EXPECT_EQ(test::ReadFile(JournalPath(s.CurrentFile)), "C\t1\tgo\t\r\n\r\n");
}

// Import definitions keeps the changes before it for the journal too.
TEST_F(ImportTest, DefinitionsOnlyDropsNewWordsAndKeepsChangesForTheSave) {
    Load(s, {"go\t"});
    s.UndoLog = {"C\t0\tgo\t"};
    ImportDefinitionsFile(s, Write("upd.txt", "go\twalk\r\nnew\tuus\r\n"));
    EXPECT_EQ(Entries(s), List{"go\twalk"});
    // The word new is read but not in the dictionary, so it is dropped and shows in none of the
    // other three counters: 2 read, 1 new.
    EXPECT_EQ(messages, List{Stats(2, 1, 0, 0)});
    EXPECT_TRUE(s.UndoLog.empty());
    EXPECT_FALSE(FileExists(JournalPath(s.CurrentFile)));
    FlushJournal(s);
    EXPECT_EQ(test::ReadFile(JournalPath(s.CurrentFile)), "C\t0\tgo\t\r\n\r\n");
}

TEST_F(ImportTest, NothingToMergeStillResetsTheView) {
    Load(s, {"a\tx", "b\ty"});
    s.TopIndex = 1;
    // A value left from an earlier merge. The message must still say 0, so the counters have to be
    // reset even if no line of the file counts.
    s.ReadCount = 9;
    s.UndoLog = {"D\t0\ta\tx"};
    ImportDefinitionsFile(s, Write("empty.txt", "  # only\r\n\r\n   \r\n"));
    EXPECT_EQ(messages, List{Stats(0, 0, 0, 0)});
    EXPECT_EQ(s.TopIndex, 0);
    // The log is emptied although nothing was merged, while Modified stays false: the end of an
    // import does not depend on what its lines did.
    EXPECT_TRUE(s.UndoLog.empty());
    EXPECT_FALSE(s.Modified);
}

TEST_F(ImportTest, EmptyDictionaryTakesEveryLine) {
    // No Load here, so the merge starts from the state as constructed. The lines come in
    // descending order and must end up sorted.
    ImportFile(s, Write("upd.txt", "b\t2\r\na\t1\r\n"));
    EXPECT_EQ(Entries(s), (List{"a\t1", "b\t2"}));
    EXPECT_EQ(s.LastIndex, 1);
    EXPECT_EQ(s.DefinedCount, 2);
}

TEST_F(ImportTest, MissingFileStopsBeforeAnyMergeStep) {
    Load(s, {"a\tx"});
    s.TopIndex = 0;
    // Values other than 0, to show that the counters are reset before the file is opened: they are
    // 0 afterwards even though the opening fails.
    s.ReadCount = s.NewCount = s.CoveredCount = s.ChangedCount = 4;
    s.UndoLog = {"C\t0\ta\tx"};
    try {
        ImportFile(s, dir.File("missing.txt"));
        // Reached only if the import did not throw; without it the test would pass silently in
        // that case.
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.File(), dir.File("missing.txt"));
        EXPECT_FALSE(e.Reason().empty());
    }
    EXPECT_EQ(s.ReadCount + s.NewCount + s.CoveredCount + s.ChangedCount, 0);
    EXPECT_TRUE(messages.empty());
    // The user's record must still be in the log. Were it cleared before the file is known to
    // open, a mistyped name would take the change with it.
    EXPECT_EQ(s.UndoLog.size(), 1u);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(ImportTest, WindowGetsTurnsEveryHundredCountedLines) {
    // Whether the window gets a turn is asked after each line read, comments too, but the question
    // is put to ReadCount, which comments do not raise. As 0 is a multiple of 100, both comments
    // at the top give a turn.
    std::string text = "#a\r\n#b\r\n";
    for (int k = 0; k < 250; ++k) {
        char line[32];
        // Three digits keep the sources distinct and in ascending order. The 250 words need not
        // meet each other, so each one counts as new.
        std::snprintf(line, sizeof line, "w%03d\tx\r\n", k);
        text += line;
        if (k == 99) text += "# after the hundredth\r\n";
    }
    ImportFile(s, Write("upd.txt", text));
    // Two comments at 0, the 100th line, the comment at 100, the 200th line.
    EXPECT_EQ(counters, 5);
    EXPECT_EQ(pumps, 5);
    EXPECT_EQ(s.ReadCount, 250);
    EXPECT_EQ(s.NewCount, 250);
}

// The command-line tool.

namespace {

using vadrel::test::RunTool;
using vadrel::test::ToolRun;

// Quotes a path for the command line that RunTool takes as one string. A path with a single quote
// in it would break this; test::Tool takes a list of arguments and needs no quoting.
std::string Q(const std::string& path) { return "'" + path + "'"; }

}  // namespace

// The two updates hold one line of each kind that matters: go is in conflict, the second word
// lacks a translation and is filled, and new is missing from the dictionary. So a change of policy
// or of --definitions-only shows in the result.
class MergeTool : public ::testing::Test {
protected:
    void SetUp() override {
        dict = dir.File("d.wbt");
        upd1 = dir.File("u1.txt");
        upd2 = dir.File("u2.txt");
        test::WriteFile(dict, "go\trun\r\nk\xF5ik\t\r\n");
        test::WriteFile(upd1, "go\twalk\r\nk\xF5ik\tall\r\n");
        test::WriteFile(upd2, "new\tuus\r\n");
    }
    test::TempDir dir;
    std::string dict, upd1, upd2;
};

TEST_F(MergeTool, PolicyFromOptionSettingsOrDefault) {
    // No settings file means policy 1, but a settings file without the key means policy 0, so the
    // two defaults differ. An option on the command line goes before both.
    struct Case {
        const char* name;
        std::string ini;  // empty: no settings file
        std::string options;
        std::string result;
    } cases[] = {
        {"default replaces", "", "", "go\twalk\r\nk\xF5ik\tall\r\nnew\tuus\r\n"},
        {"settings keep", "[Global]\r\nUpdatepolicy=0\r\n", "", "go\trun\r\nk\xF5ik\tall\r\nnew\tuus\r\n"},
        {"settings without the key keep", "[Global]\r\nDicver=3\r\n", "", "go\trun\r\nk\xF5ik\tall\r\nnew\tuus\r\n"},
        {"option wins", "[Global]\r\nUpdatepolicy=0\r\n", "--policy 2",
         "go\trun\r\ngo!!!\twalk\r\nk\xF5ik\tall\r\nnew\tuus\r\n"},
        {"definitions only", "", "--definitions-only", "go\twalk\r\nk\xF5ik\tall\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case, so that the settings file of one case is not found by the
        // next.
        test::TempDir work;
        const std::string d = work.File("d.wbt"), out = work.File("out.wbt");
        test::WriteFile(d, test::ReadFile(dict));
        // The settings are looked for beside the dictionary under its own name, d.ini for d.wbt.
        if (!c.ini.empty()) test::WriteFile(work.File("d.ini"), c.ini);
        // The paths are quoted but the options are not, so that "--policy 2" reaches the tool as
        // two arguments.
        const ToolRun r = RunTool("merge " + Q(d) + " " + Q(upd1) + " " + Q(upd2) + " " + c.options + " -o " + Q(out));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(test::ReadFile(out), c.result);
        EXPECT_EQ(test::ReadFile(d), test::ReadFile(dict));  // -o leaves DICT alone
    }
}

TEST_F(MergeTool, PrintsEachStatisticsAndRewritesTheDictionary) {
    // Without -o the result replaces the dictionary. The counters start again for each update
    // file: the first has 2 lines, one filled and one replaced, the second has 1 line, which is
    // added.
    const ToolRun r = RunTool("merge " + Q(dict) + " " + Q(upd1) + " " + Q(upd2) + " --policy 1");
    EXPECT_EQ(r.status, 0);
    // In the C locale the statistics read in English; the window's CR LF
    // line ends become LF on the terminal.
    EXPECT_EQ(r.out,
              "Statistics: \nread : 2\nnew : 1\nalready there : 0\nchanged : 1\n"
              "Statistics: \nread : 1\nnew : 1\nalready there : 0\nchanged : 0\n");
    EXPECT_EQ(test::ReadFile(dict), "go\twalk\r\nk\xF5ik\tall\r\nnew\tuus\r\n");

    // An Estonian locale gets the program's Estonian texts word for word:
    // in the code page on a terminal of an 8-bit code set, in UTF-8 on a
    // UTF-8 one, with LF line ends.
    std::string want = Stats(2, 0, 2, 0) + "\n";
    // Erases the CR of each CR LF, as the terminal gets LF alone. The counts are 2 read and 2
    // covered, because the run above has already put both lines into the dictionary.
    for (std::size_t at; (at = want.find("\r\n")) != std::string::npos;) want.erase(at, 1);
    test::RunOptions latin;
    latin.env = {"LC_ALL=et_EE"};
    // Written to another file, so that the run in the UTF-8 locale starts from the same
    // dictionary.
    const auto e = test::Tool({"merge", dict, upd1, "--policy", "1", "-o", dir.File("e.wbt")}, latin);
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.out, want);
    test::RunOptions utf8;
    utf8.env = {"LC_ALL=et_EE.UTF-8"};
    const auto u = test::Tool({"merge", dict, upd1, "--policy", "1", "-o", dir.File("u.wbt")}, utf8);
    EXPECT_EQ(u.status, 0) << u.err;
    EXPECT_NE(u.out.find("p\xC3\xA4ris uusi"), std::string::npos) << u.out;
    EXPECT_EQ(u.out.find('\r'), std::string::npos) << u.out;
}

// Status 2 stands for a command line that is refused and 1 for a file that cannot be read or
// written. None of the failing calls may touch the dictionary.
TEST_F(MergeTool, UsageAndFileErrors) {
    const std::string before = test::ReadFile(dict);
    EXPECT_EQ(RunTool("merge --help").status, 0);
    EXPECT_EQ(RunTool("merge " + Q(dict)).status, 2);
    EXPECT_EQ(RunTool("merge " + Q(dict) + " " + Q(upd1) + " --policy x").status, 2);
    // An output name that does not end as a dictionary's does is refused as a usage error,
    // although update files may be called .txt.
    EXPECT_EQ(RunTool("merge " + Q(dict) + " " + Q(upd1) + " -o " + Q(dir.File("out.txt"))).status, 2);
    EXPECT_EQ(RunTool("merge " + Q(dict) + " " + Q(dir.File("missing.txt"))).status, 1);
    EXPECT_EQ(RunTool("merge " + Q(dir.File("missing.wbt")) + " " + Q(upd1)).status, 1);
    // Here both inputs can be read and it is the writing that fails, since the directory does not
    // exist.
    EXPECT_EQ(RunTool("merge " + Q(dict) + " " + Q(upd1) + " -o " + Q(dir.File("no/such/dir/out.wbt"))).status, 1);
    // Several of the calls above name no -o, so this dictionary is where their result would have
    // gone.
    EXPECT_EQ(test::ReadFile(dict), before);
}

namespace {

// A file that is UTF-8 for the user's import: the byte-order mark, or
// well-formed UTF-8 beyond ASCII, before any byte 26.
TEST(ChosenFileEncoding, Utf8IsTheMarkOrWellFormedTextBeyondAscii) {
    test::TempDir dir;
    const std::string block(65535, 'a');  // a character straddles the reader's first block
    // Byte 26 works both ways: a stray F5 behind it does not spoil a file that was UTF-8 up to
    // there, and a good sequence behind it does not make an ASCII text UTF-8. A file of nothing
    // but the mark is UTF-8, an empty one is not.
    const struct {
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"", false},
        {"apple\tx\r\n", false},                         // ASCII reads the same either way
        {"\xEF\xBB\xBF" "apple\tx\r\n", true},
        {"\xEF\xBB\xBF", true},
        {"apple\t\xC3\xB5un\r\n", true},
        {"apple\t\xF5un\r\n", false},                    // Windows-1252
        {"\xE2\x82\xAC\tx\r\nb\t\xF5\r\n", false},       // well-formed at first, not later
        {"apple\t\xC3\r\n", false},                      // a sequence cut short
        {"a\t\xC0\xAF\r\n", false},                      // an overlong form
        {block + "\xC3\xB5", true},
        {block + "\xE2\x82\xAC" + block + "\xF5", false},
        {"a\t\xC3\xB5\x1A\xF5", true},                   // byte 26 ends the file
        {"a\tb\x1A\xC3\xB5", false},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("in.txt");
        test::WriteFile(path, c.bytes);
        // Shows the first 40 bytes on failure, since two of the cases are longer than 65535 bytes.
        EXPECT_EQ(IsUtf8File(path), c.utf8) << c.bytes.substr(0, 40);
    }
}

}  // namespace

// The user's import converts a UTF-8 file to the code page and leaves out,
// naming them, the lines that are no entry of it.
TEST_F(ImportTest, ChosenUtf8FileIsConvertedAndItsBadLinesNamed) {
    Load(s, {"a\tx"});
    // The mark stands in a literal of its own: the a of apple is a hex digit and would otherwise
    // be read as part of the escape before it.
    const std::string path = Write("upd.txt",
                                   "\xEF\xBB\xBF" "apple\t\xC3\xB5un\r\n"     // 1
                                   "cat\t\xD0\xBA\xD0\xBE\xD1\x82\r\n"       // 2: Cyrillic
                                   "# \xD0\xBA\xD0\xBE\xD1\x82\r\n"          // 3: a comment, whatever it holds
                                   "just words\r\n"                          // 4: no TAB
                                   "euro\t\xE2\x82\xAC 5\r\n"                // 5
                                   "\r\n"                                    // 6
                                   "  go\t\r\n");                            // 7: an empty translation
    ImportChosenFile(s, path, false);
    // The euro sign becomes the single byte 80. go is accepted with nothing behind its TAB,
    // whereas a line with no TAB at all is refused here, unlike in MergeLine, which adds it with
    // an empty translation.
    EXPECT_EQ(Entries(s), (List{"a\tx", "apple\t\xF5un", "euro\t\x80 5", "go\t"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Stats(3, 3, 0, 0) +
                               "\r\n\r\n2 lines not imported:"
                               "\r\nline 2: a character the code page cannot hold: \"cat ???\""
                               "\r\nline 4: no TAB between the word and its translation: \"just words\"");
}

// A file in the code page (the exchange's update files are) is merged as
// it stands; only the lines without a TAB are left out.
TEST_F(ImportTest, ChosenCodePageFileMergesByteForByte) {
    Load(s, {"a\tx"});
    std::string text;
    for (int k = 0; k < 8; ++k) text += "word" + std::to_string(k) + "\r\n";  // lines 1 to 8
    // F5 followed by u is not well-formed UTF-8, so the file is taken for code page text and the
    // bytes F5 and 80 must arrive unchanged.
    text += "apple\t\xF5un\x80\r\n";
    // With true, only words already in the dictionary are taken, so apple is dropped. The call
    // still gives a message, which is why there are two at the end.
    ImportChosenFile(s, Write("upd.txt", text), true);
    EXPECT_EQ(Entries(s), (List{"a\tx"}));  // definitions only: nothing new
    ImportChosenFile(s, Write("upd.txt", text), false);
    EXPECT_EQ(Entries(s), (List{"a\tx", "apple\t\xF5un\x80"}));
    ASSERT_EQ(messages.size(), 2u);
    std::string named;
    for (int k = 0; k < 5; ++k)
        named += "\r\nline " + std::to_string(k + 1) + ": no TAB between the word and its translation: \"word" +
                 std::to_string(k) + "\"";
    // All 8 refused lines are counted, but only the first five are named; the dots stand for the
    // other three.
    EXPECT_EQ(messages[1], Stats(1, 1, 0, 0) + "\r\n\r\n8 lines not imported:" + named + "\r\n...");
}

// The lines of both kinds are named in the order of the file, whichever
// pass found them.
TEST_F(ImportTest, ChosenFileNamesTheFirstBadLinesInFileOrder) {
    std::string text;
    // Odd lines hold a letter the code page lacks, even lines have no TAB. As the two kinds
    // alternate, a message that listed one kind after the other would fail the search below.
    for (int k = 1; k <= 6; ++k) text += k % 2 ? "x" + std::to_string(k) + "\t\xD0\x96\r\n" : "y" + std::to_string(k) + "\r\n";
    ImportChosenFile(s, Write("upd.txt", text), false);
    ASSERT_EQ(messages.size(), 1u);
    const std::string& m = messages[0];
    EXPECT_NE(m.find("6 lines not imported:"), std::string::npos) << m;
    std::size_t at = 0;
    for (int k = 1; k <= 5; ++k) {
        // Each search starts behind the last match, so it succeeds only if the lines are named in
        // ascending order.
        const std::size_t next = m.find("\r\nline " + std::to_string(k) + ": ", at);
        ASSERT_NE(next, std::string::npos) << k << m;
        at = next + 1;
    }
    // The sixth line is in the total but beyond the five that are named.
    EXPECT_EQ(m.find("\r\nline 6: "), std::string::npos);
    EXPECT_EQ(s.entries.Count(), 0);
}

// Every text file reads alike whatever ends its lines (CR LF, CR or LF);
// the dictionary is written back with CR LF. A line with a control byte
// inside a field is not merged but named with its file and line, and so is
// a byte 26 that cuts the file short; the exit status says something was
// refused.
TEST(MergeToolInput, LineEndsAndControlBytes) {
    // Status 3 still means a finished merge: the good lines are written and only the refused ones
    // left out. Byte positions count from 1 within the field, so the control byte in a\x01x is at
    // byte 2. The NUL is joined on as a string of length 1, because a literal would end at it. A
    // byte 26 with text behind it is refused, but as the last byte of the file it is accepted.
    struct Case {
        const char* name;
        std::string dictionary, update;
        int status;
        std::string result, refusal;
    } cases[] = {
        {"LF only", "go\trun\nk\xF5ik\t\n", "go\twalk\nk\xF5ik\tall\nnew\tuus\n", 0,
         "go\twalk\r\nk\xF5ik\tall\r\nnew\tuus\r\n", ""},
        {"CR only", "go\trun\rk\xF5ik\t\r", "go\twalk\rnew\tuus", 0, "go\twalk\r\nk\xF5ik\t\r\nnew\tuus\r\n", ""},
        {"mixed", "go\trun\r\n", "a\tb\nc\td\re\tf\r\n", 0, "a\tb\r\nc\td\r\ne\tf\r\ngo\trun\r\n", ""},
        {"control byte in a source", "go\trun\r\n", "a\x01x\tb\r\nnew\tuus\r\n", 3, "go\trun\r\nnew\tuus\r\n",
         "u.txt:1: its source holds the control byte 1 at byte 2"},
        {"NUL in a translation", "go\trun\r\n", "new\tuus\r\nbad\tx" + std::string(1, '\0') + "y\r\n", 3,
         "go\trun\r\nnew\tuus\r\n", "u.txt:2: its translation holds a NUL byte at byte 2"},
        {"byte 26 before the end", "go\trun\r\n", "new\tuus\r\n\x1A" "after\tz\r\n", 3,
         "go\trun\r\nnew\tuus\r\n", "u.txt:2: byte 26 ends the text here"},
        {"byte 26 as the last byte", "go\trun\r\n", "new\tuus\r\n\x1A", 0, "go\trun\r\nnew\tuus\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir work;
        const std::string d = work.File("d.wbt"), u = work.File("u.txt");
        test::WriteFile(d, c.dictionary);
        test::WriteFile(u, c.update);
        const test::ToolResult r = test::Tool({"merge", d, u});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(test::ReadFile(d), c.result);
        // An empty refusal asks for more than the absence of a certain text: the tool must print
        // nothing at all to its error output.
        if (c.refusal.empty()) {
            EXPECT_EQ(r.err, "");
        } else {
            // Searched for and not compared whole, because the message may carry the path of the
            // temporary directory in front of u.txt.
            EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
        }
    }
}
