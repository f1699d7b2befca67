// Tests of the history of settled words: adding, repeats, the capacity, Back
// and Forward, and the words as read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dictionary/History.h"

using namespace vadrel;

namespace {

using Words = std::vector<std::string>;

History Of(const Words& words) {
    History h;
    for (const std::string& w : words) h.Add(w);
    return h;
}

}  // namespace

TEST(History, KeepsWordsInOrderWithoutRepeatsOrEmptyOnes) {
    struct Case {
        Words added;
        Words kept;
    } cases[] = {
        {{}, {}},
        {{"house"}, {"house"}},
        {{"house", "house"}, {"house"}},
        {{"house", "", "go"}, {"house", "go"}},
        {{"house", "go", "house"}, {"house", "go", "house"}},  // only repeats next to each other go
        {{"House", "house"}, {"House", "house"}},              // letter case counts
    };
    for (const Case& c : cases) {
        const History h = Of(c.added);
        EXPECT_EQ(h.Words(), c.kept);
        if (!c.kept.empty()) {
            EXPECT_EQ(h.Current(), c.kept.back());
        }
    }
}

TEST(History, KeepsTheNewestHundred) {
    History h;
    for (int k = 0; k < 250; ++k) h.Add("w" + std::to_string(k));
    ASSERT_EQ(h.Words().size(), History::kCapacity);
    EXPECT_EQ(h.Words().front(), "w150");
    EXPECT_EQ(h.Current(), "w249");
    EXPECT_EQ(h.Place(), History::kCapacity - 1);
}

TEST(History, BackAndForwardStopAtTheEnds) {
    History h = Of({"a", "b", "c"});
    EXPECT_FALSE(h.Forward());
    EXPECT_TRUE(h.Back());
    EXPECT_EQ(h.Current(), "b");
    EXPECT_TRUE(h.Back());
    EXPECT_EQ(h.Current(), "a");
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_FALSE(h.Back());
    EXPECT_EQ(h.Current(), "a");
    EXPECT_TRUE(h.Forward());
    EXPECT_TRUE(h.Forward());
    EXPECT_EQ(h.Current(), "c");
    EXPECT_FALSE(h.CanGoForward());

    History empty;
    EXPECT_FALSE(empty.Back());
    EXPECT_FALSE(empty.Forward());
    EXPECT_EQ(empty.Current(), "");
}

TEST(History, TheWordShownByBackIsNotAddedAgain) {
    History h = Of({"a", "b", "c"});
    h.Back();
    // The search box shows "b" now; settling on it adds nothing.
    EXPECT_FALSE(h.Add("b"));
    EXPECT_EQ(h.Words(), (Words{"a", "b", "c"}));
    EXPECT_EQ(h.Current(), "b");
    // A new word after going back keeps the words after the place.
    EXPECT_TRUE(h.Add("d"));
    EXPECT_EQ(h.Words(), (Words{"a", "b", "c", "d"}));
    EXPECT_FALSE(h.CanGoForward());
    // The newest word settled again after going back only moves the place.
    h.Back();
    h.Back();
    EXPECT_TRUE(h.Add("d"));
    EXPECT_EQ(h.Words(), (Words{"a", "b", "c", "d"}));
    EXPECT_EQ(h.Place(), 3u);
}

TEST(History, GoToAndClear) {
    History h = Of({"a", "b", "c"});
    EXPECT_TRUE(h.GoTo(0));
    EXPECT_EQ(h.Current(), "a");
    EXPECT_FALSE(h.GoTo(3));
    EXPECT_EQ(h.Current(), "a");
    h.Clear();
    EXPECT_TRUE(h.Empty());
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_TRUE(h.Add("x"));
    EXPECT_EQ(h.Words(), (Words{"x"}));
}

TEST(History, RestoreTakesWhatAFileMayHold) {
    struct Case {
        Words words;
        std::size_t place;
        Words kept;
        std::size_t placeKept;
    } cases[] = {
        {{"a", "b", "c"}, 1, {"a", "b", "c"}, 1},
        {{"a", "b", "c"}, 7, {"a", "b", "c"}, 2},  // out of range: the newest
        {{"a", "", "a", "b"}, 0, {"a", "b"}, 0},
        {{}, 4, {}, 0},
    };
    for (const Case& c : cases) {
        History h = Of({"old"});
        h.Restore(c.words, c.place);
        EXPECT_EQ(h.Words(), c.kept);
        EXPECT_EQ(h.Place(), c.placeKept);
    }
    Words many;
    for (int k = 0; k < 130; ++k) many.push_back("w" + std::to_string(k));
    History h;
    h.Restore(many, 129);
    ASSERT_EQ(h.Words().size(), History::kCapacity);
    EXPECT_EQ(h.Words().front(), "w30");
    EXPECT_EQ(h.Current(), "w129");
}
