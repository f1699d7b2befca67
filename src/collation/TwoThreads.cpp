// The kept second thread that Together and ShareOut run their work on.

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
        if (state_ != State::Idle) return false;
        run_ = run;
        arg_ = arg;
        state_ = State::Running;
        wake_.notify_one();
        return true;
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_);
        finished_.wait(lock, [this] { return state_ == State::Finished; });
        state_ = State::Idle;
    }

private:
    void Loop() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return state_ == State::Running; });
            lock.unlock();
            run_(arg_);  // Start changes neither while Running
            lock.lock();
            state_ = State::Finished;
            finished_.notify_one();
        }
    }

    // Idle until a caller starts work, Finished once it has run, Idle again
    // when that caller has waited for it.
    enum class State { Idle, Running, Finished };
    std::mutex m_;
    std::condition_variable wake_, finished_;
    State state_ = State::Idle;
    void (*run_)(void*) = nullptr;
    void* arg_ = nullptr;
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
