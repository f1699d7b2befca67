// Tests of vadrel-tool on wide dictionaries as a user runs it: convert to
// and from the wide form, -o without an extension, lookups of Russian and
// Greek words, and the options' checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "storage/WideFiles.h"

using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

vadrel::test::ToolResult RunTool(const std::vector<std::string>& args) {
    vadrel::test::RunOptions opt;
    opt.env = {"LC_ALL=C.UTF-8", "LANGUAGE=en"};
    return vadrel::test::Tool(args, opt);
}

// The row of lookup's output that the window marks.
std::string MarkedRow(const std::string& out) {
    const auto star = out.find("*\t");
    if (star == std::string::npos) return {};
    const auto end = out.find('\n', star);
    return out.substr(star + 2, end - star - 2);
}

}  // namespace

TEST(WideTool, ConvertClassicToWideAndBack) {
    TempDir dir;
    const std::string wbt = dir.File("d.wbt");
    WriteFile(wbt, "# note\r\nzebra\tsebra\r\napple\t\xF5un\r\n");
    // --wide without an extension gives .wdt.
    auto r = RunTool({"convert", "--wide", "--source-language", "en", wbt, dir.File("d")});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string wide = ReadFile(dir.File("d.wdt"));
    EXPECT_EQ(wide, "VADREL-WIDE 1 en\n# note\napple\t\xC3\xB5un\nzebra\tsebra\n");
    // And back, byte for byte.
    r = RunTool({"convert", dir.File("d.wdt"), dir.File("back.wbt")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dir.File("back.wbt")), "# note\r\napple\t\xF5un\r\nzebra\tsebra\r\n");
}

TEST(WideTool, WideToClassicReportsWhatItLeavesOut) {
    TempDir dir;
    const std::string wdt = dir.File("ru.wdt");
    WriteFile(wdt, "VADREL-WIDE 1 ru en\nдом\thouse\nkey\tключ\nok\tfine\n");
    const auto r = RunTool({"convert", "--verbose", "--rejects", dir.File("rejects.txt"), wdt, dir.File("c.wbt")});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_NE(r.err.find("not in the code page: 2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("дом"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(dir.File("c.wbt")), "ok\tfine\r\n");
    EXPECT_NE(ReadFile(dir.File("rejects.txt")).find("not in the code page\tkey\tключ"), std::string::npos);
}

TEST(WideTool, LookupOfRussianAndGreekWords) {
    TempDir dir;
    const std::string ru = dir.File("ru.wdt"), el = dir.File("el.wdt");
    WriteFile(ru, "VADREL-WIDE 1 ru en\nёж\thedgehog\nель\tfir\nдом\thouse\\nhome\nабрикос\tapricot\nящик\tbox\n");
    WriteFile(el, "VADREL-WIDE 1 el en\nωδή\tode\nάλφα\talpha\nθάλασσα\tsea\nβιβλίο\tbook\n");
    struct Case {
        std::string dict, key, row;
    };
    const Case cases[] = {
        {ru, "дом", "дом\thouse\\nhome"},
        {ru, "ёж", "ёж\thedgehog"},
        {el, "θάλασσα", "θάλασσα\tsea"},
        {el, "αλφα", "άλφα\talpha"},  // the accent is a second-level difference
    };
    for (const Case& c : cases) {
        const auto r = RunTool({"lookup", c.dict, c.key});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(MarkedRow(r.out), c.row) << c.key << "\n" << r.out;
    }
    // The rows come in the language's order: ё is е with a second-level
    // mark, so "ёж" comes before "ель" (ж before л), after "дом".
    const auto r = RunTool({"lookup", ru, "а"});
    EXPECT_LT(r.out.find("дом"), r.out.find("ёж")) << r.out;
    EXPECT_LT(r.out.find("ёж"), r.out.find("ель")) << r.out;
    EXPECT_LT(r.out.find("ель"), r.out.find("ящик")) << r.out;
    // Search by character: "_" is one Cyrillic letter.
    const auto s = RunTool({"search", "--source", ru, "д_м"});
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_NE(s.out, "none\n");
}

TEST(WideTool, ImportTsvWideWithoutExtension) {
    TempDir dir;
    WriteFile(dir.File("in.tsv"), "Haus\thouse\nдом\thouse\nστάση\tstop\n");
    const auto r = RunTool({"import-tsv", dir.File("in.tsv"), "--wide", "--source-language", "de", "-o", dir.File("out")});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const std::string bytes = ReadFile(dir.File("out.wdt"));
    EXPECT_EQ(bytes.rfind("VADREL-WIDE 1 de\n", 0), 0u);
    EXPECT_NE(bytes.find("дом\thouse\n"), std::string::npos);
    EXPECT_NE(bytes.find("στάση\tstop\n"), std::string::npos);
}

TEST(WideTool, BadOptionsAreUsageErrors) {
    TempDir dir;
    const std::string wbt = dir.File("d.wbt");
    WriteFile(wbt, "apple\tyes\r\n");
    const std::vector<std::vector<std::string>> cases = {
        {"convert", "--wide", wbt, dir.File("out.wbt")},                     // wide under a classic name
        {"convert", "--wide", "--source-language", "ru_RU", wbt, dir.File("o")},  // not BCP 47
        {"convert", "--source-language", "ru", wbt, dir.File("o.wb")},       // language of a classic file
        {"convert", wbt, dir.File("o")},                                     // no extension, no --wide
    };
    for (const auto& args : cases) {
        const auto r = RunTool(args);
        EXPECT_EQ(r.status, 2) << args[args.size() - 1] << "\n" << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("out.wbt")));
}

// A merge into a wide dictionary takes UTF-8 lines as they are, fields of
// any length, and saves the wide dictionary again.
TEST(WideTool, MergeIntoAWideDictionary) {
    TempDir dir;
    const std::string ru = dir.File("ru.wdt");
    WriteFile(ru, "VADREL-WIDE 1 ru en\nдом\thouse\n");
    const std::string longTranslation(300, 'x');
    WriteFile(dir.File("update.txt"), "кот\tcat\nдом\tbuilding\nежевика\t" + longTranslation + "\n");
    const auto r = RunTool({"merge", ru, dir.File("update.txt"), "--policy", "1"});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(ReadFile(ru), "VADREL-WIDE 1 ru en\nдом\tbuilding\nежевика\t" + longTranslation + "\nкот\tcat\n");
}
