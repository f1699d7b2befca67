// Tests of the dictionary lock between processes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "storage/DictionaryLock.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::RunOptions;
using vadrel::test::TempDir;
using vadrel::test::Tool;
using vadrel::test::ToolResult;
using vadrel::test::WriteFile;

namespace {

const std::string kHeldBy = "process " + std::to_string(::getpid()) + " (lock test)";

// A dictionary of n entries "wNNNNNN TAB tNNNNNN", large enough that reading
// and writing it take a while.
std::string Entries(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        const std::string k = std::to_string(1000000 + i);
        out += "w" + k + "\tt" + k + "\r\n";
    }
    return out;
}

}  // namespace

TEST(DictionaryLock, OneHolderAtATimeWhoIsNamed) {
    TempDir dir;
    const std::string dict = dir.File("words.wb");
    EXPECT_EQ(LockFileFor(dict), dir.File("words.lock"));
    EXPECT_EQ(LockFileFor(dir.File("words.wbt")), dir.File("words.lock"));

    DictionaryLock first(dict, "lock test"), second(dir.File("words.wbt"), "second");
    ASSERT_TRUE(first.TryLock());
    EXPECT_TRUE(first.Held());
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(second.Lock(std::chrono::milliseconds(50)));
    EXPECT_EQ(second.Holder(), kHeldBy);
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
    EXPECT_EQ(first.Holder(), "process " + std::to_string(::getpid()) + " (second)");
    // A moved lock is still held, and released by its new owner.
    DictionaryLock moved = std::move(second);
    EXPECT_TRUE(moved.Held());
    EXPECT_FALSE(first.TryLock());
    moved.Unlock();
    EXPECT_TRUE(first.TryLock());
}

// The kernel gives the lock back when its holder dies, however it dies.
TEST(DictionaryLock, KilledHolderLeavesItFree) {
    TempDir dir;
    const std::string dict = dir.File("words.wb");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        DictionaryLock lock(dict, "child");
        const char ok = lock.TryLock() ? 'y' : 'n';
        [[maybe_unused]] const ssize_t w = ::write(ready[1], &ok, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(ok, 'y');
    DictionaryLock lock(dict, "lock test");
    EXPECT_FALSE(lock.TryLock());
    EXPECT_EQ(lock.Holder(), "process " + std::to_string(child) + " (child)");
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(lock.TryLock());
}

// Every command of the tool that changes a dictionary waits for the one that
// holds it, then gives up, says who holds it, and changes nothing.
TEST(DictionaryLock, ToolCommandsWaitThenGiveUpNamingTheHolder) {
    TempDir dir;
    const std::string dict = dir.File("en_et.wbt"), update = dir.File("update.txt"), journal = dir.File("j.usr");
    const std::string before = "cat\tkass\r\n", other = dir.File("other.wbt");
    WriteFile(dict, before);
    WriteFile(other, "dog\tkoer\r\n");
    WriteFile(update, "dog\tkoer\r\n");
    WriteFile(journal, "I\t1\tdog\tkoer\r\n\r\n");
    DictionaryLock held(dict, "lock test");
    ASSERT_TRUE(held.TryLock());
    const std::vector<std::vector<std::string>> commands = {
        {"merge", dict, update},
        {"convert", other, dict},
        {"journal", "apply", dict, journal},
        {"diff", dict, dict, "-o", dir.File("en_et.upd")},
        {"sync", dict, "--server", "127.0.0.1:1", "--email", "a@b.ee"},
    };
    RunOptions opt;
    opt.env = {"VADREL_LOCK_WAIT=0.3"};
    for (const auto& args : commands) {
        const ToolResult r = Tool(args, opt);
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("waiting up to 1 s"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("being changed by " + kHeldBy), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dict), before) << args[0];
    }
}

// A writer that finds the dictionary held goes on once it is released.
TEST(DictionaryLock, ToolGoesOnOnceTheHolderLetsGo) {
    TempDir dir;
    const std::string dict = dir.File("words.wbt"), update = dir.File("update.txt");
    WriteFile(dict, "cat\tkass\r\n");
    WriteFile(update, "dog\tkoer\r\n");
    DictionaryLock held(dict, "lock test");
    ASSERT_TRUE(held.TryLock());
    ToolResult r;
    RunOptions opt;
    opt.env = {"VADREL_LOCK_WAIT=60"};
    std::thread merge([&] { r = Tool({"merge", dict, update}, opt); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(ReadFile(dict), "cat\tkass\r\n");
    held.Unlock();
    merge.join();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ReadFile(dict), "cat\tkass\r\ndog\tkoer\r\n");
}

// Two writers at once on one dictionary: a merge and a journal apply. Each
// reads, changes and saves the whole dictionary; without the lock the one
// that saves last writes over the other's change.
TEST(DictionaryLock, TwoWritersAtOnceLoseNothing) {
    TempDir dir;
    const std::string text = dir.File("start.wbt"), dict = dir.File("words.wb");
    WriteFile(text, Entries(200000));
    ASSERT_EQ(Tool({"convert", text, dict}).status, 0);
    const std::string start = ReadFile(dict);
    const std::string update = dir.File("update.txt"), journal = dir.File("j.usr"), out = dir.File("out.wbt");
    WriteFile(update, "aaa\tmerged\r\n");
    WriteFile(journal, "O\t5\tw1000005\tt1000005\r\nC\t5\tw1000005\tedited\r\n\r\n");
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        WriteFile(dict, start);
        ToolResult merged, applied;
        std::thread a([&] { merged = Tool({"merge", dict, update}); });
        std::thread b([&] { applied = Tool({"journal", "apply", dict, journal}); });
        a.join();
        b.join();
        EXPECT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(applied.status, 0) << applied.err;
        ASSERT_EQ(Tool({"convert", dict, out}).status, 0);
        const std::string result = ReadFile(out);
        EXPECT_NE(result.find("aaa\tmerged\r\n"), std::string::npos);
        EXPECT_NE(result.find("w1000005\tedited\r\n"), std::string::npos);
    }
}
