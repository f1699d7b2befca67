// Tests of "Find all" and of searching backwards: the list of hits is what
// pressing the search buttons over and over visits, in either direction.

#include "dictionary/FindAll.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dictionary/MainState.h"
#include "dictionary/Search.h"

using namespace vadrel;

namespace {

void Load(MainState& s, const std::vector<std::string>& entries) {
    for (const auto& e : entries) s.entries.Add(e);
    s.LastIndex = s.entries.Count() - 1;
    s.TopIndex = 0;
}

// The entries one button stops at, pressed until it comes back to its
// first hit, in the order it visits them.
std::vector<int32_t> Stepped(MainState& s, const std::string& text, bool source, SearchDirection direction) {
    std::vector<int32_t> visited;
    s.TopIndex = 0;
    while (source ? SearchSource(s, text, direction) : SearchTarget(s, text, direction)) {
        if (!visited.empty() && s.TopIndex == visited.front()) break;
        visited.push_back(s.TopIndex);
        if (visited.size() > static_cast<std::size_t>(s.LastIndex) + 1) break;  // never: each hit once
    }
    return visited;
}

std::string RandomWord(std::mt19937& rng, std::size_t maxLength) {
    std::string w;
    for (std::size_t k = 1 + rng() % maxLength; k > 0; --k) w += "abq ,;'-"[rng() % 8];
    return w;
}

}  // namespace

TEST(FindAll, EqualsSteppingWithTheButtonsOnRandomDictionaries) {
    std::mt19937 rng(3707);
    const char* patterns[] = {"a", "ab", "q", "a b", "b,", "*a", "a*", "_b*", "*q_a*", "**b", "", "'", "ab q", "*"};
    for (int round = 0; round < 40; ++round) {
        MainState s;
        std::vector<std::string> entries;
        const int count = 1 + static_cast<int>(rng() % 300);
        for (int i = 0; i < count; ++i)
            entries.push_back(RandomWord(rng, 12) + "\t" + (rng() % 5 == 0 ? std::string("???") : RandomWord(rng, 20)));
        // Long fields: the buttons see only as much of them as a row shows.
        entries.push_back(std::string(35, 'a') + "q\t" + std::string(60, 'b') + "q");
        Load(s, entries);
        for (const char* pattern : patterns) {
            for (const bool exact : {false, true}) {
                s.ExactWords = exact;
                const int32_t top = s.TopIndex = static_cast<int32_t>(rng() % (s.LastIndex + 1));
                const FindAllResult found = FindAll(s, pattern);
                EXPECT_EQ(s.TopIndex, top);
                EXPECT_FALSE(found.Stopped);
                std::map<int32_t, FindAllHit> expected;
                for (const int32_t i : Stepped(s, pattern, true, SearchDirection::Forward)) {
                    expected[i].Index = i;
                    expected[i].InSource = true;
                }
                for (const int32_t i : Stepped(s, pattern, false, SearchDirection::Forward)) {
                    expected[i].Index = i;
                    expected[i].InDestination = true;
                }
                std::vector<FindAllHit> want;
                for (const auto& [i, hit] : expected) want.push_back(hit);
                EXPECT_EQ(found.Hits, want) << "pattern '" << pattern << "'" << (exact ? " exact" : "");
            }
        }
    }
}

TEST(FindAll, BackwardStepsVisitTheForwardHitsInReverse) {
    std::mt19937 rng(41);
    MainState s;
    std::vector<std::string> entries;
    for (int i = 0; i < 5000; ++i) entries.push_back(RandomWord(rng, 6) + "\t" + RandomWord(rng, 8));
    Load(s, entries);
    s.ExactWords = false;
    // Patterns with plain characters (their holders are found at once)
    // and one without (the plain scan over every entry).
    for (const char* pattern : {"*qb*", "a_", "_*"}) {
        for (const bool source : {true, false}) {
            const std::vector<int32_t> forward = Stepped(s, pattern, source, SearchDirection::Forward);
            std::vector<int32_t> backward = Stepped(s, pattern, source, SearchDirection::Backward);
            ASSERT_FALSE(forward.empty()) << pattern;
            // Both start from entry 0; going round, they meet the same hits.
            std::vector<int32_t> sortedForward = forward, sortedBackward = backward;
            std::sort(sortedForward.begin(), sortedForward.end());
            std::sort(sortedBackward.begin(), sortedBackward.end());
            EXPECT_EQ(sortedForward, sortedBackward) << pattern;
            // From entry 0 backwards: the last hit first, then down the list.
            EXPECT_TRUE(std::is_sorted(backward.rbegin(), backward.rend())) << pattern;
        }
    }
}

TEST(FindAll, NextHitGoesRoundBothWays) {
    const std::vector<FindAllHit> hits{{3, true, false}, {7, false, true}, {12, true, true}};
    struct Case {
        int32_t from;
        SearchDirection direction;
        int32_t expected;
    } cases[] = {
        {0, SearchDirection::Forward, 3},   {3, SearchDirection::Forward, 7},  {7, SearchDirection::Forward, 12},
        {12, SearchDirection::Forward, 3},  {20, SearchDirection::Forward, 3}, {5, SearchDirection::Forward, 7},
        {12, SearchDirection::Backward, 7}, {7, SearchDirection::Backward, 3}, {3, SearchDirection::Backward, 12},
        {0, SearchDirection::Backward, 12}, {9, SearchDirection::Backward, 7}, {20, SearchDirection::Backward, 12},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextHit(hits, c.from, c.direction), c.expected)
            << c.from << (c.direction == SearchDirection::Forward ? " forward" : " backward");
    EXPECT_EQ(NextHit({}, 4, SearchDirection::Forward), -1);
}

TEST(FindAll, ReportsProgressAndStopsWhenAsked) {
    MainState s;
    std::vector<std::string> entries;
    for (int i = 0; i < 3 * static_cast<int>(kSearchSlice) + 10; ++i)
        entries.push_back("w" + std::to_string(i) + "\tmaja");
    Load(s, entries);
    std::vector<int64_t> reports;
    const FindAllResult all = FindAll(s, "maja", [&](int64_t tried, int64_t total) {
        EXPECT_EQ(total, s.LastIndex + 1);
        reports.push_back(tried);
        return true;
    });
    EXPECT_EQ(all.Hits.size(), entries.size());
    EXPECT_EQ(reports, (std::vector<int64_t>{kSearchSlice, 2 * kSearchSlice, 3 * kSearchSlice, s.LastIndex + 1}));

    const FindAllResult stopped = FindAll(s, "maja", [&](int64_t tried, int64_t) { return tried < 2 * kSearchSlice; });
    EXPECT_TRUE(stopped.Stopped);
    EXPECT_EQ(stopped.Hits.size(), static_cast<std::size_t>(2 * kSearchSlice));  // the first two slices' hits
}

TEST(FindAll, WithoutADictionaryFindsNothing) {
    MainState s;
    EXPECT_TRUE(FindAll(s, "*").Hits.empty());
    s.TopIndex = 0;  // an empty list, as a merge of nothing leaves it
    EXPECT_TRUE(FindAll(s, "*").Hits.empty());
}
