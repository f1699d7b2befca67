#include "dictionary/Search.h"

#include <vector>

#include "dictionary/Entries.h"

namespace vadrel {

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

bool WildcardMatch(const MainState& s, int i, int j) {
    const std::string& subject = s.SearchSubject;
    const std::string& pattern = s.SearchPattern;
    const int n = static_cast<int>(subject.size());
    const int m = static_cast<int>(pattern.size());

    // What a used-up subject matches. A lone trailing "*" may still match
    // the empty rest; two trailing "*" may not, which is why callers
    // collapse runs of "*" first.
    auto atSubjectEnd = [&](int jj) { return jj > m || (jj == m && m > 0 && pattern[m - 1] == '*'); };

    if (i > n) return atSubjectEnd(j);
    if (j > m) return false;
    if (i < 1 || j < 1) return false;

    // The backtracking definition, evaluated bottom-up so that a pattern full
    // of "*" costs at most (n + 1) * (m + 1) steps instead of exploding.
    // Row r holds the results for subject position r, columns j..m+1.
    const int cols = m + 2;
    std::vector<char> next(cols), cur(cols);
    for (int jj = j; jj <= m + 1; ++jj) next[jj] = atSubjectEnd(jj);
    for (int ii = n; ii >= i; --ii) {
        cur[m + 1] = false;
        for (int jj = m; jj >= j; --jj) {
            const char pc = pattern[jj - 1];
            if (pc == '_')
                cur[jj] = next[jj + 1];
            else if (pc == '*')
                cur[jj] = cur[jj + 1] || next[jj];
            else
                cur[jj] = subject[ii - 1] == pc && next[jj + 1];
        }
        std::swap(cur, next);
    }
    return next[j] != 0;
}

bool IsWordBoundary(const MainState& s, int p) {
    if (p <= 0 || p > static_cast<int>(s.SearchSubject.size())) return true;
    const char c = s.SearchSubject[p - 1];
    return c == ' ' || c == ',' || c == ';';
}

bool ExactWordMatch(const MainState& s) {
    const std::string& pattern = s.SearchPattern;
    if (pattern.empty()) return false;
    const int m = static_cast<int>(pattern.size());
    std::size_t at = s.SearchSubject.find(pattern);
    while (at != std::string::npos) {
        const int p = static_cast<int>(at) + 1;
        if (IsWordBoundary(s, p - 1) && IsWordBoundary(s, p + m)) return true;
        // The next candidate starts two characters on, not one.
        at = s.SearchSubject.find(pattern, at + 2);
    }
    return false;
}

bool SearchNext(MainState& s, SearchField field) {
    // Before a dictionary is loaded there is nothing to scan, and a TopIndex
    // of -1 would never come round again.
    if (s.TopIndex < 0 || s.LastIndex < 0) return false;
    const int32_t start = s.TopIndex;
    // Every entry is tried once, the starting one last. Counting the steps
    // also ends the scan when TopIndex stands outside the list.
    for (int64_t tried = 0; tried <= static_cast<int64_t>(s.LastIndex); ++tried) {
        ++s.TopIndex;
        if (s.TopIndex > s.LastIndex) s.TopIndex = 0;
        EntryRecord r = GetRecord(s, s.TopIndex);
        s.SearchSubject = field == SearchField::Source ? std::move(r.Source) : std::move(r.Destination);
        const bool hit = s.ExactWords ? ExactWordMatch(s) : WildcardMatch(s, 1, 1);
        if (hit) {
            s.Refresh();
            return true;
        }
        if (s.TopIndex == start) return false;
    }
    s.TopIndex = start;
    return false;
}

bool SearchSource(MainState& s, std::string_view searchText) {
    s.SearchPattern.assign(searchText);
    // A plain word is found by typing it into the search box.
    if (!PreparePattern(s)) return false;
    return SearchNext(s, SearchField::Source);
}

bool SearchTarget(MainState& s, std::string_view searchText) {
    s.SearchPattern.assign(searchText);
    if (!s.ExactWords) s.SearchPattern = "*" + s.SearchPattern + "*";
    CollapseStars(s.SearchPattern);
    return SearchNext(s, SearchField::Destination);
}

}  // namespace vadrel
