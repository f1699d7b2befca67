// Tests of the suggestions for words the dictionary lacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/Entries.h"
#include "dictionary/MainState.h"
#include "dictionary/Suggest.h"

using namespace vadrel;

namespace {

// English head words with their near neighbours in spelling, so that a base
// form has to win against near spellings and the right word against others.
const char* const kWords[] = {
    "big",        "bag",      "bigot",     "beautiful", "bountiful", "dutiful", "child",  "chill",
    "children's", "city",     "cite",      "dictionary", "diction",  "go",      "gone",   "house",
    "horse",      "hose",     "housed",    "knife",     "knit",      "mouse",   "mice",   "mince",
    "nice",       "receive",  "relieve",   "recite",    "run",       "rung",    "ruin",   "stop",
    "stoop",      "stopper",  "study",     "sturdy",    "studio",    "went",    "want",   "west",
};

// A dictionary written as a text file and read as the window reads it.
void ReadWords(MainState& s, const test::TempDir& dir, const std::vector<std::string>& sources,
               const std::string& language = "English") {
    std::string text;
    for (const auto& w : sources) text += w + "\t" + "t\xF5lge " + w + "\r\n";
    const std::string path = dir.File("words.wbt");
    test::WriteFile(path, text);
    ReadTextDictionary(s, path);
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
    s.SourceLangName = language;
}

std::vector<std::string> Sources(const MainState& s, const std::vector<int32_t>& indices) {
    std::vector<std::string> out;
    for (const int32_t i : indices) out.push_back(GetRecord(s, i).Source);
    return out;
}

// Restricted Damerau-Levenshtein distance (swaps of neighbours).
int Distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<int>> d(a.size() + 1, std::vector<int>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = static_cast<int>(i);
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

TEST(Suggest, InflectedAndMisspelledFormsListTheirWordFirst) {
    ASSERT_GT(EnglishForms::Installed().ExceptionCount(), 1000u)
        << "WordNet's exception lists are missing from " << kWordNetDir << " (package wordnet-base)";
    test::TempDir dir;
    MainState s;
    ReadWords(s, dir, {std::begin(kWords), std::end(kWords)});
    const struct {
        const char* typed;
        const char* first;
    } cases[] = {
        {"houses", "house"},    {"studied", "study"},  {"stopped", "stop"},       {"cities", "city"},
        {"knives", "knife"},    {"bigger", "big"},     {"running", "run"},        {"mice", "mouse"},
        {"children", "child"},  {"went", "go"},        {"Houses", "house"},       {"recieve", "receive"},
        {"dictionery", "dictionary"}, {"beutiful", "beautiful"}, {"hoose", "horse"}, {"studdy", "study"},
    };
    for (const auto& c : cases) {
        const auto got = Sources(s, Suggest(s, c.typed));
        ASSERT_FALSE(got.empty()) << c.typed;
        EXPECT_EQ(got.front(), c.first) << c.typed;
        EXPECT_LE(got.size(), 8u) << c.typed;
        EXPECT_EQ(std::count(got.begin(), got.end(), c.first), 1) << c.typed;
    }
    // "mice" is an entry itself: its base form comes first, the word itself
    // is no suggestion, and its near spellings follow.
    const auto mice = Sources(s, Suggest(s, "mice"));
    EXPECT_EQ(std::count(mice.begin(), mice.end(), "mice"), 0);
    EXPECT_EQ(mice, (std::vector<std::string>{"mouse", "mince", "nice"}));
}

TEST(Suggest, AnotherSourceLanguageGetsNearSpellingsOnly) {
    test::TempDir dir;
    MainState s;
    ReadWords(s, dir, {std::begin(kWords), std::end(kWords)}, "Estonian");
    // "went" is a word of the list, "go" is not near it; "want" is two
    // edits away but begins otherwise.
    EXPECT_EQ(Sources(s, Suggest(s, "wentt")), (std::vector<std::string>{"went", "west"}));
    const auto children = Sources(s, Suggest(s, "children"));
    EXPECT_EQ(std::count(children.begin(), children.end(), "child"), 0);
    // Short words come within one edit only: "mouse" is two from "mice".
    EXPECT_EQ(Sources(s, Suggest(s, "mice")), (std::vector<std::string>{"mince", "nice"}));
    for (const char* name : {"English", " english ", "English (US)", "en", "ENG"}) EXPECT_TRUE(IsEnglishLanguageName(name)) << name;
    for (const char* name : {"Estonian", "", "Englishy", "e", "Eesti"}) EXPECT_FALSE(IsEnglishLanguageName(name)) << name;
}

TEST(Suggest, NearSpellingsRankByDistanceThenOrderEachSourceOnce) {
    test::TempDir dir;
    MainState s;
    // Two entries of "Sample" and one of "sample": each source once, the
    // case-only difference counts as no edit at all; two edits only with
    // the same first two letters ("simple", "staple" are not suggested).
    ReadWords(s, dir, {"sample", "Sample", "Sample", "ample", "simple", "samples", "sampler", "dimple", "staple", "zzz"},
              "Estonian");
    const auto got = Sources(s, Suggest(s, "Sampel"));
    EXPECT_EQ(got, (std::vector<std::string>{"sample", "Sample", "sampler", "samples"}));
    // The word itself is no suggestion; the list is cut at max.
    SuggestOptions two;
    two.max = 2;
    EXPECT_EQ(Sources(s, Suggest(s.entries, "sample", two)), (std::vector<std::string>{"Sample", "ample"}));
    EXPECT_TRUE(Suggest(s, "").empty());
    EXPECT_TRUE(Suggest(s, "qqqqqqqq").empty());
}

// The walk over the sorted list skips runs of sources by their beginning;
// it must find exactly what looking at every source finds. (Here no more
// than a few dozen sources share two first letters, so two edits are looked
// for among all that begin with the word's first two.)
TEST(Suggest, SkippingFindsWhatLookingAtEverySourceFinds) {
    std::mt19937 rng(7);
    test::TempDir dir;
    std::vector<std::string> words;
    const std::string letters = "abcdeilmnorst";
    for (int k = 0; k < 3000; ++k) {
        std::string w;
        const int len = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < len; ++i) w += letters[rng() % letters.size()];
        words.push_back(w);
    }
    MainState s;
    ReadWords(s, dir, words, "Estonian");
    for (int trial = 0; trial < 200; ++trial) {
        std::string typed = words[rng() % words.size()];
        // One or two random edits of a word of the list.
        for (int e = 0; e < 1 + static_cast<int>(rng() % 2); ++e) {
            const std::size_t at = rng() % (typed.size() + 1);
            const char c = letters[rng() % letters.size()];
            switch (rng() % 3) {
            case 0: typed.insert(at, 1, c); break;
            case 1: if (at < typed.size()) typed.erase(at, 1); break;
            default: if (at < typed.size()) typed[at] = c;
            }
        }
        if (typed.empty()) continue;
        const int limit = typed.size() <= 4 ? 1 : 2;
        std::vector<std::pair<int, int32_t>> expected;
        for (int32_t i = 0; i < s.entries.Count(); ++i) {
            const std::string src = GetRecord(s, i).Source;
            if (src == typed || (i > 0 && GetRecord(s, i - 1).Source == src)) continue;
            const int d = Distance(src, typed);
            // Two edits only with the same first two letters.
            if (d <= 1 || (d <= limit && src.compare(0, 2, typed, 0, 2) == 0)) expected.push_back({d, i});
        }
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<int32_t> want;
        for (std::size_t k = 0; k < expected.size() && k < 8; ++k) want.push_back(expected[k].second);
        EXPECT_EQ(Suggest(s, typed), want) << typed;
    }
}

// Where thousands of sources begin with the word's first two letters, two
// edits are looked for only among those that begin with its first three;
// one edit is found wherever it is.
TEST(Suggest, ManySourcesWithTheFirstTwoLettersNarrowTwoEditsToThree) {
    const std::vector<std::string> near = {"abzdefgh", "abcdexyh", "abzdefhg", "xbcdefgh", "abdcefgh"};
    test::TempDir dir;
    MainState few;
    ReadWords(few, dir, near, "Estonian");
    EXPECT_EQ(Sources(few, Suggest(few, "abcdefgh")),
              (std::vector<std::string>{"abdcefgh", "abzdefgh", "xbcdefgh", "abcdexyh", "abzdefhg"}));
    // Sources far from the word that begin with "ab": more than 4096.
    std::vector<std::string> many = near;
    const std::string letters = "qrstuvw";
    for (int k = 0; k < 5000; ++k) {
        std::string w = "ab";
        for (int v = k; w.size() < 7; v /= 7) w += letters[static_cast<std::size_t>(v % 7)];
        many.push_back(w);
    }
    MainState s;
    ReadWords(s, dir, many, "Estonian");
    EXPECT_EQ(Sources(s, Suggest(s, "abcdefgh")),
              (std::vector<std::string>{"abdcefgh", "abzdefgh", "xbcdefgh", "abcdexyh"}));
}

TEST(Suggest, BaseCandidatesFollowTheRulesWithoutExceptionLists) {
    const EnglishForms rules;
    const struct {
        const char* word;
        const char* base;
    } cases[] = {
        {"houses", "house"}, {"boxes", "box"},    {"cities", "city"},   {"wolves", "wolf"},   {"studied", "study"},
        {"stopped", "stop"}, {"baked", "bake"},   {"running", "run"},   {"making", "make"},   {"bigger", "big"},
        {"happiest", "happy"}, {"Churches", "church"}, {"firemen", "fireman"},
    };
    for (const auto& c : cases) {
        const auto got = rules.BaseCandidates(c.word);
        EXPECT_NE(std::find(got.begin(), got.end(), c.base), got.end()) << c.word;
        EXPECT_EQ(std::find(got.begin(), got.end(), std::string(c.word)), got.end()) << c.word;
    }
    EXPECT_TRUE(rules.BaseCandidates("mouse").empty() || rules.BaseCandidates("mouse").front() != "mouse");
    EXPECT_TRUE(rules.BaseCandidates("s").empty());
}

TEST(Suggest, BeginsWithAsTheCollationComparesLetters) {
    MainState s;
    const struct {
        const char* source;
        const char* typed;
        bool begins;
    } cases[] = {
        {"apple", "appl", true},      {"Apple", "appl", true},   {"answer", "appl", false},
        {"caf\xE9", "cafe", true},    {"ice-cream", "icec", true}, {"ice cream", "ice c", true},
        {"a", "ab", false},           {"abc", "", true},         {"maitriser", "majest", false},
        {"majesty\tmajesteet", "majest", true},
    };
    for (const auto& c : cases) EXPECT_EQ(BeginsWithAsCollated(s.entries, c.source, c.typed), c.begins) << c.source << " / " << c.typed;
}

TEST(Suggest, MatchingIndexIsTheFirstEntryAtOrAfterTheText) {
    test::TempDir dir;
    MainState s;
    ReadWords(s, dir, {"a", "b", "b", "b", "c", "e"});
    const struct {
        const char* key;
        int32_t index;
    } cases[] = {{"", 0}, {"a", 0}, {"aa", 1}, {"b", 1}, {"bb", 4}, {"d", 5}, {"e", 5}, {"f", 6}, {"B", 1}, {"C", 4}};
    for (const auto& c : cases) EXPECT_EQ(MatchingIndex(s, c.key), c.index) << c.key;
    MainState empty;
    EXPECT_EQ(MatchingIndex(empty, "x"), 0);
}
