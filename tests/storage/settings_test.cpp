// Tests of reading and writing a dictionary's settings file.

#include <gtest/gtest.h>

#include <functional>

#include "TestUtil.h"
#include "storage/IniFile.h"
#include "storage/IoError.h"
#include "storage/Settings.h"

namespace vadrel {
namespace {

// The settings file lies in a folder of the test's own and does not exist until Load or Saved
// writes it.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() { s.SettingsFile = dir.File("dict.ini"); }
    // Loads into the same s each time, so a second call shows what a load replaces and what it
    // adds to.
    void Load(const std::string& content) {
        test::WriteFile(s.SettingsFile, content);
        LoadSettingsValues(s);
    }
    std::string Saved() {
        SaveSettingsValues(s);
        return test::ReadFile(s.SettingsFile);
    }

    test::TempDir dir;
    MainState s;
};

TEST_F(SettingsTest, OnlyEditGivesDefaultsEverywhereElse) {
    // Values other than the defaults, so that the zeros below can only come from the load.
    s.Dicver = 9;
    s.UpdatePolicy = 1;
    Load("[Global]\r\nEdit=1\r\n");
    EXPECT_TRUE(s.EditMode);
    EXPECT_FALSE(s.ListenClipboard);
    EXPECT_FALSE(s.StayOnTop);
    EXPECT_EQ(s.Dicver, 0);
    EXPECT_EQ(s.UpdatePolicy, 0);
    EXPECT_EQ(s.SourceLangName, "English");
    EXPECT_EQ(s.DestLangName, "Estonian");
    for (const FontDesc* f : {&s.SourceFont, &s.DestFont}) {
        EXPECT_EQ(f->Name, "Verdana");
        EXPECT_EQ(f->Size, 10);
        EXPECT_EQ(f->CharSet, 0);
    }
    EXPECT_TRUE(s.WebNames.empty());
    EXPECT_TRUE(s.WebUrls.empty());
    EXPECT_EQ(s.BookmarkIndex, 0);
    // A load pushes a bookmark even when the file names none: the default 0.
    EXPECT_EQ(s.Bookmarks, (std::vector<Bookmark>{Bookmark{0, {}}}));
}

TEST_F(SettingsTest, ValuesReadFromTheFile) {
    struct Case {
        const char* content;
        std::function<void(const MainState&)> check;
    };
    const Case cases[] = {
        {"[Source]\r\nFontSize=abc\r\n", [](const MainState& m) { EXPECT_EQ(m.SourceFont.Size, 10); }},
        // A size no row can show is held to one it can.
        {"[Source]\r\nFontSize=100000\r\n[Destination]\r\nFontSize=1\r\n",
         [](const MainState& m) {
             // Sizes are held to the range 4 to 96: 100000 becomes 96 and 1 becomes 4. Text that
             // is no number, as in the case before, gives the default 10 instead.
             EXPECT_EQ(m.SourceFont.Size, 96);
             EXPECT_EQ(m.DestFont.Size, 4);
         }},
        {"[Global]\r\nBookmark=0x1F\r\n", [](const MainState& m) { EXPECT_EQ(m.BookmarkIndex, 31); }},
        // A negative bookmark would make the rows read before the first entry.
        {"[Global]\r\nBookmark=-40\r\n",
         [](const MainState& m) {
             EXPECT_EQ(m.BookmarkIndex, 0);
             EXPECT_EQ(m.Bookmarks.back(), (Bookmark{0, {}}));
         }},
        {"[Global]\r\nEdit=2\r\nClipboard=-1\r\nOnTop=0\r\n",
         [](const MainState& m) {
             // A switch is on for every value here but 0, negative ones included.
             EXPECT_TRUE(m.EditMode);
             EXPECT_TRUE(m.ListenClipboard);
             EXPECT_FALSE(m.StayOnTop);
         }},
        {"[Global]\r\nUpdatepolicy=7\r\nDicver=0x10\r\n",
         [](const MainState& m) {
             EXPECT_EQ(m.UpdatePolicy, 7);  // taken as it is
             EXPECT_EQ(m.Dicver, 16);
         }},
        {"[destination]\r\nlangname=Eesti \xF5\r\nFONTNAME=Arial\r\nFontSize=14\r\nCharSet=0x1BA\r\n",
         [](const MainState& m) {
             // Section and key names are found whatever their case, while the value keeps its
             // bytes.
             EXPECT_EQ(m.DestLangName, "Eesti \xF5");
             // 0x1BA is 442; without the bit above the low eight, 256, it leaves 186, which is
             // 0xBA.
             EXPECT_EQ(m.DestFont, (FontDesc{"Arial", 14, 0xBA}));  // low 8 bits of the set
             EXPECT_EQ(m.SourceFont.Name, "Verdana");
         }},
        {"[WWW]\r\nWiki=http://w/<1>\r\nCorpus=http://c/?q=<2>\r\n",
         [](const MainState& m) {
             EXPECT_EQ(m.WebNames, (std::vector<std::string>{"Wiki", "Corpus"}));
             EXPECT_EQ(m.WebUrls, (std::vector<std::string>{"http://w/<1>", "http://c/?q=<2>"}));
         }},
        {"[WWW]\r\njust a line\r\nA=a\r\n",
         [](const MainState& m) {
             // A line without '=' still takes its place in both lists, with an empty name and the
             // default address, so that names and addresses stay paired by index.
             EXPECT_EQ(m.WebNames, (std::vector<std::string>{"", "A"}));
             EXPECT_EQ(m.WebUrls, (std::vector<std::string>{kDefaultLookupUrl, "a"}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        // A new state for each case, so that no value of an earlier case can pass for one just
        // read. The file is shared and written over.
        MainState fresh;
        fresh.SettingsFile = s.SettingsFile;
        test::WriteFile(fresh.SettingsFile, c.content);
        LoadSettingsValues(fresh);
        c.check(fresh);
    }
}

TEST_F(SettingsTest, EveryLoadReplacesLookupsAndPushesABookmark) {
    // Lookups and bookmarks behave differently on a second load. Of A, B, C and then D only D is
    // left, while the bookmarks grow from 5 to 5, 12, 30.
    s.Bookmarks = {Bookmark{5, {}}};
    Load("[Global]\r\nBookmark=12\r\n[WWW]\r\nA=a\r\nB=b\r\nC=c\r\n");
    Load("[Global]\r\nBookmark=30\r\n[WWW]\r\nD=d\r\n");
    EXPECT_EQ(s.WebNames, std::vector<std::string>{"D"});
    EXPECT_EQ(s.WebUrls, std::vector<std::string>{"d"});
    EXPECT_EQ(s.Bookmarks, (std::vector<Bookmark>{{5, {}}, {12, {}}, {30, {}}}));
}

TEST_F(SettingsTest, NewFileGetsEveryKeyInOrder) {
    s.Dicver = 3;
    s.UpdatePolicy = 2;
    s.EditMode = true;
    s.StayOnTop = true;
    s.SourceLangName = "English";
    s.DestLangName = "Eesti";
    s.SourceFont = {"Verdana", 12, 0};
    s.DestFont = {"Arial", 9, 186};
    s.WebNames = {"Wiki"};
    s.WebUrls = {"http://w/<1>"};
    // No file exists yet, so each byte comes from the save. Bookmark is 0 because the stack is
    // empty, and an empty line closes each section.
    EXPECT_EQ(Saved(),
              "[Global]\r\nDicver=3\r\nUpdatepolicy=2\r\nBookmark=0\r\nEdit=1\r\nClipboard=0\r\nOnTop=1\r\n\r\n"
              "[Source]\r\nLangName=English\r\nFontName=Verdana\r\nFontSize=12\r\nCharSet=0\r\n\r\n"
              "[Destination]\r\nLangName=Eesti\r\nFontName=Arial\r\nFontSize=9\r\nCharSet=186\r\n\r\n"
              "[WWW]\r\nWiki=http://w/<1>\r\n\r\n");
}

TEST_F(SettingsTest, SaveKeepsWhatItDoesNotWrite) {
    // The file spells the key "edit" and holds a key and a section that the program does not know.
    // All three have to be found again after the save.
    Load("[Global]\r\nedit=2\r\nFuture=yes\r\n[Mine]\r\nx=1\r\n[WWW]\r\nWiki=http://w/<1>\r\nCorpus=http://c/<2>\r\n");
    s.WebNames = {"Wiki", "New"};  // lookups are added or overwritten, never removed
    s.WebUrls = {"http://w2/<1>", "http://n/<3>"};
    Saved();
    // A new IniFile reads what is on disk, independently of s.
    const IniFile ini(s.SettingsFile);
    EXPECT_EQ(ini.ReadString("Global", "Edit", ""), "1");  // 2 read as true, written as 1
    EXPECT_EQ(ini.ReadString("Global", "Future", ""), "yes");
    EXPECT_EQ(ini.ReadString("Mine", "x", ""), "1");
    // Wiki is overwritten where it stands, Corpus stays although s no longer lists it, and New
    // goes to the end.
    EXPECT_EQ(ini.ReadSection("WWW"), (std::vector<std::string>{"Wiki", "Corpus", "New"}));
    EXPECT_EQ(ini.ReadString("WWW", "Wiki", ""), "http://w2/<1>");
    EXPECT_EQ(ini.ReadString("WWW", "Corpus", ""), "http://c/<2>");
}

TEST_F(SettingsTest, BookmarkWrittenIsTheNewest) {
    struct Case {
        std::vector<Bookmark> bookmarks;
        int32_t written;
    };
    const Case cases[] = {{{}, 0}, {{{40, {}}, {200, {}}}, 200}, {{{7, {}}}, 7}};
    for (const Case& c : cases) {
        s.Bookmarks = c.bookmarks;
        // A value that none of the cases expects: the save has to set BookmarkIndex from the back
        // of the stack, or to 0 when the stack is empty.
        s.BookmarkIndex = 99;
        Saved();
        EXPECT_EQ(s.BookmarkIndex, c.written);
        // The fallback -1 tells a missing key from a written 0.
        EXPECT_EQ(IniFile(s.SettingsFile).ReadInteger("Global", "Bookmark", -1), c.written);
        EXPECT_EQ(s.Bookmarks, c.bookmarks);  // the stack itself stays
    }
}

TEST_F(SettingsTest, NamelessLookupIsNotMultipliedBySaving) {
    Load("[WWW]\r\nbare line\r\n");
    // If a save added the nameless lookup as a new line, each round would read back one more than
    // the last. Three rounds have to end with the one that was there.
    for (int round = 0; round < 3; ++round) {
        Saved();
        s.WebNames.clear();
        s.WebUrls.clear();
        LoadSettingsValues(s);
        EXPECT_EQ(s.WebNames, std::vector<std::string>{""});
        EXPECT_EQ(s.WebUrls, std::vector<std::string>{kDefaultLookupUrl});
    }
}

TEST_F(SettingsTest, SavingWithoutADictionaryFails) {
    s.SettingsFile.clear();
    s.Bookmarks = {Bookmark{3, {}}};
    // Caught by hand and not with EXPECT_THROW, because the message is checked too. FAIL also ends
    // the test if nothing is thrown.
    try {
        SaveSettingsValues(s);
        FAIL() << "no error";
    } catch (const IoError& e) {
        EXPECT_NE(std::string(e.what()).find("no dictionary is open"), std::string::npos);
    }
}

TEST_F(SettingsTest, UnwritableFolderRaisesIoError) {
    // The folder "missing" is not there, and saving settings does not make it.
    s.SettingsFile = dir.File("missing/dict.ini");
    EXPECT_THROW(SaveSettingsValues(s), IoError);
}

// ASCII text as UTF-16 with its byte-order mark.
std::string Utf16(const std::string& ascii, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

TEST_F(SettingsTest, HandEditedFilesReadAsMeant) {
    const std::string plain =
        "[Global]\r\nDicver=3\r\nEdit=1\r\n[Source]\r\nLangName=Eesti\r\n[WWW]\r\nWiki=https://w/<1>\r\n";
    struct Case {
        const char* name;
        std::string content;
    };
    // Each content has to give the same five values. With an end mark left in, the lone 26 after
    // the last line would read as a nameless lookup, and in the last case it would become part of
    // Wiki's address. If a lone CR ended no line, that whole file would be one line.
    const Case cases[] = {
        {"code page", plain},
        {"UTF-8 mark", "\xEF\xBB\xBF" + plain},
        {"UTF-16 little-endian", Utf16(plain, false)},
        {"UTF-16 big-endian", Utf16(plain, true)},
        {"blanks around key and value",
         "[Global]\r\nDicver = 3\r\n Edit\t=\t1 \r\n[Source]\r\nLangName = Eesti\r\n[WWW]\r\nWiki =  https://w/<1>\t\r\n"},
        {"lone CR line ends", "[Global]\rDicver=3\rEdit=1\r[Source]\rLangName=Eesti\r[WWW]\rWiki=https://w/<1>\r"},
        {"end mark 26", plain + "\x1A"},
        {"end mark 26 without a last line end", "[Global]\r\nDicver=3\r\nEdit=1\r\n[Source]\r\nLangName=Eesti\r\n"
                                               "[WWW]\r\nWiki=https://w/<1>\x1A"},
    };
    for (const Case& c : cases) {
        MainState m;
        m.SettingsFile = s.SettingsFile;
        test::WriteFile(m.SettingsFile, c.content);
        LoadSettingsValues(m);
        EXPECT_EQ(m.Dicver, 3) << c.name;
        EXPECT_TRUE(m.EditMode) << c.name;
        EXPECT_EQ(m.SourceLangName, "Eesti") << c.name;
        EXPECT_EQ(m.WebNames, std::vector<std::string>{"Wiki"}) << c.name;
        EXPECT_EQ(m.WebUrls, std::vector<std::string>{"https://w/<1>"}) << c.name;
    }
}

TEST_F(SettingsTest, LookupsOfNamesEqualIgnoringCaseKeepTheirOwnLines) {
    const std::string www =
        "[WWW]\r\n"
        "Wiki=https://en.wikipedia.org/wiki/<1>\r\n"
        "wiki=https://et.wikipedia.org/wiki/<1>\r\n"
        "WIKI = https://fi.wikipedia.org/wiki/<1>\r\n"
        "Wiki=https://en.wikipedia.org/wiki/<1>\r\n";
    // The four names differ at most in case, and the first and last lines are the same byte for
    // byte. A save that looked up lines by name alone would send all four addresses to the first
    // line.
    Load("[Global]\r\nEdit=0\r\n\r\n" + www);
    const std::vector<std::string> urls = s.WebUrls;
    ASSERT_EQ(urls.size(), 4u);
    for (int round = 0; round < 2; ++round) {
        const std::string saved = Saved();
        // The section is searched for byte for byte, so an unchanged line also keeps its blanks,
        // as around the '=' of WIKI.
        EXPECT_NE(saved.find(www), std::string::npos) << saved;
        s.WebNames.clear();
        s.WebUrls.clear();
        LoadSettingsValues(s);
        EXPECT_EQ(s.WebUrls, urls);
    }
    // A changed address goes to its own line only.
    s.WebUrls[1] = "https://et.wiktionary.org/wiki/<1>";
    Saved();
    s.WebUrls.clear();
    LoadSettingsValues(s);
    EXPECT_EQ(s.WebUrls[0], urls[0]);
    EXPECT_EQ(s.WebUrls[1], "https://et.wiktionary.org/wiki/<1>");
    EXPECT_EQ(s.WebUrls[2], urls[2]);
}

TEST_F(SettingsTest, UnicodeFileIsWrittenBackInItsEncoding) {
    // "Märkus" holds a letter of the code page, the note a character outside it.
    const std::string utf8 =
        "\xEF\xBB\xBF[Global]\r\nDicver=3\r\nNote=\xE6\x97\xA5\xE6\x9C\xAC\r\n"
        "[Source]\r\nLangName=M\xC3\xA4rkus\r\n";
    Load(utf8);
    // The letter is C3 A4 in the UTF-8 file and the single byte E4 in memory.
    EXPECT_EQ(s.SourceLangName, "M\xE4rkus");
    // A changed value makes the save rewrite a line. The note beside it has no form in the code
    // page, so it survives only if the save does not pass it through that code page.
    s.Dicver = 4;
    const std::string saved = Saved();
    ASSERT_TRUE(saved.starts_with("\xEF\xBB\xBF[Global]\r\nDicver=4\r\nNote=\xE6\x97\xA5\xE6\x9C\xAC\r\n")) << saved;
    EXPECT_NE(saved.find("LangName=M\xC3\xA4rkus\r\n"), std::string::npos);
    // The first section stands at offset 3, right after the mark, and the search from 4 skips it.
    // A second one would mean that the mark had hidden the first from the save.
    EXPECT_EQ(saved.find("[Global]", 4), std::string::npos) << "no second Global section";

    Load(Utf16("[Global]\r\nDicver=3\r\n", false));
    s.Dicver = 5;
    const std::string wide = Saved();
    EXPECT_TRUE(wide.starts_with(Utf16("[Global]\r\nDicver=5\r\n", false))) << "UTF-16 with its mark, no stray bytes";
    // Each character here takes two bytes, so an odd size would show a byte written without
    // conversion.
    EXPECT_EQ(wide.size() % 2, 0u);
}

}  // namespace
}  // namespace vadrel
