// The program's own files in the user's configuration folder
// (~/.config/vadrel, or $XDG_CONFIG_HOME/vadrel): the dictionaries opened
// last, and for each dictionary the words of its history and its
// favourites. None of this goes into a dictionary's own settings file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vadrel {

// $XDG_CONFIG_HOME/vadrel when that is an absolute path, else
// $HOME/.config/vadrel; empty when neither can be found. Read afresh at
// every call, so that a test's own configuration home holds from then on.
std::string UserConfigFolder();

// Creates folder and the folders above it as needed (readable by the user
// only); throws IoError when it cannot.
void MakeFolders(const std::string& folder);

// The file of folder kind ("history", "favourites") that keeps the list of
// dictionary (an absolute path): the file's name followed by a number made
// from the whole path, so that two dictionaries of the same name keep
// apart. Empty when there is no configuration folder.
std::string DictionaryListFile(const std::string& kind, const std::string& dictionary);

// Words of one dictionary as a list file keeps them: oldest first, and the
// place a history stands at.
struct WordList {
    std::vector<std::string> words;
    std::size_t place = 0;
};

// The list in file, kept for dictionary. A missing file, one that is not a
// list file, one kept for another dictionary or one that cannot be read gives
// an empty list: the lists are a convenience, never a reason to stop. Lines
// that are not UTF-8 are left out.
WordList ReadWordList(const std::string& file, const std::string& dictionary);

// Replaces file atomically with list, making its folder first. Words holding
// a line break or another control character are left out. Throws IoError.
void WriteWordList(const std::string& file, const std::string& dictionary, const WordList& list);

// The dictionaries opened last, newest first, at most kCapacity.
class RecentDictionaries {
public:
    static constexpr std::size_t kCapacity = 10;

    // path (absolute) goes to the front, from wherever it stood before.
    void Add(const std::string& path);
    // False when path was not in the list.
    bool Remove(const std::string& path);
    const std::vector<std::string>& Paths() const { return paths_; }
    // The dictionary opened last, or empty.
    std::string Newest() const { return paths_.empty() ? std::string() : paths_.front(); }

private:
    std::vector<std::string> paths_;
};

// The list's file in the configuration folder; empty when there is none.
std::string RecentDictionariesFile();
// As ReadWordList: broken or missing gives an empty list.
RecentDictionaries ReadRecentDictionaries(const std::string& file);
// Atomically, making the folder first. Throws IoError.
void WriteRecentDictionaries(const std::string& file, const RecentDictionaries& recent);

}  // namespace vadrel
