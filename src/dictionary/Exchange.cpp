/*
 * Trades changes with an FTP server and merges what came back into the dictionary. RunExchange
 * sends the journal, then fetches update files numbered upward from the caller's version; it
 * touches no MainState and reports through its result and the message callback. ApplyLocalUpdates
 * is the separate second half: it looks beside the current dictionary for the files numbered after
 * Dicver, so it finds the downloads only when they were put there under the dictionary's base
 * name. A failed connection ends the exchange, while later FTP failures become messages and the
 * run still goes on to Quit.
 */
#include "dictionary/Exchange.h"

#include <algorithm>
#include <exception>

#include "dictionary/FileIo.h"
#include "dictionary/IniFile.h"
#include "dictionary/Merge.h"
#include "dictionary/Paths.h"
#include "dictionary/Settings.h"

namespace vadrel {

namespace {

// The exchange's own messages (Windows-1252).
constexpr const char* kNoConnection = "Uuendus \xE4pardus - ei saa \xFChendust serveriga.";
// A \x escape swallows every hex digit after it. The letters that follow the escapes in these
// messages are not hex digits; one from a to f would need the literal split in two.
constexpr const char* kNotSent = "Uuendus \xE4pardus - ei saanud saata.";
constexpr const char* kNoListing = "Uuendusi ei leitud";
constexpr const char* kBroken = "\xDChendus katkes";
constexpr const char* kUpToDate = "Uuendusi pole. Teie s\xF5nastik on nii v\xE4rske kui olla saab!";

constexpr const char* kUploadDir = "/incoming";
constexpr const char* kAnonymous = "anonymous";

// An empty dir leaves the name relative instead of turning it into "/name" at the root.
std::string InDir(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

}  // namespace

ExchangeDefaults LoadExchangeDefaults(const std::string& settingsFile) {
    ExchangeDefaults d;
    if (settingsFile.empty() || !FileExists(settingsFile)) return d;
    const IniFile ini(settingsFile);
    // The built-in value goes in as the fallback, so a missing key leaves it in place.
    d.server = ini.ReadString("Update", "Server", d.server);
    d.directory = ini.ReadString("Update", "Directory", d.directory);
    return d;
}

int32_t DosDateTime(const std::tm& local) {
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2099) return 0;
    const uint32_t date = static_cast<uint32_t>((year - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
    // Seconds are halved to fit five bits, so 14:30:20 and 14:30:21 both give 28672 + 960 + 10 =
    // 29642.
    const uint32_t time = static_cast<uint32_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    // The date lands in the top half, so years from 2044 on set the sign bit.
    return static_cast<int32_t>(date * 65536u + time);
}

std::string MakeUploadName(const std::string& email, const std::string& baseName, std::time_t now) {
    std::string cleaned = email;
    for (char& c : cleaned) {
        // Digits, "@" and "/" are among the bytes replaced, so the address part cannot add a
        // folder to the remote name.
        const bool keep = c == '.' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!keep) c = '_';
    }
    std::tm local{};
    // A zeroed tm means the year 1900, for which DosDateTime returns 0, so the name then ends in
    // "0".
    if (::localtime_r(&now, &local) == nullptr) local = std::tm{};
    return baseName + "_" + cleaned + std::to_string(DosDateTime(local));
}

ExchangeResult RunExchange(FtpClient& ftp, const ExchangeRequest& req,
                           const std::function<void(const std::string&)>& message) {
    auto say = [&](const char* text) {
        if (message) message(text);
    };
    ExchangeResult r;
    r.version = req.version;

    try {
        ftp.Connect(req.server, kAnonymous, req.email);
    } catch (const std::exception&) {
        say(kNoConnection);
        return r;
    }
    r.connected = true;

    const std::string journal = InDir(req.workDir, req.baseName + ".usr");
    if (FileExists(journal)) {
        try {
            ftp.ChangeDir(kUploadDir);
            ftp.Upload(journal, MakeUploadName(req.email, req.baseName, std::time(nullptr)));
            // Upload throws on failure, so this line is reached only once the journal is on the
            // server; a failed upload leaves it for a later exchange.
            RemoveFile(journal);
            r.journalSent = true;
        } catch (const std::exception&) {
            say(kNotSent);
        }
    }

    std::vector<std::string> names;
    try {
        ftp.ChangeDir(req.directory);
        names = ftp.ListNames();
    } catch (const std::exception&) {
        say(kNoListing);
        // With no names the loop below stops at its first look.
        names.clear();
    }

    // Only the name built from the base name and the number is used, here
    // and for the local file; the server's listing is only looked through.
    for (;;) {
        // The next number would overflow int32_t.
        if (r.version == INT32_MAX) break;
        // Version 7 looks for "en_et.8", then "en_et.9". The first number not listed ends the run,
        // so a file after a gap is not fetched.
        const std::string want = req.baseName + "." + std::to_string(r.version + 1);
        const bool listed = std::any_of(names.begin(), names.end(),
                                        [&](const std::string& n) { return SameIgnoringCase(n, want); });
        if (!listed) break;
        try {
            ftp.Download(want, InDir(req.workDir, want));
        } catch (const std::exception&) {
            say(kBroken);
            break;
        }
        r.updated = true;
        // Raised only after Download has returned, so when a later file breaks off, version still
        // names the last one held whole.
        ++r.version;
    }

    if (!r.updated) say(kUpToDate);

    try {
        ftp.Quit();
    } catch (const std::exception&) {
        // The exchange is over; a lost goodbye changes nothing.
    }
    return r;
}

void ApplyLocalUpdates(MainState& s) {
    while (s.Dicver < INT32_MAX) {
        const std::string name = ChangeExt(s.CurrentFile, "." + std::to_string(s.Dicver + 1));
        if (!FileExists(name)) break;
        ImportFile(s, name);
        // The order guards against merging twice: if the run stops after the save but before the
        // delete, the leftover file's number is no longer Dicver + 1 and the next run passes it
        // by. If ImportFile throws, Dicver and the file stay as they were.
        ++s.Dicver;
        // The settings file learns of each merged file before it is deleted.
        SaveSettingsValues(s);
        RemoveFile(name);
    }
}

}  // namespace vadrel
