// Pattern matching and the search pass over the entries.

#include "dictionary/Search.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "dictionary/DictionaryKind.h"
#include "dictionary/Entries.h"

namespace vadrel {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// First occurrence of needle (not empty) in hay at or after from.
std::size_t Find(std::string_view hay, std::string_view needle, std::size_t from) {
    if (from > hay.size() || needle.size() > hay.size() - from) return kNone;
    const void* at = ::memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
    return at == nullptr ? kNone : static_cast<std::size_t>(static_cast<const char*>(at) - hay.data());
}

// The pattern rewritten without runs of "*" but with the same answers. Under
// the matcher's end rule a used-up subject matches only what is left of the
// pattern when that is nothing or one last "*"; so a run of "*" inside the
// pattern acts as one "*", and a run of two or more at its end as "_*"
// (only its last "*" may end the match, and only after taking a character).
std::string WithoutStarRuns(std::string_view p) {
    std::string out;
    out.reserve(p.size() + 1);
    for (std::size_t k = 0; k < p.size();) {
        if (p[k] != '*') {
            out += p[k++];
            continue;
        }
        std::size_t e = k;
        while (e < p.size() && p[e] == '*') ++e;
        out += (e == p.size() && e - k >= 2) ? "_*" : "*";
        k = e;
    }
    return out;
}

// Characters a subject needs at least to match a pattern without star runs.
std::size_t MinimalLength(std::string_view p) {
    return static_cast<std::size_t>(std::count_if(p.begin(), p.end(), [](char c) { return c != '*'; }));
}

// The anchored match of a pattern without runs of "*". The last "*" met
// takes one more character whenever the rest fails; an earlier "*" never
// needs to take more, because whatever it would take the later one can.
// So every subject costs at most its length times the pattern's.
template <class Text> bool Glob(Text subject, Text pattern) {
    std::size_t s = 0, p = 0, starP = kNone, starS = 0;
    while (s < subject.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starS = s;
        } else if (p < pattern.size() && (pattern[p] == '_' || pattern[p] == subject[s])) {
            ++s;
            ++p;
        } else if (starP != kNone) {
            p = starP + 1;
            s = ++starS;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// A UTF-8 text as its characters (a byte that starts no character stands
// for itself), for matching character by character.
void Characters(std::string_view text, std::u32string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = Utf8CharLength(text, i);
        char32_t c = static_cast<unsigned char>(text[i]);
        if (n > 1) {
            c &= 0x7Fu >> n;
            for (std::size_t k = 1; k < n; ++k) c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out += c;
        i += n;
    }
}

bool IsBoundaryIn(std::string_view subject, int p, bool lines = false) {
    if (p <= 0 || p > static_cast<int>(subject.size())) return true;
    const char c = subject[static_cast<std::size_t>(p - 1)];
    return c == ' ' || c == ',' || c == ';' || (lines && c == '\n');
}

}  // namespace

void CollapseStars(std::string& pattern) {
    // Walking from the end deletes a "*" whenever the one before it is also
    // a "*", which leaves exactly one "*" of every run.
    for (std::size_t k = pattern.size(); k > 1; --k) {
        if (pattern[k - 1] == '*' && pattern[k - 2] == '*') pattern.erase(k - 1, 1);
    }
}

bool PreparePattern(MainState& s) {
    CollapseStars(s.SearchPattern);
    return s.SearchPattern.find_first_of("*_") != std::string::npos;
}

bool WildcardMatchText(std::string_view subject, std::string_view pattern, int i, int j) {
    const int n = static_cast<int>(subject.size());
    const int m = static_cast<int>(pattern.size());
    // A used-up subject matches the rest of the pattern when that is nothing
    // or one last "*" (the empty pattern has no last character to look at).
    if (i > n) return j > m || (j == m && m > 0 && pattern[static_cast<std::size_t>(m - 1)] == '*');
    if (j > m) return false;
    if (i < 1 || j < 1) return false;
    subject.remove_prefix(static_cast<std::size_t>(i - 1));
    pattern.remove_prefix(static_cast<std::size_t>(j - 1));
    // A pattern that needs more characters than the subject has fails at
    // once; counting stops as soon as it does.
    std::size_t need = 0;
    for (const char c : pattern) {
        if (c != '*' && ++need > subject.size()) return false;
    }
    const std::string rewritten = WithoutStarRuns(pattern);
    return Glob(subject, std::string_view(rewritten));
}

bool WildcardMatch(const MainState& s, int i, int j) { return WildcardMatchText(s.SearchSubject, s.SearchPattern, i, j); }

bool IsWordBoundary(const MainState& s, int p) { return IsBoundaryIn(s.SearchSubject, p); }

bool ExactWordMatchText(std::string_view subject, std::string_view pattern, bool lines) {
    if (pattern.empty()) return false;
    const int m = static_cast<int>(pattern.size());
    std::size_t at = Find(subject, pattern, 0);
    while (at != kNone) {
        const int p = static_cast<int>(at) + 1;
        if (IsBoundaryIn(subject, p - 1, lines) && IsBoundaryIn(subject, p + m, lines)) return true;
        // The next candidate starts two characters on, not one.
        at = Find(subject, pattern, at + 2);
    }
    return false;
}

bool ExactWordMatch(const MainState& s) { return ExactWordMatchText(s.SearchSubject, s.SearchPattern); }

SearchMatcher::SearchMatcher(std::string pattern, bool exactWords, bool byCharacter)
    : exact_(exactWords), byCharacter_(byCharacter) {
    if (exact_) {
        pattern_ = std::move(pattern);
        needle_ = pattern_;
        minLength_ = pattern_.size();
        return;
    }
    pattern_ = WithoutStarRuns(pattern);
    minLength_ = MinimalLength(pattern_);
    if (byCharacter_) {
        Characters(pattern_, characters_);
        minLength_ = static_cast<std::size_t>(
            std::count_if(characters_.begin(), characters_.end(), [](char32_t c) { return c != U'*'; }));
    }
    fixedLength_ = pattern_.find('*') == std::string::npos;
    // The longest run of plain characters must stand in every match.
    for (std::size_t k = 0; k < pattern_.size();) {
        const std::size_t e = std::min(pattern_.find_first_of("*_", k), pattern_.size());
        if (e - k > needle_.size()) needle_ = pattern_.substr(k, e - k);
        k = e + 1;
    }
}

bool SearchMatcher::Matches(std::string_view subject) const {
    // A whole word is found by its bytes alike in UTF-8: a character's
    // first byte never matches a later byte of another.
    if (exact_) return ExactWordMatchText(subject, pattern_, byCharacter_);
    if (byCharacter_) {
        if (!needle_.empty() && Find(subject, needle_, 0) == kNone) return false;
        thread_local std::u32string characters;
        Characters(subject, characters);
        if (characters.size() < minLength_ || (fixedLength_ && characters.size() != minLength_)) return false;
        return Glob(std::u32string_view(characters), std::u32string_view(characters_));
    }
    if (subject.size() < minLength_ || (fixedLength_ && subject.size() != minLength_)) return false;
    if (!needle_.empty() && Find(subject, needle_, 0) == kNone) return false;
    return Glob(subject, std::string_view(pattern_));
}

std::string_view SearchSubjectOf(std::string_view entry, SearchField field, bool whole) {
    std::string_view source, destination;
    SplitEntry(entry, source, destination);
    if (whole) return field == SearchField::Source ? source : destination;
    return field == SearchField::Source ? source.substr(0, EntryRecord::kSourceWidth)
                                        : destination.substr(0, EntryRecord::kDestinationWidth);
}

bool SearchNext(MainState& s, SearchField field, SearchDirection direction) {
    // Before a dictionary is loaded there is nothing to scan, and a TopIndex
    // of -1 would never come round again.
    if (s.TopIndex < 0 || s.LastIndex < 0) return false;
    const bool backward = direction == SearchDirection::Backward;
    const int32_t start = s.TopIndex;
    // "Exact words" chooses the matcher of the target search only: a source
    // pattern always holds "*" or "_", which the word search would compare
    // literally and so never find.
    // A wide dictionary's fields are matched whole, character by character.
    const bool wide = s.IsWide();
    const SearchMatcher matcher(s.SearchPattern, s.ExactWords && field == SearchField::Destination, wide);
    // A pattern that needs more characters than the field holds matches
    // nothing; the scan would end where it started.
    const std::size_t width = field == SearchField::Source ? EntryRecord::kSourceWidth : EntryRecord::kDestinationWidth;
    if (!wide && matcher.MinLength() > width) return false;
    auto hitAt = [&](int32_t i) {
        const std::string_view subject = SearchSubjectOf(s.entries.View(i), field, wide);
        if (!matcher.Matches(subject)) return false;
        s.TopIndex = i;
        s.SearchSubject.assign(subject);
        s.Refresh();
        return true;
    };

    // An entry without the pattern's plain characters cannot match. When
    // few entries hold them, the list finds those few at once, and only
    // they are tried, in the order of the scan: after the starting entry,
    // then from the first entry up to the starting one (backward: before
    // it, then from the last entry down to it).
    std::vector<int32_t> holders;
    if (!matcher.Needle().empty() &&
        s.entries.IndicesContaining(matcher.Needle(), std::max<std::size_t>(4096, static_cast<std::size_t>(s.entries.Count()) / 8),
                                 holders)) {
        const auto last = std::upper_bound(holders.begin(), holders.end(), s.LastIndex);
        if (!backward) {
            const auto after = std::upper_bound(holders.begin(), last, start);
            for (auto it = after; it != last; ++it)
                if (hitAt(*it)) return true;
            for (auto it = holders.begin(); it != after; ++it)
                if (hitAt(*it)) return true;
        } else {
            const auto before = std::lower_bound(holders.begin(), last, start);
            for (auto it = before; it != holders.begin();)
                if (hitAt(*--it)) return true;
            for (auto it = last; it != before;)
                if (hitAt(*--it)) return true;
        }
        s.TopIndex = start;
        return false;
    }

    // Every entry is tried once, the starting one last. Counting the steps
    // also ends the scan when TopIndex stands outside the list.
    for (int64_t tried = 0; tried <= static_cast<int64_t>(s.LastIndex); ++tried) {
        if (tried > 0 && tried % kSearchSlice == 0 && s.KeepSearching && !s.KeepSearching()) {
            s.TopIndex = start;
            return false;
        }
        if (!backward) {
            ++s.TopIndex;
            if (s.TopIndex > s.LastIndex) s.TopIndex = 0;
        } else {
            --s.TopIndex;
            if (s.TopIndex < 0 || s.TopIndex > s.LastIndex) s.TopIndex = s.LastIndex;
        }
        if (hitAt(s.TopIndex)) return true;
        if (s.TopIndex == start) return false;
    }
    s.TopIndex = start;
    return false;
}

FieldPattern SourcePattern(std::string_view searchText) {
    FieldPattern p;
    p.Pattern.assign(searchText);
    CollapseStars(p.Pattern);
    p.Searched = p.Pattern.find_first_of("*_") != std::string::npos;
    return p;
}

FieldPattern TargetPattern(std::string_view searchText, bool exactWords) {
    FieldPattern p;
    p.Pattern.assign(searchText);
    if (!exactWords) p.Pattern = "*" + p.Pattern + "*";
    CollapseStars(p.Pattern);
    p.Searched = true;
    p.ExactWords = exactWords;
    return p;
}

bool SearchSource(MainState& s, std::string_view searchText, SearchDirection direction) {
    const FieldPattern p = SourcePattern(searchText);
    s.SearchPattern = p.Pattern;
    // A plain word is found by typing it into the search box.
    if (!p.Searched) return false;
    return SearchNext(s, SearchField::Source, direction);
}

bool SearchTarget(MainState& s, std::string_view searchText, SearchDirection direction) {
    s.SearchPattern = TargetPattern(searchText, s.ExactWords).Pattern;
    return SearchNext(s, SearchField::Destination, direction);
}

}  // namespace vadrel
