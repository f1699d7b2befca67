// Tests of the search: pattern matching, the matcher and the search pass.

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "MatchReference.h"
#include "TestUtil.h"
#include "dictionary/Entries.h"
#include "dictionary/MainState.h"
#include "dictionary/Search.h"

using namespace vadrel;

namespace {

// Checks the matching rules first and the search pass built on them second. Match texts travel in
// a MainState: SearchSubject and SearchPattern hold the two sides of one comparison, while
// entries, LastIndex, TopIndex and ExactWords steer a pass over the list. Tables with hand-written
// answers fix the rules, and exhaustive or random inputs then compare the matchers with the
// functions in MatchReference.h. The SearchScan tests load a small list, search it and read the
// hit from TopIndex. The SearchTool tests run the command-line tool on files in a temporary
// directory.
bool Match(const std::string& subject, const std::string& pattern) {
    MainState s;
    s.SearchSubject = subject;
    s.SearchPattern = pattern;
    return WildcardMatch(s, 1, 1);
}

// Builds every string over alphabet of up to maxLen characters, the empty one first. The vector is
// result and work queue at once: each string shorter than maxLen appends its one-character
// extensions, which the loop reaches later. "ab" with 4 gives 1 + 2 + 4 + 8 + 16 = 31 strings.
void AllStrings(const std::string& alphabet, std::size_t maxLen, std::vector<std::string>& out) {
    out.assign(1, "");
    // Goes by index and reads size() afresh each round, because the push_back below grows the
    // vector and may move its storage, which would invalidate iterators.
    for (std::size_t k = 0; k < out.size(); ++k) {
        if (out[k].size() == maxLen) continue;
        for (char c : alphabet) out.push_back(out[k] + c);
    }
}

// len characters drawn from pool.
std::string RandomText(std::mt19937& rng, const char* pool, std::size_t len) {
    std::string t;
    // A character repeated in the pool is drawn more often: "aab" gives "a" about two times in
    // three. The pool must not be empty, or the remainder would be taken by zero.
    for (std::size_t k = 0; k < len; ++k) t += pool[rng() % std::strlen(pool)];
    return t;
}

}  // namespace

// The pattern has to cover the whole subject: "a*b" takes "axxb" but not "axxbc". A "*" stands for
// any run of characters, the empty one included, "_" for exactly one character, and letter case
// counts.
TEST(WildcardMatch, Table) {
    struct Case {
        const char* subject;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"", "*", true},         {"abc", "*", true},        {"", "", true},
        {"a", "", false},        {"", "_", false},          {"abc", "a_c", true},
        {"abbc", "a_c", false},  {"cab", "*ab", true},      {"ab", "*ab", true},
        {"abc", "*ab", false},   {"house", "ho_se", true},  {"horse", "ho_se", true},
        {"hose", "ho_se", false}, {"house", "hou*", true},  {"hou", "hou*", true},
        {"ho", "hou*", false},   {"axxb", "a*b", true},     {"ab", "a*b", true},
        {"axxbc", "a*b", false}, {"abc", "A*", false},      {"\xF5un", "_un", true},
        {"a*b", "a*b", true},    {"a", "a*_", false},       {"ab", "a*_", true},
        // A run of "*" left uncollapsed cannot end a used-up subject.
        {"", "**", false},       {"a", "a**", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Match(c.subject, c.pattern), c.expected) << c.subject << " ~ " << c.pattern;
}

TEST(WildcardMatch, EmptyPatternFromAnyPosition) {
    MainState s;
    for (const std::string subject : {"", "a", "ab"}) {
        s.SearchSubject = subject;
        s.SearchPattern.clear();
        const int n = static_cast<int>(subject.size());
        // Positions count from 1, so i = n + 1 means the subject is used up. For "ab" the match
        // succeeds at i = 3 and 4 with j = 1 or 2, and fails at j = 0 whatever i is. The loops
        // step outside the texts at both ends on purpose.
        for (int i = 0; i <= n + 2; ++i)
            for (int j = 0; j <= 2; ++j)
                EXPECT_EQ(WildcardMatch(s, i, j), i > n && j > 0) << '"' << subject << "\" at " << i << "," << j;
    }
}

// Compares all 31 subjects with all 341 patterns of up to four characters, and from every starting
// position, so that a disagreement in the middle of a text shows up as well as one in a whole
// match.
TEST(WildcardMatch, AgreesWithBacktrackingEverywhere) {
    std::vector<std::string> subjects, patterns;
    AllStrings("ab", 4, subjects);
    AllStrings("ab*_", 4, patterns);
    MainState s;
    for (const auto& subj : subjects) {
        for (const auto& pat : patterns) {
            s.SearchSubject = subj;
            s.SearchPattern = pat;
            // size + 1 is the position just after the last character; size + 2 goes one further,
            // to check that starting beyond the end gives the reference's answer too.
            for (int i = 1; i <= static_cast<int>(subj.size()) + 2; ++i)
                for (int j = 1; j <= static_cast<int>(pat.size()) + 2; ++j)
                    ASSERT_EQ(WildcardMatch(s, i, j), reference::WildcardMatch(subj, pat, i, j))
                        << subj << " ~ " << pat << " at " << i << "," << j;
        }
    }
}

// The subject has no "b", so the first match must fail, but plain backtracking would find that out
// only after trying the ways to pick 26 of 52 "a"s, about 5 * 10^14. The second subject needs 26
// of its 51 "a"s and ends in the "b". The test is as much about finishing as about the answers.
TEST(WildcardMatch, ManyStarsOnALongSubjectStillAnswer) {
    std::string pattern;
    for (int k = 0; k < 26; ++k) pattern += "*a";
    pattern += "*b";
    EXPECT_FALSE(Match(std::string(52, 'a'), pattern));
    EXPECT_TRUE(Match(std::string(51, 'a') + "b", pattern));
}

TEST(SearchMatcher, AgreesWithTheDefinitionsEverywhere) {
    // The matcher of a whole pass (length bound, plain-character needle,
    // star runs rewritten) against the recursion and the word test, on
    // every small subject and pattern, star runs and the empty pattern
    // included.
    std::vector<std::string> subjects, patterns;
    AllStrings("ab ", 4, subjects);
    AllStrings("ab*_ ", 4, patterns);
    for (const auto& pat : patterns) {
        // One matcher serves all subjects of a pattern, as it would in a pass. It gets the pattern
        // as generated, without PreparePattern, so it has to give the recursion's answers for runs
        // such as "**" by itself.
        const SearchMatcher wild(pat, false), exact(pat, true);
        MainState s;
        s.SearchPattern = pat;
        for (const auto& subj : subjects) {
            s.SearchSubject = subj;
            ASSERT_EQ(wild.Matches(subj), reference::WildcardMatch(subj, pat)) << subj << " ~ " << pat;
            ASSERT_EQ(exact.Matches(subj), reference::ExactWordMatch(subj, pat)) << subj << " / " << pat;
            ASSERT_EQ(ExactWordMatch(s), reference::ExactWordMatch(subj, pat)) << subj << " / " << pat;
        }
    }
}

TEST(SearchMatcher, AgreesWithTheRecursionOnLongSubjects) {
    // Subjects as long as a destination field, patterns with a few stars
    // (the recursion's cost grows with them) and long plain runs.
    std::mt19937 rng(2026);
    const auto text = [&](const char* pool, std::size_t len) { return RandomText(rng, pool, len); };
    for (int round = 0; round < 20000; ++round) {
        // The remainder by 53 gives lengths from 0 to 52, so the empty subject and the full field
        // both occur.
        const std::string subj = text("aab", rng() % 53);
        std::string pat = text("aab_", rng() % 8);
        // Puts in up to three stars at any place, both ends included. About one in four is a
        // double star, so uncollapsed runs are tested on long subjects too.
        for (int stars = static_cast<int>(rng() % 4); stars > 0; --stars)
            pat.insert(rng() % (pat.size() + 1), rng() % 4 ? "*" : "**");
        ASSERT_EQ(SearchMatcher(pat, false).Matches(subj), reference::WildcardMatch(subj, pat)) << subj << " ~ " << pat;
    }
}

TEST(SearchMatcher, PatternsLongerThanAnyFieldMatchNothing) {
    // Each pattern needs one character more than the field can hold; one
    // character fewer still finds the entry whose field is full.
    const std::string source30(30, 'q'), dest52(52, 'q');
    std::string stars30, stars52;
    // Sixty pattern characters that need just 30 subject characters, since each "*" may stand for
    // nothing. A length bound that counted the stars would wrongly rule out the full source field.
    for (int k = 0; k < 30; ++k) stars30 += "*q";
    for (int k = 0; k < 52; ++k) stars52 += "*q";
    MainState s;
    s.entries.Add("a	x");
    s.entries.Add(source30 + "	" + dest52);
    s.entries.Add("z	y");
    s.LastIndex = 2;
    s.ExactWords = false;
    const struct {
        SearchField field;
        std::string fits, tooLong;
    } cases[] = {
        {SearchField::Source, std::string(30, '_'), std::string(31, '_')},
        {SearchField::Source, stars30, stars30 + "*q"},
        {SearchField::Source, source30 + "*", source30 + "q*"},
        {SearchField::Destination, std::string(52, '_'), std::string(53, '_')},
        {SearchField::Destination, stars52, stars52 + "*q"},
        {SearchField::Destination, std::string(5000, '_'), std::string(5001, '_')},
    };
    // Each round starts from entry 0, so the full entry at index 1 is the first one tried.
    // TopIndex is set back before the second search because a hit in the first has moved it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fits.substr(0, 60));
        s.TopIndex = 0;
        s.SearchPattern = c.fits;
        // In the row of 5000 both patterns exceed the 52 characters of the destination, so here
        // even the shorter one must find nothing and leave TopIndex at 0.
        const bool longField = c.fits.size() == 5000;
        EXPECT_EQ(SearchNext(s, c.field), !longField);
        EXPECT_EQ(s.TopIndex, longField ? 0 : 1);
        s.TopIndex = 0;
        s.SearchPattern = c.tooLong;
        EXPECT_FALSE(SearchNext(s, c.field));
        EXPECT_EQ(s.TopIndex, 0);
    }
}

// PreparePattern rewrites s.SearchPattern in place, shrinking each run of stars to one, and
// returns whether the pattern holds a "*" or "_". "house" comes back unchanged with false.
TEST(PreparePattern, CollapsesStarsAndReportsWildcards) {
    struct Case {
        const char* in;
        const char* out;
        bool wild;
    } cases[] = {
        {"a***b", "a*b", true}, {"house", "house", false}, {"", "", false},  {"_", "_", true},
        {"**", "*", true},      {"*a**b*", "*a*b*", true}, {"a_**", "a_*", true},
    };
    for (const Case& c : cases) {
        MainState s;
        s.SearchPattern = c.in;
        EXPECT_EQ(PreparePattern(s), c.wild) << c.in;
        EXPECT_EQ(s.SearchPattern, c.out) << c.in;
    }
    // Collapsing makes a***b behave like a*b.
    for (const char* subject : {"ab", "axb", "abx", "a"}) EXPECT_EQ(Match(subject, "a*b"), [&] {
            MainState s;
            s.SearchPattern = "a***b";
            // Has to run before the match, which reads the pattern from the same state and would
            // otherwise see "a***b" with its run of stars.
            PreparePattern(s);
            s.SearchSubject = subject;
            return WildcardMatch(s, 1, 1);
        }()) << subject;
}

// An occurrence counts as a word when a blank, comma, semicolon or end of the text stands on each
// side; a full stop or a tab does not do. "*" and "_" are plain characters here, and an empty
// pattern never matches. In "x,,,", the ",," at position 2 follows "x" and fails, and the search
// resumes at position 4, where one comma is left. With a fourth comma, positions 4 and 5 match.
TEST(ExactWordMatch, Table) {
    struct Case {
        const char* subject;
        const char* pattern;
        bool expected;
    } cases[] = {
        {"a word, a deed", "word", true}, {"word;word", "word", true}, {"wordy", "word", false},
        {"Word", "word", false},          {"word.", "word", false},    {"a sword", "word", false},
        {"word", "word", true},           {"banana", "ana", false},    {"banana ana", "ana", true},
        {"anything", "", false},          {"", "", false},             {"a * b", "*", true},
        {"a*b", "*", false},              {"x ho_se", "ho_se", true},  {"house", "ho_se", false},
        // After an occurrence that is not a word the next one is looked for
        // two characters on: the overlapping one in between is never seen.
        {"x,,,", ",,", false},            {"x,,,,", ",,", true},       {"xaa a", "aa", false},
        {"xaaa", "aa", false},            {"xaaaa", "aa", false},      {"aa", "aa", true},
        {"b,aba ab", "ab", true},         {"xabab", "abab", false},    {";;", ";", true},
        {"a;b c", "b", true},             {"a\tb", "b", false},
    };
    for (const Case& c : cases) {
        MainState s;
        s.SearchSubject = c.subject;
        s.SearchPattern = c.pattern;
        EXPECT_EQ(ExactWordMatch(s), c.expected) << c.subject << " / " << c.pattern;
        // The reference is held to the same hand-written answers, because the random and
        // exhaustive tests rely on it as their yardstick.
        EXPECT_EQ(reference::ExactWordMatch(c.subject, c.pattern), c.expected) << c.subject << " / " << c.pattern;
    }
}

TEST(ExactWordMatch, AgreesWithTheScanOnLongSubjects) {
    // Subjects as long as a destination field, made of few characters so
    // that occurrences overlap and stand next to boundaries often.
    std::mt19937 rng(26);
    const auto text = [&](const char* pool, std::size_t len) { return RandomText(rng, pool, len); };
    for (int round = 0; round < 20000; ++round) {
        const std::string subj = text("aab ,;", rng() % 53);
        // Odd rounds draw patterns from "a, ", so that the pattern itself contains boundary
        // characters; even rounds use letters alone. The length runs from 1 to 4, never 0.
        const std::string pat = text(round % 2 ? "a, " : "ab", 1 + rng() % 4);
        const bool expected = reference::ExactWordMatch(subj, pat);
        ASSERT_EQ(ExactWordMatchText(subj, pat), expected) << '"' << subj << "\" / \"" << pat << '"';
        ASSERT_EQ(SearchMatcher(pat, true).Matches(subj), expected) << '"' << subj << "\" / \"" << pat << '"';
    }
}

// Counted from 1, the subject has its blank at 2, comma at 4, semicolon at 6 and full stop at 8.
// Position 9 is just past the end; it and anything beyond count as boundaries, as do 0 and below.
TEST(IsWordBoundary, BlankCommaSemicolonAndBothEnds) {
    MainState s;
    s.SearchSubject = "a b,c;d.";
    const struct {
        int p;
        bool expected;
    } cases[] = {{-1, true}, {0, true}, {1, false}, {2, true}, {4, true},
                 {6, true},  {7, false}, {8, false}, {9, true}, {100, true}};
    for (const auto& c : cases) EXPECT_EQ(IsWordBoundary(s, c.p), c.expected) << c.p;
}

// Holds a state with a small list and counts how often a search asks for the rows to be redrawn. A
// test calls Load, sets ExactWords and perhaps TopIndex, searches, and then checks TopIndex and
// refreshes.
class SearchScan : public ::testing::Test {
protected:
    void Load(const std::vector<std::string>& entries) {
        for (const auto& e : entries) s.entries.Add(e);
        // A pass goes round the entries from 0 to LastIndex, so this has to follow the entry
        // count. With TopIndex at 0 the search begins at entry 1 and tries entry 0 last.
        s.LastIndex = s.entries.Count() - 1;
        s.TopIndex = 0;
        s.RefreshRows = [this] { ++refreshes; };
    }
    // Finds an entry by its full text, so that tests need not assume where the list puts it. A
    // missing entry marks the test as failed and returns -1, but the test goes on running.
    int32_t IndexOf(const std::string& entry) const {
        for (int32_t i = 0; i < s.entries.Count(); ++i)
            if (s.entries.Get(i) == entry) return i;
        ADD_FAILURE() << "no entry " << entry;
        return -1;
    }
    MainState s;
    int refreshes = 0;
};

TEST_F(SearchScan, SourceNeedsAWildcardAndStepsFromHitToHitWithWrap) {
    Load({"apple\t\xF5un", "horse\thobune", "house\tmaja", "hose\tvoolik", "zebra\tsebra"});
    s.ExactWords = false;
    const int32_t horse = IndexOf("horse\thobune"), house = IndexOf("house\tmaja");

    // "house" is an entry, yet without a "*" or "_" the source search refuses it and leaves the
    // view alone.
    EXPECT_FALSE(SearchSource(s, "house"));
    EXPECT_EQ(s.TopIndex, 0);

    s.TopIndex = house;
    ASSERT_TRUE(SearchSource(s, "ho_se"));
    EXPECT_EQ(s.TopIndex, horse);  // wrapped past the end
    ASSERT_TRUE(SearchSource(s, "ho_se"));
    EXPECT_EQ(s.TopIndex, house);
    // One redraw for each of the two hits so far; the refused search for "house" asked for none.
    EXPECT_EQ(refreshes, 2);

    ASSERT_TRUE(SearchSource(s, "hou*"));
    EXPECT_EQ(s.TopIndex, house);  // the only hit, tried last
}

TEST_F(SearchScan, NoHitLeavesEverythingAsItWas) {
    Load({"a\tx", "b\ty", "c\tz"});
    s.TopIndex = 1;
    s.ExactWords = false;
    EXPECT_FALSE(SearchSource(s, "q*"));
    EXPECT_FALSE(SearchTarget(s, "nothing"));
    EXPECT_EQ(s.TopIndex, 1);
    EXPECT_EQ(refreshes, 0);
}

// The pass begins after the top entry and ends with it, so a sole hit that is already on top is
// still found. It counts as a hit and redraws the rows although TopIndex keeps its value.
TEST_F(SearchScan, OnlyHitInRowOneGoesRoundOnce) {
    Load({"a\tx", "b\ttarget", "c\tz"});
    s.TopIndex = IndexOf("b\ttarget");
    s.ExactWords = true;
    EXPECT_TRUE(SearchTarget(s, "target"));
    EXPECT_EQ(s.TopIndex, IndexOf("b\ttarget"));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(SearchScan, HitOnTheLastEntryStandsInRowOne) {
    Load({"a\tx", "b\ty", "c\tfound"});
    s.ExactWords = true;
    ASSERT_TRUE(SearchTarget(s, "found"));
    // The hit itself becomes the top row even when no entries follow to fill the rows below; the
    // view is not pulled back to show a full page.
    EXPECT_EQ(s.TopIndex, s.LastIndex);
}

TEST_F(SearchScan, TargetSearchKindsOfMatching) {
    Load({"a\ta sword", "b\ta word, a deed", "c\twordy", "d\tfoo"});
    s.ExactWords = false;
    // Without "Exact words" the text may stand anywhere in the destination, so "wordy" and "a
    // sword" are hits too. The three searches go from a to b, then c, then past "foo" and round to
    // a.
    ASSERT_TRUE(SearchTarget(s, "word"));
    EXPECT_EQ(s.TopIndex, IndexOf("b\ta word, a deed"));
    ASSERT_TRUE(SearchTarget(s, "word"));
    EXPECT_EQ(s.TopIndex, IndexOf("c\twordy"));
    ASSERT_TRUE(SearchTarget(s, "word"));
    EXPECT_EQ(s.TopIndex, IndexOf("a\ta sword"));

    // An empty box without "Exact words" matches every destination.
    ASSERT_TRUE(SearchTarget(s, ""));
    EXPECT_EQ(s.TopIndex, IndexOf("b\ta word, a deed"));
    EXPECT_EQ(s.SearchPattern, "*");

    s.ExactWords = true;
    // With "Exact words" an empty text is no word and finds nothing, the reverse of the search
    // above.
    EXPECT_FALSE(SearchTarget(s, ""));
    ASSERT_TRUE(SearchTarget(s, "word"));
    EXPECT_EQ(s.TopIndex, IndexOf("b\ta word, a deed"));  // round once, back to itself
}

TEST_F(SearchScan, SourceSeesOnlyTheFirstThirtyCharacters) {
    // The "z" is character 30 in the first source and character 31 in the second. From entry 0 the
    // second search passes entry 1 and comes back to 0; if the 31st character were seen, it would
    // stop at 1.
    Load({std::string(29, 'k') + "z\tx", std::string(30, 'm') + "z\ty"});
    s.ExactWords = false;
    s.TopIndex = 1;
    ASSERT_TRUE(SearchSource(s, "*z"));
    EXPECT_EQ(s.TopIndex, 0);
    ASSERT_TRUE(SearchSource(s, "*z"));
    EXPECT_EQ(s.TopIndex, 0);  // the 31st character is out of sight
}

TEST_F(SearchScan, WithoutADictionaryTheButtonsDoNothing) {
    // Load is not called, so the list is empty and TopIndex is still -1. Even patterns that match
    // anything must return false here and leave TopIndex as it is.
    s.ExactWords = false;
    EXPECT_FALSE(SearchTarget(s, ""));
    EXPECT_FALSE(SearchSource(s, "*"));
    EXPECT_EQ(s.TopIndex, -1);

    // As a merge of nothing leaves it: an empty list with the view at 0.
    s.TopIndex = 0;
    EXPECT_FALSE(SearchTarget(s, ""));
    EXPECT_EQ(s.TopIndex, 0);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(SearchScan, ViewPastTheEndStillEnds) {
    Load({"a\tx", "b\ty"});
    s.ExactWords = true;
    // Entry 7 does not exist, so a pass that waited to come back to its start would never end. It
    // has to stop after as many steps as there are entries.
    s.TopIndex = 7;
    EXPECT_FALSE(SearchTarget(s, "none"));
    EXPECT_EQ(s.TopIndex, 7);
    ASSERT_TRUE(SearchTarget(s, "y"));
    EXPECT_EQ(s.TopIndex, 1);
}

TEST_F(SearchScan, FewHoldersOfThePlainCharactersGiveTheScansHits) {
    // Entries are added, replaced and deleted, so the list's store also
    // holds texts it no longer uses, and texts stand side by side there so
    // that a pattern's characters may run from one into the next. Every
    // search must stop where the plain scan over every entry stops.
    std::mt19937 rng(99);
    auto word = [&] {
        std::string w;
        // Words have 1 to 8 characters from six equally likely ones, blank and comma included, so
        // word boundaries fall inside the fields as well.
        for (std::size_t k = 1 + rng() % 8; k > 0; --k) w += "abqz ,"[rng() % 6];
        return w;
    };
    std::vector<std::string> entries;
    for (int i = 0; i < 3000; ++i) entries.push_back(word() + "\t" + word() + " " + word());
    Load(entries);
    for (int i = 0; i < 600; ++i) {
        const auto at = static_cast<int32_t>(rng() % s.entries.Count());
        if (i % 2)
            s.entries.Delete(at);
        else
            s.entries.Put(at, s.entries.Get(at).substr(0, s.entries.Get(at).find('\t') + 1) + word());
    }
    // The deletions have shortened the list, and a pass with the old LastIndex would run past its
    // end.
    s.LastIndex = s.entries.Count() - 1;
    // "*q\tz*" holds the tab that separates the two fields, so neither field can match it,
    // although a whole entry may well contain "q", tab, "z". It must find nothing.
    const char* patterns[] = {"qzq", "zz", "q,a", "a b", "*qq*", "_zq*", "*q\tz*", "*z a*", "bbbbbbbb", "q"};
    for (const char* pattern : patterns) {
        for (const bool exact : {false, true}) {
            for (const SearchField field : {SearchField::Source, SearchField::Destination}) {
                s.ExactWords = exact;
                const auto start = static_cast<int32_t>(rng() % s.entries.Count());
                // The plain scan, written out.
                std::string prepared = pattern;
                CollapseStars(prepared);
                // Stays at start if nothing matches, just as a search without a hit leaves
                // TopIndex alone.
                int32_t expected = start;
                MainState probe;
                probe.SearchPattern = prepared;
                for (int32_t k = 1; k <= s.LastIndex + 1; ++k) {
                    // Steps round the list from the entry after start and reaches start itself
                    // last. With five entries and start 3 the order is 4, 0, 1, 2, 3.
                    const int32_t i = (start + k) % (s.LastIndex + 1);
                    probe.SearchSubject = std::string(SearchSubjectOf(s.entries.View(i), field));
                    // "Exact words" only changes the target search.
                    if (exact && field == SearchField::Destination ? ExactWordMatch(probe) : WildcardMatch(probe, 1, 1)) {
                        expected = i;
                        break;
                    }
                }
                s.TopIndex = start;
                s.SearchPattern = prepared;
                SearchNext(s, field);
                EXPECT_EQ(s.TopIndex, expected) << pattern << (exact ? " exact" : "") << " from " << start;
            }
        }
    }
}

// The command-line tool.

namespace {

using vadrel::test::RunTool;
using vadrel::test::ToolRun;

}  // namespace

// Hits come in search order, beginning after the --from entry, or after entry 0 without it. "word
// --target" therefore prints 2, 3 and then 0, and --exact drops 3, "swordfish". Finding nothing
// prints "none" and still exits with 0.
TEST(SearchTool, PrintsEachHitOnceOrNone) {
    test::TempDir dir;
    const std::string dict = dir.File("d.wbt");
    // Sorted already, so the indices are the line numbers from 0.
    test::WriteFile(dict, "apple\tword here\r\nhorse\thobune\r\nhouse\ta word\r\nzebra\tswordfish\r\n");

    struct Case {
        std::string args;
        std::string out;
    } cases[] = {
        {"'ho_se' --source", "1\n2\n"},
        {"'ho_se' --source --from 1", "2\n1\n"},
        {"house --source", "none\n"},
        {"word --target", "2\n3\n0\n"},
        {"word --target --exact", "2\n0\n"},
        {"'zebra' --target --exact --from 3", "none\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = RunTool("search '" + dict + "' " + c.args);
        EXPECT_EQ(r.status, 0) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
}

// Exit status 2 stands for wrong usage: no field named, both named, or a --from that is no number.
// A dictionary that cannot be read gives 1, and asking for help is a success.
TEST(SearchTool, UsageAndFileErrors) {
    test::TempDir dir;
    const std::string dict = dir.File("d.wbt");
    test::WriteFile(dict, "a\tb\r\n");
    EXPECT_EQ(RunTool("search --help").status, 0);
    EXPECT_EQ(RunTool("search '" + dict + "' x").status, 2);
    EXPECT_EQ(RunTool("search '" + dict + "' x --source --target").status, 2);
    EXPECT_EQ(RunTool("search '" + dict + "' x --target --from many").status, 2);
    EXPECT_EQ(RunTool("search '" + dir.File("missing.wbt") + "' x --target").status, 1);
}

// Three searches must reach all three matching sources, in whatever order the list holds them.
// Read as plain text, "ho_se" would fit just one of them, so the full set shows that "_" stays a
// wildcard under both settings.
TEST_F(SearchScan, SourceSearchIsAWildcardSearchWhateverExactWordsSays) {
    Load({"a\tx", "house\ty", "horse\tz", "ho_se\tw"});
    const std::set<int32_t> all{IndexOf("house\ty"), IndexOf("horse\tz"), IndexOf("ho_se\tw")};
    for (const bool exact : {true, false}) {
        s.ExactWords = exact;
        s.TopIndex = IndexOf("a\tx");
        std::set<int32_t> hits;
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(SearchSource(s, "ho_se")) << exact;
            hits.insert(s.TopIndex);
        }
        EXPECT_EQ(hits, all) << exact;
    }
    // The target search still reads the check box.
    s.ExactWords = true;
    // Here "_" is a plain character that no destination contains; as a wildcard it would match
    // each of the one-letter destinations.
    EXPECT_FALSE(SearchTarget(s, "_"));
}
