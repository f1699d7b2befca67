// Tests of file reading, the line reader, atomic writes and file name helpers.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "storage/FileIo.h"
#include "storage/IoError.h"
#include "storage/Paths.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

std::vector<std::string> Lines(const std::string& path) {
    LineReader r(path);
    std::vector<std::string> out;
    std::string line;
    while (r.Next(line)) out.push_back(line);
    return out;
}

std::size_t FileCount(const TempDir& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++n;
    return n;
}

}  // namespace

TEST(LineReader, LineEnds) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\rtwo", {"one", "two"}},
        // An editor on this system ends lines with LF alone.
        {"one\ntwo\n", {"one", "two"}},
        {"one\ntwo", {"one", "two"}},
        {"\n\n", {"", ""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"a\r\n\nb", {"a", "", "b"}},  // one LF belongs to the CR, the next is a line end
        {"a\n\rb", {"a", "", "b"}},
        {"a\tb\nc\td\r\ne\tf\rg", {"a\tb", "c\td", "e\tf", "g"}},
        {"a\x1A" "b\r\nc", {"a"}},
        {"\x1A", {}},
        {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
    };
    TempDir dir;
    const std::string path = dir.File("t.txt");
    for (const Case& c : cases) {
        WriteFile(path, c.bytes);
        EXPECT_EQ(Lines(path), c.lines) << "file: " << c.bytes;
    }
}

TEST(LineReader, BlockBoundaries) {
    // The reader takes the file in blocks of 16 KiB; put a CR LF pair, a
    // lone CR and a byte 26 right on the edges of the first and of the last
    // block that a line held whole may end in.
    constexpr std::size_t kBlock = 1 << 14;
    static_assert(kLongLineBytes % kBlock == 0);
    TempDir dir;
    const std::string path = dir.File("t.txt");
    for (std::size_t shift : {kBlock - 2, kBlock - 1, kBlock, kBlock + 1, kLongLineBytes - 2, kLongLineBytes - 1}) {
        const std::string first(shift, 'x');
        WriteFile(path, first + "\r\nnext\r\n");
        EXPECT_EQ(Lines(path), (std::vector<std::string>{first, "next"})) << shift;
        WriteFile(path, first + "\rnext");
        EXPECT_EQ(Lines(path), (std::vector<std::string>{first, "next"})) << shift;
        WriteFile(path, first + "\nnext\n");
        EXPECT_EQ(Lines(path), (std::vector<std::string>{first, "next"})) << shift;
        WriteFile(path, first + "\x1A" "after\r\n");
        EXPECT_EQ(Lines(path), (std::vector<std::string>{first})) << shift;
    }
    // A line longer than a line held whole comes kept in part (see the
    // LongLines tests), and the lines after it as they are.
    const std::string huge(5 * kLongLineBytes + 123, 'h');
    WriteFile(path, "a\r\n" + huge + "\r\nz");
    EXPECT_EQ(Lines(path), (std::vector<std::string>{"a", std::string(LineReader::kLongLineKeep, 'h') + "~", "z"}));
}

// Lines of every length with every kind of end, over several megabytes,
// so that spans are read in pieces that two threads share.
std::string LongFile() {
    std::string out;
    const char* ends[] = {"\r\n", "\r", "\n", "\r\r\n"};
    for (std::size_t i = 0; out.size() < (std::size_t{3} << 20); ++i) {
        out.append(i * 7919 % 300, static_cast<char>('a' + i % 26));
        out += ends[i % 4];
    }
    return out;
}

// Spans of whole lines split into the lines Next gives, whatever their
// size, and so do the two parts of a span cut where LineEndAfter says.
TEST(LineReader, SpansSplitLikeNext) {
    const std::string longFile = LongFile();
    std::string longStopped = longFile;
    longStopped[longStopped.size() * 3 / 4] = '\x1A';
    const std::string contents[] = {
        longFile,
        longStopped,
        "",
        "one",
        "one\r\ntwo\r\n",
        "one\rtwo",
        "one\ntwo\n",
        "\r\n\r\n",
        "a\r\r\nb",
        "a\r\n\nb",
        "a\n\rb\n\n\r\r",
        "x\n",
        "a\x1A" "b\r\nc",
        "\r",
        "x\r",
        "ab\r\ncd\rlong line here\r\n\r\rend",
        std::string(70000, 'q') + "\r\n" + std::string(20000, 'r') + "\rtail",
    };
    TempDir dir;
    const std::string path = dir.File("t.txt");
    const auto split = [](std::string_view span) {
        std::vector<std::string> out;
        LineReader::EachLine(span, [&](std::string_view line) { out.emplace_back(line); });
        return out;
    };
    for (const std::string& bytes : contents) {
        WriteFile(path, bytes);
        const std::vector<std::string> want = Lines(path);
        for (const std::size_t size : {1, 2, 3, 5, 8, 64, 20000, 1 << 20, 5 << 20}) {
            if (bytes.size() > 100000 && size < 20000) continue;
            LineReader r(path);
            std::vector<std::string> got;
            std::string_view span;
            while (r.NextSpan(span, size)) {
                const std::vector<std::string> lines = split(span);
                got.insert(got.end(), lines.begin(), lines.end());
                if (span.size() > 300) continue;
                for (std::size_t at = 0; at <= span.size(); ++at) {
                    const std::size_t cut = LineReader::LineEndAfter(span, at);
                    std::vector<std::string> parts = split(span.substr(0, cut));
                    const std::vector<std::string> rest = split(span.substr(cut));
                    parts.insert(parts.end(), rest.begin(), rest.end());
                    ASSERT_EQ(parts, lines) << "cut at " << at;
                }
            }
            EXPECT_EQ(got, want) << "spans of " << size << " bytes, file: " << bytes.substr(0, 40);
        }
    }
}

TEST(InputFile, Errors) {
    TempDir dir;
    try {
        InputFile f(dir.File("missing.wbt"));
        ADD_FAILURE() << "opened a missing file";
    } catch (const IoError& e) {
        EXPECT_EQ(e.File(), dir.File("missing.wbt"));
        EXPECT_NE(std::string(e.what()).find("missing.wbt"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find(e.Reason()), std::string::npos);
    }
    EXPECT_THROW(InputFile f(dir.Path().string()), IoError);
    WriteFile(dir.File("x"), "12345");
    InputFile f(dir.File("x"));
    EXPECT_EQ(f.Size(), 5);
    char buf[16];
    EXPECT_EQ(f.Read(buf, sizeof buf), 5u);
    EXPECT_EQ(f.Read(buf, sizeof buf), 0u);
}

TEST(AtomicFile, ReplacesOnlyOnCommit) {
    TempDir dir;
    const std::string path = dir.File("d.wb");
    WriteFile(path, "old");
    {
        AtomicFile f(path);
        f.Write("new contents");
        EXPECT_EQ(ReadFile(path), "old");
        // Not committed: the target stays and the temporary file goes.
    }
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_EQ(FileCount(dir), 1u);

    // Large and small pieces mixed, across the write buffer's size.
    std::string expected;
    {
        AtomicFile f(path);
        for (int i = 0; i < 40; ++i) {
            const std::string piece(static_cast<std::size_t>((i * 7919) % 300000) + 1, static_cast<char>('a' + i % 26));
            f.Write(piece);
            expected += piece;
        }
        const std::string big(3 << 20, 'B');
        f.Write(big);
        expected += big;
        f.Write("end");
        expected += "end";
        f.Commit();
    }
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(FileCount(dir), 1u);
}

TEST(AtomicFile, KeepsTheModeOfTheReplacedFile) {
    TempDir dir;
    const std::string path = dir.File("d.wbt");
    WriteFile(path, "old");
    ::chmod(path.c_str(), 0640);
    WriteFileAtomically(path, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(path), "new");
}

TEST(AtomicFile, MissingFolderThrowsNamingTheTarget) {
    TempDir dir;
    const std::string path = dir.File("no/such/d.wb");
    try {
        WriteFileAtomically(path, "x");
        ADD_FAILURE() << "no error";
    } catch (const IoError& e) {
        EXPECT_EQ(e.File(), path);
    }
    EXPECT_EQ(FileCount(dir), 0u);
}

TEST(FileHelpers, AppendReadExistsRemove) {
    TempDir dir;
    const std::string path = dir.File("j.usr");
    std::string out = "untouched";
    EXPECT_FALSE(ReadWholeFile(path, out));
    EXPECT_FALSE(FileExists(path));
    AppendToFile(path, "one\r\n");
    AppendToFile(path, "");
    AppendToFile(path, "two\r\n");
    EXPECT_TRUE(FileExists(path));
    EXPECT_TRUE(ReadWholeFile(path, out));
    EXPECT_EQ(out, "one\r\ntwo\r\n");
    EXPECT_FALSE(FileExists(dir.Path().string()));  // a folder is not a file
    RemoveFile(path);
    EXPECT_FALSE(FileExists(path));
    EXPECT_THROW(RemoveFile(path), IoError);
    EXPECT_THROW(AppendToFile(dir.File("no/j.usr"), "x"), IoError);
}

TEST(FileHelpers, TrimControl) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"word", "word"},
        {"\x01\x1F word \x20\t", "word"},
        {" a b ", "a b"},
        {"\x7F" "a\x7F", "\x7F" "a\x7F"},  // DEL is above 32
        {"\xA0x\xA0", "\xA0x\xA0"},        // so is the no-break space
        {std::string("\0a\0", 3), "a"},
    };
    for (const Case& c : cases) EXPECT_EQ(TrimControl(c.in), c.out) << c.in;
}

TEST(Paths, Extensions) {
    struct Case {
        const char* name;
        const char* ext;
        const char* lower;
        const char* ini;  // ChangeExt(name, ".ini")
    } cases[] = {
        {"en_et.wb", ".wb", ".wb", "en_et.ini"},
        {"EN_ET.WBT", ".WBT", ".wbt", "EN_ET.ini"},
        {"dir/en_et.Wb", ".Wb", ".wb", "dir/en_et.ini"},
        {"noext", "", "", "noext.ini"},
        {"some.dir/noext", "", "", "some.dir/noext.ini"},
        {"a.b.wbt", ".wbt", ".wbt", "a.b.ini"},
        {"trailing.", ".", ".", "trailing.ini"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractExt(c.name), c.ext) << c.name;
        EXPECT_EQ(LowerExt(c.name), c.lower) << c.name;
        EXPECT_EQ(ChangeExt(c.name, ".ini"), c.ini) << c.name;
    }
}
