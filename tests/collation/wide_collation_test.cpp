// Tests of the wide list's order: real word lists (Debian's Hunspell
// dictionaries) sorted as ICU's own collator sorts them for their language,
// the alphabet's tailoring winning for the letters it names, and the bulk
// load, the one-at-a-time add and the search agreeing.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/ucnv.h>

#include "collation/CollatedList.h"
#include "collation/Profiles.h"
#include "collation/WideCollation.h"

using namespace vadrel;

namespace {

// The words of a Hunspell dictionary (its .dic in the encoding its .aff
// names, flags after "/" taken off), every step-th of them.
std::vector<std::string> HunspellWords(const std::string& name, std::size_t step) {
    const std::string dir = "/usr/share/hunspell/";
    std::ifstream aff(dir + name + ".aff");
    std::string line, encoding = "UTF-8";
    while (std::getline(aff, line))
        if (line.rfind("SET ", 0) == 0) {
            encoding = line.substr(4);
            while (!encoding.empty() && (encoding.back() == '\r' || encoding.back() == ' ')) encoding.pop_back();
            break;
        }
    std::ifstream dic(dir + name + ".dic", std::ios::binary);
    std::vector<std::string> words;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(encoding.c_str(), &status);
    if (U_FAILURE(status)) return words;
    std::getline(dic, line);  // the number of words
    std::size_t n = 0;
    while (std::getline(dic, line)) {
        if (line.empty() || line[0] == '\t' || line[0] == '#') continue;
        std::string word = line.substr(0, line.find('/'));
        while (!word.empty() && (word.back() == '\r' || word.back() == ' ' || word.back() == '\t')) word.pop_back();
        if (word.empty() || n++ % step != 0) continue;
        const icu::UnicodeString u(word.data(), static_cast<int32_t>(word.size()), conv, status);
        std::string utf8;
        u.toUTF8String(utf8);
        words.push_back(utf8);
    }
    ucnv_close(conv);
    return words;
}

// A list set up as a dictionary's entries are, in the wide mode.
void SetUpWide(CollatedList& list, const std::string& language) {
    ApplyDesignedProperties(list);
    InstallProfile(list, Profile(1));
    list.SetWide(language);
}

// The text with the default profile's skipped characters taken out, as the
// list compares it.
std::string WithoutSkipped(const std::string& text) {
    const std::u32string skip = AlphabetCharacters(kSkipChars);
    std::string out;
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(text);
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (skip.find(static_cast<char32_t>(c)) == std::u32string::npos) icu::UnicodeString(c).toUTF8String(out);
        i += U16_LENGTH(c);
    }
    return out;
}

// Whether the word holds a letter the default alphabet names outside
// ASCII: those letters have the alphabet's (Estonian) order, not the
// language's, so only the words without them sort exactly as ICU sorts
// them for that language.
bool HasNamedNonAscii(const std::string& word) {
    static const std::u32string named = [] {
        std::u32string n;
        for (const char32_t c : AlphabetCharacters(Profile(1).alphabet))
            if (c >= 0x80) n += c;
        return n;
    }();
    const icu::UnicodeString u = icu::UnicodeString::fromUTF8(word);
    for (int32_t i = 0; i < u.length();) {
        const UChar32 c = u.char32At(i);
        if (named.find(static_cast<char32_t>(c)) != std::u32string::npos) return true;
        i += U16_LENGTH(c);
    }
    return false;
}

struct WordListCase {
    const char* hunspell;
    const char* language;
    std::size_t step;            // every step-th word, to keep the run short
    bool onlyUnnamedLetters;     // the alphabet names letters of this language
};

class WideOrderOfWordList : public ::testing::TestWithParam<WordListCase> {};

}  // namespace

// The default alphabet names the Latin letters of Windows-1252 in the
// Estonian order. Russian and Greek words have none of them, so the whole
// list must come out as ICU sorts it for ru and el. German, Polish and Czech
// words with a letter the alphabet names outside ASCII (ä ö ü õ stand after
// w, š ž after s and z, ß is a variant of s, ó of o, ...) take the
// alphabet's order; all their other words must come out as ICU sorts them
// (the Czech ch after h, the Polish ą ć ę ł ń ś ź ż and the Czech č ř ě ů,
// which the alphabet does not name, included).
TEST_P(WideOrderOfWordList, SortsAsIcuForTheLanguage) {
    const WordListCase& c = GetParam();
    std::vector<std::string> words = HunspellWords(c.hunspell, c.step);
    ASSERT_GT(words.size(), 1000u) << "the Hunspell list " << c.hunspell << " is missing (scripts/install-deps.sh)";
    if (c.onlyUnnamedLetters)
        words.erase(std::remove_if(words.begin(), words.end(), HasNamedNonAscii), words.end());
    std::shuffle(words.begin(), words.end(), std::mt19937(35));

    CollatedList list;
    SetUpWide(list, c.language);
    ASSERT_TRUE(list.WideOrder()->RulesError().empty()) << list.WideOrder()->RulesError();
    list.BeginLoad();
    for (const std::string& w : words) list.LoadText(w, '\t', "x");
    list.EndLoad();
    ASSERT_EQ(list.Count(), static_cast<int32_t>(words.size()));

    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> icu(icu::Collator::createInstance(icu::Locale::forLanguageTag(c.language, status), status));
    ASSERT_TRUE(U_SUCCESS(status));
    std::vector<std::string> held;
    for (int32_t i = 0; i < list.Count(); ++i) {
        const std::string_view e = list.View(i);
        held.emplace_back(e.substr(0, e.find('\t')));
    }
    for (std::size_t i = 1; i < held.size(); ++i) {
        status = U_ZERO_ERROR;
        const std::string a = WithoutSkipped(held[i - 1]), b = WithoutSkipped(held[i]);
        ASSERT_NE(icu->compareUTF8(icu::StringPiece(a), icu::StringPiece(b), status), UCOL_GREATER)
            << "row " << i << ": \"" << held[i - 1] << "\" before \"" << held[i] << "\"";
    }
    std::sort(held.begin(), held.end());
    std::sort(words.begin(), words.end());
    EXPECT_EQ(held, words);
}

INSTANTIATE_TEST_SUITE_P(HunspellLists, WideOrderOfWordList,
                         ::testing::Values(WordListCase{"ru_RU", "ru", 3, false}, WordListCase{"el_GR", "el", 17, false},
                                           WordListCase{"de_DE", "de", 2, true}, WordListCase{"pl_PL", "pl", 7, true},
                                           WordListCase{"cs_CZ", "cs", 6, true}));

// Where the alphabet names a letter with another place than the language
// gives it, the alphabet wins, for that letter only.
TEST(WideOrder, TheAlphabetWinsForTheLettersItNames) {
    struct Case {
        const char* language;
        const char* alphabet;  // UTF-8, or none for the default one
        const char* sortkey;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        // The default alphabet: ä after w (Estonian), German has it as a.
        {"de", nullptr, nullptr, "Wurst", "Äpfel"},
        // The default alphabet: ó a variant of o; Polish has it after o.
        {"pl", nullptr, nullptr, "óa", "oz"},
        // A Russian alphabet with ё a letter of its own after е (CLDR has
        // it as е with a second-level mark); the letters it does not name
        // keep CLDR's places.
        {"ru", "еЕёЁжЖ", "131313", "ель", "ёж"},
        {"ru", "еЕёЁжЖ", "131313", "ёж", "жук"},
        {"ru", "еЕёЁжЖ", "131313", "дом", "ель"},
        {"ru", "еЕёЁжЖ", "131313", "жук", "зима"},
        // A letter put before the language's first: я ahead of а.
        {"ru", "яЯаА", "1313", "яблоко", "арбуз"},
        // Greek with ω first.
        {"el", "ωΩαΑ", "1313", "ωδή", "αλφα"},
    };
    for (const Case& c : cases) {
        CollatedList list;
        SetUpWide(list, c.language);
        if (c.alphabet != nullptr) {
            list.SetAlphabet(c.alphabet);
            list.SetSortkey(c.sortkey);
        }
        EXPECT_LT(list.Compare(c.before, c.after), 0) << c.language << ": " << c.before << " / " << c.after;
        EXPECT_GT(list.Compare(c.after, c.before), 0) << c.language << ": " << c.after << " / " << c.before;
    }
}

// The skipped characters are skipped, by character; and the levels of the
// alphabet hold: a case difference is decided last.
TEST(WideOrder, SkipsAndLevels) {
    CollatedList list;
    SetUpWide(list, "ru");
    EXPECT_EQ(list.Compare("по-русски", "порусски"), 0);
    EXPECT_LT(list.Compare("ёж", "Ёж"), 0);
    EXPECT_LT(list.Compare("Ёж", "ёжик"), 0);
    list.SetLevel(1);
    EXPECT_EQ(list.Compare("ёж", "Ёж"), 0);
}

// The bulk load and adding one text at a time leave the same list, equal
// texts that differ in their bytes included; the search for a place agrees
// with Compare.
TEST(WideOrder, LoadAddAndSearchAgree) {
    std::vector<std::string> words = HunspellWords("ru_RU", 40);
    ASSERT_GT(words.size(), 1000u);
    // Equal under the collation but not the same bytes: "по-русски" and
    // "порусски"; and many copies.
    for (int k = 0; k < 50; ++k) {
        words.push_back(k % 2 ? "по-русски" : "порусски");
        words.push_back(words[static_cast<std::size_t>(k) * 7]);
    }
    std::shuffle(words.begin(), words.end(), std::mt19937(7));
    CollatedList loaded, added;
    SetUpWide(loaded, "ru");
    SetUpWide(added, "ru");
    loaded.BeginLoad();
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string text = words[i] + "\t" + std::to_string(i);
        loaded.LoadText(text);
        added.Add(text);
    }
    loaded.EndLoad();
    ASSERT_EQ(loaded.Count(), added.Count());
    for (int32_t i = 0; i < loaded.Count(); ++i) ASSERT_EQ(loaded.View(i), added.View(i)) << i;
    for (std::size_t k = 0; k < 200; ++k) {
        const std::string& key = words[k * 3 % words.size()];
        int32_t less = -1, notAfter = -1;
        ASSERT_TRUE(loaded.CountBefore(key, less, notAfter));
        int32_t expectLess = 0, expectNotAfter = 0;
        for (int32_t i = 0; i < loaded.Count(); ++i) {
            const int r = loaded.Compare(loaded.View(i), key);
            expectLess += r < 0;
            expectNotAfter += r <= 0;
        }
        EXPECT_EQ(less, expectLess) << key;
        EXPECT_EQ(notAfter, expectNotAfter) << key;
    }
}

// Going back to the classic mode gives the byte tables' order again.
TEST(WideOrder, ClassicAgainIsClassic) {
    CollatedList classic, list;
    ApplyDesignedProperties(classic);
    InstallProfile(classic, Profile(1));
    SetUpWide(list, "et");
    list.SetClassic();
    const char* const pairs[][2] = {{"w", "\xF5"}, {"z", "\x9E"}, {"co-op", "coop"}, {"a", "A"}};
    for (const auto& pair : pairs) EXPECT_EQ(list.Compare(pair[0], pair[1]), classic.Compare(pair[0], pair[1]));
}
