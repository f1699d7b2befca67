/*
 * Checks the update exchange from the bottom up: the packed time and the upload name, then the
 * order of steps against a client that records its calls and fails on demand, then real transfers
 * between CurlFtpClient and a server process on loopback. After that come the merging of fetched
 * files, the dialog's defaults and the sync command, which joins sending, fetching and merging. A
 * run starts from the version given, takes the following numbers in turn and stops at the first
 * gap. The tests compare messages, versions and the files left behind.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "dictionary/DictionaryFiles.h"
#include "dictionary/Exchange.h"
#include "dictionary/IniFile.h"
#include "net/CurlFtpClient.h"

namespace fs = std::filesystem;
using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

// The messages are compared byte for byte in a single-byte encoding, where \xE4 is ä and \xFC is
// ü.
const std::string kNoConnection = "Uuendus \xE4pardus - ei saa \xFChendust serveriga.";
const std::string kNotSent = "Uuendus \xE4pardus - ei saanud saata.";
const std::string kNoListing = "Uuendusi ei leitud";
const std::string kBroken = "\xDChendus katkes";
const std::string kUpToDate = "Uuendusi pole. Teie s\xF5nastik on nii v\xE4rske kui olla saab!";

const std::string kEmail = "jaan.tamm@mail2.ee";
// Built from en_et, an underscore and kEmail, with the @ and the 2 of mail2 each turned into an
// underscore. The packed time follows it in the full name, so tests that run on the real clock
// compare this prefix alone.
const std::string kUploadPrefix = "en_et_jaan.tamm_mail_.ee";
const std::string kJournal = "O\t3\tcat\tkass\r\nC\t3\tcat\tkiisu\r\n\r\n";

// Lists subdirectories as well as files, and throws when dir itself is missing, so callers must
// know that it exists.
std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// ---------------------------------------------------------------------------
// The upload name.

struct DosCase {
    int year, month, day, hour, minute, second;
    // Signed, because the top bit of the packed value is part of the year.
    int32_t expected;
};

TEST(DosDateTime, PacksDateAndTimeAndGoesNegativeFrom2044) {
    // The packing is years since 1980 shifted by 25, month by 21, day by 16, hour by 11, minute by
    // 5, and half the seconds. The first case gives 2097152 + 65536 = 2162688. The year 2044 is 64
    // years on, and 64 shifted by 25 sets the sign bit. Years outside 1980 to 2099 give 0.
    const DosCase cases[] = {
        {1980, 1, 1, 0, 0, 0, 2162688},
        {2024, 5, 17, 13, 45, 31, 1488022959},  // odd seconds are halved down
        {2043, 12, 31, 23, 59, 59, 2141175677},
        {2044, 1, 1, 0, 0, 0, -2145320960},
        {2099, 12, 31, 23, 59, 58, -274743427},
        {1979, 12, 31, 23, 59, 59, 0},
        {2100, 1, 1, 0, 0, 0, 0},
    };
    for (const DosCase& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        t.tm_hour = c.hour;
        t.tm_min = c.minute;
        t.tm_sec = c.second;
        EXPECT_EQ(DosDateTime(t), c.expected) << c.year << "-" << c.month << "-" << c.day;
    }
}

// Local time is read through TZ, so the test pins it.
class UtcZone {
public:
    UtcZone() {
        // Copied into a string, because the pointer from getenv need not stay valid once setenv
        // has run.
        if (const char* tz = std::getenv("TZ")) saved_ = std::make_unique<std::string>(tz);
        ::setenv("TZ", "UTC0", 1);
        ::tzset();
    }
    ~UtcZone() {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Null when TZ was not set at all, which the destructor restores by unsetting it; an empty TZ
    // is a value of its own.
    std::unique_ptr<std::string> saved_;
};

// Each character that is neither an ASCII letter nor a dot becomes one underscore, so "_99@" turns
// into four of them and the length of the address is kept. An empty address leaves the base name,
// the underscore and the time.
TEST(MakeUploadName, KeepsLettersAndDotsOnlyAndAppendsTheDosTime) {
    UtcZone utc;
    const std::time_t now = 1715953531;  // 2024-05-17 13:45:31 UTC
    struct {
        std::string email, base, expected;
    } const cases[] = {
        {kEmail, "en_et", "en_et_jaan.tamm_mail_.ee1488022959"},
        {"Mari-Liis_99@Example.COM", "en_et", "en_et_Mari_Liis____Example.COM1488022959"},
        {"\xE4mber x@y.ee", "et_en", "et_en__mber_x_y.ee1488022959"},
        {"", "en_et", "en_et_1488022959"},
    };
    for (const auto& c : cases) EXPECT_EQ(MakeUploadName(c.email, c.base, now), c.expected) << c.email;
    // From 2044 on the number is written with its sign.
    EXPECT_EQ(MakeUploadName("a@b", "en_et", 2335219200), "en_et_a_b-2145320960");  // 2044-01-01
}

// ---------------------------------------------------------------------------
// The exchange's steps, seen through a scripted client.

class ScriptedFtp : public FtpClient {
public:
    std::string failAt;  // the operation that throws
    std::vector<std::string> listing;
    // The calls in order with their arguments, a failed one included.
    std::vector<std::string> calls;
    // Kept apart from calls because it ends in the time of the upload, which differs from run to
    // run.
    std::string uploadName;

    void Connect(const std::string& host, const std::string& user, const std::string& password) override {
        Step("Connect " + host + " " + user + " " + password, "Connect");
    }
    // The path is part of the operation's name, so a case can fail the change to /incoming and let
    // the one to the update folder pass, or the other way round. Download does the same with the
    // file name.
    void ChangeDir(const std::string& path) override { Step("ChangeDir " + path, "ChangeDir " + path); }
    void Upload(const std::string& localFile, const std::string& remoteName) override {
        uploadName = remoteName;
        Step("Upload " + fs::path(localFile).filename().string(), "Upload");
    }
    std::vector<std::string> ListNames() override {
        Step("ListNames", "ListNames");
        return listing;
    }
    // Creates no file, so the version that RunExchange reports here rests on Download returning
    // without an exception.
    void Download(const std::string& remoteName, const std::string& localFile) override {
        Step("Download " + remoteName + " -> " + localFile, "Download " + remoteName);
    }
    void Quit() override { Step("Quit", "Quit"); }

private:
    // Records first and throws afterwards, so the step that fails is the last one seen before the
    // exchange reacts to it. An empty failAt matches no operation.
    void Step(const std::string& call, const std::string& op) {
        calls.push_back(call);
        if (op == failAt) throw FtpError("scripted failure");
    }
};

struct StepCase {
    const char* failAt;
    std::vector<std::string> messages;
    // The journal may go only after a successful upload; a failure on the way there must leave it
    // for the next exchange.
    bool journalKept;
    int32_t version;
    std::vector<std::string> calls;  // "<w>" stands for the work folder
};

TEST(RunExchangeSteps, FollowTheExchangeAndStopWhereAStepFails) {
    // The complete exchange: the journal goes up before the updates are listed and fetched. The
    // shorter call lists below are cut from this one.
    const std::vector<std::string> full = {
        "Connect ftp.example.ee:2121 anonymous " + kEmail,
        "ChangeDir /incoming",
        "Upload en_et.usr",
        "ChangeDir /pub/updates",
        "ListNames",
        "Download en_et.5 -> <w>/en_et.5",
        "Download en_et.6 -> <w>/en_et.6",
        "Quit",
    };
    auto upTo = [&](std::size_t n) { return std::vector<std::string>(full.begin(), full.begin() + n); };
    // Leaves out the calls from index from up to, but not including, to. without(2, 3) drops the
    // upload, and without(6, 7) drops the download of en_et.6.
    auto without = [&](std::size_t from, std::size_t to) {
        std::vector<std::string> v(full.begin(), full.begin() + from);
        v.insert(v.end(), full.begin() + to, full.end());
        return v;
    };
    // A failed upload does not stop the fetching of updates, and a failed listing or download does
    // not bring the journal back. The up-to-date message follows whenever the version is still 4
    // after a successful connect, even behind an error message. If en_et.6 fails, en_et.5 still
    // counts and the version is 5. A failing Quit changes nothing in the result.
    const StepCase cases[] = {
        {"", {}, false, 6, full},
        // No quit after a failed connect.
        {"Connect", {kNoConnection}, true, 4, upTo(1)},
        {"ChangeDir /incoming", {kNotSent}, true, 6, without(2, 3)},
        {"Upload", {kNotSent}, true, 6, full},
        {"ChangeDir /pub/updates", {kNoListing, kUpToDate}, false, 4, {full[0], full[1], full[2], full[3], "Quit"}},
        {"ListNames", {kNoListing, kUpToDate}, false, 4, {full[0], full[1], full[2], full[3], full[4], "Quit"}},
        {"Download en_et.5", {kBroken, kUpToDate}, false, 4, without(6, 7)},
        {"Download en_et.6", {kBroken}, false, 5, full},
        {"Quit", {}, false, 6, full},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(std::string("failing at '") + c.failAt + "'");
        TempDir work;
        WriteFile(work.File("en_et.usr"), kJournal);
        ScriptedFtp ftp;
        ftp.failAt = c.failAt;
        // Capitals and look-alikes in the listing: only the exact names built
        // from the base name and the number are ever fetched or written.
        ftp.listing = {"EN_ET.5", "en_et.6", "../en_et.7", "en_et.07", "en_et.8"};
        std::vector<std::string> expectedCalls;
        for (std::string call : c.calls) {
            // Each test folder has its own path, so the place holder is filled in here, once per
            // call.
            if (const auto at = call.find("<w>"); at != std::string::npos) call.replace(at, 3, work.Path().string());
            expectedCalls.push_back(call);
        }

        ExchangeRequest req;
        req.server = "ftp.example.ee:2121";
        req.directory = "/pub/updates";
        req.email = kEmail;
        // From 4 the next number is 5, which the listing has in capitals, then 6. Neither
        // "../en_et.7" nor "en_et.07" counts as 7, so the run stops there and en_et.8 is left
        // alone.
        req.version = 4;
        req.workDir = work.Path().string();
        std::vector<std::string> messages;
        const ExchangeResult r = RunExchange(ftp, req, [&](const std::string& m) { messages.push_back(m); });

        EXPECT_EQ(ftp.calls, expectedCalls);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(r.version, c.version);
        EXPECT_EQ(r.updated, c.version > 4);
        EXPECT_EQ(fs::exists(work.File("en_et.usr")), c.journalKept);
        // Stays empty when the connect or the change to /incoming fails, since Upload is then
        // never called.
        if (!ftp.uploadName.empty()) {
            EXPECT_EQ(ftp.uploadName.rfind(kUploadPrefix, 0), 0u) << ftp.uploadName;
        }
    }
}

// ---------------------------------------------------------------------------
// The exchange against a real FTP server.

bool HavePyftpdlib() { return std::system("/usr/bin/python3 -c 'import pyftpdlib' >/dev/null 2>&1") == 0; }

// One connection attempt on loopback, closed at once without a word to the server.
bool Reachable(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(fd);
    return ok;
}

// tests/ftp_server.py in a child process, serving root on 127.0.0.1.
class FtpServerProcess {
public:
    // Starts the script with its standard output on a pipe, reads the port from there and returns
    // once the port takes connections or the tries run out.
    explicit FtpServerProcess(const fs::path& root, const std::vector<std::string>& options = {}) {
        int out[2];
        // Close-on-exec keeps both pipe ends out of the Python process. The copy that dup2 makes
        // on standard output does not carry the flag and so survives the exec.
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        const std::string script = std::string(VADREL_SOURCE_DIR) + "/tests/ftp_server.py";
        std::vector<std::string> argv = {"/usr/bin/python3", script, root.string()};
        argv.insert(argv.end(), options.begin(), options.end());
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            // Points into the strings of argv, which stay in place until execv replaces the
            // process; the array must end with a null pointer.
            std::vector<char*> cargs;
            for (auto& a : argv) cargs.push_back(a.data());
            cargs.push_back(nullptr);
            ::execv(cargs[0], cargs.data());
            ::_exit(127);
        }
        ::close(out[1]);
        // The server prints its port once it listens.
        std::string line;
        // The parent's own write end is closed by now, so if the child dies early the read meets
        // the end of the pipe and the loop ends instead of waiting for ever.
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(out[0]);
        // An empty or unreadable line gives 0, which the next check takes as a failed start.
        port_ = std::atoi(line.c_str());
        if (pid_ < 0 || port_ <= 0) {
            // The destructor does not run for an object whose constructor throws, so the child has
            // to be ended here.
            Stop();
            throw std::runtime_error("the test FTP server did not start");
        }
        // Up to 200 tries 20 ms apart, about four seconds. If none succeeds the constructor still
        // returns, and the test fails at its own connect.
        for (int i = 0; i < 200 && !Reachable(port_); ++i) ::usleep(20000);
    }
    ~FtpServerProcess() { Stop(); }
    std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

private:
    void Stop() {
        // The check also guards kill itself: a pid of -1, as after a failed fork, would send the
        // signal to every process the user may signal. waitpid then reaps the child, and setting
        // pid_ to -1 makes a second call do nothing.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int port_ = 0;
};

CurlFtpClient::Timeouts ShortTimeouts() { return {5, 5, 5}; }

// Holds two separate folders: root_ is what the server shows, work_ is where the client keeps its
// journal and the fetched updates. Whatever appears in work_ has therefore come through the
// exchange or was put there by the test.
class ExchangeServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HavePyftpdlib())
            GTEST_SKIP() << "pyftpdlib is missing from /usr/bin/python3 (Debian package python3-pyftpdlib)";
        // Reached only with the module present: GTEST_SKIP returns from SetUp, and the body of a
        // skipped test does not run.
        fs::create_directories(root_.Path() / "incoming");
        fs::create_directories(root_.Path() / "pub" / "updates");
    }

    fs::path Updates() const { return root_.Path() / "pub" / "updates"; }
    fs::path Incoming() const { return root_.Path() / "incoming"; }

    // One whole exchange from version 4 with a new client, so en_et.5 is the first update it can
    // fetch. Messages are added to messages_ in the order they arrive.
    ExchangeResult Run(const std::string& host, const std::string& directory = "/pub/updates") {
        CurlFtpClient ftp(ShortTimeouts());
        ExchangeRequest req;
        req.server = host;
        req.directory = directory;
        req.email = kEmail;
        req.version = 4;
        req.workDir = work_.Path().string();
        return RunExchange(ftp, req, [&](const std::string& m) { messages_.push_back(m); });
    }

    TempDir root_, work_;
    std::vector<std::string> messages_;
};

struct ServerCase {
    const char* name;
    std::vector<std::string> remote;  // update files on the server
    bool journal;
    bool incoming;                     // the server has /incoming
    std::string directory;
    // Written with other content than the server's copy, so an overwrite would show.
    std::vector<std::string> local;    // update files already in the work folder
    std::vector<std::string> messages;
    int32_t version;
    std::vector<std::string> fetched;
};

// The name inside makes each file's content different, so a mix-up shows. The line ends and the
// bytes from \x80 up would not survive a transfer that converted text.
std::string UpdateBytes(const std::string& name) { return "word\t" + name + "\r\n\xF5un\t\xE4\x80\xFF\r\n"; }

class ExchangeCases : public ExchangeServerTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ExchangeCases, AgainstRealServer) {
    const ServerCase& c = GetParam();
    for (const auto& name : c.remote) WriteFile((Updates() / name).string(), UpdateBytes(name));
    // Removes the folder, still empty at this point, so the change to /incoming fails on the
    // server.
    if (!c.incoming) fs::remove(Incoming());
    if (c.journal) WriteFile(work_.File("en_et.usr"), kJournal);
    for (const auto& name : c.local) WriteFile(work_.File(name), "earlier copy");

    FtpServerProcess server(root_.Path());
    const ExchangeResult r = Run(server.Host(), c.directory);

    EXPECT_EQ(messages_, c.messages);
    EXPECT_TRUE(r.connected);
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.updated, c.version > 4);

    // Sending needs both a journal and a folder that takes it; without a journal the folder must
    // stay empty.
    const bool sent = c.journal && c.incoming;
    EXPECT_EQ(r.journalSent, sent);
    // FilesIn would throw on the folder that was removed above.
    if (c.incoming) {
        const auto uploads = FilesIn(Incoming());
        ASSERT_EQ(uploads.size(), sent ? 1u : 0u);
        if (sent) {
            const std::string name = *uploads.begin();
            ASSERT_EQ(name.rfind(kUploadPrefix, 0), 0u) << name;
            // The prefix holds no digit, so the search from its end looks for the packed time that
            // makes the full name.
            EXPECT_NE(name.find_first_of("0123456789", kUploadPrefix.size()), std::string::npos) << name;
            EXPECT_EQ(ReadFile((Incoming() / name).string()), kJournal);
        }
    }

    // The work folder holds exactly the fetched files, the earlier copies
    // untouched, and the journal only when it was not sent: no partial or
    // temporary files.
    std::set<std::string> expected(c.local.begin(), c.local.end());
    expected.insert(c.fetched.begin(), c.fetched.end());
    if (c.journal && !sent) expected.insert("en_et.usr");
    EXPECT_EQ(FilesIn(work_.Path()), expected);
    for (const auto& name : c.fetched) EXPECT_EQ(ReadFile(work_.File(name)), UpdateBytes(name)) << name;
    for (const auto& name : c.local) EXPECT_EQ(ReadFile(work_.File(name)), "earlier copy") << name;
}

// In the first case 5 and 6 follow version 4, 7 is missing, and so 8 stays on the server. With
// en_et.6 alone the gap comes at once and nothing is fetched. The names become part of the gtest
// names, so they are plain letters without spaces.
INSTANTIATE_TEST_SUITE_P(
    Exchange, ExchangeCases,
    ::testing::Values(
        ServerCase{"JournalSentAndTwoUpdatesFetchedInOrder",
                   {"en_et.5", "en_et.6", "en_et.8"}, true, true, "/pub/updates", {}, {}, 6, {"en_et.5", "en_et.6"}},
        ServerCase{"NoJournalNoUpdates", {}, false, true, "/pub/updates", {}, {kUpToDate}, 4, {}},
        ServerCase{"GapIsNotFetched", {"en_et.6"}, true, true, "/pub/updates", {}, {kUpToDate}, 4, {}},
        // An update file left from an earlier exchange is never overwritten.
        ServerCase{"ExistingLocalFile",
                   {"en_et.5", "en_et.6"}, false, true, "/pub/updates", {"en_et.5"}, {kBroken, kUpToDate}, 4, {}},
        // This server tells capitals apart: the listing's EN_ET.5 counts as
        // en_et.5, but the server has no file of that exact name to send.
        ServerCase{"CapitalsOnCaseSensitiveServer",
                   {"EN_ET.5"}, false, true, "/pub/updates", {}, {kBroken, kUpToDate}, 4, {}},
        ServerCase{"NoUploadDirectoryKeepsJournal",
                   {"en_et.5"}, true, false, "/pub/updates", {}, {kNotSent}, 5, {"en_et.5"}},
        ServerCase{"NoUpdateDirectory", {"en_et.5"}, false, true, "/nowhere", {}, {kNoListing, kUpToDate}, 4, {}}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

TEST_F(ExchangeServerTest, RefusedLoginEndsTheExchangeAtOnce) {
    WriteFile((Updates() / "en_et.5").string(), UpdateBytes("en_et.5"));
    WriteFile(work_.File("en_et.usr"), kJournal);
    // With a named user set, the server turns away the anonymous login that the exchange uses.
    FtpServerProcess server(root_.Path(), {"--user=maintainer:secret"});

    const ExchangeResult r = Run(server.Host());

    // A refused login gives the same message as a server that cannot be reached, and the exchange
    // ends before the journal or the listing is touched.
    EXPECT_EQ(messages_, std::vector<std::string>{kNoConnection});
    EXPECT_FALSE(r.connected);
    EXPECT_FALSE(r.updated);
    EXPECT_EQ(FilesIn(work_.Path()), std::set<std::string>{"en_et.usr"});
    EXPECT_TRUE(FilesIn(Incoming()).empty());
}

TEST_F(ExchangeServerTest, StalledDownloadEndsWithoutLeavingAPartialFile) {
    WriteFile((Updates() / "en_et.5").string(), UpdateBytes("en_et.5"));
    FtpServerProcess server(root_.Path(), {"--stall-downloads"});
    // Lower limits than ShortTimeouts gives, since this test has to wait until one of them runs
    // out.
    CurlFtpClient ftp({2, 2, 2});
    ExchangeRequest req;
    req.server = server.Host();
    req.directory = "/pub/updates";
    req.email = kEmail;
    req.version = 4;
    req.workDir = work_.Path().string();

    const ExchangeResult r = RunExchange(ftp, req, [&](const std::string& m) { messages_.push_back(m); });

    EXPECT_EQ(messages_, (std::vector<std::string>{kBroken, kUpToDate}));
    EXPECT_FALSE(r.updated);
    EXPECT_TRUE(FilesIn(work_.Path()).empty());
}

TEST_F(ExchangeServerTest, ClientKeepsWorkingDirectoryAndRefusesToOverwrite) {
    // A space and a # have to be escaped in an FTP address; left as it is, the # would cut the
    // path short.
    fs::create_directories(Updates() / "sub dir#1");
    WriteFile((Updates() / "sub dir#1" / "a b.txt").string(), "spaces");
    FtpServerProcess server(root_.Path());
    CurlFtpClient ftp(ShortTimeouts());
    ftp.Connect(server.Host(), "anonymous", kEmail);
    ftp.ChangeDir("/pub/updates");
    ftp.ChangeDir("sub dir#1");  // relative to the current directory
    EXPECT_EQ(ftp.ListNames(), std::vector<std::string>{"a b.txt"});
    ftp.Download("a b.txt", work_.File("a b.txt"));
    EXPECT_EQ(ReadFile(work_.File("a b.txt")), "spaces");
    // The file is there from the download above, so this one must be refused, not replace it.
    EXPECT_THROW(ftp.Download("a b.txt", work_.File("a b.txt")), FtpError);
    EXPECT_THROW(ftp.Download("missing", work_.File("missing")), FtpError);
    EXPECT_THROW(ftp.ChangeDir("/no/such/dir"), FtpError);
    // A failed change leaves the directory as it was.
    EXPECT_EQ(ftp.ListNames(), std::vector<std::string>{"a b.txt"});
    ftp.Quit();
    EXPECT_THROW(ftp.ListNames(), FtpError);
    // The failed download of "missing" must not leave an empty file behind either.
    EXPECT_EQ(FilesIn(work_.Path()), std::set<std::string>{"a b.txt"});
}

// A server that takes the connection and never says a word.
TEST(ExchangeTimeout, SilentServerEndsTheExchangeWithTheConnectMessage) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::listen(fd, 4), 0);  // the kernel completes the handshake; nobody answers
    // The port was left at 0, so bind picked a free one; getsockname tells which, for the server
    // name below.
    socklen_t len = sizeof a;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);

    TempDir work;
    WriteFile(work.File("en_et.usr"), kJournal);
    CurlFtpClient ftp({1, 1, 1});
    ExchangeRequest req;
    req.server = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    req.directory = "/pub/updates";
    req.email = kEmail;
    req.workDir = work.Path().string();
    std::vector<std::string> messages;
    const ExchangeResult r = RunExchange(ftp, req, [&](const std::string& m) { messages.push_back(m); });
    ::close(fd);

    EXPECT_EQ(messages, std::vector<std::string>{kNoConnection});
    EXPECT_FALSE(r.connected);
    EXPECT_TRUE(fs::exists(work.File("en_et.usr")));
}

TEST(CurlFtpClient, RefusesServerNamesThatWouldBendTheAddress) {
    CurlFtpClient ftp({1, 1, 1});
    // Each of these would change the meaning of an address built from it: @ sets off a user, / a
    // path, ? a query and # a fragment. The empty name and the space make no valid host. All must
    // be refused with FtpError.
    for (const char* host : {"", "user@127.0.0.1", "127.0.0.1/x", "a b", "h?x", "h#x"})
        EXPECT_THROW(ftp.Connect(host, "anonymous", kEmail), FtpError) << host;
    EXPECT_THROW(ftp.ChangeDir("/"), FtpError);  // never connected
}

// ---------------------------------------------------------------------------
// Merging the fetched files.

TEST(ApplyLocalUpdates, MergesInOrderRaisingDicverAndDeletingEachFile) {
    // From Dicver 4 the updates 5 and 6 are merged and the run stops at the missing 7.
    TempDir dir;
    const std::string dict = dir.File("en_et.wbt");
    WriteFile(dict, "cat\tkass\r\ndog\r\n");
    WriteFile(dir.File("en_et.5"), "cat\tkiisu\r\ndog\tkoer\r\n");
    WriteFile(dir.File("en_et.6"), "cat\tkass\r\nowl\t\xF6\xF6kull\r\n");
    WriteFile(dir.File("en_et.8"), "gap\tvahe\r\n");  // not reached: 7 is missing
    WriteFile(dir.File("en_et.4"), "old\tvana\r\n");  // already merged once

    MainState s;
    // The state is filled in by hand from here to UpdatePolicy, in place of opening the dictionary
    // in the program.
    ReadTextDictionary(s, dict);
    s.CurrentFile = dict;
    s.FileKind = kTextFile;
    s.LastIndex = s.srt1.Count() - 1;
    s.SettingsFile = dir.File("en_et.ini");
    s.Dicver = 4;
    // With this policy an incoming translation takes the place of the one already there.
    s.UpdatePolicy = 1;
    std::vector<std::string> messages;
    s.ShowMessage = [&](const std::string& m) { messages.push_back(m); };

    ApplyLocalUpdates(s);

    EXPECT_EQ(s.Dicver, 6);
    // The raised number must also reach the settings file, or the next start would count from 4
    // again.
    EXPECT_EQ(IniFile(s.SettingsFile).ReadInteger("Global", "Dicver", 0), 6);
    // 6 after 5: its kass replaces the kiisu that 5 brought.
    std::vector<std::string> entries;
    for (int32_t i = 0; i < s.srt1.Count(); ++i) entries.push_back(s.srt1.Get(i));
    EXPECT_EQ(entries, (std::vector<std::string>{"cat\tkass", "dog\tkoer", "owl\t\xF6\xF6kull"}));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(s.Modified);
    // Merged files are deleted, so they cannot be merged twice. The one behind the gap and the one
    // at the current version stay.
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.8", "en_et.4"}));
}

TEST(ApplyLocalUpdates, NothingToMergeLeavesTheSettingsAlone) {
    TempDir dir;
    MainState s;
    s.CurrentFile = dir.File("en_et.wb");
    s.SettingsFile = dir.File("en_et.ini");
    s.Dicver = 4;
    // Number 5 is missing, so 6 is out of reach: it must stay on disk, and no settings file may be
    // created for a merge that did not happen.
    WriteFile(dir.File("en_et.6"), "x\ty\r\n");
    ApplyLocalUpdates(s);
    EXPECT_EQ(s.Dicver, 4);
    EXPECT_FALSE(fs::exists(s.SettingsFile));
    EXPECT_TRUE(fs::exists(dir.File("en_et.6")));
}

// ---------------------------------------------------------------------------
// The dialog's defaults.

TEST(LoadExchangeDefaults, SettingsFileOverridesEachDefaultOnItsOwn) {
    // Default-constructed, so the test compares with the built-in values without repeating them.
    const ExchangeDefaults builtIn;
    TempDir dir;
    struct {
        const char* content;  // nullptr: no file
        std::string server, directory;
    } const cases[] = {
        {nullptr, builtIn.server, builtIn.directory},
        {"[Global]\r\nDicver=3\r\n", builtIn.server, builtIn.directory},
        {"[Update]\r\nServer=ftp.example.ee:2121\r\n", "ftp.example.ee:2121", builtIn.directory},
        {"[update]\r\nserver=a\r\nDirectory=/u\r\n", "a", "/u"},
    };
    for (const auto& c : cases) {
        const std::string ini = dir.File("en_et.ini");
        // The cases share one path, so the file of the case before must go, above all for a case
        // that wants no file. Removing a file that is not there is no error.
        fs::remove(ini);
        // The last case has its section and one key in lower case: names are matched without
        // regard to case.
        if (c.content) WriteFile(ini, c.content);
        const ExchangeDefaults d = LoadExchangeDefaults(ini);
        EXPECT_EQ(d.server, c.server) << (c.content ? c.content : "no file");
        EXPECT_EQ(d.directory, c.directory) << (c.content ? c.content : "no file");
    }
}

// ---------------------------------------------------------------------------
// vadrel-tool sync.

using vadrel::test::ToolRun;

// The arguments travel as one string, so callers put quotes round the dictionary's path.
ToolRun RunSync(const std::string& args) { return vadrel::test::RunTool("sync " + args); }

// The whole round on the command line: the journal goes up, 5 and 6 come down and are merged, and
// the dictionary and its settings are saved in place.
TEST_F(ExchangeServerTest, ToolSyncSendsFetchesMergesAndSaves) {
    const std::string dict = work_.File("en_et.wbt");
    WriteFile(dict, "cat\tkass\r\n");
    WriteFile(work_.File("en_et.ini"), "[Global]\r\nDicver=4\r\nUpdatepolicy=1\r\n");
    WriteFile(work_.File("en_et.usr"), kJournal);
    WriteFile((Updates() / "en_et.5").string(), "dog\tkoer\r\n");
    WriteFile((Updates() / "en_et.6").string(), "cat\tkiisu\r\n");
    FtpServerProcess server(root_.Path());

    const ToolRun run = RunSync("'" + dict + "' --server " + server.Host() + " --dir /pub/updates --email " + kEmail);

    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Dicver 4 -> 6"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(dict), "cat\tkiisu\r\ndog\tkoer\r\n");
    EXPECT_EQ(IniFile(work_.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 6);
    // The journal is gone because it was sent, and both updates are gone because they were merged.
    EXPECT_EQ(FilesIn(work_.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini"}));
    EXPECT_EQ(FilesIn(Incoming()).size(), 1u);

    // A second run finds nothing new and leaves the dictionary as it is.
    const ToolRun again = RunSync("'" + dict + "' --server " + server.Host() + " --dir /pub/updates --email " + kEmail);
    EXPECT_EQ(again.status, 0);
    // The second run counts from the saved 6 and finds no 7, so its output begins with the
    // up-to-date message.
    EXPECT_EQ(again.out.rfind(kUpToDate + "\n", 0), 0u) << again.out;
    EXPECT_EQ(ReadFile(dict), "cat\tkiisu\r\ndog\tkoer\r\n");
}

TEST(ToolSync, ExitStatusForNoConnectionAndBadUsage) {
    TempDir dir;
    const std::string dict = dir.File("en_et.wbt");
    WriteFile(dict, "cat\tkass\r\n");
    // A port that was free a moment ago: the connection is refused.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    const std::string host = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));

    const ToolRun refused = RunSync("'" + dict + "' --server " + host + " --dir /u --email a@b.ee");
    // No connection gives status 1 and the connect message first, and the dictionary file keeps
    // its bytes.
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out.rfind(kNoConnection + "\n", 0), 0u) << refused.out;
    EXPECT_EQ(ReadFile(dict), "cat\tkass\r\n");

    // The first two calls name the port that refuses connections, so status 2 instead of 1 shows
    // that the arguments are judged before anything is sent.
    const struct {
        std::string args;
        int status;
    } usage[] = {
        {"'" + dict + "' --server " + host + " --dir /u", 2},  // no --email
        {"--server " + host + " --email a@b.ee", 2},           // no DICT
        {"'" + dir.File("en_et.txt") + "' --email a@b.ee", 2},
        {"'" + dict + "' --email a@b.ee --port 21", 2},
        {"--help", 0},
    };
    for (const auto& u : usage) EXPECT_EQ(RunSync(u.args).status, u.status) << u.args;
}

}  // namespace
