// Tests of searching a wide dictionary: "_" stands for one character of any
// script, "*" for any run of them, whole words are found in UTF-8 text, and
// the whole field is searched, past the classic widths; and of its
// suggestions, near spellings by character.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dictionary/DictionaryKind.h"
#include "dictionary/MainState.h"
#include "dictionary/Search.h"
#include "dictionary/Suggest.h"

using namespace vadrel;

TEST(WideSearch, WildcardsMatchCharactersNotBytes) {
    struct Case {
        const char* subject;
        const char* pattern;
        bool matches;
    };
    const Case cases[] = {
        {"кот", "к_т", true},         // one Cyrillic letter, two bytes
        {"кот", "к__т", false},       // which the byte matcher would take as two
        {"кит", "к_т", true},
        {"κόσμος", "κ_σμος", true},   // a Greek letter with its accent in one code point
        {"中文", "_文", true},         // three bytes
        {"😀x", "_x", true},          // four bytes
        {"ёжик", "ё*к", true},
        {"ёжик", "_ж*", true},
        {"ёжик", "____", true},
        {"ёжик", "_____", false},
        {"ёжик", "___", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SearchMatcher(c.pattern, false, true).Matches(c.subject), c.matches) << c.subject << " ~ " << c.pattern;
    }
    // The byte matcher of the classic kind, for contrast: "_" is one byte.
    EXPECT_FALSE(SearchMatcher("к_т", false).Matches("кот"));
    EXPECT_TRUE(SearchMatcher("к__т", false).Matches("кот"));
}

TEST(WideSearch, SearchesTheWholeFieldsOfAWideDictionary) {
    MainState s;
    SetDictionaryKind(s, DictionaryKind::Wide, "ru");
    const std::string longTranslation = std::string(80, 'x') + " ежевика; blackberry\nпример: ежевичное варенье";
    s.entries.Add("дом\thouse");
    s.entries.Add("кот\tcat");
    s.entries.Add("кит\twhale");
    s.entries.Add("ежевика\t" + longTranslation);
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
    // Both words of three letters, one after the other, and then the
    // first again: "к_т" takes one Cyrillic letter.
    std::set<std::string> hits;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(SearchSource(s, "к_т"));
        const std::string e = s.entries.Get(s.TopIndex);
        hits.insert(e.substr(0, e.find('\t')));
    }
    EXPECT_EQ(hits, (std::set<std::string>{"кит", "кот"}));
    // A whole word past the 52 bytes a classic row holds, on a later line.
    s.ExactWords = true;
    ASSERT_TRUE(SearchTarget(s, "blackberry"));
    EXPECT_EQ(s.entries.Get(s.TopIndex).rfind("ежевика\t", 0), 0u);
    EXPECT_FALSE(SearchTarget(s, "blackb"));
    s.ExactWords = false;
    EXPECT_TRUE(SearchTarget(s, "варенье"));
}

// Near spellings count characters, not bytes: one Cyrillic letter changed,
// left out or added is one edit, and case and accents do not count.
TEST(WideSuggest, NearSpellingsByCharacter) {
    MainState s;
    SetDictionaryKind(s, DictionaryKind::Wide, "ru");
    for (const char* e : {"кот\tcat", "кит\twhale", "крот\tmole", "дом\thouse", "молоко\tmilk", "Ёлка\tfir tree"})
        s.entries.Add(e);
    s.LastIndex = s.entries.Count() - 1;
    auto sources = [&](const std::vector<int32_t>& found) {
        std::set<std::string> out;
        for (const int32_t i : found) {
            const std::string e = s.entries.Get(i);
            out.insert(e.substr(0, e.find('\t')));
        }
        return out;
    };
    EXPECT_EQ(sources(Suggest(s, "кут")), (std::set<std::string>{"кот", "кит"}));
    EXPECT_EQ(sources(Suggest(s, "кт")), (std::set<std::string>{"кот", "кит"}));
    EXPECT_EQ(sources(Suggest(s, "молако")), (std::set<std::string>{"молоко"}));
    EXPECT_EQ(sources(Suggest(s, "елки")), (std::set<std::string>{"Ёлка"}));
    // The matching entry of the search box: "ДОМ" typed finds "дом".
    EXPECT_TRUE(BeginsWithAsCollated(s.entries, "дом\thouse", "ДО"));
    EXPECT_FALSE(BeginsWithAsCollated(s.entries, "дом\thouse", "да"));
}
