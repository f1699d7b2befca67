// Searching the entries: the wildcard and whole-word tests, the matcher that
// works a pattern out once for many entries, and the cyclic search pass behind
// the window's two search buttons and the tool's search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dictionary/MainState.h"

namespace vadrel {

enum class SearchField { Source, Destination };
// Which way a search pass walks from the entry in row 1: towards the last
// entry (and on from the first), or towards the first (and on from the last).
enum class SearchDirection { Forward, Backward };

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

// The same two tests on any texts: the wildcard match from 1-based
// positions, and whether the pattern occurs in the subject as a whole word.
bool WildcardMatchText(std::string_view subject, std::string_view pattern, int i = 1, int j = 1);
// lines: a line end bounds a word too (a wide dictionary's translation of
// several lines).
bool ExactWordMatchText(std::string_view subject, std::string_view pattern, bool lines = false);

// One pattern worked out once for many subjects: with "Exact words" the word
// test, else the wildcard match from the start. Gives exactly their answers,
// but turns most subjects away before matching: those shorter than the
// pattern needs, and those without its longest run of plain characters.
class SearchMatcher {
public:
    // byCharacter: "_" stands for one UTF-8 character, not one byte (a wide
    // dictionary's texts).
    SearchMatcher(std::string pattern, bool exactWords, bool byCharacter = false);
    bool Matches(std::string_view subject) const;
    // Characters that every matching subject has at least.
    std::size_t MinLength() const { return minLength_; }
    // Bytes that every matching subject contains; empty when there are none.
    std::string_view Needle() const { return needle_; }

private:
    std::string pattern_;
    bool exact_;
    bool byCharacter_ = false;
    std::u32string characters_;  // the pattern's characters, when byCharacter_
    std::size_t minLength_ = 0;  // characters a matching subject has at least
    bool fixedLength_ = false;   // no "*": exactly minLength_ characters
    std::string needle_;
};

// The field of an entry that the search looks at, as its row shows it (cut
// to the classic widths; whole, for a wide dictionary's).
std::string_view SearchSubjectOf(std::string_view entry, SearchField field, bool whole = false);

// The cyclic scan from the entry after TopIndex (Backward: before it); true
// on a hit (TopIndex is then the hit and the rows are refreshed). Does
// nothing with no dictionary. Every kSearchSlice entries it asks
// s.KeepSearching, when set, whether to go on; a stopped pass leaves
// TopIndex where it was and returns false.
bool SearchNext(MainState& s, SearchField field, SearchDirection direction = SearchDirection::Forward);

// The two search buttons with the search box's text.
bool SearchSource(MainState& s, std::string_view searchText, SearchDirection direction = SearchDirection::Forward);
bool SearchTarget(MainState& s, std::string_view searchText, SearchDirection direction = SearchDirection::Forward);

// The pattern each button searches its field with for searchText, and
// whether the button searches at all (the source button only for a pattern
// with "*" or "_": a plain word is found by typing it).
struct FieldPattern {
    bool Searched = false;
    std::string Pattern;
    bool ExactWords = false;  // the whole-word test instead of the wildcard match
};
FieldPattern SourcePattern(std::string_view searchText);
FieldPattern TargetPattern(std::string_view searchText, bool exactWords);

}  // namespace vadrel
