// Work split over two threads: Together runs two jobs side by side, ShareOut
// hands out numbered pieces of work. The list's bulk load and batch edits
// and the merge use it.
#pragma once

#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>

namespace vadrel {

namespace detail {
// Runs run(arg) on the kept second thread, unless it is busy or cannot be
// had: then false. After true, WaitForHelper waits until run has returned.
bool StartOnHelper(void (*run)(void*), void* arg);
void WaitForHelper();
}  // namespace detail

// Runs first() here and second() on another thread meanwhile; both here,
// one after the other, when no thread can be had. Rethrows what either
// threw, once both have ended.
template <class F, class G> void Together(F&& first, G&& second) {
    std::exception_ptr failed;
    auto other = [&] {
        try {
            second();
        } catch (...) {
            failed = std::current_exception();
        }
    };
    using Other = decltype(other);
    // The kept thread, or where it is busy (a Together inside another) one
    // of its own.
    std::thread thread;
    const bool kept = detail::StartOnHelper([](void* o) { (*static_cast<Other*>(o))(); }, &other);
    if (!kept) {
        try {
            thread = std::thread(other);
        } catch (const std::system_error&) {
            first();
            second();
            return;
        }
    }
    const auto join = [&] {
        if (kept)
            detail::WaitForHelper();
        else
            thread.join();
    };
    try {
        first();
    } catch (...) {
        join();
        throw;
    }
    join();
    if (failed) std::rethrow_exception(failed);
}

// Calls work(k, state) for every k in [0, n), on this thread and another
// one, each taking the next k that is left; each thread has a State of its
// own, made before its first k and kept until its last: room that the
// calls on one thread use in turn.
template <class State, class F> void ShareOutWith(std::size_t n, F&& work) {
    std::atomic<std::size_t> next{0};
    const auto take = [&] {
        State state;
        for (std::size_t k; (k = next.fetch_add(1, std::memory_order_relaxed)) < n;) work(k, state);
    };
    if (n > 1)
        Together(take, take);
    else
        take();
}

// The same with work(k) alone.
template <class F> void ShareOut(std::size_t n, F&& work) {
    struct None {};
    ShareOutWith<None>(n, [&](std::size_t k, None&) { work(k); });
}

}  // namespace vadrel
