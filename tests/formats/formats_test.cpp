// Tests of the imports from TSV, dictd and StarDict and the export to StarDict.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "CodePageReference.h"
#include "TestUtil.h"
#include "ToolProcess.h"
#include "storage/DictionaryFiles.h"
#include "dictionary/MainState.h"
#include "text/TextEncoding.h"
#include "formats/Dictd.h"
#include "formats/Import.h"
#include "formats/StarDict.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::RunProgram;
using vadrel::test::TempDir;
using vadrel::test::Tool;
using vadrel::test::WriteFile;

namespace {

// The entries of a dictionary file, in order, one "source TAB destination"
// each.
std::vector<std::string> Entries(const std::string& path) {
    // The file is read by the program's own reader, picked by its extension, so the lines come
    // back in the order the dictionary holds them and in Windows-1252. That is why expected
    // entries are written with \xF5 for o~ and not with its two UTF-8 bytes.
    MainState s;
    ReadDictionaryByExtension(s, path);
    std::vector<std::string> out;
    for (int32_t i = 0; i < s.entries.Count(); ++i) out.push_back(s.entries.Get(i));
    return out;
}

// Writes a number the way a dictd index does: base 64 digits, most significant first, with no
// padding. This is not the Base64 of a byte string. 100 is 1 * 64 + 36, so it gives "Bk".
std::string Base64Number(uint64_t v) {
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // The body runs once even for 0, which must come out as "A" and not as an empty field.
    do {
        // Division yields the lowest digit first, so each new digit goes in front of those already
        // there.
        out.insert(out.begin(), digits[v % 64]);
        v /= 64;
    } while (v);
    return out;
}

// Leaves path in place (-k) and puts the compressed copy beside it as path.dz. -n keeps the file's
// name and time out of the header. ASSERT_EQ needs a void function, and on failure it leaves only
// this helper: the calling test runs on.
void Gzip(const std::string& path) { ASSERT_EQ(RunProgram({"gzip", "-n", "-k", "-S", ".dz", path}).status, 0); }

// Appends four bytes, the most significant first, as the offsets and sizes in a StarDict .idx are
// stored. 0x0102 is added as 00 00 01 02.
void Be32(std::string& b, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) b += static_cast<char>((v >> shift) & 0xFF);
}

// A byte text from a literal that may hold NUL bytes.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    // The explicit length keeps NUL bytes inside the literal, and N - 1 drops the one the compiler
    // adds at its end. Bytes("an\0apple") is 8 bytes long; building it from a plain char pointer
    // would stop after "an".
    return std::string(literal, N - 1);
}

// The name goes into a shell command unquoted, so it has to be one plain word. The shell's exit
// status 0 means the program is on the PATH.
bool HaveProgram(const std::string& name) { return RunProgram({"sh", "-c", "command -v " + name}).status == 0; }

}  // namespace

TEST(Cp1252, EveryByteIsTheStandardsCharacterAndBack) {
    // The five bytes the code page leaves undefined stand for the control
    // characters of the same number, so that they too come back.
    int undefined = 0;
    for (int b = 0; b < 256; ++b) {
        // Adds the byte's number to every failure message from this round of the loop.
        SCOPED_TRACE(b);
        const std::string byte(1, static_cast<char>(b));
        // The expected value comes from the reference table of the tests, not from the code under
        // test. It is empty for a byte the standard mapping leaves undefined.
        const auto standard = reference::StandardCp1252ToUtf8(static_cast<unsigned char>(b));
        const std::string utf8 = Cp1252ToUtf8(byte);
        if (standard) {
            EXPECT_EQ(utf8, *standard);
        } else {
            ++undefined;
            EXPECT_TRUE(reference::IsUndefinedCp1252Byte(static_cast<unsigned char>(b)));
            // Byte 0x81, for example, must become U+0081, which is C2 81 in UTF-8.
            EXPECT_EQ(utf8, reference::CodePointToUtf8(static_cast<char32_t>(b)).value());
        }
        std::string back;
        // Both forms of the way back are checked: the one that reports whether every character
        // fitted, and below it the one that just returns the text.
        EXPECT_TRUE(Utf8ToCp1252(utf8, back));
        EXPECT_EQ(back, byte);
        EXPECT_EQ(Utf8ToCp1252(utf8), byte);
    }
    // Makes sure the branch for undefined bytes ran exactly as often as the code page has such
    // bytes. Without it, a reference table that answered for every byte would go unnoticed.
    EXPECT_EQ(undefined, 5);
}

TEST(Cp1252, EveryCharacterGetsTheStandardsByteOrNone) {
    // Every character of the Basic Multilingual Plane and one beyond it:
    // those of the five undefined bytes are the only ones the standard
    // mapping refuses and the code page still takes.
    int taken = 0;
    // 0x10000 is the first character that takes four bytes in UTF-8, so every length of sequence
    // is covered.
    for (uint32_t c = 0; c <= 0x10000; ++c) {
        // Surrogates are not characters and have no valid UTF-8 form, so the reference could not
        // encode them and the assertion below would end the test.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const auto utf8 = reference::CodePointToUtf8(c);
        ASSERT_TRUE(utf8) << c;
        const auto standard = reference::StandardUtf8ToCp1252(*utf8);
        std::string ours;
        std::size_t pos = 0;
        const bool held = Utf8CharToCp1252(*utf8, pos, ours);
        // The position must move past the whole character even when it is refused. A caller
        // walking through a text relies on that to reach the next character.
        EXPECT_EQ(pos, utf8->size()) << c;
        if (standard) {
            EXPECT_TRUE(held) << c;
            EXPECT_EQ(ours, *standard) << c;
        } else if (c < 0x100 && reference::IsUndefinedCp1252Byte(static_cast<unsigned char>(c))) {
            // The c < 0x100 test has to come before the cast to a byte. Otherwise U+0181 would be
            // shortened to 0x81 and be taken for one of the undefined bytes.
            EXPECT_TRUE(held) << c;
            EXPECT_EQ(ours, std::string(1, static_cast<char>(c))) << c;
        } else {
            EXPECT_FALSE(held) << c;
            // A refused character becomes a single question mark, not one for each of its UTF-8
            // bytes.
            EXPECT_EQ(Utf8ToCp1252(*utf8), "?") << c;
        }
        // A bool adds 1 or 0, so this counts the characters that were accepted.
        taken += held;
    }
    // One character for each byte value: 251 from the standard mapping and the 5 undefined ones. A
    // larger number would mean that two characters share a byte.
    EXPECT_EQ(taken, 256);
}

// Besides real characters outside the code page, malformed UTF-8 has to be refused as well: an
// overlong form, a sequence cut short, a lone continuation byte and a surrogate.
TEST(Cp1252, CharactersTheCodePageCannotHoldAreRefused) {
    struct Case {
        std::string utf8;
        bool ok;
        std::string cp1252;
    } cases[] = {
        {"\xC3\xB5\xC3\xA4\xC3\xB6\xC3\xBC", true, "\xF5\xE4\xF6\xFC"},  // o~ a: o: u:
        {"\xE2\x80\x9Ehi\xE2\x80\x9C", true, "\x84hi\x93"},              // Estonian quotes
        {"\xC5\xA0", true, "\x8A"},                                      // S caron
        {"\xCA\x83", false, ""},                                         // IPA esh
        {"\xE2\x89\x88", false, ""},                                     // almost equal
        {"\xF0\x9F\x98\x80", false, ""},                                 // emoji
        {"\xC0\x80", false, ""},                                         // overlong NUL
        {"\xC3", false, ""},                                             // cut short
        {"\x80", false, ""},                                             // lone continuation
        {"\xED\xA0\x80", false, ""},                                     // surrogate
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(Utf8ToCp1252(c.utf8, out), c.ok) << c.cp1252;
        if (c.ok) {
            // The output is compared only after a success. The test makes no demand on what is
            // left in it after a refusal.
            EXPECT_EQ(out, c.cp1252);
        }
    }
}

// The nine lines with text and the blank one exercise each outcome once. The blank line is no
// record, and of the 8 records 5 are added, 1 does not fit the code page, 1 is a duplicate and 1
// has no head word. The cut entry is among the 5 added, since cutting loses characters but not the
// entry.
TEST(ImportTsv, EveryEntryCutOrLeftOutIsCountedListedAndWritten) {
    TempDir dir;
    const std::string tsv = dir.File("words.tsv"), out = dir.File("out.wbt"), rejects = dir.File("rejects.txt");
    WriteFile(tsv,
              "\xEF\xBB\xBF"
              "\xC3\xB5un\tapple\r\n"
              "\n"
              "ship\tlaev\n"
              "  t\xC3\xA4ht \t star \t extra\n"
              "nose\t\xCA\x83nos\n"  // a character outside the code page
              "word without translation\n"
              "\t\xC3\xBC\n"  // no head word
              "ship\tlaev\n"
              "abcdefghijklmnopqrstuvwxyz0123456789\tx\n");
    const auto r = Tool({"import-tsv", tsv, "-o", out, "--verbose", "--rejects", rejects});
    // The exit statuses these tests expect are 0 when nothing was lost, 1 for a file error, 2 for
    // a wrong command line, and 3 when the import finished but something was cut, left out or
    // taken out.
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out,
              "records: 8\nnot words (about the database): 0\nread: 8\nadded: 5\nnot in the code page: 1\n"
              "source cut: 1\ntranslation cut: 0\nduplicate: 1\nmalformed line: 1\n");
    // The listing is in UTF-8 and shows the entry as the input had it, so the cut word appears
    // here with all its 36 characters. The order is that of the input lines.
    EXPECT_EQ(r.err,
              "not in the code page: nose -- \xCA\x83nos (translation: '\xCA\x83' (U+0283))\n"
              "malformed line:  -- \xC3\xBC (no head word)\n"
              "duplicate: ship -- laev (the same entry came before)\n"
              "source cut: abcdefghijklmnopqrstuvwxyz0123456789 -- x (36 characters, 32 kept)\n");
    // The same losses as on standard error, but as four columns split by TABs: reason, head word,
    // translation, detail. An absent head word leaves its column empty, so the columns keep their
    // places.
    EXPECT_EQ(ReadFile(rejects),
              "not in the code page\tnose\t\xCA\x83nos\ttranslation: '\xCA\x83' (U+0283)\n"
              "malformed line\t\t\xC3\xBC\tno head word\n"
              "duplicate\tship\tlaev\tthe same entry came before\n"
              "source cut\tabcdefghijklmnopqrstuvwxyz0123456789\tx\t36 characters, 32 kept\n");
    // The entries come in the dictionary's order and in Windows-1252. The byte order mark, the
    // carriage return and the blanks around each field are gone, while the TAB inside "star \t
    // extra" stays. The 26 letters and 6 digits kept make 32 characters, and a line without a TAB
    // gives an entry with an empty translation.
    EXPECT_EQ(Entries(out),
              (std::vector<std::string>{"abcdefghijklmnopqrstuvwxyz012345\tx", "ship\tlaev", "t\xE4ht\tstar \t extra",
                                        "word without translation\t", "\xF5un\tapple"}));

    // A binary dictionary holds one character less of the source.
    const auto binary = Tool({"import-tsv", tsv, "-o", dir.File("out.wb")});
    EXPECT_EQ(binary.status, 3);
    // The losses still show in the exit status; leaving out --verbose silences just the listing.
    EXPECT_EQ(binary.err, "") << "listed only with --verbose";
    // 26 letters and 5 digits make 31 characters, against 32 in the text dictionary above.
    EXPECT_EQ(Entries(dir.File("out.wb"))[0], "abcdefghijklmnopqrstuvwxyz01234\tx");

    WriteFile(dir.File("clean.tsv"), "ship\tlaev\n");
    EXPECT_EQ(Tool({"import-tsv", dir.File("clean.tsv"), "-o", out}).status, 0);
    // A missing -o and an output extension that names no dictionary format are both errors in the
    // command line, status 2. An input file that does not exist is a file error, status 1.
    EXPECT_EQ(Tool({"import-tsv", tsv}).status, 2);
    EXPECT_EQ(Tool({"import-tsv", tsv, "-o", dir.File("out.txt")}).status, 2);
    EXPECT_EQ(Tool({"import-tsv", dir.File("missing.tsv"), "-o", out}).status, 1);
}

// The entries of one import-tsv run of lines, in the dictionary's order,
// with the tool's standard output and error.
struct TsvRun {
    int status;
    std::string out, err, rejects;
    std::vector<std::string> entries;
};
// Runs the tool in a directory of its own and reads every result into the returned struct before
// that directory goes out of scope. A caller that passes extra replaces the default, so it has to
// name --verbose again if it wants the listing in err.
TsvRun ImportTsvLines(const std::string& lines, const std::vector<std::string>& extra = {"--verbose"}) {
    TempDir dir;
    WriteFile(dir.File("in.tsv"), lines);
    std::vector<std::string> args = {"import-tsv", dir.File("in.tsv"), "-o", dir.File("out.wbt"), "--rejects",
                                     dir.File("rejects.txt")};
    args.insert(args.end(), extra.begin(), extra.end());
    const auto r = Tool(args);
    return {r.status, r.out, r.err, ReadFile(dir.File("rejects.txt")), Entries(dir.File("out.wbt"))};
}

// The senses of one word stay in the order the input gives them, however
// the entries of other words come between them.
TEST(ImportTsv, SensesKeepTheInputsOrder) {
    // The translations are chosen so that sorting whole lines would fail. In the second case "a"
    // has 2 before 1 and "b" has 3, 1, 2. In the third they run from z down to v, which also
    // catches a sort that does not keep equal head words in their order.
    const struct {
        const char* input;
        std::vector<std::string> entries;
    } cases[] = {
        {"zulu\tZ\ngo\tfirst\ngo\tsecond\ngo\tthird\n", {"go\tfirst", "go\tsecond", "go\tthird", "zulu\tZ"}},
        {"b\t3\na\t2\nb\t1\na\t1\nb\t2\n", {"a\t2", "a\t1", "b\t3", "b\t1", "b\t2"}},
        {"go\tz\ngo\ty\ngo\tx\ngo\tw\ngo\tv\n", {"go\tz", "go\ty", "go\tx", "go\tw", "go\tv"}},
    };
    for (const auto& c : cases) {
        const TsvRun r = ImportTsvLines(c.input);
        // Status 0 also shows that none of the senses was taken for a duplicate or dropped.
        EXPECT_EQ(r.status, 0) << c.input << r.err;
        EXPECT_EQ(r.entries, c.entries) << c.input;
    }
}

// A translation holds what comes after the first TAB, TABs and all; the
// head word's own blanks are kept, its control characters made blanks.
TEST(ImportTsv, TabsInATranslationAreKept) {
    // Blanks and TABs are trimmed at the ends of the translation but kept inside it. So the second
    // TAB of "word\t\tafter" goes, the pair between "one" and "two" stays, and the blank and TAB
    // behind "two" go.
    const struct {
        const char* input;
        std::string entry;
    } cases[] = {
        {"word\ta\tb\n", "word\ta\tb"},
        {"word\t\tafter an empty field\n", "word\tafter an empty field"},
        {"word\tone\t\ttwo \t\n", "word\tone\t\ttwo"},
    };
    for (const auto& c : cases) {
        const TsvRun r = ImportTsvLines(c.input);
        EXPECT_EQ(r.status, 0) << c.input << r.err;
        EXPECT_EQ(r.entries, std::vector<std::string>{c.entry}) << c.input;
    }
    // And the text dictionary reads it back the same.
    TempDir dir;
    WriteFile(dir.File("in.tsv"), "word\ta\tb\n");
    ASSERT_EQ(Tool({"import-tsv", dir.File("in.tsv"), "-o", dir.File("out.wbt")}).status, 0);
    // Converting to the binary format makes the program read its own text file again. A reader
    // that ended the translation at the second TAB would lose the "b" here.
    ASSERT_EQ(Tool({"convert", dir.File("out.wbt"), dir.File("out.wb")}).status, 0);
    EXPECT_EQ(Entries(dir.File("out.wb")), std::vector<std::string>{"word\ta\tb"});
}

// Characters the code page lacks but has a stand-in for are written as it
// and counted as converted, which alone does not make the exit status 3.
TEST(ImportTsv, TypographicCharactersAreConvertedAndCounted) {
    // The second member is what has to stand in the dictionary instead of the character. It is
    // empty for the zero width characters, which are dropped without leaving a blank.
    const struct {
        const char* utf8;
        const char* cp1252;
        const char* named;
    } cases[] = {
        {"\xE2\x80\x90", "-", "U+2010"},   {"\xE2\x80\x91", "-", "U+2011"}, {"\xE2\x88\x92", "-", "U+2212"},
        {"\xE2\x80\x92", "\x96", "U+2012"}, {"\xE2\x80\x95", "\x97", "U+2015"}, {"\xE2\x80\x9B", "'", "U+201B"},
        {"\xE2\x80\xB2", "'", "U+2032"},   {"\xE2\x80\x9F", "\"", "U+201F"}, {"\xE2\x80\xB3", "\"", "U+2033"},
        {"\xE2\x80\x89", " ", "U+2009"},   {"\xE2\x80\xAF", "\xA0", "U+202F"}, {"\xE2\x80\x87", "\xA0", "U+2007"},
        {"\xE2\x80\xA4", ".", "U+2024"},   {"\xE2\x81\x84", "/", "U+2044"}, {"\xE2\x80\x8B", "", "U+200B"},
        {"\xE2\x81\xA0", "", "U+2060"},
    };
    for (const auto& c : cases) {
        // The character is put into both the head word and the translation, to show that each
        // field is converted.
        const std::string input = std::string("e") + c.utf8 + "mail\tx" + c.utf8 + "y\n";
        const TsvRun r = ImportTsvLines(input);
        EXPECT_EQ(r.status, 0) << c.named << r.err;
        EXPECT_EQ(r.entries, std::vector<std::string>{std::string("e") + c.cp1252 + "mail\tx" + c.cp1252 + "y"})
            << c.named;
        // Two characters were replaced, yet the count is 1: it counts entries. The line break in
        // front makes sure that this is the whole label and not the end of a longer one.
        EXPECT_NE(r.out.find("\nconverted: 1\n"), std::string::npos) << c.named << r.out;
        EXPECT_NE(r.err.find(std::string("converted: e") + c.utf8 + "mail"), std::string::npos) << c.named << r.err;
        // The detail names the field, the character, its code point and what was written for it.
        // Matching stops at the opening quote of the replacement, so it also works where the
        // replacement is empty.
        EXPECT_NE(r.err.find(std::string("(head word: '") + c.utf8 + "' (" + c.named + ") as '"), std::string::npos)
            << c.named << r.err;
        // A converted entry is written to the rejects file even though it was added, so that file
        // is not just a list of missing entries.
        EXPECT_TRUE(r.rejects.starts_with("converted\t")) << c.named << r.rejects;
    }
    // Without a stand-in the entry is still left out whole.
    const TsvRun refused = ImportTsvLines("nose\t\xCA\x83nos\n");
    EXPECT_EQ(refused.status, 3);
    EXPECT_TRUE(refused.entries.empty());
}

// An entry that only the cut (or the conversion) makes the same as one
// before it is reported as cut first, then as the duplicate.
TEST(ImportTsv, CutBeforeTheDuplicateIsReported) {
    // The first two head words have 36 and 35 characters and differ only after the 32nd, so the
    // cut makes them equal. The last differs from "e-mail" by its U+2010, which is converted to a
    // plain hyphen. Comparing the entries before the cut and the conversion would find no
    // duplicate at all.
    const TsvRun r = ImportTsvLines(
        "abcdefghijklmnopqrstuvwxyz0123456789\tx\n"
        "abcdefghijklmnopqrstuvwxyz012345XYZ\tx\n"
        "e-mail\ty\n"
        "e\xE2\x80\x90mail\ty\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.entries, (std::vector<std::string>{"abcdefghijklmnopqrstuvwxyz012345\tx", "e-mail\ty"}));
    // One entry can be counted under two reasons: the second line is both cut and a duplicate, the
    // fourth both converted and a duplicate. What adds up is read 4 = added 2 + duplicate 2.
    EXPECT_EQ(r.out,
              "records: 4\nnot words (about the database): 0\nread: 4\nadded: 2\nnot in the code page: 0\n"
              "source cut: 2\ntranslation cut: 0\nduplicate: 2\nmalformed line: 0\nconverted: 1\n");
    // The head words are listed as the input spelled them, not as cut or converted, so that a line
    // can be found again in the source file.
    EXPECT_EQ(r.rejects,
              "source cut\tabcdefghijklmnopqrstuvwxyz0123456789\tx\t36 characters, 32 kept\n"
              "source cut\tabcdefghijklmnopqrstuvwxyz012345XYZ\tx\t35 characters, 32 kept\n"
              "duplicate\tabcdefghijklmnopqrstuvwxyz012345XYZ\tx\tthe same entry came before\n"
              "converted\te\xE2\x80\x90mail\ty\thead word: '\xE2\x80\x90' (U+2010) as '-'\n"
              "duplicate\te\xE2\x80\x90mail\ty\tthe same entry came before\n");
}

// Each line of a definition is a translation or left out under its reason;
// the part of speech is the head line's own.
TEST(ImportDictd, EveryLineIsATranslationOrCounted) {
    using L = std::vector<std::pair<ImportLoss, std::string>>;
    // Each case holds a word from the index, its definition, and what the parser should make of
    // them. The order of leftOut matters. In the "aga" case the empty sense "3." comes after the
    // gloss, although its line stands before it in the definition.
    const struct {
        const char* layout;
        std::string indexWord, definition;
        std::string head, partOfSpeech;
        std::vector<std::string> translations;
        L leftOut;
    } cases[] = {
        {"example, note, synonyms, cross-reference; inflected forms on the head line (eng-deu)", "baa",
         "baa /b\xCB\x88\xC9\x91\xCB\x90/ (baaed /b\xCB\x88\xC9\x91\xCB\x90\x64/ <>, baa'd /x/ <>) <v>\nmeckern\n"
         "         Note: Ziege, bl\xC3\xB6ken <v, intr>\n      \"baa'd\"  - gemeckert\n   Synonyms: {bleat}, {blat}\n\n"
         " see: {bleating}\n",
         "baa", "<v>", {"meckern"},
         L{{ImportLoss::Note, "Note: Ziege, bl\xC3\xB6ken <v, intr>"},
           {ImportLoss::Example, "\"baa'd\"  - gemeckert"},
           {ImportLoss::SynonymList, "Synonyms: {bleat}, {blat}"},
           {ImportLoss::CrossReference, "see: {bleating}"}}},
        {"a label-only first line goes in front of the translation", "verarsche",
         "Verarsche /f/ <fem>\n[ugs.]\n rip-off\n", "Verarsche", "<fem>", {"[ugs.] rip-off"}, L{}},
        {"inflected forms alone on the first line (eng-ell)", "knife", "knife /n\xCB\x88\x61\xC9\xAA\x66/\n\n(knives)\n Messer\n",
         "knife", "", {"(knives) Messer"}, L{}},
        {"a label-only line with nothing after it is the translation (eng-deu)", "sic",
         "[sic] /s\xCB\x88\xC9\xAAk/\n[sic]\n         Note: intentionally so written\n", "[sic]", "", {"[sic]"},
         L{{ImportLoss::Note, "Note: intentionally so written"}}},
        {"wrapped lines (eng-ell)", "frame", "frame /f/\n\nRahmen, Zarge (of a\n      door) Gestell\n    more\n", "frame",
         "", {"Rahmen, Zarge (of a"}, L{{ImportLoss::Continuation, "door) Gestell"}, {ImportLoss::Continuation, "more"}}},
        {"glosses and a sense without a translation (pol-eng)", "aga",
         "aga /\xCB\x88\x61\xC9\xA1\x61/ <n>\n1. agha 2.\n(historia) oficer\n 3.\n(historia) stopie\xC5\x84\n", "aga",
         "<n>", {"agha"},
         L{{ImportLoss::Gloss, "(historia) oficer"}, {ImportLoss::Gloss, "(historia) stopie\xC5\x84"},
           {ImportLoss::EmptySense, "3."}}},
        {"lone sense numbers with examples before the translation (fra-eng)", "falloir",
         "falloir /falwa\xCA\x80/ <v>\n1.\n      \"Il faut quelque chose\"\n We need something\n\n2.\n"
         "      \"Il faut faire\"\n You have to\n",
         "falloir", "<v>", {"We need something", "You have to"},
         L{{ImportLoss::Example, "\"Il faut quelque chose\""}, {ImportLoss::Example, "\"Il faut faire\""}}},
        {"a numbered sense, then a lone number and its indented translation (fra-eng)", "verlan",
         "verlan /v/ <n, masc>\n1. back-slang\n2.\n french slang\n", "verlan", "<n, masc>",
         {"back-slang", "french slang"}, L{}},
        {"a gloss after an unnumbered translation (pol-eng)", "czy\xC5\x9B\xC4\x87",
         "czy\xC5\x9B\xC4\x87 /x/ <v>\nclean\nusuwa\xC4\x87 brud\n", "czy\xC5\x9B\xC4\x87", "<v>", {"clean"},
         L{{ImportLoss::Gloss, "usuwa\xC4\x87 brud"}}},
    };
    for (const auto& c : cases) {
        // The parser is called directly, without the tool or any files. The part of speech comes
        // back as a field of its own here; joining it to the translation is a later step, tested
        // below through the tool.
        const DictdDefinition d = ParseDictdDefinition(c.definition, c.indexWord);
        // The head word is taken from the definition's first line where it has one, so the index
        // word "verarsche" gives "Verarsche".
        EXPECT_EQ(d.headWord, c.head) << c.layout;
        EXPECT_EQ(d.partOfSpeech, c.partOfSpeech) << c.layout;
        EXPECT_EQ(d.translations, c.translations) << c.layout;
        L got;
        // The left out lines are turned into pairs so that the two vectors can be compared with
        // ==, which checks reason, text and order at once.
        for (const auto& x : d.leftOut) got.emplace_back(x.reason, x.line);
        EXPECT_EQ(got, c.leftOut) << c.layout;
    }
}

// The tool counts and lists the lines it leaves out, and adds the head
// line's part of speech.
TEST(ImportDictd, LeftOutLinesAreCountedAndListed) {
    TempDir dir;
    const std::string definition =
        "baa /b/ (baaed /b/ <>) <v>\nmeckern\n         Note: Ziege\n      \"baa'd\"  - gemeckert\n"
        "   Synonyms: {bleat}\n\n see: {bleating}\n";
    // An index line is the word, the offset and the length, the numbers in base 64. "A" is offset
    // 0, as this definition is the only one in the file.
    WriteFile(dir.File("t.index"), "baa\tA\t" + Base64Number(definition.size()) + "\n");
    WriteFile(dir.File("t.dict"), definition);
    const auto r = Tool({"import-dictd", dir.File("t.index"), dir.File("t.dict"), "-o", dir.File("out.wbt"),
                         "--verbose", "--rejects", dir.File("rejects.txt")});
    EXPECT_EQ(r.status, 3);
    // The part of speech is put behind the translation, since a dictionary entry has no field for
    // it.
    EXPECT_EQ(Entries(dir.File("out.wbt")), std::vector<std::string>{"baa\tmeckern <v>"});
    // The lines up to "malformed line" are printed even when they are 0. Those after it appear
    // only when something was counted, so there is no "gloss: 0" here.
    EXPECT_EQ(r.out,
              "records: 1\nnot words (about the database): 0\nread: 1\nadded: 1\nnot in the code page: 0\n"
              "source cut: 0\ntranslation cut: 0\nduplicate: 0\nmalformed line: 0\nexample: 1\nnote: 1\n"
              "cross-reference: 1\nsynonym list: 1\n");
    // Each left out line is located by its index line, counted from 1, and not by its place in the
    // .dict file.
    const std::string at = dir.File("t.index") + ":1";
    // The rejects follow the order of the lines in the definition, the note before the example.
    // The counts above have a fixed order of their own, with the example first.
    EXPECT_EQ(ReadFile(dir.File("rejects.txt")),
              "note\tbaa\tNote: Ziege\t" + at + "\nexample\tbaa\t\"baa'd\"  - gemeckert\t" + at +
                  "\nsynonym list\tbaa\tSynonyms: {bleat}\t" + at + "\ncross-reference\tbaa\tsee: {bleating}\t" + at +
                  "\n");
    EXPECT_NE(r.err.find("note: baa -- Note: Ziege (" + at + ")"), std::string::npos) << r.err;

    // In Estonian.
    vadrel::test::RunOptions et;
    // LC_ALL takes precedence over LANG and the other LC_ variables, so the language does not
    // depend on the environment the test runs in.
    et.env = {"LC_ALL=et_EE.UTF-8"};
    const auto e = Tool({"import-dictd", dir.File("t.index"), dir.File("t.dict"), "-o", dir.File("out.wbt")}, et);
    EXPECT_NE(e.out.find("n\xC3\xA4ide: 1\nm\xC3\xA4rkus: 1\nviide: 1\ns\xC3\xBCnon\xC3\xBC\xC3\xBCmide loend: 1\n"),
              std::string::npos)
        << e.out;
}

// A StarDict article's lines come in as they are; what is taken out is
// counted.
TEST(ImportStarDict, LinesComeInAsTheyAreOrCounted) {
    // A line is changed only where its place shows what it is. Bracketed IPA is a pronunciation
    // before the first translation but a translation after it. Numbers go when the lines run "1.",
    // "2.", but "2." stays behind a first line that has none.
    const struct {
        const char* article;
        std::vector<std::string> entries;
        std::string counts;  // the lines after "malformed line: 0\n"
    } cases[] = {
        {"1. first sense\n2. second sense", {"w\tfirst sense", "w\tsecond sense"}, "sense number taken out: 2\n"},
        {"[sic]", {"w\t[sic]"}, ""},
        {"/abc/", {"w\t/abc/"}, ""},
        {",", {"w\t,"}, ""},
        {"a  b ,", {"w\ta  b ,"}, ""},
        {"[\xC3\xA1k]\napple", {"w\tapple"}, "pronunciation: 1\n"},
        {"apple\n[\xC3\xA1k]", {"w\tapple", "w\t[\xE1k]"}, ""},
        {"first\n2. not numbered", {"w\tfirst", "w\t2. not numbered"}, ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string article = c.article;
        std::string idx = "w";
        // The NUL that ends the word is added as a character, since appending it as a string
        // literal would add nothing. The offset and the size of the article follow it, four bytes
        // each.
        idx += '\0';
        Be32(idx, 0);
        Be32(idx, static_cast<uint32_t>(article.size()));
        WriteFile(dir.File("d.idx"), idx);
        WriteFile(dir.File("d.dict"), article);
        // With sametypesequence=m the whole article is a single plain text field, with no type
        // letter in front and no NUL at its end.
        WriteFile(dir.File("d.ifo"), "StarDict's dict ifo file\nversion=2.4.2\nwordcount=1\nsametypesequence=m\n");
        const auto r = Tool({"import-stardict", dir.File("d.ifo"), "-o", dir.File("out.wbt")});
        // Taking out a sense number or a pronunciation is enough for status 3, so the two
        // expectations in each case are tied together.
        EXPECT_EQ(r.status, c.counts.empty() ? 0 : 3) << c.article << r.err;
        EXPECT_EQ(Entries(dir.File("out.wbt")), c.entries) << c.article;
        const auto at = r.out.find("malformed line: 0\n");
        ASSERT_NE(at, std::string::npos) << r.out;
        // 18 is the length of "malformed line: 0\n". The whole rest of the output is compared, so
        // a count that should not be there fails the test too.
        EXPECT_EQ(r.out.substr(at + 18), c.counts) << c.article;
    }
}

// The entries export-stardict cannot write are named, and the exit status
// says so.
TEST(ExportStarDict, EntriesLeftOutAreListed) {
    TempDir dir;
    const std::string wb = dir.File("d.wb"), out = dir.File("out");
    // The output directory has to exist before the export: a missing one is a file error, as the
    // last check of the sdcv test shows.
    std::filesystem::create_directories(out);
    // A binary dictionary, whose records may lack either field.
    auto record = [](std::string source, std::string destination) {
        // A record is 31 bytes of source followed by 53 of translation, both filled up with NUL,
        // with nothing between records and no header. resize would shorten a longer string without
        // a word, so the samples have to fit.
        source.resize(31, '\0');
        destination.resize(53, '\0');
        return source + destination;
    };
    WriteFile(wb, record("house", "maja") + record("", "no source") + record("m\xFC\xFCr", ""));
    const auto r = Tool({"export-stardict", wb, out, "--name", "t", "--verbose", "--rejects", dir.File("rej.txt")});
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "words: 1\nentries: 1\nnot written (no source or no translation): 2\n");
    // The entry numbers count from 0 in the dictionary's order, not the file's. The record without
    // a source is the second one written, but its empty word sorts first and makes it entry 0;
    // "house" is 1 and the last one is 2.
    EXPECT_EQ(ReadFile(dir.File("rej.txt")),
              "no source word\t\tno source\tentry 0\nno translation\tm\xC3\xBC\xC3\xBCr\t\tentry 2\n");
    // The words are in UTF-8 although the dictionary holds Windows-1252. Where there is no
    // translation, the " -- " is left out as well.
    EXPECT_EQ(r.err, "no source word:  -- no source (entry 0)\nno translation: m\xC3\xBC\xC3\xBCr (entry 2)\n");
    // The same export with nothing to leave out shows that status 3 came from the two incomplete
    // records.
    WriteFile(wb, record("house", "maja"));
    EXPECT_EQ(Tool({"export-stardict", wb, out, "--name", "t"}).status, 0);
}

TEST(CleanTranslation, PronunciationsSenseNumbersAndBlanks) {
    // A pronunciation is a pair of slashes around a text, so the single slashes of "auf/in" and
    // "km / h" stay. A number goes only with its full stop: "log 2." loses it and "Nummer 5" does
    // not. Brackets are kept, even around IPA. A comma or semicolon left at the end is dropped,
    // and runs of blanks become one.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Abschnitt <masc>, s., /\xCB\x88\xC9\x9Bs/", "Abschnitt <masc>, s."},
        {"Nummer <fem>Nr.,  /\xCB\x8C\xC9\x9Bn\xCB\x88\xC9\x91\xCB\x90/", "Nummer <fem>Nr."},
        {"ein Filmspa\xC3\x9F /\xC9\x90 r\xC9\x92mp/ extra", "ein Filmspa\xC3\x9F extra"},
        {"log 2.", "log"},
        {"auf/in Nummer 5", "auf/in Nummer 5"},
        {"km / h", "km / h"},
        {"[\xC3\xA1k]", "[\xC3\xA1k]"},
        {"[sic]", "[sic]"},
        {"/\xC3\xA1k/", ""},
        {"  a   b ;", "a b"},
    };
    for (const auto& c : cases) EXPECT_EQ(CleanTranslation(c.in), c.out) << c.in;
}

// One sample of each layout the FreeDict dictionaries of Debian use, as
// dictfmt writes them, and what each gives.
TEST(ImportDictd, RealLayoutsOneSampleEach) {
    // An empty list of entries means that the definition must add nothing: it describes the
    // database, repeats an earlier entry or does not fit the code page.
    struct Def {
        const char* layout;
        std::string indexWord, definition;
        std::vector<std::string> entries;  // Windows-1252
    };
    const std::vector<Def> defs = {
        {"database information", "00-database-short", "Test dictionary\n", {}},
        {"database information", "00databaseinfo", "about it\n", {}},
        {"head line, pronunciation, translation, example (eng-deu)", "house",
         "House /h\xCB\x88\x61\xCA\x8As/\nHaus <neut>\n      \"build a house\"\n see: {home}\n\n",
         {"House\tHaus <neut>"}},
        {"pronunciation in the translation (eng-deu)", "section",
         "section /s\xCB\x88\xC9\x9B\x6B\xCA\x83\xC9\x99n/\nAbschnitt <masc>, s., /\xCB\x88\xC9\x9Bs/\n",
         {"section\tAbschnitt <masc>, s."}},
        {"folded index word (eng-deu)", "and co",
         "\xE2\x80\xA6 and co. /and k\xCB\x88\xC9\x99\xCA\x8A/\n\xE2\x80\xA6 und Konsorten\n",
         {"\x85 and co.\t\x85 und Konsorten"}},
        {"numbered senses (fra-eng)", "asiatique",
         "Asiatique /azjatik/ <n, fem>\n1. Asian woman\n2. Asian\n",
         {"Asiatique\tAsian woman <n, fem>", "Asiatique\tAsian <n, fem>"}},
        {"stray sense number and glosses (pol-eng)", "bierwiono",
         "bierwiono /b\xCA\xB2j\xC9\x9Br\xCB\x88v\xCA\xB2j\xC9\x94n\xC9\x94/ <n>\nlog 2.\npie\xC5\x84 drzewa\n 3.\nspory "
         "kawa\xC5\x82\x65k\n",
         {"bierwiono\tlog <n>"}},
        {"part of speech, folded index word (eng-ces)", "aboveboard", "above-board <adj>\npoctiv\xC3\xBD\n",
         {"above-board\tpoctiv\xFD <adj>"}},
        {"translation after a blank line (eng-ell)", "accede", "accede /\xC9\x90ks\xCB\x88i\xCB\x90\x64/\n\nzustimmen\n",
         {"accede\tzustimmen"}},
        {"a definition of one line", "onion", "Zwiebel <fem>\n", {"onion\tZwiebel <fem>"}},
        {"the same entry again", "onion", "Zwiebel <fem>\n", {}},
        {"not in the code page", "nose", "nose\n\n   \xCA\x83nos\n", {}},
    };
    TempDir dir;
    std::string dict, index;
    std::vector<std::string> expected;
    for (const Def& d : defs) {
        // The offset is the size of the data before this definition is added, so the index line
        // has to be built before the next statement appends the text.
        index += d.indexWord + "\t" + Base64Number(dict.size()) + "\t" + Base64Number(d.definition.size()) + "\n";
        dict += d.definition;
        expected.insert(expected.end(), d.entries.begin(), d.entries.end());
    }
    // "!" is not a base 64 digit, so this line, the 13th, is refused as malformed.
    index += "broken\tA!\tB\n";
    // The offset is the very end of the data and "B" is a length of 1, so the definition lies just
    // one byte outside. This is the nearest case to the limit that has to be refused.
    index += "past the end\t" + Base64Number(dict.size()) + "\tB\n";
    WriteFile(dir.File("t.index"), index);
    WriteFile(dir.File("t.dict"), dict);
    Gzip(dir.File("t.dict"));

    // Both lists are sorted by bytes, because the dictionary's order differs from that of the
    // samples and is not what this test is about.
    std::sort(expected.begin(), expected.end());
    // The plain and the compressed data must give the same result. Both runs write the same output
    // file, so it is read before the next run replaces it.
    for (const char* data : {"t.dict", "t.dict.dz"}) {
        const auto r =
            Tool({"import-dictd", dir.File("t.index"), dir.File(data), "-o", dir.File("out.wbt"), "--verbose"});
        EXPECT_EQ(r.status, 3) << data;
        std::vector<std::string> got = Entries(dir.File("out.wbt"));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected) << data;
        // Records are index lines, 12 samples and 2 broken ones, while read counts translations.
        // The 10 definitions of words give 11, as "asiatique" has two senses, and 11 is 9 added, 1
        // outside the code page and 1 duplicate. The example and the cross-reference are from
        // "house"; the glosses and the empty sense are from "bierwiono".
        EXPECT_EQ(r.out,
                  "records: 14\nnot words (about the database): 2\nread: 11\nadded: 9\nnot in the code page: 1\n"
                  "source cut: 0\ntranslation cut: 0\nduplicate: 1\nmalformed line: 2\nexample: 1\n"
                  "cross-reference: 1\ngloss: 2\nsense without a translation: 1\n")
            << data;
        EXPECT_NE(r.err.find("not in the code page: nose -- \xCA\x83nos"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("t.index:13: not a head word, offset and length"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("t.index:14: the definition lies past the end"), std::string::npos) << r.err;
    }

    // Damaged compressed data is a file error, and nothing is written.
    std::string dz = ReadFile(dir.File("t.dict.dz"));
    // Half of the file still begins with a valid gzip header, so the damage shows only while the
    // data is being inflated.
    WriteFile(dir.File("cut.dict.dz"), dz.substr(0, dz.size() / 2));
    const auto cut = Tool({"import-dictd", dir.File("t.index"), dir.File("cut.dict.dz"), "-o", dir.File("cut.wb")});
    EXPECT_EQ(cut.status, 1);
    EXPECT_NE(cut.err.find("bad compressed data"), std::string::npos) << cut.err;
    EXPECT_FALSE(std::filesystem::exists(dir.File("cut.wb")));
}

TEST(ImportStarDict, SameTypeSequenceTypedFieldsAndWideOffsets) {
    // The data is the article exactly as it lies in the .dict file, type letters and NUL bytes
    // included.
    struct Article {
        std::string word, data;
    };
    struct Case {
        const char* name;
        // The .ifo line decides how the articles are read. Without sametypesequence each field
        // starts with its type letter and ends with a NUL, as in "mlaev\0". With
        // sametypesequence=tm the letters are left out and the last field has no NUL, so
        // "an\0apple" is the phonetics "an" and the text "apple".
        std::string ifoExtra;
        int offsetBytes;
        std::vector<Article> articles;
        bool compress;
    } cases[] = {
        {"plain text articles, a pronunciation line, numbered senses",
         "sametypesequence=m\n",
         4,
         {{"\xC3\xB5un", "[\xC3\xB5un]\n1. apple\n2. second line"}, {"ship", "\n  laev "}, {"nose", "\xCA\x83nos"}},
         false},
        {"typed fields, phonetics first, then Pango markup",
         "",
         4,
         {{"\xC3\xB5un", Bytes("tan\0g<b>apple</b> &amp; pear<br>more\0")},
          {"ship", Bytes("mlaev\0")},
          {"nose", Bytes("t\0m\xCA\x83nos\0")}},
         true},
        {"64-bit offsets",
         "sametypesequence=tm\nidxoffsetbits=64\n",
         8,
         {{"\xC3\xB5un", Bytes("an\0apple")}, {"ship", Bytes("\0laev")}, {"nose", Bytes("\0\xCA\x83")}},
         false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        std::string idx, dict;
        for (const Article& a : c.articles) {
            idx += a.word;
            idx += '\0';
            // A 64-bit offset is also stored with its most significant byte first, so the upper
            // half, 0 for such small files, precedes the lower one. The size after it keeps its 32
            // bits.
            if (c.offsetBytes == 8) Be32(idx, 0);
            // The offset has to be taken before the article is appended a few lines below.
            Be32(idx, static_cast<uint32_t>(dict.size()));
            Be32(idx, static_cast<uint32_t>(a.data.size()));
            dict += a.data;
        }
        WriteFile(dir.File("d.idx"), idx);
        WriteFile(dir.File("d.dict"), dict);
        if (c.compress) {
            Gzip(dir.File("d.dict"));
            // Gzip keeps the original, so it is removed here. Otherwise the import could read the
            // plain file and the compressed one would go untested.
            std::filesystem::remove(dir.File("d.dict"));
        }
        WriteFile(dir.File("d.ifo"), "StarDict's dict ifo file\nversion=2.4.2\nwordcount=3\nbookname=t\n" + c.ifoExtra);
        const auto r = Tool({"import-stardict", dir.File("d.ifo"), "-o", dir.File("out.wbt"), "--verbose"});
        // In every case the article of "nose" has a character outside the code page, which alone
        // gives status 3.
        EXPECT_EQ(r.status, 3) << c.name << r.err;
        EXPECT_NE(r.err.find("not in the code page: nose"), std::string::npos) << c.name << r.err;
        // This is the result for the 64-bit case, and the next two lines replace it for the
        // others. They go by the beginning of the case's name, so renaming a case changes what is
        // expected of it.
        std::vector<std::string> want = {"ship\tlaev", "\xF5un\tapple"};
        // In Pango markup the tags are taken out, &amp; becomes the character itself, and <br>
        // ends a line, so that "more" is a translation of its own.
        if (std::string(c.name).starts_with("typed")) want = {"ship\tlaev", "\xF5un\tapple & pear", "\xF5un\tmore"};
        if (std::string(c.name).starts_with("plain")) want = {"ship\tlaev", "\xF5un\tapple", "\xF5un\tsecond line"};
        EXPECT_EQ(Entries(dir.File("out.wbt")), want) << c.name;
    }

    TempDir dir;
    // The first line is not the one every StarDict .ifo begins with, so the file is refused before
    // any other is looked for.
    WriteFile(dir.File("x.ifo"), "not a dictionary\n");
    EXPECT_EQ(Tool({"import-stardict", dir.File("x.ifo"), "-o", dir.File("o.wb")}).status, 1);
    WriteFile(dir.File("y.ifo"), "StarDict's dict ifo file\nversion=2.4.2\n");
    // This .ifo has the right first line but no files beside it. The message shows that the index
    // is looked for under the .ifo's own name.
    const auto noIdx = Tool({"import-stardict", dir.File("y.ifo"), "-o", dir.File("o.wb")});
    EXPECT_EQ(noIdx.status, 1);
    EXPECT_NE(noIdx.err.find("y.idx: no such file"), std::string::npos) << noIdx.err;
}

TEST(ExportStarDict, IndexInTheReadersOrder) {
    MainState s;
    // The entries are added in memory as Windows-1252, where \xE4 is a with dots. The last two
    // lack a source and a translation, so they are to be counted as empty and not written.
    for (const char* e : {"b\tx", "B\ty", "a\tz", "\xE4\tw", "Ab\tv", "ab\tu", "\tno source", "empty\t"}) s.entries.Add(e);
    TempDir dir;
    const StarDictExport e = ExportStarDict(s, dir.Path().string(), "t");
    EXPECT_EQ(e.entries, 6);
    EXPECT_EQ(e.empty, 2);
    const std::string idx = ReadFile(dir.File("t.idx"));
    std::vector<std::string> words;
    // An index record is the word, a NUL, a 4 byte offset and a 4 byte size, so the next word
    // starts 9 bytes after the position of the NUL. With "a" at 0 the NUL is at 1 and the next
    // word at 10.
    for (std::size_t pos = 0; pos < idx.size(); pos = idx.find('\0', pos) + 9)
        words.push_back(idx.substr(pos, idx.find('\0', pos) - pos));
    // StarDict readers find a word by binary search, so an index in any other order would hide
    // words. ASCII letters are compared without regard to case first, and words that are then
    // equal by their bytes, which puts "Ab" before "ab" and "B" before "b". Letters beyond ASCII
    // come after them.
    EXPECT_EQ(words, (std::vector<std::string>{"a", "Ab", "ab", "B", "b", "\xC3\xA4"}));
}

// The export must open in a real StarDict reader and find its words, the
// Estonian letters among them.
TEST(ExportStarDict, SdcvFindsTheWords) {
    if (!HaveProgram("sdcv")) GTEST_SKIP() << "sdcv is not installed (scripts/install-deps.sh installs it)";
    TempDir dir;
    const std::string wbt = dir.File("et.wbt"), out = dir.File("dic"), home = dir.File("home");
    std::filesystem::create_directories(out);
    std::filesystem::create_directories(home);
    WriteFile(wbt,
              "house\tmaja\r\nhouse\tkodu\r\n\xF5un\tapple\r\nt\xE4ht\tstar\r\n\xF6\xF6\tnight\r\n\xFCks\tone\r\n"
              "M\xFC\xFCr\twall\r\nsmile\t\x84naeratus\x93 \x80\r\n");
    const auto r = Tool({"export-stardict", wbt, out, "--name", "Eesti s\xC3\xB5nad", "--description", "S\xC3\xB5nad\nja fraasid"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The two entries of "house" share one word and one article, so 8 entries make 7 words.
    EXPECT_EQ(r.out, "words: 7\nentries: 8\nnot written (no source or no translation): 0\n");
    const std::string ifoText = ReadFile(out + "/Eesti s\xC3\xB5nad.ifo");
    EXPECT_NE(ifoText.find("\nwordcount=7\n"), std::string::npos) << ifoText;
    // The description was given with a line break in it. An .ifo file holds one value to a line,
    // so the break has to become a blank or the rest would be read as a line of its own.
    EXPECT_NE(ifoText.find("\ndescription=S\xC3\xB5nad ja fraasid\n"), std::string::npos) << ifoText;
    EXPECT_NE(ifoText.find("\ndate=20"), std::string::npos) << ifoText;

    struct Case {
        std::string word, article;
    } cases[] = {
        {"house", "maja\nkodu"},
        {"\xC3\xB5un", "apple"},
        {"t\xC3\xA4ht", "star"},
        {"\xC3\xB6\xC3\xB6", "night"},
        {"\xC3\xBC\x6B\x73", "one"},
        {"M\xC3\xBC\xC3\xBCr", "wall"},
        {"smile", "\xE2\x80\x9Enaeratus\xE2\x80\x9C \xE2\x82\xAC"},
    };
    vadrel::test::RunOptions sdcv;
    // HOME and the cache directory point into the temporary directory, so that neither the user's
    // sdcv settings nor an old cache affects the result. The UTF-8 locale lets sdcv take the
    // Estonian words on its command line as they are.
    sdcv.env = {"HOME=" + home, "XDG_CACHE_HOME=" + home, "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    for (const Case& c : cases) {
        // -n keeps sdcv from asking questions and -e asks for the exact word. Without -e a similar
        // word could be found in place of one that is missing.
        const auto found = RunProgram({"sdcv", "--data-dir", out, "-n", "-e", c.word}, sdcv);
        EXPECT_EQ(found.status, 0) << c.word << found.err;
        // sdcv prints the word behind an arrow, a blank line and then the article. Matching all of
        // it at once shows that the article belongs to this word and starts where it should.
        EXPECT_NE(found.out.find("-->" + c.word + "\n\n" + c.article + "\n"), std::string::npos) << c.word << "\n"
                                                                                                 << found.out;
    }
    const auto missing = RunProgram({"sdcv", "--data-dir", out, "-n", "-e", "horse"}, sdcv);
    EXPECT_NE(missing.out.find("Nothing similar"), std::string::npos) << missing.out;

    // And back again: the export imports as exactly the entries it came
    // from, the two translations of "house" among them.
    std::filesystem::path ifo;
    // The .ifo is found by its extension, so this step does not depend on how the export forms its
    // file name.
    for (const auto& f : std::filesystem::directory_iterator(out))
        if (f.path().extension() == ".ifo") ifo = f.path();
    const auto back = Tool({"import-stardict", ifo.string(), "-o", dir.File("back.wbt")});
    EXPECT_EQ(back.status, 0) << back.err;
    // Both files are read back by the same reader, so equal lists mean the same entries in the
    // same order, including "maja" before "kodu".
    EXPECT_EQ(Entries(dir.File("back.wbt")), Entries(wbt));

    // A missing name, and one that would lead out of the output directory, are errors in the
    // command line, status 2. A directory that does not exist is a file error, status 1.
    EXPECT_EQ(Tool({"export-stardict", wbt, out}).status, 2);
    EXPECT_EQ(Tool({"export-stardict", wbt, out, "--name", "../x"}).status, 2);
    EXPECT_EQ(Tool({"export-stardict", wbt, dir.File("no/dir"), "--name", "x"}).status, 1);
}

namespace {

// The text of the head line before the pronunciation and the part of
// speech, as the FreeDict dictionaries write it.
std::string HeadOf(std::string_view definition) {
    std::string_view head = definition.substr(0, definition.find('\n'));
    // When a mark is absent find gives npos, the largest value, so the smaller of the two is the
    // first mark there is, and with neither the whole line stays. "above-board <adj>" gives
    // "above-board". The blank in front of each mark keeps a slash inside a word from ending it.
    head = head.substr(0, std::min(head.find(" /"), head.find(" <")));
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    return std::string(head);
}

// The reverse of Base64Number: "Bk" is 1 * 64 + 36 = 100. The text may hold nothing but base 64
// digits, as any other character has no place in the table.
uint64_t DecodeBase64Number(const std::string& digits) {
    static const std::string kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    uint64_t v = 0;
    for (char c : digits) v = v * 64 + kDigits.find(c);
    return v;
}

}  // namespace

// The FreeDict dictionaries of Debian that are installed: every index line
// is accounted for, and twenty head words of each, read straight from the
// .index and the .dict.dz (inflated by gzip), are found among the entries
// or the rejects.
TEST(ImportDictd, InstalledFreeDictDictionariesAddUp) {
    int tried = 0;
    for (const char* name : {"eng-deu", "fra-eng", "eng-ces", "pol-eng", "eng-ell"}) {
        const std::string base = std::string("/usr/share/dictd/freedict-") + name;
        const std::string index = base + ".index", dict = base + ".dict.dz";
        // A dictionary that is not installed, or only in part, is passed over. The test is skipped
        // as a whole only when none of them was found.
        if (!std::filesystem::exists(index) || !std::filesystem::exists(dict)) continue;
        ++tried;
        TempDir dir;
        const std::string out = dir.File("out.wbt"), rejects = dir.File("rejects.txt");
        const auto r = Tool({"import-dictd", index, dict, "-o", out, "--rejects", rejects});
        ASSERT_TRUE(r.status == 0 || r.status == 3) << name << r.err;
        // Reads the number behind a label in the tool's output. A missing label gives -1, so that
        // it cannot pass for a count of 0. The first match is used, so the key has to be one that
        // no earlier line contains.
        auto count = [&](const std::string& key) {
            const auto at = r.out.find(key + ": ");
            return at == std::string::npos ? int64_t{-1} : std::stoll(r.out.substr(at + key.size() + 2));
        };
        std::vector<std::string> lines;
        const std::string indexText = ReadFile(index);
        for (std::size_t pos = 0; pos < indexText.size();) {
            // A last line without a line break is kept too: nl is then npos, substr stops at the
            // end of the text, and pos is set to the end to finish the loop.
            const auto nl = indexText.find('\n', pos);
            lines.push_back(indexText.substr(pos, nl - pos));
            pos = nl == std::string::npos ? indexText.size() : nl + 1;
        }
        EXPECT_EQ(count("records"), static_cast<int64_t>(lines.size())) << name;
        EXPECT_EQ(count("malformed line"), 0) << name;
        // Cut entries have no term here because they are among those added. Every translation read
        // ends up in exactly one of these three counts.
        EXPECT_EQ(count("read"), count("added") + count("not in the code page") + count("duplicate")) << name;
        const std::vector<std::string> entries = Entries(out);
        EXPECT_EQ(static_cast<int64_t>(entries.size()), count("added")) << name;

        std::set<std::string> words;
        // The entries are in Windows-1252, while the rejects and the definitions are in UTF-8, so
        // the head words are converted before they are compared.
        for (const std::string& e : entries) words.insert(Cp1252ToUtf8(e.substr(0, e.find('\t'))));
        const std::string rejectText = ReadFile(rejects);
        for (std::size_t pos = 0; pos < rejectText.size();) {
            const auto nl = rejectText.find('\n', pos);
            const std::string line = rejectText.substr(pos, nl - pos);
            const auto t1 = line.find('\t');
            // The head word is the second column of a rejects line, between the first and the
            // second TAB.
            words.insert(line.substr(t1 + 1, line.find('\t', t1 + 1) - t1 - 1));
            pos = nl + 1;
        }
        // The data is inflated by gzip and not by the program's own reader, so a fault in that
        // reader cannot hide itself here.
        const auto data = RunProgram({"gzip", "-dc", dict});
        ASSERT_EQ(data.status, 0);
        for (std::size_t k = 1; k <= 20; ++k) {
            // The samples are spread evenly over the index. With 2101 lines they are the lines at
            // 100, 200 and so on up to 2000, counted from 0.
            const std::string& line = lines[k * (lines.size() - 1) / 21];
            const auto t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
            if (line.starts_with("00")) continue;
            // Offset and length refer to the inflated data. The search for another TAB behind the
            // length cuts off a fourth column if the line has one; without it, substr takes the
            // rest of the line.
            const std::string definition =
                data.out.substr(DecodeBase64Number(line.substr(t1 + 1, t2 - t1 - 1)),
                                DecodeBase64Number(line.substr(t2 + 1, line.find('\t', t2 + 1) - t2 - 1)));
            const std::string head = HeadOf(definition);
            // An exact match comes first. The comparison with a cut word below asks for at least
            // 31 bytes, or a short entry such as "a" would vouch for every head word that begins
            // with it.
            bool found = words.count(head) != 0;
            // A head word longer than the dictionary holds is there cut.
            for (const std::string& w : words)
                if (!found && w.size() >= 31 && head.starts_with(w)) found = true;
            // The report lists a bounded number of each reason's entries:
            // past that, a word left out is counted, not named.
            found = found || rejectText.find(" more, not listed\n") != std::string::npos;
            EXPECT_TRUE(found) << name << ": " << line << " head word '" << head << "'";
        }
    }
    if (tried == 0) GTEST_SKIP() << "no dict-freedict-* package is installed (scripts/install-deps.sh installs some)";
}

// The FreeDict English-German dictionary of Debian, when it is installed.
// The FreeDict English-German dictionary of Debian, when it is installed.
TEST(ImportDictd, FreeDictEnglishGerman) {
    const std::string index = "/usr/share/dictd/freedict-eng-deu.index",
                      dict = "/usr/share/dictd/freedict-eng-deu.dict.dz";
    if (!std::filesystem::exists(index) || !std::filesystem::exists(dict))
        GTEST_SKIP() << "dict-freedict-eng-deu is not installed";
    TempDir dir;
    const auto r = Tool({"import-dictd", index, dict, "-o", dir.File("eng-deu.wb")});
    // Status 3 is accepted along with 0, as a real dictionary may hold entries that are cut or do
    // not fit the code page.
    ASSERT_TRUE(r.status == 0 || r.status == 3) << r.err;
    EXPECT_NE(r.out.find("malformed line: 0\n"), std::string::npos) << r.out;
    const std::vector<std::string> entries = Entries(dir.File("eng-deu.wb"));
    // A lower bound and not an exact number, so that another release of the package does not break
    // the test, while an import that stops partway does.
    EXPECT_GT(entries.size(), 450000u);
    // One entry from the middle of the alphabet and one from near its end are checked in full,
    // with the gender and label that belong to the translation.
    EXPECT_NE(std::find(entries.begin(), entries.end(), "house\tHaus <neut>"), entries.end());
    EXPECT_NE(std::find(entries.begin(), entries.end(), "zucchini\tZucchini <fem> [bot.]"), entries.end());
}
