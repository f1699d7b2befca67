// The update exchange: sending the journal, fetching and merging updates.

#include "exchange/Exchange.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "dictionary/Entries.h"
#include "messages/ExchangeTexts.h"
#include "storage/FileIo.h"
#include "storage/IniFile.h"
#include "merge/Merge.h"
#include "messages/MessageLanguage.h"
#include "storage/Paths.h"
#include "storage/Settings.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

constexpr const char* kUploadDir = "/incoming";
constexpr const char* kAnonymous = "anonymous";

// How many two-second steps an upload waits for a free name before it gives
// up: only the same address sending again within these seconds takes one.
constexpr int kNameTries = 5;

std::string InDir(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}


void WaitForNextDosTick() {
    // The name's clock counts two-second steps; sleep into the next one.
    const std::time_t start = std::time(nullptr);
    const std::time_t next = start + 2 - (start % 2);
    while (std::time(nullptr) < next) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// A file left by a download that did not finish: NAME.N.partXXXXXX.
bool IsLeftoverDownload(const std::string& file, const std::string& baseName) {
    const std::string head = baseName + ".";
    if (file.size() <= head.size() || file.compare(0, head.size(), head) != 0) return false;
    std::size_t i = head.size();
    const std::size_t digits = i;
    while (i < file.size() && std::isdigit(static_cast<unsigned char>(file[i]))) ++i;
    if (i == digits) return false;
    return file.compare(i, 5, ".part") == 0 && file.size() == i + 5 + 6;
}

void RemoveLeftoverDownloads(const std::string& workDir, const std::string& baseName) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(workDir.empty() ? "." : workDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (IsLeftoverDownload(it->path().filename().string(), baseName)) {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

// Why a downloaded update is not whole, or empty when it is: its last line
// must end with a line end (a published update ends with CR LF), else the
// transfer may have stopped inside it.
std::string UpdateEndProblem(const std::string& path, const std::string& name) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};  // nothing came to check
        throw IoError::FromErrno(path, errno);
    }
    if (st.st_size == 0) return {};
    std::ifstream in(path, std::ios::binary);
    char last = 0;
    if (!in.seekg(st.st_size - 1) || !in.get(last)) throw IoError(path, Msg("could not be read"));
    if (last == '\r' || last == '\n') return {};
    return MsgCp1252("%1 does not end with a line end, so its last line may be cut", name);
}

std::string Absolute(const std::string& startDir, const std::string& dir) {
    if (dir.empty() || dir.front() == '/' || startDir.empty()) return dir;
    return InDir(startDir, dir);
}

constexpr const char* kNoteSection = "Update";
constexpr const char* kNoteKey = "Merging";

// ".N" (built in two steps: GCC 12 warns wrongly about "." + to_string).
std::string UpdateExt(int32_t n) {
    std::string ext = ".";
    ext += std::to_string(n);
    return ext;
}

void DeleteMergedFiles(const MainState& s, int32_t from, int32_t to) {
    for (int32_t n = from + 1; n <= to && n > from; ++n) {
        const std::string name = ChangeExt(s.CurrentFile, UpdateExt(n));
        if (FileExists(name)) RemoveFile(name);
    }
}

// Takes the note out of the settings file, and its section when nothing
// else is in it; the file keeps its encoding and every other line.
void ClearNote(const std::string& settingsFile) {
    if (settingsFile.empty() || !FileExists(settingsFile)) return;
    IniFile ini(settingsFile);
    if (ini.RemoveKey(kNoteSection, kNoteKey)) ini.UpdateFile();
}

// The note: "v2 FROM TO CONTENT", the merge of the updates after FROM up to
// TO being saved, CONTENT the fingerprint (FileFingerprint) of the
// dictionary that holds it, or "-" while the save has not yet got as far as
// knowing it. The leading word keeps an older program, which read
// "FROM TO STAMP" and took any change of the file for the save, from reading
// it at all: it drops the note, and merges again.
constexpr const char* kNoteFormat = "v2";

struct Note {
    bool current = false;  // in this format; an older note tells nothing certain
    long long from = -1, to = -1;
    std::string content;
};

Note ParseNote(const std::string& text) {
    Note n;
    std::istringstream in(text);
    std::string head;
    if (!(in >> head)) return n;
    if (head == kNoteFormat) {
        n.current = static_cast<bool>(in >> n.from >> n.to >> n.content);
    } else {
        // "FROM TO STAMP": only its numbers count.
        std::istringstream old(text);
        if (!(old >> n.from >> n.to)) n.from = n.to = -1;
    }
    if (n.from < 0 || n.to <= n.from || n.to > INT32_MAX) return Note{};
    return n;
}

void WriteNote(const std::string& settingsFile, int32_t from, int32_t to, const std::string& content) {
    IniFile ini(settingsFile);
    ini.WriteString(kNoteSection, kNoteKey,
                    std::string(kNoteFormat) + " " + std::to_string(from) + " " + std::to_string(to) + " " + content);
    ini.UpdateFile();
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

}  // namespace

ExchangeDefaults LoadExchangeDefaults(const std::string& settingsFile) {
    ExchangeDefaults d;
    if (settingsFile.empty() || !FileExists(settingsFile)) return d;
    const IniFile ini(settingsFile);
    d.server = ini.ReadString("Update", "Server", d.server);
    d.directory = ini.ReadString("Update", "Directory", d.directory);
    d.baseName = ini.ReadString("Update", "BaseName", d.baseName);
    const std::string max = ini.ReadString("Update", "MaxUpdateSize", "");
    if (!max.empty()) {
        char* end = nullptr;
        const long long v = std::strtoll(max.c_str(), &end, 10);
        if (end != nullptr && *end == '\0' && v > 0) d.maxUpdateBytes = v;
    }
    const std::string seconds = ini.ReadString("Update", "MaxUpdateSeconds", "");
    if (!seconds.empty()) {
        char* end = nullptr;
        const long long v = std::strtoll(seconds.c_str(), &end, 10);
        if (end != nullptr && *end == '\0' && v > 0 && v <= 30L * 24 * 3600) d.maxUpdateSeconds = static_cast<long>(v);
    }
    return d;
}

std::string DicverProblem(const std::string& settingsFile) {
    if (settingsFile.empty() || !FileExists(settingsFile)) return {};
    const IniFile ini(settingsFile);
    if (!ini.ValueExists("Global", "Dicver")) return {};
    const std::string text = ini.ReadString("Global", "Dicver", "");
    int32_t value = 0;
    if (!ParseIniInteger(text, value) || value < 0) {
        // A control byte (byte 26, NUL) would not show: it is written as \xNN.
        std::string shown;
        for (const char c : text) {
            const auto b = static_cast<unsigned char>(c);
            if (b < 32 || b == 127) {
                char code[8];
                std::snprintf(code, sizeof code, "\\x%02x", b);
                shown += code;
            } else {
                shown += c;
            }
        }
        return MsgCp1252("%1: the update number \"Dicver=%2\" is not a whole number from 0 to 2147483647; put the "
                         "number of the last merged update there",
                         settingsFile, shown);
    }
    return {};
}

int32_t DosDateTime(const std::tm& local) {
    const int year = local.tm_year + 1900;
    if (year < 1980 || year > 2099) return 0;
    const uint32_t date = static_cast<uint32_t>((year - 1980) * 512 + (local.tm_mon + 1) * 32 + local.tm_mday);
    const uint32_t time = static_cast<uint32_t>(local.tm_hour * 2048 + local.tm_min * 32 + local.tm_sec / 2);
    // The date lands in the top half, so years from 2044 on set the sign bit.
    return static_cast<int32_t>(date * 65536u + time);
}

std::string MakeUploadName(const std::string& email, const std::string& baseName, std::time_t now) {
    std::string cleaned = email;
    for (char& c : cleaned) {
        // Digits stay, so that user1 and user2 send journals of other names.
        const bool keep = c == '.' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!keep) c = '_';
    }
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) local = std::tm{};
    return baseName + "_" + cleaned + std::to_string(DosDateTime(local));
}

std::string UnsafeForServer(const std::string& text, const std::string& what) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c == 127) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", c);
            return MsgCp1252("the %1 holds a control character (byte %2 at position %3)",
                             TranslatedCp1252(what.c_str()), code, i + 1);
        }
    }
    return {};
}

std::string BaseNameProblem(const std::string& name) {
    constexpr std::size_t kLongest = 64;
    if (name.empty()) return MsgCp1252("the base name is empty");
    if (name.size() > kLongest) return MsgCp1252("the base name is longer than %1 characters", kLongest);
    if (name.front() == '.') return MsgCp1252("the base name \"%1\" starts with \".\"", name);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool fits = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '-' || c == '.';
        if (!fits) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
            return MsgCp1252(
                "the base name holds byte %1 at position %2; only letters, digits, \"_\", \"-\" and \".\" "
                "may make it",
                code, i + 1);
        }
    }
    return {};
}

std::string Utf8AddressToCodePage(const std::string& text) {
    // Text that is not UTF-8 is taken to be in the code page already.
    const bool wide = std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    return wide && IsUtf8(text) ? Utf8ToCp1252(text) : text;
}

std::string UpdatesMissTheDictionary(const std::string& dictPath, const std::string& baseName,
                                     const std::string& workDir) {
    namespace fs = std::filesystem;
    const fs::path dict(dictPath);
    const std::string stem = dict.stem().string();
    if (stem != baseName)
        return MsgCp1252("the update files %1.N are merged only into a dictionary named %1.wb or %1.wbt, not %2",
                         baseName, dict.filename().string());
    std::error_code ec;
    const fs::path dictDir = dict.parent_path().empty() ? fs::path(".") : dict.parent_path();
    const fs::path work = workDir.empty() ? fs::path(".") : fs::path(workDir);
    if (!fs::equivalent(dictDir, work, ec) && !ec)
        return MsgCp1252("the update files are fetched into %1, but the dictionary lies in %2", work.string(),
                         dictDir.string());
    return {};
}

ExchangeResult RunExchange(FtpClient& ftp, const ExchangeRequest& req,
                           const std::function<void(const std::string&)>& message, const ExchangeWatch& watch) {
    auto say = [&](const char* text, const std::string& reason = {}) {
        if (message) message(reason.empty() ? std::string(text) : std::string(text) + "\n" + reason);
    };
    auto stage = [&](const std::string& what) {
        if (watch.stage) watch.stage(what);
    };
    ExchangeResult r;
    r.version = req.version;

    // Nothing the user typed may reach the server as a command of its own.
    for (const auto& [text, what] :
         {std::pair{req.email, MsgText("e-mail address")}, std::pair{req.directory, MsgText("directory")}}) {
        if (const std::string why = UnsafeForServer(text, what); !why.empty()) {
            say(kExchangeNoConnection, why);
            return r;
        }
    }

    // The base name becomes part of remote and local file names.
    if (const std::string why = BaseNameProblem(req.baseName); !why.empty()) {
        say(kExchangeNoConnection, why);
        return r;
    }

    // What an interrupted run left behind: a partial download is worth
    // nothing, a complete one is used below.
    RemoveLeftoverDownloads(req.workDir, req.baseName);

    struct TickScope {
        FtpClient& ftp;
        TickScope(FtpClient& f, const FtpTick& t) : ftp(f) { ftp.SetTick(t); }
        ~TickScope() { ftp.SetTick({}); }
    } tickScope(ftp, watch.tick);

    auto quit = [&] {
        try {
            ftp.Quit();
        } catch (const std::exception&) {
            // The exchange is over; a lost goodbye changes nothing.
        }
    };

    stage(MsgCp1252("Connecting to %1", req.server));
    try {
        ftp.Connect(req.server, kAnonymous, req.email);
    } catch (const FtpCancelled&) {
        r.cancelled = true;
        return r;
    } catch (const std::exception& e) {
        say(kExchangeNoConnection, e.what());
        return r;
    }
    r.connected = true;
    const std::string startDir = ftp.StartDir();

    try {
        const std::string journal = InDir(req.workDir, req.baseName + ".usr");
        if (FileExists(journal)) {
            stage(MsgCp1252("Sending the journal"));
            try {
                ftp.ChangeDir(kUploadDir);
                const auto now = req.now ? req.now : [] { return std::time(nullptr); };
                std::string name = MakeUploadName(req.email, req.baseName, now());
                // A name taken by an earlier journal is never written over:
                // wait for the clock's next step and build it again.
                for (int tries = 1;; ++tries) {
                    int taken = ftp.Exists(name);
                    if (taken < 0) {
                        try {
                            const auto names = ftp.ListNames();
                            taken = std::find(names.begin(), names.end(), name) != names.end() ? 1 : 0;
                        } catch (const FtpCancelled&) {
                            throw;
                        } catch (const FtpError&) {
                            // A write-only upload directory: nothing more to learn.
                        }
                    }
                    if (taken != 1) break;
                    if (tries == kNameTries) throw FtpError(MsgCp1252("the server already holds %1", name));
                    if (req.waitForNextTick)
                        req.waitForNextTick();
                    else
                        WaitForNextDosTick();
                    name = MakeUploadName(req.email, req.baseName, now());
                }
                ftp.Upload(journal, name);
                ExchangeMoment("uploaded");
                RemoveFile(journal);
                r.journalSent = true;
            } catch (const FtpCancelled&) {
                throw;
            } catch (const std::exception& e) {
                r.journalFailed = true;
                say(kExchangeNotSent, e.what());
            }
        }

        std::vector<std::string> names;
        stage(MsgCp1252("Looking for updates"));
        try {
            // Without the login directory a relative one has nothing to start
            // from: after the upload it would be looked for under /incoming.
            if (startDir.empty() && !req.directory.empty() && req.directory.front() != '/')
                throw FtpError(
                    MsgCp1252("the server did not tell its login directory (PWD), so the relative "
                              "directory %1 cannot be found; give it from the top, starting with /",
                              req.directory));
            ftp.ChangeDir(Absolute(startDir, req.directory));
            names = ftp.ListNames();
        } catch (const FtpCancelled&) {
            throw;
        } catch (const std::exception& e) {
            r.listingFailed = true;
            say(kExchangeNoListing, e.what());
            names.clear();
        }

        // Only the name built from the base name and the number is used, here
        // and for the local file; the server's listing is only looked through.
        // A file of that name here is complete (downloads are renamed into
        // place only when whole) and counts as fetched.
        for (;;) {
            if (r.version == INT32_MAX) break;
            const std::string want = req.baseName + "." + std::to_string(r.version + 1);
            const std::string local = InDir(req.workDir, want);
            if (!FileExists(local)) {
                const bool listed = std::any_of(names.begin(), names.end(),
                                                [&](const std::string& n) { return SameIgnoringCase(n, want); });
                if (!listed) break;
                stage(MsgCp1252("Fetching %1", want));
                try {
                    ftp.Download(want, local);
                    if (const std::string why = UpdateEndProblem(local, want); !why.empty()) {
                        RemoveFile(local);
                        throw FtpError(why);
                    }
                } catch (const FtpCancelled&) {
                    throw;
                } catch (const std::exception& e) {
                    r.downloadFailed = true;
                    say(kExchangeBroken, e.what());
                    break;
                }
                ExchangeMoment(("fetched " + want).c_str());
            }
            r.updated = true;
            ++r.version;
        }
    } catch (const FtpCancelled&) {
        // Stopped where it stood: what is whole stays, nothing else is shown.
        r.cancelled = true;
        quit();
        return r;
    }

    // The closing word only when it is true: after a missing listing or a
    // broken download nobody knows whether the dictionary is up to date.
    if (!r.updated && !r.listingFailed && !r.downloadFailed) say(kExchangeUpToDate);
    quit();
    return r;
}

namespace {
std::atomic<ExchangeMomentHook> momentHook{nullptr};
}  // namespace

void SetExchangeMomentHook(ExchangeMomentHook hook) { momentHook.store(hook); }

void ExchangeMoment(const char* moment) {
    if (const ExchangeMomentHook hook = momentHook.load()) hook(moment);
}

std::string UpdateFileProblem(const std::string& path) {
    {
        InputFile file(path);
        std::string block(std::size_t{1} << 16, '\0');
        long long offset = 0;
        for (std::size_t got; (got = file.Read(block.data(), block.size())) > 0;
             offset += static_cast<long long>(got)) {
            const std::string_view bytes(block.data(), got);
            // Byte 26 ends the text where it stands; every other is refused.
            std::size_t from = 0;
            for (;;) {
                const std::size_t hit = FindControlByte(bytes.substr(from), true);
                if (hit == std::string_view::npos) break;
                const std::size_t at = from + hit;
                const auto c = static_cast<unsigned char>(bytes[at]);
                if (c != 26) {
                    char code[8];
                    std::snprintf(code, sizeof code, "0x%02X", c);
                    return Msg("holds byte %1 at offset %2, which no line of text holds", code,
                               offset + static_cast<long long>(at));
                }
                from = at + 1;
            }
        }
    }
    LineReader reader(path);
    std::string_view line;
    while (reader.Next(line)) {
        const std::string_view text = TrimControl(line);
        if (text.empty() || text.front() == '#') continue;
        const auto tab = text.find('\t');
        if (tab != std::string_view::npos && tab > 0) return {};
    }
    return Msg("holds no line with a word, a TAB and its translation");
}

void ApplyLocalUpdates(MainState& s, int32_t& merged) {
    // Files merged into the list already, but not saved yet, are not merged twice.
    merged = std::max(merged, s.Dicver);
    while (merged < INT32_MAX) {
        const std::string name = ChangeExt(s.CurrentFile, UpdateExt(merged + 1));
        if (!FileExists(name)) break;
        // A file that is no update is not merged at all, nor any after it.
        if (const std::string why = UpdateFileProblem(name); !why.empty())
            throw IoError(name, Msg("refused as an update: it %1; nothing of it was merged, and it stays in the folder "
                                    "(remove it to have it fetched again)",
                                    why));
        ImportFile(s, name);
        ++merged;
        ExchangeMoment(("merged " + std::to_string(merged)).c_str());
    }
}

void CommitMergedUpdates(MainState& s, int32_t merged) {
    s.BeforeDictionaryReplaced = nullptr;
    const int32_t before = s.Dicver;
    if (merged <= before) {
        ClearNote(s.SettingsFile);
        return;
    }
    s.Dicver = merged;
    // Only Dicver changes (the note stays until the files are gone, so that
    // a run killed among the deletions has them deleted by the next); a new
    // settings file gets its usual sections.
    if (FileExists(s.SettingsFile)) {
        IniFile ini(s.SettingsFile);
        ini.WriteInteger("Global", "Dicver", s.Dicver);
        ini.UpdateFile();
    } else {
        SaveSettingsValues(s);
    }
    ExchangeMoment("committed");
    DeleteMergedFiles(s, before, merged);
    ClearNote(s.SettingsFile);
}

void NoteMergeBeingSaved(MainState& s, int32_t merged) {
    // A new settings file gets its usual sections first, the note after them.
    if (!FileExists(s.SettingsFile)) SaveSettingsValues(s);
    const int32_t from = s.Dicver;
    const std::string settings = s.SettingsFile, dictionary = s.CurrentFile;
    WriteNote(settings, from, merged, "-");
    // The save seals the note with the content it is about to put in place:
    // only a dictionary with that very content holds the merge.
    s.BeforeDictionaryReplaced = [settings, dictionary, from, merged](const std::string& path,
                                                                       const std::string& content) {
        // Only this note, unsealed as it was left: one another run has
        // dropped or sealed since is not this save's.
        if (!SameFile(path, dictionary) || !FileExists(settings)) return;
        const Note now = ParseNote(IniFile(settings).ReadString(kNoteSection, kNoteKey, ""));
        if (!now.current || now.from != from || now.to != merged || now.content != "-") return;
        WriteNote(settings, from, merged, content);
        ExchangeMoment("sealed");
    };
    ExchangeMoment("noted");
}

void FinishNotedMerge(MainState& s) {
    s.BeforeDictionaryReplaced = nullptr;
    if (s.SettingsFile.empty() || !FileExists(s.SettingsFile)) return;
    const std::string text = IniFile(s.SettingsFile).ReadString(kNoteSection, kNoteKey, "");
    if (text.empty()) return;
    const Note note = ParseNote(text);
    if (note.to > 0 && s.Dicver >= note.to) {
        // Dicver was raised, which follows the save: the files perhaps not
        // all deleted yet.
        DeleteMergedFiles(s, static_cast<int32_t>(note.from), static_cast<int32_t>(note.to));
    } else if (note.current && s.Dicver == note.from && note.content != "-" &&
               FileFingerprint(s.CurrentFile) == note.content) {
        // The dictionary holds exactly what the exchange's save wrote: the
        // save went through and only the commit after it was missed. Any
        // other content (a save that did not get there, another writer's
        // since) holds no proof of the merge, which is then made again.
        CommitMergedUpdates(s, static_cast<int32_t>(note.to));
        return;
    }
    ClearNote(s.SettingsFile);
}

void FinishNotedMergeOf(const std::string& dictionary) {
    const std::string settings = ChangeExt(dictionary, ".ini");
    if (!FileExists(settings) || !DicverProblem(settings).empty()) return;
    if (!IniFile(settings).ValueExists(kNoteSection, kNoteKey)) return;
    MainState s;
    s.CurrentFile = dictionary;
    s.SettingsFile = settings;
    LoadSettingsValues(s);
    FinishNotedMerge(s);
}

}  // namespace vadrel
