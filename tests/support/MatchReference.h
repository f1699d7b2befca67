// The search's two tests written the slow, obvious way, so that the fast
// ones are held to them: the wildcard match as the plain backtracking
// recursion (memoised, so that long inputs stay cheap) and the whole-word
// test as a scan of every occurrence. The unit tests and the fuzz harness
// both use these.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vadrel::reference {

// Whether subject from position i matches pattern from position j (both
// 1-based): "_" takes one character, "*" any run, anything else itself.
class WildcardMatcher {
public:
    WildcardMatcher(const std::string& subject, const std::string& pattern)
        : subj_(subject), pat_(pattern), memo_((subject.size() + 2) * (pattern.size() + 2), -1) {}

    bool Match(int i, int j) {
        const int n = static_cast<int>(subj_.size()), m = static_cast<int>(pat_.size());
        if (i > n) return j > m || (j == m && m > 0 && pat_[m - 1] == '*');
        if (j > m) return false;
        if (i < 1 || j < 1) return false;
        signed char& slot = memo_[static_cast<std::size_t>(i) * (pat_.size() + 2) + static_cast<std::size_t>(j)];
        if (slot >= 0) return slot != 0;
        bool r;
        if (pat_[j - 1] == '_')
            r = Match(i + 1, j + 1);
        else if (pat_[j - 1] == '*')
            r = Match(i, j + 1) || Match(i + 1, j);
        else
            r = subj_[i - 1] == pat_[j - 1] && Match(i + 1, j + 1);
        slot = r ? 1 : 0;
        return r;
    }

private:
    const std::string& subj_;
    const std::string& pat_;
    std::vector<signed char> memo_;
};

inline bool WildcardMatch(const std::string& subject, const std::string& pattern, int i = 1, int j = 1) {
    return WildcardMatcher(subject, pattern).Match(i, j);
}

// Whether a word may begin or end at 1-based position p: before the first
// character, after the last, or at a blank, comma or semicolon.
inline bool IsWordBoundary(const std::string& subject, long p) {
    if (p <= 0 || p > static_cast<long>(subject.size())) return true;
    const char c = subject[static_cast<std::size_t>(p - 1)];
    return c == ' ' || c == ',' || c == ';';
}

// Whether pattern occurs in subject with a boundary on both sides. After an
// occurrence that is not a whole word, the next one is looked for two
// characters on, not one: "x,,," holds no whole-word ",," (the one at the
// third character overlaps the first and is never looked at).
inline bool ExactWordMatch(const std::string& subject, const std::string& pattern) {
    if (pattern.empty()) return false;
    std::size_t from = 0;
    for (;;) {
        const auto at = subject.find(pattern, from);
        if (at == std::string::npos) return false;
        const long p = static_cast<long>(at) + 1;
        if (IsWordBoundary(subject, p - 1) && IsWordBoundary(subject, p + static_cast<long>(pattern.size())))
            return true;
        from = at + 2;
        if (from > subject.size()) return false;
    }
}

}  // namespace vadrel::reference
