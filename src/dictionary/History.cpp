// The history of settled words: adding, stepping back and forward, and the
// words as they are read back.

#include "dictionary/History.h"

namespace vadrel {

bool History::Add(const std::string& word) {
    if (word.empty()) return false;
    if (!words_.empty() && words_[place_] == word) return false;
    // The place stands on an older word but the newest one is settled again: only the place moves,
    // so no neighbouring repeat arises. With a, b, c and the place on a, adding c leaves three
    // words and place 2.
    if (!words_.empty() && words_.back() == word) {
        place_ = words_.size() - 1;
        return true;
    }
    words_.push_back(word);
    if (words_.size() > kCapacity) words_.erase(words_.begin(), words_.end() - kCapacity);
    place_ = words_.size() - 1;
    return true;
}

bool History::Back() {
    // The check also keeps the unsigned place_ from wrapping below 0.
    if (!CanGoBack()) return false;
    --place_;
    return true;
}

bool History::Forward() {
    if (!CanGoForward()) return false;
    ++place_;
    return true;
}

bool History::GoTo(std::size_t k) {
    if (k >= words_.size()) return false;
    place_ = k;
    return true;
}

void History::Clear() {
    words_.clear();
    place_ = 0;
}

void History::Restore(std::vector<std::string> words, std::size_t place) {
    Clear();
    for (std::string& w : words) {
        if (w.empty() || (!words_.empty() && words_.back() == w)) continue;
        words_.push_back(std::move(w));
    }
    const std::size_t dropped = words_.size() > kCapacity ? words_.size() - kCapacity : 0;
    if (dropped > 0) words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(dropped));
    // With no words, size() - 1 below would wrap; place_ stays 0 from Clear.
    if (words_.empty()) return;
    // The place shifts with the words cut from the front. With 103 words kept, 3 are dropped:
    // place 50 becomes 47, while place 2 was cut off and goes to the newest, 99.
    place_ = place >= dropped && place - dropped < words_.size() ? place - dropped : words_.size() - 1;
}

}  // namespace vadrel
