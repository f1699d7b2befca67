// Listing every entry the search box's text finds: the source and translation
// tests of the two search buttons over the whole dictionary at once, in
// slices with a progress report that can stop the scan.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "dictionary/MainState.h"
#include "dictionary/Search.h"

namespace vadrel {

// One entry found, with the fields that matched.
struct FindAllHit {
    int32_t Index = 0;
    bool InSource = false;
    bool InDestination = false;
    bool operator==(const FindAllHit&) const = default;
};

struct FindAllResult {
    std::vector<FindAllHit> Hits;  // in the order of the list
    bool Stopped = false;          // the progress report asked to stop
};

// Told, every kSearchSlice entries, how many of how many were tried; false
// stops the scan (the hits found so far are kept, Stopped is set).
using FindAllProgress = std::function<bool(int64_t tried, int64_t total)>;

// Every entry of s whose source the source button would stop at, or whose
// translation the translation button would, for searchText and s.ExactWords:
// exactly the entries that pressing the buttons over and over visits. The
// view and the search state of s are left as they are.
FindAllResult FindAll(const MainState& s, std::string_view searchText, const FindAllProgress& progress = {});

// The hit after entry `from` in hits (Backward: before it), going round at
// the ends; -1 when there are no hits.
int32_t NextHit(const std::vector<FindAllHit>& hits, int32_t from, SearchDirection direction);

}  // namespace vadrel
