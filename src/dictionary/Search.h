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

// The cyclic scan from the entry after TopIndex; true on a hit (TopIndex is
// then the hit and the rows are refreshed). Does nothing with no dictionary.
bool SearchNext(MainState& s, SearchField field);

// The two search buttons with the search box's text.
bool SearchSource(MainState& s, std::string_view searchText);
bool SearchTarget(MainState& s, std::string_view searchText);

}  // namespace vadrel
