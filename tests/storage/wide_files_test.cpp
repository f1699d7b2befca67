// Tests of the wide text dictionary (.wdt): its round trip with every
// escape, the broken files it refuses line by line, telling every kind of
// dictionary file by its content, the conversions between the classic and
// the wide kind, and the settings key of a wide dictionary's language.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "dictionary/DictionaryKind.h"
#include "dictionary/MainState.h"
#include "storage/DictionaryFiles.h"
#include "storage/InputLimits.h"
#include "storage/IoError.h"
#include "storage/Settings.h"
#include "storage/WideFiles.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

std::vector<std::string> Texts(const MainState& s) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.entries.Count(); ++i) out.push_back(s.entries.Get(i));
    return out;
}

// A random field of characters that need escapes and characters of many
// scripts.
std::string RandomField(std::mt19937& rng, bool word) {
    static const char* const kPieces[] = {"a", "Z", "\\", "\n", "\t", "\r", "#", " ", "ж", "Ё", "λ", "ß", "ł", "中",
                                          "😀", "\\n", "\\\\", "é", "-", "'", "x y"};
    std::string out;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int k = 0; k < n; ++k) {
        const char* piece = kPieces[rng() % std::size(kPieces)];
        if (word && (piece[0] == '\t')) continue;  // a TAB in the word would end it
        out += piece;
    }
    return out;
}

}  // namespace

// Random wide dictionaries, translations of several lines and every escape
// among them, come back from their file exactly, and in the same order.
TEST(WideTextFile, RoundTripOfRandomDictionaries) {
    TempDir dir;
    std::mt19937 rng(35);
    for (int round = 0; round < 20; ++round) {
        MainState s;
        SetDictionaryKind(s, DictionaryKind::Wide, round % 2 ? "ru" : "el");
        s.TargetLanguage = "en";
        s.TextHeader = "# a note\n# ÄÖÜ licence\n";
        for (int k = 0; k < 200; ++k) s.entries.Add(RandomField(rng, true) + "\t" + RandomField(rng, false));
        const std::string path = dir.File("d.wdt");
        std::vector<TextLoss> losses;
        ASSERT_TRUE(WriteWideTextDictionary(s, path, &losses));
        EXPECT_TRUE(losses.empty());
        const std::string bytes = ReadFile(path);
        EXPECT_EQ(bytes.rfind(std::string(kWideTextSignature) + " " + s.SourceLanguage + " en\n", 0), 0u);

        MainState back;
        ASSERT_EQ(ReadDictionaryByContent(back, path), kWideTextFile);
        EXPECT_TRUE(back.ReadRefusals.empty()) << back.ReadRefusals.front();
        EXPECT_TRUE(back.IsWide());
        EXPECT_EQ(back.SourceLanguage, s.SourceLanguage);
        EXPECT_EQ(back.TargetLanguage, "en");
        EXPECT_EQ(back.TextHeader, s.TextHeader);
        ASSERT_EQ(Texts(back), Texts(s));
        // And written again, the same bytes.
        ASSERT_TRUE(WriteWideTextDictionary(back, dir.File("again.wdt"), nullptr));
        EXPECT_EQ(ReadFile(dir.File("again.wdt")), bytes);
    }
}

// A broken line is not read and is named by file and line with its cause;
// every good line around it is read.
TEST(WideTextFile, BrokenLinesAreNamed) {
    const std::string longField(kMaxWideFieldBytes + 1, 'a');
    struct Case {
        const char* what;
        std::string body;  // after the signature line
        int line;
        const char* cause;
    };
    const Case cases[] = {
        {"bad UTF-8", "good\tyes\nbad\xC3\x28\tno\nalso\tgood\n", 3, "not UTF-8"},
        {"overlong UTF-8", "good\tyes\n\xC0\xAF\tno\nalso\tgood\n", 3, "not UTF-8"},
        {"field over the bound", "good\tyes\nword\t" + longField + "\nalso\tgood\n", 3, "over 65536 bytes"},
        {"escaped field over the bound", "good\tyes\nword\t" + std::string(kMaxWideFieldBytes, 'b') + "\\n\nalso\tgood\n",
         3, "over 65536 bytes"},
        {"line far over the bound", "good\tyes\n" + std::string(5 * kMaxWideFieldBytes, 'c') + "\nalso\tgood\n", 3,
         "over 65536 bytes"},
        {"unknown escape", "good\tyes\nword\ta\\qb\nalso\tgood\n", 3, "backslash"},
        {"truncated escape", "good\tyes\nword\tab\\\nalso\tgood\n", 3, "backslash"},
        {"truncated last line", "good\tyes\nalso\tgood\ncut\tsho", 4, "line end"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File("broken.wdt");
        WriteFile(path, std::string(kWideTextSignature) + " de\n" + c.body);
        MainState s;
        ReadWideTextDictionary(s, path);
        ASSERT_EQ(s.ReadRefusals.size(), 1u) << c.what;
        EXPECT_EQ(s.ReadRefusals[0].rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u)
            << c.what << ": " << s.ReadRefusals[0];
        EXPECT_NE(s.ReadRefusals[0].find(c.cause), std::string::npos) << c.what << ": " << s.ReadRefusals[0];
        EXPECT_EQ(s.entries.Count(), 2) << c.what;
    }
    // Without the signature it is not read as a wide dictionary at all.
    const std::string unsigned_ = dir.File("unsigned.wdt");
    WriteFile(unsigned_, "word\ttranslation\n");
    MainState s;
    EXPECT_THROW(ReadWideTextDictionary(s, unsigned_), IoError);
}

// The content tells the kind: a wide dictionary by its signature under any
// name; a classic one by its name, or by a NUL among its first bytes under
// another name.
TEST(WideTextFile, KindByContent) {
    std::string record(84, '\0');
    record.replace(0, 5, "apple");
    record.replace(31, 4, "\xF5un\x01");
    const std::string fullRecord(84, 'x');
    struct Case {
        const char* name;
        std::string bytes;
        uint8_t kind;
    };
    const Case cases[] = {
        {"a.wb", record + record, kBinaryFile},
        {"full.wb", fullRecord, kBinaryFile},
        {"binary.dic", record, kBinaryFile},
        {"text.dic", "apple\t\xF5un\r\n", kTextFile},
        // A classic name keeps its kind: a NUL in a .wbt is a line to refuse.
        {"nul-line.wbt", std::string("apple\tx\0y\r\npear\tz\r\n", 19), kTextFile},
        {"a.wbt", "apple\t\xF5un\r\n", kTextFile},
        {"comment.wbt", "# VADREL-WIDE 1 ru\r\napple\tx\r\n", kTextFile},
        {"wide.wdt", "VADREL-WIDE 1 ru\nяблоко\tapple\n", kWideTextFile},
        {"wide-named.wbt", "VADREL-WIDE 1 ru en\r\nяблоко\tapple\r\n", kWideTextFile},
        {"empty-wide.wdt", "VADREL-WIDE 1\n", kWideTextFile},
        {"not-signature.wdt", "VADREL-WIDE 10\tx\n", kTextFile},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.File(c.name);
        WriteFile(path, c.bytes);
        EXPECT_EQ(DetectDictionaryFile(path), c.kind) << c.name;
        MainState s;
        EXPECT_EQ(ReadDictionaryByContent(s, path), c.kind) << c.name;
        EXPECT_EQ(s.IsWide(), c.kind == kWideTextFile) << c.name;
    }
}

// Classic to wide keeps every byte's character; back to classic gives the
// very file again, for a text and a binary dictionary.
TEST(WideTextFile, ClassicToWideAndBackIsTheSameFile) {
    TempDir dir;
    std::string all;  // every byte a classic text field can hold
    for (int b = 0x20; b < 0x100; ++b)
        if (b != '#' && b != 0x7F) all += static_cast<char>(b);
    const std::string wbt = "# source: test\r\n# \xA9 2026 \x80\r\nabc\t" + all.substr(0, 50) + "\r\n\xE4pfel\t\x81\x8D\x8F\x90\x9D\r\n"
                            "na\xEFve\t" + all.substr(50, 50) + "\r\nz\xFC\x9E\t" + all.substr(100, 50) + "\r\n\xF5un\t" + all.substr(150) + "\r\n";
    const std::string path = dir.File("d.wbt");
    WriteFile(path, wbt);
    MainState s;
    ASSERT_EQ(ReadDictionaryByContent(s, path), kTextFile);
    // Saved as the classic writer saves it, as the reference.
    ASSERT_TRUE(WriteTextDictionary(s, dir.File("ref.wbt")));
    ASSERT_TRUE(WriteBinaryDictionary(s, dir.File("ref.wb")));
    ConvertToWide(s, "de");
    ASSERT_TRUE(s.IsWide());
    ASSERT_TRUE(WriteWideTextDictionary(s, dir.File("d.wdt"), nullptr));
    for (const char* ext : {".wbt", ".wb"}) {
        MainState w;
        ASSERT_EQ(ReadDictionaryByContent(w, dir.File("d.wdt")), kWideTextFile);
        EXPECT_TRUE(ConvertToClassic(w).empty());
        EXPECT_FALSE(w.IsWide());
        const std::string out = dir.File(std::string("back") + ext);
        ASSERT_TRUE(WriteDictionaryByExtension(w, out));
        EXPECT_EQ(ReadFile(out), ReadFile(dir.File(std::string("ref") + ext))) << ext;
    }
}

// Wide to classic keeps what the code page holds and names every entry it
// left out or joined.
TEST(WideTextFile, WideToClassicReportsWhatItLeaves) {
    MainState s;
    SetDictionaryKind(s, DictionaryKind::Wide, "de");
    s.entries.Add("Haus\thouse");
    s.entries.Add("Straße\tstreet\nroad");
    s.entries.Add("дом\thouse");
    s.entries.Add("Zoë\tŁódź");
    const std::vector<TextLoss> losses = ConvertToClassic(s);
    ASSERT_EQ(losses.size(), 3u);
    int leftOut = 0, joined = 0;
    for (const TextLoss& l : losses) {
        leftOut += l.kind == TextLoss::kNotInCodePage;
        joined += l.kind == TextLoss::kDestinationCut;
        EXPECT_TRUE(l.utf8);
    }
    EXPECT_EQ(leftOut, 2);
    EXPECT_EQ(joined, 1);
    ASSERT_EQ(s.entries.Count(), 2);
    EXPECT_EQ(s.entries.Get(0), "Haus\thouse");
    EXPECT_EQ(s.entries.Get(1), "Stra\xDF" "e\tstreet; road");
}

// A wide dictionary is never written under a classic name, nor a classic
// one as wide.
TEST(WideTextFile, RefusesTheOtherKindsNames) {
    TempDir dir;
    MainState wide;
    SetDictionaryKind(wide, DictionaryKind::Wide, "ru");
    wide.entries.Add("дом\thouse");
    EXPECT_THROW(WriteWideTextDictionary(wide, dir.File("d.wbt"), nullptr), IoError);
    EXPECT_THROW(WriteWideTextDictionary(wide, dir.File("d.WB"), nullptr), IoError);
    MainState classic;
    classic.entries.Add("house\tmaja");
    EXPECT_THROW(WriteWideTextDictionary(classic, dir.File("d.wdt"), nullptr), IoError);
    EXPECT_FALSE(std::filesystem::exists(dir.File("d.wbt")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("d.wdt")));
}

// The settings file keeps a wide dictionary's languages, and a classic
// dictionary's file gets no such key.
TEST(WideTextFile, SettingsKeepTheLanguages) {
    TempDir dir;
    MainState classic;
    classic.SettingsFile = dir.File("classic.ini");
    SaveSettingsValues(classic);
    EXPECT_EQ(ReadFile(classic.SettingsFile).find("Language="), std::string::npos);

    MainState wide;
    SetDictionaryKind(wide, DictionaryKind::Wide, "ru");
    wide.TargetLanguage = "en";
    wide.SettingsFile = dir.File("wide.ini");
    SaveSettingsValues(wide);
    MainState back;
    SetDictionaryKind(back, DictionaryKind::Wide);
    back.entries.Add("ель\tfir");
    back.entries.Add("ёж\thedgehog");
    back.SettingsFile = wide.SettingsFile;
    LoadSettingsValues(back);
    EXPECT_EQ(back.SourceLanguage, "ru");
    EXPECT_EQ(back.TargetLanguage, "en");
    EXPECT_EQ(back.entries.Language(), "ru");
    EXPECT_EQ(back.entries.Count(), 2);
}

TEST(WideTextFile, LanguageCodes) {
    for (const char* good : {"en", "ru", "de-AT", "sr-Latn", "zh-Hant-TW", "gsw", "es-419"})
        EXPECT_TRUE(PlausibleLanguageTag(good)) << good;
    for (const char* bad : {"", "e", "english-", "ru_RU", "Latn", "de--AT", "r1", "ru-toolongsubtag", "ру"})
        EXPECT_FALSE(PlausibleLanguageTag(bad)) << bad;
}
