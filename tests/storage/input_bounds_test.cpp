// Tests of inputs at and past the size caps: long lines, large files, damaged ends.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "storage/DictionaryFiles.h"
#include "storage/FileIo.h"
#include "storage/IniFile.h"
#include "storage/InputLimits.h"
#include "exchange/JournalReplay.h"
#include "dictionary/MainState.h"
#include "merge/Merge.h"
#include "text/TextEncoding.h"
#include "formats/Import.h"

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

namespace {

// A file of the given size that takes no room on the disk.
void MakeSparse(const std::string& path, long long size) {
    WriteFile(path, "");
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
}

std::pair<std::string, std::string> Fields(std::string_view line) {
    std::string source, destination;
    if (!ParseTextLine(line, source, destination)) return {"(no entry)", {}};
    return {source, destination};
}

}  // namespace

// A line far longer than any field is not held whole, yet every reader of
// entries gets from it the fields the whole line gives: through Next and
// through NextSpan, with the lines after it and their places in the file.
TEST(LongLines, KeptInPartWithTheFieldsTheWholeLineGives) {
    const std::size_t n = 3 * kLongLineBytes;
    const std::string words(n, 'w'), blanks(n, ' ');
    std::string umlauts;
    for (std::size_t k = 0; k < n / 2; ++k) umlauts += "\xC3\xA4";
    const struct {
        const char* name;
        std::string line;
    } cases[] = {
        {"long translation", "word\t" + words},
        {"long source, TAB far on", words + "\tdest"},
        {"leading blanks", blanks + "word\tdest"},
        {"trailing blanks", "word\tdest" + blanks},
        {"blanks inside", "word\tdest" + blanks + "x"},
        {"no TAB", words},
        {"only blanks", blanks},
        {"far TAB trimmed away", words + blanks + "\t" + blanks},
        {"words dropped before a TAB, blanks after it", words + "\tb" + blanks},
        {"comment", "#" + words + "\tx"},
        {"UTF-8 cut inside a character", "x" + umlauts + "\t" + umlauts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vadrel::test::TempDir dir;
        const std::string path = dir.File("long.txt");
        const std::string before = "first\tline\r\n", after = "after\tx";
        const std::string file = before + c.line + "\r\n" + after + "\n";
        WriteFile(path, file);
        const auto whole = Fields(c.line);
        {
            LineReader reader(path);
            std::string_view line;
            ASSERT_TRUE(reader.Next(line));
            ASSERT_TRUE(reader.Next(line));
            EXPECT_LE(line.size(), 2 * LineReader::kLongLineKeep + 2);
            EXPECT_EQ(Fields(line), whole);
            if (IsUtf8(c.line)) {
                EXPECT_TRUE(IsUtf8(line));
            }
            ASSERT_TRUE(reader.Next(line));
            EXPECT_EQ(line, after);
            EXPECT_FALSE(reader.Next(line));
            EXPECT_EQ(reader.LongLines(), 1);
        }
        {
            LineReader reader(path);
            std::vector<std::string> lines;
            std::vector<long long> starts;
            std::string_view span;
            while (reader.NextSpan(span, 64)) {
                starts.push_back(reader.SpanStart());
                EXPECT_LE(span.size(), kLongLineBytes + (std::size_t{1} << 15));
                LineReader::EachLine(span, [&](std::string_view l) { lines.emplace_back(l); });
            }
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_EQ(Fields(lines[1]), whole);
            EXPECT_EQ(lines[2], after);
            EXPECT_EQ(starts.back(), static_cast<long long>(file.size() - after.size() - 1));
        }
    }
}

// A merge past an over-long line still names a refused line by its number,
// and merges the long line as the entry its fields make.
TEST(LongLines, AMergeNamesTheLinesAfterALongOneByTheirNumbers) {
    vadrel::test::TempDir dir;
    const std::string path = dir.File("update.txt");
    WriteFile(path, "cat\t" + std::string(4 * kLongLineBytes, 'k') + "\r\nbad\x01word\tx\r\ndog\tkoer\r\n");
    MainState s;
    ImportFile(s, path);
    ASSERT_EQ(s.MergeRefusals.size(), 1u);
    EXPECT_EQ(s.MergeRefusals[0].substr(0, path.size() + 3), path + ":2:");
    ASSERT_EQ(s.entries.Count(), 2);
    EXPECT_EQ(s.entries.Get(0), "cat\t" + std::string(kTextDestinationWidth, 'k'));
    EXPECT_EQ(s.entries.Get(1), "dog\tkoer");
}

// Inputs past their caps stop before they are read into memory, with a
// message that names the file: a text dictionary (the tool exits 1, as for
// any file it cannot read), an import's input (exit 3, nothing written),
// and compressed data that inflates past the cap while it inflates.
TEST(InputCaps, LargeInputsAreRefusedNamingTheFile) {
    vadrel::test::TempDir dir;
    const std::string wbt = dir.File("huge.wbt");
    MakeSparse(wbt, kMaxTextDictionaryBytes + 1);
    MainState s;
    EXPECT_THROW(ReadTextDictionary(s, wbt), InputTooLarge);
    ToolResult r = Tool({"lookup", wbt, "cat"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(wbt + ": holds more than"), std::string::npos) << r.err;

    const std::string index = dir.File("d.index"), dict = dir.File("d.dict"), out = dir.File("out.wb");
    WriteFile(index, "cat\tA\tE\n");
    MakeSparse(dict, kMaxImportBytes + 1);
    r = Tool({"import-dictd", index, dict, "-o", out});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find(dict + ": holds more than"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    // 4 MB of zeros in a few kB of gzip, read with a cap of 1 MB.
    const std::string zeros = dir.File("bomb.dict"), gz = zeros + ".dz";
    WriteFile(zeros, std::string(4 << 20, '\0'));
    ASSERT_EQ(vadrel::test::RunProgram({"gzip", "-n", "-S", ".dz", zeros}).status, 0);
    ASSERT_LT(ReadFile(gz).size(), 100000u);
    try {
        ReadMaybeCompressed(gz, 1 << 20);
        ADD_FAILURE() << "inflated past its cap";
    } catch (const InputTooLarge& e) {
        EXPECT_EQ(e.File(), gz);
        EXPECT_NE(std::string(e.what()).find("inflates to more than 1048576 bytes"), std::string::npos) << e.what();
    }
    EXPECT_EQ(ReadMaybeCompressed(gz, 4 << 20).size(), std::size_t{4} << 20);
}
