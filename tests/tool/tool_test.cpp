// Tests of vadrel-tool's commands as a user runs them, and of the sample dictionary.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/Entries.h"
#include "storage/FileIo.h"
#include "dictionary/MainState.h"
#include "storage/Paths.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

using RunResult = vadrel::test::ToolResult;

// Runs vadrel-tool with the given arguments and standard input; arguments
// are passed to the program as they are, byte for byte.
RunResult RunTool(const std::vector<std::string>& args, const std::string& input = {}) {
    vadrel::test::RunOptions opt;
    opt.input = input;
    return vadrel::test::Tool(args, opt);
}

// One 84-byte record of a .wb file.
std::string Record(const std::string& source, const std::string& destination) {
    std::string r = source;
    r.resize(31, '\0');
    std::string d = destination;
    d.resize(53, '\0');
    return r + d;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

TEST(Tool, Compare) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"compare", "a", "A"}, "-1\n"},
        {{"compare", "--level", "2", "a", "A"}, "0\n"},
        {{"compare", "--level=1", "a", "\xE0"}, "0\n"},
        {{"compare", "1", "a"}, "-1\n"},
        {{"compare", "e-mail", "email"}, "0\n"},
        {{"compare", "go\twalk", "go\trun"}, "0\n"},
        {{"compare", "z", "t"}, "10\n"},
        {{"compare", "--profile", "2", "z", "t"}, "-2\n"},
        {{"compare", "\xF5un", "apple"}, "25\n"},
        {{"compare", "--", "-a", "a"}, "0\n"},
        {{"compare", "", "a"}, "-1\n"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunTool(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[1];
    }
}

TEST(Tool, BadUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"compare", "a"},
        {"compare", "a", "b", "c"},
        {"compare", "--profile", "3", "a", "b"},
        {"compare", "--profile", "0", "a", "b"},
        {"compare", "--profile", "1x", "a", "b"},
        {"compare", "--level", "x", "a", "b"},
        {"compare", "--level", "99999999999", "a", "b"},
        {"compare", "--bogus", "a", "b"},
        {"compare", "a", "b", "--profile"},
        {"sort", "extra"},
        {"sort", "--profile", "two"},
        {"convert", "only.wbt"},
        {"convert", "a.wbt", "b.wbt", "--empty"},
        {"convert", "a.txt", "b.wbt"},
        {"convert", "a.wbt", "b.csv"},
        {"lookup", "d.wbt"},
        {"lookup", "d.dic", "key"},
        {"lookup", "d", "key"},
    };
    for (const auto& args : cases) {
        const RunResult r = RunTool(args);
        std::string shown;
        for (const auto& a : args) shown += a + " ";
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_TRUE(r.out.empty()) << shown;
        EXPECT_NE(r.err.find("usage"), std::string::npos) << shown << ": " << r.err;
    }
}

TEST(Tool, Help) {
    const RunResult top = RunTool({"--help"});
    EXPECT_EQ(top.status, 0);
    for (const char* cmd : {"compare", "sort", "convert", "lookup"}) {
        EXPECT_NE(top.out.find(cmd), std::string::npos) << cmd;
        const RunResult r = RunTool({cmd, "--help"});
        EXPECT_EQ(r.status, 0) << cmd;
        EXPECT_TRUE(StartsWith(r.out, std::string("usage: vadrel-tool ") + cmd)) << r.out;
        EXPECT_TRUE(r.err.empty());
    }
}

TEST(Tool, Sort) {
    struct Case {
        std::vector<std::string> args;
        std::string in, out;
    } cases[] = {
        {{"sort"}, "", ""},
        {{"sort"}, "b\r\nz\n\x9E\nA\na\ny\ns\n\x9A", "a\nA\nb\ns\n\x9A\ny\nz\n\x9E\n"},
        {{"sort", "--profile", "2"}, "z\n\x9E\ns\n\x9A\nt\n", "s\n\x9A\nz\n\x9E\nt\n"},
        {{"sort"}, "x\r\r\n", "x\r\n"},                 // only one CR goes
        {{"sort"}, "b\r\na\r", "a\r\nb\n"},               // a CR without LF is text
        {{"sort"}, "b\n\na\n", "\na\nb\n"},              // an empty line is a text too
        {{"sort"}, "b\tone\nb\ttwo\na\tx\n", "a\tx\nb\tone\nb\ttwo\n"},  // equal: in input order
        {{"sort"}, "ab\x01\nab\n", "ab\x01\nab\n"},
        {{"sort"}, std::string("n\0l\nm\n", 6), std::string("m\nn\0l\n", 6)},
    };
    for (const Case& c : cases) {
        const RunResult r = RunTool(c.args, c.in);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << "input: " << c.in;
    }
}

TEST(Tool, ConvertRoundTrip) {
    TempDir dir;
    const std::string wbt = dir.File("d.wbt"), wb = dir.File("d.WB"), back = dir.File("back.Wbt");
    WriteFile(wbt, "# comment\r\nzebra\tsebra\r\napple\t\xF5un\r\nnothing\r\nhouse\tmaja\tkodu\r\n");
    RunResult r = RunTool({"convert", wbt, wb});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(wb).size(), 4u * 84u);
    r = RunTool({"convert", wb, back});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(back), "apple\t\xF5un\r\nhouse\tmaja\tkodu\r\nnothing\t\r\nzebra\tsebra\r\n");

    // Text to text keeps the comment lines the file begins with; the
    // binary file above had no place for them.
    r = RunTool({"convert", "--no-empty", wbt, back});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(back), "# comment\r\napple\t\xF5un\r\nhouse\tmaja\tkodu\r\nzebra\tsebra\r\n");
    r = RunTool({"convert", wbt, wb, "--no-empty"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(wb).size(), 3u * 84u);
}

TEST(Tool, FileErrorsExitWithOne) {
    TempDir dir;
    const std::string good = dir.File("good.wbt");
    WriteFile(good, "a\tb\r\n");
    WriteFile(dir.File("keep.wb"), "untouched");
    struct Case {
        std::vector<std::string> args;
        std::string named;  // the file the message must name
    } cases[] = {
        {{"convert", dir.File("missing.wbt"), dir.File("out.wb")}, "missing.wbt"},
        {{"convert", good, dir.File("no/such/out.wb")}, "out.wb"},
        {{"lookup", dir.File("missing.wb"), "a"}, "missing.wb"},
        {{"convert", dir.File("missing.wb"), dir.File("keep.wb")}, "missing.wb"},
    };
    for (const Case& c : cases) {
        const RunResult r = RunTool(c.args);
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("No such file"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(dir.File("keep.wb")), "untouched");
    EXPECT_FALSE(FileExists(dir.File("out.wb")));
}

TEST(Tool, Lookup) {
    TempDir dir;
    const std::string path = dir.File("d.wbt");
    std::string bytes;
    for (char c = 'a'; c <= 'o'; ++c) bytes += std::string(1, c) + "\t" + std::string(1, static_cast<char>(c - 32)) + "\r\n";
    WriteFile(path, bytes);  // 15 entries a..o

    // The marked entry is the first at or after the key; it is named as no
    // entry for the key when it does not begin with it.
    struct Case {
        std::string key;
        int position, top, match;
        std::string noEntry;
    } cases[] = {{"c", 2, 2, 2, ""},          {"zzz", 13, 5, 15, " (no entry for zzz)"}, {"", 0, 0, 0, ""},
                 {"h\tignored", 7, 5, 7, ""}, {"0", 0, 0, 0, " (no entry for 0)"},    {"dd", 3, 3, 4, " (no entry for dd)"},
                 {"C", 2, 2, 2, ""}};
    for (const Case& c : cases) {
        const RunResult r = RunTool({"lookup", path, c.key});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string want = "position " + std::to_string(c.position) + "\ntop " + std::to_string(c.top) + "\nmatch " +
                           std::to_string(c.match) + c.noEntry + "\n";
        for (int row = 1; row <= 10; ++row) {
            const int i = c.top + row - 1;
            want += std::to_string(row) + (i == c.match ? "*\t" : "\t");
            if (i < 15) want += std::string(1, static_cast<char>('a' + i)) + "\t" + std::string(1, static_cast<char>('A' + i));
            else want += "\t";
            want += "\n";
        }
        EXPECT_EQ(r.out, want) << "key " << c.key;
    }

    // Rows past the end of a short dictionary are empty.
    WriteFile(path, "one\t\xFC" "ks\r\n");
    const RunResult r = RunTool({"lookup", path, "x"});
    EXPECT_EQ(r.out, "position 0\ntop 0\nmatch 1 (no entry for x)\n1\tone\t\xFC" "ks\n2\t\t\n3\t\t\n4\t\t\n5\t\t\n6\t\t\n7\t\t\n8\t\t\n9\t\t\n10\t\t\n");
}

// The suggestions for a word: base forms first, then near spellings, source
// TAB translation each; exit 1 without any.
TEST(Tool, Suggest) {
    TempDir dir;
    const std::string path = dir.File("d.wbt");
    WriteFile(path, "horse\thobune\r\nhouse\tmaja\r\nmouse\thiir\r\nreceive\tsaama\r\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
    } cases[] = {
        {{"houses"}, 0, "house\tmaja\nhorse\thobune\n"},
        {{"mice"}, 0, "mouse\thiir\n"},
        {{"recieve"}, 0, "receive\tsaama\n"},
        {{"mice", "--language", "Estonian"}, 1, ""},
        {{"xylophone"}, 1, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"suggest", path};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = RunTool(args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
    EXPECT_EQ(RunTool({"suggest", path}).status, 2);
}

// lookup and suggest with "-" answer every line of standard input as the
// single-word form answers that word, in turn, from one load: CR LF and LF
// lines, an empty line, a last line without its line end, and a word in the
// terminal's encoding.
TEST(Tool, LookupAndSuggestAnswerEachLineOfStandardInput) {
    TempDir dir;
    const std::string path = dir.File("d.wbt");
    WriteFile(path, "cr\xE8me\tcream\r\nhorse\thobune\r\nhouse\tmaja\r\nmouse\thiir\r\nreceive\tsaama\r\n");
    vadrel::test::RunOptions utf8;
    utf8.env = {"LC_ALL=C.UTF-8"};
    const std::vector<std::string> words = {"houses", "cr\xC3\xA8me", "", "zzz", "recieve", "xylophone"};
    const struct {
        const char* command;
        const char* separator;  // after each answer in the stream
        int status;             // of the stream: 0 when any word had an answer
    } commands[] = {{"lookup", "", 0}, {"suggest", "\n", 0}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.command);
        std::string expected;
        for (const std::string& w : words) {
            const RunResult one = vadrel::test::Tool({c.command, path, w}, utf8);
            expected += one.out + c.separator;
        }
        vadrel::test::RunOptions piped = utf8;
        piped.input = "houses\r\ncr\xC3\xA8me\n\nzzz\r\nrecieve\nxylophone";
        const RunResult all = vadrel::test::Tool({c.command, path, "-"}, piped);
        EXPECT_EQ(all.status, c.status) << all.err;
        EXPECT_EQ(all.out, expected);
    }
    // Nothing suggested for any word: 1, as for a single word.
    vadrel::test::RunOptions none = utf8;
    none.input = "xylophone\nqqq\n";
    const RunResult r = vadrel::test::Tool({"suggest", path, "-"}, none);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "\n\n");
}

// lookup answers a dictionary it has looked up before from the lookup
// cache, reading the file where it lies: the same output and messages as a
// load gives, on the first run and on later ones, for .wb (also with bytes
// after its last record) and .wbt (also with a line it refuses).
TEST(Tool, LookupFromTheCacheAnswersAsTheLoad) {
    TempDir dir, cacheHome;
    std::string text = "# sample\r\n";
    const std::vector<std::string> words = {"cr\xE8me", "Cr\xE8me", "horse", "house", "house", "mouse", "re-ceive",
                                            "receive", "zebra", "\xC4ra"};
    std::string sorted;
    for (const auto& w : words) sorted += w + "\n";
    vadrel::test::RunOptions sortInput;
    sortInput.input = sorted;
    const RunResult order = vadrel::test::Tool({"sort"}, sortInput);
    ASSERT_EQ(order.status, 0) << order.err;
    std::string binary;
    for (std::size_t k = 0, at = 0; at < order.out.size(); ++k) {
        const std::size_t end = order.out.find('\n', at);
        const std::string w = order.out.substr(at, end - at);
        text += "  " + w + "\tt" + std::to_string(k) + "\r\n";
        binary += Record(w, "t" + std::to_string(k));
        at = end + 1;
    }
    WriteFile(dir.File("plain.wbt"), text);
    WriteFile(dir.File("refused.wbt"), text + std::string("nul\0inside\tx\r\n"));
    WriteFile(dir.File("plain.wb"), binary);
    WriteFile(dir.File("tail.wb"), binary + "tail");
    vadrel::test::RunOptions cached, uncached;
    cached.env = {"XDG_CACHE_HOME=" + cacheHome.Path().string()};
    uncached.env = {"XDG_CACHE_HOME=relative", "HOME="};
    cached.input = uncached.input = "house\nHOUSE\n\ncreme\nre\nzzz\n\xC4\nh\tx\n";
    for (const char* name : {"plain.wbt", "refused.wbt", "plain.wb", "tail.wb"}) {
        SCOPED_TRACE(name);
        const std::vector<std::string> args = {"lookup", dir.File(name), "-", "--raw"};
        const RunResult loaded = vadrel::test::Tool(args, uncached);
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        for (int run = 0; run < 3; ++run) {
            const RunResult r = vadrel::test::Tool(args, cached);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, loaded.out) << "run " << run;
            EXPECT_EQ(r.err, loaded.err) << "run " << run;
        }
        EXPECT_EQ(vadrel::test::Tool({"lookup", dir.File(name), "house"}, cached).out,
                  vadrel::test::Tool({"lookup", dir.File(name), "house"}, uncached).out);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cacheHome.Path() / "vadrel"),
                            std::filesystem::directory_iterator()),
              4);
}

// lookup and search take their texts in the terminal's encoding and
// lookup prints its rows in it; --raw keeps the code page's bytes.
TEST(Tool, LookupAndSearchSpeakTheTerminalsEncoding) {
    TempDir dir;
    const std::string path = dir.File("d.wbt");
    WriteFile(path, "cr\xE8me\tcream\r\n\xE9l\xE8ve\tpupil\r\npupil\t\xE9l\xE8ve\r\n");
    vadrel::test::RunOptions utf8;
    utf8.env = {"LC_ALL=C.UTF-8"};
    vadrel::test::RunOptions latin;
    latin.env = {"LC_ALL=C"};
    // The ten rows of the whole dictionary, the marked one given, in UTF-8
    // or in the code page.
    auto rows = [](int marked, bool utf8) {
        const std::vector<std::string> entries =
            utf8 ? std::vector<std::string>{"cr\xC3\xA8me\tcream", "\xC3\xA9l\xC3\xA8ve\tpupil", "pupil\t\xC3\xA9l\xC3\xA8ve"}
                 : std::vector<std::string>{"cr\xE8me\tcream", "\xE9l\xE8ve\tpupil", "pupil\t\xE9l\xE8ve"};
        std::string out;
        for (int row = 1; row <= 10; ++row)
            out += std::to_string(row) + (row - 1 == marked ? "*\t" : "\t") +
                   (row <= 3 ? entries[static_cast<std::size_t>(row - 1)] : std::string("\t")) + "\n";
        return out;
    };
    const struct {
        const char* name;
        std::vector<std::string> args;
        const vadrel::test::RunOptions* options;
        int status;
        std::string out;
    } cases[] = {
        {"lookup, UTF-8 key", {"lookup", path, "\xC3\xA9l\xC3\xA8ve"}, &utf8, 0,
         "position 1\ntop 0\nmatch 1\n" + rows(1, true)},
        {"lookup --raw, code page key", {"lookup", path, "\xE9l\xE8ve", "--raw"}, &utf8, 0,
         "position 1\ntop 0\nmatch 1\n" + rows(1, false)},
        {"lookup in a code page terminal", {"lookup", path, "\xE9l\xE8ve"}, &latin, 0,
         "position 1\ntop 0\nmatch 1\n" + rows(1, false)},
        {"lookup, a missing key named in UTF-8", {"lookup", path, "\xC3\xA9t\xC3\xA9"}, &utf8, 0,
         "position 1\ntop 0\nmatch 2 (no entry for \xC3\xA9t\xC3\xA9)\n" + rows(2, true)},
        // The collation passes over "-", so "cr-" begins "crème".
        {"lookup, a typographic hyphen taken as \"-\"", {"lookup", path, "cr\xE2\x80\x90"}, &utf8, 0,
         "position 0\ntop 0\nmatch 0\n" + rows(0, true)},
        {"lookup, a character the code page cannot hold", {"lookup", path, "\xCA\x83"}, &utf8, 2, ""},
        {"search, UTF-8 pattern", {"search", path, "\xC3\xA9l\xC3\xA8ve", "--target"}, &utf8, 0, "2\n"},
        {"search --raw, code page pattern", {"search", path, "\xE9l\xE8ve", "--target", "--raw"}, &utf8, 0, "2\n"},
        {"search, UTF-8 source pattern", {"search", path, "cr\xC3\xA8*", "--source"}, &utf8, 0, "0\n"},
    };
    for (const auto& c : cases) {
        const RunResult r = vadrel::test::Tool(c.args, *c.options);
        EXPECT_EQ(r.status, c.status) << c.name << r.err;
        if (c.status == 0) {
            EXPECT_EQ(r.out, c.out) << c.name;
        }
    }
}

// A word whose entries do not stand together (another word the collation
// takes for equal lies between them) is suggested once.
TEST(Tool, SuggestionsNameEachWordOnce) {
    TempDir dir;
    const std::string tsv = dir.File("d.tsv"), path = dir.File("d.wbt");
    WriteFile(tsv, "hand-held\tHand-\nhandheld\tHand\nhand-held\ttragbar\nhandheld\ttragbar\n");
    ASSERT_EQ(RunTool({"import-tsv", tsv, "-o", path}).status, 0);
    const RunResult r = RunTool({"suggest", path, "ghandheld"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "hand-held\tHand-\nhandheld\tHand\n");
}

// ---------------------------------------------------------------- sample

TEST(Sample, DictionaryIsSane) {
    const std::string folder = std::string(VADREL_SOURCE_DIR) + "/sample";
    const std::string path = folder + "/en_et.wbt";
    ASSERT_TRUE(FileExists(path));
    EXPECT_TRUE(FileExists(folder + "/en_et.ini"));
    // The program opens the one .wbt file when there is no .wb file.
    EXPECT_FALSE(FileExists(folder + "/en_et.wb"));

    MainState s;
    ReadTextDictionary(s, path);
    s.LastIndex = s.entries.Count() - 1;
    EXPECT_GT(s.entries.Count(), 300);
    EXPECT_EQ(s.DefinedCount, s.entries.Count());  // every entry is translated

    // Every line is a comment or source TAB destination, within the widths
    // the rows show, and CR LF ended.
    const std::string text = ReadFile(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    std::size_t start = 0, entries = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        EXPECT_EQ(line.find('\n'), std::string::npos);
        if (line[0] == '#') continue;
        ++entries;
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        EXPECT_GT(tab, 0u) << line;
        EXPECT_LE(tab, EntryRecord::kSourceWidth) << line;
        EXPECT_GT(line.size() - tab - 1, 0u) << line;
        EXPECT_LE(line.size() - tab - 1, EntryRecord::kDestinationWidth) << line;
        EXPECT_EQ(line.find('\t', tab + 1), std::string::npos) << line;
        EXPECT_EQ(TrimControl(line), line) << line;
    }
    EXPECT_EQ(static_cast<int32_t>(entries), s.entries.Count());

    // The file is in collation order, each source once, so it loads without
    // searching and every word can be found.
    for (int32_t i = 1; i < s.entries.Count(); ++i)
        EXPECT_LT(s.entries.Compare(s.entries.Get(i - 1), s.entries.Get(i)), 0) << s.entries.Get(i);
    struct Probe {
        const char* source;
        const char* destination;
    } probes[] = {{"house", "maja"}, {"apple", "\xF5un"}, {"night", "\xF6\xF6"}, {"shampoo", "\x9A" "ampoon"}};
    for (const Probe& p : probes) {
        const int32_t at = FindPosition(s, std::string(p.source) + "\t");
        EXPECT_EQ(GetRecord(s, at), (EntryRecord{p.source, p.destination})) << p.source;
    }
}

TEST(Sample, LookupThroughTheTool) {
    const std::string path = std::string(VADREL_SOURCE_DIR) + "/sample/en_et.wbt";
    const RunResult r = RunTool({"lookup", path, "house"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\n1*\thouse\tmaja\n"), std::string::npos) << r.out;
}

TEST(Tool, LossyTextWritesAreListedAndExitWithThree) {
    TempDir dir;
    const std::string wb = dir.File("d.wb");
    WriteFile(wb, Record("apple", "\xF5un") + Record("#hash", "comment") + Record("cr", "a\rb") + Record("zebra", "sebra"));
    RunResult r = RunTool({"convert", wb, dir.File("out.wbt"), "--verbose"});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("2 entries"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("  not kept by the text format: 2\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("#hash\\tcomment"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cr\\ta\\x0Db"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("apple"), std::string::npos) << r.err;
    EXPECT_TRUE(FileExists(dir.File("out.wbt"))) << "the file is still written";

    WriteFile(dir.File("update.txt"), "new\tuus\r\n");
    r = RunTool({"merge", wb, dir.File("update.txt"), "-o", dir.File("merged.wbt")});
    EXPECT_EQ(r.status, 3) << r.err;
    r = RunTool({"merge", wb, dir.File("update.txt"), "-o", dir.File("merged.wb")});
    EXPECT_EQ(r.status, 0) << r.err;
    r = RunTool({"convert", dir.File("merged.wb"), dir.File("clean.wbt")});
    EXPECT_EQ(r.status, 3) << "the binary file kept them";
    WriteFile(dir.File("plain.wb"), Record("apple", "\xF5un"));
    r = RunTool({"convert", dir.File("plain.wb"), dir.File("plain.wbt")});
    EXPECT_EQ(r.status, 0) << r.err;
}

// A .wb holds 31 bytes of a source and 53 of a destination, a .wbt 32 and
// 52: what does not fit is cut, and every cut is counted, listed with
// --verbose and written with --rejects.
TEST(Tool, ConvertCountsWhatTheBinaryFormatCuts) {
    TempDir dir;
    const std::string wbt = dir.File("d.wbt"), rejects = dir.File("rejects.txt");
    const std::string longSource(32, 'a');
    WriteFile(wbt, longSource + "\tpikk\r\nshort\tl\xFChike\r\n");
    RunResult r = RunTool({"convert", wbt, dir.File("d.wb"), "--rejects", rejects});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("1 entry of"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("  source cut: 1\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("entry 0:"), std::string::npos) << "listed only with --verbose: " << r.err;
    EXPECT_EQ(ReadFile(rejects), "source cut\t" + longSource + "\tpikk\tentry 0 has a source of 32 characters, cut to 31\n");
    r = RunTool({"convert", wbt, dir.File("d.wb"), "--verbose"});
    EXPECT_NE(r.err.find("entry 0: " + longSource + "\\tpikk: has a source of 32"), std::string::npos) << r.err;
    WriteFile(wbt, "short\tl\xFChike\r\n");
    r = RunTool({"convert", wbt, dir.File("d.wb"), "--rejects", rejects});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(rejects), "");
}
