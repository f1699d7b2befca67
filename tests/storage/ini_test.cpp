// Tests of the INI file reader and writer.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "storage/IniFile.h"
#include "storage/IoError.h"

namespace vadrel {
namespace {

IniFile FromText(const std::string& text) {
    IniFile ini;
    ini.Parse(text);
    return ini;
}

TEST(IniFileTest, IntegerAndBooleanValues) {
    struct Case {
        const char* value;
        int32_t integer;  // read with default 10
        bool boolean;     // read with default true
    };
    const Case cases[] = {
        {"42", 42, true},
        {"0", 0, false},
        {"-5", -5, true},
        {"+8", 8, true},
        {" 7 ", 7, true},
        {"2", 2, true},
        {"0x1F", 31, true},
        {"0X1f", 31, true},
        {"0x0", 0, false},
        {"0xFFFFFFFF", -1, true},
        {"0x", 10, true},           // too short to be hexadecimal
        {"0x1G", 10, true},
        {"0x123456789", 10, true},  // more than 32 bits
        {"abc", 10, true},
        {"", 10, true},
        {"12abc", 10, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", INT32_MIN, true},
        {"2147483648", 10, true},
        {"1.5", 10, true},
    };
    for (const Case& c : cases) {
        const IniFile ini = FromText(std::string("[S]\r\nK=") + c.value + "\r\n");
        EXPECT_EQ(ini.ReadInteger("S", "K", 10), c.integer) << '"' << c.value << '"';
        EXPECT_EQ(ini.ReadBool("S", "K", true), c.boolean) << '"' << c.value << '"';
    }
    const IniFile ini = FromText("[S]\r\nK=abc\r\n");
    EXPECT_FALSE(ini.ReadBool("S", "K", false));
    EXPECT_FALSE(ini.ReadBool("S", "Missing", false));
    EXPECT_EQ(ini.ReadInteger("Missing", "K", -3), -3);
}

TEST(IniFileTest, NamesMatchWithoutCaseAndValueIsAfterFirstEquals) {
    const IniFile ini = FromText(
        "[gLoBaL]\n"
        "EDIT=1\n"
        "Url=http://x/?a=b&c=d\n"
        " Padded = v \n"
        "[\xD5igekeel]\n"
        "\xC4RA=\xF5\xE4\xF6\xFC\x81\n");
    EXPECT_TRUE(ini.ReadBool("Global", "edit", false));
    EXPECT_EQ(ini.ReadString("GLOBAL", "url", ""), "http://x/?a=b&c=d");
    EXPECT_EQ(ini.ReadString("global", "padded", ""), "v");  // blanks around are not part of it
    // Windows-1252 letters fold too; the value's bytes are untouched.
    EXPECT_EQ(ini.ReadString("\xF5IGEKEEL", "\xE4ra", ""), "\xF5\xE4\xF6\xFC\x81");
    EXPECT_TRUE(ini.SectionExists("\xF5igekeel"));
    EXPECT_TRUE(ini.ValueExists("Global", "Edit"));
    EXPECT_FALSE(ini.ValueExists("Global", "Ed"));
}

TEST(IniFileTest, LfAndCrLfFilesReadTheSame) {
    const IniFile crlf = FromText("[A]\r\nx=1\r\ny=two\r\n\r\n[B]\r\nz=3\r\n");
    const IniFile lf = FromText("[A]\nx=1\ny=two\n\n[B]\nz=3");
    EXPECT_EQ(crlf.Text(), lf.Text());
    EXPECT_EQ(lf.ReadString("A", "y", ""), "two");
    EXPECT_EQ(lf.ReadInteger("B", "z", 0), 3);
}

TEST(IniFileTest, WritesKeepUnknownContentAndOddLines) {
    IniFile ini = FromText(
        "top line before any header\r\n"
        "[Global]\r\n"
        "; a comment = not a key\r\n"
        "Edit=0\r\n"
        "no equals here\r\n"
        "Mine=keep me\r\n"
        "\r\n"
        "[Private]\r\n"
        "a=1\r\n"
        "[global]\r\n"
        "Late=joined\r\n");
    ini.WriteBool("GLOBAL", "edit", true);
    ini.WriteInteger("Global", "Dicver", 12);
    ini.WriteString("WWW", "Wiki", "http://w/<1>");
    EXPECT_EQ(ini.Text(),
              "top line before any header\r\n"
              "\r\n"
              "[Global]\r\n"
              "; a comment = not a key\r\n"
              "Edit=1\r\n"
              "no equals here\r\n"
              "Mine=keep me\r\n"
              "Late=joined\r\n"
              "Dicver=12\r\n"
              "\r\n"
              "[Private]\r\n"
              "a=1\r\n"
              "\r\n"
              "[WWW]\r\n"
              "Wiki=http://w/<1>\r\n"
              "\r\n");
    // Parsing what was written gives the same content again.
    EXPECT_EQ(FromText(ini.Text()).Text(), ini.Text());
}

TEST(IniFileTest, ReadSectionListsKeysInFileOrder) {
    const IniFile ini = FromText("[WWW]\r\nWiki=w\r\n;comment\r\nbare\r\nCorpus=c\r\nwiki=second\r\n");
    EXPECT_EQ(ini.ReadSection("www"), (std::vector<std::string>{"Wiki", "", "Corpus", "wiki"}));
    const auto values = ini.ReadSectionValues("WWW");
    ASSERT_EQ(values.size(), 4u);
    EXPECT_FALSE(values[1].hasValue);
    EXPECT_EQ(values[3].value, "second");
    EXPECT_EQ(ini.ReadString("WWW", "WIKI", ""), "w");  // the first of a name wins
    EXPECT_TRUE(ini.ReadSection("None").empty());
}

TEST(IniFileTest, FileLoadAndAtomicUpdate) {
    test::TempDir dir;
    const std::string path = dir.File("d.ini");

    IniFile missing(path);
    EXPECT_EQ(missing.Text(), "");
    EXPECT_FALSE(std::filesystem::exists(path));

    test::WriteFile(path, "[Global]\nDicver=3\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("Global", "Dicver", 0), 3);
    ini.WriteInteger("Global", "Dicver", 4);
    ini.UpdateFile();
    EXPECT_EQ(test::ReadFile(path), "[Global]\r\nDicver=4\r\n\r\n");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    IniFile nowhere(dir.File("no/such/folder/d.ini"));
    nowhere.WriteInteger("Global", "Dicver", 1);
    EXPECT_THROW(nowhere.UpdateFile(), IoError);
    EXPECT_THROW(IniFile().UpdateFile(), IoError);
}

}  // namespace
}  // namespace vadrel

namespace vadrel {
namespace {

// What the reader makes of files whose oddities sit where it treats them
// specially, and that a save writes that back so that it reads the same.
TEST(IniFileTest, OddFilesReadAsTheyShouldAndBackTheSame) {
    struct Value {
        const char* section;
        const char* key;
        std::string value;  // "<none>": not there
    };
    struct Case {
        std::string bytes;
        IniEncoding encoding;
        std::string text;  // the first reading, as it would be written
        std::vector<Value> values;
    };
    const Case cases[] = {
        // Mark-like bytes after a blank line: a code page file whose first
        // line is no header, so the key is no one's.
        {"\r\n\xEF\xBB\xBF[Global]\r\nDicver=3\r\n", IniEncoding::kCp1252,
         "\xEF\xBB\xBF[Global]\r\nDicver=3\r\n\r\n", {{"Global", "Dicver", "<none>"}}},
        {"\n\xFF\xFEx=1\r\n", IniEncoding::kCp1252, "\xFF\xFEx=1\r\n\r\n", {{"", "x", "<none>"}}},
        // A line of end marks alone.
        {"[S]\r\n\x1A\r\n \r\n", IniEncoding::kCp1252, "[S]\r\n\r\n", {{"S", "", "<none>"}}},
        // An end mark inside the file is text; at the very end it is not.
        {"[S]\r\nK=v\x1A\r\nL=w", IniEncoding::kCp1252, "[S]\r\nK=v\x1A\r\nL=w\r\n\r\n",
         {{"S", "K", "v\x1A"}, {"S", "L", "w"}}},
        {"[S]\r\nK= v \x1A\x1A", IniEncoding::kCp1252, "[S]\r\nK= v \r\n\r\n", {{"S", "K", "v"}}},
        // A section that appears twice is joined into its first appearance.
        {"[B]\r\nx=1\r\n[A]\r\nK=v\x1A\x1A\r\n[B]\r\ny=2\r\n", IniEncoding::kCp1252,
         "[B]\r\nx=1\r\ny=2\r\n\r\n[A]\r\nK=v\x1A\x1A\r\n\r\n",
         {{"B", "x", "1"}, {"B", "y", "2"}, {"A", "K", "v\x1A\x1A"}}},
        // UTF-8 values in the code page; a character it cannot hold is "?".
        {"\xEF\xBB\xBF[S]\r\nK=\xE2\x82\xAC \xE6\x97\xA5\r\n", IniEncoding::kUtf8, "[S]\r\nK=\x80 ?\r\n\r\n",
         {{"S", "K", "\x80 ?"}}},
        {std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xF5\0", 18), IniEncoding::kUtf16Le, "[S]\r\nk=\xF5\r\n\r\n",
         {{"S", "K", "\xF5"}}},
        {std::string("\xFE\xFF\0[\0S\0]\0\n\0k\0=\x01\x52", 16), IniEncoding::kUtf16Be, "[S]\r\nk=\x8C\r\n\r\n",
         {{"S", "K", "\x8C"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        IniFile first;
        first.Load(c.bytes);
        EXPECT_EQ(first.Encoding(), c.encoding);
        EXPECT_EQ(first.Text(), c.text);
        for (const Value& v : c.values) EXPECT_EQ(first.ReadString(v.section, v.key, "<none>"), v.value) << v.key;
        IniFile second;
        second.Load(first.Bytes());
        EXPECT_EQ(second.Text(), first.Text());
        EXPECT_EQ(second.Encoding(), first.Encoding());
        EXPECT_EQ(second.Bytes(), first.Bytes());
    }
}

// Taking a key out leaves every other line as it was read, drops its section
// only when nothing at all is left in it, and keeps a Unicode file's mark.
TEST(IniFileTest, RemoveKeyTakesOutOnlyThatKey) {
    const struct {
        const char* name;
        std::string before, after;
        bool removed;
    } cases[] = {
        {"the section's only key", "[A]\r\nx=1\r\n\r\n[Update]\r\nMerging=v2 4 6 -\r\n\r\n", "[A]\r\nx=1\r\n\r\n", true},
        {"beside another key", "[Update]\r\nServer=s\r\nmerging = 1\r\nMerging=2\r\n\r\n", "[Update]\r\nServer=s\r\n\r\n",
         true},
        {"beside a comment", "[Update]\r\n; mine\r\nMerging=1\r\n\r\n", "[Update]\r\n; mine\r\n\r\n", true},
        {"not there", "[Update]\r\nServer=s\r\n\r\n", "[Update]\r\nServer=s\r\n\r\n", false},
        {"a UTF-8 file", "\xEF\xBB\xBF[W]\r\n\xD0\xAF=1\r\n\r\n[Update]\r\nMerging=1\r\n\r\n",
         "\xEF\xBB\xBF[W]\r\n\xD0\xAF=1\r\n\r\n", true},
    };
    for (const auto& c : cases) {
        IniFile ini;
        ini.Load(c.before);
        EXPECT_EQ(ini.RemoveKey("update", "MERGING"), c.removed) << c.name;
        EXPECT_EQ(ini.Bytes(), c.after) << c.name;
        EXPECT_FALSE(ini.ValueExists("Update", "Merging")) << c.name;
    }
}

}  // namespace
}  // namespace vadrel
