#include "collation/TwoThreads.h"

#include <condition_variable>
#include <mutex>

namespace vadrel::detail {

namespace {

// The thread that takes the second half of Together: started at first use
// and kept, so that a call costs a wake-up instead of a thread's start. It
// waits for work until the program ends.
class Helper {
public:
    Helper() : thread_([this] { Loop(); }) { thread_.detach(); }

    bool Start(void (*run)(void*), void* arg) {
        const std::lock_guard<std::mutex> lock(m_);
        if (run_ != nullptr || !done_) return false;
        run_ = run;
        arg_ = arg;
        done_ = false;
        wake_.notify_one();
        return true;
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_);
        finished_.wait(lock, [this] { return run_ == nullptr; });
        done_ = true;
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return run_ != nullptr; });
            const auto run = run_;
            void* const arg = arg_;
            lock.unlock();
            run(arg);
            lock.lock();
            run_ = nullptr;
            finished_.notify_one();
        }
    }

    std::mutex m_;
    std::condition_variable wake_, finished_;
    void (*run_)(void*) = nullptr;
    void* arg_ = nullptr;
    bool done_ = true;    // the last caller has seen its work end
    std::thread thread_;  // last: starts once the rest is set up
};

Helper* TheHelper() {
    // Never destroyed: the thread may still wait on it while the program ends.
    static Helper* const helper = []() -> Helper* {
        try {
            return new Helper;
        } catch (const std::system_error&) {
            return nullptr;
        }
    }();
    return helper;
}

}  // namespace

bool StartOnHelper(void (*run)(void*), void* arg) {
    Helper* h = TheHelper();
    return h != nullptr && h->Start(run, arg);
}

void WaitForHelper() { TheHelper()->Wait(); }

}  // namespace vadrel::detail
