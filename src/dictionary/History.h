// The words a user settled on while looking up, in the order they came, with
// a place in them that Back and Forward move: the model behind the window's
// history keys and menu. Plain data; HistoryFile keeps it between runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vadrel {

// The history of one dictionary. A word joins at the newest end unless it is
// the word the place stands on (a word shown again by Back or Forward, or the
// same word settled twice); the oldest go beyond kCapacity words. Going back
// and then settling a new word keeps the words after the place: nothing the
// user looked up is forgotten by looking back.
class History {
public:
    static constexpr std::size_t kCapacity = 100;

    // Adds word (empty words are not kept); the place moves to it. Returns
    // false when nothing changed.
    bool Add(const std::string& word);
    // One step towards the older or newer words; false, with the place as it
    // was, at either end.
    bool Back();
    bool Forward();
    bool CanGoBack() const { return place_ > 0 && !words_.empty(); }
    bool CanGoForward() const { return place_ + 1 < words_.size(); }
    // The word at the place; empty while there is none.
    std::string Current() const { return words_.empty() ? std::string() : words_[place_]; }
    // Puts the place on word k (0 the oldest); false when there is none.
    bool GoTo(std::size_t k);

    // Oldest first.
    const std::vector<std::string>& Words() const { return words_; }
    std::size_t Place() const { return place_; }
    bool Empty() const { return words_.empty(); }
    void Clear();
    // As read back from a file: words oldest first, cut to the newest
    // kCapacity, empty ones and repeats next to each other left out; place
    // clamped into them (the newest when out of range).
    void Restore(std::vector<std::string> words, std::size_t place);

private:
    std::vector<std::string> words_;
    std::size_t place_ = 0;
};

}  // namespace vadrel
