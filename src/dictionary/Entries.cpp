#include "dictionary/Entries.h"

#include <algorithm>

namespace vadrel {

void SplitEntry(std::string_view entry, std::string_view& source, std::string_view& destination) {
    const auto tab = entry.find('\t');
    if (tab == std::string_view::npos) {
        source = {};
        destination = entry;
    } else {
        source = entry.substr(0, tab);
        destination = entry.substr(tab + 1);
    }
}

EntryRecord GetRecord(const MainState& s, int32_t i) {
    std::string_view source, destination;
    SplitEntry(s.entries.View(i), source, destination);
    return {std::string(source.substr(0, EntryRecord::kSourceWidth)),
            std::string(destination.substr(0, EntryRecord::kDestinationWidth))};
}

int32_t FindPosition(const MainState& s, std::string_view key) {
    // On a list in increasing order the search below ends at a place that
    // the counts of texts before and at key give at once: the halving stops
    // just before the first text after key (within 0..LastIndex - 1), and
    // the walk back stops at the first text not before key.
    int32_t less = 0, notAfter = 0;
    if (s.LastIndex >= 1 && s.LastIndex == s.entries.Count() - 1 && s.entries.CountBefore(key, less, notAfter))
        return std::min(std::clamp(notAfter - 1, 0, s.LastIndex - 1), less);
    int32_t lo = 0, hi = s.LastIndex;
    do {
        const int32_t mid = (lo + hi) / 2;  // truncates toward zero
        if (s.entries.Compare(s.entries.View(mid), key) > 0)
            hi = mid;
        else
            lo = mid;
    } while (hi > lo + 1);
    while (lo > 0 && s.entries.Compare(s.entries.View(lo - 1), key) >= 0) --lo;
    return lo;
}

int32_t TopIndexForWord(const MainState& s, std::string_view key) {
    return std::max(0, std::min(FindPosition(s, key), s.LastIndex - 9));
}

void GoToWord(MainState& s, std::string_view key) {
    s.TopIndex = TopIndexForWord(s, key);
    s.Refresh();
}

bool IsUndefined(std::string_view destination) { return destination.empty() || destination == kUndefinedMarker; }

int32_t DefinedWeight(std::string_view entry) {
    std::string_view source, destination;
    SplitEntry(entry, source, destination);
    return IsUndefined(destination) ? 0 : 1;
}

}  // namespace vadrel
