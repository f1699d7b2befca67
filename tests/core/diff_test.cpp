/*
 * Runs the tool's maintainer commands on files made in a scratch directory and judges them by exit
 * status and by what they print or write. The central test makes a random OLD and NEW, lets diff
 * write an update, merges that into OLD and compares the result with NEW. The others pin down
 * which entries an update cannot carry, how the next update number is found, and the statuses: 0
 * for success, 1 for a file or folder that cannot be used, 2 for bad usage, 3 for a result with
 * something left to look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/MainState.h"
#include "dictionary/UpdateNames.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::Tool;
using vadrel::test::WriteFile;

namespace {

using Bag = std::map<std::string, int>;

// Counts entries instead of listing them, so two dictionaries compare equal whatever their order,
// while a lost or doubled entry still shows.
Bag ReadBag(const std::string& path) {
    MainState s;
    ReadDictionaryByExtension(s, path);
    Bag b;
    for (int32_t i = 0; i < s.entries.Count(); ++i) ++b[s.entries.Get(i)];
    return b;
}

std::string Lines(const std::vector<std::string>& entries) {
    std::string out;
    for (const auto& e : entries) out += e + "\r\n";
    return out;
}

// The first character comes from eleven plain letters, so a word never starts with a space, hyphen
// or quote, and the loop that strips trailing spaces stops there at the latest. Stripping can
// leave the word shorter than len.
std::string RandomWord(std::mt19937& rng, std::size_t maxLen) {
    static const std::string letters = "abcdefghijklmnoprstuvz\xF5\xE4\xF6\xFC\xDE-' ";
    std::string w(1, "abcdeghkmst"[rng() % 11]);
    const std::size_t len = 1 + rng() % maxLen;
    while (w.size() < len) w += letters[rng() % letters.size()];
    while (w.back() == ' ') w.pop_back();
    return w;
}

}  // namespace

// OLD and NEW differ by edited translations, renamed words, new words and
// deleted words; the update that diff writes, merged into OLD with policy 1
// by the merge command, must give NEW's entries plus only the deleted ones,
// which diff lists on standard error.
TEST(Diff, UpdateMergedIntoOldGivesNew) {
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        std::set<std::string> sources;
        while (sources.size() < 400) sources.insert(RandomWord(rng, 20));
        std::vector<std::string> oldEntries, newEntries, deleted;
        // Holds the old sources and the new words made so far. A fresh word that met one of them
        // would be a second translation of the same source, which an update cannot carry.
        std::set<std::string> used = sources;
        for (const std::string& s : sources) {
            const std::string e = s + "\t" + RandomWord(rng, 40);
            oldEntries.push_back(e);
            // Values 0 to 3 change something and 4 to 7 keep the entry, so about half of the 400
            // entries stay as they are.
            switch (rng() % 8) {
                case 0:
                    // At most 50 characters, below the 53 at which the next test expects an entry
                    // to be refused.
                    newEntries.push_back(s + "\t" + RandomWord(rng, 50));  // translation changed
                    break;
                case 1:
                    deleted.push_back(e);
                    break;
                case 2: {
                    std::string fresh;
                    do fresh = RandomWord(rng, 30);
                    while (!used.insert(fresh).second);
                    newEntries.push_back(fresh + "\t" + RandomWord(rng, 10));  // new word
                    newEntries.push_back(e);
                    break;
                }
                case 3:
                    // The tab stays, so this is an entry with an empty translation and not a
                    // deleted word; the update has to carry it.
                    newEntries.push_back(s + "\t");  // translation taken away
                    break;
                default:
                    newEntries.push_back(e);
            }
        }
        TempDir dir;
        const std::string oldPath = dir.File("old.wbt"), newPath = dir.File("new.wbt"), update = dir.File("en_et.3"),
                          merged = dir.File("merged.wb");
        WriteFile(oldPath, Lines(oldEntries));
        WriteFile(newPath, Lines(newEntries));

        const auto d = Tool({"diff", oldPath, newPath, "-o", update});
        ASSERT_EQ(d.status, 0) << d.err;
        const auto m = Tool({"merge", oldPath, update, "--policy", "1", "-o", merged});
        ASSERT_EQ(m.status, 0) << m.err;

        Bag expected = ReadBag(newPath);
        for (const std::string& e : deleted) {
            ++expected[e];
            const std::string listed = "deleted in NEW, stays after the update: \"" + e.substr(0, e.find('\t')) +
                                       "\" = \"" + e.substr(e.find('\t') + 1) + "\"\n";
            EXPECT_NE(d.err.find(listed), std::string::npos) << listed;
        }
        EXPECT_EQ(ReadBag(merged), expected) << "seed " << seed;
        // Only what changed travels.
        const std::string written = ReadFile(update);
        // Changed, emptied and new words are about three in eight, some 150 lines for 400 entries,
        // which stays under the limit of about 200. An update that repeated the whole of NEW would
        // go over it.
        EXPECT_LT(std::count(written.begin(), written.end(), '\n'), static_cast<long>(newEntries.size() / 2));
    }
}

TEST(Diff, EntriesAnUpdateCannotCarryAreListed) {
    struct Case {
        const char* name;
        std::vector<std::string> oldEntries, newEntries;
        // Looked for with its line end anywhere in standard error, so other lines there do not
        // fail the case. Where two translations share a source, the case names the first of them.
        std::string notCarried;  // as listed
    } cases[] = {
        {"two new translations of one source", {"a\tx"}, {"a\tx", "go\trun", "go\twalk"}, "\"go\" = \"run\""},
        // The merge replaces the first "go" it meets.
        {"a second translation added to a word", {"go\trun"}, {"go\trun", "go\twalk"}, "\"go\" = \"run\""},
        {"a source that reads as a comment", {"a\tx"}, {"a\tx", "#x\ty"}, "\"#x\" = \"y\""},
        {"a destination of 53 characters",
         {"a\tx"},
         {"a\tx", "b\t" + std::string(53, 'd')},
         "\"b\" = \"" + std::string(53, 'd') + "\""},
        {"identical entries twice", {"a\tx"}, {"a\tx", "b\ty", "b\ty"}, "\"b\" = \"y\""},
        {"a variant of an existing word changes",
         {"go\trun", "go\twalk"},
         {"go\trun", "go\tstroll"},
         "\"go\" = \"run\""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        MainState o, n;
        for (const auto& e : c.oldEntries) o.entries.Add(e);
        for (const auto& e : c.newEntries) n.entries.Add(e);
        WriteBinaryDictionary(o, dir.File("old.wb"));
        WriteBinaryDictionary(n, dir.File("new.wb"));
        const auto d = Tool({"diff", dir.File("old.wb"), dir.File("new.wb")});
        // Status 3 means that diff ran but its update leaves entries of NEW out. Deleted entries
        // alone still give 0, as the random test expects.
        EXPECT_EQ(d.status, 3) << c.name << d.err;
        EXPECT_NE(d.err.find("not carried by the update as it is: " + c.notCarried + "\n"), std::string::npos)
            << c.name << "\n"
            << d.err;
    }
}

TEST(Diff, UsageAndFileErrors) {
    TempDir dir;
    WriteFile(dir.File("a.wbt"), "a\tb\r\n");
    EXPECT_EQ(Tool({"diff", dir.File("a.wbt")}).status, 2);
    // Neither a.txt nor none.wbt below exists, yet this one is bad usage: the extension counts
    // before the missing file does.
    EXPECT_EQ(Tool({"diff", dir.File("a.wbt"), dir.File("a.txt")}).status, 2);
    EXPECT_EQ(Tool({"diff", dir.File("a.wbt"), dir.File("none.wbt")}).status, 1);
    EXPECT_EQ(Tool({"diff", dir.File("a.wbt"), dir.File("a.wbt"), "-o", dir.File("no/such/dir/u")}).status, 1);
    const auto same = Tool({"diff", dir.File("a.wbt"), dir.File("a.wbt")});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
}

// With 1 and 2 taken the answer is 3: the names ending in .03, .0, .usr and .2.bak do not count as
// updates. With 1 and 3 the free number is 2, and status 3 points out the gap. A number too large
// for 32 bits is passed over, so the answer is 1.
TEST(NextUpdate, FirstFreeNumber) {
    struct Case {
        std::vector<std::string> files;
        std::string out;
        int status;
    } cases[] = {
        {{}, "en_et.1\n", 0},
        {{"en_et.1", "en_et.2", "en_et.usr", "en_et.2.bak", "en_et.03", "en_et.0", "fr_et.3", "en_et"}, "en_et.3\n", 0},
        {{"en_et.1", "en_et.3"}, "en_et.2\n", 3},
        {{"en_et.99999999999"}, "en_et.1\n", 0},
    };
    for (const Case& c : cases) {
        TempDir dir;
        for (const auto& f : c.files) WriteFile(dir.File(f), "");
        const auto r = Tool({"next-update", "en_et", dir.Path().string()});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status) << r.err;
    }
    TempDir dir;
    EXPECT_EQ(Tool({"next-update", "en_et", dir.File("missing")}).status, 1);
    // A base name with a path in it is bad usage, while a folder that is not there is a file
    // error.
    EXPECT_EQ(Tool({"next-update", "../en_et", dir.Path().string()}).status, 2);
    EXPECT_EQ(Tool({"next-update", "en_et"}).status, 2);
}

TEST(MaintainerCommands, HelpAndBadUsage) {
    const std::vector<std::vector<std::string>> commands = {
        {"journal", "show"}, {"journal", "apply"}, {"diff"}, {"next-update"}, {"import-tsv"}, {"import-dictd"},
        {"import-stardict"}, {"export-stardict"},
    };
    for (const auto& c : commands) {
        auto help = c;
        help.push_back("--help");
        const auto r = Tool(help);
        EXPECT_EQ(r.status, 0) << c[0];
        // The output must begin with the usage line. Just the first word of the command is
        // compared, so both journal commands may share one usage text.
        EXPECT_EQ(r.out.rfind("usage: vadrel-tool " + c[0], 0), 0u) << r.out;
        auto bad = c;
        bad.push_back("--no-such-option");
        EXPECT_EQ(Tool(bad).status, 2) << c[0];
    }
}
