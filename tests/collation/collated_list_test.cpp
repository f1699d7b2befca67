// Tests of the collated list: comparison, ordered insert, editing, properties and profiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "collation/Profiles.h"
#include "collation/CollatedList.h"
#include "dictionary/MainState.h"

using namespace vadrel;

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

std::vector<std::string> Contents(const CollatedList& t) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < t.Count(); ++i) out.push_back(t.Get(i));
    return out;
}

// A list as the window sets it up: designed properties and profile 1.
class InstalledProfile : public ::testing::Test {
protected:
    MainState s;
    CollatedList& t = s.entries;
};

}  // namespace

// ---------------------------------------------------------------- Compare

struct CompareCase {
    const char* a;
    const char* b;
    int level;     // Level property
    int expected;  // exact value, or only its sign when exact is false
    bool exact;
};

class CompareWithProfile : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareWithProfile, GivesResult) {
    const CompareCase& c = GetParam();
    MainState s;
    s.entries.SetLevel(c.level);
    const int r = s.entries.Compare(c.a, c.b);
    if (c.exact)
        EXPECT_EQ(r, c.expected) << "'" << c.a << "' vs '" << c.b << "' level " << c.level;
    else
        EXPECT_EQ(Sign(r), c.expected) << "'" << c.a << "' vs '" << c.b << "' level " << c.level << " gave " << r;
    // The comparison is antisymmetric.
    EXPECT_EQ(Sign(s.entries.Compare(c.b, c.a)), -Sign(r));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CompareWithProfile,
    ::testing::Values(
        // Only the source (text before the first TAB) counts.
        CompareCase{"go\twalk", "go\tleave", 0, 0, true}, CompareCase{"go\tz", "go", 0, 0, true},
        CompareCase{"a\tz", "b\ta", 0, -1, true},
        // Skip characters vanish before weighing.
        CompareCase{"e-mail", "email", 0, 0, true}, CompareCase{"ice cream", "icecream", 0, 0, true},
        CompareCase{"(a).b,c|d'e", "abcde", 0, 0, true}, CompareCase{"co\xADop", "coop", 0, 0, true},
        CompareCase{"20\xB0", "20", 0, 0, true}, CompareCase{"", "-", 0, 0, true},
        CompareCase{"", "", 0, 0, true},
        // Case is the third level; lower case first except for the two
        // variants with the capital first.
        CompareCase{"a", "A", 0, -1, false}, CompareCase{"a", "A", 2, 0, true}, CompareCase{"a", "A", 1, 0, true},
        CompareCase{"Ab", "ab", 0, 1, false}, CompareCase{"\xC3", "\xE3", 0, -1, false},
        CompareCase{"\xC5", "\xE5", 0, -1, false},
        // Accents are the second level and outweigh case.
        CompareCase{"a", "\xE0", 0, -1, false}, CompareCase{"A", "\xE0", 0, -1, false},
        CompareCase{"a", "\xE0", 1, 0, true}, CompareCase{"a", "\xE0", 2, -1, false},
        // A letter difference later outweighs an accent difference earlier.
        CompareCase{"\xE0" "b", "ac", 0, -1, false}, CompareCase{"Ab", "ac", 0, -1, false},
        // Outside the alphabet: before every letter, among themselves by code.
        CompareCase{"1", "a", 0, -1, true}, CompareCase{"a", "1", 0, 1, true}, CompareCase{"1", "2", 0, -1, true},
        CompareCase{"#", "1", 0, '#' - '1', true}, CompareCase{"a", "c", 0, -2, true},
        // A shorter text sorts before its continuation by a letter.
        CompareCase{"ab", "abc", 0, -1, false}, CompareCase{"", "a", 0, -1, false},
        // A continuation by a control character sorts before the shorter text:
        // the pad space has the higher code.
        CompareCase{"ab\x01", "ab", 0, 1 - 32, true}, CompareCase{"ab\x1F", "ab", 0, -1, true},
        // Estonian letters after w, z and z-caron at the end.
        CompareCase{"\xF5", "w", 0, 1, false}, CompareCase{"\xF5", "x", 0, -1, false},
        CompareCase{"\xE4", "\xF5", 0, 1, false}, CompareCase{"\xF6", "\xE4", 0, 1, false},
        CompareCase{"\xFC", "\xF6", 0, 1, false}, CompareCase{"z", "y", 0, 1, false},
        CompareCase{"\x9E", "z", 0, 1, false}, CompareCase{"\xFE", "z", 0, 1, false},
        CompareCase{"\x9E", "\xFE", 1, 0, true},
        // s-caron right after s and sharp s, before t.
        CompareCase{"\x9A", "s", 0, 1, false}, CompareCase{"\x9A", "\xDF", 0, 1, false},
        CompareCase{"\xDF", "s", 1, 0, true}, CompareCase{"\x9A", "t", 0, -1, false},
        CompareCase{"\x9A", "\xF0", 1, 0, true}));

TEST_F(InstalledProfile, ReverseComparesFromTheEnd) {
    t.SetReverse(true);
    EXPECT_LT(t.Compare("ab", "cb"), 0);
    EXPECT_LT(t.Compare("ba", "ab"), 0);  // a against b at the end
    EXPECT_GT(t.Compare("az", "zb"), 0);
    t.SetReverse(false);
    EXPECT_GT(t.Compare("ba", "ab"), 0);
}

TEST_F(InstalledProfile, CutsApplyBeforeComparing) {
    struct Case {
        int posBeg, posEnd;
        const char* strBeg;
        const char* strEnd;
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {0, 2, "", "", "abX", "abY", 0},          {0, 3, "", "", "abX", "abY", -1},
        {3, 0, "", "", "XXab", "YYab", 0},        {2, 3, "", "", "xaby", "zabw", 0},
        {2, 3, "", "", "xacy", "zabw", 1},        {0, 0, "=", "", "x=b", "y=b", 0},
        {0, 0, "=", "", "xb", "y=b", 1},          {0, 0, "", "::", "b::a", "b::z", 0},
        {0, 0, "", "::", "b:a", "b:z", -1},       {0, 0, "[", "]", "zz[a]x", "aa[a]y", 0},
        {0, 0, "\\t", "", "x\ta", "y\ta", 0},
    };
    for (const Case& c : cases) {
        MainState fresh;
        CollatedList& u = fresh.entries;
        u.SetStrEnd("");
        u.SetPosEnd(c.posEnd);
        u.SetPosBeg(c.posBeg);
        u.SetStrBeg(c.strBeg);
        if (*c.strEnd) u.SetStrEnd(c.strEnd);
        EXPECT_EQ(Sign(u.Compare(c.a, c.b)), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(CollatedListProperties, PosBegAndPosEndRules) {
    struct Case {
        bool begFirst;
        int first, second;
        int wantBeg, wantEnd;
    } cases[] = {
        {false, 3, 5, 0, 3},  // PosEnd 3 then PosBeg 5: PosBeg refused
        {true, 5, 3, 5, 0},   // PosBeg 5 then PosEnd 3: PosEnd refused
        {false, 0, 7, 7, 0},  // PosEnd 0 never blocks PosBeg
        {true, 7, 0, 7, 0},   // PosEnd 0 is always taken
        {false, 5, 5, 5, 5},  // equal is fine both ways
        {true, 2, 9, 2, 9},
    };
    for (const Case& c : cases) {
        CollatedList t;
        if (c.begFirst) {
            t.SetPosBeg(c.first);
            t.SetPosEnd(c.second);
        } else {
            t.SetPosEnd(c.first);
            t.SetPosBeg(c.second);
        }
        EXPECT_EQ(t.PosBeg(), c.wantBeg);
        EXPECT_EQ(t.PosEnd(), c.wantEnd);
    }
}

TEST(CollatedListProperties, DecodeEscapes) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},           {"abc", "abc"},         {"\\t", "\t"},       {"\\T", "\t"},
        {"\\n", "\x01"},    {"\\N", "\x01"},        {"\\q", "\\q"},      {"a\\", "a\\"},
        {"\\\\", "\\"},     {"\\\\t", "\\t"},       {"\\\\\\", "\\\\"},  {"x\\ty\\nz", "x\ty\x01z"},
        {"\\\\\\t", "\\\t"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeEscapes(c.in), c.out) << "input " << c.in;
}

TEST(CollatedListProperties, TextPropertiesDecodeAndCut) {
    CollatedList t;
    t.SetStrBeg("\\t");
    EXPECT_EQ(t.StrBeg(), "\t");
    t.SetStrEnd("a\\nb");
    EXPECT_EQ(t.StrEnd(), "a\x01" "b");
    t.SetAlphabet("x\\ty");
    EXPECT_EQ(t.Alphabet(), "x\ty");
    // The sort key is stored as written.
    t.SetSortkey("1\\t");
    EXPECT_EQ(t.Sortkey(), "1\\t");

    const std::string longText(300, 'q');
    t.SetStrBeg(longText);
    t.SetStrEnd(longText);
    t.SetAlphabet(longText);
    t.SetSortkey(longText);
    t.SetSkipchars(longText);
    for (const std::string* v : {&t.StrBeg(), &t.StrEnd(), &t.Alphabet(), &t.Sortkey(), &t.Skipchars()})
        EXPECT_EQ(v->size(), CollatedList::kMaxPropertyLength);
}

TEST(CollatedListProperties, SkipSetComesFromTheUndecodedValue) {
    CollatedList t;
    t.SetSkipchars("\\t-");
    EXPECT_EQ(t.Skipchars(), "\t-");
    EXPECT_TRUE(t.InSkipSet('\\'));
    EXPECT_TRUE(t.InSkipSet('t'));
    EXPECT_TRUE(t.InSkipSet('-'));
    EXPECT_FALSE(t.InSkipSet('\t'));
    t.SetSkipchars("");
    EXPECT_FALSE(t.InSkipSet('-'));
}

TEST(CollatedListProperties, SortkeyBuildsTheWeights) {
    {
        // A short sort key is filled up with "1": two letters.
        CollatedList t;
        t.SetAlphabet("ab");
        t.SetSortkey("1");
        EXPECT_EQ(t.Sortkey(), "11");
        EXPECT_EQ(t.Compare("a", "b"), -1);
        t.SetLevel(1);
        EXPECT_EQ(t.Compare("a", "b"), -1);
    }
    {
        // "13": one letter, one variant, two forms.
        CollatedList t;
        t.SetAlphabet("ab");
        t.SetSortkey("13");
        EXPECT_EQ(t.PrimaryWeight('a'), t.PrimaryWeight('b'));
        EXPECT_EQ(t.SecondaryWeight('a'), t.SecondaryWeight('b'));
        EXPECT_EQ(t.TertiaryWeight('a'), 1);
        EXPECT_EQ(t.TertiaryWeight('b'), 2);
        EXPECT_EQ(t.Compare("a", "b"), -1);
        t.SetLevel(2);
        EXPECT_EQ(t.Compare("a", "b"), 0);
    }
    {
        // Before the first "1" the primary weight is 0, as outside the alphabet.
        CollatedList t;
        t.SetAlphabet("ab");
        t.SetSortkey("21");
        EXPECT_EQ(t.PrimaryWeight('a'), 0);
        EXPECT_EQ(t.PrimaryWeight('b'), 1);
        EXPECT_EQ(t.Compare("a", "b"), -1);
        EXPECT_EQ(t.Compare("a", "c"), 'a' - 'c');
    }
    {
        // A byte that stands twice keeps the weights of its last place.
        CollatedList t;
        t.SetAlphabet("aba");
        t.SetSortkey("111");
        EXPECT_EQ(t.PrimaryWeight('a'), 3);
        EXPECT_EQ(t.TertiaryWeight('a'), 3);
        EXPECT_EQ(t.Compare("a", "b"), 1);
    }
    {
        // An alphabet assigned after the sort key does nothing until the
        // sort key is assigned again.
        CollatedList t;
        t.SetAlphabet("ab");
        t.SetSortkey("11");
        t.SetAlphabet("ba");
        EXPECT_EQ(t.Compare("a", "b"), -1);
        t.SetSortkey("11");
        EXPECT_EQ(t.Compare("a", "b"), 1);
    }
    {
        // Code 0 has no weights even when it is in the alphabet; sort key
        // digits past the alphabet are ignored.
        CollatedList t;
        t.SetAlphabet(std::string("a\0b", 3));
        t.SetSortkey("11111");
        EXPECT_EQ(t.PrimaryWeight(0), 0);
        EXPECT_EQ(t.PrimaryWeight('b'), 3);
        EXPECT_EQ(t.Sortkey(), "11111");
    }
}

// ---------------------------------------------------------------- Profiles

namespace {

// Letters of profile 1, each a list of variants, each variant its forms.
using Letter = std::vector<std::string>;
const std::vector<Letter> kProfile1Letters = {
    {"aA", "\xE0\xC0", "\xE1\xC1", "\xE2\xC2", "\xC3\xE3", "\xC5\xE5", "\xE6\xC6"},
    {"bB"},
    {"cC", "\xE7\xC7"},
    {"dD"},
    {"eE", "\xE8\xC8", "\xE9\xC9", "\xEA\xCA", "\xEB\xCB"},
    {"fF"},
    {"gG"},
    {"hH"},
    {"iI", "\xEC\xCC", "\xED\xCD", "\xEE\xCE", "\xEF\xCF"},
    {"jJ"},
    {"kK"},
    {"lL"},
    {"mM"},
    {"nN", "\xF1\xD1"},
    {"oO", "\xF2\xD2", "\xF3\xD3", "\xF4\xD4"},
    {"\x9C\x8C"},
    {"pP"},
    {"qQ"},
    {"rR"},
    {"sS", "\xDF"},
    {"\xF0\xD0", "\x9A\x8A"},
    {"tT"},
    {"uU", "\xF9\xD9", "\xFA\xDA", "\xFB\xDB"},
    {"vV"},
    {"wW"},
    {"\xF5\xD5"},
    {"\xE4\xC4"},
    {"\xF6\xD6"},
    {"\xFC\xDC"},
    {"xX"},
    {"yY", "\xFF\x9F"},
    {"zZ"},
    {"\xFE\xDE", "\x9D\x8D", "\x9E\x8E"},
};

void Flatten(const std::vector<Letter>& letters, std::string& alphabet, std::string& sortkey) {
    for (const Letter& letter : letters)
        for (std::size_t v = 0; v < letter.size(); ++v)
            for (std::size_t f = 0; f < letter[v].size(); ++f) {
                alphabet += letter[v][f];
                sortkey += f > 0 ? '3' : (v == 0 ? '1' : '2');
            }
}

}  // namespace

TEST(Profiles, DataMatchesTheLetterTables) {
    std::vector<Letter> letters2 = kProfile1Letters;
    // Profile 2 moves z and the zh-letter right after the s-caron letter.
    const Letter z = letters2[31], zh = letters2[32];
    letters2.erase(letters2.begin() + 31, letters2.end());
    letters2.insert(letters2.begin() + 21, {z, zh});

    const std::vector<Letter>* tables[] = {&kProfile1Letters, &letters2};
    for (int n = 1; n <= 2; ++n) {
        std::string alphabet, sortkey;
        Flatten(*tables[n - 1], alphabet, sortkey);
        const langsettings& p = Profile(n);
        EXPECT_EQ(std::string(p.alphabet), alphabet) << "profile " << n;
        EXPECT_EQ(std::string(p.sortkey), sortkey) << "profile " << n;
        EXPECT_EQ(std::string(p.alphabet).size(), 119u);
        EXPECT_EQ(std::string(p.sortkey).size(), 119u);
        EXPECT_EQ(std::set<char>(alphabet.begin(), alphabet.end()).size(), alphabet.size()) << "a byte twice";
        EXPECT_EQ(std::string(p.skipchars), std::string(".,\x20-|\xAD()''\xB0"));
        for (unsigned char c : std::string(p.skipchars))
            EXPECT_EQ(alphabet.find(static_cast<char>(c)), std::string::npos) << "skip char in alphabet";
    }
    EXPECT_EQ(std::string(Profile(1).sortkey),
              "13232323232323131323131323232323131313132323232313131313132313232323131313131321323131323232313131313131313132313132323");
    EXPECT_EQ(std::string(Profile(2).sortkey),
              "13232323232323131323131323232323131313132323232313131313132313232323131313131321323131323231313232323131313131313131323");
    EXPECT_THROW(Profile(0), std::out_of_range);
    EXPECT_THROW(Profile(3), std::out_of_range);
}

TEST(Profiles, InstalledOrderOfLetters) {
    // Every byte of the alphabet sorts strictly after the one before it at
    // the full comparison, and the letters come out in table order.
    for (int n = 1; n <= 2; ++n) {
        MainState s;
        InstallProfile(s.entries, Profile(n));
        const std::string alphabet = Profile(n).alphabet;
        for (std::size_t i = 1; i < alphabet.size(); ++i)
            EXPECT_LT(s.entries.Compare(alphabet.substr(i - 1, 1), alphabet.substr(i, 1)), 0)
                << "profile " << n << " position " << i;
    }
    MainState s2;
    InstallProfile(s2.entries, Profile(2));
    const char* order = "s\x9az\x9etuvw\xF5\xE4\xF6\xFCxy";
    for (std::size_t i = 1; order[i]; ++i)
        EXPECT_LT(s2.entries.Compare(std::string(1, order[i - 1]), std::string(1, order[i])), 0) << i;
}

TEST(Profiles, DesignedProperties) {
    MainState s;
    EXPECT_EQ(s.entries.Level(), 0);
    EXPECT_EQ(s.entries.PosBeg(), 0);
    EXPECT_EQ(s.entries.PosEnd(), 0);
    EXPECT_EQ(s.entries.StrEnd(), "\t");
    EXPECT_EQ(s.entries.StrBeg(), "");
    EXPECT_FALSE(s.entries.Reverse());
    EXPECT_FALSE(s.entries.Decreasing());
    EXPECT_FALSE(s.entries.Paragraph());
    EXPECT_EQ(s.entries.Alphabet(), Profile(1).alphabet);
    EXPECT_EQ(s.entries.Count(), 0);
    EXPECT_FALSE(s.entries.Dirty());
}

// ---------------------------------------------------------------- Add

TEST(CollatedListAdd, TieBreaks) {
    struct Case {
        std::vector<std::string> list;  // sources, already in order
        std::string added;              // source of the new entry
        int32_t expectedIndex;
    } cases[] = {
        {{}, "a", 0},
        {{"a"}, "a", 1},                 // equal to the only text: after it
        {{"a", "b"}, "b", 2},            // equal to the last: after it
        {{"a", "b", "b", "b"}, "b", 4},  // after all equal texts at the end
        {{"b", "c"}, "b", 0},            // list of two: index 0 is probed
        {{"b", "c", "d"}, "b", 1},       // equal to the first of three: index 1
        {{"b", "b", "c"}, "b", 1},
        {{"a", "b", "b", "b", "c"}, "b", 1},  // in front of the first equal
        {{"a", "c", "e"}, "d", 2},
        {{"b", "c", "e"}, "a", 0},
        {{"a", "c", "e"}, "f", 3},
        {{"a", "c", "e"}, "E", 3},  // after e at the third level
        {{"a", "c", "e", "g"}, "b", 1},
    };
    for (const Case& c : cases) {
        MainState s;
        for (std::size_t i = 0; i < c.list.size(); ++i) s.entries.Insert(static_cast<int32_t>(i), c.list[i] + "\told");
        s.entries.Add(c.added + "\tnew");
        ASSERT_EQ(s.entries.Count(), static_cast<int32_t>(c.list.size() + 1));
        std::string where;
        for (const auto& e : Contents(s.entries)) where += e + " | ";
        EXPECT_EQ(s.entries.Get(c.expectedIndex), c.added + "\tnew") << where;
    }
}

TEST(CollatedListAdd, KeepsOrderAndDoesNotSetDirty) {
    MainState s;
    std::mt19937 rng(7);
    const std::string letters = "aAbB\xE0\xF5\xE4zZ\x9E-1 ";
    for (int i = 0; i < 500; ++i) {
        std::string w;
        const int len = 1 + static_cast<int>(rng() % 6);
        for (int k = 0; k < len; ++k) w += letters[rng() % letters.size()];
        s.entries.Add(w + "\t" + std::to_string(i));
    }
    EXPECT_FALSE(s.entries.Dirty());
    for (int32_t i = 1; i < s.entries.Count(); ++i)
        ASSERT_LE(s.entries.Compare(s.entries.Get(i - 1), s.entries.Get(i)), 0) << i;
}

TEST(CollatedListAdd, DecreasingKeepsDecreasingOrder) {
    MainState s;
    s.entries.SetDecreasing(true);
    for (const char* w : {"b\t1", "d\t1", "a\t1", "c\t1", "d\t2", "a\t2"}) s.entries.Add(w);
    const std::vector<std::string> want = {"d\t1", "d\t2", "c\t1", "b\t1", "a\t1", "a\t2"};
    EXPECT_EQ(Contents(s.entries), want);
    EXPECT_TRUE(s.entries.AtOrAfter("a", "b"));
    EXPECT_FALSE(s.entries.AtOrAfter("b", "a"));
    EXPECT_TRUE(s.entries.AtOrAfter("a", "a"));
}

// ---------------------------------------------------------------- list access

TEST(CollatedListEdit, GetPutPastTheEnd) {
    CollatedList t;
    EXPECT_EQ(t.Get(0), "");
    t.Put(0, "x");
    EXPECT_EQ(t.Count(), 0);
    EXPECT_FALSE(t.Dirty());
    t.Add("a");
    EXPECT_EQ(t.Get(1), "");
    EXPECT_EQ(t.Get(1000000), "");
    t.Put(1, "x");
    EXPECT_EQ(t.Count(), 1);
    EXPECT_FALSE(t.Dirty());
    t.Put(0, "x");
    EXPECT_EQ(t.Get(0), "x");
    EXPECT_TRUE(t.Dirty());
}

TEST(CollatedListEdit, DirtyRules) {
    struct Step {
        char op;  // A add, P put, I insert, D delete, C clear
        bool dirtyAfter;
    };
    const std::vector<Step> steps = {{'A', false}, {'A', false}, {'P', true}, {'A', true}, {'C', false},
                                     {'A', false}, {'I', true},  {'C', false}, {'A', false}, {'D', true}};
    CollatedList t;
    for (const Step& s : steps) {
        switch (s.op) {
            case 'A': t.Add("w"); break;
            case 'P': t.Put(0, "v"); break;
            case 'I': t.Insert(0, "v"); break;
            case 'D': t.Delete(0); break;
            case 'C': t.Clear(); break;
        }
        EXPECT_EQ(t.Dirty(), s.dirtyAfter) << "after " << s.op;
    }
}

TEST(CollatedListEdit, InsertDeleteClear) {
    CollatedList t;
    t.Insert(0, "b");
    t.Insert(0, "z");   // no comparison: placed where told
    t.Insert(2, "a");   // at the end
    t.Insert(1, "");
    EXPECT_EQ(Contents(t), (std::vector<std::string>{"z", "", "b", "a"}));
    t.Delete(1);
    t.Delete(2);
    EXPECT_EQ(Contents(t), (std::vector<std::string>{"z", "b"}));
    const std::string bin("\0\x01\xFF\t", 4);
    t.Put(0, bin);
    EXPECT_EQ(t.Get(0), bin);
    t.Clear();
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.Get(0), "");
    t.Add("again");
    EXPECT_EQ(Contents(t), (std::vector<std::string>{"again"}));
}

TEST(CollatedListEdit, LongTextsAndProgress) {
    CollatedList t;
    const std::string big(3 << 20, 'x');  // larger than an arena chunk
    t.Add(big);
    t.Add("a");
    t.Put(0, std::string(300, 'y'));
    EXPECT_EQ(t.Get(0), std::string(300, 'y'));
    EXPECT_EQ(t.Get(1), big);
    int calls = 0;
    t.DoProgress();
    t.OnProgress = [&](CollatedList& who) {
        EXPECT_EQ(&who, &t);
        ++calls;
    };
    t.DoProgress();
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- model check

namespace {

// The list as a plain vector, with Add probing exactly as the component does.
struct ReferenceList {
    const CollatedList& cmp;
    std::vector<std::string> items;

    void Add(const std::string& s) {
        const int32_t n = static_cast<int32_t>(items.size());
        if (n == 0) {
            items.push_back(s);
        } else if (!cmp.AtOrAfter(s, items[0])) {
            items.insert(items.begin(), s);
        } else if (cmp.AtOrAfter(s, items[n - 1])) {
            items.push_back(s);
        } else {
            int32_t lo = 0, hi = n - 1;
            do {
                const int32_t mid = (lo + hi) / 2;
                if (cmp.AtOrAfter(items[mid], s))
                    hi = mid;
                else
                    lo = mid;
            } while (lo + 1 < hi);
            items.insert(items.begin() + hi, s);
        }
    }
};

std::string RandomText(std::mt19937& rng, std::size_t maxLen) {
    static const std::string pool = "abcdeABCDE\xE0\xF5\xE4\xF6\xFC\x9A\x9E-. 19\t";
    std::string s;
    const std::size_t len = rng() % (maxLen + 1);
    for (std::size_t k = 0; k < len; ++k) s += pool[rng() % pool.size()];
    return s;
}

void ExpectSame(const CollatedList& t, const ReferenceList& ref, int step) {
    ASSERT_EQ(t.Count(), static_cast<int32_t>(ref.items.size())) << "step " << step;
    for (std::size_t i = 0; i < ref.items.size(); ++i)
        ASSERT_EQ(t.Get(static_cast<int32_t>(i)), ref.items[i]) << "step " << step << " index " << i;
}

}  // namespace

TEST(CollatedListModel, RandomOperationsMatchAPlainVector) {
    // Grows well past two blocks, shrinks back so blocks merge, grows again.
    MainState s;
    CollatedList& t = s.entries;
    ReferenceList ref{t, {}};
    std::mt19937 rng(12345);
    const int phases[][2] = {{6000, 85}, {7000, 15}, {4000, 70}};  // steps, percent growing
    int step = 0;
    for (const auto& phase : phases) {
        for (int k = 0; k < phase[0]; ++k, ++step) {
            const int32_t n = t.Count();
            const unsigned r = rng() % 100;
            const bool grow = static_cast<int>(r) < phase[1];
            if (grow && (rng() & 1)) {
                const std::string text = RandomText(rng, 12);
                t.Add(text);
                ref.Add(text);
            } else if (grow) {
                const int32_t at = static_cast<int32_t>(rng() % (n + 1));
                const std::string text = RandomText(rng, 12);
                t.Insert(at, text);
                ref.items.insert(ref.items.begin() + at, text);
            } else if (n > 0 && (rng() % 3 != 0)) {
                const int32_t at = static_cast<int32_t>(rng() % n);
                t.Delete(at);
                ref.items.erase(ref.items.begin() + at);
            } else {
                const int32_t at = static_cast<int32_t>(rng() % (n + 2));  // sometimes past the end
                const std::string text = RandomText(rng, 20);
                t.Put(at, text);
                if (at < n) ref.items[at] = text;
            }
            // Spot checks every step, a full comparison now and then.
            if (n > 0) {
                const int32_t probe = static_cast<int32_t>(rng() % n);
                if (probe < t.Count()) {
                    ASSERT_EQ(t.Get(probe), ref.items[probe]) << "step " << step;
                }
            }
            if (step % 997 == 0) {
                ASSERT_NO_FATAL_FAILURE(ExpectSame(t, ref, step));
            }
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(t, ref, step));
        if (phase[1] > 50) {
            EXPECT_GT(t.Count(), 2048);
        }
    }
    // Deleting everything from the front and from the back.
    while (t.Count() > 0) {
        if (t.Count() % 2) {
            t.Delete(0);
            ref.items.erase(ref.items.begin());
        } else {
            t.Delete(t.Count() - 1);
            ref.items.pop_back();
        }
        if (t.Count() % 500 == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectSame(t, ref, -1));
        }
    }
    ASSERT_NO_FATAL_FAILURE(ExpectSame(t, ref, -1));
}

namespace {

struct Change {
    const char* what;
    void (*apply)(CollatedList&);
};

}  // namespace

TEST(CollatedListModel, AddFollowsCompareUnderEveryCollationChange) {
    // Add must probe exactly as Compare orders, also after the collation has
    // been changed under texts already in the list.
    const Change changes[] = {
        {"profile 2", [](CollatedList& t) { InstallProfile(t, Profile(2)); }},
        {"reverse", [](CollatedList& t) { t.SetReverse(true); }},
        {"no skip", [](CollatedList& t) { t.SetSkipchars(""); }},
        {"skip letters", [](CollatedList& t) { t.SetSkipchars("aA"); }},
        {"no strend", [](CollatedList& t) { t.SetStrEnd(""); }},
        {"strbeg", [](CollatedList& t) { t.SetStrBeg("b"); }},
        {"posbeg", [](CollatedList& t) { t.SetPosBeg(3); }},
        {"posend", [](CollatedList& t) { t.SetPosEnd(2); }},
        {"level 1", [](CollatedList& t) { t.SetLevel(1); }},
        {"decreasing", [](CollatedList& t) { t.SetDecreasing(true); }},
        {"new sort key", [](CollatedList& t) { t.SetSortkey("2"); }},
        {"space letter", [](CollatedList& t) {
             t.SetAlphabet(" ab");
             t.SetSortkey("111");
         }},
        {"empty alphabet", [](CollatedList& t) {
             t.SetAlphabet("");
             t.SetSortkey("");
         }},
    };
    std::mt19937 rng(4242);
    auto text = [&] {
        // Long shared beginnings, so that the first bytes often tie.
        static const char* stems[] = {"", "abcabcabcabc", "\xF5\xF5\xF5\xF5\xF5\xF5", "zz--zz  zz"};
        std::string s = stems[rng() % 4];
        const std::size_t len = rng() % 10;
        for (std::size_t k = 0; k < len; ++k) s += static_cast<char>(rng() % 3 ? "abAB \t-\xE0\xDF\x9A\x01"[rng() % 11] : rng());
        return s;
    };
    for (const Change& c : changes) {
        MainState s;
        ReferenceList ref{s.entries, {}};
        for (int i = 0; i < 600; ++i) {
            if (i == 300) c.apply(s.entries);
            const std::string w = text();
            s.entries.Add(w);
            ref.Add(w);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(s.entries, ref, -1)) << c.what;
        // Put and Insert texts must be found by later Adds as well.
        for (int i = 0; i < 200; ++i) {
            const int32_t at = static_cast<int32_t>(rng() % s.entries.Count());
            const std::string w = text();
            if (i % 2) {
                s.entries.Put(at, w);
                ref.items[at] = w;
            } else {
                s.entries.Insert(at, w);
                ref.items.insert(ref.items.begin() + at, w);
            }
            const std::string v = text();
            s.entries.Add(v);
            ref.Add(v);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(s.entries, ref, -2)) << c.what;
    }
}

TEST(CollatedListModel, SortedAddsAcrossManyBlocksMatchTheProbeSequence) {
    // While the list stays in order, Add searches the first texts of the
    // blocks and then one block; the place must still be the probe
    // sequence's, also among texts that tie under the collation or share
    // their first letters, and after the first texts of blocks have been
    // deleted, replaced or given new weights without breaking the order.
    for (const bool decreasing : {false, true}) {
        MainState s;
        CollatedList& t = s.entries;
        t.SetDecreasing(decreasing);
        ReferenceList ref{t, {}};
        std::mt19937 rng(decreasing ? 77 : 76);
        auto text = [&] {
            static const char* stems[] = {"", "ab", "aaaaaaaaaaaa", "b.b.b.b.b.b.b.b.b", "\xF5\xF5\xF5\xF5\xF5\xF5\xF5\xF5\xF5"};
            std::string w = stems[rng() % 5];
            const std::size_t len = rng() % 4;
            for (std::size_t k = 0; k < len; ++k) w += "aAbB-. \t\xE4"[rng() % 10];
            return w;
        };
        for (int i = 1; i <= 20000; ++i) {
            const std::string w = text();
            t.Add(w);
            ref.Add(w);
            if (i % 7 == 0) {
                const auto at = static_cast<int32_t>(rng() % t.Count());
                t.Delete(at);
                ref.items.erase(ref.items.begin() + at);
            }
            if (i % 5000 == 0 && i < 20000) {
                // Every other text goes, so small blocks merge too.
                for (auto at = static_cast<int32_t>(ref.items.size() - 1) & ~1; at >= 0; at -= 2) {
                    t.Delete(at);
                    ref.items.erase(ref.items.begin() + at);
                }
            }
            if (i % 1500 == 0) {
                // A copy of the next text keeps the list in order.
                for (std::size_t at = i % 3; at + 1 < ref.items.size(); at += 3) {
                    t.Put(static_cast<int32_t>(at), ref.items[at + 1]);
                    ref.items[at] = ref.items[at + 1];
                }
            }
            // Profile 2 only moves letters these texts do not use, so the
            // order stays but the weights of \xF5 and \xE4 change.
            if (i == 12000) InstallProfile(t, Profile(2));
        }
        EXPECT_GT(t.Count(), 6000);
        ASSERT_NO_FATAL_FAILURE(ExpectSame(t, ref, -1)) << (decreasing ? "decreasing" : "increasing");
    }
}

TEST(CollatedListModel, KeysFittedToSkewedTextsKeepTheProbeSequence) {
    // Past 4096 texts the keys get codes fitted to the texts' characters:
    // here a few letters are very frequent and the rest rare, so the rare
    // ones (letters, characters outside the alphabet, a space that is a
    // letter) get long codes. Adds before and after must place as the
    // probe sequence does.
    const Change profiles[] = {
        {"profile 1", [](CollatedList&) {}},
        {"space letter", [](CollatedList& t) {
             t.SetAlphabet(" abAB");
             t.SetSortkey("11313");
         }},
        {"reverse", [](CollatedList& t) { t.SetReverse(true); }},
    };
    for (const Change& c : profiles) {
        MainState s;
        c.apply(s.entries);
        ReferenceList ref{s.entries, {}};
        std::mt19937 rng(808);
        auto text = [&] {
            std::string w;
            for (std::size_t k = 3 + rng() % 14; k > 0; --k)
                w += rng() % 16 ? "ab"[rng() % 2] : "zZ19 -\xE0\xE4\x01~"[rng() % 10];
            return w + "\t" + std::to_string(rng() % 10);
        };
        for (int i = 0; i < 5000; ++i) {
            const std::string w = text();
            s.entries.Add(w);
            ref.Add(w);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectSame(s.entries, ref, -1)) << c.what;
    }
}

TEST(CollatedListModel, ManyPutsCompactTheStore) {
    // More than 16 MiB of replaced texts: the store copies the live texts
    // into fresh space, and every text must survive the move.
    CollatedList t;
    std::vector<std::string> ref;
    for (int i = 0; i < 3000; ++i) {
        ref.push_back("entry " + std::to_string(i));
        t.Insert(i, ref.back());
    }
    std::mt19937 rng(99);
    std::size_t maxBytes = 0;
    for (int k = 0; k < 50000; ++k) {
        const int32_t at = static_cast<int32_t>(rng() % ref.size());
        std::string text(600 + rng() % 200, static_cast<char>('a' + k % 26));
        text += std::to_string(k);
        t.Put(at, text);
        ref[at] = text;
        maxBytes = std::max(maxBytes, t.ArenaBytes());
        if (k % 4999 == 0) {
            for (std::size_t i = 0; i < ref.size(); ++i)
                ASSERT_EQ(t.Get(static_cast<int32_t>(i)), ref[i]) << "put " << k;
        }
    }
    for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(t.Get(static_cast<int32_t>(i)), ref[i]);
    // About 35 MB was written over the run; without compaction it would all
    // still be held.
    EXPECT_LT(maxBytes, std::size_t{26} << 20);
    EXPECT_LT(t.ArenaBytes(), std::size_t{26} << 20);
    // Deletes count as waste as well.
    for (int i = 0; i < 2000; ++i) {
        t.Delete(0);
        ref.erase(ref.begin());
    }
    for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(t.Get(static_cast<int32_t>(i)), ref[i]);
}

TEST(CollatedListModel, LoadEndsAsAddingEachTextInTurn) {
    // A load sorts once at the end; the list must be the one that Add,
    // called for each text in the order they came, leaves: equal texts
    // whose bytes differ in the probe sequence's order too (to the end, to
    // the start of their group, or after its first text). Texts drawn from
    // few letters and stems tie often; the sizes cross the small-list cases,
    // several blocks and both fittings of the key codes.
    const Change collations[] = {
        {"profile 1", [](CollatedList&) {}},
        {"level 1", [](CollatedList& t) { t.SetLevel(1); }},
        {"decreasing", [](CollatedList& t) { t.SetDecreasing(true); }},
        {"skip letters", [](CollatedList& t) { t.SetSkipchars("aA-"); }},
        {"reverse, no strend", [](CollatedList& t) {
             t.SetReverse(true);
             t.SetStrEnd("");
         }},
        {"posbeg", [](CollatedList& t) { t.SetPosBeg(3); }},
    };
    // LastSwapped: in order but for the last two texts, which a second
    // thread keys and checks in long loads.
    // ByBytes: sorted by their bytes, as a byte sort of the lines leaves
    // them; FewFarOff: in order but for a few texts moved far from their
    // places; FrontToBack: in order but the last few texts come first;
    // AllEqual: one text in many byte forms that compare equal.
    enum class Arrival {
        Shuffled, Sorted, Backwards, NearlySorted, LastSwapped, ByBytes, FewFarOff, FrontToBack, AllEqual
    };
    const struct {
        int size;
        Arrival arrival;
    } loads[] = {{0, Arrival::Shuffled},       {1, Arrival::Shuffled},     {2, Arrival::Shuffled},
                 {3, Arrival::Shuffled},       {4, Arrival::Backwards},    {9, Arrival::Shuffled},
                 {700, Arrival::Shuffled},     {700, Arrival::Backwards},  {3000, Arrival::NearlySorted},
                 {5000, Arrival::Shuffled},    {5000, Arrival::Sorted},    {70000, Arrival::Shuffled},
                 {70000, Arrival::Sorted},     {70000, Arrival::LastSwapped},
                 {3, Arrival::FewFarOff},      {4, Arrival::ByBytes},      {9, Arrival::AllEqual},
                 {700, Arrival::ByBytes},      {700, Arrival::FewFarOff},  {700, Arrival::FrontToBack},
                 {700, Arrival::AllEqual},     {5000, Arrival::ByBytes},   {5000, Arrival::FewFarOff},
                 {5000, Arrival::AllEqual},    {70000, Arrival::ByBytes},  {70000, Arrival::FewFarOff},
                 {70000, Arrival::FrontToBack}};
    std::mt19937 rng(2026);
    auto text = [&] {
        static const char* stems[] = {"", "abab", "abababababababab", "\xF5\xF5\xF5\xF5\xF5\xF5\xF5\xF5\xF5\xF5\xF5"};
        std::string w = stems[rng() % 4];
        for (std::size_t k = rng() % 4; k > 0; --k) w += "aAbB-\xE4"[rng() % 6];
        if (rng() % 2) w += std::string("\t") + "xyXY"[rng() % 4];
        return w;
    };
    for (const Change& c : collations) {
        for (const auto& load : loads) {
            std::vector<std::string> texts;
            for (int i = 0; i < load.size; ++i) {
                if (load.arrival != Arrival::AllEqual) {
                    texts.push_back(text());
                    continue;
                }
                // Case and the skipped hyphen differ, the collation's text not.
                std::string w = "ab-ab";
                for (char& ch : w)
                    if (rng() % 2) ch = ch == 'a' ? 'A' : ch == 'b' ? 'B' : ch;
                texts.push_back(w);
            }
            CollatedList order;
            c.apply(order);
            auto before = [&](const std::string& a, const std::string& b) { return !order.AtOrAfter(a, b); };
            if (load.arrival == Arrival::ByBytes) std::sort(texts.begin(), texts.end());
            if (load.arrival != Arrival::Shuffled && load.arrival != Arrival::Backwards &&
                load.arrival != Arrival::ByBytes && load.arrival != Arrival::AllEqual)
                std::stable_sort(texts.begin(), texts.end(), before);
            if (load.arrival == Arrival::FewFarOff)
                for (std::size_t k = 0; k + 1 < texts.size(); k += 61)
                    std::swap(texts[k], texts[texts.size() - 1 - k / 3]);
            if (load.arrival == Arrival::FrontToBack)
                std::rotate(texts.begin(), texts.end() - static_cast<std::ptrdiff_t>(texts.size() / 50), texts.end());
            if (load.arrival == Arrival::LastSwapped) {
                // Two that differ, so that the swap breaks the order.
                std::size_t k = texts.size() - 1;
                while (k > 0 && order.Compare(texts[k - 1], texts[k]) == 0) --k;
                std::swap(texts[k - 1], texts[k]);
            }
            if (load.arrival == Arrival::Backwards) std::stable_sort(texts.rbegin(), texts.rend(), before);
            if (load.arrival == Arrival::NearlySorted)
                for (std::size_t k = 0; k + 1 < texts.size(); k += 97) std::swap(texts[k], texts[k + 1]);

            CollatedList added, loaded;
            c.apply(added);
            c.apply(loaded);
            for (const std::string& w : texts) added.Add(w);
            loaded.BeginLoad();
            for (const std::string& w : texts) {
                loaded.LoadText(w);
                ASSERT_EQ(loaded.Count(), 0);  // nothing shows until the end
            }
            loaded.EndLoad();
            const std::string what = std::string(c.what) + ", " + std::to_string(load.size) + " texts";
            ASSERT_EQ(Contents(loaded), Contents(added)) << what;
            if (load.size <= 700) {
                ReferenceList ref{loaded, {}};
                for (const std::string& w : texts) ref.Add(w);
                ASSERT_NO_FATAL_FAILURE(ExpectSame(loaded, ref, load.size)) << what;
            }
            // Adds after the load still find their places.
            for (int i = 0; i < 50; ++i) {
                const std::string w = text();
                added.Add(w);
                loaded.Add(w);
            }
            ASSERT_EQ(Contents(loaded), Contents(added)) << what << ", then added to";
        }
    }
}

TEST(CollatedListModel, LoadIntoAListThatIsNotEmptyAdds) {
    CollatedList t;
    t.Add("m");
    t.BeginLoad();
    t.LoadText("z");
    EXPECT_EQ(t.Count(), 2);  // added at once
    t.LoadText("a", '\t', "b");
    t.EndLoad();
    EXPECT_EQ(Contents(t), (std::vector<std::string>{"a\tb", "m", "z"}));
}

namespace {

// Compare as written: the cut at the end mark, the skip set, then one level
// after another, each over the whole texts padded with spaces.
int LevelByLevel(const CollatedList& t, std::string a, std::string b) {
    for (std::string* s : {&a, &b})
        if (!t.StrEnd().empty()) s->resize(std::min(s->size(), s->find(t.StrEnd())));
    auto filtered = [&](const std::string& s) {
        std::vector<int> out;
        for (const unsigned char c : s)
            if (!t.InSkipSet(c)) out.push_back(c);
        if (t.Reverse()) std::reverse(out.begin(), out.end());
        return out;
    };
    std::vector<int> x = filtered(a), y = filtered(b);
    const std::size_t n = std::max(x.size(), y.size());
    x.resize(n, ' ');
    y.resize(n, ' ');
    for (std::size_t i = 0; i < n; ++i) {
        const int p = t.PrimaryWeight(static_cast<uint8_t>(x[i])), q = t.PrimaryWeight(static_cast<uint8_t>(y[i]));
        if (x[i] == y[i]) continue;
        if (p == 0 && q == 0) return x[i] - y[i];
        if (p == 0 || q == 0) return p == 0 ? -1 : 1;
        if (p != q) return p - q;
    }
    uint8_t (CollatedList::*levels[])(uint8_t) const = {&CollatedList::SecondaryWeight, &CollatedList::TertiaryWeight};
    for (int level = 2; level <= 3; ++level) {
        if (t.Level() == level - 1) return 0;
        const auto weight = levels[level - 2];
        for (std::size_t i = 0; i < n; ++i) {
            const int w = (t.*weight)(static_cast<uint8_t>(x[i])), v = (t.*weight)(static_cast<uint8_t>(y[i]));
            if (w != v) return w - v;
        }
    }
    return 0;
}

}  // namespace

TEST(CollatedListCompare, OneWalkGivesWhatLevelByLevelGives) {
    const Change collations[] = {
        {"profile 1", [](CollatedList&) {}},
        {"level 1", [](CollatedList& t) { t.SetLevel(1); }},
        {"level 2", [](CollatedList& t) { t.SetLevel(2); }},
        {"reverse", [](CollatedList& t) { t.SetReverse(true); }},
        {"no skip, no strend", [](CollatedList& t) {
             t.SetSkipchars("");
             t.SetStrEnd("");
         }},
        {"space letter", [](CollatedList& t) {
             t.SetAlphabet(" aAbB\xE0");
             t.SetSortkey("113132");
         }},
    };
    std::mt19937 rng(99);
    auto text = [&] {
        std::string w;
        for (std::size_t k = rng() % 9; k > 0; --k) w += "aAbB \t-.\xE0\xC0\x01z~"[rng() % 14];
        return w;
    };
    // The same letters in other forms, so that only the later levels decide.
    auto variant = [&](std::string w) {
        for (char& ch : w) {
            if (ch == 'a' || ch == 'A' || ch == '\xE0' || ch == '\xC0') ch = "aA\xE0\xC0"[rng() % 4];
            if (ch == 'b' || ch == 'B') ch = "bB"[rng() % 2];
        }
        return w;
    };
    for (const Change& c : collations) {
        MainState s;
        c.apply(s.entries);
        for (int i = 0; i < 20000; ++i) {
            const std::string a = text();
            const std::string b = i % 3 == 0 ? text() : i % 3 == 1 ? a + text() : variant(a);
            ASSERT_EQ(s.entries.Compare(a, b), LevelByLevel(s.entries, a, b)) << c.what << ": '" << a << "' '" << b << "'";
        }
    }
}

// The merge compares entries by their parts before the TAB, reading words
// of eight bytes at a time; it must agree with Compare wherever the list
// orders that way, whether the texts part before, at or after a word's end.
TEST(CollatedListCompare, PartsBeforeTheTabCompareAsTheWholeTexts) {
    const Change collations[] = {
        {"profile 1", [](CollatedList&) {}},
        {"level 1", [](CollatedList& t) { t.SetLevel(1); }},
        {"space letter", [](CollatedList& t) {
             t.SetAlphabet(" aAbB\xE0");
             t.SetSortkey("113132");
         }},
    };
    std::mt19937 rng(7);
    auto tail = [&](std::size_t most) {
        std::string w;
        for (std::size_t k = rng() % (most + 1); k > 0; --k) w += "aAbB \t-\xE0\t\x01z"[rng() % 11];
        return w;
    };
    for (const Change& c : collations) {
        MainState s;
        c.apply(s.entries);
        ASSERT_TRUE(s.entries.ComparesByParts()) << c.what;
        for (int i = 0; i < 40000; ++i) {
            const std::string a = tail(40);
            const std::string b = a.substr(0, rng() % (a.size() + 1)) + tail(20);
            const int whole = s.entries.Compare(a, b), parts = s.entries.CompareParts(a, b);
            ASSERT_EQ((parts > 0) - (parts < 0), (whole > 0) - (whole < 0))
                << c.what << ": '" << a << "' '" << b << "'";
        }
    }
}

TEST(CollatedListModel, ClearDuringALongLoadDropsIt) {
    // Past the size where a second thread keys the blocks.
    CollatedList t;
    t.BeginLoad();
    for (int i = 0; i < 80000; ++i) t.LoadText(std::to_string(i * 7919 % 80000));
    t.Clear();
    t.EndLoad();
    EXPECT_EQ(t.Count(), 0);
    t.Add("b");
    t.Add("a");
    EXPECT_EQ(Contents(t), (std::vector<std::string>{"a", "b"}));
}
