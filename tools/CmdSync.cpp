// vadrel-tool sync: the update exchange run from the command line.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Commands.h"
#include "ToolCommon.h"
#include "exchange/Exchange.h"
#include "storage/FileIo.h"
#include "storage/IoError.h"
#include "messages/MessageLanguage.h"
#include "storage/Paths.h"
#include "storage/Settings.h"
#include "text/TextEncoding.h"
#include "net/CurlFtpClient.h"

namespace vadrel::tool {

namespace {

// The exchange ran but a step of it failed.
constexpr int kStepFailed = 3;

const char* const kUsageText = MsgText(
    "vadrel-tool sync DICT --email ADDRESS [--server HOST[:PORT]] [--dir DIR] [--base NAME]\n"
    "Runs the update exchange without a window, for scheduled use. The journal\n"
    "NAME.usr in DICT's folder is sent to /incoming on the server and deleted;\n"
    "the numbered update files NAME.N that follow DICT's Dicver are fetched into\n"
    "DICT's folder and merged into DICT in order. Only once DICT has been saved\n"
    "does Dicver rise in the settings file (DICT with .ini) and are the merged\n"
    "files deleted; an update file already in the folder counts as fetched, so a\n"
    "run that was stopped or failed to save is taken up by the next one. DICT\n"
    "must be NAME.wb or NAME.wbt. An update file that holds a NUL or another\n"
    "control byte (TAB, CR, LF and byte 26 aside), or no line with a word, a TAB\n"
    "and a translation, is refused before anything of it is merged: the updates\n"
    "before it are merged, it stays in the folder, and the run exits with 1.\n"
    "  --email ADDRESS       your e-mail address: the anonymous login's password\n"
    "  --server HOST[:PORT]  the FTP server (port 21 when none is given)\n"
    "  --dir DIR             the server's update directory (a relative one starts\n"
    "                        at the directory the login puts you in)\n"
    "  --base NAME           base name of the exchanged files (letters, digits,\n"
    "                        _ - and ., not starting with .)\n"
    "Without --server, --dir or --base the keys Server, Directory and BaseName\n"
    "of the section [Update] of the settings file are used, else the program's\n"
    "defaults (BaseName en_et);\n"
    "MaxUpdateSize there caps the size of one update file (bytes, default 256 MB).\n"
    "A transfer slower than 100 bytes a second for 60 seconds is given up.\n"
    "Each message of the exchange is printed on standard output, followed for a\n"
    "failure by a line with the reason (the server's reply or the system's), then\n"
    "a summary. When standard error is a terminal, what the exchange is doing\n"
    "(connecting, sending the journal, fetching NAME.N with the bytes so far) is\n"
    "shown there on one changing line. Ctrl+C or SIGTERM stops the exchange at\n"
    "once: nothing partial is left, nothing is merged, and the next run goes on.\n"
    "Exit status: 0 every step done; 3 the exchange ran but a step failed (the\n"
    "journal not sent, no listing, a download broken) or it was stopped; 1 no\n"
    "connection, or a file could not be read or saved; 2 bad usage.");

// A message of the exchange (Windows-1252, as the window shows it) in the
// terminal's encoding and the current language.
void PrintLine(const std::string& text) {
    WriteOut(ExchangeMessageForTerminal(text));
    WriteOut("\n");
}

// A summary line of the tool's own, made for the terminal already.
void PrintSummary(const std::string& text) {
    WriteOut(text);
    WriteOut("\n");
}

std::string FolderOf(const std::string& path) {
    const std::string dir = std::filesystem::path(path).parent_path().string();
    return dir.empty() ? "." : dir;
}

volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int sig) { g_stopSignal = sig; }

// SIGINT and SIGTERM only ask the exchange to stop while it runs, so that it
// ends where it stands and leaves nothing partial behind.
class StopSignals {
public:
    StopSignals() {
        g_stopSignal = 0;
        struct sigaction sa {};
        sa.sa_handler = OnStopSignal;
        sigemptyset(&sa.sa_mask);
        ::sigaction(SIGINT, &sa, &oldInt_);
        ::sigaction(SIGTERM, &sa, &oldTerm_);
    }
    ~StopSignals() {
        ::sigaction(SIGINT, &oldInt_, nullptr);
        ::sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {
    }, oldTerm_{};
};

// One changing line on standard error, when it is a terminal.
class ProgressLine {
public:
    ProgressLine() : on_(::isatty(STDERR_FILENO) == 1) {}
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    void Stage(const std::string& what) {
        stage_ = what;
        Show(what);
    }
    void Bytes(int64_t done, int64_t total) {
        if (!on_ || done <= 0 || done == shownBytes_) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - shownAt_ < std::chrono::milliseconds(200)) return;
        shownAt_ = now;
        shownBytes_ = done;
        Show(total > 0 ? ToolMsg("%1: %2 of %3 bytes", stage_, done, total) : ToolMsg("%1: %2 bytes", stage_, done));
    }
    void Clear() {
        if (on_ && shown_) std::fputs("\r\033[K", stderr);
        shown_ = false;
    }

private:
    void Show(const std::string& line) {
        if (!on_) return;
        std::fprintf(stderr, "\r\033[K%s", line.c_str());
        std::fflush(stderr);
        shown_ = true;
    }
    bool on_;
    bool shown_ = false;
    std::string stage_;
    int64_t shownBytes_ = -1;
    std::chrono::steady_clock::time_point shownAt_{};
};

}  // namespace

int RunSync(const Args& args) {
    return RunGuarded("sync", kUsageText, args, [&] {
        const ParsedArgs p = ParseArgs(args, {"--server", "--dir", "--email", "--base"});
        RequireOperands(p, 1, 1);
        if (!p.Has("--email")) throw UsageError{Msg("--email ADDRESS is required")};
        const std::string dict = p.positional[0];
        // The base name is --base, else the key BaseName of the settings
        // file's [Update], else en_et; it becomes part of file names on
        // both sides, so it is checked before anything is read or sent.
        std::string base;
        if (p.Has("--base")) {
            base = p.Value("--base");
            if (const std::string why = BaseNameProblem(base); !why.empty())
                throw UsageError{"--base: " + Cp1252ToUtf8(why)};
        } else {
            const std::string settings = ChangeExt(dict, ".ini");
            base = LoadExchangeDefaults(settings).baseName;
            if (const std::string why = BaseNameProblem(base); !why.empty()) {
                PrintSummary(ToolMsg("sync: %1: [Update] BaseName: %2; nothing exchanged", ForTerminal(settings),
                                     ForTerminal(why)));
                return kFileError;
            }
        }
        // The upload name has one "_" per character of the address, as the
        // dictionary's code page counts them.
        const std::string email = Utf8AddressToCodePage(p.Value("--email"));
        if (const std::string why = UnsafeForServer(email, MsgText("e-mail address")); !why.empty())
            throw UsageError{Cp1252ToUtf8(why)};
        if (p.Has("--dir"))
            if (const std::string why = UnsafeForServer(p.Value("--dir"), MsgText("directory")); !why.empty())
                throw UsageError{Cp1252ToUtf8(why)};
        if (const std::string why = UpdatesMissTheDictionary(dict, base, FolderOf(dict)); !why.empty())
            throw UsageError{Msg("%1; nothing was exchanged", Cp1252ToUtf8(why))};

        // The dictionary, its settings and its journal are this run's until
        // it ends: another writer waits, and so does a second sync.
        const DictionaryLock lock = LockForChange(dict, "sync");
        MainState s;
        s.ShowMessage = PrintLine;
        LoadDictionary(s, dict);
        s.SettingsFile = ChangeExt(dict, ".ini");
        // Nothing is fetched on an update number that says nothing.
        if (const std::string why = DicverProblem(s.SettingsFile); !why.empty()) {
            PrintSummary(ToolMsg("sync: %1; nothing exchanged", ForTerminal(why)));
            return kFileError;
        }
        if (FileExists(s.SettingsFile)) LoadSettingsValues(s);
        // A run killed between saving the dictionary and raising Dicver.
        FinishNotedMerge(s);
        const ExchangeDefaults defaults = LoadExchangeDefaults(s.SettingsFile);

        ExchangeRequest req;
        req.server = p.Value("--server", defaults.server);
        req.directory = p.Value("--dir", defaults.directory);
        req.email = email;
        req.baseName = base;
        req.version = s.Dicver;
        req.workDir = FolderOf(dict);

        CurlFtpClient::Timeouts limits;
        limits.maxFileBytes = defaults.maxUpdateBytes;
        limits.maxTransferSeconds = defaults.maxUpdateSeconds;
        CurlFtpClient ftp(limits);
        ExchangeResult r;
        {
            StopSignals stopSignals;
            ProgressLine progress;
            ExchangeWatch watch;
            watch.stage = [&](const std::string& what) { progress.Stage(ForTerminal(what)); };
            watch.tick = [&](int64_t done, int64_t total) {
                progress.Bytes(done, total);
                return g_stopSignal == 0;
            };
            r = RunExchange(
                ftp, req,
                [&](const std::string& m) {
                    progress.Clear();
                    PrintLine(m);
                },
                watch);
        }
        if (r.cancelled && !r.connected) {
            PrintSummary(ToolMsg("sync: stopped while connecting; nothing exchanged"));
            return kStepFailed;
        }
        if (!r.connected) {
            PrintSummary(ToolMsg("sync: no connection to %1; nothing exchanged", ForTerminal(req.server)));
            return kFileError;
        }
        const std::string sent = r.journalSent     ? ToolMsg("journal sent")
                                 : r.journalFailed ? ToolMsg("journal not sent")
                                                   : ToolMsg("no journal to send");
        const std::string fetched = ToolMsg("%1 update file(s) held", r.version - req.version);
        if (r.cancelled) {
            PrintSummary(ToolMsg("sync: stopped; %1; %2, merged by the next run", sent, fetched));
            return kStepFailed;
        }

        const int32_t before = s.Dicver;
        int32_t merged = before;
        // Saves what was merged and only then counts it as merged.
        auto saveAndCommit = [&] {
            if (merged == before) return;
            NoteMergeBeingSaved(s, merged);
            try {
                SaveDictionary(s, dict);
            } catch (...) {
                // Drops the note, unless the dictionary holds the content it
                // was sealed with (a copy in place that failed and was
                // finished from its image): then the merge is committed.
                try {
                    FinishNotedMerge(s);
                } catch (const std::exception&) {
                    // The note stays for the next run; the save's own failure is the one to tell.
                }
                throw;
            }
            ExchangeMoment("saved");
            CommitMergedUpdates(s, merged);
        };
        if (r.updated) {
            try {
                ApplyLocalUpdates(s, merged);
            } catch (const IoError&) {
                saveAndCommit();
                throw;
            }
        }
        saveAndCommit();
        const bool saved = merged != before;
        const bool refused = ReportMergeRefusals(s, "sync");

        PrintSummary(ToolMsg("sync: %1; %2, %3 merged; Dicver %4 -> %5; %6", sent, fetched, s.Dicver - before, before,
                             s.Dicver,
                             saved ? ToolMsg("%1 saved", ForTerminal(dict)) : ToolMsg("dictionary unchanged")));
        return r.AllDone() && !refused ? kOk : kStepFailed;
    });
}

}  // namespace vadrel::tool
