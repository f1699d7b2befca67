// Tests of the flash-card files: the format a name asks for, tab-separated
// and CSV text in UTF-8 from the dictionary's Windows-1252 entries.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestUtil.h"
#include "storage/FlashCards.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;

// Follows cards from file name to bytes on disk: the name picks a format, the format sets
// separator, quoting, header and line ends, and the last test checks both together through real
// files.
TEST(FlashCards, TheNameChoosesTheFormat) {
    struct Case {
        const char* name;
        CardFormat format;
    } cases[] = {
        {"cards.csv", CardFormat::Csv}, {"CARDS.CSV", CardFormat::Csv}, {"cards.txt", CardFormat::Tabs},
        {"cards", CardFormat::Tabs},    {"csv/cards", CardFormat::Tabs}, {"cards.csv.txt", CardFormat::Tabs},
    };
    // Only a final ".csv" counts, in either case: "csv/cards" and "cards.csv.txt" stay
    // tab-separated.
    for (const Case& c : cases) EXPECT_EQ(CardFormatFor(c.name), c.format) << c.name;
}

TEST(FlashCards, TextInEachFormat) {
    // "\xF5" is the Windows-1252 o with tilde, "\x80" the euro sign.
    const std::vector<Card> cards = {
        {"house", "maja"},
        {"island", "saar, \xF5un"},
        {"say", "\"tere\" \x80"},
        {"tab\tword", ""},
    };
    // A tab inside a word becomes a space, or it would read as a column break; quotes pass
    // unchanged.
    EXPECT_EQ(FlashCardText(cards, CardFormat::Tabs),
              "house\tmaja\n"
              "island\tsaar, \xC3\xB5un\n"
              "say\t\"tere\" \xE2\x82\xAC\n"
              "tab word\t\n");
    // A comma or quote makes a field quoted, with inner quotes doubled, so "tere" starts with
    // three; a tab needs no quoting here.
    EXPECT_EQ(FlashCardText(cards, CardFormat::Csv),
              "word,translation\r\n"
              "house,maja\r\n"
              "island,\"saar, \xC3\xB5un\"\r\n"
              "say,\"\"\"tere\"\" \xE2\x82\xAC\"\r\n"
              "tab\tword,\r\n");
    EXPECT_EQ(FlashCardText({}, CardFormat::Tabs), "");
    // Without cards the CSV header still appears.
    EXPECT_EQ(FlashCardText({}, CardFormat::Csv), "word,translation\r\n");
}

TEST(FlashCards, WrittenInTheFormatOfTheName) {
    TempDir dir;
    const std::vector<Card> cards = {{"\xF5", "island"}};
    // Same cards both times, so only the name can change the output.
    WriteFlashCards(dir.File("a.csv"), cards);
    WriteFlashCards(dir.File("a.txt"), cards);
    EXPECT_EQ(ReadFile(dir.File("a.csv")), "word,translation\r\n\xC3\xB5,island\r\n");
    EXPECT_EQ(ReadFile(dir.File("a.txt")), "\xC3\xB5\tisland\n");
}
