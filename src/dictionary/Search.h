#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/MainState.h"

namespace vadrel {

enum class SearchField { Source, Destination };

// Collapses runs of "*" in SearchPattern; true when it holds "*" or "_".
bool PreparePattern(MainState& s);
// Collapses runs of "*" (the first half of PreparePattern).
void CollapseStars(std::string& pattern);
// Anchored wildcard match of SearchSubject from position i against
// SearchPattern from position j (both 1-based).
bool WildcardMatch(const MainState& s, int i, int j);
bool IsWordBoundary(const MainState& s, int p);
bool ExactWordMatch(const MainState& s);

// Entries a search pass tries between two questions to KeepSearching.
inline constexpr int64_t kSearchSlice = 4096;

// The cyclic scan from the entry after TopIndex; true on a hit (TopIndex is
// then the hit and the rows are refreshed). Does nothing with no dictionary.
// Every kSearchSlice entries it asks s.KeepSearching, when set, whether to go
// on; a stopped pass leaves TopIndex where it was and returns false.
bool SearchNext(MainState& s, SearchField field);

// The two search buttons with the search box's text.
bool SearchSource(MainState& s, std::string_view searchText);
bool SearchTarget(MainState& s, std::string_view searchText);

}  // namespace vadrel
