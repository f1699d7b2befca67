// Tests of inputs at and past the size caps: long lines, large files, damaged ends.

#include <gtest/gtest.h>

#include <cstdlib>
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
        {"an insertion without a source", "I\t1\t\tkoer\r\n\r\n", "cat\tkass\r\n",
         "j.usr:1: batch 1: not applied: insert \"\" = \"koer\": the entry has no source word"},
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

namespace {

// The peak memory of a tool run, in KiB, with its result.
ToolResult Measured(const std::vector<std::string>& args) {
    ToolResult r = Tool(args);
    EXPECT_GT(r.peakKib, 0);
    return r;
}

constexpr long kMiB = 1024;  // in KiB

}  // namespace

// A journal with one very long line is read as any text is: the line is
// held only as far as its fields can show it, so the run's memory stays
// near that of a run with a short line.
TEST(MemoryBounds, AJournalLineDoesNotGrowTheRun) {
    TempDir dir;
    const std::string master = dir.File("m.wbt"), shortJournal = dir.File("short.usr"),
                      longJournal = dir.File("long.usr");
    WriteFile(master, "cat\tkass\r\n");
    WriteFile(shortJournal, "I\t0\tdog\tkoer\r\n\r\n");
    constexpr std::size_t kLine = std::size_t{48} << 20;
    WriteFile(longJournal, "I\t0\t" + std::string(kLine, 'd') + "\tkoer\r\n\r\n");
    for (const char* command : {"show", "apply"}) {
        SCOPED_TRACE(command);
        const auto run = [&](const std::string& journal) {
            std::vector<std::string> args = {"journal", command};
            if (std::string(command) == "apply") args.insert(args.end(), {master, "-o", dir.File("out.wbt")});
            args.push_back(journal);
            return Measured(args);
        };
        const ToolResult small = run(shortJournal), large = run(longJournal);
        EXPECT_LE(small.status, 3) << small.err;
        EXPECT_LE(large.status, 3) << large.err;
        // The line's kept part starts with its source.
        if (std::string(command) == "show") EXPECT_NE(large.out.find("insert \"ddd"), std::string::npos);
        EXPECT_LT(large.peakKib, small.peakKib + 16 * kMiB) << "short line " << small.peakKib << " KiB";
    }
}

// An index whose every record names the same article: the duplicates are
// counted, a bounded number of them listed, and memory stays near the
// index's own size.
TEST(MemoryBounds, ImportReportKeepsABoundedListOfExamples) {
    // Under the address sanitizer the tool would keep what it frees in
    // quarantine, and its peak would grow with the records though the report
    // does not: the measured run frees at once, as it does without it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options = std::string(asan != nullptr ? asan : "") + ":quarantine_size_mb=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    TempDir dir;
    const auto makeDictionary = [&](const std::string& name, int records) {
        WriteFile(dir.File(name + ".ifo"), "StarDict's dict ifo file\nversion=2.4.2\nbookname=t\nwordcount=" +
                                               std::to_string(records) + "\nsametypesequence=m\n");
        WriteFile(dir.File(name + ".dict"), "koer");
        // "dog", NUL, offset 0 and size 4, both big-endian.
        const std::string record("dog\0\0\0\0\0\0\0\0\4", 12);
        std::string idx;
        idx.reserve(record.size() * static_cast<std::size_t>(records));
        for (int k = 0; k < records; ++k) idx += record;
        WriteFile(dir.File(name + ".idx"), idx);
        return dir.File(name + ".ifo");
    };
    constexpr int kRecords = 2'000'000;
    const ToolResult small = Measured({"import-stardict", makeDictionary("small", 10), "-o", dir.File("small.wbt")});
    const ToolResult large = Measured({"import-stardict", makeDictionary("large", kRecords), "-o", dir.File("large.wbt"),
                                       "--verbose", "--rejects", dir.File("rejects.txt")});
    EXPECT_EQ(large.status, 3) << large.err;
    EXPECT_EQ(ReadFile(dir.File("large.wbt")), "dog\tkoer\r\n");
    EXPECT_NE(large.out.find("duplicate: " + std::to_string(kRecords - 1)), std::string::npos) << large.out;
    // The first examples, and the number of the rest.
    const std::string rejects = ReadFile(dir.File("rejects.txt"));
    EXPECT_NE(rejects.find("duplicate\t\t\t" + std::to_string(kRecords - 1 - ImportReport::kListedPerReason) +
                           " more, not listed\n"),
              std::string::npos);
    EXPECT_NE(large.err.find("duplicate: " + std::to_string(kRecords - 1 - ImportReport::kListedPerReason) +
                             " more, not listed"),
              std::string::npos);
    // 24 MB of index: it is held, its records' report is not.
    EXPECT_LT(large.peakKib, small.peakKib + 24 * kMiB + 16 * kMiB) << "small index " << small.peakKib << " KiB";
}

// gzip data that inflates past the cap is refused before the memory for it
// is taken: here many members of 1 MiB each, together past the cap, whose
// last trailer speaks of 1 MiB only.
TEST(MemoryBounds, InflatingPastTheCapTakesNoMemoryForIt) {
    TempDir dir;
    const std::string index = dir.File("d.index"), zeros = dir.File("one.dict"), gz = zeros + ".dz",
                      bomb = dir.File("bomb.dict.dz");
    WriteFile(index, "cat\tA\tE\n");
    WriteFile(zeros, std::string(1 << 20, '\0'));
    ASSERT_EQ(vadrel::test::RunProgram({"gzip", "-n", "-S", ".dz", zeros}).status, 0);
    const std::string member = ReadFile(gz);
    const long members = kMaxImportBytes / (1 << 20) + 8;
    std::string bytes;
    for (long k = 0; k < members; ++k) bytes += member;
    WriteFile(bomb, bytes);
    const ToolResult small = Measured({"import-dictd", index, gz, "-o", dir.File("small.wbt")});
    const ToolResult r = Measured({"import-dictd", index, bomb, "-o", dir.File("out.wbt")});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find(bomb + ": inflates to more than"), std::string::npos) << r.err;
    EXPECT_LT(r.peakKib, small.peakKib + 16 * kMiB) << "one member " << small.peakKib << " KiB";
}

// A settings file past its cap is refused before it is read, with a message
// that says so; one just under is read.
TEST(InputBounds, SettingsFilePastItsCapIsRefused) {
    TempDir dir;
    const std::string ini = dir.File("d.ini");
    WriteFile(ini, "[Global]\r\nDicver=3\r\n");
    std::filesystem::resize_file(ini, kMaxSettingsBytes + 1);
    try {
        IniFile file(ini);
        ADD_FAILURE() << "read past its cap";
    } catch (const IoError& e) {
        EXPECT_EQ(e.File(), ini);
        EXPECT_NE(std::string(e.what()).find("holds more than 1048576 bytes"), std::string::npos) << e.what();
    }
    std::filesystem::resize_file(ini, kMaxSettingsBytes);
    EXPECT_EQ(IniFile(ini).ReadInteger("Global", "Dicver", -1), 3);
}

// A text dictionary's line that holds a NUL inside a field, and the part of
// one that a byte 26 cuts off, are not read: the tool names each by its
// line, a copy saved from the rest says it is partial, and the file itself
// is never written over with the rest.
TEST(TextDictionaryRead, LinesNotReadAreNamedAndNeverDroppedSilently) {
    std::string many;
    for (int k = 0; k < 547; ++k) many += "w" + std::to_string(1000 + k) + "\tt\r\n";
    const std::size_t fifth = many.find("w1005");
    struct Case {
        const char* name;
        std::string text;
        std::string message;
        std::size_t entries;
    } cases[] = {
        {"NUL in a source", std::string("alpha\tone\r\nbe\0ta\tx\r\ngamma\tthree\r\n", 31),
         "a.wbt:2: its source holds a NUL byte at byte 3", 2},
        {"NUL in a translation", std::string("alpha\tone\r\nbeta\tx\0y\r\n", 22),
         "a.wbt:2: its translation holds a NUL byte at byte 2", 1},
        {"byte 26 after five entries", many.substr(0, fifth) + "\x1A" + many.substr(fifth),
         "a.wbt:6: byte 26 ends the text here: the rest of the file is not read", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string text = dir.File("a.wbt"), copy = dir.File("b.wb");
        WriteFile(text, c.text);
        ToolResult r = Tool({"convert", text, copy});
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(copy).size(), c.entries * kBinaryRecordSize);
        // Written over itself, the file would lose what was not read.
        WriteFile(dir.File("j.usr"), "I\t0\tzz\tzz\r\n\r\n");
        r = Tool({"journal", "apply", text, dir.File("j.usr")});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("read only in part"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(text), c.text);
    }
}
