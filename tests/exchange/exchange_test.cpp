// Tests of the update exchange, the FTP client against a local server, and the tool's sync.

#include "exchange/Exchange.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pty.h>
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
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestUtil.h"
#include "FtpServer.h"
#include "ToolProcess.h"
#include "storage/DictionaryFiles.h"
#include "messages/ExchangeTexts.h"
#include "storage/IniFile.h"
#include "net/CurlFtpClient.h"

namespace fs = std::filesystem;
using namespace vadrel;
using vadrel::test::ReadFile;
using vadrel::test::FtpServerProcess;
using vadrel::test::HavePyftpdlib;
using vadrel::test::TempDir;
using vadrel::test::WriteFile;

namespace {

const std::string kNoConnection = "Uuendus \xE4pardus - ei saa \xFChendust serveriga.";
const std::string kNotSent = "Uuendus \xE4pardus - ei saanud saata.";
const std::string kNoListing = "Uuendusi ei leitud";
const std::string kBroken = "\xDChendus katkes";
const std::string kUpToDate = "Uuendusi pole. Teie s\xF5nastik on nii v\xE4rske kui olla saab!";

const std::string kEmail = "jaan.tamm@mail2.ee";
const std::string kUploadPrefix = "en_et_jaan.tamm_mail2.ee";
const std::string kJournal = "O\t3\tcat\tkass\r\nC\t3\tcat\tkiisu\r\n\r\n";

std::set<std::string> FilesIn(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// ---------------------------------------------------------------------------
// The upload name.

struct DosCase {
    int year, month, day, hour, minute, second;
    int32_t expected;
};

TEST(DosDateTime, PacksDateAndTimeAndGoesNegativeFrom2044) {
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
    std::unique_ptr<std::string> saved_;
};

TEST(MakeUploadName, KeepsLettersDigitsAndDotsOnlyAndAppendsTheDosTime) {
    UtcZone utc;
    const std::time_t now = 1715953531;  // 2024-05-17 13:45:31 UTC
    struct {
        std::string email, base, expected;
    } const cases[] = {
        {kEmail, "en_et", "en_et_jaan.tamm_mail2.ee1488022959"},
        {"Mari-Liis_99@Example.COM", "en_et", "en_et_Mari_Liis_99_Example.COM1488022959"},
        // Users told apart by a digit keep apart on the server.
        {"user1@example.ee", "en_et", "en_et_user1_example.ee1488022959"},
        {"user2@example.ee", "en_et", "en_et_user2_example.ee1488022959"},
        {"a b/c\\d:e*?@1.ee", "en_et", "en_et_a_b_c_d_e___1.ee1488022959"},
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
    std::vector<std::string> incoming;  // what /incoming holds
    bool sizeUnknown = false;           // Exists cannot tell
    std::string startDir;
    std::vector<std::string> calls;
    std::string uploadName;

    void Connect(const std::string& host, const std::string& user, const std::string& password) override {
        Step("Connect " + host + " " + user + " " + password, "Connect");
    }
    std::string StartDir() override { return startDir; }
    void ChangeDir(const std::string& path) override {
        Step("ChangeDir " + path, "ChangeDir " + path);
        cwd_ = path;
    }
    int Exists(const std::string& remoteName) override {
        Step("Exists", "Exists");
        if (sizeUnknown) return -1;
        return std::find(incoming.begin(), incoming.end(), remoteName) != incoming.end() ? 1 : 0;
    }
    void Upload(const std::string& localFile, const std::string& remoteName) override {
        uploadName = remoteName;
        Step("Upload " + fs::path(localFile).filename().string(), "Upload");
    }
    std::vector<std::string> ListNames() override {
        Step("ListNames", "ListNames");
        return cwd_ == "/incoming" ? incoming : listing;
    }
    void Download(const std::string& remoteName, const std::string& localFile) override {
        Step("Download " + remoteName + " -> " + localFile, "Download " + remoteName);
    }
    void Quit() override { Step("Quit", "Quit"); }

private:
    void Step(const std::string& call, const std::string& op) {
        calls.push_back(call);
        if (op == failAt) throw FtpError("scripted failure");
    }
    std::string cwd_;
};

// A failure message: the fixed text and the reason under it.
std::string Why(const std::string& message, const std::string& reason = "scripted failure") {
    return message + "\n" + reason;
}

struct StepCase {
    const char* failAt;
    std::vector<std::string> messages;
    bool journalKept;
    int32_t version;
    std::vector<std::string> calls;  // "<w>" stands for the work folder
};

TEST(RunExchangeSteps, FollowTheExchangeAndStopWhereAStepFails) {
    const std::vector<std::string> full = {
        "Connect ftp.example.ee:2121 anonymous " + kEmail,
        "ChangeDir /incoming",
        "Exists",
        "Upload en_et.usr",
        "ChangeDir /pub/updates",
        "ListNames",
        "Download en_et.5 -> <w>/en_et.5",
        "Download en_et.6 -> <w>/en_et.6",
        "Quit",
    };
    auto upTo = [&](std::size_t n) { return std::vector<std::string>(full.begin(), full.begin() + n); };
    auto without = [&](std::size_t from, std::size_t to) {
        std::vector<std::string> v(full.begin(), full.begin() + from);
        v.insert(v.end(), full.begin() + to, full.end());
        return v;
    };
    auto thenQuit = [&](std::size_t n) {
        auto v = upTo(n);
        v.push_back("Quit");
        return v;
    };
    const StepCase cases[] = {
        {"", {}, false, 6, full},
        // No quit after a failed connect.
        {"Connect", {Why(kNoConnection)}, true, 4, upTo(1)},
        {"ChangeDir /incoming", {Why(kNotSent)}, true, 6, without(2, 4)},
        {"Exists", {Why(kNotSent)}, true, 6, without(3, 4)},
        {"Upload", {Why(kNotSent)}, true, 6, full},
        {"ChangeDir /pub/updates", {Why(kNoListing)}, false, 4, thenQuit(5)},
        {"ListNames", {Why(kNoListing)}, false, 4, thenQuit(6)},
        {"Download en_et.5", {Why(kBroken)}, false, 4, without(7, 8)},
        {"Download en_et.6", {Why(kBroken)}, false, 5, full},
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
            if (const auto at = call.find("<w>"); at != std::string::npos) call.replace(at, 3, work.Path().string());
            expectedCalls.push_back(call);
        }

        ExchangeRequest req;
        req.server = "ftp.example.ee:2121";
        req.directory = "/pub/updates";
        req.email = kEmail;
        req.version = 4;
        req.workDir = work.Path().string();
        std::vector<std::string> messages;
        const ExchangeResult r = RunExchange(ftp, req, [&](const std::string& m) { messages.push_back(m); });

        EXPECT_EQ(ftp.calls, expectedCalls);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(r.version, c.version);
        EXPECT_EQ(r.updated, c.version > 4);
        EXPECT_EQ(fs::exists(work.File("en_et.usr")), c.journalKept);
        if (!ftp.uploadName.empty()) {
            EXPECT_EQ(ftp.uploadName.rfind(kUploadPrefix, 0), 0u) << ftp.uploadName;
        }
    }
}

ExchangeRequest ScriptedRequest(const TempDir& work) {
    ExchangeRequest req;
    req.server = "ftp.example.ee";
    req.directory = "/pub/updates";
    req.email = kEmail;
    req.version = 4;
    req.workDir = work.Path().string();
    return req;
}

TEST(RunExchangeSteps, ControlCharactersNeverReachTheServer) {
    const struct {
        std::string email, directory, reason;
    } cases[] = {
        {"a@b.c\r\nMKD /incoming/injected", "/pub/updates", "e-mail address holds a control character (byte 0x0D"},
        {std::string("a@b.c\0x", 7), "/pub/updates", "e-mail address holds a control character (byte 0x00"},
        {"a@b.c\tx", "/pub/updates", "(byte 0x09 at position 6)"},
        {kEmail, "/pub\nDELE en_et.5", "directory holds a control character (byte 0x0A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        TempDir work;
        WriteFile(work.File("en_et.usr"), kJournal);
        ScriptedFtp ftp;
        ExchangeRequest req = ScriptedRequest(work);
        req.email = c.email;
        req.directory = c.directory;
        std::vector<std::string> messages;
        const ExchangeResult r = RunExchange(ftp, req, [&](const std::string& m) { messages.push_back(m); });
        EXPECT_TRUE(ftp.calls.empty());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind(kNoConnection + "\nthe ", 0), 0u) << messages[0];
        EXPECT_NE(messages[0].find(c.reason), std::string::npos) << messages[0];
        EXPECT_FALSE(r.connected);
        EXPECT_TRUE(fs::exists(work.File("en_et.usr")));
    }
}

// Two journals of one address within one two-second step would get one
// name: the second waits for the next step, whether the server answers SIZE
// or only lists /incoming.
TEST(RunExchangeSteps, TakenUploadNameWaitsForTheNextStep) {
    UtcZone utc;
    const std::time_t t0 = 1715953530;
    const std::string first = MakeUploadName(kEmail, "en_et", t0);
    const std::string second = MakeUploadName(kEmail, "en_et", t0 + 2);
    for (const bool sizeUnknown : {false, true}) {
        for (const int takenSteps : {0, 1, 5}) {
            SCOPED_TRACE(std::to_string(takenSteps) + (sizeUnknown ? " steps taken, by listing" : " steps taken"));
            TempDir work;
            WriteFile(work.File("en_et.usr"), kJournal);
            ScriptedFtp ftp;
            ftp.sizeUnknown = sizeUnknown;
            for (int i = 0; i < takenSteps; ++i) ftp.incoming.push_back(MakeUploadName(kEmail, "en_et", t0 + 2 * i));
            ExchangeRequest req = ScriptedRequest(work);
            std::time_t clock = t0;
            int waits = 0;
            req.now = [&] { return clock; };
            req.waitForNextTick = [&] {
                ++waits;
                clock += 2;
            };
            std::vector<std::string> messages;
            const ExchangeResult r = RunExchange(ftp, req, [&](const std::string& m) { messages.push_back(m); });
            if (takenSteps == 5) {
                // Never written over: the journal stays for the next exchange.
                EXPECT_TRUE(ftp.uploadName.empty());
                ASSERT_FALSE(messages.empty());
                EXPECT_EQ(messages[0], Why(kNotSent, "the server already holds " +
                                                         MakeUploadName(kEmail, "en_et", t0 + 8)));
                EXPECT_TRUE(r.journalFailed);
                EXPECT_TRUE(fs::exists(work.File("en_et.usr")));
            } else {
                EXPECT_EQ(ftp.uploadName, takenSteps == 0 ? first : second);
                EXPECT_EQ(waits, takenSteps);
                EXPECT_TRUE(r.journalSent);
            }
            const auto lists = std::count(ftp.calls.begin(), ftp.calls.end(), "ListNames");
            EXPECT_EQ(lists, 1 + (sizeUnknown ? std::min(takenSteps + 1, 5) : 0));
        }
    }
}

// The update directory, when relative, starts where the login put the
// client, also after the journal went to /incoming.
TEST(RunExchangeSteps, RelativeDirectoryStartsAtTheLoginDirectory) {
    for (const bool journal : {false, true}) {
        TempDir work;
        if (journal) WriteFile(work.File("en_et.usr"), kJournal);
        ScriptedFtp ftp;
        ftp.startDir = "/home/ftp";
        ExchangeRequest req = ScriptedRequest(work);
        req.directory = "pub/updates";
        RunExchange(ftp, req, {});
        EXPECT_NE(std::find(ftp.calls.begin(), ftp.calls.end(), "ChangeDir /home/ftp/pub/updates"), ftp.calls.end())
            << (journal ? "with a journal" : "without");
    }
}

// Without the login directory a relative update directory is refused, not
// looked for wherever the client stands (after the upload, /incoming).
TEST(RunExchangeSteps, RelativeDirectoryWithoutLoginDirectoryIsRefused) {
    TempDir work;
    WriteFile(work.File("en_et.usr"), kJournal);
    ScriptedFtp ftp;
    ftp.listing = {"en_et.5"};
    ExchangeRequest req = ScriptedRequest(work);
    req.directory = "pub/updates";
    std::vector<std::string> messages;
    const ExchangeResult r = RunExchange(ftp, req, [&](const std::string& m) { messages.push_back(m); });
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind(kNoListing + "\nthe server did not tell its login directory (PWD)", 0), 0u)
        << messages[0];
    EXPECT_TRUE(r.listingFailed);
    EXPECT_EQ(r.version, 4);
    for (const std::string& call : ftp.calls) EXPECT_EQ(call.find("pub/updates"), std::string::npos) << call;
}

// A whole update file from an interrupted run is used, and what a broken
// download left is removed; neither stops the exchange.
TEST(RunExchangeSteps, UpdateFileAlreadyHereCountsAsFetched) {
    TempDir work;
    WriteFile(work.File("en_et.5"), "earlier\tcopy\r\n");
    WriteFile(work.File("en_et.6.partAb12Cd"), "half");
    WriteFile(work.File("en_et.7"), "not reached: 6 is missing on the server");
    WriteFile(work.File("en_et.notes.partAb12Cd"), "not ours");
    WriteFile(work.File("other.6.partAb12Cd"), "not ours");
    ScriptedFtp ftp;
    ftp.listing = {"en_et.6"};
    ftp.failAt = "Download en_et.6";
    std::vector<std::string> messages;
    const ExchangeResult r =
        RunExchange(ftp, ScriptedRequest(work), [&](const std::string& m) { messages.push_back(m); });
    EXPECT_EQ(messages, std::vector<std::string>{Why(kBroken)});
    EXPECT_TRUE(r.updated);
    EXPECT_EQ(r.version, 5);
    EXPECT_TRUE(r.downloadFailed);
    EXPECT_FALSE(r.AllDone());
    EXPECT_EQ(std::count_if(ftp.calls.begin(), ftp.calls.end(),
                            [](const std::string& c) { return c.rfind("Download", 0) == 0; }),
              1);
    EXPECT_EQ(FilesIn(work.Path()),
              (std::set<std::string>{"en_et.5", "en_et.7", "en_et.notes.partAb12Cd", "other.6.partAb12Cd"}));
    EXPECT_EQ(ReadFile(work.File("en_et.5")), "earlier\tcopy\r\n");
}

TEST(Utf8AddressToCodePage, OneByteALetterSoOneUnderscoreALetter) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"j\xC3\xBCri@x.ee", "j\xFCri@x.ee"},   // ü
        {"\xE2\x82\xACuro@x.ee", "\x80uro@x.ee"},  // the euro sign has a byte of its own
        {"\xE4\xB8\xAD@x.ee", "?@x.ee"},          // not in the code page
        {"j\xFCri@x.ee", "j\xFCri@x.ee"},          // already single bytes
        {"plain@x.ee", "plain@x.ee"},
    };
    for (const auto& c : cases) EXPECT_EQ(Utf8AddressToCodePage(c.in), c.out) << c.in;
    UtcZone utc;
    EXPECT_EQ(MakeUploadName(Utf8AddressToCodePage("j\xC3\xBCri@x.ee"), "en_et", 1715953531),
              "en_et_j_ri_x.ee1488022959");
}

// ---------------------------------------------------------------------------
// The exchange against a real FTP server.

CurlFtpClient::Timeouts ShortTimeouts() { return {5, 5, 5}; }

// The messages without their reasons; every failure must have one.
std::vector<std::string> FirstLines(const std::vector<std::string>& messages) {
    std::vector<std::string> heads;
    for (const auto& m : messages) {
        const auto nl = m.find('\n');
        heads.push_back(m.substr(0, nl));
        if (m != kUpToDate) {
            EXPECT_NE(nl, std::string::npos) << "no reason: " << m;
            if (nl != std::string::npos) {
                EXPECT_GT(m.size(), nl + 1) << "empty reason: " << m;
            }
        }
    }
    return heads;
}

class ExchangeServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HavePyftpdlib())
            GTEST_SKIP() << "pyftpdlib is missing from /usr/bin/python3 (Debian package python3-pyftpdlib)";
        fs::create_directories(root_.Path() / "incoming");
        fs::create_directories(root_.Path() / "pub" / "updates");
    }

    fs::path Updates() const { return root_.Path() / "pub" / "updates"; }
    fs::path Incoming() const { return root_.Path() / "incoming"; }

    ExchangeRequest Request(const std::string& host, const std::string& directory = "/pub/updates") const {
        ExchangeRequest req;
        req.server = host;
        req.directory = directory;
        req.email = kEmail;
        req.version = 4;
        req.workDir = work_.Path().string();
        return req;
    }

    ExchangeResult Run(const std::string& host, const std::string& directory = "/pub/updates",
                       CurlFtpClient::Timeouts limits = ShortTimeouts(), const ExchangeWatch& watch = {}) {
        CurlFtpClient ftp(limits);
        return RunExchange(
            ftp, Request(host, directory), [&](const std::string& m) { messages_.push_back(m); }, watch);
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
    std::vector<std::string> local;    // update files already in the work folder
    std::vector<std::string> messages;
    int32_t version;
    std::vector<std::string> fetched;
};

std::string UpdateBytes(const std::string& name) { return "word\t" + name + "\r\n\xF5un\t\xE4\x80\xFF\r\n"; }

class ExchangeCases : public ExchangeServerTest, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(ExchangeCases, AgainstRealServer) {
    const ServerCase& c = GetParam();
    for (const auto& name : c.remote) WriteFile((Updates() / name).string(), UpdateBytes(name));
    if (!c.incoming) fs::remove(Incoming());
    if (c.journal) WriteFile(work_.File("en_et.usr"), kJournal);
    for (const auto& name : c.local) WriteFile(work_.File(name), "earlier copy");

    FtpServerProcess server(root_.Path());
    const ExchangeResult r = Run(server.Host(), c.directory);

    EXPECT_EQ(FirstLines(messages_), c.messages);
    EXPECT_TRUE(r.connected);
    EXPECT_EQ(r.version, c.version);
    EXPECT_EQ(r.updated, c.version > 4);

    const bool sent = c.journal && c.incoming;
    EXPECT_EQ(r.journalSent, sent);
    if (c.incoming) {
        const auto uploads = FilesIn(Incoming());
        ASSERT_EQ(uploads.size(), sent ? 1u : 0u);
        if (sent) {
            const std::string name = *uploads.begin();
            ASSERT_EQ(name.rfind(kUploadPrefix, 0), 0u) << name;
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

INSTANTIATE_TEST_SUITE_P(
    Exchange, ExchangeCases,
    ::testing::Values(
        ServerCase{"JournalSentAndTwoUpdatesFetchedInOrder",
                   {"en_et.5", "en_et.6", "en_et.8"}, true, true, "/pub/updates", {}, {}, 6, {"en_et.5", "en_et.6"}},
        ServerCase{"NoJournalNoUpdates", {}, false, true, "/pub/updates", {}, {kUpToDate}, 4, {}},
        ServerCase{"GapIsNotFetched", {"en_et.6"}, true, true, "/pub/updates", {}, {kUpToDate}, 4, {}},
        // An update file left from an earlier exchange is whole (downloads
        // are renamed into place only when complete): it counts as fetched,
        // is never overwritten, and the next number is fetched.
        ServerCase{"ExistingLocalFile",
                   {"en_et.5", "en_et.6"}, false, true, "/pub/updates", {"en_et.5"}, {}, 6, {"en_et.6"}},
        // A relative directory starts at the login directory, also after the
        // journal went to /incoming.
        ServerCase{"RelativeDirectoryAfterJournal",
                   {"en_et.5"}, true, true, "pub/updates", {}, {}, 5, {"en_et.5"}},
        // This server tells capitals apart: the listing's EN_ET.5 counts as
        // en_et.5, but the server has no file of that exact name to send.
        ServerCase{"CapitalsOnCaseSensitiveServer",
                   {"EN_ET.5"}, false, true, "/pub/updates", {}, {kBroken}, 4, {}},
        ServerCase{"NoUploadDirectoryKeepsJournal",
                   {"en_et.5"}, true, false, "/pub/updates", {}, {kNotSent}, 5, {"en_et.5"}},
        ServerCase{"NoUpdateDirectory", {"en_et.5"}, false, true, "/nowhere", {}, {kNoListing}, 4, {}}),
    [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

TEST_F(ExchangeServerTest, RefusedLoginEndsTheExchangeAtOnce) {
    WriteFile((Updates() / "en_et.5").string(), UpdateBytes("en_et.5"));
    WriteFile(work_.File("en_et.usr"), kJournal);
    FtpServerProcess server(root_.Path(), {"--user=maintainer:secret"});

    const ExchangeResult r = Run(server.Host());

    EXPECT_EQ(FirstLines(messages_), std::vector<std::string>{kNoConnection});
    // The server's own reply says why.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_NE(messages_[0].find("login refused: 530"), std::string::npos) << messages_[0];
    EXPECT_FALSE(r.connected);
    EXPECT_FALSE(r.updated);
    EXPECT_EQ(FilesIn(work_.Path()), std::set<std::string>{"en_et.usr"});
    EXPECT_TRUE(FilesIn(Incoming()).empty());
}

TEST_F(ExchangeServerTest, StalledDownloadEndsWithoutLeavingAPartialFile) {
    WriteFile((Updates() / "en_et.5").string(), UpdateBytes("en_et.5"));
    FtpServerProcess server(root_.Path(), {"--stall-downloads"});
    CurlFtpClient ftp({2, 2, 2});
    ExchangeRequest req;
    req.server = server.Host();
    req.directory = "/pub/updates";
    req.email = kEmail;
    req.version = 4;
    req.workDir = work_.Path().string();

    const ExchangeResult r = RunExchange(ftp, req, [&](const std::string& m) { messages_.push_back(m); });

    EXPECT_EQ(FirstLines(messages_), (std::vector<std::string>{kBroken}));
    EXPECT_NE(messages_[0].find("time-out"), std::string::npos) << messages_[0];
    EXPECT_FALSE(r.updated);
    EXPECT_TRUE(FilesIn(work_.Path()).empty());
}

// Servers that misbehave: each step ends by its bound with its reason, and
// leaves nothing partial behind.
struct BoundCase {
    const char* name;
    std::vector<std::string> serverOptions;
    CurlFtpClient::Timeouts limits;
    std::vector<std::string> messages;
    const char* reason;
};

class ExchangeBounds : public ExchangeServerTest, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(ExchangeBounds, EndsWithTheReason) {
    const BoundCase& c = GetParam();
    WriteFile((Updates() / "en_et.5").string(), std::string(2000, 'x') + "\tslow\r\n");
    FtpServerProcess server(root_.Path(), c.serverOptions);
    const ExchangeResult r = Run(server.Host(), "/pub/updates", c.limits);
    EXPECT_EQ(FirstLines(messages_), c.messages);
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_[0].find(c.reason), std::string::npos) << messages_[0];
    EXPECT_FALSE(r.updated);
    EXPECT_FALSE(r.AllDone());
    EXPECT_TRUE(FilesIn(work_.Path()).empty());
}

CurlFtpClient::Timeouts Limits(long lowSpeedSeconds, int64_t maxListing, int64_t maxFile) {
    CurlFtpClient::Timeouts t{5, 5, lowSpeedSeconds};
    t.maxListingBytes = maxListing;
    t.maxFileBytes = maxFile;
    return t;
}

CurlFtpClient::Timeouts Deadline(CurlFtpClient::Timeouts t, long seconds) {
    t.maxTransferSeconds = seconds;
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Exchange, ExchangeBounds,
    ::testing::Values(
        // 3 bytes a second would take ten minutes for this file.
        BoundCase{"TricklingSender", {"--trickle=3"}, Limits(2, 1 << 20, 1 << 20), {kBroken},
                  "time-out: Operation too slow"},
        BoundCase{"EndlessListing", {"--endless-listing"}, Limits(5, 64 << 10, 1 << 20), {kNoListing},
                  "is longer than 65536 bytes"},
        // Steady enough for the minimum rate, too slow for the whole: no
        // size told, so the overall deadline ends it.
        BoundCase{"SteadyButEndlessSender", {"--trickle=400", "--no-size"}, Deadline(Limits(60, 1 << 20, 1 << 20), 2),
                  {kBroken}, "time-out"},
        BoundCase{"UpdateFileOverTheCap", {}, Limits(5, 1 << 20, 1000), {kBroken},
                  "en_et.5 is larger than 1000 bytes"},
        // A server whose SIZE does not match what it sends: the whole
        // transfer is read and then refused, not cut at the announced size.
        BoundCase{"SizeAnnouncesLess", {"--size-answer=10"}, Limits(5, 1 << 20, 1 << 20), {kBroken},
                  "en_et.5: the server announced 10 bytes, but 2007 came"},
        BoundCase{"SizeAnnouncesMore", {"--size-answer=999999"}, Limits(5, 1 << 20, 1 << 20),
                  {kBroken}, "en_et.5: the server announced 999999 bytes, but 2007 came"}),
    [](const ::testing::TestParamInfo<BoundCase>& info) { return std::string(info.param.name); });

// A SIZE that is no size (negative) says nothing: the whole file is read.
// An update whose last line has no line end may have been cut inside it
// and is refused, and nothing of it stays here.
TEST_F(ExchangeServerTest, OnlyWholeUpdatesAreKept) {
    const std::string whole = std::string(2000, 'x') + "\twhole\r\n";
    WriteFile((Updates() / "en_et.5").string(), whole);
    {
        FtpServerProcess server(root_.Path(), {"--size-answer=-5"});
        const ExchangeResult r = Run(server.Host());
        EXPECT_TRUE(messages_.empty()) << ::testing::PrintToString(messages_);
        EXPECT_EQ(r.version, 5);
        EXPECT_EQ(ReadFile(work_.File("en_et.5")), whole);
    }
    fs::remove(work_.File("en_et.5"));
    WriteFile((Updates() / "en_et.5").string(), whole + "half\tline");
    FtpServerProcess server(root_.Path());
    const ExchangeResult r = Run(server.Host());
    EXPECT_EQ(FirstLines(messages_), (std::vector<std::string>{kBroken}));
    ASSERT_FALSE(messages_.empty());
    EXPECT_NE(messages_[0].find("en_et.5 does not end with a line end"), std::string::npos) << messages_[0];
    EXPECT_FALSE(r.updated);
    EXPECT_TRUE(FilesIn(work_.Path()).empty());
}

// The other side of the bound: a slow server that keeps sending above the
// minimum rate is waited for, however long the whole file takes. The sender
// keeps 30 times the 100 bytes a second that the client insists on, and the
// file takes some five seconds, longer than the three-second window the rate
// is measured over; a busy machine would have to stall the server for the
// whole window to break it. (The trickling sender above is the other side:
// 3 bytes a second, far below the rate.)
TEST_F(ExchangeServerTest, SlowButSteadySenderIsWaitedFor) {
    const std::string bytes = std::string(24000, 'x') + "\tslow\r\n";
    WriteFile((Updates() / "en_et.5").string(), bytes);
    FtpServerProcess server(root_.Path(), {"--trickle=3000"});
    const ExchangeResult r = Run(server.Host(), "/pub/updates", Limits(3, 1 << 20, 1 << 20));
    EXPECT_TRUE(messages_.empty()) << messages_.front();
    EXPECT_TRUE(r.AllDone());
    EXPECT_EQ(ReadFile(work_.File("en_et.5")), bytes);
}

// A journal already on the server under the name of this step is left as
// it is: the upload waits for the next step, whether the server answers
// SIZE or only lists /incoming.
TEST_F(ExchangeServerTest, JournalNeverReplacesOneOnTheServer) {
    UtcZone utc;
    const std::time_t t0 = 1715953530;
    const std::string taken = MakeUploadName(kEmail, "en_et", t0);
    const std::string next = MakeUploadName(kEmail, "en_et", t0 + 2);
    for (const bool noSize : {false, true}) {
        SCOPED_TRACE(noSize ? "without SIZE" : "with SIZE");
        fs::remove_all(Incoming());
        fs::create_directories(Incoming());
        WriteFile((Incoming() / taken).string(), "an earlier journal");
        WriteFile(work_.File("en_et.usr"), kJournal);
        FtpServerProcess server(root_.Path(), noSize ? std::vector<std::string>{"--no-size"}
                                                      : std::vector<std::string>{});
        CurlFtpClient ftp(ShortTimeouts());
        ExchangeRequest req = Request(server.Host());
        std::time_t clock = t0;
        req.now = [&] { return clock; };
        req.waitForNextTick = [&] { clock += 2; };
        const ExchangeResult r = RunExchange(ftp, req, {});
        EXPECT_TRUE(r.journalSent);
        EXPECT_EQ(FilesIn(Incoming()), (std::set<std::string>{taken, next}));
        EXPECT_EQ(ReadFile((Incoming() / taken).string()), "an earlier journal");
        EXPECT_EQ(ReadFile((Incoming() / next).string()), kJournal);
    }
}

// Stopping through the tick ends the exchange where it stands: no message,
// no partial file, the journal sent because its upload had completed.
TEST_F(ExchangeServerTest, StopRequestEndsTheExchangeWhereItStands) {
    WriteFile((Updates() / "en_et.5").string(), UpdateBytes("en_et.5"));
    WriteFile((Updates() / "en_et.6").string(), std::string(3000, 'x'));
    WriteFile(work_.File("en_et.usr"), kJournal);
    FtpServerProcess server(root_.Path(), {"--trickle=3"});
    std::vector<std::string> stages;
    ExchangeWatch watch;
    watch.stage = [&](const std::string& s) { stages.push_back(s); };
    // Stops once en_et.5 has begun to come in.
    watch.tick = [&](int64_t done, int64_t) { return !(stages.back() == "Fetching en_et.5" && done > 0); };
    const ExchangeResult r = Run(server.Host(), "/pub/updates", Limits(60, 1 << 20, 1 << 20), watch);
    EXPECT_TRUE(r.cancelled);
    EXPECT_FALSE(r.AllDone());
    EXPECT_TRUE(r.journalSent);
    EXPECT_FALSE(r.updated);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(stages, (std::vector<std::string>{"Connecting to " + server.Host(), "Sending the journal",
                                                "Looking for updates", "Fetching en_et.5"}));
    EXPECT_TRUE(FilesIn(work_.Path()).empty());
    EXPECT_EQ(FilesIn(Incoming()).size(), 1u);
}

TEST_F(ExchangeServerTest, ClientKeepsWorkingDirectoryAndRefusesToOverwrite) {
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
    EXPECT_THROW(ftp.Download("a b.txt", work_.File("a b.txt")), FtpError);
    EXPECT_THROW(ftp.Download("missing", work_.File("missing")), FtpError);
    EXPECT_THROW(ftp.ChangeDir("/no/such/dir"), FtpError);
    // A failed change leaves the directory as it was.
    EXPECT_EQ(ftp.ListNames(), std::vector<std::string>{"a b.txt"});
    ftp.Quit();
    EXPECT_THROW(ftp.ListNames(), FtpError);
    EXPECT_EQ(FilesIn(work_.Path()), std::set<std::string>{"a b.txt"});
}

// A port on 127.0.0.1 where nothing listens: bound by the system, then let go.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0)
        return -1;
    ::close(fd);
    return ntohs(a.sin_port);
}

// A connection the server ends, or a data connection it sends the client
// to in vain: the message names what failed, not what came before it.
TEST_F(ExchangeServerTest, FailedConnectionsNameTheirOwnCause) {
    const int dataPort = FreePort();
    ASSERT_GT(dataPort, 0);
    struct Case {
        const char* name;
        std::vector<std::string> serverOptions;
        std::string expected;
    } cases[] = {
        {"closed on its greeting", {"--close-on-greeting"}, "closed the connection"},
        {"data port refused", {"--refuse-data=" + std::to_string(dataPort)},
         "no data connection to 127.0.0.1 port " + std::to_string(dataPort) + ": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerProcess server(root_.Path(), c.serverOptions);
        CurlFtpClient ftp(ShortTimeouts());
        std::string message;
        try {
            ftp.Connect(server.Host(), "anonymous", kEmail);
            ftp.ChangeDir("/pub/updates");
            ftp.ListNames();
        } catch (const FtpError& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_EQ(message.find("errno"), std::string::npos) << message;
        // The data connection's failure is not the control port's.
        if (c.serverOptions[0].starts_with("--refuse-data")) {
            EXPECT_EQ(message.find(server.Host()), std::string::npos) << message;
        }
    }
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

    EXPECT_EQ(FirstLines(messages), std::vector<std::string>{kNoConnection});
    EXPECT_NE(messages[0].find("time-out"), std::string::npos) << messages[0];
    EXPECT_FALSE(r.connected);
    EXPECT_TRUE(fs::exists(work.File("en_et.usr")));

    // A stop asked for while the server is silent is heard at once.
    const int fd2 = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in b{};
    b.sin_family = AF_INET;
    b.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd2, reinterpret_cast<sockaddr*>(&b), sizeof b), 0);
    ASSERT_EQ(::listen(fd2, 4), 0);
    len = sizeof b;
    ASSERT_EQ(::getsockname(fd2, reinterpret_cast<sockaddr*>(&b), &len), 0);
    CurlFtpClient patient({600, 600, 600});
    req.server = "127.0.0.1:" + std::to_string(ntohs(b.sin_port));
    int ticks = 0;
    ExchangeWatch watch;
    watch.tick = [&](int64_t, int64_t) { return ++ticks < 3; };
    messages.clear();
    const ExchangeResult stopped = RunExchange(patient, req, [&](const std::string& m) { messages.push_back(m); }, watch);
    ::close(fd2);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_FALSE(stopped.connected);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(ticks, 3);
}

TEST(CurlFtpClient, RefusesServerNamesThatWouldBendTheAddress) {
    CurlFtpClient ftp({1, 1, 1});
    for (const char* host : {"", "user@127.0.0.1", "127.0.0.1/x", "a b", "h?x", "h#x"})
        EXPECT_THROW(ftp.Connect(host, "anonymous", kEmail), FtpError) << host;
    EXPECT_THROW(ftp.ChangeDir("/"), FtpError);  // never connected
}

// ---------------------------------------------------------------------------
// Merging the fetched files.

TEST(ApplyLocalUpdates, MergesInOrderAndCommitsOnlyWhenAsked) {
    TempDir dir;
    const std::string dict = dir.File("en_et.wbt");
    WriteFile(dict, "cat\tkass\r\ndog\r\n");
    WriteFile(dir.File("en_et.5"), "cat\tkiisu\r\ndog\tkoer\r\n");
    WriteFile(dir.File("en_et.6"), "cat\tkass\r\nowl\t\xF6\xF6kull\r\n");
    WriteFile(dir.File("en_et.8"), "gap\tvahe\r\n");  // not reached: 7 is missing
    WriteFile(dir.File("en_et.4"), "old\tvana\r\n");  // already merged once

    MainState s;
    ReadTextDictionary(s, dict);
    s.CurrentFile = dict;
    s.FileKind = kTextFile;
    s.LastIndex = s.entries.Count() - 1;
    s.SettingsFile = dir.File("en_et.ini");
    s.Dicver = 4;
    s.UpdatePolicy = 1;
    std::vector<std::string> messages;
    s.ShowMessage = [&](const std::string& m) { messages.push_back(m); };

    int32_t merged = 0;
    ApplyLocalUpdates(s, merged);

    // Merged in memory only: until a saved dictionary holds the merge,
    // Dicver and the update files stay as they were.
    EXPECT_EQ(merged, 6);
    EXPECT_EQ(s.Dicver, 4);
    EXPECT_FALSE(fs::exists(s.SettingsFile));
    EXPECT_EQ(FilesIn(dir.Path()).size(), 5u);

    CommitMergedUpdates(s, merged);
    EXPECT_EQ(s.Dicver, 6);
    EXPECT_EQ(IniFile(s.SettingsFile).ReadInteger("Global", "Dicver", 0), 6);
    // 6 after 5: its kass replaces the kiisu that 5 brought.
    std::vector<std::string> entries;
    for (int32_t i = 0; i < s.entries.Count(); ++i) entries.push_back(s.entries.Get(i));
    EXPECT_EQ(entries, (std::vector<std::string>{"cat\tkass", "dog\tkoer", "owl\t\xF6\xF6kull"}));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_TRUE(s.Modified);
    EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.8", "en_et.4"}));
}

TEST(ApplyLocalUpdates, NothingToMergeLeavesTheSettingsAlone) {
    TempDir dir;
    MainState s;
    s.CurrentFile = dir.File("en_et.wb");
    s.SettingsFile = dir.File("en_et.ini");
    s.Dicver = 4;
    WriteFile(dir.File("en_et.6"), "x\ty\r\n");
    int32_t merged = 0;
    ApplyLocalUpdates(s, merged);
    EXPECT_EQ(merged, 4);
    CommitMergedUpdates(s, merged);
    EXPECT_EQ(s.Dicver, 4);
    EXPECT_FALSE(fs::exists(s.SettingsFile));
    EXPECT_TRUE(fs::exists(dir.File("en_et.6")));
}

// ---------------------------------------------------------------------------
// The dialog's defaults.

TEST(LoadExchangeDefaults, SettingsFileOverridesEachDefaultOnItsOwn) {
    const ExchangeDefaults builtIn;
    TempDir dir;
    const int64_t max = builtIn.maxUpdateBytes;
    struct {
        const char* content;  // nullptr: no file
        std::string server, directory;
        int64_t maxUpdateBytes;
    } const cases[] = {
        {nullptr, builtIn.server, builtIn.directory, max},
        {"[Global]\r\nDicver=3\r\n", builtIn.server, builtIn.directory, max},
        {"[Update]\r\nServer=ftp.example.ee:2121\r\n", "ftp.example.ee:2121", builtIn.directory, max},
        {"[update]\r\nserver=a\r\nDirectory=/u\r\nMaxUpdateSize=5000000000\r\n", "a", "/u", 5000000000},
        // Not a positive number of bytes: the default.
        {"[Update]\r\nMaxUpdateSize=0\r\n", builtIn.server, builtIn.directory, max},
        {"[Update]\r\nMaxUpdateSize=12MB\r\n", builtIn.server, builtIn.directory, max},
    };
    for (const auto& c : cases) {
        const std::string ini = dir.File("en_et.ini");
        fs::remove(ini);
        if (c.content) WriteFile(ini, c.content);
        const ExchangeDefaults d = LoadExchangeDefaults(ini);
        EXPECT_EQ(d.server, c.server) << (c.content ? c.content : "no file");
        EXPECT_EQ(d.directory, c.directory) << (c.content ? c.content : "no file");
        EXPECT_EQ(d.maxUpdateBytes, c.maxUpdateBytes) << (c.content ? c.content : "no file");
    }
    // The overall deadline of one download, in whole seconds from 1 up.
    for (const auto& [text, seconds] : std::vector<std::pair<std::string, long>>{
             {"600", 600}, {"0", builtIn.maxUpdateSeconds}, {"1h", builtIn.maxUpdateSeconds}}) {
        WriteFile(dir.File("en_et.ini"), "[Update]\r\nMaxUpdateSeconds=" + text + "\r\n");
        EXPECT_EQ(LoadExchangeDefaults(dir.File("en_et.ini")).maxUpdateSeconds, seconds) << text;
    }
}

// ---------------------------------------------------------------------------
// vadrel-tool sync.

using vadrel::test::ToolRun;

ToolRun RunSync(const std::string& args) { return vadrel::test::RunTool("sync " + args); }

// An exchange message as the tool prints it in the C locale: in English.
std::string InEnglish(const std::string& estonian) { return ShownExchangeText(estonian); }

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
    EXPECT_EQ(FilesIn(work_.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.lock"}));
    EXPECT_EQ(FilesIn(Incoming()).size(), 1u);
    // The maintainer's first step, as the README writes it, finds the upload.
    const ToolRun shown = vadrel::test::RunTool("journal show '" + Incoming().string() + "'/en_et_*");
    EXPECT_EQ(shown.status, 0) << shown.out;
    EXPECT_NE(shown.out.find("kiisu"), std::string::npos) << shown.out;

    // A second run finds nothing new and leaves the dictionary as it is.
    const ToolRun again = RunSync("'" + dict + "' --server " + server.Host() + " --dir /pub/updates --email " + kEmail);
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out.rfind(InEnglish(kUpToDate) + "\n", 0), 0u) << again.out;
    EXPECT_EQ(ReadFile(dict), "cat\tkiisu\r\ndog\tkoer\r\n");
}

// Another pair of languages: --base names the update files fetched, the
// journal sent and the name of the upload; another base's files are left
// alone.
TEST_F(ExchangeServerTest, ToolSyncWithAnotherBaseExchangesThatBasesFiles) {
    const std::string dict = work_.File("et_en.wbt");
    WriteFile(dict, "kass\tcat\r\n");
    WriteFile(work_.File("et_en.ini"), "[Global]\r\nDicver=4\r\n");
    WriteFile(work_.File("et_en.usr"), kJournal);
    WriteFile(work_.File("en_et.usr"), kJournal);
    WriteFile((Updates() / "et_en.5").string(), "koer\tdog\r\n");
    WriteFile((Updates() / "en_et.5").string(), "dog\tkoer\r\n");
    FtpServerProcess server(root_.Path());

    const ToolRun run = RunSync("'" + dict + "' --base et_en --server " + server.Host() +
                                " --dir /pub/updates --email " + kEmail);

    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("Dicver 4 -> 5"), std::string::npos) << run.out;
    EXPECT_EQ(ReadFile(dict), "kass\tcat\r\nkoer\tdog\r\n");
    EXPECT_EQ(IniFile(work_.File("et_en.ini")).ReadInteger("Global", "Dicver", 0), 5);
    EXPECT_EQ(FilesIn(work_.Path()), (std::set<std::string>{"et_en.wbt", "et_en.ini", "et_en.lock", "en_et.usr"}));
    const auto sent = FilesIn(Incoming());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.begin()->rfind("et_en_jaan.tamm_mail2.ee", 0), 0u) << *sent.begin();
    EXPECT_EQ(ReadFile((Incoming() / *sent.begin()).string()), kJournal);

    // The dictionary must be named after the base: en_et updates are not
    // merged into et_en.
    const ToolRun wrong = RunSync("'" + dict + "' --server " + server.Host() + " --dir /pub/updates --email " + kEmail);
    EXPECT_EQ(wrong.status, 2) << wrong.out;
    EXPECT_EQ(FilesIn(Incoming()).size(), 1u);
}

// The base name may come from the settings file ([Update] BaseName) and is
// checked before anything is sent: it becomes part of file names on both
// sides.
TEST_F(ExchangeServerTest, ToolSyncTakesTheBaseNameFromTheSettingsAndChecksIt) {
    FtpServerProcess server(root_.Path());
    const std::string common = " --server " + server.Host() + " --dir /pub/updates --email " + kEmail;
    WriteFile((Updates() / "et_en.5").string(), "koer\tdog\r\n");
    const std::string dict = work_.File("et_en.wbt");
    const auto prepare = [&](const std::string& update) {
        WriteFile(dict, "kass\tcat\r\n");
        WriteFile(work_.File("et_en.ini"), "[Global]\r\nDicver=4\r\n[Update]\r\n" + update);
        WriteFile(work_.File("et_en.usr"), kJournal);
    };

    struct {
        const char* name;
        std::string update, options;
        int status;
    } const refused[] = {
        {"setting with a folder", "BaseName=../et_en\r\n", "", 1},
        {"setting with a leading dot", "BaseName=.et_en\r\n", "", 1},
        {"setting with a blank", "BaseName=et en\r\n", "", 1},
        {"option with a folder", "BaseName=et_en\r\n", " --base ../et_en", 2},
        {"option with a control byte", "BaseName=et_en\r\n", " --base \"$(printf 'et_en\\r')\"", 2},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        prepare(c.update);
        const ToolRun run = RunSync("'" + dict + "'" + c.options + common);
        EXPECT_EQ(run.status, c.status) << run.out;
        EXPECT_TRUE(FilesIn(Incoming()).empty());
        EXPECT_EQ(ReadFile(dict), "kass\tcat\r\n");
        EXPECT_TRUE(fs::exists(work_.File("et_en.usr")));
    }

    prepare("BaseName=et_en\r\n");
    const ToolRun run = RunSync("'" + dict + "'" + common);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(ReadFile(dict), "kass\tcat\r\nkoer\tdog\r\n");
    const auto sent = FilesIn(Incoming());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.begin()->rfind("et_en_jaan.tamm_mail2.ee", 0), 0u) << *sent.begin();
    // The key stands as it stood.
    EXPECT_NE(ReadFile(work_.File("et_en.ini")).find("[Update]\r\nBaseName=et_en\r\n"), std::string::npos);
}

// A published file that is no update is refused whole before anything of
// it is merged: the message names it, Dicver stays at the last good one,
// the file stays for the next run, and the exit status says a step failed.
TEST_F(ExchangeServerTest, ToolSyncRefusesAnUpdateFileThatIsNoText) {
    std::mt19937 random(20261215);
    std::string noise;
    for (int i = 0; i < 3000; ++i) noise += static_cast<char>(random() & 0xFF);
    noise += "\r\n";  // whole as a download: only its bytes are wrong
    struct {
        const char* name;
        std::string bytes;
        std::string why;
    } const cases[] = {
        {"3,000 random bytes", noise, "refused as an update: it holds byte 0x"},
        {"a NUL inside a line", std::string("horse\thobune\r\nsheep\tlam\0mas\r\n", 29), "holds byte 0x00 at offset 23"},
        {"no line with a translation", "# update\r\nhorse\r\nsheep\r\n",
         "holds no line with a word, a TAB and its translation"},
    };
    FtpServerProcess server(root_.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(work_.Path())) fs::remove(e.path());
        const std::string dict = work_.File("en_et.wbt");
        WriteFile(dict, "cat\tkass\r\n");
        WriteFile(work_.File("en_et.ini"), "[Global]\r\nDicver=4\r\n");
        // The good update before it is merged and counted; the bad one and
        // the one after it are not.
        WriteFile((Updates() / "en_et.5").string(), "dog\tkoer\r\n");
        WriteFile((Updates() / "en_et.6").string(), c.bytes);
        WriteFile((Updates() / "en_et.7").string(), "bird\tlind\r\n");

        const vadrel::test::ToolResult run =
            vadrel::test::Tool({"sync", dict, "--server", server.Host(), "--dir", "/pub/updates", "--email", kEmail});

        EXPECT_NE(run.status, 0) << run.out << run.err;
        const std::string said = run.out + run.err;
        EXPECT_NE(said.find("en_et.6: refused as an update"), std::string::npos) << said;
        EXPECT_NE(said.find(c.why), std::string::npos) << said;
        EXPECT_EQ(ReadFile(dict), "cat\tkass\r\ndog\tkoer\r\n");
        EXPECT_EQ(IniFile(work_.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 5);
        EXPECT_EQ(ReadFile(work_.File("en_et.6")), c.bytes);
        EXPECT_FALSE(fs::exists(work_.File("en_et.5")));
    }
}

// A server that announces 10 bytes and sends the whole update: nothing of
// it is merged, Dicver stays, and the update is fetched on the next run.
TEST_F(ExchangeServerTest, ToolSyncRefusesAnUpdateOfAnotherSizeThanAnnounced) {
    const std::string dict = work_.File("en_et.wbt");
    WriteFile(dict, "cat\tkass\r\n");
    WriteFile(work_.File("en_et.ini"), "[Global]\r\nDicver=4\r\n");
    std::string update;
    for (int n = 0; n < 200; ++n) update += "word" + std::to_string(n) + "\tsona\r\n";
    WriteFile((Updates() / "en_et.5").string(), update);
    {
        FtpServerProcess liar(root_.Path(), {"--size-answer=10"});
        const ToolRun run = RunSync("'" + dict + "' --server " + liar.Host() + " --dir /pub/updates --email " + kEmail);
        EXPECT_EQ(run.status, 3) << run.out;
        EXPECT_NE(run.out.find("the server announced 10 bytes"), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(dict), "cat\tkass\r\n");
        EXPECT_EQ(IniFile(work_.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 4);
        EXPECT_EQ(FilesIn(work_.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.lock"}));
    }
    FtpServerProcess server(root_.Path());
    const ToolRun run = RunSync("'" + dict + "' --server " + server.Host() + " --dir /pub/updates --email " + kEmail);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(IniFile(work_.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 5);
    EXPECT_NE(ReadFile(dict).find("word199\tsona\r\n"), std::string::npos);
}

// An update number that says nothing stops the exchange before anything is
// sent or fetched: counted as 0 it would merge every update again, and a
// negative one would fetch en_et.0.
TEST_F(ExchangeServerTest, ToolSyncStopsOnAnUpdateNumberThatSaysNothing) {
    WriteFile((Updates() / "en_et.0").string(), "zero\tnull\r\n");
    WriteFile((Updates() / "en_et.1").string(), "dog\tkoer\r\n");
    FtpServerProcess server(root_.Path());
    // Each with the value as the message shows it: a control byte as \xNN.
    const std::pair<std::string, std::string> values[] = {
        {"99999999999999999999", "99999999999999999999"}, {"abc", "abc"}, {"1e3", "1e3"}, {"-1", "-1"}, {"", ""},
        {"1\x1A", "1\\x1a"}, {std::string("1\0", 2), "1\\x00"}};
    for (const auto& [value, shown] : values) {
        SCOPED_TRACE(shown);
        const std::string dict = work_.File("en_et.wbt");
        WriteFile(dict, "cat\tkass\r\n");
        WriteFile(work_.File("en_et.ini"), "[Global]\r\nDicver=" + value + "\r\n");
        WriteFile(work_.File("en_et.usr"), kJournal);
        const ToolRun run =
            RunSync("'" + dict + "' --server " + server.Host() + " --dir /pub/updates --email " + kEmail);
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("\"Dicver=" + shown + "\" is not a whole number"), std::string::npos) << run.out;
        EXPECT_EQ(ReadFile(dict), "cat\tkass\r\n");
        EXPECT_EQ(FilesIn(work_.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.usr", "en_et.lock"}));
        EXPECT_TRUE(FilesIn(Incoming()).empty());
    }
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
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out.rfind(InEnglish(kNoConnection) + "\nno connection to " + host + ": Connection refused\n", 0),
              0u)
        << refused.out;
    EXPECT_EQ(ReadFile(dict), "cat\tkass\r\n");
    WriteFile(dir.File("words.wbt"), "cat\tkass\r\n");

    const struct {
        std::string args;
        int status;
    } usage[] = {
        {"'" + dict + "' --server " + host + " --dir /u", 2},  // no --email
        {"--server " + host + " --email a@b.ee", 2},           // no DICT
        {"'" + dir.File("en_et.txt") + "' --email a@b.ee", 2},
        {"'" + dict + "' --email a@b.ee --port 21", 2},
        // Refused before connecting: what would be commands to the server,
        // and updates that nothing would merge.
        {"'" + dict + "' --server " + host + " --email \"$(printf 'a@b.ee\\r\\nMKD /incoming/x')\"", 2},
        {"'" + dict + "' --server " + host + " --email a@b.ee --dir \"$(printf '/u\\nDELE x')\"", 2},
        {"'" + dir.File("words.wbt") + "' --server " + host + " --email a@b.ee", 2},
        {"--help", 0},
    };
    for (const auto& u : usage) EXPECT_EQ(RunSync(u.args).status, u.status) << u.args;
}

// The tool's exit status tells a scheduled job whether every step worked.
TEST_F(ExchangeServerTest, ToolSyncExitsThreeWhenAStepFailed) {
    const struct {
        const char* name;
        bool incoming;
        std::string dir;
        int status;
        std::string firstMessage;
    } cases[] = {
        {"all done", true, "/pub/updates", 0, ""},
        {"journal not sent", false, "/pub/updates", 3, InEnglish(kNotSent) + "\n"},
        {"no listing", true, "/nowhere", 3, InEnglish(kNoListing) + "\nthe server said: 550 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root, work;
        fs::create_directories(root.Path() / "pub" / "updates");
        if (c.incoming) fs::create_directories(root.Path() / "incoming");
        WriteFile((root.Path() / "pub" / "updates" / "en_et.5").string(), "dog\tkoer\r\n");
        const std::string dict = work.File("en_et.wbt");
        WriteFile(dict, "cat\tkass\r\n");
        WriteFile(work.File("en_et.usr"), kJournal);
        FtpServerProcess server(root.Path());
        const ToolRun run = RunSync("'" + dict + "' --server " + server.Host() + " --dir " + c.dir +
                                    " --email " + kEmail);
        EXPECT_EQ(run.status, c.status) << run.out;
        if (!c.firstMessage.empty()) {
            EXPECT_EQ(run.out.rfind(c.firstMessage, 0), 0u) << run.out;
        }
        EXPECT_EQ(fs::exists(work.File("en_et.usr")), !c.incoming);
    }
}

// An address typed in UTF-8 is taken one letter a byte, as the window
// takes it: "jüri" gives one "_" for the "ü".
TEST_F(ExchangeServerTest, ToolSyncCleansTheAddressLetterByLetter) {
    const std::string dict = work_.File("en_et.wbt");
    WriteFile(dict, "cat\tkass\r\n");
    WriteFile(work_.File("en_et.usr"), kJournal);
    FtpServerProcess server(root_.Path());
    const ToolRun run = RunSync("'" + dict + "' --server " + server.Host() + " --dir /pub/updates --email 'j\xC3\xBCri@x.ee'");
    EXPECT_EQ(run.status, 0) << run.out;
    const auto sent = FilesIn(Incoming());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.begin()->rfind("en_et_j_ri_x.ee", 0), 0u) << *sent.begin();
}

// A dictionary that cannot be saved (here: a file-size limit, as a full
// disk would) keeps Dicver and the update files for the next run.
TEST_F(ExchangeServerTest, ToolSyncFailedSaveKeepsDicverAndUpdates) {
    const std::string dict = work_.File("en_et.wbt");
    std::string big;
    for (int i = 0; i < 100; ++i) big += "word" + std::to_string(1000 + i) + "\tsona\r\n";
    WriteFile(dict, big);
    WriteFile(work_.File("en_et.ini"), "[Global]\r\nDicver=4\r\n");
    WriteFile((Updates() / "en_et.5").string(), "dog\tkoer\r\n");
    WriteFile((Updates() / "en_et.6").string(), "owl\tkull\r\n");
    FtpServerProcess server(root_.Path());
    const std::string args = "sync '" + dict + "' --server " + server.Host() + " --dir /pub/updates --email " + kEmail;

    const std::string limited = std::string("trap '' XFSZ; ulimit -f 1; '") + VADREL_TOOL_PATH + "' " + args +
                                " >/dev/null 2>&1";
    const int rc = std::system(limited.c_str());
    EXPECT_EQ(WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, 1);
    EXPECT_EQ(ReadFile(dict), big);
    EXPECT_EQ(IniFile(work_.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 4);
    EXPECT_EQ(ReadFile(work_.File("en_et.ini")), "[Global]\r\nDicver=4\r\n\r\n");
    EXPECT_EQ(FilesIn(work_.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.lock", "en_et.5", "en_et.6"}));

    const ToolRun again = vadrel::test::RunTool(args);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("Dicver 4 -> 6"), std::string::npos) << again.out;
    EXPECT_EQ(ReadFile(dict), "dog\tkoer\r\nowl\tkull\r\n" + big);
    EXPECT_EQ(IniFile(work_.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 6);
    EXPECT_EQ(FilesIn(work_.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.lock"}));
}

// A run killed at any moment, followed by a second run: every update is
// merged exactly once (policy 2 would add a second variant for a second
// merge) and the journal is on the server, at most twice, or still here.
TEST_F(ExchangeServerTest, ToolSyncKilledAtAnyMomentLosesNothing) {
    const std::string dictText = "cat\tkass\r\n";
    const std::string settings = "[Global]\r\nDicver=4\r\nUpdatepolicy=2\r\n";
    WriteFile((Updates() / "en_et.5").string(), "cat\tkiisu\r\n");
    WriteFile((Updates() / "en_et.6").string(), "dog\tkoer\r\ncat\tmiisu\r\n");
    auto prepare = [&](const TempDir& dir) {
        WriteFile(dir.File("en_et.wbt"), dictText);
        WriteFile(dir.File("en_et.ini"), settings);
        WriteFile(dir.File("en_et.usr"), kJournal);
    };
    FtpServerProcess server(root_.Path());
    auto args = [&](const TempDir& dir) {
        return "sync '" + dir.File("en_et.wbt") + "' --server " + server.Host() + " --dir /pub/updates --email " +
               kEmail;
    };

    TempDir reference;
    prepare(reference);
    ASSERT_EQ(vadrel::test::RunTool(args(reference)).status, 0);
    const std::string merged = ReadFile(reference.File("en_et.wbt"));
    ASSERT_NE(merged.find("cat!!!\tmiisu"), std::string::npos) << merged;

    for (const char* moment : {"uploaded", "fetched en_et.5", "fetched en_et.6", "merged 5", "merged 6", "noted",
                               "saved", "committed"}) {
        SCOPED_TRACE(moment);
        fs::remove_all(Incoming());
        fs::create_directories(Incoming());
        TempDir dir;
        prepare(dir);
        const std::string killed = std::string("VADREL_TEST_KILL_AT='") + moment + "' '" + VADREL_KILLABLE_TOOL_PATH + "' " +
                                   args(dir) + " >/dev/null 2>&1";
        const int rc = std::system(killed.c_str());
        ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 128 + SIGKILL) << rc;

        const ToolRun again = vadrel::test::RunTool(args(dir));
        EXPECT_EQ(again.status, 0) << again.out;
        EXPECT_EQ(ReadFile(dir.File("en_et.wbt")), merged);
        EXPECT_EQ(IniFile(dir.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 6);
        EXPECT_EQ(ReadFile(dir.File("en_et.ini")).find("Merging"), std::string::npos);
        EXPECT_EQ(FilesIn(dir.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.lock"}));
        const auto sent = FilesIn(Incoming());
        EXPECT_EQ(sent.size(), std::string(moment) == "uploaded" ? 2u : 1u);
        for (const auto& name : sent) EXPECT_EQ(ReadFile((Incoming() / name).string()), kJournal);
    }
}

// SIGTERM (or Ctrl+C) during a download stops the tool at once: exit 3,
// nothing partial, nothing merged; the next run takes it up.
TEST_F(ExchangeServerTest, ToolSyncStopsCleanlyOnSigterm) {
    const std::string dict = work_.File("en_et.wbt");
    WriteFile(dict, "cat\tkass\r\n");
    WriteFile(work_.File("en_et.ini"), "[Global]\r\nDicver=4\r\n");
    WriteFile(work_.File("en_et.usr"), kJournal);
    WriteFile((Updates() / "en_et.5").string(), "dog\tkoer\r\n" + std::string(3000, '#') + "\r\n");
    int status = -1;
    {
        FtpServerProcess slow(root_.Path(), {"--trickle=3"});
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDOUT_FILENO);
            ::dup2(null, STDERR_FILENO);
            const std::string server = slow.Host();
            ::setenv("LC_ALL", "C", 1);  // the messages in English
            ::execl(VADREL_TOOL_PATH, VADREL_TOOL_PATH, "sync", dict.c_str(), "--server", server.c_str(), "--dir",
                    "/pub/updates", "--email", kEmail.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Waits until the download has begun.
        auto downloading = [&] {
            for (const auto& name : FilesIn(work_.Path()))
                if (name.rfind("en_et.5.part", 0) == 0) return true;
            return false;
        };
        for (int i = 0; i < 500 && !downloading(); ++i) ::usleep(20000);
        EXPECT_TRUE(downloading());
        ::kill(pid, SIGTERM);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(FilesIn(work_.Path()), (std::set<std::string>{"en_et.wbt", "en_et.ini", "en_et.lock"}));
    EXPECT_EQ(FilesIn(Incoming()).size(), 1u);
    EXPECT_EQ(IniFile(work_.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 4);

    FtpServerProcess server(root_.Path());
    const ToolRun again = RunSync("'" + dict + "' --server " + server.Host() + " --dir /pub/updates --email " + kEmail);
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(IniFile(work_.File("en_et.ini")).ReadInteger("Global", "Dicver", 0), 5);
}

// Progress goes to standard error only when it is a terminal.
TEST_F(ExchangeServerTest, ToolSyncShowsProgressOnATerminal) {
    const std::string dict = work_.File("en_et.wbt");
    WriteFile(dict, "cat\tkass\r\n");
    WriteFile(work_.File("en_et.ini"), "[Global]\r\nDicver=4\r\n");
    WriteFile(work_.File("en_et.usr"), kJournal);
    WriteFile((Updates() / "en_et.5").string(), "dog\tkoer\r\n");
    FtpServerProcess server(root_.Path());
    int master = -1, slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        const std::string host = server.Host();
        ::setenv("LC_ALL", "C", 1);  // the stages in English
        ::execl(VADREL_TOOL_PATH, VADREL_TOOL_PATH, "sync", dict.c_str(), "--server", host.c_str(), "--dir",
                "/pub/updates", "--email", kEmail.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(slave);
    std::string shown;
    char buf[512];
    for (;;) {
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0) shown.append(buf, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR) continue;
        else break;  // EIO once the tool has closed the terminal
    }
    ::close(master);
    int status = -1;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (const std::string& stage : {"\r\033[KConnecting to " + server.Host(), std::string("\r\033[KSending the journal"),
                                     std::string("\r\033[KLooking for updates"), std::string("\r\033[KFetching en_et.5")})
        EXPECT_NE(shown.find(stage), std::string::npos) << shown;
    // The line is cleared at the end.
    EXPECT_EQ(shown.substr(shown.size() - 4), "\r\033[K") << shown;

    // Not a terminal: nothing on standard error.
    WriteFile(work_.File("en_et.usr"), kJournal);
    const std::string quiet = "'" + std::string(VADREL_TOOL_PATH) + "' sync '" + dict + "' --server " + server.Host() +
                              " --dir /pub/updates --email " + kEmail + " 2>&1 >/dev/null";
    FILE* p = ::popen(quiet.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string err;
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) err.append(buf, n);
    EXPECT_EQ(::pclose(p), 0);
    EXPECT_EQ(err, "");
}

}  // namespace
