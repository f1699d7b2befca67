// The scan behind "Find all": both fields of every entry against the search
// buttons' patterns.

#include "dictionary/FindAll.h"

#include <algorithm>
#include <iterator>

namespace vadrel {

FindAllResult FindAll(const MainState& s, std::string_view searchText, const FindAllProgress& progress) {
    FindAllResult result;
    // A fresh MainState has both indexes at -1, so nothing is scanned and the progress report is
    // not called at all.
    if (s.TopIndex < 0 || s.LastIndex < 0) return result;
    const FieldPattern source = SourcePattern(searchText);
    const FieldPattern target = TargetPattern(searchText, s.ExactWords);
    const SearchMatcher sourceMatcher(source.Pattern, false);
    const SearchMatcher targetMatcher(target.Pattern, target.ExactWords);
    // A pattern longer than its field finds nothing there, as the buttons'
    // scan says before it starts.
    const bool trySource = source.Searched && sourceMatcher.MinLength() <= EntryRecord::kSourceWidth;
    const bool tryTarget = targetMatcher.MinLength() <= EntryRecord::kDestinationWidth;
    if (!trySource && !tryTarget) return result;
    const int64_t total = static_cast<int64_t>(s.LastIndex) + 1;
    for (int32_t i = 0; i <= s.LastIndex; ++i) {
        // The report comes before entry i is tried, so i is exactly the number already tried.
        // Entry 0 is passed over, since nothing has been tried by then.
        if (i > 0 && i % kSearchSlice == 0 && progress && !progress(i, total)) {
            result.Stopped = true;
            return result;
        }
        const std::string_view entry = s.entries.View(i);
        // A field whose pattern is too long for it short-circuits to false, so only the other
        // field is tested.
        FindAllHit hit{i, trySource && sourceMatcher.Matches(SearchSubjectOf(entry, SearchField::Source)),
                       tryTarget && targetMatcher.Matches(SearchSubjectOf(entry, SearchField::Destination))};
        if (hit.InSource || hit.InDestination) result.Hits.push_back(hit);
    }
    if (progress) progress(total, total);
    return result;
}

int32_t NextHit(const std::vector<FindAllHit>& hits, int32_t from, SearchDirection direction) {
    if (hits.empty()) return -1;
    const auto byIndex = [](const FindAllHit& h, int32_t i) { return h.Index < i; };
    if (direction == SearchDirection::Forward) {
        // The binary search needs hits in ascending Index order, as FindAll builds them; from need
        // not be a hit itself. With hits 3, 7, 12, going forward from 7 looks for 8 or more and
        // gives 12, while from 12 it runs off the end and gives 3.
        auto it = std::lower_bound(hits.begin(), hits.end(), from + 1, byIndex);
        return it == hits.end() ? hits.front().Index : it->Index;
    }
    // This finds the first hit at or after from, so the one before it is the answer: with 3, 7,
    // 12, from 7 gives 3, and from 3 goes round to 12.
    auto it = std::lower_bound(hits.begin(), hits.end(), from, byIndex);
    return it == hits.begin() ? hits.back().Index : std::prev(it)->Index;
}

}  // namespace vadrel
