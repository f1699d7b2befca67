#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "dictionary/IniFile.h"
#include "dictionary/JournalReplay.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::Tool;
using vadrel::test::ToolResult;
using vadrel::test::WriteFile;

// A .wb whose size is no whole number of entries: the bytes after the last
// whole entry are named, and a dictionary saved from it says it lacks them.
TEST(BinaryDictionaryEnd, TrailingBytesAreReported) {
    TempDir dir;
    const std::string text = dir.File("a.wbt"), wb = dir.File("a.wb"), out = dir.File("b.wbt");
    WriteFile(text, "cat\tkass\r\n");
    ASSERT_EQ(Tool({"convert", text, wb}).status, 0);
    WriteFile(wb, ReadFile(wb) + std::string(17, 'x'));
    const ToolResult r = Tool({"convert", wb, out});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("ends with 17 bytes that make no whole entry"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(out), "cat\tkass\r\n");
}

// Settings sections are found by name, however many there are; the last
// of many is found like the first.
TEST(IniFileSections, ManySectionsEachFoundByName) {
    std::string text;
    for (int k = 0; k < 2000; ++k) text += "[S" + std::to_string(k) + "]\r\nKey=" + std::to_string(k) + "\r\n";
    text += "[s5]\r\nOther=again\r\n";  // the same section, in other letters
    TempDir dir;
    WriteFile(dir.File("many.ini"), text);
    IniFile ini(dir.File("many.ini"));
    EXPECT_EQ(ini.ReadInteger("S0", "Key", -1), 0);
    EXPECT_EQ(ini.ReadInteger("s1999", "key", -1), 1999);
    EXPECT_EQ(ini.ReadString("S5", "Other", ""), "again");
    EXPECT_FALSE(ini.SectionExists("S2000"));
    ini.WriteString("New", "A", "b");
    EXPECT_EQ(ini.ReadString("new", "a", ""), "b");
}

// A journal that edits one row many times over, each edit naming a text the
// row held before the last: every edit is kept apart, as few as they are.
TEST(JournalFolding, ManyEditsOfOneRowThatDoNotChain) {
    std::string journal;
    for (int k = 0; k < 3; ++k)
        journal += "O\t5\tgo\tt" + std::to_string(k) + "\r\nC\t5\tgo\tt" + std::to_string(k + 10) + "\r\n";
    // And one that continues the last.
    journal += "O\t5\tgo\tt12\r\nC\t5\tgo\tdone\r\n";
    std::vector<JournalChange> changes;
    std::vector<JournalProblem> problems;
    ParseJournal(journal, "j.usr", changes, problems);
    ASSERT_TRUE(problems.empty());
    std::vector<std::string> got;
    for (const JournalChange& c : NetChanges(changes)) got.push_back(c.oldText + ">" + c.newText);
    EXPECT_EQ(got, (std::vector<std::string>{"go\tt0>go\tt10", "go\tt1>go\tt11", "go\tt2>go\tdone"}));
}

// An entry no update line can hold (here a byte 26, which ends the file for
// every merge) is left out of the update and named; the update is checked
// as a merge reads it, so the run says it does not carry NEW.
TEST(DiffUpdate, EntriesNoLineCanHoldAreLeftOutAndNamed) {
    TempDir dir;
    const std::string before = dir.File("old.wbt"), after = dir.File("new.wb"), update = dir.File("update.txt");
    WriteFile(before, "cat\tkass\r\n");
    // Two .wb records: the source in 31 bytes, the translation in 53.
    const auto record = [](const std::string& source, const std::string& translation) {
        std::string r(84, '\0');
        r.replace(0, source.size(), source);
        r.replace(31, translation.size(), translation);
        return r;
    };
    WriteFile(after, record("cat", "kass") + record("dog", "ko\x1A" "er") + record("eel", "angerjas"));
    const ToolResult r = Tool({"diff", before, after, "-o", update});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(ReadFile(update), "eel\tangerjas\r\n");
    EXPECT_NE(r.err.find("left out of the update, its line holds byte 26"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 not carried"), std::string::npos) << r.err;
}


// journal apply says when its work is not whole: a line it cannot trust is
// skipped and named, and a text master that would not read back as written
// makes the run a partial one (exit 3) as it does for convert and merge.
TEST(JournalApplyTool, ExitsThreeWhenTheMasterWouldNotReadBack) {
    struct Case {
        const char* name;
        std::string journal, master, message;
    } cases[] = {
        {"byte 26 in a line", "I\t1\tdo\x1Ag\tkoer\r\n\r\n", "cat\tkass\r\n",
         "j.usr:1: batch 1: skipped: the line holds byte 26"},
        {"an entry the text master trims", "I\t1\tdog\tkoer \r\n\r\n", "cat\tkass\r\ndog\tkoer \r\n",
         "1 entry of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string master = dir.File("m.wbt"), journal = dir.File("j.usr");
        WriteFile(master, "cat\tkass\r\n");
        WriteFile(journal, c.journal);
        const ToolResult r = Tool({"journal", "apply", master, journal});
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_EQ(ReadFile(master), c.master);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}
