// Tests of the web lookups' URLs.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/TextEncoding.h"
#include "dictionary/WebLookup.h"

using namespace vadrel;

// Letters, "-", "." and "_" pass unchanged, a space becomes "+", and digits are escaped like other
// bytes. Code page bytes turn into UTF-8 before escaping, so the single byte 0x80 gives the three
// escapes %E2%82%AC.
TEST(UrlEncode, Table) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"AZaz-._", "AZaz-._"},
        {"big cat", "big+cat"},
        {"3", "%33"},
        {"a+b", "a%2Bb"},
        // UTF-8 escapes of the code page's letters.
        {"\xF5hk", "%C3%B5hk"},
        {"\xFF\x80", "%C3%BF%E2%82%AC"},
        {"\x9A\x81", "%C5%A1%C2%81"},
        {"\xA0", "%C2%A0"},
        {"\t", "%09"},
        {std::string("a\0b", 3), "a%00b"},
        {"/?&=%~", "%2F%3F%26%3D%25%7E"},
        {"<1>", "%3C%31%3E"},
    };
    for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.in), c.out) << c.in;
}

TEST(BuildLookupUrl, Table) {
    const std::string all = "http://x.test/?a=<1>&b=<2>&c=<3>";
    const struct {
        const char* word;
        std::string templ;
        std::optional<std::string> url;
    } cases[] = {
        {"big cat", all, "http://x.test/?a=big+cat&b=%2bbig+%2bcat&c=big+"},
        {"word", all, "http://x.test/?a=word&b=%2bword&c=word"},
        {"  word  ", all, "http://x.test/?a=word&b=%2bword&c=word"},
        {"\tword\t", "http://x/<1>", "http://x/%09word%09"},
        {"a+b c", all, "http://x.test/?a=a%2Bb+c&b=%2ba%2Bb+%2bc&c=a%2Bb+"},
        {"one two three", "http://x/<3>|<2>", "http://x/one+|%2bone+%2btwo+%2bthree"},
        {"w", "http://x/<1>/<1>", "http://x/w/w"},
        {"w", "http://x/plain", "http://x/plain"},
        {"<2>", "http://x/<1>", "http://x/%3C%32%3E"},
        {"cat", "HTTP://X/<1>", "HTTP://X/cat"},
        {"cat", "https://x/<1>", "https://x/cat"},
        {"cat", "HtTpS://x/<1>", "HtTpS://x/cat"},
        {"", all, std::nullopt},
        {"   ", all, std::nullopt},
        {"cat", "", std::nullopt},
        {"cat", "ftp://x/<1>", std::nullopt},
        {"cat", "file:///bin/sh", std::nullopt},
        {"cat", "/usr/bin/xterm", std::nullopt},
        {"cat", "http:/", std::nullopt},
        {"cat", " http://x/<1>", std::nullopt},
        {"cat", "httpx://x/<1>", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildLookupUrl(c.word, c.templ), c.url) << c.word << " | " << c.templ;
}

// Bytes without a printable character in the code page still map: 0x8D becomes U+008D, the bytes
// C2 8D.
TEST(Cp1252ToUtf8, EveryByteHasItsCharacter) {
    EXPECT_EQ(Cp1252ToUtf8("a\xE4\x80\x8D"), "a\xC3\xA4\xE2\x82\xAC\xC2\x8D");
    for (int b = 1; b < 0x80; ++b) EXPECT_EQ(Cp1252ToUtf8(std::string(1, char(b))), std::string(1, char(b)));
}

// The template's own escapes, such as %7C, must come through without being escaped a second time.
TEST(BuildLookupUrl, BuiltInTemplate) {
    EXPECT_EQ(BuildLookupUrl("big cat", kGoogleTemplate),
              std::optional<std::string>("http://www.google.com/search?num=20&hl=en&lr=lang_et%7Clang_en&q=%22big+cat%22+"
                                         "%2bbig+%2bcat"));
}
