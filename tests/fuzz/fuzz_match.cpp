// The matchers against their definitions (MatchReference.h, shared with the
// unit tests): WildcardMatch against the plain backtracking recursion,
// ExactWordMatch against the scan for whole-word occurrences, PreparePattern
// against its rule.
#include <string>

#include "FuzzUtil.h"
#include "MatchReference.h"
#include "dictionary/Search.h"

using namespace vadrel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::string subject(input.UpToNul());
    const std::string pattern(input.Rest());
    if (subject.size() > 4000 || pattern.size() > 400) return 0;
    MainState s;
    s.SearchSubject = subject;
    s.SearchPattern = pattern;

    reference::WildcardMatcher ref(subject, pattern);
    FUZZ_CHECK(WildcardMatch(s, 1, 1) == ref.Match(1, 1));
    // Entry points inside the texts too, as the recursion reaches them.
    const int n = static_cast<int>(subject.size()), m = static_cast<int>(pattern.size());
    for (const int i : {1, n / 2 + 1, n, n + 1, n + 2})
        for (const int j : {1, m / 2 + 1, m, m + 1})
            if (i >= 1 && j >= 1) FUZZ_CHECK(WildcardMatch(s, i, j) == ref.Match(i, j));
    for (long p = -1; p <= n + 2; ++p)
        FUZZ_CHECK(IsWordBoundary(s, static_cast<int>(p)) == reference::IsWordBoundary(subject, p));
    FUZZ_CHECK(ExactWordMatch(s) == reference::ExactWordMatch(subject, pattern));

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
