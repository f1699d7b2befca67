// Tests of the dictionary lock between processes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "TestUtil.h"
#include "ToolProcess.h"
#include "storage/DictionaryLock.h"

using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::RunningProgram;
using vadrel::test::RunOptions;
using vadrel::test::TempDir;
using vadrel::test::ToolArgv;
using vadrel::test::Tool;
using vadrel::test::ToolResult;
using vadrel::test::WriteFile;

namespace fs = std::filesystem;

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

// A DictionaryLock held by another process, a child of the test, until
// Kill ends that process (or the test ends).
class HeldElsewhere {
public:
    HeldElsewhere(const std::string& dictionary, const std::string& who) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // gone with the test, whatever ends it
            ::close(ready[0]);
            DictionaryLock lock(dictionary, who);
            char ok = 'n';
            try {
                ok = lock.TryLock() ? 'y' : 'n';
            } catch (...) {
            }
            [[maybe_unused]] const ssize_t w = ::write(ready[1], &ok, 1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char ok = 0;
        held_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~HeldElsewhere() { Kill(); }
    HeldElsewhere(const HeldElsewhere&) = delete;
    HeldElsewhere& operator=(const HeldElsewhere&) = delete;

    bool Held() const { return held_; }
    pid_t Pid() const { return pid_; }
    // Ends the holder; the kernel gives its lock back.
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    bool held_ = false;
};

// The ways of naming one dictionary real/words.wb under dir: a symbolic link
// (its target relative), a folder reached through a symbolic link, a hard
// link in another folder, "dir/../file", and a name relative to the
// current folder.
struct Aliases {
    explicit Aliases(const TempDir& dir) : root(dir.Path()) {
        fs::create_directories(root / "real");
        fs::create_directories(root / "other");
        real = (root / "real" / "words.wb").string();
        symlink = (root / "link.wb").string();
        folderLink = (root / "dirlink" / "words.wb").string();
        hardLink = (root / "other" / "words.wb").string();
        dotDot = (root / "other" / ".." / "real" / "words.wb").string();
        relative = fs::relative(real, fs::current_path()).string();
    }
    // Makes the dictionary and its links.
    void Make(const std::string& bytes) const {
        WriteFile(real, bytes);
        fs::create_symlink("real/words.wb", symlink);
        fs::create_directory_symlink(root / "real", root / "dirlink");
        fs::create_hard_link(real, hardLink);
    }
    fs::path root;
    std::string real, symlink, folderLink, hardLink, dotDot, relative;
};

// One 84-byte record of a .wb file.
std::string Record(const std::string& source, const std::string& destination) {
    std::string r = source;
    r.resize(31, '\0');
    std::string d = destination;
    d.resize(53, '\0');
    return r + d;
}

}  // namespace

// Every name of one file finds the same lock file, beside the file itself.
TEST(DictionaryLock, EveryNameOfAFileFindsItsLockFile) {
    TempDir dir;
    const Aliases a(dir);
    a.Make(Record("cat", "kass"));
    const std::string lockFile = (fs::canonical(a.root) / "real" / "words.lock").string();
    EXPECT_EQ(LockFileFor(a.real), lockFile);
    for (const std::string& name : {a.symlink, a.folderLink, a.dotDot, a.relative, (a.root / "real" / "words.wbt").string()})
        EXPECT_EQ(LockFileFor(name), lockFile) << name;
    // A link to a file not made yet finds the lock where the file will be.
    fs::create_symlink("real/new.wbt", a.root / "new.wb");
    EXPECT_EQ(LockFileFor((a.root / "new.wb").string()), (fs::canonical(a.root) / "real" / "new.lock").string());
    // So does a name whose folder is not there yet.
    EXPECT_EQ(LockFileFor((a.root / "dirlink" / "no" / ".." / "x.wb").string()),
              (fs::canonical(a.root) / "real" / "x.lock").string());
}

TEST(DictionaryLock, OneHolderAtATimeWhoIsNamed) {
    TempDir dir;
    const std::string dict = dir.File("words.wb");
    const std::string lockFile = (fs::canonical(dir.Path()) / "words.lock").string();
    EXPECT_EQ(LockFileFor(dict), lockFile);
    EXPECT_EQ(LockFileFor(dir.File("words.wbt")), lockFile);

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
    HeldElsewhere child(dict, "child");
    ASSERT_TRUE(child.Held());
    DictionaryLock lock(dict, "lock test");
    EXPECT_FALSE(lock.TryLock());
    EXPECT_EQ(lock.Holder(), "process " + std::to_string(child.Pid()) + " (child)");
    child.Kill();
    EXPECT_TRUE(lock.TryLock());
}

// A dictionary held under one of its names is held under all of them: a
// second writer by another name waits, gives up naming the holder, and
// changes nothing; once the holder has gone, the same writer goes through.
// A hard link in another folder has another lock file: the holder's lock on
// the file's own inode stops it, and the kernel's list of locks names the
// holder. The window takes its lock by the name it opened, which may be a
// symbolic link; a merge by the real name must wait for it all the same.
TEST(DictionaryLock, EveryNameOfADictionaryWaitsForItsHolder) {
    TempDir dir;
    const Aliases a(dir);
    const std::string start = Record("cat", "kass");
    a.Make(start);
    const std::string update = dir.File("update.txt");
    WriteFile(update, "dog\tkoer\r\n");
    struct Case {
        const char* what;
        std::string holder, writer, who;
        bool inode;  // refused on the file's inode: the holder is named by its command line
    } cases[] = {
        {"symbolic link", a.real, a.symlink, "lock holder", false},
        {"window opened through a symbolic link", a.symlink, a.real, "vadrel", false},
        {"folder reached through a symbolic link", a.real, a.folderLink, "lock holder", false},
        {"hard link in another folder", a.real, a.hardLink, "lock holder", true},
        {"held through the hard link", a.hardLink, a.real, "lock holder", true},
        {"dir/../file", a.real, a.dotDot, "lock holder", false},
        {"relative name", a.real, a.relative, "lock holder", false},
        {"held by the relative name", a.relative, a.real, "lock holder", false},
    };
    RunOptions opt;
    opt.env = {"VADREL_LOCK_WAIT=0.2"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(a.real, start);  // in place: the hard link stays
        HeldElsewhere holder(c.holder, c.who);
        ASSERT_TRUE(holder.Held());
        const ToolResult refused = Tool({"merge", c.writer, update}, opt);
        EXPECT_EQ(refused.status, 1) << refused.err;
        const std::string named =
            "being changed by process " + std::to_string(holder.Pid()) + " (" + (c.inode ? "lock_test" : c.who);
        EXPECT_NE(refused.err.find(named), std::string::npos) << refused.err;
        EXPECT_EQ(ReadFile(a.real), start);
        holder.Kill();
        const ToolResult merged = Tool({"merge", c.writer, update}, opt);
        EXPECT_EQ(merged.status, 0) << merged.err;
        EXPECT_EQ(ReadFile(a.real), start + Record("dog", "koer"));
        EXPECT_EQ(ReadFile(a.hardLink), ReadFile(a.real));
    }
}

// Every command of the tool that changes a dictionary waits for the one that
// holds it, then gives up, says who holds it, and changes nothing: also
// the imports, and a dictionary written where none is yet (en_et.wb shares
// the lock of en_et.wbt).
TEST(DictionaryLock, ToolCommandsWaitThenGiveUpNamingTheHolder) {
    TempDir dir;
    const std::string dict = dir.File("en_et.wbt"), update = dir.File("update.txt"), journal = dir.File("j.usr");
    const std::string before = "cat\tkass\r\n", other = dir.File("other.wbt"), twin = dir.File("en_et.wb");
    WriteFile(dict, before);
    WriteFile(other, "dog\tkoer\r\n");
    WriteFile(update, "dog\tkoer\r\n");
    WriteFile(journal, "I\t1\tdog\tkoer\r\n\r\n");
    const std::string index = dir.File("d.index"), data = dir.File("d.dict");
    WriteFile(index, "dog\tA\tF\n");
    WriteFile(data, "koer\n");
    fs::create_directory(dir.File("sd"));
    ASSERT_EQ(Tool({"export-stardict", other, dir.File("sd"), "--name", "sd"}).status, 0);
    const std::string ifo = dir.File("sd/sd.ifo");
    // Each input works when nothing holds the dictionary.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"import-tsv", update, "-o", dir.File("t1.wbt")},
             {"import-dictd", index, data, "-o", dir.File("t2.wbt")},
             {"import-stardict", ifo, "-o", dir.File("t3.wbt")}}) {
        ASSERT_EQ(Tool(args).status, 0) << args[0];
        ASSERT_EQ(ReadFile(args.back()), "dog\tkoer\r\n") << args[0];
    }
    DictionaryLock held(dict, "lock test");
    ASSERT_TRUE(held.TryLock());
    const std::vector<std::vector<std::string>> commands = {
        {"merge", dict, update},
        {"convert", other, dict},
        {"convert", other, twin},
        {"journal", "apply", dict, journal},
        {"diff", dict, dict, "-o", dir.File("en_et.upd")},
        {"sync", dict, "--server", "127.0.0.1:1", "--email", "a@b.ee"},
        {"import-tsv", update, "-o", dict},
        {"import-tsv", update, "-o", twin},
        {"import-dictd", index, data, "-o", dict},
        {"import-stardict", ifo, "-o", dict},
    };
    RunOptions opt;
    opt.env = {"VADREL_LOCK_WAIT=0.3"};
    for (const auto& args : commands) {
        const ToolResult r = Tool(args, opt);
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
        EXPECT_NE(r.err.find("waiting up to 1 s"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("being changed by " + kHeldBy), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(dict), before) << args[0];
        EXPECT_FALSE(fs::exists(twin)) << args[0];
        EXPECT_FALSE(fs::exists(dir.File("en_et.upd"))) << args[0];
    }
}

// A writer that finds the dictionary held waits (and says so), and goes on
// once it is released.
TEST(DictionaryLock, ToolGoesOnOnceTheHolderLetsGo) {
    TempDir dir;
    const std::string dict = dir.File("words.wbt"), update = dir.File("update.txt");
    WriteFile(dict, "cat\tkass\r\n");
    WriteFile(update, "dog\tkoer\r\n");
    DictionaryLock held(dict, "lock test");
    ASSERT_TRUE(held.TryLock());
    RunOptions opt;
    opt.env = {"VADREL_LOCK_WAIT=600"};
    RunningProgram merge(ToolArgv({"merge", dict, update}, opt), opt);
    ASSERT_TRUE(merge.WaitForError("is being changed by " + kHeldBy + "; waiting up to 600 s"));
    EXPECT_EQ(ReadFile(dict), "cat\tkass\r\n");
    held.Unlock();
    const ToolResult r = merge.Finish();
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
