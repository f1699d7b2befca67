// The program's own files in the user's configuration folder: where they
// lie, and the word lists and the list of recent dictionaries they hold.
//
// A word list file reads
//     vadrel word list 1
//     dictionary=/home/user/words.wb
//     place=12
// followed by one word a line, oldest first; the recent dictionaries' file
// reads "vadrel recent dictionaries 1" and one path a line, newest first.

#include "storage/UserFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>

#include "storage/FileIo.h"
#include "storage/IoError.h"
#include "text/Numbers.h"
#include "text/TextEncoding.h"

namespace vadrel {

namespace {

// Keeps small line-by-line text files below the user's configuration folder. The writers put a
// heading first, leave out entries that Storable refuses, and go through WriteInFolder, which
// makes the folder before it replaces the file. The readers take their lines from ReadLines and
// check the heading, so an unreadable or foreign file ends as an empty result instead of an
// exception. The folder is worked out from the environment at each call, and nothing is remembered
// between calls.
constexpr std::string_view kWordListHeading = "vadrel word list 1";
constexpr std::string_view kRecentHeading = "vadrel recent dictionaries 1";

std::string Environment(const char* name) {
    // getenv gives null for an unset variable, which a std::string must not be built from; unset
    // and empty thus look the same to the callers.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The file's lines without their line ends; false when it cannot be read.
bool ReadLines(const std::string& file, std::vector<std::string>& lines) {
    std::string bytes;
    try {
        if (file.empty() || !ReadWholeFile(file, bytes)) return false;
    } catch (const IoError&) {
        return false;
    }
    lines.clear();
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t end = bytes.find('\n', at);
        // A last line without a line end still counts, while a closing line end adds no empty
        // line: "a\nb" and "a\nb\n" both give a and b.
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        at = end + 1;
    }
    return true;
}

// A word or path a line of these files can hold.
bool Storable(const std::string& text) {
    // The cast matters where char is signed: the bytes of a letter such as "õ" would be negative
    // there and pass for control characters.
    return !text.empty() && IsUtf8(text) &&
           std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

void WriteInFolder(const std::string& file, const std::string& bytes) {
    const auto slash = file.rfind('/');
    // A bare name or a file directly under "/" has no folder to make.
    if (slash != std::string::npos && slash > 0) MakeFolders(file.substr(0, slash));
    WriteFileAtomically(file, bytes);
}

std::string Hex(uint64_t value) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out(16, '0');
    // Filled from the right, four bits a digit, always to 16 digits: 255 gives fourteen zeros and
    // "ff".
    for (int k = 15; k >= 0; --k, value >>= 4) out[static_cast<std::size_t>(k)] = kDigits[value & 15];
    return out;
}

}  // namespace

std::string UserConfigFolder() {
    const std::string xdg = Environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over, as it would mean another folder for each working
    // directory.
    if (!xdg.empty() && xdg.front() == '/') return xdg + "/vadrel";
    const std::string home = Environment("HOME");
    if (!home.empty()) return home + "/.config/vadrel";
    return {};
}

void MakeFolders(const std::string& folder) {
    // Makes each leading part in turn, "/a" and then "/a/b" for "/a/b". Starting at 1 keeps the
    // leading slash from giving an empty part.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at < folder.size() && folder[at] != '/') continue;
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) == 0 || errno == EEXIST) continue;
        throw IoError::FromErrno(part, errno);
    }
    struct stat st {};
    // EEXIST above is also what mkdir says of a plain file in the way, so the end result is
    // checked to be a folder. An empty name fails here too.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) throw IoError(folder, "not a folder");
}

std::string DictionaryListFile(const std::string& kind, const std::string& dictionary) {
    const std::string config = UserConfigFolder();
    if (config.empty()) return {};
    // FNV-1a over the whole path.
    uint64_t hash = 1469598103934665603ull;
    for (const char c : dictionary) {
        // Unsigned, so that a byte above 127 is not sign-extended and the number stays the same on
        // every platform.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    const auto slash = dictionary.rfind('/');
    const std::string name = slash == std::string::npos ? dictionary : dictionary.substr(slash + 1);
    // Lists already saved are found by this name alone; a change to the hash or the layout would
    // leave them behind unread.
    return config + "/" + kind + "/" + name + "-" + Hex(hash);
}

WordList ReadWordList(const std::string& file, const std::string& dictionary) {
    std::vector<std::string> lines;
    // The size test comes before the indexing. Comparing the stored path as well keeps two
    // dictionaries whose file names happen to coincide from reading each other's list.
    if (!ReadLines(file, lines) || lines.size() < 3 || lines[0] != kWordListHeading ||
        lines[1] != "dictionary=" + dictionary || lines[2].rfind("place=", 0) != 0)
        return {};
    WordList list;
    int32_t place = 0;
    // Skips the six characters of "place="; a number that does not parse or is negative leaves the
    // place at 0.
    if (ParseDecimal(std::string_view(lines[2]).substr(6), place) && place >= 0)
        list.place = static_cast<std::size_t>(place);
    for (std::size_t k = 3; k < lines.size(); ++k)
        if (Storable(lines[k])) list.words.push_back(lines[k]);
    return list;
}

void WriteWordList(const std::string& file, const std::string& dictionary, const WordList& list) {
    std::string bytes(kWordListHeading);
    bytes += "\ndictionary=" + dictionary + "\nplace=" + std::to_string(list.place) + "\n";
    for (const std::string& w : list.words)
        if (Storable(w)) bytes += w + "\n";
    WriteInFolder(file, bytes);
}

void RecentDictionaries::Add(const std::string& path) {
    if (path.empty()) return;
    Remove(path);
    paths_.insert(paths_.begin(), path);
    // The oldest stand at the back, so cutting there keeps the newest.
    if (paths_.size() > kCapacity) paths_.resize(kCapacity);
}

bool RecentDictionaries::Remove(const std::string& path) {
    const auto it = std::find(paths_.begin(), paths_.end(), path);
    if (it == paths_.end()) return false;
    paths_.erase(it);
    return true;
}

std::string RecentDictionariesFile() {
    const std::string config = UserConfigFolder();
    return config.empty() ? std::string() : config + "/recent";
}

RecentDictionaries ReadRecentDictionaries(const std::string& file) {
    std::vector<std::string> lines;
    RecentDictionaries recent;
    if (!ReadLines(file, lines) || lines.empty() || lines[0] != kRecentHeading) return recent;
    // Oldest first, so that each goes to the front in turn.
    std::vector<std::string> paths;
    for (std::size_t k = 1; k < lines.size(); ++k)
        if (Storable(lines[k]) && lines[k].front() == '/') paths.push_back(lines[k]);
    // The file has the newest first, so the cut keeps the right ones: of twelve paths the first
    // ten stay, and the tenth is added first and the first last, which puts it in front again. A
    // path listed twice ends at its newer place.
    if (paths.size() > RecentDictionaries::kCapacity) paths.resize(RecentDictionaries::kCapacity);
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) recent.Add(*it);
    return recent;
}

void WriteRecentDictionaries(const std::string& file, const RecentDictionaries& recent) {
    std::string bytes(kRecentHeading);
    bytes += "\n";
    for (const std::string& p : recent.Paths())
        if (Storable(p)) bytes += p + "\n";
    WriteInFolder(file, bytes);
}

}  // namespace vadrel
