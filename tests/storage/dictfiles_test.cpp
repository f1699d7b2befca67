// Tests of reading and writing the .wb and .wbt dictionaries.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "storage/DictionaryFiles.h"
#include "storage/IoError.h"
#include "messages/MessageLanguage.h"
#include "dictionary/MainState.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

// One 84-byte record; each field is padded with NUL bytes (or cut) to its width.
std::string Record(const std::string& source, const std::string& destination) {
    // A source of 31 bytes or more fills its field with no NUL after it, so tests can build fields
    // that end just at their width. "house" and "maja" give 5 bytes + 26 NULs and 4 bytes + 49
    // NULs, together 84.
    std::string r = source.substr(0, 31);
    r.resize(31, '\0');
    std::string d = destination.substr(0, 53);
    d.resize(53, '\0');
    return r + d;
}

// "w" and a number, then an optional tail.
std::string Word(int n, const char* tail = "") {
    // The number is not padded. Callers that compare the sorted list with the order they made the
    // words in start from a base with a fixed digit count, such as 1000 + i for 250 words.
    std::string w = "w";
    w += std::to_string(n);
    w += tail;
    return w;
}

// The strings come out in list order, so comparing two results checks the sorting as well as the
// text.
std::vector<std::string> Contents(const MainState& s) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.entries.Count(); ++i) out.push_back(s.entries.Get(i));
    return out;
}

// Inserting at a given index bypasses the sorting that Add does, so a test decides the order in
// which a writer meets the entries.
void Fill(MainState& s, const std::vector<std::string>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) s.entries.Insert(static_cast<int32_t>(i), entries[i]);
}

// Bare names, in whatever order the folder gives them: sort the result before comparing it when
// more than one file may be there.
std::vector<std::string> Files(const TempDir& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) out.push_back(e.path().filename().string());
    return out;
}

class DictFiles : public ::testing::Test {
protected:
    // dir must stay declared before wb and wbt, whose initialisers call it. File() only builds a
    // path; nothing exists there until a test writes it.
    TempDir dir;
    MainState s;
    std::string wb = dir.File("d.wb");
    std::string wbt = dir.File("d.wbt");
};

}  // namespace

// ---------------------------------------------------------------- binary

TEST_F(DictFiles, BinaryReadSizes) {
    // The number of records is the size divided by 84, rounded down, and the odd bytes at the end
    // are ignored: 100 bytes give 1, 83 give 0, and 2 * 84 + 83 = 251 give 2.
    struct Case {
        std::string bytes;
        std::vector<std::string> entries;
        int32_t defined;
    } cases[] = {
        {"", {}, 0},
        {Record("house", "maja") + std::string(16, 'x'), {"house\tmaja"}, 1},  // 100 bytes
        {std::string(83, 'a'), {}, 0},
        {Record("house", "maja") + Record("dog", "koer") + std::string(83, '\0'), {"dog\tkoer", "house\tmaja"}, 2},
    };
    for (const Case& c : cases) {
        MainState fresh;
        // A stale count, so that the reader has to set DefinedCount anew instead of adding to it.
        // The empty file must bring it to 0 as well.
        fresh.DefinedCount = 77;
        WriteFile(wb, c.bytes);
        ReadBinaryDictionary(fresh, wb);
        EXPECT_EQ(Contents(fresh), c.entries) << c.bytes.size() << " bytes";
        EXPECT_EQ(fresh.DefinedCount, c.defined);
        // Reading is not an edit, so neither the list nor the state may come out marked as
        // changed. Busy must be down, or the next write would be refused.
        EXPECT_FALSE(fresh.entries.Dirty());
        EXPECT_FALSE(fresh.Modified);
        EXPECT_FALSE(fresh.Busy);
    }
}

TEST_F(DictFiles, BinaryReadFields) {
    // With 31 bytes in the source field and 53 in the destination there is no NUL to stop at, so
    // the reader has to stop at the field width.
    const std::string src31(31, 'q');
    std::string afterNul = Record("cat", "kass");
    // "cat" takes bytes 0 to 2 and its NUL byte 3, so the junk starts at 4. The destination field
    // starts at 31, where "kass" and its NUL take five bytes, hence 31 + 5. Whatever follows the
    // first NUL of a field must not show up in the entry.
    afterNul.replace(4, 5, "JUNK!");          // source field: "cat\0JUNK!..."
    afterNul.replace(31 + 5, 6, "GARBAG");     // destination field: "kass\0GARBAG"
    WriteFile(wb, Record("zebra", "sebra") + Record("nothing", "") + Record("unknown", "???") +
                      Record(src31, std::string(53, 'w')) + afterNul + Record("apple", "\xF5un"));
    s.entries.Add("already\there");  // the reader adds to what is there
    ReadBinaryDictionary(s, wb);
    const std::vector<std::string> want = {"already\there",      "apple\t\xF5un",   "cat\tkass", "nothing\t",
                                           src31 + "\t" + std::string(53, 'w'), "unknown\t???", "zebra\tsebra"};
    EXPECT_EQ(Contents(s), want);
    // Four of the six records count: zebra, the full-width one, cat and apple. The entry added
    // beforehand has a destination too but is not counted, as the count covers just what was read.
    EXPECT_EQ(s.DefinedCount, 4);  // neither "???" nor the empty one counts
}

TEST_F(DictFiles, BinaryReverseOrderIsReadSorted) {
    std::string bytes;
    // The literals are split after \x9E and \x9A because a hex escape swallows every hex digit
    // that follows, and the "a" of the word is one.
    const char* words[] = {"\x9E" "anr", "zoo", "\xFCks", "\xF5un", "sada", "\x9A" "ampus", "mets", "apple", "Apple"};
    for (const char* w : words) bytes += Record(w, "x");
    WriteFile(wb, bytes);
    ReadBinaryDictionary(s, wb);
    ASSERT_EQ(s.entries.Count(), 9);
    // Strictly less: no neighbours among the nine may compare equal, not even "apple" and "Apple".
    for (int32_t i = 1; i < s.entries.Count(); ++i) EXPECT_LT(s.entries.Compare(s.entries.Get(i - 1), s.entries.Get(i)), 0) << i;
    // A plain byte sort would put "Apple" first and "\xFCks" last, so these two places show that
    // the list's own collation decided the order.
    EXPECT_EQ(s.entries.Get(0), "apple\tx");
    EXPECT_EQ(s.entries.Get(8), "\x9E" "anr\tx");
}

TEST_F(DictFiles, ReadersPlaceEntriesAsAddingEachInTurn) {
    // Entries that the collation holds equal (one source, several
    // destinations; case and accents that differ) keep the places that
    // adding the lines one at a time gives them, in either format and in
    // any order of the file.
    std::mt19937 rng(31);
    std::vector<std::pair<std::string, std::string>> entries;
    const char* sources[] = {"maja", "Maja", "m\xE4ja", "maja-", "koer", "KOER", "\xF5un"};
    // Two sources in three carry no number, so each of the seven bare sources turns up about 3000
    // * 2/3 / 7, or some 285 times. One destination in five is empty.
    for (int i = 0; i < 3000; ++i)
        entries.emplace_back(std::string(sources[rng() % 7]) + (rng() % 3 ? "" : std::to_string(rng() % 40)),
                             rng() % 5 ? Word(static_cast<int>(rng() % 50)) : "");
    // The shuffled pass has to come first, because the sorted pass reorders the same vector in
    // place. That sort goes by bytes, not by the list's collation.
    for (const bool sorted : {false, true}) {
        if (sorted) std::sort(entries.begin(), entries.end());
        std::string binary, text;
        MainState added;
        for (const auto& [source, destination] : entries) {
            binary += Record(source, destination);
            // An empty destination leaves a line that ends in a TAB. The text reader trims it and
            // still yields "source\t", and the fields are short enough for both formats, so one
            // expected list serves both.
            text += source + "\t" + destination + "\r\n";
            // This list is the reference: it is built by the plain one-at-a-time Add whose placing
            // the readers must reproduce.
            added.entries.Add(source + "\t" + destination);
        }
        WriteFile(wb, binary);
        WriteFile(wbt, text);
        MainState fromBinary, fromText;
        ReadBinaryDictionary(fromBinary, wb);
        ReadTextDictionary(fromText, wbt);
        EXPECT_EQ(Contents(fromBinary), Contents(added)) << (sorted ? "sorted" : "shuffled");
        EXPECT_EQ(Contents(fromText), Contents(added)) << (sorted ? "sorted" : "shuffled");
    }
}

TEST_F(DictFiles, BinaryWriteLayout) {
    // src32 ends in a capital T as its 32nd byte, so a source cut one byte too late would show in
    // the file.
    const std::string src31(31, 's'), src32 = std::string(31, 't') + "T", dst60(60, 'd');
    Fill(s, {"a\tb", "empty\t", src31 + "\tx", src32 + "\ty", "long\t" + dst60, "notab", "tabs\tx\ty", "\tnosource"});
    s.Modified = true;
    ASSERT_TRUE(WriteBinaryDictionary(s, wb));
    // The binary writer clears Modified itself when it succeeds. The text writer leaves that to
    // its callers, as TextWriteFilterAndLineEnds checks.
    EXPECT_FALSE(s.Modified);
    EXPECT_FALSE(s.Busy);
    // The first TAB splits an entry, so "x\ty" stays whole in the destination. An entry without a
    // TAB is written into both fields, and an empty source is allowed.
    const std::string want = Record("a", "b") + Record("empty", "") + Record(src31, "x") +
                             Record(std::string(31, 't'), "y") + Record("long", dst60.substr(0, 53)) +
                             Record("notab", "notab") + Record("tabs", "x\ty") + Record("", "nosource");
    EXPECT_EQ(ReadFile(wb), want);

    // The binary filter drops just "empty\t". The entry without a TAB and the one without a source
    // stay, whereas the text writer's filter drops both of those kinds.
    s.ExportEmpty = false;
    ASSERT_TRUE(WriteBinaryDictionary(s, wb));
    EXPECT_EQ(ReadFile(wb), Record("a", "b") + Record(src31, "x") + Record(std::string(31, 't'), "y") +
                                Record("long", dst60.substr(0, 53)) + Record("notab", "notab") +
                                Record("tabs", "x\ty") + Record("", "nosource"));
}

TEST_F(DictFiles, BinaryRoundTrip) {
    const std::string src40(40, 'k'), dst60(60, 'v');
    Fill(s, {"apple\t\xF5un", "bread\t", "cat\tkass", src40 + "\t" + dst60, "house\tmaja\tkodu", "unknown\t???"});
    ASSERT_TRUE(WriteBinaryDictionary(s, wb));
    MainState back;
    ReadBinaryDictionary(back, wb);
    // The list was filled out of order on purpose: the "k" entry stood before "house" and comes
    // back after it, cut to 31 and 53 bytes.
    const std::vector<std::string> want = {"apple\t\xF5un",
                                           "bread\t",
                                           "cat\tkass",
                                           "house\tmaja\tkodu",
                                           std::string(31, 'k') + "\t" + std::string(53, 'v'),
                                           "unknown\t???"};
    EXPECT_EQ(Contents(back), want);
    EXPECT_EQ(back.DefinedCount, 4);

    s.ExportEmpty = false;
    ASSERT_TRUE(WriteBinaryDictionary(s, wb));
    MainState filtered;
    ReadBinaryDictionary(filtered, wb);
    EXPECT_EQ(filtered.entries.Count(), 5);
    EXPECT_EQ(filtered.DefinedCount, 4);
}

TEST_F(DictFiles, BusyRefusesEveryWriteAndLeavesTheFile) {
    Fill(s, {"a\tb"});
    WriteFile(wb, "old contents");
    WriteFile(wbt, "old text");
    // Busy is raised by hand, as if another operation were under way. The writers answer with
    // false instead of an IoError, and must do so before they touch or create a file.
    s.Busy = true;
    s.Modified = true;
    EXPECT_FALSE(WriteBinaryDictionary(s, wb));
    EXPECT_FALSE(WriteTextDictionary(s, wbt));
    EXPECT_FALSE(WriteBinaryDictionary(s, dir.File("new.wb")));
    EXPECT_EQ(ReadFile(wb), "old contents");
    EXPECT_EQ(ReadFile(wbt), "old text");
    EXPECT_FALSE(std::filesystem::exists(dir.File("new.wb")));
    // A refused write must leave the flag to whoever raised it, and Modified must stay so that the
    // unsaved change is not forgotten.
    EXPECT_TRUE(s.Busy);
    EXPECT_TRUE(s.Modified);
}

TEST_F(DictFiles, LongLoopsLetMessagesRunEveryHundred) {
    std::string bytes;
    for (int i = 0; i < 250; ++i) bytes += Record(Word(1000 + i), "x");
    WriteFile(wb, bytes);
    int calls = 0;
    std::vector<int32_t> countsSeen;
    s.ProcessMessages = [&] {
        ++calls;
        countsSeen.push_back(s.entries.Count());
    };
    ReadBinaryDictionary(s, wb);
    EXPECT_EQ(calls, 3);  // before records 1, 101, 201
    // The records go into the list at once when the file has been read.
    EXPECT_EQ(countsSeen, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(s.entries.Count(), 250);

    calls = 0;
    countsSeen.clear();
    ASSERT_TRUE(WriteBinaryDictionary(s, dir.File("out.wb")));
    // The binary writer pumps on the same schedule as the reader. FailureHalfwayKeepsTheOldFile
    // relies on this to raise an error in the middle of a write.
    EXPECT_EQ(calls, 3);

    // The text writer does not let messages run; its reader does, after the
    // 1st, 101st and 201st entry.
    calls = 0;
    countsSeen.clear();
    ASSERT_TRUE(WriteTextDictionary(s, wbt));
    EXPECT_EQ(calls, 0);
    // A second state is needed because s already holds the 250 entries, and a reader adds to what
    // is there.
    MainState t;
    std::vector<int32_t> textCounts;
    t.ProcessMessages = [&] { textCounts.push_back(t.entries.Count()); };
    ReadTextDictionary(t, wbt);
    EXPECT_EQ(textCounts, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(t.entries.Count(), 250);
}

// ---------------------------------------------------------------- text

TEST_F(DictFiles, TextReadLines) {
    // The limits differ between the formats: text keeps 32 source bytes and 52 destination bytes,
    // binary 31 and 53.
    const std::string src40(40, 'k'), dst60(60, 'v');
    // The expected entries follow from one order of steps: blanks and control bytes are trimmed
    // from both ends of the line, a leading # then makes it a comment, and the first TAB splits
    // what is left. So "\tdest" turns into a source, " dest" keeps its blank after the TAB, and a
    // line without a TAB gets one at its end.
    struct Case {
        std::string bytes;
        std::vector<std::string> entries;
        int32_t defined;
    } cases[] = {
        {"", {}, 0},
        {"house\tmaja\r\n", {"house\tmaja"}, 1},
        {"# comment\r\n   # indented comment\r\nc#\tsee-sharp #1\r\n", {"c#\tsee-sharp #1"}, 1},
        {"word\t\r\n", {"word\t"}, 0},                      // trailing TAB trimmed away
        {"\tdest\r\n", {"dest\t"}, 0},                      // leading TAB trimmed: becomes the source
        {"\ta\tb\r\n", {"a\tb"}, 1},
        {"a\tb\tc\r\n", {"a\tb\tc"}, 1},                    // second TAB stays in the destination
        {"  \x01spaced\t dest \x1F\r\n", {"spaced\t dest"}, 1},
        {"plain\r\n", {"plain\t"}, 0},
        {src40 + "\t" + dst60 + "\r\n", {std::string(32, 'k') + "\t" + std::string(52, 'v')}, 1},
        {src40 + "\r\n", {std::string(32, 'k') + "\t"}, 0},
        {"a\tb\nc\td\n", {"a\tb", "c\td"}, 2},               // LF alone ends a line too
        {"a\tb\r\nc\td", {"a\tb", "c\td"}, 2},              // no final line end
        {"a\tb\rc\td\r\r\n\r\n", {"a\tb", "c\td"}, 2},      // CR alone ends a line
        {"a\tb\r\n\x1A" "c\td\r\n", {"a\tb"}, 1},           // byte 26 ends the file
        {"a\tb\x1A\r\nc\td\r\n", {"a\tb"}, 1},
        {"\r\n\r\n \t \r\n#\r\n", {}, 0},
        {"b\t1\r\nb\t2\r\na\t3\r\n", {"a\t3", "b\t1", "b\t2"}, 3},  // equal sources all kept
        {"u\t???\r\n", {"u\t???"}, 0},  // the undefined marker is not a definition
    };
    for (const Case& c : cases) {
        MainState fresh;
        fresh.DefinedCount = 77;
        WriteFile(wbt, c.bytes);
        ReadTextDictionary(fresh, wbt);
        EXPECT_EQ(Contents(fresh), c.entries) << "file: " << c.bytes;
        EXPECT_EQ(fresh.DefinedCount, c.defined) << "file: " << c.bytes;
    }
}

TEST_F(DictFiles, TextReadAcrossBufferBoundaries) {
    // Many lines of varying length, so that CR and LF pairs fall on every
    // possible place relative to the reader's blocks.
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 20000; ++i) {
        // Six-digit numbers keep the file order equal to the sorted order, so the expected list
        // needs no sorting.
        std::string src = Word(100000 + i);
        // Destinations run from 0 to 36 bytes, below the cut at 52. Lines are thus 10 to 46 bytes
        // long, about 560,000 bytes in all, which spans dozens of 16 KiB blocks.
        std::string dst(static_cast<std::size_t>(i % 37), 'x');
        bytes += src + "\t" + dst + "\r\n";
        expected.push_back(src + "\t" + dst);
    }
    WriteFile(wbt, bytes);
    ReadTextDictionary(s, wbt);
    EXPECT_EQ(Contents(s), expected);
}

TEST_F(DictFiles, TextWriteFilterAndLineEnds) {
    const std::vector<std::string> entries = {"a\tb", "a\t", "\tb", "abc", "x", "ab", "word\t???", "s\td\te"};
    Fill(s, entries);
    s.Modified = true;
    ASSERT_TRUE(WriteTextDictionary(s, wbt));
    // Without the filter the entries are written as they stand, in list order; those lacking a TAB
    // do not gain one.
    std::string all;
    for (const auto& e : entries) all += e + "\r\n";
    EXPECT_EQ(ReadFile(wbt), all);
    EXPECT_TRUE(s.Modified);  // the callers clear it
    EXPECT_FALSE(s.Busy);

    s.ExportEmpty = false;
    ASSERT_TRUE(WriteTextDictionary(s, wbt));
    EXPECT_EQ(ReadFile(wbt), "a\tb\r\nword\t???\r\ns\td\te\r\n");
}

TEST_F(DictFiles, TextRoundTrip) {
    const std::string src40(40, 'k');
    Fill(s, {" padded\tdest ", "\tempty source\tsecond", "apple\t\xF5un", src40 + "\tlong", "x\ty\tz"});
    ASSERT_TRUE(WriteTextDictionary(s, wbt));
    MainState back;
    ReadTextDictionary(back, wbt);
    // Trimming the line changes two entries: " padded\tdest " loses its outer blanks, and "\tempty
    // source\tsecond" loses its leading TAB, which moves "empty source" into the source and
    // "second" into the destination.
    const std::vector<std::string> want = {"apple\t\xF5un", "empty source\tsecond", std::string(32, 'k') + "\tlong",
                                           "padded\tdest", "x\ty\tz"};
    EXPECT_EQ(Contents(back), want);
}

// A maintainer's header (the comment lines before the first entry, blank
// lines between them) comes back byte for byte when the dictionary is
// written as text; later comments and blank lines after the header do not.
TEST_F(DictFiles, TextHeaderIsWrittenBack) {
    // Header lines keep their indentation and trailing TAB, though entry lines are trimmed. Blank
    // lines alone make no header, and a file with comments but no entries still has one.
    const struct {
        std::string bytes, header;
    } cases[] = {
        {"# English-Estonian\r\n# licence: GPL-2+\r\n#\r\n# 2024-05-01\r\nb\t2\r\na\t1\r\n",
         "# English-Estonian\r\n# licence: GPL-2+\r\n#\r\n# 2024-05-01\r\n"},
        {"  # indented \xF5\t\r\n\r\n \r\n#second\r\n\r\nb\t2\r\n# later\r\na\t1\r\n",
         "  # indented \xF5\t\r\n\r\n \r\n#second\r\n"},
        {"#only\r\n#comments\r\n\r\n", "#only\r\n#comments\r\n"},
        {"\r\n#after a blank\r\na\t1\r\n", "\r\n#after a blank\r\n"},
        {"b\t2\r\n# not a header\r\na\t1\r\n", ""},
        {"\r\n  \r\na\t1\r\n", ""},
    };
    for (const auto& c : cases) {
        MainState text;
        WriteFile(wbt, c.bytes);
        ReadTextDictionary(text, wbt);
        EXPECT_EQ(text.TextHeader, c.header) << c.bytes;
        const std::string out = dir.File("out.wbt");
        ASSERT_TRUE(WriteTextDictionary(text, out));
        // The entries are expected in list order, not in the order of the file: the first case
        // holds b before a and is written back with a first.
        std::string entries;
        for (const std::string& e : Contents(text)) entries += e + "\r\n";
        EXPECT_EQ(ReadFile(out), c.header + entries) << c.bytes;
        // A header read back from the written file is the same header.
        MainState again;
        ReadTextDictionary(again, out);
        EXPECT_EQ(again.TextHeader, c.header) << c.bytes;
        // The binary format has no place for it: a dictionary read from one
        // has none.
        ASSERT_TRUE(WriteBinaryDictionary(text, dir.File("out.wb")));
        // again still carries the header from the text file just read, so the empty result shows
        // that the binary reader clears it.
        ReadBinaryDictionary(again, dir.File("out.wb"));
        EXPECT_EQ(again.TextHeader, "") << c.bytes;
    }
}

TEST_F(DictFiles, ByExtension) {
    Fill(s, {"a\tb"});
    const struct {
        const char* name;
        uint8_t kind;
    } cases[] = {{"x.WB", kBinaryFile}, {"y.Wbt", kTextFile}, {"z.wb", kBinaryFile}, {"w.wbt", kTextFile}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteDictionaryByExtension(s, dir.File(c.name)));
        MainState back;
        EXPECT_EQ(ReadDictionaryByExtension(back, dir.File(c.name)), c.kind) << c.name;
        EXPECT_EQ(Contents(back), (std::vector<std::string>{"a\tb"})) << c.name;
    }
    // Reading back would also succeed if writer and reader both chose the wrong format, so the raw
    // contents are checked too: one binary record is 84 bytes.
    EXPECT_EQ(ReadFile(dir.File("x.WB")).size(), 84u);
    EXPECT_EQ(ReadFile(dir.File("y.Wbt")), "a\tb\r\n");
    MainState other;
    WriteFile(dir.File("n.txt"), "a\tb\r\n");
    // The name alone decides. The file holds a valid text line, yet an unknown extension gives
    // kNoFile and adds nothing.
    EXPECT_EQ(ReadDictionaryByExtension(other, dir.File("n.txt")), kNoFile);
    EXPECT_EQ(other.entries.Count(), 0);
}

TEST_F(DictFiles, GarbageNeverCrashes) {
    std::mt19937 rng(2024);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(rng() % 3000, '\0');
        // About one byte in four is drawn from seven that matter to the readers: the two line
        // ends, TAB, byte 26, #, NUL and blank. The index stops at 6, so the literal's own
        // terminator is not used.
        for (char& c : bytes) c = static_cast<char>(rng() % 4 == 0 ? "\r\n\t\x1A#\0 "[rng() % 7] : rng());
        WriteFile(wb, bytes);
        WriteFile(wbt, bytes);
        MainState b, t;
        ASSERT_NO_THROW(ReadBinaryDictionary(b, wb));
        ASSERT_NO_THROW(ReadTextDictionary(t, wbt));
        // No content is refused in the binary format: any 84 bytes are a record. 2999 bytes give
        // 35, with 59 left over.
        EXPECT_EQ(b.entries.Count(), static_cast<int32_t>(bytes.size() / 84));
        EXPECT_LE(b.DefinedCount, b.entries.Count());
        EXPECT_LE(t.DefinedCount, t.entries.Count());
        for (int32_t i = 0; i < t.entries.Count(); ++i) {
            const std::string e = t.entries.Get(i);
            const auto tab = e.find('\t');
            // This has to stop the test, because the checks below do arithmetic with the position
            // of the TAB. They hold the reader to a source of 1 to 32 bytes and a destination of
            // at most 52.
            ASSERT_NE(tab, std::string::npos);
            EXPECT_GE(tab, 1u);
            EXPECT_LE(tab, 32u);
            EXPECT_LE(e.size() - tab - 1, 52u);
        }
        // Whatever was read can be written again.
        ASSERT_TRUE(WriteBinaryDictionary(t, dir.File("again.wb")));
        ASSERT_TRUE(WriteTextDictionary(b, dir.File("again.wbt")));
    }
}

// ---------------------------------------------------------------- failures

TEST_F(DictFiles, MissingFilesThrowIoErrorNamingTheFile) {
    const std::string missing = dir.File("none.wb");
    for (auto read : {&ReadBinaryDictionary, &ReadTextDictionary}) {
        MainState fresh;
        try {
            read(fresh, missing);
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(e.File(), missing);
            EXPECT_NE(std::string(e.what()).find("none.wb"), std::string::npos);
            EXPECT_FALSE(e.Reason().empty());
        }
    }
    // A folder is not a dictionary either.
    MainState fresh;
    // On Linux a folder can be opened for reading, so a successful open alone must not be taken
    // for a dictionary.
    EXPECT_THROW(ReadTextDictionary(fresh, dir.Path().string()), IoError);
}

TEST_F(DictFiles, WriteIntoAMissingFolderThrows) {
    Fill(s, {"a\tb", "c\td"});
    using Writer = bool (*)(MainState&, const std::string&);
    // WriteTextDictionary also has a form with a third argument for the losses. Naming the type
    // Writer picks the two-argument one; a bare address, as used for the readers above, would be
    // ambiguous.
    for (Writer write : {Writer{&WriteBinaryDictionary}, Writer{&WriteTextDictionary}}) {
        const std::string bad = dir.File("missing/d.wb");
        s.Modified = true;
        try {
            write(s, bad);
            ADD_FAILURE() << "no error";
        } catch (const IoError& e) {
            EXPECT_EQ(e.File(), bad);
            EXPECT_FALSE(e.Reason().empty());
        }
        // An exception must lower Busy again, or later writes would be refused, and must keep
        // Modified, as the changes are still unsaved.
        EXPECT_FALSE(s.Busy);
        EXPECT_TRUE(s.Modified);
    }
    EXPECT_TRUE(Files(dir).empty());
}

TEST_F(DictFiles, FailureHalfwayKeepsTheOldFile) {
    // An error halfway through the records (here raised from the message
    // pump) leaves the old file whole and no temporary file behind.
    for (int i = 0; i < 300; ++i) s.entries.Insert(i, Word(1000 + i, "\tx"));
    WriteFile(wb, "old dictionary");
    s.Modified = true;
    int calls = 0;
    s.ProcessMessages = [&] {
        // The second call comes before record 101 of 300, so a hundred records have already been
        // handled when the error is raised.
        if (++calls == 2) throw IoError(wb, "simulated failure");
    };
    EXPECT_THROW(WriteBinaryDictionary(s, wb), IoError);
    EXPECT_FALSE(s.Busy);
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(ReadFile(wb), "old dictionary");
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"d.wb"}));
}

TEST_F(DictFiles, FailedWriteOnAFullDiskKeepsTheOldFile) {
    // A file size limit makes the operating system refuse the write, the
    // way a full disk does.
    for (int i = 0; i < 3000; ++i) s.entries.Insert(i, Word(10000 + i, "\ttranslation"));
    s.Modified = true;
    WriteFile(wb, "old binary");
    WriteFile(wbt, "old text");
    struct sigaction ignore {}, old {};
    // By default SIGXFSZ ends the process. When it is ignored, the write past the limit fails with
    // an error that the writer can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    // Both files must exceed these 16,384 bytes: the binary one needs 3000 * 84 = 252,000 and the
    // text one 3000 * 20 = 60,000. Lowering just the soft limit lets an ordinary user raise it
    // again.
    small.rlim_cur = 16 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool binaryThrew = false, textThrew = false;
    std::string binaryWhat;
    // Results are kept in variables and checked after the limit is lifted, because it applies to
    // every file the process writes, a test report included.
    try {
        WriteBinaryDictionary(s, wb);
    } catch (const IoError& e) {
        binaryThrew = true;
        binaryWhat = e.what();
    }
    try {
        WriteTextDictionary(s, wbt);
    } catch (const IoError&) {
        textThrew = true;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &old, nullptr);

    EXPECT_TRUE(binaryThrew);
    EXPECT_TRUE(textThrew);
    EXPECT_NE(binaryWhat.find("d.wb"), std::string::npos) << binaryWhat;
    EXPECT_EQ(ReadFile(wb), "old binary");
    EXPECT_EQ(ReadFile(wbt), "old text");
    EXPECT_FALSE(s.Busy);
    EXPECT_TRUE(s.Modified);
    auto files = Files(dir);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"d.wb", "d.wbt"}));
    // And the next write goes through.
    EXPECT_TRUE(WriteBinaryDictionary(s, wb));
    // At 252,000 bytes this file is far above the limit used before, and it also shows that the
    // failed attempts left the writer usable.
    EXPECT_EQ(ReadFile(wb).size(), 3000u * 84u);
}

// A folder the writer may not write: the write fails and the old file
// stays. Permissions do not bind the superuser, so as root the write runs in
// a child process that has given up root for the unprivileged "nobody".
TEST_F(DictFiles, ReadOnlyFolderRefusesTheWrite) {
    Fill(s, {"a\tb"});
    WriteFile(wb, "old");
    namespace fs = std::filesystem;
    // Nobody may write in the folder, but entering and reading stay allowed. Replacing a file
    // through a temporary one needs write permission on the folder, whatever the permissions of
    // the old file.
    const fs::perms readOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    fs::permissions(dir.Path(), readOnly);
    if (::geteuid() != 0) {
        EXPECT_THROW(WriteBinaryDictionary(s, wb), IoError);
        EXPECT_FALSE(s.Busy);
    } else {
        // The child gets its own copy of s, so what happens to it there is visible to the parent
        // just through the exit code.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t kNobody = 65534;
            // The group has to be given up first, since after setuid the process no longer has the
            // right to change it. Each path of the child ends in _exit, which runs no destructors
            // or exit handlers, so the child cannot clean up or report on the parent's behalf.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(4);
            try {
                WriteBinaryDictionary(s, wb);
                ::_exit(1);
            } catch (const IoError&) {
                ::_exit(s.Busy ? 3 : 0);
            } catch (...) {
                ::_exit(2);
            }
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // An exit code means something only after a normal exit; a child killed by a signal has
        // none.
        ASSERT_TRUE(WIFEXITED(status));
        // 1: written anyway; 2: another failure; 3: left busy; 4: root kept.
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    // Without write permission on the folder an ordinary user could not delete the files in it.
    fs::permissions(dir.Path(), fs::perms::owner_all);
    EXPECT_EQ(ReadFile(wb), "old");
}

// Each entry is written alone into a text dictionary and read back by the
// reader itself: the writer must name exactly those that come back changed.
TEST_F(DictFiles, TextWriteNamesEveryEntryThatWillNotReadBackTheSame) {
    // One byte more than the 52 the text reader keeps. The sources of 33 and 32 bytes below test
    // the other limit from both sides.
    const std::string dest53(53, 'd');
    const std::string entries[] = {
        "apple\t\xF5un",       "plain\t",           "a\nb\tline feed inside stays", "x\ty\tz",
        "end mark\tsee\x1A",   "cr\tsplit\rhere",   "#hash\tcomment",               "  #hash\tafter blanks",
        " lead\tblank",        "trail\tblank ",     "\tno source",                  "tab at end\t\t",
        "tail lf\tx\n",        "w\t" + dest53,      std::string(33, 's') + "\tlong source",
        std::string(32, 's') + "\tfits",            "no tab",                       std::string(33, 'n'),
        "",                    "\t",                "mid # hash\tfine",             "ctrl\x01\tinside",
    };
    for (const std::string& entry : entries) {
        MainState one;
        one.entries.Insert(0, entry);
        std::vector<TextLoss> losses;
        ASSERT_TRUE(WriteTextDictionary(one, wbt, &losses));
        MainState back;
        ReadTextDictionary(back, wbt);
        // The reader gives a line without a TAB one at its end, so "no tab" coming back as "no
        // tab\t" counts as unchanged.
        const std::string held = entry.find('\t') == std::string::npos ? entry + '\t' : entry;
        // The count catches entries that vanish, such as "#hash\tcomment" read as a comment, and
        // those that split in two, such as "cr\tsplit\rhere". It also guards Get(0) against an
        // empty list.
        const bool same = back.entries.Count() == 1 && back.entries.Get(0) == held;
        // The check works both ways: a missed loss fails, and so does a false alarm.
        // TextRoundTripProblem must agree with the writer on the same entry.
        EXPECT_EQ(losses.empty(), same) << '"' << entry << '"';
        EXPECT_EQ(TextRoundTripProblem(entry).empty(), same) << '"' << entry << '"';
        if (!losses.empty()) {
            EXPECT_EQ(losses[0].index, 0);
            EXPECT_EQ(losses[0].entry, entry);
        }
    }
}

// The kind of a loss is decided with the loss, not read back from its
// message: the message language changes nothing of it.
TEST_F(DictFiles, LossKindsDoNotDependOnTheMessageLanguage) {
    struct Case {
        std::string entry;
        TextLoss::Kind text;
        TextLoss::Kind binary;
    };
    // The rows sit on the limits of the two formats. A destination of 53 bytes is cut in text but
    // fits in binary, 54 is cut in both, and a source of 31 fits both.
    const Case cases[] = {
        {std::string(33, 's') + "\tx", TextLoss::kSourceCut, TextLoss::kSourceCut},
        {std::string(33, 'n'), TextLoss::kSourceCut, TextLoss::kSourceCut},
        {"w\t" + std::string(53, 'd'), TextLoss::kDestinationCut, TextLoss::kOther},
        {"w\t" + std::string(54, 'd'), TextLoss::kDestinationCut, TextLoss::kDestinationCut},
        {std::string(31, 's') + "\tx", TextLoss::kOther, TextLoss::kOther},
        {" lead\tblank", TextLoss::kOther, TextLoss::kOther},
        {"#hash\tcomment", TextLoss::kOther, TextLoss::kOther},
    };
    for (const MessageLanguage language : {MessageLanguage::English, MessageLanguage::Estonian}) {
        SetMessageLanguage(language);
        for (const Case& c : cases) {
            MainState one;
            one.entries.Insert(0, c.entry);
            std::vector<TextLoss> losses;
            ASSERT_TRUE(WriteTextDictionary(one, wbt, &losses));
            // kOther also stands in for no loss at all, so this compares kinds only; whether a
            // text loss is reported is settled by the test before.
            EXPECT_EQ(losses.empty() ? TextLoss::kOther : losses[0].kind, c.text) << c.entry;
            const std::vector<TextLoss> binary = BinaryLosses(one, true);
            EXPECT_EQ(binary.empty() ? TextLoss::kOther : binary[0].kind, c.binary) << c.entry;
        }
    }
    // The language outlives the test, and the next one compares English message text.
    SetMessageLanguage(MessageLanguage::English);
}

TEST_F(DictFiles, TextWriteTellsTheWindowOnceAboutTheFirstFew) {
    std::vector<std::string> entries;
    // The # in front turns each of these eight into a comment line for the reader, so they are
    // lost, while "zebra" survives.
    for (int i = 0; i < 8; ++i) entries.push_back(Word(i, "\tx").insert(0, 1, '#'));
    entries.push_back("zebra\tsebra");
    Fill(s, entries);
    std::vector<std::string> shown;
    s.ShowMessage = [&](const std::string& text) { shown.push_back(text); };
    ASSERT_TRUE(WriteTextDictionary(s, wbt));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with("8 entries will not read back the same")) << shown[0];
    // The message shows the TAB of an entry as " -- ".
    EXPECT_NE(shown[0].find("#w0 -- x"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("#w4 -- x"), std::string::npos) << shown[0];
    EXPECT_EQ(shown[0].find("#w5 -- x"), std::string::npos) << "only the first five are named";

    // A binary file holds them all: no message.
    shown.clear();
    ASSERT_TRUE(WriteDictionaryByExtension(s, wb));
    EXPECT_TRUE(shown.empty());
}
