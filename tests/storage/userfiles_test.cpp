// Tests of the program's own files in the configuration folder: where they
// lie, the word lists and the recent dictionaries, written and read back,
// and files that are broken, missing or another dictionary's.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "storage/IoError.h"
#include "storage/UserFiles.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

// XDG_CONFIG_HOME and HOME set for the length of a test.
class ConfigHome {
public:
    // Keep notes the old value before it sets the new one, and the destructor puts both back. The
    // object has to live as long as the paths are asked for.
    ConfigHome(const std::string& xdg, const std::string& home) {
        Keep("XDG_CONFIG_HOME", xdg, oldXdg_);
        Keep("HOME", home, oldHome_);
    }
    ~ConfigHome() {
        Put("XDG_CONFIG_HOME", oldXdg_);
        Put("HOME", oldHome_);
    }

private:
    struct Old {
        // Tells a variable that was set from one that was not there.
        bool set = false;
        std::string value;
    };
    static void Keep(const char* name, const std::string& value, Old& old) {
        // getenv's text is copied into old before Put changes the variable, which may make the
        // pointer invalid.
        if (const char* v = std::getenv(name)) old = {true, v};
        Put(name, {true, value});
    }
    static void Put(const char* name, const Old& value) {
        // An empty value unsets the variable, so "" in a test case stands for one that is not
        // there.
        if (value.set && !value.value.empty())
            ::setenv(name, value.value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    Old oldXdg_, oldHome_;
};

}  // namespace

TEST(UserFiles, TheFolderFollowsXdgConfigHomeElseHome) {
    struct Case {
        std::string xdg, home, folder;
    } cases[] = {
        {"/x/config", "/home/u", "/x/config/vadrel"},
        {"", "/home/u", "/home/u/.config/vadrel"},
        {"relative/config", "/home/u", "/home/u/.config/vadrel"},  // not absolute: not used
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Made anew in each round, so the environment is put back before the next case.
        ConfigHome env(c.xdg, c.home);
        EXPECT_EQ(UserConfigFolder(), c.folder) << c.xdg << " " << c.home;
    }
}

TEST(UserFiles, DictionariesOfOneNameKeepApartFiles) {
    ConfigHome env("/cfg", "/home/u");
    const std::string a = DictionaryListFile("history", "/a/words.wb");
    const std::string b = DictionaryListFile("history", "/b/words.wb");
    EXPECT_NE(a, b);
    // rfind with position 0 tests for a prefix: the name is the dictionary's own, a hyphen and a
    // part that keeps equal names from different folders apart.
    EXPECT_EQ(a.rfind("/cfg/vadrel/history/words.wb-", 0), 0u) << a;
    // The same dictionary has to give the same name each time, or its list would not be found
    // again.
    EXPECT_EQ(a, DictionaryListFile("history", "/a/words.wb"));
    EXPECT_NE(a, DictionaryListFile("favourites", "/a/words.wb"));
}

TEST(UserFiles, AWordListComesBackAsWritten) {
    TempDir dir;
    const std::string file = dir.File("deep/er/list");  // the folders are made
    WordList list{{"house", "maja", "\xC3\xB5un"}, 1};
    WriteWordList(file, "/d/words.wb", list);
    const WordList back = ReadWordList(file, "/d/words.wb");
    EXPECT_EQ(back.words, list.words);
    EXPECT_EQ(back.place, 1u);
    struct stat st {};
    ASSERT_EQ(::stat(dir.File("deep").c_str(), &st), 0);
    // Group and others have no rights on the folder made for the list. "deep" is the outermost
    // one, so the rule holds beyond the folder next to the file.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST(UserFiles, ABrokenWordListReadsAsEmpty) {
    TempDir dir;
    const std::string file = dir.File("list");
    // A list is a heading, the dictionary's path, the place and then one word to a line. A wrong
    // heading or another dictionary's path discards the whole list; a bad place or a line that is
    // not UTF-8 costs only itself.
    const std::string good = "vadrel word list 1\ndictionary=/d/words.wb\nplace=0\nhouse\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> words;
    } cases[] = {
        {"as written", good, {"house"}},
        {"empty file", "", {}},
        {"another heading", "vadrel word list 2\ndictionary=/d/words.wb\nplace=0\nhouse\n", {}},
        {"another dictionary's", "vadrel word list 1\ndictionary=/e/words.wb\nplace=0\nhouse\n", {}},
        {"cut after the heading", "vadrel word list 1\n", {}},
        {"binary rubbish", std::string("\0\xFF\xFE\x01", 4), {}},
        {"a bad place", "vadrel word list 1\ndictionary=/d/words.wb\nplace=x\nhouse\n", {"house"}},
        {"CRLF lines", "vadrel word list 1\r\ndictionary=/d/words.wb\r\nplace=0\r\nhouse\r\n", {"house"}},
        {"a line not UTF-8", good + "caf\xE9\ngo\n", {"house", "go"}},
        {"no last line end", good + "go", {"house", "go"}},
    };
    for (const Case& c : cases) {
        WriteFile(file, c.bytes);
        EXPECT_EQ(ReadWordList(file, "/d/words.wb").words, c.words) << c.name;
    }
    // A path that cannot be read as a file gives an empty list and no exception.
    EXPECT_TRUE(ReadWordList(dir.File("missing"), "/d/words.wb").words.empty());
    EXPECT_TRUE(ReadWordList(dir.Path().string(), "/d/words.wb").words.empty());  // a folder
    EXPECT_TRUE(ReadWordList("", "/d/words.wb").words.empty());
}

TEST(UserFiles, WordsALineCannotHoldAreLeftOut) {
    TempDir dir;
    const std::string file = dir.File("list");
    // One word takes one line: "a\nb" would come back as two words, and an empty word as an empty
    // line.
    WriteWordList(file, "/d/w.wb", {{"a\nb", "tab\there", "", "ok"}, 0});
    EXPECT_EQ(ReadWordList(file, "/d/w.wb").words, std::vector<std::string>{"ok"});
}

TEST(UserFiles, AWriteThatFailsLeavesTheOldFile) {
    TempDir dir;
    WriteFile(dir.File("blocker"), "a file where a folder should be");
    // "blocker" is a plain file, so the folder for the list cannot be made.
    EXPECT_THROW(WriteWordList(dir.File("blocker/list"), "/d/w.wb", {{"x"}, 0}), IoError);
    EXPECT_EQ(ReadFile(dir.File("blocker")), "a file where a folder should be");
}

TEST(UserFiles, RecentDictionariesNewestFirstAtMostTen) {
    RecentDictionaries recent;
    for (int k = 0; k < 12; ++k) recent.Add("/d/" + std::to_string(k) + ".wb");
    ASSERT_EQ(recent.Paths().size(), RecentDictionaries::kCapacity);
    EXPECT_EQ(recent.Newest(), "/d/11.wb");
    // Paths 0 to 11 were added. Ten are kept, 11 down to 2, so 0 and 1 fell off the end.
    EXPECT_EQ(recent.Paths().back(), "/d/2.wb");
    // Opened again: to the front, not twice.
    recent.Add("/d/5.wb");
    EXPECT_EQ(recent.Paths().size(), RecentDictionaries::kCapacity);
    EXPECT_EQ(recent.Paths()[0], "/d/5.wb");
    EXPECT_EQ(recent.Paths()[1], "/d/11.wb");
    // Remove tells whether the path was there, so the second call gives false.
    EXPECT_TRUE(recent.Remove("/d/5.wb"));
    EXPECT_FALSE(recent.Remove("/d/5.wb"));
    EXPECT_EQ(recent.Newest(), "/d/11.wb");
}

TEST(UserFiles, RecentDictionariesComeBackAsWritten) {
    TempDir dir;
    const std::string file = dir.File("cfg/recent");
    RecentDictionaries recent;
    recent.Add("/d/old.wb");
    // A blank and a letter outside ASCII have to survive the round trip.
    recent.Add("/d/new \xC3\xB5.wbt");
    WriteRecentDictionaries(file, recent);
    EXPECT_EQ(ReadRecentDictionaries(file).Paths(), recent.Paths());

    // The relative path, the second /d/a.wb and the empty line are passed over. The others keep
    // the order of the file, the first being the newest.
    WriteFile(file, "vadrel recent dictionaries 1\nrelative.wb\n/d/a.wb\n/d/a.wb\n\n/d/b.wb\n");
    EXPECT_EQ(ReadRecentDictionaries(file).Paths(), (std::vector<std::string>{"/d/a.wb", "/d/b.wb"}));
    // Without the right heading nothing is taken, not even the good path on the second line.
    WriteFile(file, "garbage\n/d/a.wb\n");
    EXPECT_TRUE(ReadRecentDictionaries(file).Paths().empty());
    EXPECT_TRUE(ReadRecentDictionaries(dir.File("missing")).Paths().empty());
}
