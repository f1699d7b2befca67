// What happens to dictionary files around the edges of the file system:
// links, owners, left-over temporary files, long names, signals, and inputs
// that are not regular files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "storage/FileIo.h"
#include "storage/IoError.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

using vadrel::test::ToolResult;

// Runs vadrel-tool; a run longer than the given seconds is killed by its own
// alarm, so a hanging tool fails the test instead of hanging it.
// A memory cap (bytes of address space) makes allocations fail.
ToolResult RunToolWithin(unsigned seconds, const std::vector<std::string>& args, rlim_t memory = RLIM_INFINITY) {
    vadrel::test::RunOptions opt;
    opt.seconds = seconds;
    opt.memory = memory;
    return vadrel::test::Tool(args, opt);
}

TEST(SavingOverLinks, TheLinkStaysAndItsTargetIsReplacedInItsOwnFolder) {
    struct Case {
        const char* name;
        const char* link;     // link text, relative to the link's folder
        bool targetExists;
    };
    const Case cases[] = {
        {"relative link", "../real/d.wb", true},
        {"absolute link", nullptr, true},
        {"dangling link", "../real/d.wb", false},
        {"link to a link", "chain.wb", true},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::create_directory(dir.Path() / "real");
        fs::create_directory(dir.Path() / "links");
        const std::string real = dir.File("real/d.wb");
        if (c.targetExists) WriteFile(real, "old");
        const std::string link = dir.File("links/d.wb");
        if (std::string(c.name) == "link to a link") {
            fs::create_symlink("../real/d.wb", dir.Path() / "links/chain.wb");
            fs::create_symlink(c.link, link);
        } else {
            fs::create_symlink(c.link ? fs::path(c.link) : fs::path(real), link);
        }
        WriteFileAtomically(link, "new");
        EXPECT_TRUE(fs::is_symlink(link)) << c.name;
        EXPECT_EQ(ReadFile(real), "new") << c.name;
        EXPECT_EQ(Names(dir.Path() / "real"), std::vector<std::string>{"d.wb"}) << c.name;
    }
}

TEST(SavingOverLinks, ALinkToADeviceIsNotReplaced) {
    TempDir dir;
    const std::string link = dir.File("z.wbt");
    fs::create_symlink("/dev/null", link);
    EXPECT_THROW(WriteFileAtomically(link, "x"), IoError);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(link));
}

// A dictionary with a second hard link (a copy kept under another name in
// another folder) is written in place: both names show the new content and
// stay one file, also for content that grows past the copy's chunk or
// shrinks, and no temporary file is left.
TEST(SavingOverLinks, AHardLinkedFileIsWrittenInPlaceForEveryName) {
    const std::string big(3 << 20, 'b');
    const struct {
        const char* name;
        std::string before, after;
    } cases[] = {
        {"grows past a chunk", "old", big + "end"},
        {"shrinks", big, "short"},
        {"empties", "old", ""},
    };
    for (const auto& c : cases) {
        TempDir dir;
        fs::create_directory(dir.Path() / "other");
        const std::string path = dir.File("d.wb"), second = dir.File("other/copy.wb");
        WriteFile(path, c.before);
        ::chmod(path.c_str(), 0640);
        fs::create_hard_link(path, second);
        WriteFileAtomically(path, c.after);
        EXPECT_EQ(ReadFile(path), c.after) << c.name;
        EXPECT_EQ(ReadFile(second), c.after) << c.name;
        EXPECT_TRUE(fs::equivalent(path, second)) << c.name;
        EXPECT_EQ(fs::hard_link_count(path), 2u) << c.name;
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << c.name;
        EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"d.wb", "other"})) << c.name;
    }
}

// A save over a hard-linked dictionary killed (SIGKILL) at a moment of its
// copy in place, then the next run, a reader or a writer: the dictionary is
// whole, with the old content or the new one, never torn, every name shows
// it, and the image that held the whole new content is gone only with the
// copy done.
TEST(SavingOverLinks, ACopyInPlaceKilledAnywhereIsFinishedByTheNextRun) {
    TempDir source;
    // Several of the copy's chunks, so that a copy cut off tears the file.
    std::string old, changes;
    for (int i = 0; i < 30000; ++i) {
        // Appended piece by piece: GCC 12 warns wrongly about "w" + to_string.
        const std::string number = std::to_string(100000 + i);
        old.append("w").append(number).append("\told\r\n");
        changes.append("w").append(number).append("\tnew\r\n");
    }
    WriteFile(source.File("d.wbt"), old);
    WriteFile(source.File("changes.txt"), changes);
    WriteFile(source.File("more.txt"), "zzz\tlopp\r\n");
    ASSERT_EQ(vadrel::test::Tool({"convert", source.File("d.wbt"), source.File("d.wb")}).status, 0);
    const std::string before = ReadFile(source.File("d.wb"));
    auto merged = [&](const std::string& start, const char* file) {
        TempDir ref;
        WriteFile(ref.File("d.wb"), start);
        EXPECT_EQ(vadrel::test::Tool({"merge", ref.File("d.wb"), source.File(file)}).status, 0);
        return ReadFile(ref.File("d.wb"));
    };
    const std::string after = merged(before, "changes.txt");
    ASSERT_NE(after, before);
    ASSERT_GT(after.size(), std::size_t{2} << 20);

    const struct {
        const char* moment;
        bool torn;      // the file right after the kill is neither content
        bool takesNew;  // what the next run finds: the new content, else the old
    } moments[] = {
        {"written d.wb", false, false},
        {"copy begun d.wb", true, true},
        {"copied d.wb", false, true},
    };
    const struct {
        const char* name;
        bool merges;  // a writer (a merge of more.txt), else a reader
    } nextRuns[] = {{"a reader", false}, {"a writer", true}};
    for (const auto& m : moments) {
        for (const auto& next : nextRuns) {
            SCOPED_TRACE(std::string(m.moment) + ", then " + next.name);
            TempDir dir;
            fs::create_directory(dir.Path() / "other");
            const std::string path = dir.File("d.wb"), second = dir.File("other/copy.wb");
            WriteFile(path, before);
            fs::create_hard_link(path, second);

            vadrel::test::RunOptions killAt;
            killAt.env = {std::string("VADREL_TEST_KILL_AT=") + m.moment};
            const ToolResult killed = vadrel::test::RunProgram(
                {VADREL_KILLABLE_TOOL_PATH, "merge", path, source.File("changes.txt")}, killAt);
            ASSERT_EQ(killed.status, -1) << "not killed: " << killed.err;
            // ReadFile reads the bytes as they stand; the program's own
            // reading would first finish the copy.
            if (m.torn) {
                const std::string torn = ReadFile(path);
                EXPECT_NE(torn, before);
                EXPECT_NE(torn, after);
                EXPECT_TRUE(fs::exists(dir.File(".d.wb.whole")));
            }

            const std::string whole = m.takesNew ? after : before;
            if (next.merges) {
                EXPECT_EQ(vadrel::test::Tool({"merge", path, source.File("more.txt")}).status, 0);
                EXPECT_EQ(ReadFile(path), merged(whole, "more.txt"));
            } else {
                std::string read;
                ASSERT_TRUE(ReadWholeFile(path, read));
                EXPECT_EQ(read, whole);
                EXPECT_EQ(ReadFile(path), whole);
            }
            EXPECT_EQ(ReadFile(second), ReadFile(path));
            EXPECT_TRUE(fs::equivalent(path, second));
            // The image goes with the copy done; a temporary file killed
            // before its copy began is the next writer's to remove.
            EXPECT_FALSE(fs::exists(dir.File(".d.wb.whole")));
            if (next.merges) {
                for (const std::string& name : Names(dir.Path())) EXPECT_NE(name.front(), '.') << name;
            }
        }
    }
}

TEST(SavingKeepsOwner, ReplacedFileKeepsOwnerGroupAndMode) {
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a file to another owner";
    TempDir dir;
    ::chmod(dir.Path().c_str(), 0755);
    const std::string path = dir.File("d.wb");
    WriteFile(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteFileAtomically(path, "new");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(path), "new");
}

TEST(LeftOverTemporaryFiles, AWriteRemovesItsTargetsOwnLeftOversOnly) {
    TempDir dir;
    const std::string path = dir.File("d.wb");
    for (const char* name : {".d.wb.tmp123456", ".d.wb.tmp7", ".e.wb.tmp5", ".d.wb.tmpx", "d.wb.tmp1", ".d.wb.tmp1234567"})
        WriteFile(dir.File(name), "left");
    {
        // A write of the same target that is still running keeps its file.
        AtomicFile running(path);
        running.Write("first");
        WriteFileAtomically(path, "second");
        EXPECT_EQ(ReadFile(path), "second");
        running.Commit();
    }
    EXPECT_EQ(ReadFile(path), "first");
    EXPECT_EQ(Names(dir.Path()),
              (std::vector<std::string>{".d.wb.tmp1234567", ".d.wb.tmpx", ".e.wb.tmp5", "d.wb", "d.wb.tmp1"}));
}

TEST(LongNames, NamesUpToTheLimitAreSaved) {
    for (const std::size_t length : {244u, 245u, 250u, 255u}) {
        TempDir dir;
        const std::string name = std::string(length - 3, 'a') + ".wb";
        const std::string path = dir.File(name);
        WriteFileAtomically(path, "one");
        WriteFileAtomically(path, "two");
        EXPECT_EQ(ReadFile(path), "two") << length;
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{name}) << length;
    }
}

TEST(Signals, ASignalDuringAWriteRemovesTheTemporaryFile) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
        TempDir dir;
        const std::string path = dir.File("d.wb");
        WriteFile(path, "old");
        const pid_t pid = ::fork();
        if (pid == 0) {
            RemoveTemporaryFilesOnSignals();
            AtomicFile f(path);
            f.Write(std::string(3 << 20, 'x'));
            ::kill(::getpid(), sig);
            ::_exit(0);  // not reached: the signal ends the process
        }
        int st = 0;
        ASSERT_EQ(::waitpid(pid, &st, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(st) && WTERMSIG(st) == sig) << "signal " << sig << " status " << st;
        EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{"d.wb"}) << "signal " << sig;
        EXPECT_EQ(ReadFile(path), "old");
    }
}

TEST(Inputs, OnlyRegularFilesAreRead) {
    // Opening a FIFO without a writer could wait for ever: the alarm turns
    // that into a failure.
    ::alarm(30);
    TempDir dir;
    const std::string fifo = dir.File("f.wb");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir.File("z.wbt");
    fs::create_symlink("/dev/zero", zero);
    for (const std::string& path : {fifo, zero}) {
        try {
            InputFile f(path);
            ADD_FAILURE() << path << " was opened";
        } catch (const IoError& e) {
            EXPECT_EQ(e.File(), path);
            EXPECT_NE(e.Reason().find("not a regular file"), std::string::npos) << e.what();
        }
        std::string out;
        EXPECT_THROW(ReadWholeFile(path, out), IoError);
        EXPECT_THROW(AppendToFile(path, "x"), IoError);
    }
    ::alarm(0);
}

TEST(Inputs, TheToolRefusesDevicesAndPipesWithoutHanging) {
    TempDir dir;
    ASSERT_EQ(::mkfifo(dir.File("f.wb").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(dir.File("update.txt").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.Path() / "z.wbt");
    WriteFile(dir.File("d.wbt"), "a\tb\r\n");
    WriteFile(dir.File("s.wbt"), "a\tb\r\n");
    fs::create_symlink("/dev/zero", dir.Path() / "s.ini");
    struct Case {
        std::vector<std::string> args;
        std::string named;
    } cases[] = {
        {{"convert", dir.File("z.wbt"), dir.File("out.wb")}, "z.wbt"},
        {{"convert", dir.File("f.wb"), dir.File("out.wbt")}, "f.wb"},
        {{"lookup", dir.File("f.wb"), "a"}, "f.wb"},
        {{"merge", dir.File("d.wbt"), dir.File("update.txt")}, "update.txt"},
        {{"merge", dir.File("d.wbt"), "/dev/zero"}, "/dev/zero"},
        {{"merge", dir.File("s.wbt"), dir.File("d.wbt")}, "s.ini"},
    };
    for (const Case& c : cases) {
        const ToolResult r = RunToolWithin(20, c.args);
        EXPECT_EQ(r.status, 1) << c.args[0] << ' ' << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir.File("out.wb")));
    EXPECT_EQ(ReadFile(dir.File("d.wbt")), "a\tb\r\n");
}

#if defined(__SANITIZE_ADDRESS__)
#define VADREL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VADREL_ASAN 1
#endif
#endif

TEST(OutOfMemory, TheToolSaysSoAndExitsWithOne) {
#ifdef VADREL_ASAN
    GTEST_SKIP() << "the address sanitizer needs more address space than the cap leaves";
#endif
    TempDir dir;
    // An import's input of 400 MB, which the import holds whole (a sparse
    // file, so it costs no disk).
    const std::string big = dir.File("big.tsv");
    WriteFile(big, "");
    fs::resize_file(big, 400u << 20);
    const ToolResult r = RunToolWithin(60, {"import-tsv", big, "-o", dir.File("out.wb")}, 256u << 20);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir.File("out.wb")));
}

}  // namespace
