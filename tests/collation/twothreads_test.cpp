// Together and ShareOut: both halves run, on two threads where they can,
// errors come back to the caller only once both halves have ended, and the
// kept second thread serves calls one after another, calls inside calls and
// calls from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "collation/TwoThreads.h"

using namespace vadrel;

TEST(Together, RunsBothHalvesOnTwoThreads) {
    std::thread::id a, b;
    Together([&] { a = std::this_thread::get_id(); }, [&] { b = std::this_thread::get_id(); });
    EXPECT_EQ(a, std::this_thread::get_id());
    EXPECT_NE(b, std::thread::id{});
    EXPECT_NE(a, b);
}

TEST(Together, ThrowsOnlyOnceBothHalvesHaveEnded) {
    struct Case {
        const char* what;
        bool firstThrows, secondThrows;
    };
    for (const Case c : {Case{"first", true, false}, Case{"second", false, true}, Case{"both", true, true}}) {
        std::atomic<bool> firstEnded{false}, secondEnded{false};
        const auto half = [](std::atomic<bool>& ended, bool throws, const char* name) {
            std::this_thread::sleep_for(std::chrono::milliseconds(throws ? 0 : 20));
            ended = true;
            if (throws) throw std::runtime_error(name);
        };
        try {
            Together([&] { half(firstEnded, c.firstThrows, "first"); },
                     [&] { half(secondEnded, c.secondThrows, "second"); });
            ADD_FAILURE() << c.what << ": nothing thrown";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.firstThrows ? "first" : "second") << c.what;
        }
        EXPECT_TRUE(firstEnded && secondEnded) << c.what;
    }
    // The kept thread takes work again after a failure.
    int done = 0;
    Together([&] { ++done; }, [&] { ++done; });
    EXPECT_EQ(done, 2);
}

TEST(Together, NestedAndConcurrentCallsAllRun) {
    constexpr int kCallers = 4, kRounds = 2000;
    std::atomic<long> sum{0};
    std::vector<std::thread> callers;
    for (int t = 0; t < kCallers; ++t) {
        callers.emplace_back([&] {
            for (int r = 0; r < kRounds; ++r) {
                // Halves that share out work of their own, while other
                // callers want the kept thread too.
                Together([&] { ShareOut(3, [&](std::size_t k) { sum += static_cast<long>(k) + 1; }); },
                         [&] { Together([&] { sum += 10; }, [&] { sum += 100; }); });
            }
        });
    }
    for (std::thread& t : callers) t.join();
    EXPECT_EQ(sum.load(), long{kCallers} * kRounds * (1 + 2 + 3 + 10 + 100));
}

TEST(ShareOut, EachStateServesTheCallsOfOneThread) {
    struct State {
        std::thread::id owner = std::this_thread::get_id();
        int calls = 0;
    };
    std::vector<std::atomic<int>> seen(1000);
    std::atomic<int> wrongThread{0};
    ShareOutWith<State>(seen.size(), [&](std::size_t k, State& s) {
        if (s.owner != std::this_thread::get_id()) ++wrongThread;
        ++s.calls;
        ++seen[k];
    });
    EXPECT_EQ(wrongThread.load(), 0);
    for (std::size_t k = 0; k < seen.size(); ++k) ASSERT_EQ(seen[k].load(), 1) << k;
}
