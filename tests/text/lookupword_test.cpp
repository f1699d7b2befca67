// Tests of trimming a copied text to the word a lookup takes.

#include "text/LookupWord.h"

#include <gtest/gtest.h>

#include <string>

using namespace vadrel;

TEST(TrimLookupWord, Table) {
    struct Case {
        const char* copied;  // Windows-1252
        const char* word;
    } cases[] = {
        {"  went, ", "went"},
        {"\xABmaja\xBB", "maja"},          // guillemets
        {"don't", "don't"},                // an inner apostrophe stays
        {"don\x92t.", "don\x92t"},         // and a typographic one
        {"-well-known-", "well-known"},    // inner hyphens stay
        {"\x84j\xE4nes\x93", "j\xE4nes"},  // Estonian quotes round a word with a letter beyond ASCII
        {"(house)", "house"},
        {"\"Hello!\"", "Hello"},
        {"\t\xA0tere\xA0\t", "tere"},  // tabs and no-break spaces
        {"\x85"
         "etc.\x85",
         "etc"},  // ellipses
        {"\x96"
         "2026\x97",
         "2026"},                // dashes round digits
        {"\x8Aokk", "\x8Aokk"},  // S with caron is a letter
        {"\xD7"
         "x\xF7",
         "x"},                       // multiplication and division signs are not
        {"new  york", "new  york"},  // blanks between words stay
        {"  ,;:!?  ", ""},
        {"", ""},
        {"a", "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimLookupWord(c.copied), c.word) << '"' << c.copied << '"';
}
