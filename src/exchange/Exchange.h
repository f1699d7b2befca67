// The update exchange with the dictionary's FTP server: the client interface
// it needs, sending the user's journal, fetching the numbered update files and
// merging them into the dictionary, with the settings that steer it and the
// notes that let a killed save be finished. The window's update dialog and
// the tool's sync both run it; the FTP client itself is in net/.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "dictionary/MainState.h"
#include "messages/MessageLanguage.h"

namespace vadrel {

// Any failure of an FTP operation. what() is the reason as the user should
// read it: the server's reply, or what the system said.
class FtpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The operation was stopped on request (Cancel, a signal) before it ended.
class FtpCancelled : public FtpError {
public:
    FtpCancelled() : FtpError(MsgCp1252("stopped on request")) {}
};

// Called often while an FTP operation runs (at least every tenth of a
// second, also while the network is silent) with the bytes of the current
// transfer so far and its size (0 when unknown); false stops the operation
// with FtpCancelled.
using FtpTick = std::function<bool(int64_t done, int64_t total)>;

// The operations the update exchange needs from an FTP client. Every
// failure throws FtpError.
class FtpClient {
public:
    virtual ~FtpClient() = default;
    // host may carry ":port"; port 21 otherwise.
    virtual void Connect(const std::string& host, const std::string& user, const std::string& password) = 0;
    // The directory the server put the login in; empty when unknown.
    virtual std::string StartDir() { return {}; }
    virtual void ChangeDir(const std::string& path) = 0;
    // 1 when the working directory holds remoteName, 0 when it does not, -1
    // when the server cannot tell.
    virtual int Exists(const std::string& /*remoteName*/) { return -1; }
    virtual void Upload(const std::string& localFile, const std::string& remoteName) = 0;
    virtual std::vector<std::string> ListNames() = 0;
    // Fails when localFile exists; never leaves a partial localFile.
    virtual void Download(const std::string& remoteName, const std::string& localFile) = 0;
    virtual void Quit() = 0;
    virtual void SetTick(FtpTick tick) { (void)tick; }
};

// The defaults of the update dialog's edits, and the largest update file
// that is fetched.
struct ExchangeDefaults {
    std::string server = "ftp.vadrel.org";
    std::string directory = "/pub/vadrel/updates";
    // The base name of the exchanged files: the journal NAME.usr sent, the
    // updates NAME.N fetched.
    std::string baseName = "en_et";
    int64_t maxUpdateBytes = int64_t{256} << 20;
    long maxUpdateSeconds = 6 * 3600;  // the longest one download may take
};

// The defaults, overridden by the keys "Server", "Directory", "BaseName",
// "MaxUpdateSize" (bytes) and "MaxUpdateSeconds" of the section "Update" of
// a dictionary settings file when it has them. The base name comes as it
// stands: BaseNameProblem says whether it may be used.
ExchangeDefaults LoadExchangeDefaults(const std::string& settingsFile);

// Why the "Dicver" of a settings file cannot say which update comes next
// (not a number, out of range, negative), or empty when it can or is not
// there. An exchange on such a number would fetch and merge updates again,
// or ones that do not exist: it must not start.
std::string DicverProblem(const std::string& settingsFile);

struct ExchangeRequest {
    std::string server;
    std::string directory;
    std::string email;  // in the dictionary's code page
    std::string baseName = "en_et";
    int32_t version = 0;        // Dicver
    std::string workDir = ".";  // where the journal and downloads live
    // The clock of the upload name, and the wait for its next two-second
    // step; the real clock when empty.
    std::function<std::time_t()> now;
    std::function<void()> waitForNextTick;
};

// What the exchange tells while it runs: what it is doing now, and the tick
// of the FTP client (whose false stops the exchange).
struct ExchangeWatch {
    std::function<void(const std::string& stage)> stage;
    FtpTick tick;
};

struct ExchangeResult {
    bool connected = false;      // logged in; false ends the exchange at once
    bool journalSent = false;    // uploaded and deleted locally
    bool journalFailed = false;  // a journal was there and is still here
    bool listingFailed = false;
    bool downloadFailed = false;
    bool cancelled = false;  // stopped on request; nothing after that ran
    bool updated = false;    // at least one update file is held
    int32_t version = 0;     // the number of the last update file held

    // Every step that was tried worked.
    bool AllDone() const { return connected && !journalFailed && !listingFailed && !downloadFailed && !cancelled; }
};

// The remote name of a sent journal: baseName "_", the address with every
// byte other than a letter, a digit or "." made "_", and the MS-DOS
// date-time of now.
std::string MakeUploadName(const std::string& email, const std::string& baseName, std::time_t now);
int32_t DosDateTime(const std::tm& local);

// Why text cannot go to the server as an e-mail address or a directory (a
// control character in it), or empty when it can. what names it in English,
// marked by MsgText; the reason is in the message language, Windows-1252,
// as are the other reasons here that the exchange's messages carry.
std::string UnsafeForServer(const std::string& text, const std::string& what);

// Why name cannot be the base name of exchanged files (it becomes part of
// remote and local file names: only letters, digits, "_", "-" and ".", not
// starting with "."), or empty when it can.
std::string BaseNameProblem(const std::string& name);

// An address typed as UTF-8 in the dictionary's code page (Windows-1252),
// so that each letter is one byte; text that is not UTF-8 comes back as it
// is, and a character the code page lacks becomes "?".
std::string Utf8AddressToCodePage(const std::string& text);

// Why update files of baseName fetched into workDir would never be merged
// into the dictionary at dictPath (another name, or another folder), or
// empty when they would.
std::string UpdatesMissTheDictionary(const std::string& dictPath, const std::string& baseName,
                                     const std::string& workDir);

// The exchange itself, with its messages shown through message: each is one
// of the exchange's fixed texts, followed for a failure by a line with the
// reason. The journal (baseName ".usr") and the fetched update files live in
// req.workDir; an update file that is already there counts as fetched.
ExchangeResult RunExchange(FtpClient& ftp, const ExchangeRequest& req,
                           const std::function<void(const std::string&)>& message, const ExchangeWatch& watch = {});

// Why the file at path cannot be an update, or empty when it can: a byte
// that no text line holds (a NUL or another control byte; TAB, CR, LF and
// byte 26 aside), or no line that gives an entry (a word, a TAB, its
// translation). Such a file is not merged at all.
std::string UpdateFileProblem(const std::string& path);

// Merges the numbered update files beside the dictionary that follow
// Dicver (or merged, when the list holds later ones already), in order;
// merged starts at the larger and counts each file merged, also
// when a later one fails (ImportFile's IoError goes on to the caller). A
// file that UpdateFileProblem refuses stops the merge before it with an
// IoError naming it; it stays in the folder.
// Dicver, the settings file and the update files stay as they are: the merge
// is only in memory until the dictionary is saved.
void ApplyLocalUpdates(MainState& s, int32_t& merged);

// After the dictionary holding the merge up to number merged has been
// saved: Dicver becomes merged in the state and the settings file, and the
// merged update files are deleted.
void CommitMergedUpdates(MainState& s, int32_t merged);

// For a save that the program cannot see through to the end itself (a
// process that may be killed): notes in the settings file, before the save,
// that the merge up to number merged is being saved into the dictionary
// (CurrentFile). The save of that dictionary seals the note, just before
// the new content takes the file's place, with that content's fingerprint
// (through BeforeDictionaryReplaced). CommitMergedUpdates clears the note.
//
// FinishNotedMerge finishes or drops a note that a killed process left:
// the merge counts as saved only when the dictionary holds exactly the
// content the note was sealed with; then Dicver rises and the merged files
// go. Anything else (a save that did not get that far, another writer's
// save since, a note of an older program) drops the note, and the updates
// stay to be merged again.
void NoteMergeBeingSaved(MainState& s, int32_t merged);
void FinishNotedMerge(MainState& s);
// The same for the dictionary at a path, by its settings file: for any
// writer about to change it, so that its save cannot hide a merge that
// a killed exchange did save.
void FinishNotedMergeOf(const std::string& dictionary);

// The exchange passes named moments ("uploaded", "fetched en_et.5",
// "merged 5", "noted", "sealed", "saved", "committed"): a hook installed here sees
// each of them. The programs install none; a test build of the tool uses
// one to kill itself at a moment of the test's choosing.
using ExchangeMomentHook = void (*)(const char* moment);
void SetExchangeMomentHook(ExchangeMomentHook hook);
void ExchangeMoment(const char* moment);

}  // namespace vadrel
