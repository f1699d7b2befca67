// Tests of the maintainers' diff, next-update and their tool commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "exchange/DictionaryDiff.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/MainState.h"
#include "merge/Merge.h"
#include "exchange/UpdateNames.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::Tool;
using vadrel::test::WriteFile;

namespace {

using Bag = std::map<std::string, int>;

// Counts equal entries instead of merging them, so a lost or doubled duplicate shows up in a
// comparison, while the order of entries does not matter.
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

// The first letter comes from a short list without space, quote or "#", so a word never reads as a
// comment and the trimming of trailing spaces always stops before the word is empty. maxLen must
// be at least 1, since it is the divisor of the remainder.
std::string RandomWord(std::mt19937& rng, std::size_t maxLen) {
    static const std::string letters = "abcdefghijklmnoprstuvz\xF5\xE4\xF6\xFC\xDE-' ";
    std::string w(1, "abcdeghkmst"[rng() % 11]);
    const std::size_t len = 1 + rng() % maxLen;
    while (w.size() < len) w += letters[rng() % letters.size()];
    while (w.back() == ' ') w.pop_back();
    return w;
}

// Reads a dictionary as the tool does.
void Load(MainState& s, const std::string& path) {
    ReadDictionaryByExtension(s, path);
    // The last valid index is set by hand after reading; a dictionary with no entries gets -1.
    s.LastIndex = s.entries.Count() - 1;
}

Bag BagOf(const std::vector<std::string>& entries) {
    Bag b;
    for (const auto& e : entries) ++b[e];
    return b;
}

// a less b, as bags.
Bag Less(Bag a, const Bag& b) {
    // Entries found only in b are ignored, so the result never gains a key that a did not have.
    for (const auto& [e, n] : b)
        if (auto it = a.find(e); it != a.end()) it->second -= n;
    // Counts that fell to zero or below are dropped, so that an empty result means nothing is left
    // over and can be compared with Bag{}. For example, two of x less one of x leaves one, and
    // less three leaves no key at all.
    std::erase_if(a, [](const auto& kv) { return kv.second <= 0; });
    return a;
}

// A dictionary where about half the words have two to four translations,
// and a copy of it after 1,000 random edits: translations changed, added
// to a word, deleted, new words.
struct EditedDictionary {
    std::vector<std::string> before, after;
};

// The generator is seeded only from the argument, so a failing seed gives the same two lists
// again.
EditedDictionary EditRandomly(unsigned seed) {
    std::mt19937 rng(seed);
    EditedDictionary d;
    std::set<std::string> words;
    while (words.size() < 2000) words.insert(RandomWord(rng, 20));
    for (const std::string& w : words) {
        // Half the words get one translation; the others get 2 plus 0 to 2 more. Words with
        // several translations are the ones where an update can hit the wrong entry.
        const int translations = rng() % 2 == 0 ? 1 : 2 + static_cast<int>(rng() % 3);
        for (int k = 0; k < translations; ++k) d.before.push_back(w + "\t" + RandomWord(rng, 40));
    }
    d.after = d.before;
    for (int edit = 0; edit < 1000; ++edit) {
        // The list cannot run empty: it starts with at least 2000 entries, and each of the 1000
        // edits removes at most one.
        std::string& some = d.after[rng() % d.after.size()];
        // The word is copied out before the switch because push_back may move the vector's storage
        // and leave the reference dangling.
        const std::string word = some.substr(0, some.find('\t'));
        switch (rng() % 4) {
            case 0: some = word + "\t" + RandomWord(rng, 40); break;
            case 1: d.after.push_back(word + "\t" + RandomWord(rng, 40)); break;
            // The index is recovered from the element's address, which holds because nothing has
            // changed the vector since the reference was taken.
            case 2: d.after.erase(d.after.begin() + (&some - d.after.data())); break;
            default: {
                std::string fresh;
                // Words are never taken out of the set, so a fresh word differs from the deleted
                // ones too and cannot bring one back by chance.
                do fresh = RandomWord(rng, 20);
                while (!words.insert(fresh).second);
                d.after.push_back(fresh + "\t" + RandomWord(rng, 40));
            }
        }
    }
    return d;
}

}  // namespace

// Merging an update replaces the first translation of its word that it
// meets: the plain diff names every untouched entry that will be
// overwritten, and the append-only diff leaves those words out and lists
// them, so that its update, merged as a published update is merged, keeps
// every entry that NEW kept.
TEST(Diff, AppendOnlyUpdateOverwritesNoUntouchedEntry) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        const EditedDictionary edited = EditRandomly(seed);
        TempDir dir;
        WriteFile(dir.File("old.wbt"), Lines(edited.before));
        WriteFile(dir.File("new.wbt"), Lines(edited.after));
        MainState newDict;
        Load(newDict, dir.File("new.wbt"));
        const Bag before = ReadBag(dir.File("old.wbt")), after = ReadBag(dir.File("new.wbt"));
        // Taking away what OLD has beyond NEW leaves the entries common to both, with the smaller
        // count. If OLD has an entry twice and NEW once, one copy counts as untouched.
        const Bag untouched = Less(before, Less(before, after));

        // The update merged into OLD as the exchange merges a fetched file.
        const auto merge = [&](const std::string& update) {
            WriteFile(dir.File("en_et.1"), update);
            MainState s;
            // Each call starts from OLD as read from disk, so the plain and the append-only merges
            // do not build on each other.
            Load(s, dir.File("old.wbt"));
            s.UpdatePolicy = 1;
            ImportFile(s, dir.File("en_et.1"));
            Bag b;
            for (int32_t i = 0; i < s.entries.Count(); ++i) ++b[s.entries.Get(i)];
            return b;
        };

        MainState plainOld;
        Load(plainOld, dir.File("old.wbt"));
        const DictionaryDiff plain = DiffDictionaries(plainOld, newDict);
        // These are the entries that both dictionaries hold but the merge destroyed, found by
        // really merging and not by asking the diff.
        const Bag lost = Less(untouched, merge(plain.update));
        ASSERT_FALSE(lost.empty()) << "the edits overwrite nothing: the test proves nothing";
        Bag named;
        // Each reported overwrite must name at least one update line as its cause, and each such
        // line must have the same word as the entry it replaces.
        for (const Overwrite& o : plain.overwritten) {
            ++named[o.entry];
            const std::string word = o.entry.substr(0, o.entry.find('\t'));
            ASSERT_FALSE(o.by.empty());
            for (const std::string& line : o.by) EXPECT_EQ(line.substr(0, line.find('\t')), word);
        }
        // Equality works in both directions: no lost entry goes unreported, and no entry is
        // reported that in fact survives. Counts are compared as well.
        EXPECT_EQ(named, lost);

        MainState appendOld;
        Load(appendOld, dir.File("old.wbt"));
        const DictionaryDiff appendOnly = DiffDictionaries(appendOld, newDict, true);
        EXPECT_TRUE(appendOnly.overwritten.empty());
        // The plain update is known to overwrite something for this seed, so an empty list here
        // would mean that lines were dropped without a word.
        ASSERT_FALSE(appendOnly.leftOut.empty());
        const Bag result = merge(appendOnly.update);
        EXPECT_EQ(Less(untouched, result), Bag{});
        // What NEW has and the update does not bring is listed, left out
        // or not carried.
        Bag listed = BagOf(appendOnly.leftOut);
        for (const auto& [e, n] : BagOf(appendOnly.notCarried)) listed[e] += n;
        // Whatever NEW has and the merged result lacks must be covered by the two lists, copy for
        // copy.
        EXPECT_EQ(Less(Less(after, result), listed), Bag{});
        // Every left-out line belongs to a word whose untouched translation
        // the plain update overwrote.
        std::set<std::string> overwrittenWords;
        // Only the words are collected, since a left-out line carries the new translation and not
        // the one it would have replaced.
        for (const Overwrite& o : plain.overwritten) overwrittenWords.insert(o.entry.substr(0, o.entry.find('\t')));
        for (const std::string& line : appendOnly.leftOut)
            EXPECT_TRUE(overwrittenWords.count(line.substr(0, line.find('\t')))) << line;
        // The two lists together have as many lines as the plain update, so leaving lines out
        // neither loses nor adds any.
        EXPECT_EQ(appendOnly.lines.size() + appendOnly.leftOut.size(), plain.lines.size());
    }
}

// The tool names what it overwrites, and --append-only what it leaves out.
TEST(Diff, ToolNamesOverwritesAndLeavesThemOutOnRequest) {
    TempDir dir;
    WriteFile(dir.File("old.wbt"), "go\trun\r\ngo\twalk\r\nsee\tlook\r\n");
    WriteFile(dir.File("new.wbt"), "go\trun\r\ngo\twalk\r\ngo\tstroll\r\nsee\twatch\r\n");
    // Merging "go = stroll" would replace "run", the first "go" in OLD, though NEW keeps it, so
    // the status is 3. Replacing "look" by "watch" is the intended change and is not reported as
    // an overwrite.
    const auto plain = Tool({"diff", dir.File("old.wbt"), dir.File("new.wbt")});
    EXPECT_EQ(plain.status, 3) << plain.err;
    EXPECT_EQ(plain.out, "go\tstroll\r\nsee\twatch\r\n");
    EXPECT_NE(plain.err.find("overwritten by the update, though NEW keeps it: \"go\" = \"run\" (by \"go\" = "
                             "\"stroll\")\n"),
              std::string::npos)
        << plain.err;

    // Leaving "stroll" out protects "run", so neither the overwrite message nor the not-carried
    // message may appear. The status is still 3, because the update does not bring everything NEW
    // has.
    const auto appendOnly = Tool({"diff", dir.File("old.wbt"), dir.File("new.wbt"), "--append-only", "-o",
                                  dir.File("update.txt")});
    EXPECT_EQ(appendOnly.status, 3) << appendOnly.err;
    EXPECT_EQ(ReadFile(dir.File("update.txt")), "see\twatch\r\n");
    EXPECT_NE(appendOnly.err.find("left out of the update, it would overwrite another translation: \"go\" = "
                                  "\"stroll\"\n"),
              std::string::npos)
        << appendOnly.err;
    EXPECT_EQ(appendOnly.err.find("overwritten"), std::string::npos) << appendOnly.err;
    EXPECT_EQ(appendOnly.err.find("not carried by"), std::string::npos) << appendOnly.err;
}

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
        // Starting from all the sources keeps a new word from matching one that the loop has not
        // reached yet.
        std::set<std::string> used = sources;
        // Every source has exactly one entry in OLD, so a merge that replaces the first match
        // always meets the right one, and NEW can be reproduced in full.
        for (const std::string& s : sources) {
            const std::string e = s + "\t" + RandomWord(rng, 40);
            oldEntries.push_back(e);
            // Four of the eight values leave the entry as it is; the other four each make one kind
            // of change.
            switch (rng() % 8) {
                case 0:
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
                    // An empty translation is a change like others: the update has to carry the
                    // line with nothing after its tab.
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

        // Deletions are listed on standard error but do not raise the status, which stays 0 when
        // everything in NEW is carried.
        const auto d = Tool({"diff", oldPath, newPath, "-o", update});
        ASSERT_EQ(d.status, 0) << d.err;
        const auto m = Tool({"merge", oldPath, update, "--policy", "1", "-o", merged});
        ASSERT_EQ(m.status, 0) << m.err;

        // An update has no way to remove an entry, so the deleted ones are added back to what NEW
        // holds.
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
        // Three of the eight choices write one line each, so about 150 lines are expected for 400
        // sources, against a limit near 200. An update that copied the whole of NEW would fail
        // here.
        EXPECT_LT(std::count(written.begin(), written.end(), '\n'), static_cast<long>(newEntries.size() / 2));
    }
}

// In the last case the update's "go = stroll" replaces "run" and leaves "walk" in place, so the
// entry reported is "run", which NEW has and the result lacks, and not the new translation.
TEST(Diff, EntriesAnUpdateCannotCarryAreListed) {
    struct Case {
        const char* name;
        std::vector<std::string> oldEntries, newEntries;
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
        // Entries go straight into memory and out as binary files, so "#x" reaches the diff as an
        // entry without first passing through a text file where it would read as a comment.
        for (const auto& e : c.oldEntries) o.entries.Add(e);
        for (const auto& e : c.newEntries) n.entries.Add(e);
        WriteBinaryDictionary(o, dir.File("old.wb"));
        WriteBinaryDictionary(n, dir.File("new.wb"));
        const auto d = Tool({"diff", dir.File("old.wb"), dir.File("new.wb")});
        EXPECT_EQ(d.status, 3) << c.name << d.err;
        EXPECT_NE(d.err.find("not carried by the update as it is: " + c.notCarried + "\n"), std::string::npos)
            << c.name << "\n"
            << d.err;
    }
}

// Status 2 stands for a wrong command line and 1 for a file that cannot be read or written. The
// .txt argument does not exist either, yet gives 2, so its extension is judged before the file is
// opened.
TEST(Diff, UsageAndFileErrors) {
    TempDir dir;
    WriteFile(dir.File("a.wbt"), "a\tb\r\n");
    EXPECT_EQ(Tool({"diff", dir.File("a.wbt")}).status, 2);
    EXPECT_EQ(Tool({"diff", dir.File("a.wbt"), dir.File("a.txt")}).status, 2);
    EXPECT_EQ(Tool({"diff", dir.File("a.wbt"), dir.File("none.wbt")}).status, 1);
    EXPECT_EQ(Tool({"diff", dir.File("a.wbt"), dir.File("a.wbt"), "-o", dir.File("no/such/dir/u")}).status, 1);
    const auto same = Tool({"diff", dir.File("a.wbt"), dir.File("a.wbt")});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
}

// Only a plain positive number after the name counts: suffixes such as 03, 0, usr and 2.bak are
// passed over, as is a number too large for 32 bits. A gap is still answered with the first free
// number, 2 when 1 and 3 exist, but with status 3 as a warning.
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
        // The files are empty because only their names matter to the numbering.
        for (const auto& f : c.files) WriteFile(dir.File(f), "");
        const auto r = Tool({"next-update", "en_et", dir.Path().string()});
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, c.status) << r.err;
    }
    TempDir dir;
    EXPECT_EQ(Tool({"next-update", "en_et", dir.File("missing")}).status, 1);
    // A name with a path in it is refused as bad usage, while the missing directory above is a
    // file error.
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
        // Only the first word of a command is checked in the usage line, so both journal commands
        // may share one text. Searching backwards from position 0 makes this a test of the
        // beginning of the output.
        EXPECT_EQ(r.out.rfind("usage: vadrel-tool " + c[0], 0), 0u) << r.out;
        auto bad = c;
        bad.push_back("--no-such-option");
        EXPECT_EQ(Tool(bad).status, 2) << c[0];
    }
}
