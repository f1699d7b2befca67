// The matchers against their definitions: WildcardMatch against the plain
// backtracking recursion (memoised), ExactWordMatch against the scan for
// whole-word occurrences, PreparePattern against its rule.
#include <string>
#include <vector>

#include "FuzzUtil.h"
#include "dictionary/Search.h"

using namespace vadrel;

namespace {

// The definition, step by step, with a memo so that long inputs stay cheap.
struct Reference {
    const std::string& subj;
    const std::string& pat;
    std::vector<signed char> memo;
    Reference(const std::string& s, const std::string& p)
        : subj(s), pat(p), memo((s.size() + 2) * (p.size() + 2), -1) {}
    bool Match(int i, int j) {
        const int n = static_cast<int>(subj.size()), m = static_cast<int>(pat.size());
        if (i > n) return j > m || (j == m && m > 0 && pat[m - 1] == '*');
        if (j > m) return false;
        signed char& slot = memo[static_cast<std::size_t>(i) * (pat.size() + 2) + static_cast<std::size_t>(j)];
        if (slot >= 0) return slot != 0;
        bool r;
        if (pat[j - 1] == '_')
            r = Match(i + 1, j + 1);
        else if (pat[j - 1] == '*')
            r = Match(i, j + 1) || Match(i + 1, j);
        else
            r = subj[i - 1] == pat[j - 1] && Match(i + 1, j + 1);
        slot = r ? 1 : 0;
        return r;
    }
};

bool Boundary(const std::string& subj, long p) {
    if (p <= 0 || p > static_cast<long>(subj.size())) return true;
    const char c = subj[static_cast<std::size_t>(p - 1)];
    return c == ' ' || c == ',' || c == ';';
}

bool ExactReference(const std::string& subj, const std::string& pat) {
    if (pat.empty()) return false;
    std::size_t from = 0;
    for (;;) {
        const auto at = subj.find(pat, from);
        if (at == std::string::npos) return false;
        const long p = static_cast<long>(at) + 1;
        if (Boundary(subj, p - 1) && Boundary(subj, p + static_cast<long>(pat.size()))) return true;
        from = at + 2;
        if (from > subj.size()) return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string subject(input.UpToNul());
    const std::string pattern(input.Rest());
    if (subject.size() > 4000 || pattern.size() > 400) return 0;
    MainState s;
    s.SearchSubject = subject;
    s.SearchPattern = pattern;

    Reference ref(subject, pattern);
    FUZZ_CHECK(WildcardMatch(s, 1, 1) == ref.Match(1, 1));
    // Entry points inside the texts too, as the recursion reaches them.
    const int n = static_cast<int>(subject.size()), m = static_cast<int>(pattern.size());
    for (const int i : {1, n / 2 + 1, n, n + 1, n + 2})
        for (const int j : {1, m / 2 + 1, m, m + 1})
            if (i >= 1 && j >= 1) FUZZ_CHECK(WildcardMatch(s, i, j) == ref.Match(i, j));
    for (long p = -1; p <= n + 2; ++p) FUZZ_CHECK(IsWordBoundary(s, static_cast<int>(p)) == Boundary(subject, p));
    FUZZ_CHECK(ExactWordMatch(s) == ExactReference(subject, pattern));

    MainState prepared;
    prepared.SearchPattern = pattern;
    const bool wild = PreparePattern(prepared);
    FUZZ_CHECK(prepared.SearchPattern.find("**") == std::string::npos);
    FUZZ_CHECK(wild == (prepared.SearchPattern.find_first_of("*_") != std::string::npos));
    std::string collapsed;
    for (const char c : pattern)
        if (!(c == '*' && !collapsed.empty() && collapsed.back() == '*')) collapsed += c;
    FUZZ_CHECK(prepared.SearchPattern == collapsed);
    return 0;
}
